#pragma once

#include "engine/core/vector2.hpp"

namespace engine {
class Node;
}  // namespace engine

class Corpo;
class Movimento;

// What every travel point shares: finding a body's movement and body
// operations, and the clean-up after a body was moved at once.
class Viagem final {
public:
    static Movimento* movimento_de(engine::Node* body);
    static Corpo* corpo_de(engine::Node* body);
    // Whether this process may change the world.
    static bool manda();
    // Drops the body's route, following, target, spell work and camera
    // smoothing after a move.
    static void cancelar(engine::Node& body);
    static bool vivo(engine::Node& body);
};

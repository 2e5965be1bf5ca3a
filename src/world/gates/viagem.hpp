#pragma once

namespace engine {
class Camera2D;
class Node;
}  // namespace engine

class Movimento;

// What every travel point shares: finding a body's movement and body
// operations, and the clean-up after a body was moved at once.
class Viagem final {
public:
    static Movimento* movimento_de(engine::Node* body);
    // The camera that follows the body, or null.
    static engine::Camera2D* camera_de(engine::Node& body);
    // Drops the body's route, following, target, spell work and camera
    // smoothing after a move.
    static void cancelar(engine::Node& body);
    // A body that does not say otherwise lives.
    static bool vivo(engine::Node& body);
};

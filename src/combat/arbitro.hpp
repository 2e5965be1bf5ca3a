#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class Node;
}  // namespace engine

// The one gate every point of damage in the world passes through. It decides
// whether a hit may land at all and, if so, hands it to the target (a
// `Ferivel`), which answers what it really took. Stateless; a refusal is 0
// and leaves the target untouched. Callers pass what they hold by weak handle,
// already resolved: a freed node reaches the gate as null.
class Arbitro final {
public:
    Arbitro() = delete;

    // The damage the target took; 0 when the gate refuses. `motivo` names the
    // kind of hit ("golpe", "projetil", "magia", "chefe", "vortice") and does
    // not change the outcome.
    static int64_t aplicar(engine::Node* quem, engine::Node* alvo, int64_t quanto, std::string_view motivo = "golpe");
    // Whether the target can be hurt at all: it exists, offers `receive_damage`
    // and is not dead.
    static bool pode_ferir(const engine::Node* alvo);
    // False only for a body that offers `is_alive` (as a body or as a
    // player) and answers false.
    static bool vivo(const engine::Node* corpo);
};

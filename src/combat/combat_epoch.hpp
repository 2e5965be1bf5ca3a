#pragma once

#include <cstdint>

namespace engine {
class Node;
}  // namespace engine

// A body's combat turn, the mark "combat_epoch": it moves when a caster's
// pending work is cancelled and when a monster dies, so work and shots that
// saw an older value drop themselves.
class CombatEpoch final {
public:
    static constexpr const char* MARCA = "combat_epoch";

    CombatEpoch() = delete;

    // 0 when the mark is absent or there is no body.
    static int64_t de(const engine::Node* corpo);
    static void definir(engine::Node* corpo, int64_t valor);
};

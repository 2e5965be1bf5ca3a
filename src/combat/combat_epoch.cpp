/*
 * Reads and writes the turn as node metadata, where a value that is not an integer also reads as
 * 0.
 */
#include "src/combat/combat_epoch.hpp"

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"

int64_t CombatEpoch::de(const engine::Node* corpo) {
    return corpo ? engine::as_int(corpo->get_meta(MARCA)).value_or(0) : 0;
}

void CombatEpoch::definir(engine::Node* corpo, int64_t valor) {
    if (corpo) {
        corpo->set_meta(MARCA, valor);
    }
}

/*
 * Blocks by monster group membership; a null actor is tested first and passes.
 */
#include "src/core/selective_solid.hpp"

#include "engine/core/node.hpp"
#include "src/core/const.hpp"

bool SoParaMonstros::blocks_movement_for(const engine::Node* actor) const {
    return actor && actor->is_in_group(Const::GROUP_MONSTER);
}

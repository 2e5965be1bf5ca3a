/*
 * Stores a countdown for the tree to decrement; owner id 0 means no owner, so such a timer is
 * never orphaned.
 */
#include "engine/core/scene_tree_timer.hpp"

namespace engine {

SceneTreeTimer::SceneTreeTimer(double seconds, bool process_always, bool process_in_physics, ObjectId owner)
    : _left(seconds),
      _process_always(process_always),
      _process_in_physics(process_in_physics),
      _has_owner(owner != 0),
      _owner(owner) {}

bool SceneTreeTimer::is_orphaned() const {
    return _has_owner && !is_instance_valid(_owner);
}

}  // namespace engine

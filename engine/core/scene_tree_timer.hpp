#pragma once

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"

namespace engine {

// A one-shot timer that belongs to no node. The scene tree counts it down in
// its frame step (or its physics step when asked) and emits `timeout` once.
// A timer made with an owner is dropped, unfired, once the owner is freed.
class SceneTreeTimer final : public Object {
public:
    SceneTreeTimer(double seconds, bool process_always, bool process_in_physics, ObjectId owner);

    double get_time_left() const { return _left; }
    void set_time_left(double seconds) { _left = seconds; }
    bool processes_always() const { return _process_always; }
    bool processes_in_physics() const { return _process_in_physics; }
    // A timer whose owner is gone never fires.
    bool is_orphaned() const;

    Signal<> timeout;

private:
    double _left;
    bool _process_always;
    bool _process_in_physics;
    bool _has_owner;
    ObjectId _owner;
};

}  // namespace engine

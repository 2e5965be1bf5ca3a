#pragma once

#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/world2d/collision_object_2d.hpp"

namespace engine {

// A trigger area. At the start of every physics step it compares what its
// shapes overlap (bodies and monitorable areas whose layers meet its mask)
// with the previous step, and emits the exits in the order the objects had
// entered, then the entries in tree order. An object that leaves the tree
// exits at once, while it still exists; an area that leaves the tree forgets
// its overlaps without signals; a paused area waits. The queries answer the
// last evaluation.
class Area2D : public CollisionObject2D {
public:
    static constexpr std::string_view GROUP = "_physics_areas";

    explicit Area2D(std::string_view name = "Area2D");

    void set_monitoring(bool ligado);
    bool is_monitoring() const { return _monitoring; }
    // Whether other areas may detect this one.
    void set_monitorable(bool ligado) { _monitorable = ligado; }
    bool is_monitorable() const { return _monitorable; }

    // Live overlaps, in the order they entered.
    std::vector<Node2D*> get_overlapping_bodies() const;
    std::vector<Area2D*> get_overlapping_areas() const;
    bool has_overlapping_bodies() const { return !get_overlapping_bodies().empty(); }
    bool has_overlapping_areas() const { return !get_overlapping_areas().empty(); }
    bool overlaps_body(const Node* body) const;
    bool overlaps_area(const Area2D* area) const;

    // Runs the evaluation now (the physics step calls it).
    void update_overlaps();

    Signal<Node2D*> body_entered;
    Signal<Node2D*> body_exited;
    Signal<Area2D*> area_entered;
    Signal<Area2D*> area_exited;

private:
    friend class CollisionObject2D;

    void _on_self_tree_entered();
    void _on_self_tree_exiting();
    // `object` is leaving the tree: if it overlapped, it exits now.
    void _forget(CollisionObject2D& object);
    std::vector<ObjectId> _detect(std::string_view group) const;

    bool _monitoring = true;
    bool _monitorable = true;
    std::vector<ObjectId> _bodies;
    std::vector<ObjectId> _areas;
    Connection _step;
};

}  // namespace engine

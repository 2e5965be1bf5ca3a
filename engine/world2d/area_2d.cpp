/*
 * Turns per-step overlap tests into enter and exit signals. While the area is in the tree, each
 * physics frame runs update_overlaps: _detect gathers the ids that overlap now, and emit_changes
 * compares them with the remembered list, stores the new one and emits the differences. Objects
 * are remembered by id, not by pointer, so one that has since been freed is found missing at
 * lookup instead of being dereferenced.
 */
#include "engine/world2d/area_2d.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/world2d/physics_body_2d.hpp"

namespace engine {

namespace {

bool contains(const std::vector<ObjectId>& ids, ObjectId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

template <class T>
std::vector<T*> live(const std::vector<ObjectId>& ids) {
    // Ids whose object is gone or is not a T are skipped in the result but stay in the stored
    // list.
    std::vector<T*> vivos;
    for (ObjectId id : ids) {
        if (auto* o = dynamic_cast<T*>(Object::from_instance_id(id))) {
            vivos.push_back(o);
        }
    }
    return vivos;
}

// Replaces `antes` by `agora` and emits the exits (in entry order), then the
// entries. Each object is looked up again before its signal, since a handler
// may free what the next one would be told about.
template <class T>
void emit_changes(std::vector<ObjectId>& antes, std::vector<ObjectId> agora, Signal<T*>& entrou, Signal<T*>& saiu) {
    // With antes {1, 2, 3} and agora {3, 4, 1}, 2 exits, 4 enters and the stored list becomes {1,
    // 3, 4}.
    std::vector<ObjectId> sairam;
    for (ObjectId id : antes) {
        if (!contains(agora, id)) {
            sairam.push_back(id);
        }
    }
    std::vector<ObjectId> entraram;
    for (ObjectId id : agora) {
        if (!contains(antes, id)) {
            entraram.push_back(id);
        }
    }
    // Keep the entry order of those that stay, then the newcomers.
    std::vector<ObjectId> ficam;
    for (ObjectId id : antes) {
        if (contains(agora, id)) {
            ficam.push_back(id);
        }
    }
    ficam.insert(ficam.end(), entraram.begin(), entraram.end());
    // Stored before the first signal, so a handler that queries the area sees the new state.
    antes = std::move(ficam);
    for (ObjectId id : sairam) {
        if (auto* o = dynamic_cast<T*>(Object::from_instance_id(id))) {
            saiu.emit(o);
        }
    }
    for (ObjectId id : entraram) {
        if (auto* o = dynamic_cast<T*>(Object::from_instance_id(id))) {
            entrou.emit(o);
        }
    }
}

}  // namespace

Area2D::Area2D(std::string_view name) : CollisionObject2D(name, GROUP) {
    tree_entered.connect([this] { _on_self_tree_entered(); }, this);
    tree_exiting.connect([this] { _on_self_tree_exiting(); }, this);
}

void Area2D::set_monitoring(bool ligado) {
    _monitoring = ligado;
    // Dropped without exit signals. Once monitoring is on again, whatever is still inside enters
    // anew at the next evaluation.
    if (!ligado) {
        _bodies.clear();
        _areas.clear();
    }
}

std::vector<Node2D*> Area2D::get_overlapping_bodies() const {
    return live<Node2D>(_bodies);
}

std::vector<Area2D*> Area2D::get_overlapping_areas() const {
    return live<Area2D>(_areas);
}

bool Area2D::overlaps_body(const Node* body) const {
    return body && is_instance_valid(body) && contains(_bodies, body->get_instance_id());
}

bool Area2D::overlaps_area(const Area2D* area) const {
    return area && is_instance_valid(area) && contains(_areas, area->get_instance_id());
}

void Area2D::update_overlaps() {
    // A paused area says nothing until the tree runs again.
    if (!_monitoring || !is_inside_tree() || !can_process()) {
        return;
    }
    // Both lists are taken before any signal, so what a body handler moves does not change the
    // area result of this step.
    std::vector<ObjectId> corpos = _detect(PhysicsBody2D::GROUP);
    std::vector<ObjectId> areas = _detect(GROUP);
    // Copied to a local because the check after the body signals cannot read it from an area that
    // may be gone. That check also stops when a handler has turned monitoring off, or _areas would
    // be filled again.
    const ObjectId eu = get_instance_id();
    emit_changes(_bodies, std::move(corpos), body_entered, body_exited);
    // A handler above may have freed this area.
    if (!is_instance_valid(eu) || !_monitoring) {
        return;
    }
    emit_changes(_areas, std::move(areas), area_entered, area_exited);
}

void Area2D::_on_self_tree_entered() {
    _step = get_tree()->physics_frame.connect([this] { update_overlaps(); }, this);
}

void Area2D::_on_self_tree_exiting() {
    // With the lists emptied, an area that comes back to the tree reports what it overlaps as new
    // entries.
    _step.disconnect();
    _bodies.clear();
    _areas.clear();
}

void Area2D::_forget(CollisionObject2D& object) {
    const ObjectId id = object.get_instance_id();
    if (auto it = std::find(_bodies.begin(), _bodies.end(), id); it != _bodies.end()) {
        // Erased before the signal, so the next evaluation does not report the same exit twice.
        _bodies.erase(it);
        body_exited.emit(&object);
        return;
    }
    if (auto it = std::find(_areas.begin(), _areas.end(), id); it != _areas.end()) {
        _areas.erase(it);
        if (auto* a = dynamic_cast<Area2D*>(&object)) {
            area_exited.emit(a);
        }
    }
}

std::vector<ObjectId> Area2D::_detect(std::string_view group) const {
    std::vector<ObjectId> achados;
    for (Node* n : get_tree()->get_nodes_in_group(group)) {
        auto* o = dynamic_cast<CollisionObject2D*>(n);
        // The area skips itself, then tests the other's layer against its own mask, in that
        // direction alone: layer 4 meets mask 6 (4 & 6 = 4), layer 1 does not. The shape test
        // comes last, for those that pass.
        if (!o || o == this || (o->get_collision_layer() & get_collision_mask()) == 0) {
            continue;
        }
        if (auto* a = dynamic_cast<Area2D*>(o); a && !a->is_monitorable()) {
            continue;
        }
        if (overlaps(*o)) {
            achados.push_back(o->get_instance_id());
        }
    }
    return achados;
}

}  // namespace engine

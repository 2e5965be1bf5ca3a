/*
 * Keeps a list of the zones overlapping the sensor circle and picks from it the closest owner that
 * passes the reach check. The area signals only fill and drain that list; the physics step
 * recomputes the target, since walking or a wall can change the answer with no zone entering or
 * leaving. An interaction passes the same check before the target is called, whether it was named
 * or found.
 */
#include "src/entities/components/interaction_component.hpp"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/world2d/collision_shape_2d.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/interativo.hpp"
#include "src/event_bus/event_bus.hpp"

using engine::Node;

InteractionComponent::InteractionComponent(std::string_view name) : engine::Area2D(name) {
    set_collision_layer(0);
    set_collision_mask(Const::INTERACTABLE);
    set_monitorable(false);
    area_entered.connect([this](engine::Area2D* a) { _on_area_entered(a); }, this);
    area_exited.connect([this](engine::Area2D* a) { _on_area_exited(a); }, this);
}

void InteractionComponent::_ready() {
    add_child(std::make_unique<engine::CollisionShape2D>("Alcance", engine::Shape2D::circle(REACH)));
}

void InteractionComponent::_on_area_entered(engine::Area2D* zona) {
    const bool ja = std::any_of(_zonas.begin(), _zonas.end(),
                                [zona](const engine::WeakRef<engine::Area2D>& z) { return z.get() == zona; });
    // A zone reported twice keeps its first place, which decides ties in nearest().
    if (zona && !ja) {
        _zonas.emplace_back(zona);
    }
}

void InteractionComponent::_on_area_exited(engine::Area2D* zona) {
    // Also sweeps out references whose zone no longer exists, so they don't pile up in the list.
    std::erase_if(_zonas, [zona](const engine::WeakRef<engine::Area2D>& z) { return !z.get() || z.get() == zona; });
}

bool InteractionComponent::can_interact(Node* target) const {
    Node* corpo = _corpo();
    // The map check comes before the cells are compared, because cells of different maps say
    // nothing about distance.
    if (!target || !corpo || target->is_queued_for_deletion() || !dynamic_cast<Interativo*>(target) ||
        !Grid::mesmo_mapa(corpo, target)) {
        return false;
    }
    const Grid::Celula minha = Grid::celula_logica_de(corpo);
    const Grid::Celula dele = Grid::celula_logica_de(target);
    return Grid::distancia(minha, dele) <= 1 && Grid::linha_livre(Grid::mapa_de(corpo), minha, dele, true);
}

Node* InteractionComponent::nearest() const {
    Node* melhor = nullptr;
    double menor = std::numeric_limits<double>::infinity();
    for (const engine::WeakRef<engine::Area2D>& z : _zonas) {
        engine::Area2D* zona = z.get();
        // The candidate is the zone's parent, not the zone: that is the node that must implement
        // Interativo.
        Node* dono = zona ? zona->get_parent() : nullptr;
        if (!can_interact(dono)) {
            continue;
        }
        const auto* dono2d = dynamic_cast<const engine::Node2D*>(dono);
        // An owner without a 2D position counts as distance 0, so it beats owners farther away.
        const double d = dono2d ? get_global_position().distance_to(dono2d->get_global_position()) : 0.0;
        if (d < menor) {
            melhor = dono;
            menor = d;
        }
    }
    return melhor;
}

bool InteractionComponent::try_interact(Node* actor, Node* preferred) {
    Node* alvo = preferred ? preferred : nearest();
    if (!can_interact(alvo)) {
        return false;
    }
    // can_interact has already proved this cast, so the result needs no null check.
    dynamic_cast<Interativo*>(alvo)->interact(actor);
    if (EventBus* bus = EventBus::de(*this)) {
        bus->npc_interacted.emit(alvo, actor);
    }
    return true;
}

void InteractionComponent::_physics_process(double) {
    Node* agora = nearest();
    const engine::ObjectId id = agora ? agora->get_instance_id() : 0;
    if (id == _alvo.id()) {
        return;
    }
    // Stored before the signal, so a listener that calls target() already sees the new one.
    _alvo = agora;
    target_changed.emit(agora);
}

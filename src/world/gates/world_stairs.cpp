/*
 * Moves a player from these stairs to the arrival cell of their pair. An entry waits for the end
 * of a step in progress, then goes through _viajar_depois, which defers to travel; travel checks
 * everything anew, since the player may have changed meanwhile. The solid marks last from _ready
 * to _exit_tree.
 */
#include "src/world/gates/world_stairs.hpp"

#include <memory>

#include "engine/world2d/collision_shape_2d.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/core/const.hpp"
#include "src/core/movimento.hpp"
#include "src/core/papel.hpp"
#include "src/world/gates/vetor_de_propriedade.hpp"
#include "src/world/gates/viagem.hpp"

WorldStairs::WorldStairs(std::string_view name) : engine::Area2D(name) {
    set_collision_layer(0);
    set_collision_mask(Const::PLAYER);
    add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({LADO, LADO})));
    body_entered.connect([this](engine::Node2D* body) { _on_body_entered(body); }, this);
}

bool WorldStairs::set_property(std::string_view name, const engine::Variant& value) {
    if (name == "destination" && value.is_string()) {
        destination = value.get<std::string>();
        return true;
    }
    if (name == "arrival_offset") {
        engine::Vector2 v;
        if (!ler_vetor(value, v)) {
            return false;
        }
        // The offset counts whole cells and the cast cuts toward zero: 1.9 becomes 1 and -1.9
        // becomes -1.
        arrival_offset = {static_cast<int>(v.x), static_cast<int>(v.y)};
        return true;
    }
    return false;
}

Grid::Celula WorldStairs::celula_de_chegada() const {
    return celula() + arrival_offset;
}

void WorldStairs::_ready() {
    // The arrival cell marked here is this staircase's own, where players coming from its pair
    // land.
    _solidos.marcar(*this, Grid::mapa_de(this), {celula(), celula_de_chegada()});
}

void WorldStairs::_exit_tree() {
    _solidos.desmarcar(*this);
}

void WorldStairs::_on_body_entered(engine::Node2D* body) {
    if (!body || !Papel::manda() || !body->is_in_group(Const::GROUP_PLAYER) || !Viagem::vivo(*body)) {
        return;
    }
    if (Movimento* m = Viagem::movimento_de(body); m && m->is_moving()) {
        _espera.esperar(*this, *body, *m, [this](engine::Node& b) { _viajar_depois(b); });
        return;
    }
    _viajar_depois(*body);
}

void WorldStairs::_viajar_depois(engine::Node& body) {
    const engine::ObjectId id = body.get_instance_id();
    // The id, not the pointer, is kept, so a body freed before the call gives null and travel
    // refuses it.
    call_deferred([this, id] { travel(dynamic_cast<engine::Node*>(engine::Object::from_instance_id(id))); });
}

bool WorldStairs::travel(engine::Node* player) {
    if (!Papel::manda() || !player || !Viagem::vivo(*player)) {
        return false;
    }
    Movimento* m = Viagem::movimento_de(player);
    // Touching the area is not enough: the player must be at rest on the stairs' own cell, so one
    // who walked on during the wait stays where it is.
    if (!m || m->is_moving() || m->celula() != celula()) {
        return false;
    }
    auto* par = get_node_as<WorldStairs>(destination);
    if (!par || par == this) {
        return false;
    }
    // The pair's offset applies, not this one's: a pair on cell (10, 4) with the default offset
    // (0, 2) lands the player on (10, 6).
    const Grid::Celula chegada = par->celula_de_chegada();
    // Permission is asked before assentar, because that call already moves the body.
    if (!PvpRules::may_enter(player, Grid::mapa_de(player), chegada) || !m->assentar(chegada)) {
        return false;
    }
    Viagem::cancelar(*player);
    return true;
}

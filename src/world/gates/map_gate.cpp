/*
 * Takes a player who enters the gate either to a landing gate in the same map or out through the
 * `traveled` signal. An entry goes to _tratar, which waits out a step in progress and then picks
 * the way: a landing is deferred to transfer_player, a map trip is announced at once. Bodies
 * awaiting a deferred call are held by id and looked up again. A gate with a landing also keeps
 * two cells marked from _ready to _exit_tree.
 */
#include "src/world/gates/map_gate.hpp"

#include "engine/core/log.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/core/const.hpp"
#include "src/core/movimento.hpp"
#include "src/core/papel.hpp"
#include "src/world/gates/viagem.hpp"
#include "src/world/gates/vetor_de_propriedade.hpp"

MapGate::MapGate(std::string_view name) : engine::Area2D(name) {
    set_collision_layer(0);
    set_collision_mask(Const::PLAYER);
    add_to_group(Const::GROUP_GATE);
    body_entered.connect([this](engine::Node2D* body) { _on_body_entered(body); }, this);
}

bool MapGate::set_property(std::string_view name, const engine::Variant& value) {
    if (name == "target_map" && value.is_string()) {
        target_map = value.get<std::string>();
    } else if (name == "target_gate" && value.is_string()) {
        target_gate = value.get<std::string>();
    } else if (name == "world_destination" && value.is_string()) {
        world_destination = value.get<std::string>();
    } else if (name == "arrival_offset") {
        return ler_vetor(value, arrival_offset);
    } else {
        return false;
    }
    return true;
}

void MapGate::_ready() {
    // A gate that only announces trips marks no cells.
    if (!world_destination.empty()) {
        _solidos.marcar(*this, Grid::mapa_de(this),
                        {Grid::celula_de(get_global_position()), Grid::celula_de(arrival_position())});
    }
}

void MapGate::_exit_tree() {
    _solidos.desmarcar(*this);
}

void MapGate::_on_body_entered(engine::Node2D* body) {
    if (body && Papel::manda()) {
        _tratar(*body);
    }
}

void MapGate::_tratar(engine::Node& body) {
    if (!body.is_in_group(Const::GROUP_PLAYER) || PvpRules::locked(&body)) {
        return;
    }
    if (target_map.empty() || target_gate.empty()) {
        engine::Log::warning("MapGate '" + get_name() + "': destino nao configurado.");
        return;
    }
    if (Movimento* m = Viagem::movimento_de(&body); m && m->is_moving()) {
        _espera.esperar(*this, body, *m, [this](engine::Node& b) {
            // A body whose step carried it out of the area has only passed by and is dropped.
            if (overlaps_body(&b)) {
                const engine::ObjectId id = b.get_instance_id();
                call_deferred([this, id] {
                    if (auto* again = dynamic_cast<engine::Node*>(engine::Object::from_instance_id(id))) {
                        // The whole check runs again, since the player may have become locked or
                        // begun another step during the wait.
                        _tratar(*again);
                    }
                });
            }
        });
        return;
    }
    if (!world_destination.empty()) {
        const engine::ObjectId id = body.get_instance_id();
        call_deferred([this, id] {
            // A body gone by now resolves to null, which transfer_player refuses.
            transfer_player(dynamic_cast<engine::Node*>(engine::Object::from_instance_id(id)));
        });
        return;
    }
    traveled.emit(target_map, target_gate);
}

bool MapGate::transfer_player(engine::Node* player) {
    // Asked again here because the player may have died or become locked between the entry and the
    // deferred call.
    if (!Papel::manda() || !player || !Viagem::vivo(*player) || PvpRules::locked(player)) {
        return false;
    }
    auto* chegada = get_node_as<MapGate>(world_destination);
    // The landing must be another gate in the player's own map, because the seat below is given by
    // cell alone.
    if (!chegada || chegada == this || Grid::mapa_de(chegada) != Grid::mapa_de(player)) {
        return false;
    }
    Movimento* m = Viagem::movimento_de(player);
    if (!m || !m->assentar(Grid::celula_de(chegada->arrival_position()))) {
        return false;
    }
    // Done only after the seat is taken, so a refused landing leaves the player's actions running.
    Viagem::cancelar(*player);
    return true;
}

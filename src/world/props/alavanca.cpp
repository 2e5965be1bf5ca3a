/*
 * Turns a gate into something used by hand: loading fills the slab list and the pieces, _ready
 * paints them on the object layer and adds the reach area, and interact checks its conditions in
 * order before moving anyone. Slabs are stored as cells of the parent and converted to world cells
 * for each comparison.
 */
#include "src/world/props/alavanca.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/world/gates/vetor_de_propriedade.hpp"
#include "src/world/props/pecas_do_mapa.hpp"

Alavanca::Alavanca(std::string_view name) : MapGate(name) {}

bool Alavanca::set_property(std::string_view name, const engine::Variant& value) {
    if (name == "lajes") {
        return ler_celulas(value, lajes);
    }
    if (name == "peca_da_laje") {
        return ler_celula(value, peca_da_laje);
    }
    if (name == "peca") {
        return ler_celula(value, peca);
    }
    return MapGate::set_property(name, value);
}

void Alavanca::_ready() {
    MapGate::_ready();
    // Stepping on a lever never travels: a player uses it.
    set_monitoring(false);
    add_child(PecasDoMapa::alcance())->set_position(PecasDoMapa::centro_local(*this, PecasDoMapa::casa_de(*this)));
    for (engine::Vector2i laje : lajes) {
        PecasDoMapa::pintar(*this, laje, peca_da_laje);
    }
    // Painted after the slabs, so the lever's piece wins if a slab shares its cell.
    PecasDoMapa::pintar(*this, PecasDoMapa::casa_de(*this), peca);
}

bool Alavanca::sobre_laje(const engine::Node* quem) const {
    const auto* corpo = dynamic_cast<const engine::Node2D*>(quem);
    if (!corpo) {
        return false;
    }
    const engine::Vector2i ali = Grid::celula_de(corpo->get_global_position());
    return std::any_of(lajes.begin(), lajes.end(),
                       [&](engine::Vector2i laje) { return PecasDoMapa::no_mundo(*this, laje) == ali; });
}

void Alavanca::interact(engine::Node* quem) {
    if (!Papel::manda()) {
        return;
    }
    if (target_map.empty()) {
        engine::Log::warning("Alavanca sem destino em " + get_name() + ".");
        return;
    }
    if (lajes.empty()) {
        engine::Log::warning("Alavanca sem lajes em " + get_name() + ": nao leva ninguem.");
        PecasDoMapa::avisar(*this, AVISO_SEM_LAJES);
        return;
    }
    if (!quem) {
        return;
    }
    if (!sobre_laje(quem)) {
        PecasDoMapa::avisar(*this, AVISO_FORA_DA_LAJE);
        return;
    }
    // The notice goes out before the trip, while the player is still on this map.
    PecasDoMapa::avisar(*this, AVISO_ABRIU);
    // A body outside the player group takes the signal path even when a landing gate is set.
    if (!world_destination.empty() && quem->is_in_group(Const::GROUP_PLAYER)) {
        transfer_player(quem);
        return;
    }
    traveled.emit(target_map, target_gate);
}

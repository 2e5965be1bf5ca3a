#include "src/combat/jogador_pvp.hpp"

#include "engine/core/node.hpp"
#include "src/combat/pvp_rules.hpp"

bool JogadorPvp::pode_pisar(const engine::Node* mapa, engine::Vector2i celula) const {
    // The rules read the fighter as the node it is.
    return !is_alive() || PvpRules::may_enter(dynamic_cast<const engine::Node*>(this), mapa, celula);
}

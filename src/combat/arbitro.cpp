/*
 * Decides in a fixed order whether a hit lands: the source and the authority first, then the map,
 * the player rules, the target and the amount. Only a hit that passes them all reaches
 * `receive_damage`.
 */
#include "src/combat/arbitro.hpp"

#include "engine/core/node.hpp"
#include "src/combat/ferivel.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/core/corpo.hpp"
#include "src/core/grid.hpp"
#include "src/core/oculto.hpp"
#include "src/core/papel.hpp"

int64_t Arbitro::aplicar(engine::Node* quem, engine::Node* alvo, int64_t quanto, std::string_view) {
    if (Oculto::por_admin(quem) || !Papel::manda()) {
        return 0;
    }
    // A hit without a source (a mirrored shot) has no map to compare.
    if (quem && !Grid::mesmo_mapa(quem, alvo)) {
        return 0;
    }
    if (!PvpRules::allowed(quem, alvo) || !pode_ferir(alvo) || quanto <= 0) {
        return 0;
    }
    // The cast cannot give null here, since `pode_ferir` has already made the same one.
    return dynamic_cast<Ferivel*>(alvo)->receive_damage(quanto, quem);
}

bool Arbitro::pode_ferir(const engine::Node* alvo) {
    return alvo && dynamic_cast<const Ferivel*>(alvo) && vivo(alvo);
}

bool Arbitro::vivo(const engine::Node* corpo) {
    if (const auto* c = dynamic_cast<const Corpo*>(corpo)) {
        return c->is_alive();
    }
    const JogadorPvp* j = PvpRules::jogador(corpo);
    // A body that is neither a `Corpo` nor a player counts as alive.
    return !j || j->is_alive();
}


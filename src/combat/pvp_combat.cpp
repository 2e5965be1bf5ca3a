#include "src/combat/pvp_combat.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/os/os.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/combat/posses_pvp.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"

using engine::Node;
using engine::Variant;

namespace {

// What a failed save puts back: the victim's possessions and both PvP states and modes.
struct Copia {
    Variant posses;
    Variant pvp_da_vitima;
    Variant pvp_do_matador;
    int modo_da_vitima = PvpState::OFF;
    int modo_do_matador = PvpState::OFF;
};

int pecas_perdidas(int skull, engine::Rng& rng) {
    switch (skull) {
        case PvpState::YELLOW: return rng.randf() < PvpCombat::YELLOW_LOSS_CHANCE ? 1 : 0;
        case PvpState::RED: return 1;
        case PvpState::BLACK: return 2;
        default: return 0;
    }
}

}  // namespace

void PvpCombat::died(Node* victim, Node* killer) {
    JogadorPvp* v = PvpRules::jogador(victim);
    JogadorPvp* k = PvpRules::jogador(killer);
    if (!Papel::manda() || !v || !k) {
        return;
    }
    const double now = PvpRules::agora(victim);
    // The victim's skull before this kill decides its losses.
    const int skull = v->pvp().skull(now);
    PossesPvp* posses = v->posses_pvp();
    const Copia copia{posses ? posses->copiar() : Variant(), v->pvp().to_save_at(now), k->pvp().to_save_at(now),
                      v->pvp().mode, k->pvp().mode};

    const bool entered_black = k->pvp().killed(v->pvp(), k->display_name(), v->display_name(), now);
    std::vector<Queda> quedas = _perdas(*victim, skull);

    if (Papel::atual() == Papel::Qual::SERVIDOR && (!persist_death || !persist_death(*victim, *killer))) {
        if (posses) {
            posses->restaurar(copia.posses);
        }
        v->pvp().from_save_at(copia.pvp_da_vitima, now);
        k->pvp().from_save_at(copia.pvp_do_matador, now);
        v->pvp().mode = copia.modo_da_vitima;
        k->pvp().mode = copia.modo_do_matador;
        engine::Log::error(FALHA_AO_SALVAR);
        return;
    }
    if (entered_black && Papel::atual() == Papel::Qual::SERVIDOR && announce_black_skull) {
        announce_black_skull(k->display_name());
    }
    _soltar(*victim, std::move(quedas));
}

std::vector<PvpCombat::Queda> PvpCombat::_perdas(Node& victim, int skull) {
    std::vector<Queda> quedas;
    PossesPvp* posses = PvpRules::jogador(&victim)->posses_pvp();
    if (!posses) {
        return quedas;
    }
    const int64_t ouro = posses->gold();
    const auto [destruido, solto] = PvpRules::split_gold(ouro, skull);
    posses->spend_gold(ouro);  // all of it: the bank is untouched
    if (solto > 0) {
        quedas.push_back({"gold", solto});
    }
    engine::SceneTree* tree = victim.get_tree();
    if (!tree) {
        return quedas;
    }
    engine::Rng& rng = tree->os().rng();
    const int n = pecas_perdidas(skull, rng);
    std::vector<int> slots = posses->slots_ocupados();
    if (n == 0 || slots.empty()) {
        return quedas;
    }
    rng.shuffle(slots);
    const std::size_t tiradas = std::min(slots.size(), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < tiradas; ++i) {
        if (std::string id = posses->tirar(slots[i]); !id.empty()) {
            quedas.push_back({std::move(id), 1});
        }
    }
    return quedas;
}

void PvpCombat::_soltar(Node& victim, std::vector<Queda> quedas) {
    if (quedas.empty()) {
        return;
    }
    Node* mapa = Grid::mapa_de(&victim);
    if (!mapa) {
        mapa = victim.get_parent();
    }
    if (!mapa) {
        return;
    }
    const Celula celula = Grid::celula_logica_de(&victim);
    // At the end of the frame, so the death finishes before anything lands.
    mapa->call_deferred([alvo = engine::WeakRef<Node>(mapa), celula, quedas = std::move(quedas)] {
        Node* m = alvo.get();
        if (!m) {
            return;
        }
        if (!soltar_quedas) {
            engine::Log::warning("PvP: " + std::to_string(quedas.size()) +
                                 " quedas sem chao para cair; os itens se perderam.");
            return;
        }
        soltar_quedas(*m, celula, quedas);
    });
}

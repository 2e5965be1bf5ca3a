/*
 * Settles what one player's kill of another costs both of them. `died` wraps the skull change and
 * the losses in a single step that is saved or undone as a whole, and only after it succeeds does
 * it announce a black skull and release the drops. `_perdas` takes gold and worn pieces off the
 * victim and lists them, while `_soltar` hands that list to the map at the end of the frame.
 */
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
#include "src/combat/pvp_rules.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/posses.hpp"

using engine::Node;

namespace {

// How many worn pieces a skull costs. YELLOW alone draws a random number, and kinds not listed
// lose none, though their carried gold still goes.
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
    // One instant serves the skull reading, the kill and both snapshots, so a restore is measured
    // against the same time as the copy.
    const double now = PvpRules::agora(victim);
    // The victim's skull before this kill decides its losses.
    const int skull = v->pvp().skull(now);
    // Beyond the victim's backpack and worn set, a failed save puts back
    // both PvP states and modes.
    auto copiar_pvp = [v, k, now]() -> Posses::Restaurar {
        // The captures copy both states and modes when `copiar_pvp` is called, not when the
        // returned function runs, so it must be called before `morte` changes them.
        return [v, k, now, vitima = v->pvp().to_save_at(now), matador = k->pvp().to_save_at(now),
                modo_da_vitima = v->pvp().mode, modo_do_matador = k->pvp().mode] {
            v->pvp().from_save_at(vitima, now);
            k->pvp().from_save_at(matador, now);
            v->pvp().mode = modo_da_vitima;
            k->pvp().mode = modo_do_matador;
        };
    };
    bool entered_black = false;
    std::vector<Queda> quedas;
    auto morte = [&]() -> std::string {
        entered_black = k->pvp().killed(v->pvp(), k->display_name(), v->display_name(), now);
        quedas = _perdas(*victim, skull);
        return {};
    };
    // Only the dedicated server keeps the characters in its store.
    auto salvar = [victim, killer] {
        // Away from the dedicated server this reports success without saving. On it, a
        // `persist_death` hook that is not installed counts as a failed save, and the death's
        // losses are undone.
        return Papel::atual() != Papel::Qual::SERVIDOR || (persist_death && persist_death(*victim, *killer));
    };
    const Posses posses(v->inventario(), v->equipamento(), nullptr);
    if (const std::string falha = posses.salvar_ou_desfazer(morte, salvar, FALHA_AO_SALVAR, copiar_pvp);
        !falha.empty()) {
        // Returning here keeps the planned drops from landing: the victim has its possessions
        // back, and dropping them as well would duplicate them.
        engine::Log::error(falha);
        return;
    }
    if (entered_black && Papel::atual() == Papel::Qual::SERVIDOR && announce_black_skull) {
        announce_black_skull(k->display_name());
    }
    _soltar(*victim, std::move(quedas));
}

// Expects a victim that is a JogadorPvp, which `died` has checked. It changes the victim as it
// builds the list, so it must run inside the step that can be undone.
std::vector<PvpCombat::Queda> PvpCombat::_perdas(Node& victim, int skull) {
    std::vector<Queda> quedas;
    JogadorPvp* v = PvpRules::jogador(&victim);
    if (InventoryComponent* inventario = v->inventario()) {
        const int64_t ouro = inventario->gold;
        const auto [destruido, solto] = PvpRules::split_gold(ouro, skull);
        // Both shares leave the purse, but only `solto` becomes a drop. With 1000 gold and a RED
        // skull, 1000 is spent, 800 falls and 200 is gone.
        inventario->spend_gold(ouro);  // all of it: the bank is untouched
        if (solto > 0) {
            quedas.push_back({"gold", solto});
        }
    }
    EquipmentComponent* equipamento = v->equipamento();
    engine::SceneTree* tree = victim.get_tree();
    if (!equipamento || !tree) {
        return quedas;
    }
    const int n = pecas_perdidas(skull, tree->os().rng());
    std::vector<EquipmentData::Slot> ocupados;
    for (int i = 0; i < EquipmentData::SLOT_COUNT; ++i) {
        if (const auto slot = static_cast<EquipmentData::Slot>(i); equipamento->item_in(slot)) {
            ocupados.push_back(slot);
        }
    }
    if (n == 0 || ocupados.empty()) {
        return quedas;
    }
    // Shuffling and then taking from the front picks random pieces without choosing a slot twice.
    // A BLACK skull asks for 2, but a victim wearing one piece loses just that one.
    tree->os().rng().shuffle(ocupados);
    const std::size_t tiradas = std::min(ocupados.size(), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < tiradas; ++i) {
        if (const EquipmentComponent::Piece peca = equipamento->unequip(ocupados[i])) {
            quedas.push_back({peca->id, 1});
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
    // Read now rather than in the deferred call, so the drops land where the body fell even if it
    // is moved before the frame ends.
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

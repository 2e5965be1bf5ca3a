/*
 * Answers whether one player may attack another, whether a fighter may step into a protected cell,
 * and how dropped gold is divided. The checks build on each other: `allowed` relies on `refusal`,
 * which reads zones through `in_pz`, and `may_enter` joins the combat lock with the same zone
 * test. Nothing here changes a player's state.
 */
#include "src/combat/pvp_rules.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/os/os.hpp"
#include "engine/render/node2d.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/grid.hpp"
#include "src/core/oculto.hpp"
#include "src/core/papel.hpp"
#include "src/core/world_rules.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"

using engine::Node;
using engine::Variant;

namespace {

// The map's own cell under the centre of a global cell.
Grid::Celula celula_local(const Node* map, Grid::Celula cell) {
    const auto* n2d = dynamic_cast<const engine::Node2D*>(map);
    const engine::Vector2 centro = Grid::centro_de(cell);
    // Zones are compared in the map's own cells, while callers pass global ones. Converting the
    // centre rather than a corner keeps the point away from cell edges, where rounding could pick
    // a neighbour.
    return Grid::celula_de(n2d ? n2d->to_local(centro) : centro);
}

// The far edges are excluded: a zone with x 4 and w 3 covers columns 4, 5 and 6, and one with no
// width or height holds no cell.
bool dentro(const Variant& zona, Grid::Celula c) {
    const int64_t x = engine::read_int(zona, "x");
    const int64_t y = engine::read_int(zona, "y");
    const int64_t w = engine::read_int(zona, "w");
    const int64_t h = engine::read_int(zona, "h");
    return c.x >= x && c.x < x + w && c.y >= y && c.y < y + h;
}

}  // namespace

// A null node gives null, as does a node that is no player, so callers need just one test.
JogadorPvp* PvpRules::jogador(const Node* node) {
    return dynamic_cast<JogadorPvp*>(const_cast<Node*>(node));
}

double PvpRules::agora(const Node* node) {
    engine::SceneTree* tree = node ? node->get_tree() : nullptr;
    return tree ? tree->os().clock().unix_time() : 0.0;
}

bool PvpRules::protected_cell(const Node* map, Celula cell) {
    if (!map) {
        return false;
    }
    // The map's own flag protects every cell, so its zones are not looked at. Otherwise a single
    // zone marked `pz` that holds the cell is enough.
    if (const auto* gm = dynamic_cast<const GameMap*>(map); gm && gm->protection_zone) {
        return true;
    }
    const Variant zonas = map->get_meta("zonas", Variant::array());
    if (!zonas.is_array()) {
        return false;
    }
    const Celula local = celula_local(map, cell);
    return std::any_of(zonas.begin(), zonas.end(), [&local](const Variant& z) {
        return z.is_object() && engine::read_bool(z, "pz") && dentro(z, local);
    });
}

bool PvpRules::in_pz(const Node* player) {
    return player && protected_cell(Grid::mapa_de(const_cast<Node*>(player)), Grid::celula_logica_de(player));
}

bool PvpRules::locked(const Node* player) {
    JogadorPvp* j = jogador(player);
    if (!j) {
        return false;
    }
    PvpState& s = j->pvp();
    // Without authority the lock is read from the replicated time left, and `combat_until` is not
    // consulted.
    if (!Papel::manda()) {
        return engine::read_real(s.replica, "combat_left") > 0.0;
    }
    return s.combat_until > agora(player);
}

bool PvpRules::may_enter(const Node* player, const Node* map, Celula cell) {
    // The last test lets a locked fighter already inside a protection zone keep moving within it;
    // without it, every protected cell around would refuse the step. A locked fighter outside is
    // refused.
    return !locked(player) || !protected_cell(map, cell) || in_pz(player);
}

// The first failing check gives the message, and an empty string means the attack may go ahead.
// Reordering the checks changes which reason the player sees. Targets hidden by an admin get the
// same text as missing or dead ones, so the answer does not reveal them.
std::string PvpRules::refusal(Node* attacker, Node* victim) {
    JogadorPvp* a = jogador(attacker);
    JogadorPvp* v = jogador(victim);
    if (!a || !v || Oculto::por_admin(attacker) || Oculto::por_admin(victim)) {
        return UiLocale::source("TEXT_TARGET_UNAVAILABLE");
    }
    if (attacker == victim) {
        return UiLocale::source("TEXT_YOU_CANNOT_ATTACK_YOURSELF");
    }
    if (!a->is_alive() || !v->is_alive()) {
        return UiLocale::source("TEXT_TARGET_UNAVAILABLE");
    }
    if (!Grid::mesmo_mapa(attacker, victim)) {
        return UiLocale::source("TEXT_THE_TARGET_IS_ON_ANOTHER_MAP");
    }
    // The minimum comes from the attacker's rules and binds both sides, so a high-level player
    // cannot attack one below it, nor the reverse.
    const int64_t minimo = a->pvp().regras().pvp_min_level;
    if (a->level() < minimo || v->level() < minimo) {
        return engine::format_printf(UiLocale::source("TEXT_PVP_UNLOCKS_AT_LEVEL_D"), {Variant(minimo)});
    }
    if (in_pz(attacker) || in_pz(victim)) {
        return UiLocale::source("TEXT_PVP_IS_NOT_ALLOWED_IN_A_PROTECTION_ZONE");
    }
    // Only the attacker's mode counts: a player in OFF can still be attacked.
    if (a->pvp().mode == PvpState::OFF) {
        return UiLocale::source("TEXT_PVP_IS_OFF_SELECT_THE_SWORDS_ON_THE_HUD");
    }
    if (a->pvp().mode == PvpState::PK_ONLY && !v->pvp().criminal(agora(victim))) {
        return UiLocale::source("TEXT_PK_ONLY_THIS_PLAYER_IS_NOT_A_PK");
    }
    return "";
}

bool PvpRules::allowed(Node* source, Node* target) {
    // These rules bind only two players. `refusal` would reject a pair that includes a monster, so
    // such pairs must be let through before it is asked.
    if (!jogador(source) || !jogador(target)) {
        return true;
    }
    return refusal(source, target).empty();
}

std::pair<int64_t, int64_t> PvpRules::split_gold(int64_t amount, int skull) {
    int64_t percentual = 0;
    switch (skull) {
        case PvpState::WHITE:
        case PvpState::GREEN: percentual = 10; break;
        case PvpState::YELLOW: percentual = 15; break;
        case PvpState::RED: percentual = 20; break;
        case PvpState::BLACK: percentual = 30; break;
        default: break;
    }
    // A negative amount counts as 0. For 250 with a YELLOW skull, 2 × 15 gives 30 and 50 × 15 /
    // 100 gives 7, so 37 is destroyed and 213 dropped.
    const int64_t total = std::max<int64_t>(0, amount);
    // Divided first so a huge purse cannot overflow; the fraction is cut off either way.
    const int64_t destruido = total / 100 * percentual + total % 100 * percentual / 100;
    // The dropped share is what remains after the cut, so the two always add up to `total` and
    // rounding favours the drop.
    return {destruido, total - destruido};
}

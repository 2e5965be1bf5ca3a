// The mutating administration actions, run by the request frame once it has
// accepted a request (permission, target, trade guard, value, confirmation,
// "BEGIN_" row, backup and journal context). A refusal after a partial change
// is undone by the frame's rollback when there is a target.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/admin/admin_service.hpp"
#include "src/combat/combat_epoch.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/oculto.hpp"
#include "src/core/progression_data.hpp"
#include "src/core/saturating.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/catalogo.hpp"
#include "src/rede/servidor/nucleo_social.hpp"
#include "src/rede/servidor/troca_no_servidor.hpp"
#include "src/time_of_day/time_of_day.hpp"

using engine::Node;
using engine::Variant;
using Celula = Grid::Celula;

namespace {

// Bound on the absolute value of x and y alike, so cells from -100000 to 100000 are accepted.
constexpr int64_t MAX_COORD = 100000;
// Largest quantity one give or take request may name.
constexpr int64_t MAX_ITEMS = 10000;
constexpr int64_t MAX_SKILL_LEVEL = 100;
// Length of a skull when the request names no "seconds".
constexpr int64_t SKULL_SECONDS = 300;
constexpr int64_t MAX_SPEED = 10000;
// Metadata key put on monsters made by spawn(), holding the peer that asked for them. The global
// limit counts bodies by its presence, and the "spawned" selection of _kill_ou_remove compares its
// value.
constexpr const char* ADMIN_SPAWN = "admin_spawn";

// The success answer has the same shape for each action: "ok" true and a message, which is the
// general one unless the action has something to report.
Variant feito(std::string_view message = AdminService::DONE) {
    return Variant{{"ok", true}, {"message", std::string(message)}};
}

Variant nao(std::string_view message) { return AdminService::error(message); }

std::shared_ptr<const ProgressionData> curva_de(const StatsComponent& st, engine::SceneTree& tree) {
    // The character's own curve wins; the one from the definitions is used only when the component
    // holds none.
    return st.progression ? st.progression : Definitions::of(tree).progression();
}

// E(1) + ... + E(ate - 1), saturating.
int64_t soma_ate(const ProgressionData& curva, int64_t ate) {
    // With 100 to leave level 1 and 200 to leave level 2, ate = 3 gives 300, and ate = 1 gives 0.
    // Each step counts at least 1, the same floor the level loop in _level_ou_xp uses; the two
    // must stay equal or a total would not convert back to the level it came from.
    int64_t total = 0;
    for (int64_t i = 1; i < ate; ++i) {
        total = saturating_add(total, std::max<int64_t>(1, curva.experience_to_next(i)));
    }
    return total;
}

// Both ends belong to the permitted range: fora(23, 0, 23) is false.
bool fora(int64_t valor, int64_t minimo, int64_t maximo) { return valor < minimo || valor > maximo; }

// Live monster bodies, not about to be freed.
std::vector<Monster*> monstros(engine::SceneTree& tree) {
    // The result is a separate list, so callers can detach monsters from the tree while they walk
    // it.
    std::vector<Monster*> out;
    for (Node* n : tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
        if (auto* m = dynamic_cast<Monster*>(n); m && !m->is_queued_for_deletion()) {
            out.push_back(m);
        }
    }
    return out;
}

// A mark that is absent and one that does not read as an integer both give the fallback.
int64_t marca_int(const Node& no, std::string_view chave, int64_t fallback) {
    return engine::as_int(no.get_meta(chave, fallback)).value_or(fallback);
}

}  // namespace

Variant AdminService::execute(int peer, Player& actor, Player* target, const std::string& action, int64_t n,
                              const Variant& req) {
    // The mode is checked for each action, even those that ignore it, so an unknown mode is
    // refused before anything changes. It is separate from the action: "remove" as a mode
    // subtracts, as an action it deletes monsters.
    const std::string mode = engine::read_text(req, "mode", "set");
    if (mode != "set" && mode != "add" && mode != "remove") {
        return nao("Operação inválida.");
    }
    if (action == "spawn") {
        return spawn(peer, actor, req, n);
    }
    if (action == "kill" || action == "remove") {
        return _kill_ou_remove(peer, actor, action, req);
    }
    if (action == "world") {
        return _world(req, n);
    }
    // The actions above work on the world or on monsters and need no player. From here on target
    // is dereferenced, so a new action that needs one belongs below this check. An unknown action
    // without a target is therefore answered with OFFLINE, not DENIED.
    if (!target) {
        return nao(OFFLINE);
    }
    if (action == "level" || action == "xp") {
        return _level_ou_xp(*target, action, mode, n);
    }
    if (action == "gold") {
        return _gold(*target, mode, n);
    }
    if (action == "heal") {
        return _heal(*target, req, n);
    }
    if (action == "give" || action == "take") {
        return _give_ou_take(*target, action, req, n);
    }
    if (action == "skill") {
        return _skill(*target, req, n);
    }
    if (action == "reset_skills") {
        return _reset_skills(*target);
    }
    if (action == "skull" || action == "pk_timer") {
        return _pvp(*target, action, req, n);
    }
    if (action == "speed" || action == "god" || action == "ignore_aggro" || action == "invisible") {
        // Identity of the body decides, so these modes reach _modo only when the actor has chosen
        // itself; _modo then works on the actor alone.
        if (target != &actor) {
            return nao(action == "speed" ? "Speed pessoal: 1–10000; 0 restaura o padrão."
                                         : "Modos de teste só podem ser aplicados a si próprio.");
        }
        return _modo(peer, actor, action, n);
    }
    if (action == "teleport") {
        return _teleport(actor, *target, req);
    }
    if (action == "kick") {
        return _kick(peer, *target);
    }
    return nao(DENIED);
}

// Both actions end in a pair of level and experience within that level. "level" changes the level
// directly and leaves xp at 0, dropping progress inside the level; "xp" works on the lifetime
// total and derives the pair from it.
Variant AdminService::_level_ou_xp(Player& target, const std::string& action, const std::string& mode, int64_t n) {
    StatsComponent* st = target.stats();
    if (!st) {
        return nao(NO_SESSION);
    }
    const std::shared_ptr<const ProgressionData> curva = curva_de(*st, _tree);
    int64_t level = st->level;
    int64_t xp = 0;
    if (action == "level") {
        level = mode == "set" ? n : mode == "add" ? saturating_add(st->level, n) : saturating_add(st->level, -n);
    } else {
        // The component stores only the progress inside the current level, so the total is rebuilt
        // first. With steps of 100 and 200, level 3 with 50 experience is a total of 350; removing
        // 100 leaves 250, which the loop below turns into level 2 with 150.
        const int64_t total = saturating_add(st->experience, soma_ate(*curva, st->level));
        // The highest total is the one that just reaches MAX_LEVEL with no progress in it.
        const int64_t teto = soma_ate(*curva, MAX_LEVEL);
        const int64_t novo = mode == "set" ? n : mode == "add" ? saturating_add(total, n) : saturating_add(total, -n);
        if (n < 0 || novo < 0 || novo > teto) {
            return nao("XP total fora do limite administrativo.");
        }
        level = 1;
        xp = novo;
        // Pays for one level at a time until the rest no longer covers the next step. The rest
        // stays below that step, except at MAX_LEVEL, where the loop stops whatever is left.
        while (level < MAX_LEVEL && xp >= std::max<int64_t>(1, curva->experience_to_next(level))) {
            xp -= std::max<int64_t>(1, curva->experience_to_next(level));
            ++level;
        }
    }
    if (fora(level, 1, MAX_LEVEL)) {
        return nao("Level permitido: 1–1000.");
    }
    // Pieces that need more than the new level go to the bag before the level is applied. Raising
    // the level usually moves nothing, since only a requirement above the new level counts.
    if (EquipmentComponent* vestidos = target.equipment()) {
        InventoryComponent* mochila = target.inventory();
        for (std::size_t i = 0; i < EquipmentData::SLOT_COUNT; ++i) {
            const EquipmentComponent::Piece peca = vestidos->pecas()[i];
            if (!peca || peca->required_level <= level) {
                continue;
            }
            // The bag must take the piece before the slot is emptied, because add() reports what
            // did not fit. A full bag refuses the action, even when earlier slots have already
            // been moved.
            if (!mochila || mochila->add(peca, 1) > 0) {
                return nao("Mochila sem espaço para equipamento incompatível.");
            }
            vestidos->unequip(static_cast<EquipmentData::Slot>(i));
        }
    }
    st->definir_level(level, xp);
    return feito();
}

Variant AdminService::_gold(Player& target, const std::string& mode, int64_t n) {
    InventoryComponent* mochila = target.inventory();
    if (!mochila) {
        return nao("Gold fora do limite.");
    }
    const int64_t atual = mochila->gold;
    const int64_t novo = mode == "set" ? n : mode == "add" ? saturating_add(atual, n) : saturating_add(atual, -n);
    // A negative n is refused in each mode, so "add" cannot subtract and "remove" cannot add. The
    // saturated sum is then held to the range, so a huge amount is refused instead of wrapping
    // round.
    if (n < 0 || fora(novo, 0, MAX_GOLD)) {
        return nao("Gold fora do limite.");
    }
    // Only the difference goes through the inventory's own methods: from 500 to 300 spends 200,
    // and an equal value calls neither.
    if (novo > atual) {
        mochila->add_gold(novo - atual);
    } else if (novo < atual) {
        mochila->spend_gold(atual - novo);
    }
    return feito();
}

Variant AdminService::_heal(Player& target, const Variant& req, int64_t n) {
    StatsComponent* st = target.stats();
    const std::string campo = engine::read_text(req, "field", "both");
    if (!st || (campo != "hp" && campo != "mana" && campo != "both") || n < 0) {
        return nao("HP/Mana inválidos.");
    }
    const bool cheio = engine::read_bool(req, "full");
    // An empty optional stands for a field the request did not choose. "hp" fills only vida,
    // "mana" only mana, and "both" fills the two with the same n, or each with its own maximum
    // when "full" is set.
    std::optional<int64_t> vida;
    std::optional<int64_t> mana;
    if (campo != "mana") {
        vida = cheio ? st->max_health() : n;
    }
    if (campo != "hp") {
        mana = cheio ? st->max_mana() : n;
    }
    st->definir_vida_e_mana(vida, mana);
    return feito();
}

Variant AdminService::_give_ou_take(Player& target, const std::string& action, const Variant& req, int64_t n) {
    const std::shared_ptr<const ItemData> item = Definitions::of(_tree).items().item(engine::read_text(req, "id"));
    InventoryComponent* mochila = target.inventory();
    // Currency is refused here because coins are a number kept by the inventory, changed by _gold
    // under its own limit.
    if (!item || !mochila || fora(n, 1, MAX_ITEMS) || item->is_currency()) {
        return nao("Item/quantidade inválidos. Para moedas use Gold.");
    }
    if (action == "give") {
        // Anything left over counts as failure, so a grant is never reported as done when only
        // part of it fitted.
        if (mochila->add(item, n) > 0) {
            return nao("Não há espaço; nenhum item foi concedido.");
        }
        return feito();
    }
    // Counted before anything is taken, so a shortage leaves the bag as it was. Worn pieces are
    // not looked at.
    if (mochila->count_of(item.get()) < n) {
        return nao("Quantidade indisponível na mochila.");
    }
    TrocaNoServidor::_tirar(*mochila, item.get(), n);
    return feito();
}

Variant AdminService::_skill(Player& target, const Variant& req, int64_t n) {
    SkillsComponent* pericias = target.skills();
    const int64_t qual = number(req, "skill", -1);
    const int64_t pontos = number(req, "points", 0);
    if (!pericias || fora(qual, 0, SkillsComponent::SKILL_COUNT - 1) || fora(n, 1, MAX_SKILL_LEVEL) || pontos < 0) {
        return nao("Skill 0–3; level 1–100.");
    }
    // The skill is changed through its save form: the whole record is read, one entry replaced and
    // the record loaded back, which keeps the other skills at their values.
    Variant registro = pericias->to_save();
    const std::string chave = std::to_string(qual);
    registro[chave] = Variant{{"nivel", n}, {"pontos", 0}, {"training_hits", 0}};
    pericias->from_save(registro);
    const auto skill = static_cast<SkillsComponent::Skill>(qual);
    // points_needed() takes only the skill, so the new level has to be loaded into the component
    // before the question is asked; asked earlier, it would answer for the old level. That is why
    // the record is loaded twice, first with 0 points and then with the requested ones.
    if (pontos >= pericias->points_needed(skill)) {
        return nao("Progresso deve ser menor que o próximo level.");
    }
    registro[chave]["pontos"] = pontos;
    pericias->from_save(registro);
    return feito();
}

Variant AdminService::_reset_skills(Player& target) {
    if (SkillsComponent* pericias = target.skills()) {
        // Loads an empty record. A player without the component still gets a success answer, as
        // there is nothing to reset.
        pericias->from_save(Variant::object());
    }
    return feito();
}

Variant AdminService::_pvp(Player& target, const std::string& action, const Variant& req, int64_t n) {
    PvpState& pvp = target.pvp();
    const double agora = _agora_unix();
    if (action == "pk_timer") {
        if (fora(n, 0, MAX_PVP_SECONDS)) {
            return nao("Timer permitido: 0–604800 segundos.");
        }
        // The timer is stored as an absolute Unix time, so 60 means a minute from now. A positive
        // value moves only the expiry and keeps the present skull and kills; 0 also clears the
        // skull, the count and the green list.
        pvp.pk_until = agora + static_cast<double>(n);
        if (n == 0) {
            pvp.pk = PvpState::NONE;
            pvp.kills = 0;
            pvp.green.clear();
        }
        return feito();
    }
    // This range test relies on NONE being the lowest and GREEN the highest of the skull values. A
    // value added outside them would be refused.
    if (fora(n, PvpState::NONE, PvpState::GREEN)) {
        return nao("Skull inválida.");
    }
    const int64_t segundos = number(req, "seconds", SKULL_SECONDS);
    if (fora(segundos, 1, MAX_PVP_SECONDS)) {
        return nao("Duração inválida.");
    }
    const bool verde = n == PvpState::GREEN;
    pvp.pk = verde ? PvpState::NONE : static_cast<int>(n);
    // The GREEN skull is the list of voluntary attacks, not a crime: it
    // leaves no count of unjustified kills behind for the next kill to climb on.
    pvp.kills = verde ? 0 : n;
    // Only a skull held in pk uses this expiry. NONE has nothing to expire, and GREEN carries its
    // time in its list entry, so both leave 0 here.
    pvp.pk_until = (verde || n == PvpState::NONE) ? 0.0 : agora + static_cast<double>(segundos);
    pvp.green.clear();
    if (verde) {
        // One entry under a fixed key stands in for an attacked player. The list was cleared just
        // before, so it is the only entry, and it ends after the requested seconds.
        pvp.green["admin:test"] = agora + static_cast<double>(segundos);
    }
    return feito();
}

// Out of its party, no target, no pending spell work, and no monster after it.
void AdminService::_fora_de_combate(int peer, Player& actor) {
    if (Parties* grupos = Parties::de(actor)) {
        grupos->sair(peer);
    }
    actor.cancelar_acoes();
    for (Monster* m : monstros(_tree)) {
        // Only monsters aimed at this actor lose their target; those fighting someone else carry
        // on.
        if (m->combat && m->combat->target() == &actor) {
            m->combat->clear_target();
        }
    }
}

Variant AdminService::_modo(int peer, Player& actor, const std::string& action, int64_t n) {
    if (action == "speed") {
        if (fora(n, 0, MAX_SPEED)) {
            return nao("Speed pessoal: 1–10000; 0 restaura o padrão.");
        }
        // The value is kept as metadata on the body and 0 is stored like any other number, so no
        // speed is worked out here.
        actor.set_meta(StatsComponent::MARCA_SPEED, n);
        return feito();
    }
    if (n != 0 && n != 1) {
        return nao("Use 0 ou 1.");
    }
    if (action == "invisible") {
        MovementComponent* mv = actor.movement();
        if (n == 0) {
            // The hidden mark comes off before a cell is sought, so the actor is placed as a
            // visible body. When no cell is found within REAPPEAR_RINGS, or there is no movement
            // component, the mark goes back on and the actor stays hidden.
            actor.set_meta(Oculto::MARCA, false);
            if (!mv || !mv->assentar_perto(Grid::celula_logica_de(&actor), REAPPEAR_RINGS)) {
                actor.set_meta(Oculto::MARCA, true);
                return nao("Sem tile livre para reaparecer.");
            }
        } else if (mv) {
            // Going invisible gives up the actor's claim on its cell, so that an unseen body does
            // not hold it. Coming back therefore needs a new cell from assentar_perto above.
            Grid::liberar(Grid::mapa_de(&actor), Grid::celula_logica_de(&actor), &actor);
        }
        _fora_de_combate(peer, actor);
    }
    // The mark's name is built from the action: "god" with 1 sets "admin_god" to true. Renaming an
    // action also renames its mark, and whatever reads it must follow.
    actor.set_meta("admin_" + action, n == 1);
    return feito();
}

Variant AdminService::_teleport(Player& actor, Player& target, const Variant& req) {
    // The actor's own cell is the default for each coordinate, so a request without x and y brings
    // the target to the actor. A "region" replaces both coordinates, even if they were given.
    const Celula proprio = Grid::celula_logica_de(&actor);
    int64_t x = number(req, "x", proprio.x);
    int64_t y = number(req, "y", proprio.y);
    if (engine::has_field(req, "region")) {
        const int64_t indice = number(req, "region", -1);
        const Variant lista = regions();
        if (indice < 0 || indice >= static_cast<int64_t>(lista.size())) {
            return nao("Região inválida.");
        }
        x = engine::read_int(lista[static_cast<std::size_t>(indice)], "x");
        y = engine::read_int(lista[static_cast<std::size_t>(indice)], "y");
    }
    if (std::llabs(x) > MAX_COORD || std::llabs(y) > MAX_COORD || x == BAD_VALUE || y == BAD_VALUE) {
        return nao("Coordenadas inválidas.");
    }
    MovementComponent* mv = target.movement();
    // The exact cell need not be free: the target is settled on one near it, up to TELEPORT_RINGS
    // away. Its pending actions are cancelled only after the move worked, so a refused teleport
    // does not interrupt it.
    if (!mv || !mv->assentar_perto({static_cast<int>(x), static_cast<int>(y)}, TELEPORT_RINGS)) {
        return nao("Não há tile livre nesse destino.");
    }
    target.cancelar_acoes();
    return feito();
}

// Everything that can be checked is checked before the first monster is made: count, species,
// global limit, coordinates and enough free cells. Cells are collected first and filled
// afterwards.
Variant AdminService::spawn(int peer, Player& actor, const Variant& req, int64_t count) {
    if (fora(count, 1, MAX_SPAWN)) {
        return nao(SPAWN_RANGE);
    }
    const std::string id = engine::read_text(req, "id");
    std::string caminho;
    // The id is compared with the catalogue's entries after their folder prefix, and the path
    // loaded is the catalogue's own. Text from the request never becomes a path.
    for (const std::string_view especie : Catalogo::ESPECIES) {
        if (especie.starts_with(MONSTER_FOLDER) && especie.substr(std::string_view(MONSTER_FOLDER).size()) == id) {
            caminho = especie;
        }
    }
    const std::shared_ptr<const MonsterData> dados =
        (caminho.empty() || id.empty()) ? nullptr : Definitions::of(_tree).loader().load_as<MonsterData>(caminho);
    if (!dados) {
        return nao("Monstro não registrado.");
    }
    int64_t ja = 0;
    for (Monster* m : monstros(_tree)) {
        ja += m->has_meta(ADMIN_SPAWN) ? 1 : 0;
    }
    // The marked monsters of all administrators count together: with 150 alive, a request for 60
    // is refused whole, not cut to 50.
    if (ja + count > MAX_ADMIN_MONSTERS) {
        return nao("Limite global: 200 monstros administrativos. Remova os anteriores.");
    }
    const Celula proprio = Grid::celula_logica_de(&actor);
    const int64_t ox = number(req, "x", proprio.x);
    const int64_t oy = number(req, "y", proprio.y);
    if (std::llabs(ox) > MAX_COORD || std::llabs(oy) > MAX_COORD) {
        return nao("Coordenadas inválidas.");
    }
    Node* mapa = Grid::mapa_de(&actor);
    if (!mapa) {
        return nao("Área sem espaço livre fora de proteção.");
    }
    // A detached monster body, so the cell rules for a monster apply.
    const Monster tester("tester");
    const Celula origem{static_cast<int>(ox), static_cast<int>(oy)};
    std::vector<Celula> celulas;
    // Searches outwards in square rings, nearest first. Ring 0 is the origin, ring 1 the 8 cells
    // round it. A ring is always finished, so more cells than needed may be found; the list is
    // then used from its start, the top row of the ring first.
    for (int anel = 0; anel <= SPAWN_RINGS && static_cast<int64_t>(celulas.size()) < count; ++anel) {
        for (int dy = -anel; dy <= anel; ++dy) {
            for (int dx = -anel; dx <= anel; ++dx) {
                // Keeps only the border of the square, as the inside was covered by the smaller
                // rings. Without it the same cell would be listed again and receive several
                // monsters.
                if (std::max(std::abs(dx), std::abs(dy)) != anel) {
                    continue;
                }
                const Celula c{origem.x + dx, origem.y + dy};
                if (c != proprio && Grid::livre(mapa, c, &tester) && !PvpRules::protected_cell(mapa, c)) {
                    celulas.push_back(c);
                }
            }
        }
    }
    if (static_cast<int64_t>(celulas.size()) < count) {
        return nao("Área sem espaço livre fora de proteção.");
    }
    const auto* mapa2d = dynamic_cast<const engine::Node2D*>(mapa);
    for (int64_t i = 0; i < count; ++i) {
        std::unique_ptr<Monster> m = Monster::instanciar(_tree.scene_registry(), *dados);
        if (!m) {
            return nao("Monstro não registrado.");
        }
        m->data = dados;
        m->data_path = caminho;
        const engine::Vector2 centro = Grid::centro_de(celulas[static_cast<std::size_t>(i)]);
        // Cell centres are in world coordinates, while a child's position is relative to its
        // parent, so the centre is converted when the map is a 2D node.
        m->set_position(mapa2d ? mapa2d->to_local(centro) : centro);
        m->set_meta(ADMIN_SPAWN, peer);
        // Data, position and mark are set before the body enters the tree, so it is complete from
        // its first moment there. Ownership passes to the map.
        mapa->add_child(std::move(m));
    }
    return feito(engine::format_printf("%s × %d criados.", {Variant(id), Variant(count)}));
}

// The three ways of choosing add up: a monster is taken if it is the named entity, or within the
// radius on the actor's map, or was spawned by this peer. A radius of 0 selects nothing by
// distance.
Variant AdminService::_kill_ou_remove(int peer, Player& actor, const std::string& action, const Variant& req) {
    const int64_t entidade = number(req, "entity", 0);
    const int64_t raio = number(req, "radius", 0);
    if (fora(raio, 0, MAX_RADIUS)) {
        return nao("Raio máximo: 30 SQMs.");
    }
    const bool feitos_por_mim = engine::read_bool(req, "spawned");
    // The entity is only compared with the live monsters below, so an id that belongs to something
    // else, such as a player, matches nothing.
    Node* alvo = entidade > 0 ? _social.entidade(entidade) : nullptr;
    Node* mapa = Grid::mapa_de(&actor);
    const Celula proprio = Grid::celula_logica_de(&actor);
    std::vector<Monster*> escolhidos;
    for (Monster* m : monstros(_tree)) {
        const bool por_id = alvo && alvo == m;
        const bool perto = raio > 0 && Grid::mapa_de(m) == mapa && Grid::distancia(Grid::celula_logica_de(m), proprio) <= raio;
        const bool meu = feitos_por_mim && m->has_meta(ADMIN_SPAWN) && marca_int(*m, ADMIN_SPAWN, 0) == peer;
        if (por_id || perto || meu) {
            escolhidos.push_back(m);
        }
    }
    // More than MAX_SPAWN matches refuse the whole request before any monster is touched.
    if (escolhidos.empty() || escolhidos.size() > static_cast<std::size_t>(MAX_SPAWN)) {
        return nao("Selecione entre 1 e 100 monstros.");
    }
    for (Monster* m : escolhidos) {
        if (action == "kill") {
            // As from the actor's own blow: the ledger credits it, and
            // experience, loot and the usual respawn follow.
            if (m->is_alive() && m->stats && m->stats->health > 0) {
                m->receive_damage(m->stats->health, &actor);
            }
            continue;
        }
        if (Node* pai = m->get_parent()) {
            // Removal gives no damage, so no kill is credited. The body leaves the map at once,
            // and the tree frees it at the end of the frame.
            _tree.free_at_end_of_frame(pai->remove_child(m));
        }
    }
    return feito();
}

Variant AdminService::_world(const Variant& req, int64_t n) {
    Node* raiz = _tree.get_root();
    TimeOfDay* relogio = raiz ? TimeOfDay::de(*raiz) : nullptr;
    const std::shared_ptr<const WorldRules> regras = Definitions::of(_tree).world_rules();
    if (!relogio || !regras) {
        return nao("Não foi possível salvar o relógio.");
    }
    // The present values are kept because this action has no target and so must undo its own
    // change if saving fails.
    const double hora = relogio->hora();
    const bool correndo = relogio->correndo;
    const double escala = regras->world_time_scale;
    const std::string campo = engine::read_text(req, "field", "hour");
    if (campo == "hour") {
        if (fora(n, 0, 23)) {
            return nao("Hora: 0–23.");
        }
        relogio->definir_hora(static_cast<double>(n));
    } else if (campo == "running") {
        relogio->correndo = n != 0;
    } else if (campo == "scale") {
        if (fora(n, 1, 20)) {
            return nao("Escala: 1–20.");
        }
        // The rules object is shared, so the new scale applies at once to everyone holding it,
        // even though the pointer here is to const.
        regras->world_time_scale = static_cast<double>(n);
    } else {
        return nao("Campo inválido.");
    }
    // The change is made first because save_clock() takes no values and writes the clock's current
    // state. All three values are put back on failure, whichever field was changed.
    if (!relogio->save_clock()) {
        relogio->definir_hora(hora);
        relogio->correndo = correndo;
        regras->world_time_scale = escala;
        return nao("Não foi possível salvar o relógio.");
    }
    return feito();
}

Variant AdminService::_kick(int peer, Player& target) {
    const int vitima = _peer_do_corpo(&target);
    // 0 means that no session was found for the body; it is refused together with the
    // administrator's own session.
    if (vitima == 0 || vitima == peer) {
        return nao("Use Deslogar para sair da própria sessão.");
    }
    // An open trade never shields a player from a kick: it ends here, both sides told.
    const int64_t personagem = _social.personagem_de(vitima);
    if (_nucleo.em_troca(personagem)) {
        _nucleo.cancelar_troca(personagem);
    }
    // The trade is ended first, so the character is saved outside it. If saving fails the player
    // stays connected, though the trade remains cancelled.
    if (!_nucleo.guardar(vitima)) {
        return nao("Não foi possível salvar o jogador.");
    }
    _nucleo.desconectar_no_fim(vitima);
    return feito();
}

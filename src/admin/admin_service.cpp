/*
 * Answers the administration's requests on the server. request() runs a fixed chain of checks
 * (session, shape, permission, target, trade, value, confirmation), and a refusal there ends the
 * request before the game is touched. What passes is written to the audit, run through execute()
 * with a snapshot to roll back to, saved, and written to the audit again with the resulting state.
 * The read actions leave the chain early and write no audit row. Between requests the code keeps
 * one open confirmation per peer in pending; the remaining methods build the dictionaries that the
 * answers and audit rows share.
 */
#include "src/admin/admin_service.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/utf8.hpp"
#include "engine/crypto/secure_random.hpp"
#include "engine/os/os.hpp"
#include "engine/render/node2d.hpp"
#include "src/admin/admin_audit.hpp"
#include "src/admin/admin_permissions.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/character_class.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/oculto.hpp"
#include "src/core/papel.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/posses.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/entities/player/player.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/campo_estrito.hpp"
#include "src/rede/catalogo.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/servidor/nucleo_social.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/world/items/item_drop.hpp"

using engine::Node;
using engine::Variant;
using Celula = Grid::Celula;

namespace {

constexpr std::array<std::string_view, 4> READ_ACTIONS = {"open", "players", "inspect", "logs"};
constexpr std::array<std::string_view, 4> WORLD_ACTIONS = {"world", "spawn", "kill", "remove"};
// These ask for a confirmation whatever their value; _perigosa() weighs "spawn" and "level" by
// size instead.
constexpr std::array<std::string_view, 6> ALWAYS_DANGEROUS = {"take", "kill", "remove", "world", "kick", "reset_skills"};
// Actions whose effect is a mark or a disconnection, not the record: nothing to save.
constexpr std::array<std::string_view, 5> UNSAVED = {"god", "invisible", "ignore_aggro", "speed", "kick"};
// The request keys copied into the result row as "parameters"; a key missing here leaves no trace
// in that list.
constexpr std::array<std::string_view, 12> PARAMETERS = {"id", "value", "mode", "entity", "radius", "x",
                                                         "y",  "region", "field", "seconds", "skill", "points"};
constexpr std::size_t MAX_PLAYERS = 100;
// Never shown: a refused action's own answer is the result.
constexpr const char* RECUSADA = "recusada";

template <std::size_t N>
bool um_de(const std::array<std::string_view, N>& lista, std::string_view nome) {
    return std::find(lista.begin(), lista.end(), nome) != lista.end();
}

bool marca(const Node& no, std::string_view chave) {
    const Variant v = no.get_meta(chave, false);
    return v.is_boolean() && v.get<bool>();
}

// Same keys, same values: the order the sender wrote them in does not count.
bool mesmas_entradas(const Variant& a, const Variant& b) {
    // With equal sizes, finding each key of a in b proves the key sets equal: {x:1, y:2} matches
    // {y:2, x:1} but not {x:1, z:2}.
    if (!a.is_object() || !b.is_object() || a.size() != b.size()) {
        return false;
    }
    for (auto it = a.begin(); it != a.end(); ++it) {
        const Variant* outro = engine::field(b, it.key());
        if (!outro || *outro != it.value()) {
            return false;
        }
    }
    return true;
}

// Turns the "target" entry into search text: a string is trimmed, a whole number such as 42
// becomes "42" and can match a character id. Other kinds give an empty text, which request() reads
// as the actor itself.
std::string texto_do_alvo(const Variant& raw) {
    const Variant* t = engine::field(raw, "target");
    if (!t) {
        return {};
    }
    if (t->is_string()) {
        return std::string(engine::utf8::trim(t->get_ref<const std::string&>()));
    }
    const std::optional<int64_t> n = t->is_number_integer() ? engine::as_int(*t) : std::nullopt;
    return n ? std::to_string(*n) : std::string();
}

std::string posicao(const Node* no) {
    const auto* n2 = dynamic_cast<const engine::Node2D*>(no);
    const engine::Vector2 p = n2 ? n2->get_global_position() : engine::Vector2{};
    return engine::format_printf("(%.1f, %.1f)", {Variant(p.x), Variant(p.y)});
}

}  // namespace

AdminService::AdminService(NucleoSocial& social, NucleoAdmin& nucleo, engine::SceneTree& tree)
    : _social(social), _nucleo(nucleo), _tree(tree) {}

// Helpers.

int64_t AdminService::number(const Variant& data, std::string_view key, int64_t fallback) {
    // An absent key gives the fallback; a value that CampoEstrito refuses, with -MAX_VALUE and
    // MAX_VALUE as its limits, gives BAD_VALUE. That sentinel is itself a number, so a caller has
    // to compare or clamp before using the result.
    return CampoEstrito::inteiro(data, key, fallback, -MAX_VALUE, MAX_VALUE).value_or(BAD_VALUE);
}

Variant AdminService::error(std::string_view message) { return Variant{{"ok", false}, {"message", std::string(message)}}; }

Player* AdminService::_jogador_do_peer(int peer) const { return dynamic_cast<Player*>(_social.corpo_do_peer(peer)); }

// Searches the sessions for the body; 0 stands for nobody, and callers test for it before asking
// for a character or account.
int AdminService::_peer_do_corpo(const Node* corpo) const {
    if (!corpo) {
        return 0;
    }
    for (const int peer : _social.peers()) {
        if (_social.corpo_do_peer(peer) == corpo) {
            return peer;
        }
    }
    return 0;
}

// The name the store's index knows the character by; the body's own only
// for a character the store no longer has.
std::string AdminService::_nome(int peer) {
    if (const std::optional<Persistencia::Cadastro> c = _loja().cadastro_de(_social.personagem_de(peer))) {
        return c->nome;
    }
    const Player* p = _jogador_do_peer(peer);
    return p ? p->display_name() : std::string();
}

// The last peer in session order whose player has the name (any case) or
// whose character id in decimal is the text.
Player* AdminService::_alvo(const std::string& texto) {
    const std::string procurado = persistencia_texto::minusculas(texto);
    Player* achado = nullptr;
    for (const int peer : _social.peers()) {
        Player* p = _jogador_do_peer(peer);
        if (!p) {
            continue;
        }
        const int64_t cid = _social.personagem_de(peer);
        // The name is compared in lower case, the id as exact text. The cid >= 0 test keeps "-1"
        // from matching a session without a character, and the loop goes on after a match, so a
        // later one replaces it.
        if (persistencia_texto::minusculas(_nome(peer)) == procurado || (cid >= 0 && std::to_string(cid) == texto)) {
            achado = p;
        }
    }
    return achado;
}

// Monotonic time, for deadlines and uptime: setting the system clock neither extends nor ends a
// confirmation. Wall-clock time is taken separately, for the PvP snapshot.
int64_t AdminService::_agora_ms() const { return _tree.os().clock().monotonic_ms(); }

double AdminService::_agora_unix() const { return _tree.os().clock().unix_time(); }

Persistencia& AdminService::_loja() const { return Persistencia::of(_tree); }

Node* AdminService::_mapa_atual() const {
    const SceneDirector* diretor = _tree.get_root() ? SceneDirector::de(*_tree.get_root()) : nullptr;
    Node* mapa = diretor ? static_cast<Node*>(diretor->current_map()) : nullptr;
    return mapa ? mapa : _tree.get_first_node_in_group(Const::GROUP_MAP);
}

std::string AdminService::_caminho_do_mapa() const {
    const SceneDirector* diretor = _tree.get_root() ? SceneDirector::de(*_tree.get_root()) : nullptr;
    return diretor ? diretor->current_map_path() : std::string();
}

// 16 random bytes become 32 lower-case hex digits, a byte 0xAF giving "af". An empty text means
// the generator failed, which _confirmar() must refuse.
std::string AdminService::_token() const {
    const std::optional<std::string> bytes = engine::secure_random_bytes(16);
    if (!bytes) {
        return {};
    }
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : *bytes) {
        hex += DIGITOS[c >> 4];
        hex += DIGITOS[c & 0xF];
    }
    return hex;
}

// The request frame.

Variant AdminService::request(int peer, const Variant& raw) {
    // 1. Session.
    const int64_t conta = _social.conta_de(peer);
    const int64_t personagem = _social.personagem_de(peer);
    Player* actor = _jogador_do_peer(peer);
    // A negative character id counts as no session. The dictionary test belongs here because the
    // steps below walk raw as pairs of key and value.
    if (!Papel::manda() || !actor || personagem < 0 || !raw.is_object()) {
        return error(NO_SESSION);
    }
    // 2. Shape.
    if (raw.size() > MAX_ENTRIES) {
        return error(BAD_REQUEST);
    }
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        const Variant& v = it.value();
        // Flat values alone pass: a nested dictionary, a list, a null or a fraction is refused. So
        // what is later compared for a confirmation and copied into audit rows stays small. Text
        // length is counted in characters, not bytes.
        if (!v.is_string() && !v.is_number_integer() && !v.is_boolean()) {
            return error(BAD_PARAMETER);
        }
        if (v.is_string() && engine::utf8::length(v.get_ref<const std::string&>()) > MAX_TEXT) {
            return error(TEXT_TOO_LONG);
        }
    }
    // 3. Action and permission, the account table read again.
    std::string action = engine::read_text(raw, "action");
    Persistencia& loja = _loja();
    // The name is checked first because allows() grants an ADMIN names it does not know. An
    // unknown action and a forbidden one get the same answer.
    if (!um_de(ACTIONS, action) || !AdminPermissions::allows(loja, conta, action)) {
        return error(DENIED);
    }
    // 4. Target.
    std::string alvo_texto = engine::has_field(raw, "target") ? texto_do_alvo(raw) : _nome(peer);
    // Null means nobody online matches. That is no error yet: read and world actions go on without
    // a target, and the check waits until step 6.
    Player* target = alvo_texto.empty() ? actor : _alvo(alvo_texto);

    // 5. Read actions.
    if (action == "open") {
        return Variant{{"ok", true},
                       {"role", AdminPermissions::role(loja, conta)},
                       {"dashboard", dashboard(*actor)},
                       {"items", items()},
                       {"monsters", monsters()},
                       {"regions", regions()},
                       {"self", _nome(peer)}};
    }
    if (action == "players") {
        return Variant{{"ok", true}, {"players", players(engine::read_text(raw, "query"))}};
    }
    if (action == "logs") {
        Variant logs = Variant::array();
        for (const Variant& linha : AdminAudit::recent()) {
            logs.push_back(linha);
        }
        return Variant{{"ok", true}, {"logs", logs}};
    }
    if (action == "inspect") {
        return inspect(*actor, raw);
    }
    // 6. World actions have no target; the others need theirs online.
    const bool do_mundo = um_de(WORLD_ACTIONS, action);
    if (do_mundo) {
        // From here on a null target means a world action, which the backup and state code below
        // relies on.
        target = nullptr;
    } else if (!target) {
        return error(OFFLINE);
    }
    // 7. "goto" is a teleport of the actor next to the target.
    Variant req = raw;
    if (action == "goto") {
        // The followed player's cell becomes an ordinary teleport: a target on cell (120, 45)
        // gives x 120, y 45. The actor then takes the target's place, so trade guard, backup and
        // audit rows concern the one who moves. The permission was already checked under the name
        // "goto".
        const Celula c = Grid::celula_logica_de(target);
        req["x"] = c.x;
        req["y"] = c.y;
        req["action"] = "teleport";
        action = "teleport";
        target = actor;
        alvo_texto = _nome(peer);
    }
    // 8. Trade guard. A kick is never held off by a trade: it closes it.
    const int target_peer = target ? _peer_do_corpo(target) : 0;
    const int64_t target_cid = target_peer ? _social.personagem_de(target_peer) : -1;
    if (target && action != "kick" && _nucleo.em_troca(target_cid)) {
        return error(IN_TRADE);
    }
    // 9. Value.
    const int64_t n = number(raw, "value", 0);
    // Tested whatever the action, even one that does not use a value; an absent value is 0 and
    // passes.
    if (n == BAD_VALUE) {
        return error(NOT_INTEGER);
    }
    // 10. The cleaned request.
    Variant cleaned = req;
    // The repeated request carries a "confirm" token the first one lacked; left in, the two would
    // not compare equal.
    cleaned.erase("confirm");
    cleaned.erase("o_que");
    // 12. Spawn count, before any confirmation.
    if (action == "spawn" && (n < 1 || n > MAX_SPAWN)) {
        // An absent count reads as 0 and is refused too, so no token is issued for a spawn that
        // could not run.
        return error(SPAWN_RANGE);
    }
    // 11, 13. Danger and confirmation.
    if (_perigosa(action, n, target, req)) {
        Variant pedido = _confirmar(peer, personagem, cleaned, action, alvo_texto, n, raw);
        if (!pedido.is_null()) {
            return pedido;
        }
    }
    // 14. Before-state.
    Variant before = target ? state(target) : dashboard(*actor);
    // 15. Begin row.
    if (!AdminAudit::write(conta, personagem, "BEGIN_" + action, alvo_texto, before, Variant::object())) {
        // Without its begin row the action does not run. A confirmation has been used up by now,
        // so a dangerous action has to be confirmed again.
        return error(AUDIT_FAILED);
    }
    Variant result;
    {
        // 17. Every gold and item change of the action is journaled under it.
        const ControlAudit::Scope contexto = ControlAudit::begin(
            "admin", Variant{{"admin_account", std::to_string(conta)}, {"admin_action", action}});
        // Kept apart from the helper's answer: it tells a refusal by execute() from a save that
        // failed after a success.
        bool ok = false;
        // The helper's empty text means success, so a refusal needs some text; RECUSADA fills that
        // role while result keeps the real answer.
        auto executar = [&]() -> std::string {
            // 18. Run.
            result = execute(peer, *actor, target, action, n, req);
            ok = engine::read_bool(result, "ok");
            return ok ? std::string() : std::string(RECUSADA);
        };
        if (!target) {
            // World actions have no player record to copy back, so they run here without backup or
            // save.
            executar();
        } else {
            // 16. Backup: the whole record, possessions included, so no
            // component is copied apart; the PvP mode and the cell with it.
            auto copiar = [target]() -> Posses::Restaurar {
                // The record, cell and mode are captured by value when copiar() runs, so they hold
                // the state of that moment; the target itself is held by pointer and must still
                // exist when the restore runs.
                return [target, copia = target->to_save(), celula_antes = Grid::celula_logica_de(target),
                        modo_antes = target->pvp().mode] {
                    target->from_save(copia);
                    target->pvp().mode = modo_antes;
                    // A teleport is undone by settling the body on its former cell, provided that
                    // cell is still free for it; otherwise the body stays where it is.
                    if (Grid::celula_logica_de(target) != celula_antes) {
                        if (MovementComponent* mv = target->movement();
                            mv && Grid::livre(Grid::mapa_de(target), celula_antes, target)) {
                            mv->assentar(celula_antes);
                        }
                    }
                };
            };
            // 19. Save, 20. and roll back a refusal or a failed save.
            Posses::Salvar salvar;
            if (!um_de(UNSAVED, action)) {
                salvar = [this, target_peer] { return _nucleo.guardar(target_peer); };
            }
            // A non-empty text with ok still true comes from the save, execute() having succeeded.
            // A refusal keeps the message execute() gave.
            if (!Posses().salvar_ou_desfazer(executar, salvar, SAVE_FAILED, copiar).empty() && ok) {
                result = error(SAVE_FAILED);
                ok = false;
            }
        }
        // 21. After-state.
        Variant after = target ? state(target) : dashboard(*actor);
        Variant parametros = Variant::object();
        for (const std::string_view chave : PARAMETERS) {
            // Read from req and not raw, so a "goto" is logged with the cell it resolved to.
            if (const Variant* v = engine::field(req, chave)) {
                parametros[std::string(chave)] = *v;
            }
        }
        after["parameters"] = parametros;
        after["success"] = ok;
        // 22. Result row.
        if (!AdminAudit::write(conta, personagem, action, alvo_texto, before, after)) {
            // By now the action has run, so a failed row can no longer refuse it; the answer
            // carries a warning and "ok" stays as it was.
            result["audit_warning"] = AUDIT_WARNING;
        }
        // 23.
        result["state"] = after;
    }
    return result;
}

bool AdminService::_perigosa(const std::string& action, int64_t n, Player* target, const Variant& req) const {
    if (um_de(ALWAYS_DANGEROUS, action)) {
        return true;
    }
    if (action == "spawn") {
        return n > 20;
    }
    if (action == "level" && target) {
        // Judged on the level the change would give, whatever the mode.
        const int64_t atual = target->level();
        const std::string mode = engine::read_text(req, "mode", "set");
        // From level 150, "remove" 120 gives 30, a change of 120 that asks; "set" 240 is a change
        // of 90 that does not. A mode other than add or remove is judged as a set.
        const int64_t novo = mode == "add" ? atual + n : mode == "remove" ? atual - n : n;
        return std::llabs(novo - atual) >= 100;
    }
    return false;
}

// Null when the peer's open confirmation holds (it is then used up);
// otherwise a new token replaces it and the confirmation request is the answer.
Variant AdminService::_confirmar(int peer, int64_t cid, const Variant& cleaned, const std::string& action,
                                 const std::string& alvo, int64_t n, const Variant& raw) {
    const auto it = pending.find(peer);
    const Variant aberta = it == pending.end() ? Variant::object() : it->second;
    const std::string token = engine::read_text(raw, "confirm");
    // The token must be non-empty because with nothing open both sides would read as empty and
    // match. The same request, an unexpired deadline and the same character must hold as well; the
    // defaults -1 and -2 make an entry without those fields fail. Changing one parameter after
    // asking, such as the value from 50 to 500, therefore asks again.
    const bool vale = !token.empty() && token == engine::read_text(aberta, "token") &&
                      mesmas_entradas(engine::read_dict(aberta, "request"), cleaned) &&
                      _agora_ms() <= engine::read_int(aberta, "until", -1) &&
                      engine::read_int(aberta, "cid", -2) == cid;
    if (vale) {
        // Erased before the action runs, so a token serves once.
        pending.erase(peer);
        return Variant();
    }
    const std::string novo = _token();
    if (novo.empty()) {
        // Without the secure generator no token can be trusted: nothing runs.
        pending.erase(peer);
        return error(NO_TOKEN);
    }
    // Replaces whatever the peer had open, so the latest request is the one that can be confirmed;
    // an expired or mistaken token ends up here and gets a fresh one.
    pending[peer] = Variant{{"token", novo}, {"request", cleaned}, {"until", _agora_ms() + CONFIRM_MS}, {"cid", cid}};
    return Variant{{"ok", false},
                   {"confirm", novo},
                   {"message", engine::format_printf(CONFIRM, {Variant(action), Variant(alvo), Variant(std::to_string(n))})}};
}

// Records.

Variant AdminService::state(Player* body) {
    if (!body) {
        return Variant::object();
    }
    // A body that belongs to no session gets peer 0, and with it its own display name and -1 for
    // both ids.
    const int peer = _peer_do_corpo(body);
    const StatsComponent* st = body->stats();
    const InventoryComponent* mochila = body->inventory();
    const SkillsComponent* pericias = body->skills();
    const EquipmentComponent* vestidos = body->equipment();
    const CombatComponent* combate = body->combat();
    Node* alvo = combate ? combate->target() : nullptr;
    const Celula c = Grid::celula_logica_de(body);
    const Parties* grupos = Parties::de(*body);
    // Components may be missing, so their entries have neutral defaults: level 1, zeros, empty
    // dictionaries. The same dictionary serves the before and after rows, "inspect" and the online
    // rows of players(), so a renamed key changes all of these.
    return Variant{{"name", peer ? _nome(peer) : body->display_name()},
                   {"character_id", peer ? _social.personagem_de(peer) : -1},
                   {"account_id", peer ? _social.conta_de(peer) : -1},
                   {"entity", _social.id_de(*body)},
                   {"class", body->character_class_data ? body->character_class_data->id : std::string()},
                   {"level", st ? st->level : 1},
                   {"xp", st ? st->experience : 0},
                   {"hp", st ? st->health : 0},
                   {"max_hp", st ? st->max_health() : 0},
                   {"mana", st ? st->mana : 0},
                   {"gold", mochila ? mochila->gold : 0},
                   {"x", c.x},
                   {"y", c.y},
                   {"map", _caminho_do_mapa()},
                   {"pvp", body->pvp().snapshot(_agora_unix(), false)},
                   {"party", (grupos && peer) ? grupos->lider_de(peer) : 0},
                   {"inventory", mochila ? mochila->to_save() : Variant::object()},
                   {"skills", pericias ? pericias->to_save() : Variant::object()},
                   {"equipment", vestidos ? vestidos->to_save() : Variant::object()},
                   {"target", alvo ? _social.id_de(*alvo) : 0},
                   {"god", marca(*body, "admin_god")},
                   {"invisible", Oculto::por_admin(body)},
                   {"online", true}};
}

Variant AdminService::dashboard(Player& actor) {
    std::vector<int64_t> contas;
    int64_t personagens = 0;
    // Counts bodies and the distinct accounts behind them: three bodies on two accounts give 3
    // characters and 2 accounts. A session without a body counts in neither.
    for (const int peer : _social.peers()) {
        if (_social.corpo_do_peer(peer)) {
            ++personagens;
            const int64_t conta = _social.conta_de(peer);
            if (std::find(contas.begin(), contas.end(), conta) == contas.end()) {
                contas.push_back(conta);
            }
        }
    }
    const TimeOfDay* relogio = TimeOfDay::de(actor);
    const std::shared_ptr<const WorldRules> regras = Definitions::of(_tree).world_rules();
    const StatsComponent* st = actor.stats();
    const Variant speed = actor.get_meta(StatsComponent::MARCA_SPEED, 0);
    // Uptime is a monotonic difference cut to whole seconds, 61500 ms giving 61. Clock, rules and
    // stats may be null and then show zeros or false.
    return Variant{{"accounts_online", static_cast<int64_t>(contas.size())},
                   {"characters_online", personagens},
                   {"map", _caminho_do_mapa()},
                   {"entities", _nucleo.entidades()},
                   {"monsters", static_cast<int64_t>(_tree.get_nodes_in_group(Const::GROUP_MONSTER).size())},
                   {"uptime_seconds", (_agora_ms() - _nucleo.inicio_ms()) / 1000},
                   {"server_fps", _nucleo.fps()},
                   {"process_ms", _nucleo.process_ms()},
                   {"world_hour", relogio ? static_cast<int64_t>(relogio->hora()) : 0},
                   {"clock_running", relogio ? relogio->correndo : false},
                   {"world_time_scale", regras ? regras->world_time_scale : 0.0},
                   {"admin", _nome(_peer_do_corpo(&actor))},
                   {"god", marca(actor, "admin_god")},
                   {"invisible", Oculto::por_admin(&actor)},
                   {"ignore_aggro", marca(actor, "admin_ignore_aggro")},
                   {"speed", st ? st->speed() : 0}};
}

Variant AdminService::players(std::string_view query) {
    const std::string q = persistencia_texto::minusculas(query);
    Variant out = Variant::array();
    // Reads the stored characters, so players who are offline are listed too.
    const Persistencia::Tabela tabela = _loja()._ler(Persistencia::PERSONAGENS);
    if (!tabela.is_object()) {
        return out;
    }
    for (const auto& [chave, linha] : tabela.items()) {
        // The cap counts matches, not rows read, so a later match is left out once 100 are in the
        // list.
        if (out.size() >= MAX_PLAYERS) {
            break;
        }
        if (!linha.is_object()) {
            continue;
        }
        const int64_t id = linha.value("id", int64_t{-1});
        const int64_t conta = linha.value("conta_id", int64_t{-1});
        const std::string nome = linha.contains("nome") && linha["nome"].is_string() ? linha["nome"].get<std::string>() : "";
        // An empty query lets a row through whatever its name. Otherwise the name may contain it
        // in any case, while ids must match whole: "12" finds character 12 or account 12, but
        // character 123 only if the name contains it.
        if (!q.empty() && persistencia_texto::minusculas(nome).find(q) == std::string::npos && std::to_string(id) != q &&
            std::to_string(conta) != q) {
            continue;
        }
        const int peer = _social.peer_de(id);
        if (Player* p = peer ? _jogador_do_peer(peer) : nullptr) {
            out.push_back(state(p));
            continue;
        }
        // Writing the row out and parsing it again turns the store's row into a Variant that the
        // engine's readers take. The false turns exceptions off, so a failed parse gives a
        // discarded value instead of throwing.
        const Variant row = Variant::parse(linha.dump(), nullptr, false);
        const Variant corpo = engine::read_dict(row, "corpo");
        out.push_back(Variant{{"name", nome},
                              {"character_id", id},
                              {"account_id", conta},
                              {"level", engine::read_int(row, "level", 1)},
                              {"xp", engine::read_int(row, "xp", 0)},
                              {"class", engine::read_text(row, "classe")},
                              {"map", engine::read_text(row, "mapa")},
                              {"x", engine::read_int(row, "x", 0)},
                              {"y", engine::read_int(row, "y", 0)},
                              {"online", false},
                              {"stats", engine::read_dict(corpo, "stats")},
                              {"gold", engine::read_int(engine::read_dict(corpo, "inventario"), "gold", 0)},
                              {"pvp", engine::read_dict(corpo, "pvp")}});
    }
    return out;
}

Variant AdminService::inspect(Player& actor, const Variant& req) {
    // An entity id is looked up first; x and y together then search a cell. When nothing
    // inspectable stands there, the entity found by id remains the answer.
    Node* achado = _social.entidade(number(req, "entity", 0));
    if (engine::has_field(req, "x") && engine::has_field(req, "y")) {
        // Clamped before the cast, so that a huge number or BAD_VALUE still fits an int.
        const Celula c{static_cast<int>(std::clamp<int64_t>(number(req, "x", -999), -1000000, 1000000)),
                       static_cast<int>(std::clamp<int64_t>(number(req, "y", -999), -1000000, 1000000))};
        if (Grid::distancia(c, Grid::celula_logica_de(&actor)) > Interesse::RAIO) {
            return error(OUT_OF_REACH);
        }
        // Children of the world node come before the map's own, and the first match on the cell
        // wins, so a creature or pile under the world hides one under the map.
        std::vector<Node*> candidatos;
        if (Node* mundo = _nucleo.mundo()) {
            for (Node* filho : mundo->get_children()) {
                candidatos.push_back(filho);
            }
        }
        if (Node* mapa = _mapa_atual()) {
            for (Node* filho : mapa->get_children()) {
                candidatos.push_back(filho);
            }
        }
        for (Node* no : candidatos) {
            const bool inspecionavel = dynamic_cast<Player*>(no) || dynamic_cast<Monster*>(no) || dynamic_cast<ItemDrop*>(no);
            // A node queued for deletion still sits in the tree and would otherwise be reported.
            if (inspecionavel && !no->is_queued_for_deletion() && Grid::celula_logica_de(no) == c) {
                achado = no;
                break;
            }
        }
    }
    if (auto* p = dynamic_cast<Player*>(achado)) {
        return Variant{{"ok", true}, {"inspect", state(p)}};
    }
    if (auto* m = dynamic_cast<Monster*>(achado)) {
        Variant contribuintes = Variant::array();
        for (const DamageLedger::Entry& e : m->rewards().ledger().entries()) {
            contribuintes.push_back(Variant{{"key", e.key}, {"damage", e.damage}, {"first", e.first}, {"last", e.last}});
        }
        Node* alvo = m->combat ? m->combat->target() : nullptr;
        return Variant{{"ok", true},
                       {"inspect",
                        Variant{{"entity", _social.id_de(*m)},
                                {"monster", m->data ? m->data->id : std::string()},
                                {"ai_state", m->ai ? std::string(MonsterAI::nome_do_estado(m->ai->state)) : "none"},
                                {"hp", m->stats ? m->stats->health : 0},
                                {"max_hp", m->stats ? m->stats->max_health() : 0},
                                {"position", posicao(m)},
                                {"target", alvo ? _social.id_de(*alvo) : 0},
                                {"contributors", contribuintes}}}};
    }
    if (auto* pilha = dynamic_cast<ItemDrop*>(achado)) {
        Variant donos = Variant::array();
        for (const std::string& d : pilha->loot_owners) {
            donos.push_back(d);
        }
        return Variant{{"ok", true},
                       {"inspect",
                        Variant{{"item", pilha->item ? pilha->item->id : std::string()},
                                {"quantity", pilha->quantity},
                                {"owners", donos},
                                {"protected_until", pilha->protected_until},
                                {"position", posicao(pilha)}}}};
    }
    return error(NOTHING_TO_INSPECT);
}

Variant AdminService::items() {
    ItemRegistry& registro = Definitions::of(_tree).items();
    // Asks the registry to have its index ready before _itens is walked directly; this loop does
    // not go through a lookup that could do it.
    registro._garantir_indice();
    Variant out = Variant::array();
    for (const auto& [id, item] : registro._itens) {
        out.push_back(Variant{{"id", id}, {"name", item ? item->display_name : std::string()}});
    }
    return out;
}

Variant AdminService::monsters() {
    Variant out = Variant::array();
    DefinitionLoader& loader = Definitions::of(_tree).loader();
    for (const std::string_view caminho : Catalogo::ESPECIES) {
        // The prefix test also keeps the substr() below in range. The id is the rest of the path:
        // under a folder "a/", "a/b.x" gives "b.x".
        if (!caminho.starts_with(MONSTER_FOLDER)) {
            continue;
        }
        const std::shared_ptr<const MonsterData> d = loader.load_as<MonsterData>(caminho);
        out.push_back(Variant{{"id", std::string(caminho.substr(std::string_view(MONSTER_FOLDER).size()))},
                              {"name", d ? d->display_name : std::string()}});
    }
    return out;
}

Variant AdminService::regions() {
    Variant out = Variant::array();
    const Node* mapa = _mapa_atual();
    const Variant zonas = mapa ? mapa->get_meta("zonas", Variant::array()) : Variant::array();
    if (!zonas.is_array()) {
        return out;
    }
    for (const Variant& z : zonas) {
        if (!z.is_object()) {
            continue;
        }
        std::string nome = engine::read_text(z, "nome");
        if (nome.empty()) {
            nome = engine::read_text(z, "name", "Região");
        }
        // The point given is the middle of the zone in whole numbers: x 10 with w 5 gives 12.
        out.push_back(Variant{{"name", nome},
                              {"x", engine::read_int(z, "x") + engine::read_int(z, "w") / 2},
                              {"y", engine::read_int(z, "y") + engine::read_int(z, "h") / 2}});
    }
    return out;
}

/*
 * Carries a peer's guild request from the journal through the rules to the messages that follow.
 * `_atender_guild` compares the bank before and after, `_tratar` answers the requester and decides
 * whom to refresh, and `_regra` maps the action to a call on `GuildService`. `_refrescar` then
 * spreads the outcome: tags on bodies, states to peers, name plates to the players nearby. The
 * rules object is fetched from the tree when needed, and peers, characters and bodies are asked of
 * the core afresh, so nothing here can go stale between requests.
 */
#include "src/rede/servidor/guild_no_servidor.hpp"

#include <algorithm>
#include <optional>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/grid.hpp"
#include "src/entities/player/corpo_do_jogador.hpp"
#include "src/rede/campo_estrito.hpp"
#include "src/rede/servidor/guild_service.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/servidor/nucleo_social.hpp"
#include "src/rede/persistencia/persistencia.hpp"

using engine::Node;
using engine::Variant;

namespace {

constexpr const char* GENERICO = "GUILD_ERROR_GENERIC";

// Only true itself confirms.
bool confirmado(const Variant& pedido) { return CampoEstrito::booleano(pedido, "confirmed").value_or(false); }

}  // namespace

GuildNoServidor::GuildNoServidor(NucleoSocial& nucleo, engine::SceneTree& tree) : _nucleo(nucleo), _tree(tree) {}

GuildService& GuildNoServidor::_guilds() { return GuildService::of(_tree); }

// The keys are decimal text because the guild table keys its members the same way, and
// `GuildService` looks a member's key up here directly. Whoever is missing from the object reads
// as offline.
Variant GuildNoServidor::online() const {
    Variant ligados = Variant::object();
    for (int peer : _nucleo.peers()) {
        const int64_t id = _nucleo.personagem_de(peer);
        if (id > 0 && _nucleo.corpo_do_peer(peer)) {
            ligados[std::to_string(id)] = true;
        }
    }
    return ligados;
}

void GuildNoServidor::_atender_guild(int peer, int64_t character_id, const std::string& action,
                                     const Variant& request) {
    GuildService& guilds = _guilds();
    // Taken before the request runs, because leaving or disbanding would make the lookup answer 0
    // afterwards. The same id is used for both balances, so they describe one bank.
    const int64_t antes = guilds.guild_for_character(character_id);
    const bool banco = action == "guild_donate" || action == "guild_withdraw";
    // Held in a named local so that it is destroyed on return, after both the request and the gold
    // event below.
    const ControlAudit::Scope contexto = ControlAudit::begin(
        banco ? "guild_bank" : "guild", Variant{{"flow", "transfer"}, {"guild_id", std::to_string(antes)}});
    const int64_t saldo_antes = guilds.bank_gold(antes);
    _tratar(peer, character_id, action, request);
    const int64_t saldo_depois = guilds.bank_gold(antes);
    // Compares balances rather than trusting the action's name. Disbanding a guild that holds 300
    // gold is journaled too: the guild is gone, its balance reads 0, and the amount is -300.
    if (saldo_depois != saldo_antes) {
        ControlAudit::player_event(_nucleo.corpo_do_peer(peer), Variant{{"kind", "gold"},
                                                                        {"currency", "gold"},
                                                                        {"wallet", "guild"},
                                                                        {"guild_id", std::to_string(antes)},
                                                                        {"before", saldo_antes},
                                                                        {"after", saldo_depois},
                                                                        {"amount", saldo_depois - saldo_antes}});
    }
}

void GuildNoServidor::_tratar(int peer, int64_t character_id, const std::string& action, const Variant& request) {
    // A plain read: it gets the state and no "guild_result", and nothing is journaled for it here.
    if (action == "guild_state") {
        _mandar_estado_guild(peer);
        return;
    }
    GuildService& guilds = _guilds();
    const int64_t antes = guilds.guild_for_character(character_id);
    // Filled by `_regra` as a side effect. It is used further down only once the rule has
    // accepted.
    int64_t alvo = -1;
    const Variant resposta = _regra(peer, character_id, action, request, alvo);
    if (!engine::read_bool(resposta, "ok")) {
        const std::string erro = engine::read_text(resposta, "error");
        _nucleo.avisar(peer, Variant{{"o_que", "guild_result"}, {"ok", false}, {"error", erro.empty() ? GENERICO : erro}});
        _mandar_estado_guild(peer);
        return;
    }
    const int64_t depois = guilds.guild_for_character(character_id);
    ControlAudit::player_event(_nucleo.corpo_do_peer(peer),
                               Variant{{"kind", "guild"}, {"operation", action}, {"guild_id", std::to_string(depois)}});
    _nucleo.avisar(peer, Variant{{"o_que", "guild_result"}, {"ok", true}});

    // Picks the guild to refresh: the one the rule names, else the requester's guild now, else the
    // one before. After a leave the rule still names the guild left, so the remaining members are
    // told. A declined invitation names none; for a character without a guild the result is 0 and
    // just the requester gets a state.
    int64_t guild = engine::read_int(resposta, "guild_id", 0);
    guild = guild > 0 ? guild : (depois > 0 ? depois : antes);
    // The requester and the target go in explicitly because after a leave or a removal they are no
    // longer among the guild's members, yet their own tag and state have changed.
    std::vector<int64_t> quem{character_id};
    if (alvo > 0) {
        quem.push_back(alvo);
    }
    if (guild > 0) {
        // An invited character is among the extras: when online it gets the
        // state that lists its new invitation right here.
        _refrescar(guild, quem);
        return;
    }
    const Variant ligados = online();
    for (int64_t id : quem) {
        if (const int dele = _nucleo.peer_de(id); dele != 0) {
            _mandar_estado(dele, id, ligados);
        }
    }
}

Variant GuildNoServidor::_regra(int peer, int64_t character_id, const std::string& action, const Variant& request,
                                int64_t& alvo) {
    GuildService& guilds = _guilds();
    // Sets the caller's `alvo` and returns it for the rule call. A missing or non-integer target
    // becomes -1, which stands for nobody.
    const auto alvo_do_pedido = [&] {
        alvo = CampoEstrito::inteiro(request, "target_id").value_or(-1);
        return alvo;
    };
    if (action == "guild_create") {
        return guilds.create(character_id, engine::read_text(request, "name"), engine::read_text(request, "tag"));
    }
    if (action == "guild_invite") {
        // The name as sent: a name with blanks around it names nobody.
        const Variant linha = Persistencia::of(_tree).personagem_por_nome(engine::read_text(request, "name"));
        // An unknown name becomes -1, which `invite` refuses as an unknown character once the
        // inviter's own rights are checked.
        alvo = linha.empty() ? -1 : engine::read_int(linha, "id", -1);
        return guilds.invite(character_id, alvo);
    }
    if (action == "guild_accept") {
        // A missing id becomes 0, which the service refuses as a guild that does not exist.
        return guilds.accept(character_id, CampoEstrito::inteiro(request, "guild_id").value_or(0));
    }
    if (action == "guild_decline") {
        return guilds.decline(character_id, CampoEstrito::inteiro(request, "guild_id").value_or(0));
    }
    if (action == "guild_leave") {
        return guilds.leave(character_id);
    }
    if (action == "guild_disband") {
        return guilds.disband(character_id, confirmado(request));
    }
    if (action == "guild_remove") {
        return guilds.remove_member(character_id, alvo_do_pedido());
    }
    if (action == "guild_promote" || action == "guild_demote") {
        return guilds.change_role(character_id, alvo_do_pedido(), action == "guild_promote");
    }
    if (action == "guild_transfer") {
        return guilds.transfer_leadership(character_id, alvo_do_pedido(), confirmado(request));
    }
    if (action == "guild_donate" || action == "guild_withdraw") {
        const std::optional<int64_t> quantia = CampoEstrito::inteiro(request, "amount");
        // A missing or non-integer amount is refused here with the same error the service gives
        // for zero or a negative amount.
        if (!quantia) {
            return Variant{{"ok", false}, {"error", "GUILD_ERROR_GOLD_AMOUNT"}};
        }
        Node* corpo = _nucleo.corpo_do_peer(peer);
        return action == "guild_donate" ? guilds.donate(character_id, corpo, *quantia)
                                        : guilds.withdraw(character_id, corpo, *quantia);
    }
    // Reached by an unknown action, since `e_da_guild` lets through whatever begins with "guild_".
    return Variant{{"ok", false}, {"error", GENERICO}};
}

void GuildNoServidor::_mandar_estado(int peer, int64_t character_id, const Variant& ligados) {
    Variant estado = _guilds().state_for(character_id, ligados);
    estado["o_que"] = "guild_state";
    _nucleo.avisar(peer, estado);
}

void GuildNoServidor::_mandar_estado_guild(int peer) { _mandar_estado(peer, _nucleo.personagem_de(peer), online()); }

void GuildNoServidor::_atualizar_membros_guild(int64_t guild_id, const std::vector<int64_t>& extras) {
    _refrescar(guild_id, extras);
}

std::set<int> GuildNoServidor::_refrescar(int64_t guild_id, const std::vector<int64_t>& extras) {
    GuildService& guilds = _guilds();
    std::vector<int64_t> quem = guilds.member_ids(guild_id);
    // The extras may repeat members, for instance a requester who stays in the guild. The checks
    // on `mudados` and `enviados` below keep such a character from being listed or sent a state
    // twice.
    quem.insert(quem.end(), extras.begin(), extras.end());
    // One snapshot serves all the states of this refresh, so the recipients see the same people
    // online.
    const Variant ligados = online();

    struct Mudado {
        Node* no;
        const CorpoDoJogador* corpo;
        std::string tag;
    };
    std::vector<Mudado> mudados;
    std::set<int> enviados;
    for (int64_t id : quem) {
        const int peer = _nucleo.peer_de(id);
        if (peer == 0) {
            continue;
        }
        Node* no = _nucleo.corpo_do_peer(peer);
        if (auto* corpo = dynamic_cast<CorpoDoJogador*>(no)) {
            // Empty for a character that has just lost its guild, which clears the tag on the
            // body.
            const std::string tag = guilds.tag_for_character(id);
            corpo->set_guild_tag(tag);
            const bool visto = std::any_of(mudados.begin(), mudados.end(), [no](const Mudado& m) { return m.no == no; });
            if (!visto) {
                mudados.push_back({no, corpo, tag});
            }
        }
        // Outside the body check: a peer whose character has no body still gets its state.
        if (enviados.insert(peer).second) {
            _mandar_estado(peer, id, ligados);
        }
    }
    if (mudados.empty()) {
        return enviados;
    }
    // Each observer gets at most one call, with all the changed bodies near it. A changed player
    // is an observer too and finds itself at distance 0.
    for (int observador : _nucleo.peers()) {
        Node* quem_ve = _nucleo.corpo_do_peer(observador);
        if (!dynamic_cast<CorpoDoJogador*>(quem_ve)) {
            continue;
        }
        const Grid::Celula daqui = Grid::celula_logica_de(quem_ve);
        Variant detalhes = Variant::array();
        for (const Mudado& m : mudados) {
            // The map is compared first, because the distance between cells means nothing across
            // two maps.
            if (Grid::mesmo_mapa(quem_ve, m.no) &&
                Grid::distancia(daqui, Grid::celula_logica_de(m.no)) <= Interesse::RAIO) {
                detalhes.push_back(Variant{{"id", _nucleo.id_de(*m.no)},
                                           {"nome", m.corpo->nome()},
                                           {"guild_tag", m.tag},
                                           {"level", m.corpo->level()}});
            }
        }
        if (!detalhes.empty()) {
            _nucleo.chamar(observador, "detalhes_jogo", Variant::array({detalhes, Variant::object()}));
        }
    }
    return enviados;
}

// Refreshes the guild mates, whose lists show who is online. When the session has ended the
// character has no peer left and the last step is skipped; a character without a guild that has
// just entered gets its own state from that step, with its invitations.
void GuildNoServidor::_guild_presence_changed(int64_t character_id) {
    const int64_t guild = _guilds().guild_for_character(character_id);
    const std::set<int> enviados = guild > 0 ? _refrescar(guild, {character_id}) : std::set<int>();
    // A member's own state already went with the refresh.
    const int peer = _nucleo.peer_de(character_id);
    if (peer != 0 && _nucleo.corpo_do_peer(peer) && !enviados.contains(peer)) {
        _mandar_estado_guild(peer);
    }
}

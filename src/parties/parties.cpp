/*
 * Keeps the player parties on the side that holds authority and shares a kill's experience among
 * their members. grupos maps a leader's peer to the member list and grupo_de maps each member back
 * to its leader, so every change must update both. Client requests enter through atender; bodies,
 * their data and outgoing messages all go through the Sala. registrar stamps activity, which
 * elegiveis later reads to choose who shares what premiar pays out. On a client, receber only
 * stores the state it was sent and signals the change.
 */
#include "src/parties/parties.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/os/os.hpp"
#include "src/core/character_class.hpp"
#include "src/core/corpo.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/oculto.hpp"
#include "src/core/papel.hpp"
#include "src/core/saturating.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/corpo_do_jogador.hpp"
#include "src/parties/party_math.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Node;
using engine::Variant;

namespace {

// Experience is worked out in hundredths of a point, so a percentage bonus loses nothing before
// the final division.
constexpr int64_t CENTESIMOS = 100;

void tirar(std::vector<int>& lista, int peer) { lista.erase(std::remove(lista.begin(), lista.end(), peer), lista.end()); }

// The room of a game without a network: no peers, so no parties.
class SalaVazia final : public Parties::Sala {
public:
    // With no peers, peer_de gives 0 for every body, so elegiveis returns the killer alone and it
    // takes the whole reward.
    std::vector<int> peers() const override { return {}; }
    Node* corpo_de(int) const override { return nullptr; }
    void avisar(int, const Variant&) override {}
};

}  // namespace

// Each part is optional: a body without stats or a player's name keeps the default for those
// fields. One that isn't a Corpo counts as not alive, so it can neither invite nor share
// experience.
Parties::Ficha Parties::Sala::ficha(Node& corpo) const {
    Ficha f;
    const auto* vivo = dynamic_cast<const Corpo*>(&corpo);
    f.vivo = vivo && vivo->is_alive();
    if (const auto* jogador = dynamic_cast<const CorpoDoJogador*>(&corpo)) {
        f.nome = jogador->nome();
    }
    if (const StatsComponent* stats = componente_de<StatsComponent>(&corpo)) {
        f.level = stats->level;
        f.vida = stats->health;
        f.max = stats->max_health();
        if (const CharacterClass* classe = stats->source_class()) {
            f.classe = classe->id;
        }
    }
    return f;
}

void Parties::Sala::gain_experience(Node& corpo, int64_t amount) {
    if (StatsComponent* stats = componente_de<StatsComponent>(&corpo)) {
        stats->gain_experience(amount);
    }
}

// The room and the fallback rules exist from the start, so _sala and _regras can dereference
// without a null check.
Parties::Parties()
    : Node(NOME), _sala_viva(std::make_unique<SalaVazia>()), _padrao(std::make_shared<const WorldRules>()) {
    set_process_mode(ProcessMode::ALWAYS);
}

Parties::~Parties() = default;

Parties* Parties::de(const Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<Parties>(NOME) : nullptr;
}

// A null room brings back the empty one. The old room is destroyed here, so no reference to it may
// be kept across this call.
void Parties::usar_sala(std::unique_ptr<Sala> sala) {
    _sala_viva = sala ? std::move(sala) : std::make_unique<SalaVazia>();
}

void Parties::_enter_tree() {
    // Rules set before the node enters the tree are kept, which lets a caller supply its own.
    if (!regras) {
        if (engine::SceneTree* tree = get_tree()) {
            regras = Definitions::of(*tree).world_rules();
        }
    }
}

const WorldRules& Parties::_regras() const { return regras ? *regras : *_padrao; }

Parties::Sala& Parties::_sala() const { return *_sala_viva; }

int64_t Parties::_agora_ms() const {
    engine::SceneTree* tree = get_tree();
    // Invite deadlines and activity stamps are both taken from this clock and compared only with
    // it. Being monotonic, it isn't moved by changes to the system time.
    return tree ? tree->os().clock().monotonic_ms() : 0;
}

bool Parties::_invisivel(const Node* corpo) const { return Oculto::por_admin(corpo); }

bool Parties::_ativo(int peer, int64_t agora) const {
    const auto it = atividade.find(peer);
    // A peer with no stamp is inactive. The limit is inclusive: with party_activity_seconds at 60,
    // a stamp 60000 ms old still counts and one of 60001 ms doesn't.
    return it != atividade.end() &&
           static_cast<double>(agora - it->second) <= _regras().party_activity_seconds * 1000.0;
}

// Returns 0 when the body belongs to no peer. A body already queued for deletion also gives 0,
// even if the room still lists it.
int Parties::peer_de(const Node* body) const {
    if (!body || body->is_queued_for_deletion()) {
        return 0;
    }
    for (const int peer : _sala().peers()) {
        if (_sala().corpo_de(peer) == body) {
            return peer;
        }
    }
    return 0;
}

// 0 stands for no party, so it can't serve as a peer id.
int Parties::lider_de(int peer) const {
    const auto it = grupo_de.find(peer);
    return it == grupo_de.end() ? 0 : it->second;
}

int Parties::_tamanho(int lider) const {
    const auto it = grupos.find(lider);
    // A player without a party counts itself: inviting makes a party of two.
    return it == grupos.end() ? 1 : static_cast<int>(it->second.size());
}

void Parties::registrar(const Node* body, int64_t damage) {
    // Small hits below party_min_damage don't refresh the stamp, so they don't keep a member
    // eligible for shared experience.
    if (!Papel::manda() || damage < _regras().party_min_damage) {
        return;
    }
    if (const int peer = peer_de(body)) {
        atividade[peer] = _agora_ms();
    }
}

void Parties::aviso(int peer, const std::string& texto) {
    _sala().avisar(peer, Variant{{"o_que", "recado"}, {"texto", texto}});
}

void Parties::_enviar_estado(int peer, const Variant& estado) {
    _sala().avisar(peer, Variant{{"o_que", "party_estado"}, {"estado", estado}});
}

void Parties::_enviar_retratos(int lider) {
    const auto it = grupos.find(lider);
    if (it == grupos.end()) {
        return;
    }
    for (const int membro : it->second) {
        if (_sala().corpo_de(membro)) {
            // Built separately for each member, because the portrait carries the receiver's own
            // peer in "eu".
            _enviar_estado(membro, retrato(membro));
        }
    }
}

std::string Parties::_texto_de_cheio() {
    // The usual limit keeps the text every client knows; any other names the real one.
    const int64_t limite = _regras().party_max_members;
    if (limite == 5) {
        return UiLocale::source("TEXT_PARTY_FULL_5_MEMBERS");
    }
    return engine::format_printf(UiLocale::source("TEXT_PARTY_FULL_MAX_MEMBERS"), {Variant(limite)});
}

// A request from a peer without a body, or hidden by an admin, is ignored without a reply, as is
// an unknown "o_que".
void Parties::atender(int peer, const Variant& pedido, const EntidadePorId& entidade) {
    if (!Papel::manda()) {
        return;
    }
    const Node* corpo = _sala().corpo_de(peer);
    if (!corpo || _invisivel(corpo)) {
        return;
    }
    const int lider = lider_de(peer);
    const std::string o_que = engine::read_text(pedido, "o_que");
    if (o_que == "party_convidar") {
        _convidar(peer, lider, pedido, entidade);
    } else if (o_que == "party_aceitar") {
        _aceitar(peer);
    } else if (o_que == "party_recusar") {
        convites.erase(peer);
    } else if (o_que == "party_sair") {
        sair(peer);
    } else if (o_que == "party_expulsar") {
        _expulsar(peer, lider, pedido);
    }
}

void Parties::_convidar(int peer, int lider, const Variant& pedido, const EntidadePorId& entidade) {
    Node* alvo = entidade ? entidade(engine::read_int(pedido, "id")) : nullptr;
    const int alvo_peer = peer_de(alvo);
    // These refusals are silent. A notice would tell the inviter that an admin-hidden target is
    // there.
    if (!alvo || _invisivel(alvo) || alvo_peer == 0 || alvo_peer == peer || grupo_de.count(alvo_peer)) {
        return;
    }
    const WorldRules& r = _regras();
    // A player without a party may invite, and so may a leader; any other member is refused.
    if (lider != 0 && lider != peer) {
        aviso(peer, UiLocale::source("TEXT_ONLY_THE_LEADER_CAN_INVITE_PLAYERS"));
        return;
    }
    // Past the check above, peer is either the leader or has no party, so its own id is the right
    // key for the size.
    if (_tamanho(peer) >= r.party_max_members) {
        aviso(peer, _texto_de_cheio());
        return;
    }
    Node* corpo = _sala().corpo_de(peer);
    if (!corpo || !_sala().ficha(*corpo).vivo || !_sala().ficha(*alvo).vivo || !Grid::mesmo_mapa(corpo, alvo) ||
        Grid::distancia(Grid::celula_logica_de(corpo), Grid::celula_logica_de(alvo)) > r.party_invite_distance) {
        aviso(peer, UiLocale::source("TEXT_MOVE_CLOSER_TO_SEND_AN_INVITE"));
        return;
    }
    const int64_t agora = _agora_ms();
    // A player holds one pending invite at a time, whoever sent it. An expired one isn't cleaned
    // up beforehand; the assignment below overwrites it.
    if (const auto it = convites.find(alvo_peer); it != convites.end() && it->second.ate >= agora) {
        aviso(peer, UiLocale::source("TEXT_THIS_PLAYER_ALREADY_HAS_A_PENDING_INVITE"));
        return;
    }
    // At 5000 ms with a 30-second limit the deadline is 35000: accepting at 35000 still works, at
    // 35001 it has expired.
    convites[alvo_peer] = Convite{peer, agora + static_cast<int64_t>(r.party_invite_seconds * 1000.0)};
    _sala().avisar(alvo_peer, Variant{{"o_que", "party_convite"},
                                      {"de", _sala().ficha(*corpo).nome},
                                      {"lider", peer},
                                      {"segundos", r.party_invite_seconds}});
    aviso(peer, UiLocale::source("TEXT_PARTY_INVITE_SENT"));
}

void Parties::_aceitar(int peer) {
    const auto it = convites.find(peer);
    const bool havia = it != convites.end();
    // Copied before the erase, which invalidates the iterator. The invite is used up whatever
    // follows, so a failed acceptance needs a new one.
    const Convite convite = havia ? it->second : Convite{};
    if (havia) {
        convites.erase(it);
    }
    if (!havia || convite.ate < _agora_ms() || grupo_de.count(peer)) {
        aviso(peer, UiLocale::source("TEXT_INVITE_EXPIRED_OR_INVALID"));
        return;
    }
    const int lider = convite.lider;
    const int lider_do_lider = lider_de(lider);
    // The inviter may have left or joined someone else's party since. Having no party yet is fine,
    // as it is created below.
    if (!_sala().corpo_de(lider) || (lider_do_lider != 0 && lider_do_lider != lider)) {
        aviso(peer, UiLocale::source("TEXT_THE_LEADER_IS_UNAVAILABLE"));
        return;
    }
    // Checked before the inviter's party exists, so a refusal never leaves a
    // party of one behind.
    if (_tamanho(lider) >= _regras().party_max_members) {
        aviso(peer, UiLocale::source("TEXT_PARTY_FULL"));
        return;
    }
    // The party comes into being with the first acceptance, not with the invite, and the leader
    // stands first in its list.
    if (!grupos.count(lider)) {
        grupos[lider] = {lider};
        grupo_de[lider] = lider;
    }
    grupos[lider].push_back(peer);
    grupo_de[peer] = lider;
    // Damage dealt before joining doesn't count; the new member must act again to share
    // experience.
    atividade.erase(peer);
    _enviar_retratos(lider);
}

void Parties::_expulsar(int peer, int lider, const Variant& pedido) {
    const int alvo = static_cast<int>(engine::read_int(pedido, "peer"));
    // Only the leader may expel, not itself, and only from its own party. A player without a party
    // has leader 0 and fails the first test.
    if (lider != peer || alvo == peer || lider_de(alvo) != lider) {
        return;
    }
    sair(alvo);
}

// Handles both leaving and being expelled. Invites to and from the peer and its activity are
// cleared even when it has no party.
void Parties::sair(int peer) {
    convites.erase(peer);
    std::erase_if(convites, [peer](const auto& par) { return par.second.lider == peer; });
    atividade.erase(peer);
    const int lider = lider_de(peer);
    if (lider == 0) {
        return;
    }
    const auto grupo = grupos.find(lider);
    if (grupo == grupos.end()) {
        grupo_de.erase(peer);
        return;
    }
    std::vector<int>& membros = grupo->second;
    tirar(membros, peer);
    grupo_de.erase(peer);
    // The leaver is already out of the list here. A party of three goes on with two, while a party
    // of two is dissolved.
    if (membros.size() < 2) {
        _dissolver(lider);
    } else if (peer == lider) {
        // The list keeps joining order, so the longest-standing remaining member takes over.
        _promover(lider, membros.front());
    } else {
        _enviar_retratos(lider);
    }
    if (_sala().corpo_de(peer)) {
        // The leaver is no longer reached by the group's portraits, so it gets an empty state of
        // its own.
        _enviar_estado(peer, Variant::object());
    }
}

void Parties::_dissolver(int lider) {
    const auto grupo = grupos.find(lider);
    // Copied first, because erasing the group destroys the list that is walked below.
    const std::vector<int> restantes = grupo == grupos.end() ? std::vector<int>{} : grupo->second;
    grupos.erase(lider);
    _restos.erase(lider);
    _rodizio.erase(lider);
    for (const int membro : restantes) {
        grupo_de.erase(membro);
        if (_sala().corpo_de(membro)) {
            _enviar_estado(membro, Variant::object());
        }
    }
}

// The two ids must differ, or the erase would delete the party just moved. sair ensures this by
// taking the old leader out of the list first.
void Parties::_promover(int antigo, int novo) {
    grupos[novo] = std::move(grupos[antigo]);
    grupos.erase(antigo);
    // The carried hundredths and the turn belong to the party, so they follow it to the new
    // leader's key.
    for (std::map<int, int64_t>* tabela : {&_restos, &_rodizio}) {
        if (const auto it = tabela->find(antigo); it != tabela->end()) {
            (*tabela)[novo] = it->second;
            tabela->erase(antigo);
        }
    }
    for (const int membro : grupos[novo]) {
        grupo_de[membro] = novo;
    }
    _enviar_retratos(novo);
}

Variant Parties::retrato(int peer) const {
    const int lider = lider_de(peer);
    const auto it = grupos.find(lider);
    if (lider == 0 || it == grupos.end()) {
        return Variant::object();
    }
    Sala& sala = _sala();
    const int64_t agora = _agora_ms();
    Variant membros = Variant::array();
    for (const int membro : it->second) {
        Node* corpo = sala.corpo_de(membro);
        // A member without a body stays in the party but is left out of the picture.
        if (!corpo) {
            continue;
        }
        const Ficha f = sala.ficha(*corpo);
        membros.push_back(Variant{{"peer", membro},
                                  {"nome", f.nome},
                                  {"level", f.level},
                                  {"classe", f.classe},
                                  {"vida", f.vida},
                                  {"max", f.max},
                                  {"ativo", _ativo(membro, agora)}});
    }
    return Variant{{"lider", lider}, {"eu", peer}, {"membros", std::move(membros)}};
}

std::vector<Node*> Parties::elegiveis(Node* killer, Node* monster) {
    const int peer = peer_de(killer);
    const int lider = lider_de(peer);
    const auto grupo = grupos.find(lider);
    if (!killer || lider == 0 || grupo == grupos.end()) {
        // Without a party the killer is returned untested. Inside one it must pass the same checks
        // as the others, so the result can be empty.
        return killer ? std::vector<Node*>{killer} : std::vector<Node*>{};
    }
    const WorldRules& r = _regras();
    const int64_t agora = _agora_ms();
    const int64_t level_do_killer = _sala().ficha(*killer).level;
    const Grid::Celula onde = Grid::celula_logica_de(monster);
    std::vector<Node*> quem;
    for (const int membro : grupo->second) {
        Node* corpo = _sala().corpo_de(membro);
        if (!corpo) {
            continue;
        }
        const Ficha f = _sala().ficha(*corpo);
        if (!f.vivo || !Grid::mesmo_mapa(corpo, monster) ||
            Grid::distancia(Grid::celula_logica_de(corpo), onde) > r.party_xp_distance || !_ativo(membro, agora)) {
            continue;
        }
        // A ratio of 0 or less turns the level limit off. At 1.5 with a level 30 killer, level 20
        // passes (1.5) and level 19 doesn't (about 1.58). The lower level counts as at least 1,
        // which avoids dividing by zero.
        if (r.party_max_level_ratio > 0.0) {
            const int64_t alto = std::max(level_do_killer, f.level);
            const int64_t baixo = std::max<int64_t>(1, std::min(level_do_killer, f.level));
            if (static_cast<double>(alto) / static_cast<double>(baixo) > r.party_max_level_ratio) {
                continue;
            }
        }
        quem.push_back(corpo);
    }
    return quem;
}

void Parties::premiar(Node* killer, Node* monster, int64_t experience) {
    if (!Papel::manda() || experience <= 0) {
        return;
    }
    const std::vector<Node*> membros = elegiveis(killer, monster);
    if (membros.empty()) {
        return;
    }
    std::vector<std::string> classes;
    for (Node* m : membros) {
        classes.push_back(_sala().ficha(*m).classe);
    }
    const int lider = lider_de(peer_de(killer));
    const bool em_grupo = lider != 0 && grupos.count(lider);
    // A lone killer has no carried remainder. Testing em_grupo first also keeps the map's
    // operator[] from creating entries under leader 0.
    const int64_t resto = em_grupo ? _restos[lider] : 0;
    // The sums saturate, so an enormous reward stops at the limit instead of overflowing. With 35
    // experience and a bonus of 10, 35 * 110 gives 3850: 38 points now and 50 hundredths kept. The
    // same kill again makes 3900, so 39 points.
    const int64_t pontos = saturating_add(saturating_mul(experience, CENTESIMOS + PartyMath::bonus(classes)), resto);
    const int64_t total = pontos / CENTESIMOS;
    const auto n = static_cast<int64_t>(membros.size());
    const int64_t inicio = em_grupo ? _rodizio[lider] : 0;
    if (em_grupo) {
        _restos[lider] = pontos % CENTESIMOS;
        // The turn moves on by the points that don't divide evenly: 38 among 3 leaves 2, so a
        // start of 0 becomes 2 for the next kill.
        _rodizio[lider] = (inicio + total % n) % n;
    }
    const std::vector<int64_t> partes = PartyMath::dividir(total, n, inicio);
    for (std::size_t i = 0; i < membros.size(); ++i) {
        _sala().gain_experience(*membros[i], partes[i]);
    }
}

void Parties::receber(const Variant& estado) {
    if (Papel::manda()) {
        return;
    }
    const Variant novo = estado.is_object() ? estado : Variant::object();
    // An unchanged state emits nothing, so listeners run only on real changes. Anything that isn't
    // an object reads as no party.
    if (novo == estado_cliente) {
        return;
    }
    estado_cliente = novo;
    mudou.emit(estado_cliente);
}

// Unlike receber, this emits even when the state was already empty.
void Parties::limpar_cliente() {
    estado_cliente = Variant::object();
    mudou.emit(estado_cliente);
}

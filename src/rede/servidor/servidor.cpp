/*
 * Carries a peer from connection to departure. `_ao_entrar` fills four maps keyed by peer (two
 * budgets, a save countdown, the session record), `_encarnar` turns a stored record into a body
 * bound to the peer, `_process` runs the countdowns, and `_ao_sair` saves before it erases. The
 * record's "personagem" is the hinge: it starts at -1, and saves, look-ups and social requests
 * test it before acting. Bodies are not kept here but asked of `Rede` at each use, so a null body
 * is an ordinary answer. `servir` must run with the node already in a tree, or the social
 * neighbours and the transport's handlers are not installed.
 */
#include "src/rede/servidor/servidor.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/http/http_client.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/combat/pvp_combat.hpp"
#include "src/core/eventos_do_mundo.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/servidor/conversa_no_servidor.hpp"
#include "src/entities/monster/kill_rewards.hpp"
#include "src/entities/player/corpo_do_jogador.hpp"
#include "src/entities/player/pedidos_da_autoridade.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/servidor/guild_no_servidor.hpp"
#include "src/rede/servidor/guild_service.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/troca_no_servidor.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

Servidor::Servidor() : engine::Node(NOME) { set_process_mode(ProcessMode::ALWAYS); }

// A core that was never started returns at once: it installed nothing, and clearing the hooks
// would cut off another core in the same process. For the same reason the static hooks are cleared
// by a dedicated core alone, while the transport's handlers, installed in either role, are cleared
// in both.
Servidor::~Servidor() {
    if (!_servindo) {
        return;
    }
    // The hooks are process-wide: leave none pointing at a freed core. The
    // transport's are reached through the handle kept at `servir`: the tree
    // is already gone when a node is deleted.
    if (_dedicado) {
        PvpCombat::persist_death = nullptr;
        PvpCombat::announce_black_skull = nullptr;
        KillRewards::creditar_ausente = nullptr;
        EventosDoMundo::emissor = nullptr;
    }
    // The handle is weak, so a transport freed before this core reads as null and there is nothing
    // left to clear.
    if (Rede* rede = _rede_dos_ganchos.get()) {
        rede->fonte_das_entidades = nullptr;
        rede->detalhes_de = nullptr;
        rede->estado_proprio = nullptr;
        rede->posses_de = nullptr;
        rede->assinatura_das_posses = nullptr;
        rede->tratar_intencao = nullptr;
        rede->tratar_conta = nullptr;
        rede->tratar_social = nullptr;
        rede->tratar_fala = nullptr;
        // The bodies still here keep the authority's door, without this core's save.
        for (int peer : rede->peers()) {
            if (auto* jogador = dynamic_cast<Player*>(rede->corpo_de(peer))) {
                jogador->usar_pedidos(nullptr);
            }
        }
    }
}

// Looks for a registered singleton first, then for a direct child called "Servidor" under the
// current scene, which is how a core placed under a game's root is found. Null outside a tree or
// when neither place has one.
Servidor* Servidor::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    if (!tree) {
        return nullptr;
    }
    if (auto* s = tree->get_singleton_as<Servidor>(NOME)) {
        return s;
    }
    engine::Node* raiz = tree->get_current_scene();
    return raiz ? dynamic_cast<Servidor*>(raiz->get_node_or_null(NOME)) : nullptr;
}

void Servidor::_enter_tree() {
    // Set on the first entry alone: a node taken out and added again keeps its original start, so
    // `inicio_ms` goes on counting from there.
    if (started_msec == 0) {
        started_msec = get_tree()->os().clock().monotonic_ms();
    }
}

Rede* Servidor::_rede() const { return get_tree() ? Rede::de(*this) : nullptr; }

Persistencia* Servidor::_loja() const { return get_tree() ? &Persistencia::of(*get_tree()) : nullptr; }

void Servidor::servir(engine::Node* mundo, const std::string& cena_do_jogador, bool dedicado) {
    _mundo = mundo;
    _cena_do_jogador = cena_do_jogador;
    _dedicado = dedicado;
    // Loading the guilds mends the guild gold journal before anyone can
    // touch a guild bank; both write the store, the dedicated server's own.
    if (_dedicado) {
        GuildService* guilds = _guilds();
        if (!guilds || !guilds->load_from_disk()) {
            engine::Log::error(GUILD_INDISPONIVEL);
        } else {
            guilds->purge_expired_invitations();
        }
    }
    // The `_trocas` test makes these parts once, even if `servir` is called again. `_http` must
    // exist before `_google`, which receives a reference to it. `_loja()` is null only without a
    // tree, already ruled out here, so it can be dereferenced.
    if (engine::SceneTree* tree = get_tree(); tree && !_trocas) {
        _trocas = std::make_unique<TrocaNoServidor>(*this, *tree);
        _conversa = std::make_unique<ConversaNoServidor>(*this, *tree);
        _guild = std::make_unique<GuildNoServidor>(*this, *tree);
        _http = std::make_unique<engine::HttpClient>();
        _google = add_child(std::make_unique<GoogleNoServidor>(*this, *_loja(), *_http, tree->os(),
                                                               GoogleVerifier::endereco_da_implantacao(tree->os())));
    }
    if (Rede* rede = _rede()) {
        // Kept for the destructor, which can no longer reach the transport through the tree.
        _rede_dos_ganchos = rede;
        rede->tratar_conta = [this](int peer, const Variant& o_que) { _atender_conta(peer, o_que); };
        rede->tratar_social = [this](int peer, const Variant& pedido) { _atender_social(peer, pedido); };
        rede->tratar_fala = [this](int peer, const std::string& texto) {
            if (_conversa) {
                _conversa->_atender_fala(peer, texto);
            }
        };
        _ligar_o_mundo(*rede);
        rede->jogador_entrou.connect([this](int peer) { _ao_entrar(peer); }, this);
        rede->jogador_saiu.connect([this](int peer) { _ao_sair(peer); }, this);
    }
    if (_dedicado) {
        _ligar_os_ganchos();
    }
    // Set last: `_process` stays idle until this point, and the destructor reads it to know that
    // there are handlers to take back.
    _servindo = true;
}

void Servidor::_ligar_os_ganchos() {
    PvpCombat::persist_death = [this](engine::Node& v, engine::Node& k) { return _persist_pvp_death(v, k); };
    PvpCombat::announce_black_skull = [this](const std::string& nome) { _announce_black_skull(nome); };
    // A share of a kill whose earner has left goes to the stored character.
    KillRewards::creditar_ausente = [this](engine::Node&, const std::string& nome, int64_t xp) {
        Persistencia* loja = _loja();
        return loja && loja->creditar_xp_ausente(nome, xp);
    };
    EventosDoMundo::emissor = [this](engine::Node& origem, const Variant& evento) { _emitir_do_mundo(origem, evento); };
}

// Frame tick.

void Servidor::_process(double delta) {
    if (!_servindo) {
        return;
    }
    if (_http) {
        _http->poll();  // the sign-in's calls to the verifier complete here
    }
    _medir_quadro(delta);
    // The countdown starts at 0, so the first tick after `servir` publishes at once and later ones
    // about every 5 seconds.
    _ate_portal -= delta;
    if (_ate_portal <= 0.0) {
        _ate_portal = PORTAL_A_CADA;
        _publicar_portal();
    }
    // Token buckets refilled by elapsed time and capped at their burst. Requests gain 10 a second
    // up to 8: a 0.05 s frame adds 0.5, so an empty bucket allows a request after two such frames
    // and is full after 0.8 s. Sign-ins gain 0.5 a second up to 2, so one token takes 2 s to
    // return.
    for (auto& [peer, t] : _fichas) {
        t = std::min(static_cast<double>(RAJADA), t + PEDIDOS_POR_SEGUNDO * delta);
    }
    for (auto& [peer, t] : _fichas_de_senha) {
        t = std::min(static_cast<double>(RAJADA_DE_SENHA), t + SENHAS_POR_SEGUNDO * delta);
    }
    // Due peers are gathered first and saved after the loop, so no save runs while `_ate_salvar`
    // is being walked.
    std::vector<int> a_salvar;
    for (auto& [peer, resta] : _ate_salvar) {
        resta -= delta;
        if (resta <= 0.0) {
            resta = SALVAR_A_CADA;  // the overshoot is not carried
            a_salvar.push_back(peer);
        }
    }
    for (int peer : a_salvar) {
        _guardar(peer);  // a failed periodic save waits for the next one
    }
    _ate_a_faxina -= delta;
    if (_ate_a_faxina <= 0.0) {
        _ate_a_faxina = FAXINA_DOS_NOMES;
        identidades.limpar_os_mortos();
    }
    _ate_faxina_convites_guild -= delta;
    if (_ate_faxina_convites_guild <= 0.0) {
        _ate_faxina_convites_guild = FAXINA_CONVITES_GUILD;
        // Null on a client or a solo game, which leaves the guild store alone. `loaded()` then
        // keeps the hourly purge off guilds whose loading failed in `servir`.
        GuildService* guilds = _dedicado ? _guilds() : nullptr;
        if (guilds && guilds->loaded()) {
            guilds->purge_expired_invitations();
        }
    }
}

// Sessions.

void Servidor::_ao_entrar(int peer) {
    // Plain assignment, so a peer number used again starts afresh: full budgets, 30 seconds to its
    // first periodic save and no account or character. The entry in each bucket also matters,
    // since `pegar` refuses a peer that has none.
    _fichas[peer] = RAJADA;
    _fichas_de_senha[peer] = RAJADA_DE_SENHA;
    _ate_salvar[peer] = SALVAR_A_CADA;
    _sessoes[peer] = Variant{{"conta", -1}, {"personagem", -1}};
}

void Servidor::_ao_sair(int peer) {
    // Read before the session is erased, because the trade and guild steps below still need it.
    // The order matters: `_guardar_ao_sair` finds the character through the session, so it must
    // come before the `erase` calls.
    const int64_t personagem = personagem_de(peer);
    if (Parties* grupos = Parties::de(*this)) {
        grupos->sair(peer);
    }
    _guardar_ao_sair(peer);
    _cancelar_troca(personagem);
    ControlAudit::logout(peer);
    if (_admin_service) {
        _admin_service->forget(peer);
    }
    _fichas.erase(peer);
    _fichas_de_senha.erase(peer);
    _ate_salvar.erase(peer);
    _sessoes.erase(peer);
    // Told after the erase, so `_peer_de` already answers 0 for this character when the guild side
    // looks at who is present. A peer that left without choosing a character has -1 here and
    // nobody is told.
    if (personagem > 0) {
        _guild_presence_changed(personagem);
    }
}

void Servidor::_guild_presence_changed(int64_t personagem) {
    if (_guild) {
        _guild->_guild_presence_changed(personagem);
    }
}

// A lost connection is the last chance to keep what the character did since
// its last save, so a failed write is retried once and never passes unseen.
bool Servidor::_guardar_ao_sair(int peer) {
    const Variant* s = sessao(peer);
    // These cases have nothing to write, so they return without a log line. `_guardar` answers
    // false for them too; testing them first means that a false from it below is a save that
    // really failed and deserves the retry.
    if (!_dedicado || !s || engine::read_int(*s, "personagem", -1) < 0 || !_corpo(peer)) {
        return false;
    }
    if (_guardar(peer)) {
        return true;
    }
    const int64_t id = engine::read_int(*s, "personagem", -1);
    const std::string quem = engine::format_printf("%s (personagem %d, peer %d)",
                                                   {Variant(_nome_de(id)), Variant(id), Variant(peer)});
    engine::Log::warning("Servidor: falha ao salvar " + quem + " na saida; tentando de novo.");
    if (_guardar(peer)) {
        return true;
    }
    engine::Log::error("Servidor: " + quem + " nao foi salvo na saida; o que fez desde o ultimo salvamento se perdeu.");
    return false;
}

// Points into the map itself, so changes made through it are kept. A `std::map` does not move its
// entries when others come or go, so the pointer holds until this peer's own entry is erased in
// `_ao_sair`; don't keep it past that.
Variant* Servidor::sessao(int peer) {
    auto it = _sessoes.find(peer);
    return it == _sessoes.end() ? nullptr : &it->second;
}

std::vector<int> Servidor::peers_com_sessao() const {
    std::vector<int> out;
    for (const auto& [peer, s] : _sessoes) {
        out.push_back(peer);
    }
    return out;
}

namespace {

// Takes one whole token or nothing: 1.4 passes and leaves 0.4, while 0.9 is refused and stays 0.9.
// A peer without a bucket is refused as well, so a request arriving after the departure gets
// nowhere.
bool pegar(std::map<int, double>& fichas, int peer) {
    auto it = fichas.find(peer);
    if (it == fichas.end() || it->second < 1.0) {
        return false;
    }
    it->second -= 1.0;
    return true;
}

}  // namespace

bool Servidor::_pegar_ficha(int peer) { return pegar(_fichas, peer); }

bool Servidor::_pegar_ficha_de_senha(int peer) { return pegar(_fichas_de_senha, peer); }

double Servidor::fichas(int peer) const {
    auto it = _fichas.find(peer);
    return it == _fichas.end() ? 0.0 : it->second;
}

// Bodies.

CorpoDoJogador* Servidor::_corpo(int peer) const {
    // Null covers three cases alike: no transport, no body for the peer, or a body of another
    // type.
    Rede* rede = _rede();
    return rede ? dynamic_cast<CorpoDoJogador*>(rede->corpo_de(peer)) : nullptr;
}

int Servidor::_peer_do_corpo(const engine::Node* corpo) const {
    Rede* rede = _rede();
    // The null test is needed for more than form: `corpo_de` gives null for a peer still without a
    // body, so a null `corpo` would match the first such peer in the loop instead of giving 0.
    if (!rede || !corpo) {
        return 0;
    }
    for (int peer : rede->peers()) {
        if (rede->corpo_de(peer) == corpo) {
            return peer;
        }
    }
    return 0;
}

bool Servidor::_encarnar(int peer, const Variant& registro) {
    engine::Node* mundo = _mundo.get();
    engine::SceneTree* tree = get_tree();
    Rede* rede = _rede();
    if (!mundo || _cena_do_jogador.empty() || !tree || !rede) {
        engine::Log::error(NAO_LIGADO);
        return false;
    }
    std::string erro;
    // The scene's root is checked while still owned here, so a wrong scene is dropped before the
    // world ever holds it.
    std::unique_ptr<engine::Node> raiz = tree->scene_registry().instantiate(_cena_do_jogador, &erro);
    if (!raiz || !dynamic_cast<CorpoDoJogador*>(raiz.get())) {
        engine::Log::error("Servidor: a cena do jogador nao fez um corpo de jogador (" + _cena_do_jogador + "). " +
                           erro);
        return false;
    }
    raiz->set_name("Jogador" + std::to_string(peer));
    // Ownership passes to the world node; `no` and `corpo` are two views of the same body from
    // here on. It is not yet bound to the peer, so `_guardar` cannot reach it while it is half
    // filled.
    engine::Node* no = mundo->add_child(std::move(raiz));
    auto* corpo = dynamic_cast<CorpoDoJogador*>(no);
    corpo->preparar_no_servidor();

    const std::string classe = engine::read_text(registro, "classe", CLASSE_PADRAO);
    // A class name that the body refuses falls back to "knight", so a record with an unknown class
    // still yields a playable body.
    if (!corpo->aplicar_classe(classe)) {
        corpo->aplicar_classe(CLASSE_PADRAO);
    }
    corpo->definir_nome(engine::read_text(registro, "nome"));
    const Variant salvo = engine::read_dict(registro, "corpo");
    // An empty "corpo" is a character with no saved body yet, which gets the starting kit. With a
    // saved body, the kit is given only if it is not marked as received and the body is still
    // `virgem`.
    if (salvo.empty()) {
        corpo->dar_kit_inicial();
    } else {
        if (!corpo->from_save(salvo)) {
            // A body made from half a record would be saved over the whole one.
            engine::Log::error(engine::format_printf("Servidor: registro do personagem %d ilegivel; ele fica fora do mundo.",
                                                     {Variant(engine::read_int(registro, "id"))}));
            // Taken out of the world at once but freed at the end of the frame. The false return
            // comes before `ligar_corpo`, so the peer is left with no body and no save can replace
            // the stored record.
            tree->free_at_end_of_frame(mundo->remove_child(no));
            return false;
        }
        if (!corpo->kit_inicial_recebido() && corpo->virgem()) {
            corpo->dar_kit_inicial();
        }
    }
    // Marked on both roads, even when no kit was given now: a body that was loaded unmarked and is
    // no longer `virgem` will not be given one at a later entry.
    corpo->marcar_kit_inicial();

    const engine::Vector2i casa{static_cast<int>(engine::read_int(registro, "x")),
                                static_cast<int>(engine::read_int(registro, "y"))};
    // The pair {0, 0} stands for no stored place and leads to the spawn. Both must be zero: {0, 5}
    // is taken as a real cell.
    if (casa == engine::Vector2i{0, 0}) {
        corpo->colocar_no_spawn();
    } else {
        corpo->colocar_perto(casa);
    }
    // From here `_corpo(peer)` finds the body. The door's save and the respawn below both look it
    // up by peer, so the binding has to come before them.
    rede->ligar_corpo(peer, no);
    if (auto* jogador = dynamic_cast<Player*>(no)) {
        dar_a_porta(peer, *jogador);
    }
    corpo->morreu().connect([this, peer] { _renascer_jogador(peer); }, this);
    // A character stored dead is brought back here directly, since its death happened in an
    // earlier session and not under the connection just made.
    if (!corpo->is_alive()) {
        _renascer_jogador(peer);
    }
    rede->dizer_o_nome(peer, identidades.nome_de(no));
    GuildService* guilds = _guilds();
    const int64_t id = engine::read_int(registro, "id");
    corpo->set_guild_tag(guilds ? guilds->tag_for_character(id) : std::string());
    _guild_presence_changed(id);
    return true;
}

void Servidor::dar_a_porta(int peer, Player& corpo) {
    // Asked through a weak handle: a body queued to go may outlive this core.
    corpo.usar_pedidos(std::make_unique<PedidosDaAutoridade>(corpo, [eu = engine::WeakRef<Servidor>(this), peer] {
        Servidor* servidor = eu.get();
        return servidor && servidor->_guardar(peer);
    }));
}

void Servidor::_renascer_jogador(int peer) {
    // Looked up again by peer, since the body may have gone by the time a death is handled. The
    // `is_alive` test makes a second call harmless: it finds the body already risen and neither
    // revives nor saves again.
    CorpoDoJogador* corpo = _corpo(peer);
    if (!corpo || corpo->is_alive()) {
        return;
    }
    corpo->renascer();
    _guardar(peer);
}

// True only when the store accepted the write. False means either that there was nothing to save
// (not dedicated, no session, body, store or character) or that the write failed, so a caller that
// must tell them apart has to check first.
bool Servidor::_guardar(int peer) {
    const Variant* s = sessao(peer);
    CorpoDoJogador* corpo = _corpo(peer);
    Persistencia* loja = _loja();
    if (!_dedicado || !s || !corpo || !loja) {
        return false;
    }
    const int64_t id = engine::read_int(*s, "personagem", -1);
    if (id < 0) {
        return false;
    }
    return loja->salvar_personagem(id, corpo->to_save(), corpo->mapa(), corpo->casa(), corpo->level(), corpo->xp());
}

// Look-ups.

int Servidor::_peer_de(int64_t personagem) const {
    // Sessions that have not chosen a character hold -1, so without this test a search for -1
    // would return the first of them as if it were a match.
    if (personagem < 0) {
        return 0;
    }
    for (const auto& [peer, s] : _sessoes) {
        if (engine::read_int(s, "personagem", -1) == personagem) {
            return peer;
        }
    }
    return 0;
}

// Goes from entity id to node, from node to peer, and from peer to session, and a break at any
// link ends in 0. A monster's id, for example, finds a node that no peer owns, so `_peer_do_corpo`
// gives 0 and so does this.
int64_t Servidor::_personagem_do_corpo(int64_t entidade) {
    if (entidade <= 0) {
        return 0;
    }
    engine::Node* corpo = identidades.no_de(entidade);
    const int peer = _peer_do_corpo(corpo);
    const Variant* s = peer ? sessao(peer) : nullptr;
    const int64_t id = s ? engine::read_int(*s, "personagem", -1) : -1;
    return id > 0 ? id : 0;
}

engine::Node* Servidor::_corpo_de_personagem(int64_t personagem) const {
    const int peer = _peer_de(personagem);
    Rede* rede = _rede();
    return (peer && rede) ? rede->corpo_de(peer) : nullptr;
}

// Reads the stored row and not a live body, so it also answers for characters that are not in the
// world. Without a store the row is an empty object, which gives "?".
std::string Servidor::_nome_de(int64_t personagem) {
    Persistencia* loja = _loja();
    const Variant linha = loja ? loja->carregar_personagem(personagem) : Variant::object();
    return engine::read_text(linha, "nome", "?");
}

std::string Servidor::_nome_do_personagem(int peer) {
    const Variant* s = sessao(peer);
    return s ? _nome_de(engine::read_int(*s, "personagem", -1)) : "?";
}

// Holds the same values that `_guardar` hands to the store one by one, so a field added to one
// must be added to the other. A node that is not a player body gives an empty object.
Variant Servidor::_registro_de(int64_t personagem, engine::Node* no) const {
    const auto* corpo = dynamic_cast<const CorpoDoJogador*>(no);
    if (!corpo) {
        return Variant::object();
    }
    const engine::Vector2i casa = corpo->casa();
    return Variant{{"id", personagem},
                   {"corpo", corpo->to_save()},
                   {"mapa", corpo->mapa()},
                   {"casa", Variant{{"x", casa.x}, {"y", casa.y}}},
                   {"level", corpo->level()},
                   {"xp", corpo->xp()}};
}

void Servidor::_recado(int peer, const std::string& texto) { _avisar(peer, Variant{{"o_que", "recado"}, {"texto", texto}}); }

void Servidor::_responder(int peer, const Variant& o_que) {
    if (Rede* rede = _rede()) {
        rede->responder(peer, o_que);
    }
}

void Servidor::_avisar(int peer, const Variant& o_que) {
    if (Rede* rede = _rede()) {
        rede->avisar_social(peer, o_que);
    }
}

// Social requests.

void Servidor::_atender_social(int peer, const Variant& pedido) {
    Variant* s = sessao(peer);
    if (!s) {
        return;
    }
    // The token is spent before the character is checked, so a peer still choosing one also uses
    // up its budget. Running out is answered with an error; having no session or no character is
    // met with silence.
    if (!_pegar_ficha(peer)) {
        _avisar(peer, Variant{{"o_que", "erro"}, {"porque", UiLocale::source("TEXT_TOO_MANY_REQUESTS_PLEASE_WAIT")}});
        return;
    }
    if (engine::read_int(*s, "personagem", -1) < 0) {
        return;
    }
    const std::string o_que = engine::read_text(pedido, "o_que");
    if (o_que == "outfit_save") {
        _outfit_save(peer, pedido);
    } else if (o_que == "pvp_mode") {
        _pvp_mode(peer, pedido);
    } else if (GuildNoServidor::e_da_guild(o_que)) {
        if (_guild) {
            _guild->_atender_guild(peer, personagem_de(peer), o_que, pedido);
        }
    } else if (o_que.starts_with("party_")) {
        if (Parties* grupos = Parties::de(*this)) {
            grupos->atender(peer, pedido, [this](int64_t id) { return identidades.no_de(id); });
        }
    } else if (_trocas && _trocas->atender(peer, personagem_de(peer), pedido)) {
        return;
    } else if (o_que == "admin") {
        Variant resposta = admin(peer, pedido);
        // Written over whatever the service returned, so the peer can tell this notice from the
        // other social ones.
        resposta["o_que"] = "admin";
        _avisar(peer, resposta);
    } else if (_conversa) {
        _conversa->atender(peer, pedido);
    }
}

namespace {

// The number is sent back in the answer so the peer can match it to its request. A missing,
// fractional or text value, such as 7.5 or "7", gives 0.
int64_t numero_do_pedido(const Variant& pedido) {
    const Variant* r = engine::has_field(pedido, "request") ? &pedido["request"] : nullptr;
    return (r && r->is_number_integer()) ? r->get<int64_t>() : 0;
}

}  // namespace

void Servidor::_outfit_save(int peer, const Variant& pedido) {
    CorpoDoJogador* corpo = _corpo(peer);
    const Variant novo = engine::read_dict(pedido, "outfit");
    bool ok = false;
    // The body refuses what the outfit catalogue does not allow its class.
    const Variant antes = corpo ? corpo->outfit() : Variant::object();
    // The change stands only if it is also saved: when `_guardar` fails, the body gets back the
    // outfit held in `antes`, so the world and the store agree. The answer carries the outfit the
    // body now wears, so a refused peer can return to it.
    if (corpo && !corpo->classe().empty() && corpo->set_outfit(novo)) {
        ok = _guardar(peer);
        if (!ok) {
            corpo->set_outfit(antes);
        }
    }
    _avisar(peer, Variant{{"o_que", "outfit_saved"},
                          {"ok", ok},
                          {"outfit", corpo ? corpo->outfit() : Variant::object()},
                          {"request", numero_do_pedido(pedido)}});
}

void Servidor::_pvp_mode(int peer, const Variant& pedido) {
    CorpoDoJogador* corpo = _corpo(peer);
    const Variant* m = engine::has_field(pedido, "mode") ? &pedido["mode"] : nullptr;
    // Anything but an integer becomes -1 and falls out with the range test below, which admits 0,
    // 1 and 2. Such a request gets no answer.
    const int64_t modo = (m && m->is_number_integer()) ? m->get<int64_t>() : -1;
    if (!corpo || modo < 0 || modo > 2) {
        return;
    }
    corpo->set_pvp_mode(static_cast<int>(modo));
    // The player target was picked under the previous mode, so it is dropped and must be chosen
    // again under the new one.
    corpo->esquecer_alvo_jogador();
    _avisar(peer, Variant{{"o_que", "pvp_mode_changed"}, {"mode", modo}, {"request", numero_do_pedido(pedido)}});
}

// PvP hooks.

bool Servidor::_persist_pvp_death(engine::Node& victim, engine::Node& killer) {
    auto* v = dynamic_cast<CorpoDoJogador*>(&victim);
    auto* k = dynamic_cast<CorpoDoJogador*>(&killer);
    // Recorded before any of the checks below, so the death appears in the audit even when the
    // save is refused or fails.
    ControlAudit::player_event(&victim, {{"kind", "pvp"}, {"killer", k ? k->nome() : std::string("?")}});
    Persistencia* loja = _loja();
    Variant registros = Variant::array();
    // Both records are built before anything is written. If either fighter has no session with a
    // character, the method returns false with nothing stored, so one side is not saved without
    // the other.
    for (engine::Node* corpo : {&victim, &killer}) {
        const int peer = _peer_do_corpo(corpo);
        const Variant* s = peer ? sessao(peer) : nullptr;
        const int64_t id = s ? engine::read_int(*s, "personagem", -1) : -1;
        if (id < 0) {
            return false;
        }
        registros.push_back(_registro_de(id, corpo));
    }
    // `v` and `k` matter here because `_registro_de` gives an empty object for a node that is not
    // a player body, and that must not reach the store. Both records go in a single call.
    return _dedicado && v && k && loja && loja->salvar_varios(registros);
}

void Servidor::_announce_black_skull(const std::string& nome) {
    Rede* rede = _rede();
    if (!rede) {
        return;
    }
    const Variant evento{{"tipo", "evento_global"}, {"categoria", "GLOBAL_EVENT_BLACK_SKULL"}, {"player", nome}};
    for (int peer : rede->peers()) {
        // Peers without a body, such as those still choosing a character, are passed over.
        if (rede->corpo_de(peer)) {
            rede->enviar_evento(peer, evento);
        }
    }
}

// The portal status file.

void Servidor::_publicar_portal() {
    engine::SceneTree* tree = get_tree();
    if (!_dedicado || !tree) {
        return;
    }
    Variant online = Variant::object();
    for (const auto& [peer, s] : _sessoes) {
        const int64_t id = engine::read_int(s, "personagem", -1);
        const CorpoDoJogador* corpo = _corpo(peer);
        // A character is listed once it has both a session and a body, so one that is chosen but
        // not yet embodied does not show as online.
        if (id >= 0 && corpo) {
            online[std::to_string(id)] =
                Variant{{"level", corpo->level()}, {"xp", corpo->xp()}, {"pericias", corpo->pericias()}};
        }
    }
    const std::filesystem::path arquivo = tree->os().user_data_dir() / PORTAL;
    std::filesystem::path temporario = arquivo;
    temporario += ".tmp";
    const Variant estado{{"updated_at", tree->os().clock().unix_time()}, {"online", online}};
    // The three steps run in order and stop at the first failure. The text goes to a ".tmp" file
    // beside the target and takes its name only after a complete write, so a failed write leaves
    // the previous status in place. The audit checkpoint below is also skipped for that round.
    if (!engine::files::make_dirs(arquivo.parent_path()) || !engine::files::write(temporario, estado.dump()) ||
        !engine::files::rename(temporario, arquivo)) {
        return;  // the next write comes in a few seconds
    }
    ControlAudit::checkpoint(*this);
}

// The economy checkpoint's view of the world.

std::vector<ControlAudit::StoredCharacter> Servidor::stored_characters() const {
    std::vector<ControlAudit::StoredCharacter> out;
    Persistencia* loja = _loja();
    if (!loja) {
        return out;
    }
    const Persistencia::Tabela tabela = loja->_ler(Persistencia::PERSONAGENS);
    for (const auto& [id, linha] : tabela.items()) {
        // Written out as text and parsed again to pass from the table's JSON type to `Variant`,
        // which the `engine::read_*` helpers take. Deleted characters are listed too, with their
        // flag, and it is left to the checkpoint to tell them apart.
        const Variant corpo = Variant::parse(linha.value("corpo", nlohmann::json::object()).dump());
        out.push_back({id, engine::read_int(engine::read_dict(corpo, "inventario"), "gold"),
                       engine::read_int(engine::read_dict(corpo, "banco"), "gold"),
                       linha.value("deleted", false)});
    }
    return out;
}

std::vector<std::pair<std::string, const engine::Node*>> Servidor::live_characters() const {
    std::vector<std::pair<std::string, const engine::Node*>> out;
    Rede* rede = _rede();
    for (const auto& [peer, s] : _sessoes) {
        const int64_t id = engine::read_int(s, "personagem", -1);
        engine::Node* corpo = rede ? rede->corpo_de(peer) : nullptr;
        if (id >= 0 && corpo) {
            // The id goes out as decimal text, the same form as the keys of the stored table, so
            // live and stored entries can be matched.
            out.emplace_back(std::to_string(id), corpo);
        }
    }
    return out;
}

std::vector<int64_t> Servidor::guild_gold() const {
    GuildService* guilds = _guilds();
    return guilds ? guilds->guild_gold() : std::vector<int64_t>();
}

// What trade and chat ask of the core.

GuildService* Servidor::_guilds() const { return get_tree() ? &GuildService::of(*get_tree()) : nullptr; }

void Servidor::_cancelar_troca(int64_t personagem) {
    // Departures without a chosen character arrive here with -1 and are ignored.
    if (_trocas && personagem >= 0) {
        _trocas->_troca_cancelar(personagem, UiLocale::source("TEXT_THE_OTHER_PLAYER_LEFT"));
    }
}

std::vector<int> Servidor::peers() const { return peers_com_sessao(); }

int64_t Servidor::conta_de(int peer) const {
    auto it = _sessoes.find(peer);
    return it == _sessoes.end() ? -1 : engine::read_int(it->second, "conta", -1);
}

int64_t Servidor::personagem_de(int peer) const {
    auto it = _sessoes.find(peer);
    return it == _sessoes.end() ? -1 : engine::read_int(it->second, "personagem", -1);
}

engine::Node* Servidor::corpo_do_peer(int peer) const {
    Rede* rede = _rede();
    return rede ? rede->corpo_de(peer) : nullptr;
}

int64_t Servidor::personagem_do_corpo(int64_t entidade) const {
    // The id table forgets freed bodies as it is read.
    return const_cast<Servidor*>(this)->_personagem_do_corpo(entidade);
}

void Servidor::evento(int peer, const Variant& e) {
    if (Rede* rede = _rede()) {
        rede->enviar_evento(peer, e);
    }
}

void Servidor::chamar(int peer, const std::string& nome, const Variant& args) {
    if (Rede* rede = _rede()) {
        rede->chamar(peer, nome, args);
    }
}

std::optional<int64_t> Servidor::guild_de(int64_t personagem) {
    GuildService* guilds = _guilds();
    // The service's 0, or a missing service, becomes an empty optional, so callers need not know
    // that 0 means no guild.
    const int64_t id = guilds ? guilds->guild_for_character(personagem) : 0;
    return id > 0 ? std::optional<int64_t>(id) : std::nullopt;
}

std::vector<ControlAudit::GroundPile> Servidor::ground_piles() const { return {}; }

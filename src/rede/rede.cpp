/*
 * Opens the DTLS transport as server or client, keeps the peer table, and routes remote calls
 * through one table of rows. On each frame `_process` polls the transport, hands its events to
 * `_on_evento`, then runs the snapshot loop while `_quadros_ligados` is set. A call goes to
 * `_on_chamada`, which checks this process's role and, for most client requests, the peer table;
 * the row's handler then passes the request to an installed `tratar_` function or emits a signal.
 * Replies leave through `chamar`. `hospedar`, `entrar` and `hospedar_sem_rede` begin with
 * `desligar`, and `_geracao` marks each change of transport so that a closed one's leftover events
 * are dropped.
 */
#include "src/rede/rede.hpp"

#include <algorithm>
#include <charconv>
#include <span>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/utf8.hpp"
#include "engine/net/wire_value.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/os.hpp"
#include "src/core/papel.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/protocolo.hpp"
#include "src/rede/segredo.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

using engine::RpcArg;
using engine::RpcKind;
using engine::RpcMode;
using engine::RpcTransfer;

// The verbs `_on_item_remoto` lets through to the intent handler; a request with another verb is
// dropped without a reply, so a new item action has to be added here too.
constexpr const char* ACOES_DE_ITEM[] = {"equipar", "remover", "dropar", "usar", "gold", "coletar"};
constexpr std::size_t TETO_CANAL = 24;  // "local", "global", "privado", "guild"

// The row for `ajustar_slots` only says that a list comes; this demands exactly `SLOTS` entries,
// so a shorter list is refused as well as a longer one.
bool slots_validos(const Variant& slots) {
    if (!slots.is_array() || slots.size() != Rede::SLOTS) {
        return false;
    }
    for (const Variant& s : slots) {
        const std::optional<std::size_t> n = s.is_string() ? engine::utf8::valid_length(s.get_ref<const std::string&>())
                                                           : std::nullopt;
        // An empty `n` covers both an entry that is not a string and a string whose length
        // `valid_length` would not give. One bad entry refuses the whole list, so a loadout is
        // never taken in part.
        if (!n || *n > Rede::TETO_SLOT) {
            return false;
        }
    }
    return true;
}

// Arguments were checked against the table on arrival; these still never throw.
const Variant& arg(const Variant& args, std::size_t i) {
    // Static, so the reference returned for a missing argument stays valid after the call; a local
    // null would dangle.
    static const Variant NADA;  // immutable
    return (args.is_array() && i < args.size()) ? args[i] : NADA;
}
std::string txt(const Variant& args, std::size_t i) { return engine::as_text(arg(args, i)).value_or(""); }

// A view, not a copy: it must not outlive `bin`. A value that is not binary gives an empty span,
// which the unpackers of `Protocolo` turn into the empty dictionary.
std::span<const uint8_t> vista(const Variant& bin) {
    if (!bin.is_binary()) {
        return {};
    }
    const auto& v = bin.get_binary();
    return {v.data(), v.size()};
}

}  // namespace

const char* const Rede::SERVIDOR_OFICIAL = QUORIM_SERVIDOR_OFICIAL;

Rede::Rede() : Rede(chamadas()) {}

Rede::Rede(const ChamadasDaRede& chamadas) : engine::Node(NOME), _chamadas(chamadas) {
    set_process_mode(ProcessMode::ALWAYS);
}

Rede::~Rede() = default;

// Null when `node` is outside a tree, so callers have to test the result, as `desligar` does with
// `Parties::de`.
Rede* Rede::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<Rede>(NOME) : nullptr;
}

const ChamadasDaRede& Rede::chamadas() {
    // Built on the first call and kept for the rest of the run, so the reference that the default
    // constructor stores in `_chamadas` does not dangle.
    static const ChamadasDaRede CHAMADAS = _montar_chamadas();  // immutable once built
    return CHAMADAS;
}

const engine::RpcTable& Rede::tabela() { return chamadas().tabela(); }

// Keeps apart "not asked" and "asked wrongly": no argument gives the default port, a bad value
// gives an empty result, so the caller can refuse to start rather than open a port nobody chose.
std::optional<int> Rede::porta_pedida(const engine::Os& os) {
    const std::optional<std::string> valor = os.user_arg_value(ARGUMENTO_PORTA);
    if (!valor) {
        return PORTA_PADRAO;
    }
    constexpr int MAIOR_PORTA = 65535;
    int porta = 0;
    const char* fim = valor->data() + valor->size();
    const auto [onde, erro] = std::from_chars(valor->data(), fim, porta);
    // `from_chars` stops at the first character that is not part of the number, so the end must be
    // checked too: "8500x" parses as 8500 but leaves `onde` before `fim`. "70000" parses whole and
    // fails the range, "-5" falls below 1, and an empty value or one too big for an int sets
    // `erro`.
    if (erro != std::errc() || onde != fim || porta < 1 || porta > MAIOR_PORTA) {
        return std::nullopt;
    }
    return porta;
}

// Every remote call of the game, one row each: who receives it, its channel,
// its arguments with their caps and defaults, and its handler.
ChamadasDaRede Rede::_montar_chamadas() {
    using Receptor = ChamadasDaRede::Receptor;
    const RpcArg texto{RpcKind::TEXT, 0};
    ChamadasDaRede t;
    // Adds one row. A row that `declarar` refuses is logged by name and the building goes on, so a
    // mistake here shows up in the log and not as a failed start.
    auto linha = [&t](const char* nome, Receptor receptor, int canal, std::vector<RpcArg> args,
                      ChamadasDaRede::Receber receber, RpcTransfer entrega = RpcTransfer::RELIABLE) {
        if (!t.declarar({nome, receptor, canal, entrega, std::move(args), std::move(receber)})) {
            engine::Log::error(std::string("Rede: chamada mal declarada: ") + nome);
        }
    };
    linha("pedir", Receptor::SERVIDOR, 0, {{RpcKind::BYTES, Protocolo::BYTES_POR_INTENCAO}}, &Rede::_on_pedir);
    linha("pedir_conta", Receptor::PORTA, 0, {{RpcKind::DICT}},
          [](Rede& r, int peer, const Variant& a) { r._on_pedir_conta(peer, arg(a, 0)); });
    linha("responder_conta", Receptor::CLIENTE, 0, {{RpcKind::DICT}},
          [](Rede& r, int, const Variant& a) { r.conta_respondeu.emit(arg(a, 0)); });
    linha("pedir_social", Receptor::SERVIDOR, 0, {{RpcKind::DICT}}, &Rede::_on_pedir_social);
    linha("responder_social", Receptor::CLIENTE, 0, {{RpcKind::DICT}},
          [](Rede& r, int, const Variant& a) { r.social_respondeu.emit(arg(a, 0)); });
    // Speech shares the chat line's cap, so one peer cannot push megabytes of it.
    linha("falar", Receptor::SERVIDOR, 0, {{RpcKind::TEXT, TETO_CHAT}}, &Rede::_on_falar);
    linha("ouvir", Receptor::CLIENTE, 0, {texto, texto},
          [](Rede& r, int, const Variant& a) { r.alguem_falou.emit(txt(a, 0), txt(a, 1)); });
    linha("voce_e", Receptor::CLIENTE, 0, {{RpcKind::INT}},
          [](Rede& r, int, const Variant& a) { r._on_voce_e(engine::as_int(arg(a, 0)).value_or(0)); });
    // The one row that is not sent reliably: a newer frame replaces an older one, so waiting for a
    // lost one would only delay the bodies' positions.
    linha("quadro", Receptor::ESPELHO, 0, {{RpcKind::BYTES}}, &Rede::_on_quadro, RpcTransfer::UNRELIABLE_ORDERED);
    // The third member of an argument is its default: a request that gives the action alone is
    // handled with `valor` 0 and `item` empty.
    linha("_pedir_operacao_npc", Receptor::SERVIDOR, 1,
          {{RpcKind::TEXT, TETO_ACAO}, {RpcKind::INT, 0, Variant(0)}, {RpcKind::TEXT, TETO_ITEM, Variant("")}},
          &Rede::_on_pedir_operacao_npc);
    linha("pronto_para_mundo", Receptor::SERVIDOR, 1, {},
          [](Rede& r, int peer, const Variant&) { r._on_pronto_para_mundo(peer); });
    linha("detalhes_jogo", Receptor::ESPELHO, 1, {{RpcKind::LIST}, {RpcKind::DICT}},
          [](Rede& r, int, const Variant& a) { r.detalhes_recebidos.emit(arg(a, 0), arg(a, 1)); });
    linha("evento_jogo", Receptor::ESPELHO, 1, {{RpcKind::DICT}},
          [](Rede& r, int, const Variant& a) { r.evento_recebido.emit(arg(a, 0)); });
    // Takes the same road as an unpacked 6-byte intent of type `HABILIDADE`, with the slot in "x",
    // but carries its target under "celula" instead of "y"; the intent handler can tell an aimed
    // cast by that key.
    linha("habilidade_mirada", Receptor::SERVIDOR, 1, {{RpcKind::INT}, {RpcKind::CELL}},
          [](Rede& r, int peer, const Variant& a) {
              r._intencao_de(peer, Variant{{"tipo", Protocolo::HABILIDADE}, {"x", arg(a, 0)}, {"celula", arg(a, 1)}});
          });
    linha("ajustar_slots", Receptor::SERVIDOR, 1, {{RpcKind::LIST, SLOTS}}, [](Rede& r, int peer, const Variant& a) {
        if (slots_validos(arg(a, 0))) {
            r._intencao_de(peer, Variant{{"slots", arg(a, 0)}});
        }
    });
    linha("_item_remoto", Receptor::SERVIDOR, 1,
          {{RpcKind::TEXT, TETO_ACAO}, {RpcKind::INT}, {RpcKind::TEXT, TETO_ITEM}, {RpcKind::INT, 0, Variant(1)}},
          &Rede::_on_item_remoto);
    linha("_chat_remoto", Receptor::SERVIDOR, 1,
          {{RpcKind::TEXT, TETO_CANAL}, {RpcKind::TEXT, TETO_CHAT}, {RpcKind::TEXT, TETO_DESTINO}},
          [](Rede& r, int peer, const Variant& a) {
              r._intencao_de(peer, Variant{{"chat", arg(a, 0)}, {"texto", arg(a, 1)}, {"destino", arg(a, 2)}});
          });
    linha("receber_chat", Receptor::CLIENTE, 1, {texto, texto, texto, texto}, [](Rede& r, int, const Variant& a) {
        r.mensagem_chat.emit(txt(a, 0), txt(a, 1), txt(a, 2), txt(a, 3));
    });
    return t;
}

// Monotonic time, so a change of the system clock does not disturb the transport's timing. Outside
// a tree it is 0.
int64_t Rede::_agora_ms() {
    engine::SceneTree* tree = get_tree();
    return tree ? tree->os().clock().monotonic_ms() : 0;
}

// Connection.

bool Rede::hospedar(int porta, int maximo) {
    // The old transport goes first, whatever happens next: if a later step fails, the process is
    // left in the role `SOZINHO` with no transport, not on the previous one.
    desligar();
    engine::SceneTree* tree = get_tree();
    std::shared_ptr<engine::DtlsOptions> opcoes =
        tree ? Segredo::opcoes_do_servidor(tree->os(), tree->game_fs()) : nullptr;
    if (!opcoes) {
        engine::Log::error("Rede: sem chave ou certificado. Rode `gerar_certificado` (ao lado de `quorim`, no "
                           "servidor) uma vez.");
        return false;
    }
    std::optional<engine::NetAddress> local = engine::NetAddress::resolve(endereco_de_escuta, porta);
    engine::NetHostConfig cfg = configuracao;
    cfg.max_peers = maximo;
    cfg.protocol_version = VERSAO_DA_REDE;
    // Numbering goes on from where the last hosting stopped. If that one would have given 9 next,
    // this one starts at 9, so a peer number still held from before cannot name a newcomer.
    cfg.first_peer = _proximo_peer;
    std::string erro;
    int codigo = 0;
    if (local) {
        _host = engine::NetHost::serve(opcoes, *local, _chamadas.tabela(), cfg, erro, codigo);
    }
    if (!_host) {
        // Two failures share the port message: an address that did not resolve, where `codigo` is
        // still 0, and a socket that did not open. Another value of `erro` is reported as a DTLS
        // failure.
        if (!local || erro == "socket") {
            engine::Log::error(engine::format_printf("Rede: nao consegui abrir a porta %d (erro %d)",
                                                     {Variant(porta), Variant(codigo)}));
        } else {
            engine::Log::error(engine::format_printf("Rede: DTLS nao subiu (erro %d). Servidor nao vai de pe.",
                                                     {Variant(codigo)}));
        }
        return false;
    }
    ++_geracao;
    Papel::definir(Papel::Qual::SERVIDOR);
    _quadros_ligados = true;
    engine::Log::info(engine::format_printf("Rede: servidor de pe na porta %d", {Variant(_host->local_port())}));
    return true;
}

// True means that the attempt has begun, not that the server answered. The outcome comes later
// through `_process`, as `conectado` or `recusado`; `conexao_ativa` stays false until then.
bool Rede::entrar(const std::string& endereco, int porta) {
    desligar();
    engine::SceneTree* tree = get_tree();
    std::shared_ptr<engine::DtlsOptions> opcoes = tree ? Segredo::opcoes_do_cliente(tree->os(), tree->game_fs()) : nullptr;
    if (!opcoes) {
        engine::Log::error(engine::format_printf("Rede: certificado do servidor ausente. O jogo precisa vir com `%s`.",
                                                 {Variant(Segredo::CERTIFICADO)}));
        return false;
    }
    std::optional<engine::NetAddress> remoto = engine::NetAddress::resolve(endereco, porta);
    engine::NetHostConfig cfg = configuracao;
    cfg.protocol_version = VERSAO_DA_REDE;
    std::string erro;
    int codigo = 0;
    if (remoto) {
        _host = engine::NetHost::join(opcoes, *remoto, _chamadas.tabela(), cfg, erro, &codigo);
    }
    if (!_host) {
        if (!remoto || erro == "socket") {
            engine::Log::error(engine::format_printf("Rede: nao consegui falar com %s:%d",
                                                     {Variant(endereco), Variant(porta)}));
        } else {
            engine::Log::error(engine::format_printf("Rede: DTLS do cliente nao subiu (erro %d).", {Variant(codigo)}));
        }
        return false;
    }
    ++_geracao;
    Papel::definir(Papel::Qual::CLIENTE);
    _quadros_ligados = false;
    return true;
}

void Rede::hospedar_sem_rede(Envio envio) {
    desligar();
    // Has to follow `desligar`, which clears `_envio`. With `_host` null and `_envio` set,
    // `chamar` takes the socketless branch and `_process` skips polling but still runs the
    // snapshot loop.
    _envio = std::move(envio);
    ++_geracao;
    Papel::definir(Papel::Qual::SERVIDOR);
    _quadros_ligados = true;
}

// Can be called with nothing open. It empties the peer table without emitting `jogador_saiu` and
// without freeing bodies, so work that needs the table must be done before the call.
void Rede::desligar() {
    // A closed transport leaves no party behind on the party window.
    if (Parties* grupos = Parties::de(*this)) {
        grupos->limpar_cliente();
    }
    _pronto_pendente = false;
    if (_host) {
        if (_host->is_server()) {
            // Read before `reset`, since the count lives in the host. A client's host gives no
            // peer numbers, so joining a server between two hostings leaves the count as it was.
            _proximo_peer = _host->next_peer();
        }
        _host.reset();
        ++_geracao;
    }
    _envio = nullptr;
    _jogadores.clear();
    meu_id = 0;
    Papel::definir(Papel::Qual::SOZINHO);
    _quadros_ligados = false;
}

bool Rede::conexao_ativa() const {
    return Papel::atual() == Papel::Qual::CLIENTE && _host && _host->is_connected();
}

// Events come before the snapshot loop, so what peers asked in this frame is handled before a tick
// describes the world to them.
void Rede::_process(double delta) {
    if (_host) {
        const uint64_t geracao = _geracao;
        _host->poll(_agora_ms());
        // The events are moved into a local list before the first handler runs, so a handler may
        // call `desligar` and destroy `_host` while the loop still holds valid events.
        std::vector<engine::NetEvent> eventos = _host->take_events();
        for (engine::NetEvent& e : eventos) {
            if (_geracao != geracao) {
                return;  // a handler closed this transport; the rest belongs to it
            }
            _on_evento(e);
        }
    }
    // Outside the `_host` block because `hospedar_sem_rede` has frames to send and no host.
    if (_quadros_ligados) {
        _quadros(delta);
    }
}

void Rede::_on_evento(engine::NetEvent& e) {
    using Kind = engine::NetEvent::Kind;
    switch (e.kind) {
        case Kind::PEER_CONNECTED:
            if (!Papel::manda()) {
                return;
            }
            // The record goes in before the signal, so a listener finds the peer in the table and
            // can give it a body at once. It starts not ready, so holding a connection is not yet
            // a reason to be sent frames.
            _jogadores[e.peer] = Jogador{};
            jogador_entrou.emit(e.peer);
            engine::Log::info(engine::format_printf("Rede: peer %d entrou (%d na sala)",
                                                    {Variant(e.peer), Variant(_jogadores.size())}));
            return;
        case Kind::PEER_DISCONNECTED: _on_peer_saiu(e.peer); return;
        case Kind::CONNECTED: conectado.emit(); return;
        case Kind::CONNECTION_FAILED:
            engine::Log::warning("Rede: conexao recusada: " + e.reason);
            recusado.emit(NAO_CONECTOU);
            return;
        case Kind::SERVER_GONE:
            // The role changes before the signal, so listeners of `desconectado` already see a
            // process that is no longer a client. `_host` itself remains until `desligar`.
            Papel::definir(Papel::Qual::SOZINHO);
            desconectado.emit();
            return;
        case Kind::CALL: _on_chamada(e.peer, e.call); return;
    }
}

// A second notice for the same peer finds no record and does nothing, so `jogador_saiu` is emitted
// once for each registration.
void Rede::_on_peer_saiu(int peer) {
    auto it = _jogadores.find(peer);
    if (it == _jogadores.end()) {
        return;
    }
    // Heard while the body still exists, so the character can be saved.
    jogador_saiu.emit(peer);
    // Looked up again because a listener may have changed the table, for instance by calling
    // `desligar`, and the old iterator would then point to an erased record.
    it = _jogadores.find(peer);
    if (it == _jogadores.end()) {
        return;
    }
    if (engine::Node* corpo = it->second.corpo.get()) {
        corpo->queue_free();
    }
    _jogadores.erase(it);
    engine::Log::info(engine::format_printf("Rede: peer %d saiu (%d na sala)",
                                            {Variant(peer), Variant(_jogadores.size())}));
}

// Peer table.

std::vector<int> Rede::peers() const {
    // A copy in ascending order, so a caller can loop over it while peers come and go; a number
    // taken from it may have left the table by the time it is used.
    std::vector<int> out;
    for (const auto& [peer, j] : _jogadores) {
        out.push_back(peer);
    }
    return out;
}

engine::Node* Rede::corpo_de(int peer) const {
    auto it = _jogadores.find(peer);
    return it == _jogadores.end() ? nullptr : it->second.corpo.get();
}

// The pointer holds as other peers join or leave, since a map does not move its records, but it
// dies with this peer's own record. Do not keep it across a signal or a deferred call.
Rede::Jogador* Rede::jogador(int peer) {
    auto it = _jogadores.find(peer);
    return it == _jogadores.end() ? nullptr : &it->second;
}

void Rede::ligar_corpo(int peer, engine::Node* corpo) {
    // Making the record also makes `_registrado` true for the peer, which opens the `SERVIDOR`
    // calls to it.
    Jogador& j = _jogadores[peer];  // made when missing, readiness as it was
    j.corpo = corpo;
}

// Takes the body but keeps the connection: the peer stays registered, with a blank record, and
// needs a new body and a new `pronto_para_mundo` before it is ready again.
void Rede::retirar_corpo(int peer) {
    auto it = _jogadores.find(peer);
    if (!Papel::manda() || it == _jogadores.end()) {
        return;
    }
    // Read before the record is reset, because the reset drops the weak reference.
    engine::Node* corpo = it->second.corpo.get();
    it->second = Jogador{};
    if (!corpo) {
        return;
    }
    engine::Node* pai = corpo->get_parent();
    engine::SceneTree* tree = corpo->get_tree();
    if (pai && tree) {
        // The body leaves its parent now, so the rest of this frame does not meet it among the
        // children, while its memory lasts until the frame ends for code still running on it.
        // Outside a tree `queue_free` does the job.
        tree->free_at_end_of_frame(pai->remove_child(corpo));
    } else {
        corpo->queue_free();
    }
}

void Rede::desligar_peer(int peer) {
    if (Papel::atual() == Papel::Qual::SERVIDOR && _host && _host->has_peer(peer)) {
        _host->disconnect_peer(peer);
    }
}

std::string Rede::endereco_de(int peer) const {
    return (_host && _host->is_server()) ? _host->peer_address(peer) : std::string();
}

void Rede::dizer_o_nome(int peer, int64_t nome) {
    if (Papel::atual() == Papel::Qual::SERVIDOR) {
        // The client answers in `_on_voce_e`, which stores the id and releases a readiness notice
        // that was waiting for it.
        chamar(peer, "voce_e", Variant::array({nome}));
    }
}

// Replies and notices.

bool Rede::chamar(int peer, const std::string& nome, const Variant& args) {
    if (_envio) {
        if (!_registrado(peer)) {
            return false;
        }
        _envio(peer, nome, args);
        return true;
    }
    return _host && _host->call(peer, nome, args);
}

void Rede::responder(int peer, const Variant& o_que) {
    if (Papel::atual() == Papel::Qual::SERVIDOR) {
        chamar(peer, "responder_conta", Variant::array({UiLocale::attach(o_que, "porque")}));
    }
}

void Rede::avisar_social(int peer, const Variant& o_que) {
    const bool ligado = _envio ? _registrado(peer) : (_host && _host->has_peer(peer));
    if (Papel::atual() != Papel::Qual::SERVIDOR || !ligado) {
        return;
    }
    // A notice carries its wording in "texto" or in "porque"; when it has both, "texto" is the one
    // localized.
    const char* campo = engine::has_field(o_que, "texto") ? "texto" : "porque";
    chamar(peer, "responder_social", Variant::array({UiLocale::attach(o_que, campo)}));
}

void Rede::entregar_fala(int peer, const std::string& quem, const std::string& texto) {
    if (Papel::atual() == Papel::Qual::SERVIDOR) {
        chamar(peer, "ouvir", Variant::array({quem, texto}));
    }
}

void Rede::enviar_evento(int peer, const Variant& evento) {
    const bool recusa = engine::read_text(evento, "tipo") == "recusa";
    chamar(peer, "evento_jogo", Variant::array({recusa ? UiLocale::attach(evento, "texto") : evento}));
}

// Incoming calls.

void Rede::_on_chamada(int peer, const engine::RpcCall& call) {
    using Receptor = ChamadasDaRede::Receptor;
    const ChamadasDaRede::Linha* l = _chamadas.linha(call.decl.name);
    if (!l) {
        // The transport checks arrivals against a table made from these same
        // rows, so this is a table handed to the transport apart from them.
        ++_sem_linha;
        engine::Log::warning("Rede: chamada sem linha descartada: " + call.decl.name + " (peer " +
                             std::to_string(peer) + ")");
        return;
    }
    // Calls from the server reached here only from peer 1 (the transport
    // checks that); what mirrors the world is the authority's own business.
    // Calls from clients: only the authority acts, and only for a registered
    // peer, except at the door (the account request is answered even then,
    // so the client learns why).
    switch (l->receptor) {
        case Receptor::CLIENTE: break;
        case Receptor::ESPELHO:
            if (Papel::manda()) {
                return;
            }
            break;
        case Receptor::SERVIDOR:
            if (!Papel::manda() || !_registrado(peer)) {
                return;
            }
            break;
        case Receptor::PORTA:
            if (!Papel::manda()) {
                return;
            }
            break;
    }
    // The arguments belong to the event, which the caller of `_on_evento` holds, and not to the
    // transport; they last through a handler that closes it.
    l->receber(*this, peer, call.args);
}

// Shared end of the world requests. Each sender builds a dictionary with its own leading key
// ("tipo", "slots", "chat", "npc_acao", "item_acao"), and without an installed handler the request
// is dropped.
void Rede::_intencao_de(int peer, const Variant& pedido) {
    if (tratar_intencao) {
        tratar_intencao(peer, pedido);
    }
}

void Rede::_on_pedir(int peer, const Variant& a) {
    // An attack on id 70000 travels as x = 4464 and y = 1, and comes out here as "x" 70000, since
    // 1 × 65536 + 4464 = 70000, with "y" 0.
    const Variant i = Protocolo::desempacotar_intencao(vista(arg(a, 0)));
    if (!i.empty()) {
        _intencao_de(peer, i);
    }
}

void Rede::_on_pedir_social(int peer, const Variant& a) {
    if (tratar_social) {
        tratar_social(peer, arg(a, 0));
    }
}

void Rede::_on_falar(int peer, const Variant& a) {
    if (tratar_fala) {
        tratar_fala(peer, txt(a, 0));
    }
}

void Rede::_on_pedir_operacao_npc(int peer, const Variant& a) {
    // A registered peer may have no body yet, for example while still choosing a character, so
    // registration alone is not enough here.
    if (_tem_corpo(peer)) {
        _intencao_de(peer, Variant{{"npc_acao", arg(a, 0)}, {"valor", arg(a, 1)}, {"item", arg(a, 2)}});
    }
}

void Rede::_on_item_remoto(int peer, const Variant& a) {
    const std::string acao = txt(a, 0);
    if (std::find(std::begin(ACOES_DE_ITEM), std::end(ACOES_DE_ITEM), acao) != std::end(ACOES_DE_ITEM)) {
        _intencao_de(peer, Variant{{"item_acao", arg(a, 0)}, {"indice", arg(a, 1)}, {"item", arg(a, 2)},
                                   {"quantidade", arg(a, 3)}});
    }
}

void Rede::_on_quadro(int, const Variant& a) {
    const Variant q = Protocolo::desempacotar_quadro(vista(arg(a, 0)));
    // Two bodies and one removed id need 9 + 2 × 15 + 4 = 43 bytes; a frame that claims those
    // counts with 42 comes out empty and emits nothing, leaving the mirror as it was.
    if (!q.empty()) {
        quadro_recebido.emit(engine::read_int(q, "tique"), engine::read_array(q, "entidades"),
                             engine::read_array(q, "sumiram"));
    }
}

// Runs for unregistered peers too, since its row is `PORTA`, so it makes the registration check
// itself and answers with a reason where other requests are dropped in silence.
void Rede::_on_pedir_conta(int peer, const Variant& pedido) {
    if (!_registrado(peer)) {
        engine::Log::warning("Rede: pedido de conta recusado; peer sem registro de conexao (" +
                             std::to_string(peer) + ").");
        _registrar_conta("peer_missing", peer);
        // "onde" names the step that failed: a deletion is answered under its own name, other
        // requests under "conta".
        const bool excluir = engine::read_text(pedido, "o_que") == "excluir_personagem";
        responder(peer, Variant{{"o_que", "erro"},
                                {"onde", excluir ? "excluir_personagem" : "conta"},
                                {"porque", UiLocale::source("TEXT_CONNECTION_CLOSED_SIGN_IN_AGAIN")}});
        return;
    }
    if (!tratar_conta) {
        engine::Log::warning("Rede: pedido de conta sem handler ativo (" + std::to_string(peer) + ").");
        responder(peer, Variant{{"o_que", "erro"},
                                {"onde", "conta"},
                                {"porque", UiLocale::source("TEXT_THE_SERVER_IS_UNAVAILABLE_TRY_AGAIN_SHORTLY")}});
        return;
    }
    // Deletions alone are logged on the way in, and before the handler runs, so the line is there
    // whatever the handler then does.
    if (engine::read_text(pedido, "o_que") == "excluir_personagem") {
        _registrar_conta("dispatched", peer);
    }
    tratar_conta(peer, pedido);
}

void Rede::_on_voce_e(int64_t id) {
    meu_id = id;
    if (!_pronto_pendente) {
        return;
    }
    // Cleared before sending, so a later `voce_e` does not send the notice again.
    _pronto_pendente = false;
    if (Papel::atual() == Papel::Qual::CLIENTE && _host) {
        _para_o_servidor("pronto_para_mundo", Variant::array());
    }
}

// Needs a body, since the initial world is the view from it. Asking again is allowed: what the
// peer was known to have is forgotten, and the world goes to it anew.
void Rede::_on_pronto_para_mundo(int peer) {
    Jogador* j = jogador(peer);
    if (!j || !j->corpo.get()) {
        return;
    }
    j->pronto = true;
    j->inicial_pendente = true;
    j->sabia.clear();
    j->detalhes_sabidos.clear();
    j->proprio_sabido = Variant();
    j->ate_reenviar = 0.0;
    // At the end of this frame, so the body placed in it is where it stays.
    if (engine::SceneTree* tree = get_tree()) {
        // Captures the number and not `j`: the peer may leave before the frame ends, and the
        // pointer would then be dangling.
        tree->call_deferred([this, peer] { _enviar_estado_inicial(peer); }, this);
    } else {
        _enviar_estado_inicial(peer);
    }
}

void Rede::_registrar_conta(const std::string& etapa, int peer, const std::string& prefixo) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    const std::filesystem::path usuario = tree->os().user_data_dir();
    // Without this the path would be relative, and the log would be sought in the working
    // directory.
    if (usuario.empty()) {
        return;
    }
    const std::filesystem::path arquivo = usuario / LOG_DE_CONTAS;
    // The folder is made even when logging is off, so an operator has just the file to create. A
    // line then reads like "rpc_peer_missing peer=7 at=" followed by the Unix time.
    engine::files::make_dirs(arquivo.parent_path());
    // Switched on by creating the file: a missing one is never created here.
    if (!engine::files::exists(arquivo)) {
        return;
    }
    engine::files::append(arquivo, engine::format_printf("%s%s peer=%d at=%d\n",
                                                         {Variant(prefixo), Variant(etapa), Variant(peer),
                                                          Variant(tree->os().clock().unix_seconds())}));
}


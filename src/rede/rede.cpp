#include "src/rede/rede.hpp"

#include <algorithm>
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

constexpr const char* ACOES_DE_ITEM[] = {"equipar", "remover", "dropar", "usar", "gold", "coletar"};
constexpr std::size_t TETO_CANAL = 24;  // "local", "global", "privado", "guild"

engine::RpcTable montar_tabela() {
    const RpcArg texto{RpcKind::TEXT, 0};
    engine::RpcTable t;
    auto c0 = [&t](const char* nome, RpcMode modo, std::vector<RpcArg> args,
                   RpcTransfer entrega = RpcTransfer::RELIABLE) { t.declare({nome, modo, entrega, 0, std::move(args)}); };
    auto c1 = [&t](const char* nome, RpcMode modo, std::vector<RpcArg> args) {
        t.declare({nome, modo, RpcTransfer::RELIABLE, 1, std::move(args)});
    };
    c0("pedir", RpcMode::ANY_PEER, {{RpcKind::BYTES, Protocolo::BYTES_POR_INTENCAO}});
    c0("pedir_conta", RpcMode::ANY_PEER, {{RpcKind::DICT}});
    c0("responder_conta", RpcMode::AUTHORITY, {{RpcKind::DICT}});
    c0("pedir_social", RpcMode::ANY_PEER, {{RpcKind::DICT}});
    c0("responder_social", RpcMode::AUTHORITY, {{RpcKind::DICT}});
    // Speech shares the chat line's cap, so one peer cannot push megabytes of it.
    c0("falar", RpcMode::ANY_PEER, {{RpcKind::TEXT, Rede::TETO_CHAT}});
    c0("ouvir", RpcMode::AUTHORITY, {texto, texto});
    c0("voce_e", RpcMode::AUTHORITY, {{RpcKind::INT}});
    c0("quadro", RpcMode::AUTHORITY, {{RpcKind::BYTES}}, RpcTransfer::UNRELIABLE_ORDERED);
    c1("_pedir_operacao_npc", RpcMode::ANY_PEER,
       {{RpcKind::TEXT, Rede::TETO_ACAO}, {RpcKind::INT}, {RpcKind::TEXT, Rede::TETO_ITEM}});
    c1("pronto_para_mundo", RpcMode::ANY_PEER, {});
    c1("detalhes_jogo", RpcMode::AUTHORITY, {{RpcKind::LIST}, {RpcKind::DICT}});
    c1("evento_jogo", RpcMode::AUTHORITY, {{RpcKind::DICT}});
    c1("habilidade_mirada", RpcMode::ANY_PEER, {{RpcKind::INT}, {RpcKind::CELL}});
    c1("ajustar_slots", RpcMode::ANY_PEER, {{RpcKind::LIST, Rede::SLOTS}});
    c1("_item_remoto", RpcMode::ANY_PEER,
       {{RpcKind::TEXT, Rede::TETO_ACAO}, {RpcKind::INT}, {RpcKind::TEXT, Rede::TETO_ITEM}, {RpcKind::INT}});
    c1("_chat_remoto", RpcMode::ANY_PEER,
       {{RpcKind::TEXT, TETO_CANAL}, {RpcKind::TEXT, Rede::TETO_CHAT}, {RpcKind::TEXT, Rede::TETO_DESTINO}});
    c1("receber_chat", RpcMode::AUTHORITY, {texto, texto, texto, texto});
    return t;
}

bool slots_validos(const Variant& slots) {
    if (!slots.is_array() || slots.size() != Rede::SLOTS) {
        return false;
    }
    for (const Variant& s : slots) {
        const std::optional<std::size_t> n = s.is_string() ? engine::utf8::valid_length(s.get_ref<const std::string&>())
                                                           : std::nullopt;
        if (!n || *n > Rede::TETO_SLOT) {
            return false;
        }
    }
    return true;
}

Variant bytes_de(const Protocolo::Bytes& b) { return Variant::binary(b); }

// Arguments were checked against the table on arrival; these still never throw.
const Variant& arg(const Variant& args, std::size_t i) {
    static const Variant NADA;  // immutable
    return (args.is_array() && i < args.size()) ? args[i] : NADA;
}
std::string txt(const Variant& args, std::size_t i) { return engine::as_text(arg(args, i)).value_or(""); }

std::span<const uint8_t> vista(const Variant& bin) {
    if (!bin.is_binary()) {
        return {};
    }
    const auto& v = bin.get_binary();
    return {v.data(), v.size()};
}

}  // namespace

Rede::Rede() : engine::Node(NOME) { set_process_mode(ProcessMode::ALWAYS); }

Rede::~Rede() = default;

Rede* Rede::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<Rede>(NOME) : nullptr;
}

const engine::RpcTable& Rede::tabela() {
    static const engine::RpcTable TABELA = montar_tabela();  // immutable once built
    return TABELA;
}

int64_t Rede::_agora_ms() {
    engine::SceneTree* tree = get_tree();
    return tree ? tree->os().clock().monotonic_ms() : 0;
}

// Connection.

bool Rede::hospedar(int porta, int maximo) {
    desligar();
    engine::SceneTree* tree = get_tree();
    std::shared_ptr<engine::DtlsOptions> opcoes =
        tree ? Segredo::opcoes_do_servidor(tree->os(), tree->game_fs()) : nullptr;
    if (!opcoes) {
        engine::Log::error("Rede: sem chave ou certificado. Rode `tools/gerar_certificado` uma vez.");
        return false;
    }
    std::optional<engine::NetAddress> local = engine::NetAddress::resolve(endereco_de_escuta, porta);
    engine::NetHostConfig cfg = configuracao;
    cfg.max_peers = maximo;
    cfg.protocol_version = VERSAO_DA_REDE;
    cfg.first_peer = _proximo_peer;
    std::string erro;
    int codigo = 0;
    if (local) {
        _host = engine::NetHost::serve(opcoes, *local, tabela(), cfg, erro, codigo);
    }
    if (!_host) {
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
    if (remoto) {
        _host = engine::NetHost::join(opcoes, *remoto, tabela(), cfg, erro);
    }
    if (!_host) {
        if (!remoto || erro == "socket") {
            engine::Log::error(engine::format_printf("Rede: nao consegui falar com %s:%d",
                                                     {Variant(endereco), Variant(porta)}));
        } else {
            engine::Log::error(engine::format_printf("Rede: DTLS do cliente nao subiu (erro %d).", {Variant(0)}));
        }
        return false;
    }
    ++_geracao;
    Papel::definir(Papel::Qual::CLIENTE);
    _quadros_ligados = false;
    return true;
}

void Rede::desligar() {
    // A closed transport leaves no party behind on the party window.
    if (Parties* grupos = Parties::de(*this)) {
        grupos->limpar_cliente();
    }
    _pronto_pendente = false;
    if (_host) {
        if (_host->is_server()) {
            _proximo_peer = _host->next_peer();
        }
        _host.reset();
        ++_geracao;
    }
    _jogadores.clear();
    meu_id = 0;
    Papel::definir(Papel::Qual::SOZINHO);
    _quadros_ligados = false;
}

bool Rede::conexao_ativa() const {
    return Papel::atual() == Papel::Qual::CLIENTE && _host && _host->is_connected();
}

void Rede::_process(double) {
    if (!_host) {
        return;
    }
    const uint64_t geracao = _geracao;
    _host->poll(_agora_ms());
    std::vector<engine::NetEvent> eventos = _host->take_events();
    for (engine::NetEvent& e : eventos) {
        if (_geracao != geracao) {
            return;  // a handler closed this transport; the rest belongs to it
        }
        _on_evento(e);
    }
}

void Rede::_on_evento(engine::NetEvent& e) {
    using Kind = engine::NetEvent::Kind;
    switch (e.kind) {
        case Kind::PEER_CONNECTED:
            if (!Papel::manda()) {
                return;
            }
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
            Papel::definir(Papel::Qual::SOZINHO);
            desconectado.emit();
            return;
        case Kind::CALL: _on_chamada(e.peer, e.call); return;
    }
}

void Rede::_on_peer_saiu(int peer) {
    auto it = _jogadores.find(peer);
    if (it == _jogadores.end()) {
        return;
    }
    // Heard while the body still exists, so the character can be saved.
    jogador_saiu.emit(peer);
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

Rede::Jogador* Rede::jogador(int peer) {
    auto it = _jogadores.find(peer);
    return it == _jogadores.end() ? nullptr : &it->second;
}

void Rede::ligar_corpo(int peer, engine::Node* corpo) {
    Jogador& j = _jogadores[peer];  // made when missing, readiness as it was
    j.corpo = corpo;
}

void Rede::retirar_corpo(int peer) {
    auto it = _jogadores.find(peer);
    if (!Papel::manda() || it == _jogadores.end()) {
        return;
    }
    engine::Node* corpo = it->second.corpo.get();
    it->second = Jogador{};
    if (!corpo) {
        return;
    }
    engine::Node* pai = corpo->get_parent();
    engine::SceneTree* tree = corpo->get_tree();
    if (pai && tree) {
        tree->free_at_end_of_frame(pai->remove_child(corpo));
    } else {
        corpo->queue_free();
    }
}

void Rede::dizer_o_nome(int peer, int64_t nome) {
    if (Papel::atual() == Papel::Qual::SERVIDOR) {
        chamar(peer, "voce_e", Variant::array({nome}));
    }
}

// Replies and notices.

bool Rede::chamar(int peer, const std::string& nome, const Variant& args) {
    return _host && _host->call(peer, nome, args);
}

void Rede::responder(int peer, const Variant& o_que) {
    if (Papel::atual() == Papel::Qual::SERVIDOR) {
        chamar(peer, "responder_conta", Variant::array({UiLocale::attach(o_que, "porque")}));
    }
}

void Rede::avisar_social(int peer, const Variant& o_que) {
    if (Papel::atual() != Papel::Qual::SERVIDOR || !_host || !_host->has_peer(peer)) {
        return;
    }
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
    if (call.decl.mode == engine::RpcMode::AUTHORITY) {
        _on_chamada_do_servidor(call.decl.name, call.args);  // the transport let these through only from peer 1
        return;
    }
    // Any-peer calls: only the authority acts, and only for a registered peer
    // (the account request is answered even then, so the client learns why).
    if (!Papel::manda()) {
        return;
    }
    if (call.decl.name == "pedir_conta") {
        _on_pedir_conta(peer, arg(call.args, 0));
    } else if (_registrado(peer)) {
        _on_pedido(peer, call.decl.name, call.args);
    }
}

void Rede::_on_chamada_do_servidor(const std::string& nome, const Variant& a) {
    if (nome == "responder_conta") {
        conta_respondeu.emit(arg(a, 0));
    } else if (nome == "responder_social") {
        social_respondeu.emit(arg(a, 0));
    } else if (nome == "ouvir") {
        alguem_falou.emit(txt(a, 0), txt(a, 1));
    } else if (nome == "voce_e") {
        _on_voce_e(engine::as_int(arg(a, 0)).value_or(0));
    } else if (nome == "receber_chat") {
        mensagem_chat.emit(txt(a, 0), txt(a, 1), txt(a, 2), txt(a, 3));
    } else if (Papel::manda()) {
        return;  // the rest only mirrors the world, which the authority owns
    } else if (nome == "quadro") {
        const Variant q = Protocolo::desempacotar_quadro(vista(arg(a, 0)));
        if (!q.empty()) {
            quadro_recebido.emit(engine::read_int(q, "tique"), engine::read_array(q, "entidades"),
                                 engine::read_array(q, "sumiram"));
        }
    } else if (nome == "detalhes_jogo") {
        detalhes_recebidos.emit(arg(a, 0), arg(a, 1));
    } else if (nome == "evento_jogo") {
        evento_recebido.emit(arg(a, 0));
    }
}

void Rede::_on_pedido(int peer, const std::string& nome, const Variant& a) {
    if (nome == "pronto_para_mundo") {
        _on_pronto_para_mundo(peer);
    } else if (nome == "pedir_social") {
        if (tratar_social) {
            tratar_social(peer, arg(a, 0));
        }
    } else if (nome == "falar") {
        if (tratar_fala) {
            tratar_fala(peer, txt(a, 0));
        }
    } else if (!tratar_intencao) {
        return;  // every other request goes to the world's handler
    } else if (nome == "pedir") {
        const Variant i = Protocolo::desempacotar_intencao(vista(arg(a, 0)));
        if (!i.empty()) {
            tratar_intencao(peer, i);
        }
    } else if (nome == "_pedir_operacao_npc") {
        if (_tem_corpo(peer)) {
            tratar_intencao(peer, Variant{{"npc_acao", arg(a, 0)}, {"valor", arg(a, 1)}, {"item", arg(a, 2)}});
        }
    } else if (nome == "habilidade_mirada") {
        tratar_intencao(peer, Variant{{"tipo", Protocolo::HABILIDADE}, {"x", arg(a, 0)}, {"celula", arg(a, 1)}});
    } else if (nome == "ajustar_slots") {
        if (slots_validos(arg(a, 0))) {
            tratar_intencao(peer, Variant{{"slots", arg(a, 0)}});
        }
    } else if (nome == "_item_remoto") {
        const std::string acao = txt(a, 0);
        if (std::find(std::begin(ACOES_DE_ITEM), std::end(ACOES_DE_ITEM), acao) != std::end(ACOES_DE_ITEM)) {
            tratar_intencao(peer, Variant{{"item_acao", arg(a, 0)}, {"indice", arg(a, 1)}, {"item", arg(a, 2)},
                                          {"quantidade", arg(a, 3)}});
        }
    } else if (nome == "_chat_remoto") {
        tratar_intencao(peer, Variant{{"chat", arg(a, 0)}, {"texto", arg(a, 1)}, {"destino", arg(a, 2)}});
    }
}

void Rede::_on_pedir_conta(int peer, const Variant& pedido) {
    if (!_registrado(peer)) {
        engine::Log::warning("Rede: pedido de conta recusado; peer sem registro de conexao (" +
                             std::to_string(peer) + ").");
        _registrar_conta("peer_missing", peer);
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
    _pronto_pendente = false;
    if (Papel::atual() == Papel::Qual::CLIENTE && _host) {
        _para_o_servidor("pronto_para_mundo", Variant::array());
    }
}

void Rede::_on_pronto_para_mundo(int peer) {
    Jogador* j = jogador(peer);
    if (!j || !j->corpo.get()) {
        return;
    }
    j->pronto = true;
    j->sabia = Variant::object();
    j->ate_reenviar = 0.0;
    // TODO: the initial world goes out at the end of this frame once the
    // snapshot loop exists; until then the ready mark is all it waits for.
}

void Rede::_registrar_conta(const std::string& etapa, int peer) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    const std::filesystem::path usuario = tree->os().user_data_dir();
    if (usuario.empty()) {
        return;
    }
    const std::filesystem::path arquivo = usuario / LOG_DE_CONTAS;
    engine::files::make_dirs(arquivo.parent_path());
    // Switched on by creating the file: a missing one is never created here.
    if (!engine::files::exists(arquivo)) {
        return;
    }
    engine::files::append(arquivo, engine::format_printf("rpc_%s peer=%d at=%d\n",
                                                         {Variant(etapa), Variant(peer),
                                                          Variant(tree->os().clock().unix_seconds())}));
}

// Request senders.

bool Rede::_para_o_servidor(const std::string& nome, const Variant& args) {
    return _host && !_host->is_server() && _host->call(engine::NetHost::SERVER_PEER, nome, args);
}

void Rede::_intencao(int tipo, int64_t x, int64_t y) {
    if (Papel::manda()) {
        return;
    }
    const Protocolo::Bytes b = Protocolo::empacotar_intencao(static_cast<Protocolo::Intencao>(tipo), x, y);
    if (!b.empty()) {
        _para_o_servidor("pedir", Variant::array({bytes_de(b)}));
    }
}

void Rede::pedir_andar(engine::Vector2i casa) { _intencao(Protocolo::ANDAR, casa.x, casa.y); }
void Rede::pedir_atacar(int64_t id) { _intencao(Protocolo::ATACAR, id, 0); }
void Rede::pedir_parar() { _intencao(Protocolo::PARAR, 0, 0); }
void Rede::pedir_habilidade(int slot) { _intencao(Protocolo::HABILIDADE, slot, 0); }
void Rede::pedir_interagir() { _intencao(Protocolo::INTERAGIR, 0, 0); }

void Rede::operacao_npc(const std::string& acao, int64_t valor, const std::string& item) {
    if (Papel::atual() == Papel::Qual::CLIENTE) {
        _para_o_servidor("_pedir_operacao_npc", Variant::array({acao, valor, item}));
    }
}

void Rede::agir_item(const std::string& acao, int64_t indice, const std::string& item, int64_t quantidade) {
    if (!Papel::manda()) {
        _para_o_servidor("_item_remoto", Variant::array({acao, indice, item, quantidade}));
    }
}

void Rede::enviar_chat(const std::string& canal, const std::string& texto, const std::string& destino) {
    if (!Papel::manda()) {
        _para_o_servidor("_chat_remoto", Variant::array({canal, engine::utf8::left(texto, TETO_CHAT),
                                                         engine::utf8::left(destino, TETO_DESTINO)}));
    }
}

void Rede::dizer(const std::string& texto) {
    if (Papel::manda()) {
        return;
    }
    // TODO: clean through `limpar` of Conversa once it exists; until then
    // only the surrounding blanks go, and the server checks the length.
    const std::string_view limpo = engine::utf8::trim(texto);
    if (!limpo.empty()) {
        _para_o_servidor("falar", Variant::array({engine::utf8::left(limpo, TETO_CHAT)}));
    }
}

void Rede::confirmar_mundo_pronto() {
    if (Papel::atual() != Papel::Qual::CLIENTE || !_host) {
        return;
    }
    if (meu_id > 0) {
        _para_o_servidor("pronto_para_mundo", Variant::array());
    } else {
        _pronto_pendente = true;
    }
}

void Rede::ajustar_slots(const Variant& slots) {
    if (!Papel::manda()) {
        _para_o_servidor("ajustar_slots", Variant::array({slots}));
    }
}

void Rede::habilidade_mirada(int slot, engine::Vector2i celula) {
    if (!Papel::manda()) {
        _para_o_servidor("habilidade_mirada", Variant::array({slot, engine::make_cell(celula.x, celula.y)}));
    }
}

void Rede::pedir_conta(const Variant& pedido) {
    if (!Papel::manda()) {
        _para_o_servidor("pedir_conta", Variant::array({pedido}));
    }
}

void Rede::deslogar_personagem() {
    if (Papel::atual() == Papel::Qual::CLIENTE) {
        pedir_conta(Variant{{"o_que", "deslogar"}});
    }
}

void Rede::entrar_na_conta(const std::string& nome, const std::string& senha) {
    pedir_conta(Variant{{"o_que", "entrar"}, {"nome", nome}, {"senha", senha}});
}

void Rede::criar_a_conta(const std::string& nome, const std::string& senha) {
    pedir_conta(Variant{{"o_que", "criar_conta"}, {"nome", nome}, {"senha", senha}});
}

void Rede::criar_o_personagem(const std::string& nome, const std::string& classe) {
    pedir_conta(Variant{{"o_que", "criar_personagem"}, {"nome", nome}, {"classe", classe}});
}

void Rede::excluir_o_personagem(int64_t id) {
    if (!conexao_ativa()) {
        _registrar_conta("client_disconnected", 0);
        conta_respondeu.emit(Variant{{"o_que", "erro"},
                                     {"onde", "excluir_personagem"},
                                     {"porque", UiLocale::source("TEXT_THE_SERVER_IS_UNAVAILABLE_TRY_AGAIN_SHORTLY")}});
        return;
    }
    pedir_conta(Variant{{"o_que", "excluir_personagem"}, {"id", id}});
}

void Rede::escolher_o_personagem(int64_t id) { pedir_conta(Variant{{"o_que", "escolher"}, {"id", id}}); }

void Rede::perguntar_quem(int64_t id) { _pedir_social(Variant{{"o_que", "quem"}, {"id", id}}); }
void Rede::pedir_troca(int64_t id) { _pedir_social(Variant{{"o_que", "troca_convidar"}, {"id", id}}); }
void Rede::aceitar_a_troca() { _pedir_social(Variant{{"o_que", "troca_aceitar"}}); }
void Rede::oferecer_na_troca(const Variant& itens, int64_t ouro) {
    _pedir_social(Variant{{"o_que", "troca_oferecer"}, {"itens", itens}, {"ouro", ouro}});
}
void Rede::confirmar_a_troca(int64_t revisao) {
    _pedir_social(Variant{{"o_que", "troca_confirmar"}, {"revisao", revisao}});
}
void Rede::cancelar_a_troca() { _pedir_social(Variant{{"o_que", "troca_cancelar"}}); }
void Rede::pedir_amigos() { _pedir_social(Variant{{"o_que", "amigos"}}); }
void Rede::mudar_amigo(const std::string& nome, bool juntar) {
    _pedir_social(Variant{{"o_que", "amigo_mudar"}, {"nome", nome}, {"juntar", juntar}});
}

void Rede::_pedir_social(const Variant& o_que) {
    if (Papel::manda()) {
        if (tratar_social) {
            tratar_social(engine::NetHost::SERVER_PEER, o_que);
        }
        return;
    }
    _para_o_servidor("pedir_social", Variant::array({o_que}));
}

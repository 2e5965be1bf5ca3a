/*
 * Holds at most one sign-in confirmation in _google_pending and decides from the transport's
 * notices whether to send it, reconnect first or report a refusal. ligar_google opens the
 * connection, _on_rede_conectado then asks for the challenge, and the answer brings the nonce that
 * confirmar_google sends back with the code. If the connection is down at confirmation,
 * _reconectar reopens it and _on_rede_conectado sends what waits. ligar_google has to come first,
 * because it stores the endpoint that _reconectar uses. Requests leave through
 * TransporteDaEntrada, which TransporteDeRede serves by forwarding to Rede.
 */
#include "src/rede/cliente/entrada.hpp"

#include "src/core/papel.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/ui_locale.hpp"

// The three character requests go through the virtual pedir_conta, so a transport that implements
// only that one already serves them.
void TransporteDaEntrada::criar_o_personagem(const std::string& nome, const std::string& classe) {
    pedir_conta(Rede::pedido_de_criar(nome, classe));
}
void TransporteDaEntrada::escolher_o_personagem(int64_t id) {
    pedir_conta(Rede::pedido_de_escolher(id));
}
void TransporteDaEntrada::excluir_o_personagem(int64_t id) {
    pedir_conta(Rede::pedido_de_excluir(id));
}

bool TransporteDeRede::entrar(const std::string& endereco, int porta) {
    return _rede.entrar(endereco, porta);
}
void TransporteDeRede::desligar() {
    _rede.desligar();
}
bool TransporteDeRede::conexao_ativa() const {
    return _rede.conexao_ativa();
}
bool TransporteDeRede::conectando() const {
    // There is no separate connecting state: the client role without an active connection counts
    // as connecting, and any other role gives false.
    return Papel::atual() == Papel::Qual::CLIENTE && !_rede.conexao_ativa();
}
void TransporteDeRede::pedir_conta(const engine::Variant& pedido) {
    _rede.pedir_conta(pedido);
}
void TransporteDeRede::excluir_o_personagem(int64_t id) {
    _rede.excluir_o_personagem(id);
}
engine::Signal<const engine::Variant&>& TransporteDeRede::conta_respondeu() {
    return _rede.conta_respondeu;
}
engine::Signal<>& TransporteDeRede::conectado() {
    return _rede.conectado;
}
engine::Signal<const std::string&>& TransporteDeRede::recusado() {
    return _rede.recusado;
}
engine::Signal<>& TransporteDeRede::desconectado() {
    return _rede.desconectado;
}

namespace {

constexpr const char* SEM_CONEXAO = "TEXT_UNABLE_TO_CONNECT_TO_THE_WORLD_TRY_AGAIN";
constexpr const char* INDISPONIVEL = "TEXT_THE_SERVER_IS_UNAVAILABLE_TRY_AGAIN_SHORTLY";
constexpr const char* FECHADA = "TEXT_CONNECTION_CLOSED_SIGN_IN_AGAIN";

bool _no_servidor() {
    return Papel::atual() == Papel::Qual::SERVIDOR;
}

// Folds only the ASCII letters, by offset: 'C' (67) becomes 67 - 65 + 97 = 99, 'c'. Bytes of
// accented letters pass unchanged.
std::string _minusculas(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

}  // namespace

Entrada::Entrada(TransporteDaEntrada& transporte, const engine::Clock& relogio)
    : _transporte(transporte), _relogio(relogio) {
    set_name("Entrada");
}

void Entrada::_enter_tree() {
    // The connections are kept so that _exit_tree can cut them; entering the tree again then does
    // not deliver a notice twice.
    _ligacoes.push_back(_transporte.conta_respondeu().connect(
        [this](const engine::Variant& r) { _on_rede_conta_respondeu(r); }, this));
    _ligacoes.push_back(_transporte.conectado().connect([this] { _on_rede_conectado(); }, this));
    _ligacoes.push_back(_transporte.recusado().connect([this](const std::string&) { _on_rede_recusado(); }, this));
    _ligacoes.push_back(_transporte.desconectado().connect([this] { _on_rede_desconectado(); }, this));
}

void Entrada::_exit_tree() {
    for (const engine::Connection& c : _ligacoes) {
        c.disconnect();
    }
    _ligacoes.clear();
}

void Entrada::_recusar(const char* onde, const char* chave) {
    recusado.emit(onde, UiLocale::source(chave));
}

void Entrada::ligar_google(const std::string& endereco, int porta) {
    // A confirmation left from an earlier attempt would win over the challenge request in
    // _on_rede_conectado, so it is dropped before connecting.
    _google_pending = engine::Variant::object();
    _google_nonce.clear();
    _google_endpoint = endereco;
    _google_port = porta;
    _transporte.desligar();
    // Set after desligar, because _on_rede_desconectado clears this flag.
    _google_connect = true;
    if (!_transporte.entrar(endereco, porta)) {
        _google_connect = false;
        _recusar("google", SEM_CONEXAO);
    }
}

void Entrada::confirmar_google(const std::string& code, const std::string& code_verifier,
                               const std::string& redirect_uri) {
    if (_no_servidor()) {
        return;
    }
    _google_pending = {{"code", code}, {"code_verifier", code_verifier}, {"redirect_uri", redirect_uri},
                       {"nonce", _google_nonce}};
    if (_transporte.conexao_ativa()) {
        _enviar_pendente();
    } else {
        _reconectar();
    }
}

void Entrada::confirmar_google_app(const std::string& verifier) {
    if (_no_servidor()) {
        return;
    }
    _google_pending = {{"modo", "app"}, {"verifier", verifier}};
    // An active connection is not enough after a pause or loss of focus: the suspicion flag forces
    // a new connection, and only _on_rede_conectado clears it.
    if (_transporte.conexao_ativa() && !_google_sessao_suspeita) {
        _enviar_pendente();
        return;
    }
    const int64_t agora = _relogio.monotonic_ms();
    // Repeated polls must not restart an attempt under way. One begun at 50000 ms is left alone at
    // 58000 (8000 < 12000) and replaced at 62000; meanwhile the pending verifier is the newest
    // one.
    if (_transporte.conectando() && agora - _google_conectando_desde < ESPERA_DE_RECONEXAO_MS) {
        return;  // sent once the connection stands
    }
    _google_conectando_desde = agora;
    _reconectar();
}

void Entrada::_enviar_pendente() {
    if (_google_pending.empty()) {
        return;
    }
    engine::Variant pedido = {{"o_que", "google_entrar"}};
    for (const auto& [chave, valor] : _google_pending.items()) {
        pedido[chave] = valor;
    }
    // Emptied before the request goes out, so a later connection notice does not send the same
    // confirmation again.
    _google_pending = engine::Variant::object();
    _transporte.pedir_conta(pedido);
}

void Entrada::_reconectar() {
    if (_google_endpoint.empty()) {
        _recusar("conectar", INDISPONIVEL);
        return;
    }
    // This connection is for the waiting confirmation, so it must not ask for a new challenge.
    _google_connect = false;
    _transporte.desligar();
    if (!_transporte.entrar(_google_endpoint, _google_port)) {
        _recusar("conectar", INDISPONIVEL);
    }
}

void Entrada::_on_rede_conectado() {
    _google_sessao_suspeita = false;
    // A waiting confirmation goes before the challenge; with neither waiting, the connection stays
    // open and nothing is sent.
    if (!_google_pending.empty()) {
        _enviar_pendente();
    } else if (_google_connect) {
        _google_connect = false;
        _transporte.pedir_conta({{"o_que", "google_desafio"}});
    }
}

void Entrada::_on_rede_recusado() {
    _google_connect = false;
    _recusar("conectar", INDISPONIVEL);
}

void Entrada::_on_rede_desconectado() {
    if (!_google_nonce.empty() && _google_pending.empty()) {
        return;  // the person is in the browser; the next confirmation reconnects
    }
    if (!_google_pending.empty()) {
        _reconectar();
        return;
    }
    _google_connect = false;
    _recusar("conectar", FECHADA);
}

// Replaces the whole list. Without a boolean from the server, creation is allowed while the list
// is below the limit: 2 characters allow it, 3 do not.
void Entrada::_tomar_lista(const engine::Variant& resposta) {
    personagens = engine::read_array(resposta, "personagens");
    const engine::Variant* pode = engine::field(resposta, "pode_criar_personagem");
    pode_criar_personagem = pode && pode->is_boolean() ? pode->get<bool>()
                                                       : personagens.size() < MAX_PERSONAGENS_POR_CONTA;
}

void Entrada::_on_rede_conta_respondeu(const engine::Variant& resposta) {
    const std::string o_que = engine::read_text(resposta, "o_que");
    if (o_que == "google_desafio") {
        _google_nonce = engine::read_text(resposta, "nonce");
        google_desafio.emit(_google_nonce);
    } else if (o_que == "google_pendente") {
        google_pendente.emit();
    } else if (o_que == "conta_criada") {
        conta_criada.emit();
    } else if (o_que == "entrou") {
        // The sign-in is complete, so with nonce and confirmation cleared a later disconnection is
        // reported instead of being silently ignored or retried.
        _google_nonce.clear();
        _google_pending = engine::Variant::object();
        _tomar_lista(resposta);
        escolha_de_personagem.emit(personagens);
    } else if (o_que == "personagem_criado" || o_que == "personagem_excluido") {
        _tomar_lista(resposta);
        escolha_de_personagem.emit(personagens);
    } else if (o_que == "no_mundo") {
        no_mundo.emit(engine::read_text(resposta, "nome"));
    } else if (o_que == "erro") {
        // An error may correct the creation flag, but it leaves the character list as it was.
        if (const engine::Variant* pode = engine::field(resposta, "pode_criar_personagem"); pode && pode->is_boolean()) {
            pode_criar_personagem = pode->get<bool>();
        }
        recusado.emit(engine::read_text(resposta, "onde"), UiLocale::event(resposta, "porque"));
    }
}

// Returns the first character whose name matches without regard to ASCII case, or an empty object
// when none does.
engine::Variant Entrada::achar(const std::string& nome) const {
    const std::string procurado = _minusculas(nome);
    for (const engine::Variant& p : personagens) {
        if (_minusculas(engine::read_text(p, "nome")) == procurado) {
            return p;
        }
    }
    return engine::Variant::object();
}

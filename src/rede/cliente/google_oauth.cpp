/*
 * Runs two alternative browser sign-ins for Google and reports how they went through signals. In
 * the loopback flow, `preparar` takes the port, fixes the secrets and pages and starts the
 * listener; `_atender` judges requests on the listener's thread, and `_process` picks up the
 * outcome on the main thread. In the app flow, `iniciar_app` opens a web page and a one-shot timer
 * then drives `app_sondar` until the flow is cancelled or expires. Both share the deadline and
 * begin with `cancelar`, so at most one is live. The static helpers build and parse the addresses,
 * requests and pages.
 */
#include "src/rede/cliente/google_oauth.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/hex_digit.hpp"
#include "engine/core/log.hpp"
#include "engine/crypto/constant_time.hpp"
#include "engine/crypto/digest.hpp"
#include "src/rede/base64url.hpp"
#include "src/rede/diario_google.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr std::size_t BYTES_DE_SEGREDO = 32;  // 43 characters of base64url
// The wait set before each ask, 6 s. It holds when nobody calls `app_reagendar`, so an ask that
// gets no answer is still followed by another.
constexpr double APP_POLL_SEM_RESPOSTA = 2 * GoogleOAuth::APP_POLL_SECONDS;

// The catalogue keys this flow reports; `falhou` carries their source texts.
// The client id is this client's own setting, so the player is told that
// this client, not the server, lacks it.
constexpr const char* NAO_CONFIGURADO = "TEXT_GOOGLE_SIGN_IN_IS_NOT_SET_UP_IN_THIS_CLIENT";
// Covers an empty nonce, a port that cannot be listened on and missing random bytes alike.
constexpr const char* SEM_RETORNO = "TEXT_UNABLE_TO_OPEN_SECURE_SIGN_IN_TRY_AGAIN";
// Told for whatever error Google sends back, not only for a refusal by the player.
constexpr const char* CANCELADO = "TEXT_GOOGLE_SIGN_IN_WAS_CANCELED_YOU_CAN_TRY_AGAIN";
constexpr const char* EXPIROU = "TEXT_SIGN_IN_TIMED_OUT_CLICK_CONTINUE_WITH_GOOGLE_TO_TRY_AGAIN";

std::string _aparado(std::string_view s) {
    const auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && branco(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && branco(s.back())) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

// A variable that is set but blank counts as unset, so the setting still applies. A setting that
// is not a string gives an empty result.
std::string _ambiente_ou_ajuste(const engine::Os& os, std::string_view variavel, const engine::ConfigFile& projeto,
                                std::string_view chave) {
    if (auto v = os.env(variavel)) {
        std::string t = _aparado(*v);
        if (!t.empty()) {
            return t;
        }
    }
    const engine::Variant ajuste = projeto.get_value("auth", chave);
    return ajuste.is_string() ? _aparado(ajuste.get_ref<const std::string&>()) : std::string();
}

// "%41" -> "A"; a "%" without two hexadecimal digits stays as it stands.
std::string _decodificar(std::string_view s, bool mais_e_espaco) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+' && mais_e_espaco) {
            // Only a literal "+" becomes a space. "%2B" decodes to "+" and stays one, because the
            // output is not read again.
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && engine::hex_digit(s[i + 1]) && engine::hex_digit(s[i + 2])) {
            out += static_cast<char>(*engine::hex_digit(s[i + 1]) * 16 + *engine::hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string _segredo() {
    return segredo_base64url(BYTES_DE_SEGREDO);
}

// The S256 challenge: the digest is taken over the verifier's base64url text, not over the random
// bytes behind it.
std::string _desafio_de(std::string_view verifier) {
    return base64url(engine::sha256(verifier));
}

}  // namespace

std::string GoogleOAuth::client_id(const engine::Os& os, const engine::ConfigFile& projeto) {
    return _ambiente_ou_ajuste(os, "QUORIM_GOOGLE_CLIENT_ID", projeto, "google/client_id");
}

GoogleOAuth::Implantacao GoogleOAuth::implantacao(const engine::Os& os, const engine::ConfigFile& projeto) {
    Implantacao i;
    // An empty value must not overwrite the default endpoint. The login site has no default and
    // may stay empty.
    if (std::string url = _ambiente_ou_ajuste(os, "QUORIM_GOOGLE_AUTH_URL", projeto, "google/auth_url");
        !url.empty()) {
        i.auth_url = url;
    }
    i.app_login_site = _ambiente_ou_ajuste(os, "QUORIM_GOOGLE_APP_LOGIN_SITE", projeto, "google/app_login_site");
    return i;
}

std::string GoogleOAuth::query(const engine::Variant& pares) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const auto codificar = [](std::string_view s, std::string& out) {
        for (const char c : s) {
            // Without the cast a byte above 0x7F could be negative and index HEX out of range. The
            // two bytes of "é", C3 A9, become "%C3%A9".
            const auto b = static_cast<unsigned char>(c);
            const bool livre = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                               b == '-' || b == '.' || b == '_' || b == '~';
            if (livre) {
                out += c;
            } else {
                out += '%';
                out += HEX[b >> 4];
                out += HEX[b & 0x0F];
            }
        }
    };
    std::string out;
    if (!pares.is_object()) {
        return out;
    }
    for (const auto& [chave, valor] : pares.items()) {
        if (!out.empty()) {
            out += '&';
        }
        codificar(chave, out);
        out += '=';
        codificar(valor.is_string() ? valor.get_ref<const std::string&>() : valor.dump(), out);
    }
    return out;
}

// Bytes 00 01 E2 40 make 123456, and modulo 10000 that gives "3456". A remainder of 42 is padded
// to "0042". Only the public challenge goes in, so showing the code does not reveal the verifier.
std::string GoogleOAuth::codigo_confirmacao(std::string_view desafio) {
    const std::string d = engine::sha256(desafio);
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        n = (n << 8) | static_cast<unsigned char>(d[static_cast<std::size_t>(i)]);
    }
    char texto[8];
    std::snprintf(texto, sizeof texto, "%04u", static_cast<unsigned>(n % 10000u));
    return texto;
}

std::optional<std::map<std::string, std::string, std::less<>>> GoogleOAuth::parametros(std::string_view consulta) {
    std::map<std::string, std::string, std::less<>> params;
    std::size_t p = 0;
    while (true) {
        const std::size_t e = consulta.find('&', p);
        const std::string_view par = consulta.substr(p, e == consulta.npos ? consulta.npos : e - p);
        const std::size_t igual = par.find('=');
        std::string chave = _decodificar(igual == par.npos ? par : par.substr(0, igual), false);
        std::string valor = _decodificar(igual == par.npos ? par : par.substr(igual + 1), true);
        // Keys are compared after decoding, so "state" and "st%61te" are the same key. Empty pairs
        // count too: "a=1&" adds one empty key, while "a=1&&" has two and is refused.
        if (!params.emplace(std::move(chave), std::move(valor)).second) {
            return std::nullopt;
        }
        if (e == consulta.npos) {
            return params;
        }
        p = e + 1;
    }
}

// Only the request line is read. The state is checked before `error` and `code`, so a request
// without the right state cannot end the flow; it gets the failure page and the wait goes on.
GoogleOAuth::Retorno GoogleOAuth::ler_retorno(std::string_view pedido, std::string_view state) {
    const std::string_view linha = pedido.substr(0, pedido.find("\r\n"));
    std::vector<std::string_view> partes;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t espaco = linha.find(' ', inicio);
        partes.push_back(linha.substr(inicio, espaco == linha.npos ? linha.npos : espaco - inicio));
        if (espaco == linha.npos) {
            break;
        }
        inicio = espaco + 1;
    }
    // Exactly three parts, as in "GET /?code=x&state=y HTTP/1.1". A doubled space yields an empty
    // fourth part and is refused, as is a browser's own request for "/favicon.ico".
    if (partes.size() != 3 || partes[0] != "GET" || !partes[1].starts_with("/?")) {
        return {"callback_request_invalid", false, false, {}};
    }
    std::string_view consulta = partes[1].substr(2);
    // Whatever follows a second "?" is dropped before the pairs are read.
    consulta = consulta.substr(0, consulta.find('?'));
    const auto lidos = parametros(consulta);
    if (!lidos) {
        return {"callback_duplicate_parameter", false, false, {}};
    }
    const auto& params = *lidos;
    const auto recebido = params.find("state");
    // The empty check comes first because an empty expected state would otherwise match "state=".
    // The constant-time comparison does not show through its duration how much of a guess was
    // right.
    if (state.empty() || recebido == params.end() || !engine::constant_time_equal(recebido->second, state)) {
        return {"callback_state_mismatch", false, false, {}};
    }
    // An error wins even when a code is present. It ends the flow without success and leaves
    // `code` empty, which is how `_process` recognises it.
    if (params.contains("error")) {
        return {"google_returned_error", false, true, {}};
    }
    const auto code = params.find("code");
    if (code == params.end() || code->second.empty()) {
        return {"callback_code_missing", false, false, {}};
    }
    return {"callback_accepted", true, true, code->second};
}

std::string GoogleOAuth::pagina(std::string_view locale, std::string_view texto) {
    // These four replacements are enough for element text and for attributes in double quotes, the
    // two places where values are inserted.
    const auto escapar = [](std::string_view s) {
        std::string out;
        for (const char c : s) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
            }
        }
        return out;
    };
    // HTML language tags use hyphens: "pt_BR" becomes "pt-BR".
    std::string lang(locale);
    for (char& c : lang) {
        if (c == '_') {
            c = '-';
        }
    }
    const std::string corpo =
        "<!DOCTYPE html><html lang=\"" + escapar(lang) +
        "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
        "initial-scale=1\"><title>Quorim</title><style>body{margin:0;min-height:100vh;display:flex;"
        "align-items:center;justify-content:center;background:#14161c;color:#e8e6e1;font-family:sans-serif;"
        "text-align:center}h1{letter-spacing:.2em}</style></head><body><main><h1>QUORIM</h1><p>" +
        escapar(texto) + "</p></main></body></html>";
    // Success and failure pages both go out with status 200; only the text differs. Content-Length
    // counts bytes, as `size()` does, so accented UTF-8 text is not cut short. The policy has to
    // allow inline styles because the page carries its own.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'\r\nConnection: close\r\n"
           "Content-Length: " +
           std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
}

GoogleOAuth::GoogleOAuth(engine::Os& os, engine::ConfigFile projeto) : _os(os), _projeto(std::move(projeto)) {
    set_name("GoogleOAuth");
    set_process(false);
}

// The listener is declared before the strings, pages and mutex its handler uses, so it would be
// destroyed after them. Stopping it here ends the thread while they still exist.
GoogleOAuth::~GoogleOAuth() {
    _ouvinte.stop();
}

void GoogleOAuth::_ready() {
    _poll();
    // A loopback flow prepared before the node was ready keeps its frame check. The app flow needs
    // only the timer.
    set_process(!_state.empty());
}

void GoogleOAuth::_exit_tree() {
    cancelar();
}

// Creates the timer on first use, so a flow can start before `_ready`. The node tree owns it and
// `_timer` only points to it. Being one-shot, it must be started again for every ask.
engine::Timer& GoogleOAuth::_poll() {
    if (!_timer) {
        auto t = std::make_unique<engine::Timer>("PollTimer");
        t->set_one_shot(true);
        _timer = add_child(std::move(t));
        _timer->timeout.connect([this] { _on_poll_timeout(); }, this);
    }
    return *_timer;
}

void GoogleOAuth::_anotar(std::string_view categoria) {
    const std::filesystem::path pasta = _os.user_data_dir();
    // An empty directory is passed on as an empty path; joined with the file name it would become
    // a path relative to the working directory.
    anotar_diario_google(pasta.empty() ? pasta : pasta / LOG, _os.clock(), categoria);
}

void GoogleOAuth::iniciar(const std::string& nonce) {
    const std::string endereco = preparar(nonce);
    // Empty means `preparar` has already reported the failure, so nothing is emitted here.
    if (endereco.empty()) {
        return;
    }
    if (!_os.open_url(endereco)) {
        _anotar("browser_open_failed");
        _falhar(TEXTO_NAVEGADOR);
    }
}

// Returns the address to open, or an empty string after emitting `falhou`. The listener is already
// running when it returns. The initial `cancelar` ends any earlier thread before the fields it
// reads are rewritten.
std::string GoogleOAuth::preparar(const std::string& nonce) {
    cancelar();
    const std::string id = client_id(_os, _projeto);
    if (id.empty()) {
        _anotar("client_id_missing");
        falhou.emit(UiLocale::source(NAO_CONFIGURADO));
        return {};
    }
    if (nonce.empty() || !_ouvinte.listen(_porta)) {
        _anotar("fixed_callback_unavailable");
        falhou.emit(UiLocale::source(SEM_RETORNO));
        return {};
    }
    _state = _segredo();
    _verifier = _segredo();
    if (_state.empty() || _verifier.empty()) {
        // No secure random bytes: no flow can be made safe.
        cancelar();
        _anotar("fixed_callback_unavailable");
        falhou.emit(UiLocale::source(SEM_RETORNO));
        return {};
    }
    // Built after `listen`, when the actual port is known even if 0 was requested. The same text
    // is later handed to `autorizado`, since OAuth requires the code exchange to repeat the
    // redirect address exactly.
    _redirect = std::string("http://") + CALLBACK_HOST + ":" + std::to_string(_ouvinte.port());
    _prazo_ms = _os.clock().monotonic_ms() + TIMEOUT_MS;

    const std::string locale = UiLocale::locale();
    // Both pages are rendered here so that the listener thread needs no access to the locale.
    _pagina_ok = pagina(locale, UiLocale::text("TEXT_RETURN_TO_QUORIM_TO_FINISH_SIGNING_IN"));
    _pagina_falha = pagina(locale, UiLocale::text("TEXT_THIS_ATTEMPT_WAS_NOT_COMPLETED_RETURN_TO_QUORIM_AND_TRY_AGAIN"));
    {
        std::lock_guard guarda(_trava);
        // `cancelar` does not clear these, so a result left by an earlier flow would otherwise end
        // this one on its first frame.
        _resultado.reset();
        _notas.clear();
    }
    engine::LoopbackListener::Options opcoes;
    opcoes.max_request_bytes = CALLBACK_MAX_BYTES;
    opcoes.connection_ms = CALLBACK_CONNECTION_MS;
    opcoes.overflow_reply = _pagina_falha;
    opcoes.trace = [](engine::LoopbackListener::Event e) {
        using E = engine::LoopbackListener::Event;
        switch (e) {
        case E::STARTED: engine::Log::info("[oauth] thread iniciada"); break;
        case E::ACCEPTED: engine::Log::info("[oauth] conexao aceita"); break;
        case E::REQUEST_COMPLETE: engine::Log::info("[oauth] requisicao completa"); break;
        case E::REPLIED_OK: engine::Log::info("[oauth] reply ok=true"); break;
        case E::REPLIED_FAILED: engine::Log::info("[oauth] reply ok=false"); break;
        }
    };
    // From here until `stop`, the handler reads `_state` and the pages without a lock, so they
    // must not change while it runs.
    _ouvinte.start(std::move(opcoes), [this](std::string_view pedido) { return _atender(pedido); });
    set_process(true);

    engine::Variant q = engine::Variant::object();
    q["client_id"] = id;
    q["redirect_uri"] = _redirect;
    q["response_type"] = "code";
    q["scope"] = "openid email";
    q["state"] = _state;
    q["nonce"] = nonce;
    q["code_challenge"] = _desafio_de(_verifier);
    q["code_challenge_method"] = "S256";
    // Makes Google show the account chooser even when the browser has a single session.
    q["prompt"] = "select_account";
    return implantacao(_os, _projeto).auth_url + "?" + query(q);
}

engine::LoopbackListener::Reply GoogleOAuth::_atender(std::string_view pedido) {
    Retorno r = ler_retorno(pedido, _state);
    // Copied first because `r` may be moved into `_resultado` below, while the reply still needs
    // both flags.
    const bool fim = r.fim;
    const bool sucesso = r.sucesso;
    {
        std::lock_guard guarda(_trava);
        _notas.push_back(r.categoria);
        if (fim) {
            _resultado = std::move(r);
        }
    }
    return {sucesso ? _pagina_ok : _pagina_falha, fim};
}

// Takes the shared values under the lock and acts on them after releasing it. `cancelar` waits for
// the listener thread, which may itself be waiting for this lock in `_atender`; calling it with
// the lock held could hang both.
void GoogleOAuth::_process(double) {
    std::optional<Retorno> resultado;
    std::vector<std::string> notas;
    {
        std::lock_guard guarda(_trava);
        resultado = std::exchange(_resultado, std::nullopt);
        notas = std::exchange(_notas, {});
    }
    for (const std::string& n : notas) {
        _anotar(n);
    }
    // Looked at before the deadline, so a return that has already arrived still counts in the
    // frame where time runs out.
    if (resultado) {
        if (!resultado->code.empty()) {
            // `cancelar` clears the verifier, so copies are taken first. The signal comes last, so
            // a receiver may start a new flow without this one stopping it.
            const std::string verifier = _verifier;
            const std::string redirect = _redirect;
            cancelar();
            autorizado.emit(resultado->code, verifier, redirect);
        } else {
            _falhar(UiLocale::source(CANCELADO));
        }
        return;
    }
    if (_os.clock().monotonic_ms() > _prazo_ms) {
        _anotar("oauth_flow_timed_out");
        _falhar(UiLocale::source(EXPIROU));
    }
}

void GoogleOAuth::_falhar(const std::string& texto) {
    cancelar();
    falhou.emit(texto);
}

// Can be called at any time, also with no flow running, and emits nothing. The listener is stopped
// before `_state` is cleared because its thread compares requests against it.
void GoogleOAuth::cancelar() {
    set_process(false);
    _app_verifier.clear();
    if (_timer) {
        _timer->stop();
    }
    _ouvinte.stop();
    _state.clear();
    _verifier.clear();
}

void GoogleOAuth::iniciar_app() {
    cancelar();
    _app_verifier = _segredo();
    if (_app_verifier.empty()) {
        _anotar("browser_open_failed");
        _falhar(TEXTO_NAVEGADOR);
        return;
    }
    // Only the challenge goes into the address. The verifier stays in memory and is given out
    // through `app_sondar`.
    const std::string desafio = _desafio_de(_app_verifier);
    std::string locale = UiLocale::locale();
    for (char& c : locale) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // "pt_BR" has become "pt_br" and selects "/pt-br"; "es_MX" selects "/es"; other locales use
    // the site's root.
    const std::string idioma = locale.starts_with("pt") ? "/pt-br" : locale.starts_with("es") ? "/es" : "";
    const std::string endereco = implantacao(_os, _projeto).app_login_site + idioma + "/app-login/?c=" + desafio;
    _prazo_ms = _os.clock().monotonic_ms() + TIMEOUT_MS;
    if (!_os.open_url(endereco)) {
        _anotar("browser_open_failed");
        _falhar(TEXTO_NAVEGADOR);
        return;
    }
    _anotar("app_flow_started");
    app_iniciado.emit(codigo_confirmacao(desafio));
    // A receiver of `app_iniciado` may have cancelled the flow, and then the timer must not start.
    if (!_app_verifier.empty()) {
        _poll().start(APP_POLL_SECONDS);
    }
}

// Called once an ask has been answered, it replaces the 6 s wait with 3 s. After the flow has
// ended it does nothing, so a late answer cannot revive it.
void GoogleOAuth::app_reagendar() {
    if (!_app_verifier.empty()) {
        _poll().start(APP_POLL_SECONDS);
    }
}

void GoogleOAuth::_on_poll_timeout() {
    if (_app_verifier.empty()) {
        return;
    }
    // The app flow has no frame check, so expiry is noticed only when the timer fires, which can
    // be some seconds after the 180 s.
    if (_os.clock().monotonic_ms() > _prazo_ms) {
        _anotar("app_flow_timed_out");
        _falhar(UiLocale::source(EXPIROU));
        return;
    }
    const std::string verifier = _app_verifier;
    // Started before the signal so that the receiver has the last word: its `app_reagendar`
    // shortens the wait and its `cancelar` stops the timer. In the reverse order this start would
    // undo both.
    _poll().start(APP_POLL_SEM_RESPOSTA);
    app_sondar.emit(verifier);
}

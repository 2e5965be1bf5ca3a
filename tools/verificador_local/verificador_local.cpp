/*
 * Answers HTTP requests the way a sign-in service would, in two flows whose state sits behind one
 * lock. In the browser flow, an authorization request stores a short-lived code and an exchange
 * spends it. In the app flow, opening the login page registers a challenge, a completion attaches
 * an identity to it, and a claim with the matching verifier collects that identity. Both flows end
 * in _identidade, which applies the configured fault. The listener passes requests to atender, and
 * the setters change identity, refusal and fault between requests.
 */
#include "tools/verificador_local/verificador_local.hpp"

#include <optional>

#include "engine/core/variant.hpp"
#include "engine/crypto/constant_time.hpp"
#include "engine/crypto/digest.hpp"
#include "src/rede/base64url.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "src/rede/servidor/google_no_servidor.hpp"

namespace {

constexpr auto VALIDADE_DO_CODIGO = std::chrono::minutes(5);
constexpr std::size_t MAX_PEDIDO = 65536;
constexpr std::size_t RESPOSTA_GRANDE = 16385;  // one byte past the server's cap

using Parametros = std::map<std::string, std::string, std::less<>>;

// Builds the whole reply as one string, with Content-Length counted in bytes. Each header line in
// `extra` must end with its own "\r\n", because the blank line that closes the head is added right
// after it.
std::string _resposta(int status, std::string_view corpo, std::string_view tipo = "application/json",
                      std::string_view extra = "") {
    std::string r = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " X") + "\r\n";
    r += "Content-Type: ";
    r += tipo;
    r += "\r\nContent-Length: " + std::to_string(corpo.size()) + "\r\nConnection: close\r\n";
    r += extra;
    r += "\r\n";
    r += corpo;
    return r;
}

std::string _erro(int status, std::string_view motivo) {
    return _resposta(status, engine::Variant({{"error", std::string(motivo)}}).dump());
}

std::string _valor(const Parametros& p, std::string_view chave) {
    auto it = p.find(chave);
    return it == p.end() ? std::string() : it->second;
}

// A missing key and a value that is not a string both give an empty string, so callers have one
// case to handle and no exception to catch.
std::string _texto(const engine::Variant& v, const char* chave) {
    auto it = v.find(chave);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string _novo_codigo() {
    return segredo_base64url(24);
}

}  // namespace

VerificadorLocal::VerificadorLocal(Configuracao configuracao) : _config(std::move(configuracao)) {}

// A name not listed here gives NENHUMA, which means normal service.
VerificadorLocal::Falha VerificadorLocal::falha_de(std::string_view nome) {
    if (nome == "500") return Falha::ERRO_500;
    if (nome == "lento") return Falha::LENTO;
    if (nome == "grande") return Falha::GRANDE;
    if (nome == "nao_json") return Falha::NAO_JSON;
    if (nome == "sem_sub") return Falha::SEM_SUB;
    return Falha::NENHUMA;
}

bool VerificadorLocal::ouvir(uint16_t porta) {
    {
        // Cleared before listening so that an earlier parar does not cut short the slow replies of
        // a new run.
        std::lock_guard g(_trava);
        _parando = false;
    }
    if (!_ouvinte.listen(porta)) {
        return false;
    }
    engine::LoopbackListener::Options o;
    o.max_request_bytes = MAX_PEDIDO;
    o.overflow_reply = _erro(413, "too_large");
    // The handler captures `this`, so the object must stay alive and in place while the listener
    // runs.
    return _ouvinte.start(o, [this](std::string_view pedido) {
        return engine::LoopbackListener::Reply{atender(pedido), false};
    });
}

void VerificadorLocal::parar() {
    {
        std::lock_guard g(_trava);
        // The flag is set and the waiters are woken before the listener is stopped, so a reply
        // held by the LENTO fault can finish instead of delaying the shutdown for its full wait.
        _parando = true;
    }
    _acordar.notify_all();
    _ouvinte.stop();
}

void VerificadorLocal::definir_falha(Falha falha) {
    {
        std::lock_guard g(_trava);
        _config.falha = falha;
    }
    // Wakes a reply held by LENTO, whose wait ends once the fault is a different one.
    _acordar.notify_all();
}

// Codes already issued keep the identity they were created with. The new one applies to later
// authorizations and completions.
void VerificadorLocal::definir_identidade(Identidade identidade) {
    std::lock_guard g(_trava);
    _config.identidade = std::move(identidade);
}

void VerificadorLocal::definir_negar(bool negar) {
    std::lock_guard g(_trava);
    _config.negar = negar;
}

int VerificadorLocal::trocas_aceitas() const {
    std::lock_guard g(_trava);
    return _trocas_aceitas;
}

// Splits the request line at its first two spaces. For "POST /exchange HTTP/1.1" they are at 4 and
// 14, so the method is the first 4 characters and the target the 9 from position 5. A request
// without a blank line is treated as having an empty body.
std::string VerificadorLocal::atender(std::string_view pedido) {
    const std::string_view linha = pedido.substr(0, pedido.find("\r\n"));
    const std::size_t fim = pedido.find("\r\n\r\n");
    const std::string_view corpo = fim == pedido.npos ? std::string_view() : pedido.substr(fim + 4);
    const std::size_t a = linha.find(' ');
    const std::size_t b = linha.find(' ', a == linha.npos ? 0 : a + 1);
    if (a == linha.npos || b == linha.npos) {
        return _erro(400, "bad_request");
    }
    const std::string_view metodo = linha.substr(0, a);
    const std::string_view alvo = linha.substr(a + 1, b - a - 1);
    const std::size_t q = alvo.find('?');
    const std::string_view caminho = alvo.substr(0, q);
    const std::string_view consulta = q == alvo.npos ? std::string_view() : alvo.substr(q + 1);

    // Taken once here and held through the handler, so the private handlers must not lock again.
    // Those that can reach the slow wait receive the lock itself, since the wait has to release
    // it.
    std::unique_lock trava(_trava);
    if (metodo == "GET" && caminho == "/o/oauth2/v2/auth") {
        return _autorizar(consulta);
    }
    if (metodo == "GET" && (caminho == "/app-login/" || caminho.ends_with("/app-login/"))) {
        return _app_login(consulta);
    }
    if (metodo == "POST" && caminho == "/exchange") {
        return _trocar(corpo, trava);
    }
    if (metodo == "POST" && caminho == "/claim") {
        return _reivindicar(corpo, trava);
    }
    if (metodo == "POST" && caminho == "/test/complete") {
        return _completar(corpo);
    }
    return _erro(404, "not_found");
}

std::string VerificadorLocal::_autorizar(std::string_view consulta) {
    const auto p = GoogleOAuth::parametros(consulta);
    if (!p) {
        return _erro(400, "duplicate_parameter");
    }
    // The added spaces make the searches below match whole words: "openid email" becomes " openid
    // email ", while "openidx" does not count as openid.
    const std::string scope = " " + _valor(*p, "scope") + " ";
    const std::string redirect = _valor(*p, "redirect_uri");
    const std::string state = _valor(*p, "state");
    // A SHA-256 digest is 32 bytes, which is 43 characters in unpadded base64url, so another
    // length cannot be an S256 challenge. Bad requests get a 400 and no redirect, because the
    // redirect address itself may be what failed.
    if (_valor(*p, "client_id") != _config.client_id || _valor(*p, "response_type") != "code" ||
        scope.find(" openid ") == scope.npos || scope.find(" email ") == scope.npos ||
        _valor(*p, "code_challenge_method") != "S256" || _valor(*p, "code_challenge").size() != 43 ||
        !GoogleNoServidor::redirect_de_loopback(redirect) || state.empty() || _valor(*p, "nonce").empty()) {
        return _erro(400, "invalid_request");
    }
    engine::Variant volta = engine::Variant::object();
    if (_config.negar) {
        volta["error"] = "access_denied";
    } else {
        const std::string codigo = _novo_codigo();
        if (codigo.empty()) {
            return _erro(500, "no_random");
        }
        // The redirect, challenge and nonce are kept for _trocar to compare with. The identity is
        // copied now, so changing the configured one later does not alter this code.
        _codigos[codigo] = {redirect, _valor(*p, "code_challenge"), _valor(*p, "nonce"), _config.identidade,
                            std::chrono::steady_clock::now() + VALIDADE_DO_CODIGO, false};
        volta["code"] = codigo;
    }
    // The state goes back on refusal as well as on success, so the caller can match either answer
    // to its request.
    volta["state"] = state;
    return _resposta(302, "", "text/plain", "Location: " + redirect + "/?" + GoogleOAuth::query(volta) + "\r\n");
}

// Needs the lock held on entry. The slow case releases it while waiting, which lets other requests
// and the setters proceed.
std::string VerificadorLocal::_identidade(const Identidade& id, std::unique_lock<std::mutex>& trava) {
    switch (_config.falha) {
    case Falha::ERRO_500:
        return _erro(500, "internal");
    case Falha::LENTO:
        // Held past the caller's time-out; `parar` or another fault wakes it
        // at once, so the next request is served.
        _acordar.wait_for(trava, std::chrono::milliseconds(_config.atraso_ms),
                          [this] { return _parando || _config.falha != Falha::LENTO; });
        // A held reply ends as a normal identity, even if it was woken by a switch to another
        // fault. The new fault applies from the next call.
        break;
    case Falha::GRANDE:
        // The padding alone is past the cap, so the reply is too large whatever the length of the
        // identity.
        return _resposta(200, "{\"sub\":\"" + id.sub + "\",\"email\":\"" + id.email + "\",\"x\":\"" +
                                  std::string(RESPOSTA_GRANDE, 'x') + "\"}");
    case Falha::NAO_JSON:
        return _resposta(200, "<html>ok</html>", "text/html");
    case Falha::SEM_SUB:
        return _resposta(200, engine::Variant({{"email", id.email}, {"email_verified", id.email_verified}}).dump());
    case Falha::NENHUMA:
        break;
    }
    return _resposta(200, engine::Variant({{"sub", id.sub}, {"email", id.email}, {"email_verified", id.email_verified}})
                              .dump());
}

std::string VerificadorLocal::_trocar(std::string_view corpo, std::unique_lock<std::mutex>& trava) {
    // Parsing with exceptions off returns a discarded value for malformed JSON, which is tested
    // below.
    const engine::Variant pedido = engine::Variant::parse(corpo, nullptr, false);
    if (pedido.is_discarded() || !pedido.is_object()) {
        return _erro(400, "invalid_json");
    }
    auto it = _codigos.find(_texto(pedido, "code"));
    // Unknown, spent and expired codes get the same answer. A request without a code looks up the
    // empty string, which _autorizar never stores.
    if (it == _codigos.end() || it->second.usada || std::chrono::steady_clock::now() > it->second.expira) {
        return _erro(400, "invalid_grant");
    }
    // A code serves once, even when the rest of the request is wrong.
    Autorizacao& a = it->second;
    a.usada = true;
    // The challenge was sent at authorization and the verifier arrives only now. Hashing the
    // verifier must reproduce the challenge, which ties the exchange to whoever began the flow.
    const std::string desafio = base64url(engine::sha256(_texto(pedido, "code_verifier")));
    if (_texto(pedido, "redirect_uri") != a.redirect_uri || !engine::constant_time_equal(desafio, a.code_challenge)) {
        return _erro(400, "invalid_grant");
    }
    if (_texto(pedido, "nonce") != a.nonce) {
        return _erro(400, "nonce_mismatch");
    }
    // Counted before the fault is applied, so an exchange that passes the checks and is then
    // answered with a 500 still counts, and its code stays spent.
    ++_trocas_aceitas;
    return _identidade(a.identidade, trava);
}

std::string VerificadorLocal::_app_login(std::string_view consulta) {
    const auto p = GoogleOAuth::parametros(consulta);
    const std::string c = p ? _valor(*p, "c") : std::string();
    if (c.size() != 43) {
        return _erro(400, "invalid_challenge");
    }
    // try_emplace leaves an existing entry alone, so reloading the page does not erase an identity
    // already attached. An empty optional means the login is not complete yet.
    _apps.try_emplace(c, std::nullopt);
    const std::string pagina = "<!DOCTYPE html><html><body><p>" + GoogleOAuth::codigo_confirmacao(c) +
                               "</p></body></html>";
    return _resposta(200, pagina, "text/html; charset=utf-8");
}

std::string VerificadorLocal::_completar(std::string_view corpo) {
    const engine::Variant pedido = engine::Variant::parse(corpo, nullptr, false);
    const std::string c = pedido.is_object() ? _texto(pedido, "c") : std::string();
    // Registered challenges are 43 characters long, so the empty string left by a malformed body
    // finds nothing and gets the 404.
    auto it = _apps.find(c);
    if (it == _apps.end()) {
        return _erro(404, "unknown_challenge");
    }
    // Starts from the configured identity and replaces just the fields the request fills in.
    // email_verified always comes from the configuration. Completing again before the claim
    // overwrites the earlier identity.
    Identidade id = _config.identidade;
    if (std::string sub = _texto(pedido, "sub"); !sub.empty()) {
        id.sub = sub;
    }
    if (std::string email = _texto(pedido, "email"); !email.empty()) {
        id.email = email;
    }
    it->second = id;
    return _resposta(200, "{}");
}

std::string VerificadorLocal::_reivindicar(std::string_view corpo, std::unique_lock<std::mutex>& trava) {
    const engine::Variant pedido = engine::Variant::parse(corpo, nullptr, false);
    const std::string verifier = pedido.is_object() ? _texto(pedido, "verifier") : std::string();
    // Tested before the entry is erased, so a claim that gets this 500 can be repeated once the
    // fault is lifted. The other faults apply after the erase and use the claim up.
    if (_config.falha == Falha::ERRO_500) {
        return _erro(500, "internal");
    }
    // The map is keyed by challenge, so the verifier is hashed to find its entry. A caller polling
    // for the result sees the same "pending" for an unknown challenge and for one not completed.
    auto it = _apps.find(base64url(engine::sha256(verifier)));
    if (it == _apps.end() || !it->second) {
        return _erro(404, "pending");
    }
    // Claimable once: a second claim of the same verifier finds nothing.
    const Identidade id = *it->second;
    _apps.erase(it);
    return _identidade(id, trava);
}

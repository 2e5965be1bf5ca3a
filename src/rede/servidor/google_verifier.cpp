/*
 * Sends a single-use code or an app secret to the verifier service as a JSON POST and reduces the
 * outcome to one callback: an identity, a pending mark, or an empty object. Both public calls
 * check the shape of their arguments first, then hand the request to `_enviar` along with a lambda
 * that classifies the response. `_pedido` holds the number of the request in flight and is 0 when
 * there is none; the frame polling and the destructor's cancel depend on it. When a shape check
 * fails or the request cannot start, the callback runs before the call returns, so callers must be
 * ready for it that early.
 */
#include "src/rede/servidor/google_verifier.hpp"

#include <charconv>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/os/os.hpp"
#include "src/rede/diario_google.hpp"

namespace {

constexpr std::size_t CODE_MAXIMO = 4096;
constexpr std::size_t VERIFIER_MINIMO = 43;
constexpr std::size_t VERIFIER_MAXIMO = 128;
constexpr std::size_t REDIRECT_MAXIMO = 64;
constexpr long HTTP_OK = 200;
constexpr long HTTP_NAO_ENCONTRADO = 404;

// Parses without exceptions: malformed text comes back discarded and is turned into null here. A
// valid array or number still passes through, and `_identidade` is what refuses it.
engine::Variant _ler_objeto(const std::string& corpo) {
    engine::Variant v = engine::Variant::parse(corpo, nullptr, false);
    return v.is_discarded() ? engine::Variant() : v;
}

// ":" and a port from 1 to 65535, or nothing.
bool _porta_serve(std::string_view resto) {
    if (resto.empty()) {
        return true;
    }
    if (resto.front() != ':' || resto.size() == 1) {
        return false;
    }
    // The whole rest must be digits that fit an int: ":80x" stops early at "x", and a port too
    // long for an int sets `ec`. ":65536" and ":-1" do parse, so the range test is what refuses
    // them.
    int porta = 0;
    const auto [p, ec] = std::from_chars(resto.data() + 1, resto.data() + resto.size(), porta);
    return ec == std::errc() && p == resto.data() + resto.size() && porta >= 1 && porta <= 65535;
}

}  // namespace

bool GoogleVerifier::endereco_serve(std::string_view endereco) {
    constexpr std::string_view HTTPS = "https://";
    constexpr std::string_view HTTP = "http://";
    const bool seguro = endereco.starts_with(HTTPS);
    if (!seguro && !endereco.starts_with(HTTP)) {
        return false;
    }
    // Space, control characters, DEL and bytes above ASCII are refused along with the listed
    // signs, anywhere in the address, path included.
    for (const char c : endereco) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '\\' || c == '?' || c == '#' || c == '@') {
            return false;
        }
    }
    if (endereco.ends_with('/')) {
        return false;
    }
    const std::string_view resto = endereco.substr(seguro ? HTTPS.size() : HTTP.size());
    const std::string_view autoridade = resto.substr(0, resto.find('/'));
    std::size_t fim_do_host = autoridade.find(':');
    if (autoridade.starts_with('[')) {
        const std::size_t fecha = autoridade.find(']');
        if (fecha == autoridade.npos) {
            return false;
        }
        fim_do_host = fecha + 1;
    }
    const std::string_view host = autoridade.substr(0, fim_do_host);
    if (host.empty() || host == "[]" || !_porta_serve(autoridade.substr(host.size()))) {
        return false;
    }
    return seguro || host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::string GoogleVerifier::endereco_da_implantacao(const engine::Os& os) {
    const std::optional<std::string> ajuste = os.env(VARIAVEL_DO_ENDERECO);
    const std::string_view endereco = ajuste ? engine::utf8::trim(*ajuste) : std::string_view();
    // A setting made of blanks alone trims to nothing and counts as unset, so it brings no
    // warning.
    if (endereco.empty()) {
        return ENDERECO_PADRAO;
    }
    if (!endereco_serve(endereco)) {
        engine::Log::warning(std::string("GoogleVerifier: ") + VARIAVEL_DO_ENDERECO +
                             " nao e https:// nem http:// para esta maquina; uso " + ENDERECO_PADRAO + ".");
        return ENDERECO_PADRAO;
    }
    return std::string(endereco);
}

// Checks the length in bytes, both ends included: 43 and 128 pass, 42 and 129 do not. Both calls
// to the service depend on it before sending.
bool GoogleVerifier::verifier_serve(const std::string& verifier) {
    return verifier.size() >= VERIFIER_MINIMO && verifier.size() <= VERIFIER_MAXIMO;
}

GoogleVerifier::GoogleVerifier(engine::HttpClient& http, const engine::Clock& relogio,
                               std::filesystem::path pasta_de_dados, std::string endereco)
    : _http(http),
      _relogio(relogio),
      _log(pasta_de_dados.empty() ? std::filesystem::path() : pasta_de_dados / LOG),
      _endereco(std::move(endereco)) {
    set_name("GoogleVerifier");
}

GoogleVerifier::~GoogleVerifier() {
    // The pending lambda captures `this`, so the request must be cancelled before the node's
    // memory goes.
    if (_pedido != 0) {
        _http.cancel(_pedido);
    }
}

void GoogleVerifier::definir_prazos(int64_t troca_ms, int64_t claim_ms) {
    _prazo_troca_ms = troca_ms;
    _prazo_claim_ms = claim_ms;
}

void GoogleVerifier::_process(double) {
    // The shared client is polled by whoever waits on it; polling twice in a
    // frame is harmless.
    if (_pedido != 0) {
        _http.poll();
    }
}

// Callers run this before `pronto`, because the callback may free the node, and the log path and
// the signal go with it.
void GoogleVerifier::_anotar(const std::string& categoria) {
    anotar_diario_google(_log, _relogio, categoria);
    troca_concluida.emit(engine::Variant::object(), categoria);
}

bool GoogleVerifier::_identidade(const engine::Variant& v) {
    const auto tem_texto = [&v](const char* chave) {
        auto it = v.find(chave);
        return it != v.end() && it->is_string();
    };
    // The object test comes first because the lookups expect an object. Fields are checked for
    // presence and type alone: an empty string passes, and extra fields reach the callback
    // unchanged.
    return v.is_object() && tem_texto("sub") && tem_texto("email");
}

// Answers whether the request started. On false `fim` is not kept for later, so the caller has to
// answer `pronto` itself.
bool GoogleVerifier::_enviar(const std::string& caminho, const engine::Variant& corpo, int64_t prazo_ms,
                             std::function<void(const engine::HttpResponse&)> fim) {
    engine::HttpRequest r;
    r.method = "POST";
    r.url = _endereco + caminho;
    r.headers = {"Content-Type: application/json"};
    // Bytes that are not valid UTF-8 are replaced; with strict handling the dump would throw on
    // them.
    r.body = corpo.dump(-1, ' ', false, engine::Variant::error_handler_t::replace);
    r.timeout_ms = prazo_ms;
    r.max_body = MAX_RESPOSTA;
    _pedido = _http.start(r, [this, fim = std::move(fim)](const engine::HttpResponse& resposta) {
        // Cleared before `fim` runs: a callback that frees the node then finds nothing to cancel,
        // and the number of a request started from inside the callback is not overwritten with 0.
        _pedido = 0;
        fim(resposta);
    });
    if (_pedido != 0) {
        set_process(true);
    }
    return _pedido != 0;
}

void GoogleVerifier::trocar_codigo(const std::string& code, const std::string& code_verifier,
                                   const std::string& redirect_uri, const std::string& nonce, Pronto pronto) {
    // Of the four texts, `redirect_uri` alone may be empty; it has just an upper bound of 64
    // bytes.
    if (code.empty() || code.size() > CODE_MAXIMO || !verifier_serve(code_verifier) ||
        redirect_uri.size() > REDIRECT_MAXIMO || nonce.empty()) {
        _anotar("request_shape_invalid");
        pronto(engine::Variant::object());
        return;
    }
    const engine::Variant corpo = {
        {"code", code}, {"code_verifier", code_verifier}, {"redirect_uri", redirect_uri}, {"nonce", nonce}};
    const bool foi = _enviar("/exchange", corpo, _prazo_troca_ms, [this, pronto](const engine::HttpResponse& r) {
        // The transport is tested first, since a status means something only when a response
        // arrived. The body is parsed only after a 200.
        if (!r.transport_ok) {
            _anotar("local_request_transport_failed");
            pronto(engine::Variant::object());
        } else if (r.status != HTTP_OK) {
            _anotar("verifier_rejected_request");
            pronto(engine::Variant::object());
        } else if (engine::Variant v = _ler_objeto(r.body); !_identidade(v)) {
            _anotar("verifier_response_invalid");
            pronto(engine::Variant::object());
        } else {
            _anotar("verification_succeeded");
            pronto(v);
        }
    });
    if (!foi) {
        _anotar("local_request_start_failed");
        pronto(engine::Variant::object());
    }
}

void GoogleVerifier::reivindicar(const std::string& segredo, Pronto pronto) {
    if (!verifier_serve(segredo)) {
        _anotar("claim_shape_invalid");
        pronto(engine::Variant::object());
        return;
    }
    const engine::Variant corpo = {{"verifier", segredo}};
    const bool foi = _enviar("/claim", corpo, _prazo_claim_ms, [this, pronto](const engine::HttpResponse& r) {
        if (!r.transport_ok) {
            _anotar("claim_transport_failed");
            // A 404 must be tested before the general status check, which would turn it into a
            // refusal. It leaves no category, so a caller that keeps asking while the sign-in is
            // unfinished does not fill the log.
            pronto(engine::Variant::object());
        } else if (r.status == HTTP_NAO_ENCONTRADO) {
            pronto({{"pendente", true}});
        } else if (r.status != HTTP_OK) {
            _anotar("claim_rejected");
            pronto(engine::Variant::object());
        } else if (engine::Variant v = _ler_objeto(r.body); !_identidade(v)) {
            _anotar("claim_response_invalid");
            pronto(engine::Variant::object());
        } else {
            _anotar("claim_succeeded");
            pronto(v);
        }
    });
    if (!foi) {
        _anotar("claim_request_start_failed");
        pronto(engine::Variant::object());
    }
}

/*
 * Signs peers in with Google accounts, by two routes that meet in `_vincular`. In the first,
 * `_desafio` gives the session a nonce with a deadline and `_entrar` spends it to exchange an
 * authorization code; in the second, `_entrar_app` claims a result with a verifier alone. Both
 * mark the session busy and hand over to a `GoogleVerifier` child, whose answer comes back through
 * a callback. `_sessao_da_tentativa` must accept that answer before anything is done with the
 * session, as the peer may have left meanwhile.
 */
#include "src/rede/servidor/google_no_servidor.hpp"

#include <charconv>
#include <memory>

#include "engine/core/log.hpp"
#include "src/admin/admin_permissions.hpp"
#include "src/rede/base64url.hpp"
#include "src/rede/diario_google.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr std::size_t CODE_MAXIMO = 4096;
// 32 random bytes give 43 base64url characters without padding; `_entrar` accepts a stored
// challenge only at the length `TAMANHO_DO_DESAFIO`, so the two must agree.
constexpr std::size_t BYTES_DO_DESAFIO = 32;
constexpr std::size_t BYTES_DA_MARCA_APP = 16;  // 22 characters
constexpr int64_t SEM_CONTA = -1;

constexpr const char* ESPERE = "TEXT_WAIT_A_FEW_SECONDS_AND_TRY_AGAIN";
constexpr const char* EXPIROU = "TEXT_SIGN_IN_EXPIRED_TRY_AGAIN";
constexpr const char* NAO_VERIFICADO = "TEXT_UNABLE_TO_VERIFY_YOUR_GOOGLE_ACCOUNT_TRY_AGAIN";


// Google's ID tokens carry the flag as a boolean; some relays pass it as text.
bool _email_verificado(const engine::Variant& identidade) {
    const engine::Variant* v = engine::field(identidade, "email_verified");
    // Anything else counts as unverified: a missing field, the number 1 or the text `True`.
    return v && ((v->is_boolean() && v->get<bool>()) || (v->is_string() && v->get_ref<const std::string&>() == "true"));
}

void _limpar_tentativa(engine::Variant& sessao) {
    sessao.erase("google_busy");
    sessao.erase("google_attempt");
}

}  // namespace

GoogleNoServidor::GoogleNoServidor(SessoesDoGoogle& sessoes, Persistencia& store, engine::HttpClient& http,
                                   engine::Os& os, std::string endereco_do_verificador)
    : _sessoes(sessoes), _store(store), _http(http), _os(os), _endereco(std::move(endereco_do_verificador)) {
    set_name("GoogleNoServidor");
}

void GoogleNoServidor::definir_prazos_do_verificador(int64_t troca_ms, int64_t claim_ms) {
    _prazo_troca_ms = troca_ms;
    _prazo_claim_ms = claim_ms;
}

bool GoogleNoServidor::redirect_de_loopback(std::string_view endereco) {
    constexpr std::string_view PREFIXO = "http://127.0.0.1:";
    if (!endereco.starts_with(PREFIXO)) {
        return false;
    }
    std::string_view porta = endereco.substr(PREFIXO.size());
    if (!porta.empty() && (porta.front() == '+' || porta.front() == '-')) {
        if (porta.front() == '-') {
            return false;  // a negative port is never in range
        }
        // `from_chars` does not accept a leading plus, so it is dropped here: `+8080` is read as
        // 8080.
        porta.remove_prefix(1);
    }
    int64_t n = 0;
    const auto [p, ec] = std::from_chars(porta.data(), porta.data() + porta.size(), n);
    // The whole text must be a number in range: `8080/` stops before the end, 0 and 65536 are out
    // of range, and a value too large for `n` fails through `ec`.
    return !porta.empty() && ec == std::errc() && p == porta.data() + porta.size() && n >= 1 && n <= 65535;
}

void GoogleNoServidor::_anotar(std::string_view categoria) {
    const std::filesystem::path pasta = _os.user_data_dir();
    anotar_diario_google(pasta.empty() ? pasta : pasta / LOG, _os.clock(), categoria);
}

void GoogleNoServidor::_erro(int peer, const char* chave) {
    _sessoes.responder(peer, UiLocale::attach({{"o_que", "erro"}, {"onde", "google"}, {"porque", UiLocale::source(chave)}},
                                              "porque"));
}

void GoogleNoServidor::atender(int peer, const engine::Variant& pedido) {
    engine::Variant* sessao = _sessoes.sessao(peer);
    if (!sessao || !sessao->is_object()) {
        return;
    }
    // Charged before the request is looked at, so unknown kinds and requests from signed-in peers
    // use up a token too.
    if (!_sessoes.gastar_ficha_de_entrada(peer)) {
        _anotar("google_rate_limited");
        _erro(peer, ESPERE);
        return;
    }
    if (engine::read_int(*sessao, "conta", SEM_CONTA) >= 0) {
        return;  // signed in: both requests are ignored until the peer leaves
    }
    const std::string o_que = engine::read_text(pedido, "o_que");
    if (o_que == "google_desafio") {
        _desafio(peer, *sessao);
    } else if (o_que == "google_entrar" && engine::read_text(pedido, "modo") == "app") {
        _entrar_app(peer, *sessao, pedido);
    } else if (o_que == "google_entrar") {
        _entrar(peer, *sessao, pedido);
    }
}

void GoogleNoServidor::_desafio(int peer, engine::Variant& sessao) {
    if (engine::read_bool(sessao, "google_busy")) {
        return;
    }
    const std::string nonce = segredo_base64url(BYTES_DO_DESAFIO);
    if (nonce.empty()) {
        _erro(peer, NAO_VERIFICADO);  // no secure bytes: no challenge can be safe
        return;
    }
    // Replaces any earlier unused challenge, so only the latest one can be spent. The monotonic
    // clock keeps the deadline unaffected by changes of the system time.
    sessao["google_nonce"] = nonce;
    sessao["google_until"] = _os.clock().monotonic_ms() + VALIDADE_DO_DESAFIO_MS;
    _sessoes.responder(peer, {{"o_que", "google_desafio"}, {"nonce", nonce}});
}

void GoogleNoServidor::_entrar(int peer, engine::Variant& sessao, const engine::Variant& pedido) {
    const std::string desafio = engine::read_text(sessao, "google_nonce");
    const std::string nonce = engine::read_text(pedido, "nonce");
    const std::string code = engine::read_text(pedido, "code");
    const std::string verifier = engine::read_text(pedido, "code_verifier");
    const std::string redirect = engine::read_text(pedido, "redirect_uri");
    // The first failing check wins. Its category goes to the log alone, while the peer gets the
    // same text for each. A failure here leaves the challenge in the session, so a corrected
    // request can still use it until the deadline.
    const char* falha = nullptr;
    if (desafio.size() != TAMANHO_DO_DESAFIO) {
        falha = "challenge_missing";
    } else if (!nonce.empty() && nonce != desafio) {
        falha = "challenge_mismatch";
    } else if (engine::read_bool(sessao, "google_busy")) {
        falha = "challenge_already_in_progress";
    } else if (_os.clock().monotonic_ms() > engine::read_int(sessao, "google_until")) {
        falha = "challenge_expired";
    } else if (code.empty() || code.size() > CODE_MAXIMO) {
        falha = "authorization_code_invalid_shape";
    } else if (!GoogleVerifier::verifier_serve(verifier)) {
        falha = "pkce_verifier_invalid_shape";
    } else if (!redirect_de_loopback(redirect)) {
        falha = "loopback_redirect_invalid";
    }
    if (falha) {
        _anotar(falha);
        _erro(peer, EXPIROU);
        return;
    }
    // Removed before the exchange starts, so a challenge serves one exchange only: a repeat finds
    // it gone and ends as `challenge_missing`.
    sessao.erase("google_nonce");
    sessao.erase("google_until");
    sessao["google_busy"] = true;
    sessao["google_attempt"] = desafio;
    GoogleVerifier& v = _verificador("verifier_");
    // The callback captures the challenge by value and looks the session up again, because
    // `sessao` may no longer exist when the answer arrives. `v` is still running this callback,
    // hence queued for freeing rather than destroyed.
    v.trocar_codigo(code, verifier, redirect, desafio, [this, peer, desafio, &v](const engine::Variant& identidade) {
        v.queue_free();
        if (engine::Variant* s = _sessao_da_tentativa(peer, desafio)) {
            _vincular(peer, *s, identidade, false);
        }
    });
}

void GoogleNoServidor::_entrar_app(int peer, engine::Variant& sessao, const engine::Variant& pedido) {
    const std::string verifier = engine::read_text(pedido, "verifier");
    if (!GoogleVerifier::verifier_serve(verifier)) {
        _anotar("app_verifier_invalid_shape");
        _erro(peer, EXPIROU);
        return;
    }
    if (engine::read_bool(sessao, "google_busy")) {
        return;
    }
    const std::string marca = segredo_base64url(BYTES_DA_MARCA_APP);
    if (marca.empty()) {
        _erro(peer, NAO_VERIFICADO);
        return;
    }
    sessao["google_busy"] = true;
    // A fresh mark for each claim ties the answer to this attempt; the app route has no challenge
    // to use for that.
    sessao["google_attempt"] = marca;
    GoogleVerifier& v = _verificador("app_verifier_");
    v.reivindicar(verifier, [this, peer, marca, &v](const engine::Variant& identidade) {
        v.queue_free();
        engine::Variant* s = _sessao_da_tentativa(peer, marca);
        if (!s) {
            return;
        }
        // Not a failure: `_sessao_da_tentativa` has already cleared the busy flag, so the peer may
        // ask again with a new claim.
        if (engine::read_bool(identidade, "pendente")) {
            _sessoes.responder(peer, {{"o_que", "google_pendente"}});
            return;
        }
        _vincular(peer, *s, identidade, true);
    });
}

GoogleVerifier& GoogleNoServidor::_verificador(const std::string& prefixo) {
    auto v = std::make_unique<GoogleVerifier>(_http, _os.clock(), _os.user_data_dir(), _endereco);
    v->definir_prazos(_prazo_troca_ms, _prazo_claim_ms);
    v->troca_concluida.connect([this, prefixo](const engine::Variant&, const std::string& etapa) {
        _anotar(prefixo + etapa);
    }, this);
    return *add_child(std::move(v));
}

engine::Variant* GoogleNoServidor::_sessao_da_tentativa(int peer, const std::string& marca) {
    engine::Variant* s = _sessoes.sessao(peer);
    if (!s || !s->is_object() || engine::read_text(*s, "google_attempt") != marca) {
        return nullptr;  // the peer left, or a new session began: the answer is dropped
    }
    // Cleared before the outcome is looked at, so neither a refusal nor a pending claim leaves the
    // session blocked for a new attempt.
    _limpar_tentativa(*s);
    return s;
}

void GoogleNoServidor::_vincular(int peer, engine::Variant& sessao, const engine::Variant& identidade, bool app) {
    int64_t conta = SEM_CONTA;
    // `conta` stays -1 when the identity is empty or its e-mail unverified, and the store is not
    // asked then; a negative id from the store ends in the same refusal.
    if (!identidade.empty() && _email_verificado(identidade)) {
        conta = _store.entrar_google(engine::read_text(identidade, "sub"), engine::read_text(identidade, "email"));
    }
    if (conta < 0) {
        _anotar(app ? "app_verification_or_account_rejected" : "google_verification_or_account_rejected");
        _erro(peer, NAO_VERIFICADO);
        return;
    }
    // From here on `atender` ignores further sign-in requests of this session. A false
    // `bootstrap_verified` only logs a warning, and the login goes on.
    sessao["conta"] = conta;
    if (!AdminPermissions::bootstrap_verified(_store, conta, identidade)) {
        engine::Log::warning(AVISO_DO_PROPRIETARIO);
    }
    _sessoes.responder(peer, {{"o_que", "entrou"},
                              {"personagens", _store.personagens_de(conta)},
                              {"pode_criar_personagem", !_store.limite_personagens_atingido(conta)}});
    _anotar(app ? "app_login_succeeded" : "login_succeeded");
}

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/http/http_client.hpp"
#include "engine/os/clock.hpp"

namespace engine {
class Os;
}  // namespace engine

// The server's caller of the local verifier service, which talks to Google
// and to the web site so that the game server never does: "/exchange" turns
// an authorization code into an identity, "/claim" hands over a finished app
// sign-in. One node serves one attempt; the server makes it as its child and
// frees it once the answer is in. The answer comes through the callback on
// the main thread while the game loop runs on; freeing the node first drops
// the request and its callback is never called.
//
// Each step is a category in "google-auth-verifier.log" and a `troca_concluida`
// emission ({} and the category), so the server can copy it to its own log;
// no code, verifier or address is ever written.
class GoogleVerifier final : public engine::Node {
public:
    using Pronto = std::function<void(const engine::Variant&)>;

    static constexpr const char* ENDERECO_PADRAO = "http://127.0.0.1:8413";
    // The deployment setting that moves the service elsewhere.
    static constexpr const char* VARIAVEL_DO_ENDERECO = "QUORIM_GOOGLE_VERIFIER_URL";
    static constexpr int64_t PRAZO_TROCA_MS = 12000;
    static constexpr int64_t PRAZO_CLAIM_MS = 8000;
    static constexpr std::size_t MAX_RESPOSTA = 16384;
    static constexpr const char* LOG = "google-auth-verifier.log";

    // A PKCE or app verifier has 43 to 128 characters.
    static bool verifier_serve(const std::string& verifier);
    // Whether codes and verifiers may be sent to `endereco`: "https://" and
    // a host, or "http://" to this machine only (127.0.0.1, localhost or
    // [::1]), since the calls carry no secret of their own and plain HTTP
    // must never leave the machine. An optional port and path follow; no
    // user part, query, fragment or final "/", because the call's own path
    // is appended.
    static bool endereco_serve(std::string_view endereco);
    // The service's address for this deployment: VARIAVEL_DO_ENDERECO,
    // trimmed, when set and acceptable; ENDERECO_PADRAO when unset, and also
    // when unacceptable, after a warning that names the setting.
    static std::string endereco_da_implantacao(const engine::Os& os);

    // `pasta_de_dados` is the per-user data folder where the log lives (empty: no log).
    GoogleVerifier(engine::HttpClient& http, const engine::Clock& relogio, std::filesystem::path pasta_de_dados,
                   std::string endereco = ENDERECO_PADRAO);
    ~GoogleVerifier() override;

    // The identity {"sub", "email", ...} as the service gave it, or {}.
    void trocar_codigo(const std::string& code, const std::string& code_verifier, const std::string& redirect_uri,
                       const std::string& nonce, Pronto pronto);
    // The identity, {"pendente": true} while the sign-in is not finished, or {}.
    void reivindicar(const std::string& segredo, Pronto pronto);

    // Tests shorten the waits; the service contract fixes them otherwise.
    void definir_prazos(int64_t troca_ms, int64_t claim_ms);

    engine::Signal<engine::Variant, std::string> troca_concluida;

private:
    void _process(double delta) override;
    void _anotar(const std::string& categoria);
    bool _enviar(const std::string& caminho, const engine::Variant& corpo, int64_t prazo_ms,
                 std::function<void(const engine::HttpResponse&)> fim);
    static bool _identidade(const engine::Variant& v);

    engine::HttpClient& _http;
    const engine::Clock& _relogio;
    std::filesystem::path _log;
    std::string _endereco;
    int64_t _prazo_troca_ms = PRAZO_TROCA_MS;
    int64_t _prazo_claim_ms = PRAZO_CLAIM_MS;
    uint64_t _pedido = 0;
};

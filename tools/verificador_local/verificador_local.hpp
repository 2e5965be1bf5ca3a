#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http/loopback_listener.hpp"

// A stand-in, for development and tests, of the two services a real
// deployment runs beside the game server: the verifier ("/exchange",
// "/claim") and, on the same port, a fake of Google's authorization endpoint
// ("/o/oauth2/v2/auth") and of the web site's app-login page
// ("/app-login/"). They share one store, so a code issued by the fake
// endpoint is what the exchange redeems, with the same checks a real
// verifier makes: the code is known, unused and unexpired, the redirect
// address is the one it was issued for, the PKCE verifier matches its S256
// challenge, and the nonce is the one the authorization carried.
//
// The identity it vouches for, and the faults it plays, are set by the test
// or the developer. It listens on 127.0.0.1 only and is never started by the
// game server.
class VerificadorLocal final {
public:
    static constexpr uint16_t PORTA_PADRAO = 8413;

    enum class Falha { NENHUMA, ERRO_500, LENTO, GRANDE, NAO_JSON, SEM_SUB };

    struct Identidade {
        std::string sub = "google-sub-1";
        std::string email = "jogador@example.com";
        bool email_verified = true;
    };

    struct Configuracao {
        std::string client_id = "test-client";
        Identidade identidade;
        Falha falha = Falha::NENHUMA;
        // The fake endpoint answers with Google's error instead of a code.
        bool negar = false;
        // How long LENTO holds an answer: past the server's time-outs.
        int64_t atraso_ms = 13000;
    };

    explicit VerificadorLocal(Configuracao configuracao);
    ~VerificadorLocal() { parar(); }
    VerificadorLocal(const VerificadorLocal&) = delete;
    VerificadorLocal& operator=(const VerificadorLocal&) = delete;

    // Listens on 127.0.0.1 (0 picks a port) and serves on a thread.
    bool ouvir(uint16_t porta);
    uint16_t porta() const { return _ouvinte.port(); }
    void parar();

    void definir_falha(Falha falha);
    void definir_identidade(Identidade identidade);
    void definir_negar(bool negar);
    // Whether an exchange of the current identity succeeded (for tests).
    int trocas_aceitas() const;

    // One whole HTTP request in, one whole HTTP answer out.
    std::string atender(std::string_view pedido);

    static Falha falha_de(std::string_view nome);

private:
    struct Autorizacao {
        std::string redirect_uri;
        std::string code_challenge;
        std::string nonce;
        Identidade identidade;
        std::chrono::steady_clock::time_point expira;
        bool usada = false;
    };

    std::string _autorizar(std::string_view consulta);
    std::string _trocar(std::string_view corpo, std::unique_lock<std::mutex>& trava);
    std::string _reivindicar(std::string_view corpo, std::unique_lock<std::mutex>& trava);
    std::string _app_login(std::string_view consulta);
    std::string _completar(std::string_view corpo);
    // The identity answer, shaped by the fault in force.
    std::string _identidade(const Identidade& id, std::unique_lock<std::mutex>& trava);

    Configuracao _config;
    mutable std::mutex _trava;
    std::condition_variable _acordar;
    bool _parando = false;
    std::map<std::string, Autorizacao, std::less<>> _codigos;
    // App sign-ins by challenge: pending until completed, claimable once.
    std::map<std::string, std::optional<Identidade>, std::less<>> _apps;
    int _trocas_aceitas = 0;
    engine::LoopbackListener _ouvinte;
};

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "engine/http/http_client.hpp"
#include "engine/os/os.hpp"
#include "src/rede/servidor/google_verifier.hpp"

class Persistencia;

// What the server's sessions offer the Google sign-in: the session of a peer
// (null once the peer is gone), the peer's sign-in budget, and the answer
// on the account road.
class SessoesDoGoogle {
public:
    virtual ~SessoesDoGoogle() = default;
    virtual engine::Variant* sessao(int peer) = 0;
    virtual bool gastar_ficha_de_entrada(int peer) = 0;
    virtual void responder(int peer, const engine::Variant& resposta) = 0;
};

// The server's half of both Google sign-in flows on the account road: the
// challenge ("google_desafio") and the sign-in itself ("google_entrar", in
// its loopback and app forms). The account dispatch hands both requests over
// once it found the session and spent a request token.
//
// A challenge serves once and for 180 s; one verification runs per session
// at a time, and its answer is dropped when the session ended or was replaced
// meanwhile. An identity is accepted only when the verifier vouches that its
// e-mail address is verified, since the address decides who owns the
// deployment. "google-auth-game.log" gets each step's category and nothing
// else: never a code, verifier, nonce or address.
class GoogleNoServidor final : public engine::Node {
public:
    static constexpr int64_t VALIDADE_DO_DESAFIO_MS = 180000;
    static constexpr std::size_t TAMANHO_DO_DESAFIO = 43;  // 32 bytes in base64url
    static constexpr const char* LOG = "google-auth-game.log";
    static constexpr const char* AVISO_DO_PROPRIETARIO = "Admin: não foi possível vincular a conta proprietária.";

    GoogleNoServidor(SessoesDoGoogle& sessoes, Persistencia& store, engine::HttpClient& http, engine::Os& os,
                     std::string endereco_do_verificador = GoogleVerifier::ENDERECO_PADRAO);

    void atender(int peer, const engine::Variant& pedido);

    // "http://127.0.0.1:" and a port from 1 to 65535 (digits, an optional
    // sign), nothing after it.
    static bool redirect_de_loopback(std::string_view endereco);

    // Tests shorten the verifier's waits.
    void definir_prazos_do_verificador(int64_t troca_ms, int64_t claim_ms);

private:
    void _desafio(int peer, engine::Variant& sessao);
    void _entrar(int peer, engine::Variant& sessao, const engine::Variant& pedido);
    void _entrar_app(int peer, engine::Variant& sessao, const engine::Variant& pedido);
    // After the verifier answered: the same session still waiting on this attempt?
    engine::Variant* _sessao_da_tentativa(int peer, const std::string& marca);
    void _vincular(int peer, engine::Variant& sessao, const engine::Variant& identidade, bool app);
    GoogleVerifier& _verificador(const std::string& prefixo);
    void _erro(int peer, const char* chave);
    void _anotar(std::string_view categoria);

    SessoesDoGoogle& _sessoes;
    Persistencia& _store;
    engine::HttpClient& _http;
    engine::Os& _os;
    std::string _endereco;
    int64_t _prazo_troca_ms = GoogleVerifier::PRAZO_TROCA_MS;
    int64_t _prazo_claim_ms = GoogleVerifier::PRAZO_CLAIM_MS;
};

#pragma once

#include <cstdint>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/os/clock.hpp"

class Rede;

// What `Entrada` and the login screen need of the transport: connect, close,
// whether the connection stands or is still being made, the account and
// character requests, and the four notices. `TransporteDeRede` serves it from `Rede`; tests hand a fake.
class TransporteDaEntrada {
public:
    virtual ~TransporteDaEntrada() = default;
    virtual bool entrar(const std::string& endereco, int porta) = 0;
    virtual void desligar() = 0;
    virtual bool conexao_ativa() const = 0;
    virtual bool conectando() const = 0;
    virtual void pedir_conta(const engine::Variant& pedido) = 0;
    // The character requests of the login screen, as account requests.
    virtual void criar_o_personagem(const std::string& nome, const std::string& classe);
    virtual void escolher_o_personagem(int64_t id);
    virtual void excluir_o_personagem(int64_t id);

    virtual engine::Signal<const engine::Variant&>& conta_respondeu() = 0;
    virtual engine::Signal<>& conectado() = 0;
    virtual engine::Signal<const std::string&>& recusado() = 0;
    virtual engine::Signal<>& desconectado() = 0;
};

class TransporteDeRede final : public TransporteDaEntrada {
public:
    explicit TransporteDeRede(Rede& rede) : _rede(rede) {}
    bool entrar(const std::string& endereco, int porta) override;
    void desligar() override;
    bool conexao_ativa() const override;
    bool conectando() const override;
    void pedir_conta(const engine::Variant& pedido) override;
    // Answers itself with an error while not connected.
    void excluir_o_personagem(int64_t id) override;
    engine::Signal<const engine::Variant&>& conta_respondeu() override;
    engine::Signal<>& conectado() override;
    engine::Signal<const std::string&>& recusado() override;
    engine::Signal<>& desconectado() override;

private:
    Rede& _rede;
};

// The client's side of the account road. It connects to a game server, asks
// for the sign-in challenge, carries the Google sign-in that `GoogleOAuth`
// produced to the server, reconnects when the connection was lost or may
// have been lost while the person was in the browser, keeps the character
// list of the last answer, and turns every account answer into a signal. It
// shows nothing itself.
//
// A confirmation is refused only in the server role: after a lost connection
// the transport falls back to the solo role, and an app sign-in in progress
// must still reconnect and poll then.
class Entrada final : public engine::Node {
public:
    static constexpr int PORTA_PADRAO = 8412;
    static constexpr int64_t ESPERA_DE_RECONEXAO_MS = 12000;
    static constexpr int MAX_PERSONAGENS_POR_CONTA = 3;

    Entrada(TransporteDaEntrada& transporte, const engine::Clock& relogio);

    void ligar_google(const std::string& endereco, int porta);
    void confirmar_google(const std::string& code, const std::string& code_verifier, const std::string& redirect_uri);
    void confirmar_google_app(const std::string& verifier);
    engine::Variant achar(const std::string& nome) const;
    // The application was paused or lost the focus.
    void pausado_ou_sem_foco() { _google_sessao_suspeita = true; }

    engine::Signal<const engine::Variant&> escolha_de_personagem;
    engine::Signal<const std::string&> no_mundo;
    engine::Signal<const std::string&, const std::string&> recusado;
    engine::Signal<> conta_criada;
    engine::Signal<const std::string&> google_desafio;
    engine::Signal<> google_pendente;

    engine::Variant personagens = engine::Variant::array();
    bool pode_criar_personagem = true;

    const std::string& nonce() const { return _google_nonce; }
    bool tem_pendente() const { return !_google_pending.empty(); }

private:
    void _enter_tree() override;
    void _exit_tree() override;

    void _on_rede_conectado();
    void _on_rede_recusado();
    void _on_rede_desconectado();
    void _on_rede_conta_respondeu(const engine::Variant& resposta);
    void _enviar_pendente();
    void _reconectar();
    void _tomar_lista(const engine::Variant& resposta);
    void _recusar(const char* onde, const char* chave);

    TransporteDaEntrada& _transporte;
    const engine::Clock& _relogio;
    std::vector<engine::Connection> _ligacoes;

    bool _google_connect = false;
    std::string _google_endpoint;
    int _google_port = PORTA_PADRAO;
    std::string _google_nonce;
    engine::Variant _google_pending = engine::Variant::object();
    bool _google_sessao_suspeita = false;
    int64_t _google_conectando_desde = 0;
};

#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/variant.hpp"
#include "engine/http/loopback_listener.hpp"
#include "engine/os/config_file.hpp"
#include "engine/os/os.hpp"

// Obtains on the player's machine what the server needs to verify a Google
// identity, without a network request of its own: it opens addresses in the
// system browser and, in the loopback flow, listens on 127.0.0.1 for the
// browser's return. The loopback flow is OAuth 2.0 with PKCE (S256) bound to
// the server's challenge as nonce; the app flow opens the web site's
// app-login page with the challenge of a secret verifier and then asks, at
// intervals, whether the server can claim the finished sign-in.
//
// The listener thread touches only its connection, the values fixed before
// it started and, under the lock, the result and the noted categories; the
// main thread collects them once per frame. `cancelar`, leaving the tree and
// destruction all join the thread before anything it reads goes away. Every
// failure is reported once through `falhou`, after the flow was stopped.
// The client log gets categories only, never a code, state or verifier.
class GoogleOAuth final : public engine::Node {
public:
    static constexpr const char* CALLBACK_HOST = "127.0.0.1";
    static constexpr uint16_t CALLBACK_PORT = 50158;
    static constexpr double TIMEOUT = 180.0;
    static constexpr double APP_POLL_SECONDS = 3.0;
    static constexpr int64_t TIMEOUT_MS = 180000;
    static constexpr std::size_t CALLBACK_MAX_BYTES = 8192;
    static constexpr int64_t CALLBACK_CONNECTION_MS = 5000;
    // Where Google's authorization endpoint lives unless the deployment says otherwise.
    static constexpr const char* AUTH_URL_PADRAO = "https://accounts.google.com/o/oauth2/v2/auth";
    static constexpr const char* LOG = "google-auth-client.log";

    // Said when the browser cannot be opened; fixed, not a catalogue key.
    static constexpr const char* TEXTO_NAVEGADOR =
        "Não consegui abrir o navegador. Verifique o navegador padrão e tente novamente.";

    // The deployment's addresses: `AUTH_URL` and `APP_LOGIN_SITE`.
    struct Implantacao {
        std::string auth_url = AUTH_URL_PADRAO;
        std::string app_login_site;
    };

    // What one request on the loopback port comes to.
    struct Retorno {
        std::string categoria;  // noted for the client log
        bool sucesso = false;   // the success page is sent
        bool fim = false;       // the flow ends (with `code`, or with Google's error)
        std::string code;
    };

    // The environment's QUORIM_GOOGLE_CLIENT_ID, trimmed, when not empty;
    // else the setting "google/client_id" of the section "auth", trimmed.
    static std::string client_id(const engine::Os& os, const engine::ConfigFile& projeto);
    // QUORIM_GOOGLE_AUTH_URL and QUORIM_GOOGLE_APP_LOGIN_SITE, else the settings
    // "google/auth_url" and "google/app_login_site" of "auth".
    static Implantacao implantacao(const engine::Os& os, const engine::ConfigFile& projeto);
    // "k=v&k2=v2" in the dictionary's order; every byte but A-Z a-z 0-9 - . _ ~
    // becomes %XX (upper case).
    static std::string query(const engine::Variant& pares);
    // The first four bytes of SHA-256(challenge), big-endian, modulo 10000,
    // as four digits.
    static std::string codigo_confirmacao(std::string_view desafio);
    // The pairs of a query ("a=1&b=x+y"): keys percent-decoded, values with
    // "+" read as a space and then percent-decoded; a pair without "=" is
    // its own key and value. Empty when a key comes twice.
    static std::optional<std::map<std::string, std::string, std::less<>>> parametros(std::string_view consulta);
    // The browser's request on the loopback port, judged against the flow's state value.
    static Retorno ler_retorno(std::string_view pedido, std::string_view state);
    // A whole HTTP answer carrying the small page with `texto`.
    static std::string pagina(std::string_view locale, std::string_view texto);

    GoogleOAuth(engine::Os& os, engine::ConfigFile projeto);
    ~GoogleOAuth() override;

    void iniciar(const std::string& nonce);
    std::string preparar(const std::string& nonce);
    void iniciar_app();
    void app_reagendar();
    void cancelar();

    // Tests run beside each other: they listen on a port of their own
    // (0 picks one) instead of the fixed one.
    void definir_porta_de_retorno(uint16_t porta) { _porta = porta; }
    uint16_t porta_de_retorno() const { return _ouvinte.port(); }
    bool em_fluxo() const { return is_processing(); }
    bool em_fluxo_app() const { return !_app_verifier.empty(); }

    engine::Signal<std::string, std::string, std::string> autorizado;
    engine::Signal<std::string> falhou;
    engine::Signal<std::string> app_iniciado;
    engine::Signal<std::string> app_sondar;

private:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

    engine::LoopbackListener::Reply _atender(std::string_view pedido);
    void _on_poll_timeout();
    void _falhar(const std::string& texto);
    void _anotar(std::string_view categoria);
    engine::Timer& _poll();

    engine::Os& _os;
    engine::ConfigFile _projeto;
    uint16_t _porta = CALLBACK_PORT;

    engine::LoopbackListener _ouvinte;
    std::string _state;
    std::string _verifier;
    std::string _redirect;
    int64_t _prazo_ms = 0;
    std::string _pagina_ok;
    std::string _pagina_falha;
    std::string _app_verifier;
    engine::Timer* _timer = nullptr;

    // Written by the listener thread, taken by the frame check.
    std::mutex _trava;
    std::optional<Retorno> _resultado;
    std::vector<std::string> _notas;
};

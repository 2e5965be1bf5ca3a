/*
 * Exercises the Google sign-in client at two levels. The first tests call its static helpers with
 * fixed input: query encoding, callback parsing, the reply page, the confirmation code and the
 * client id lookup. The later ones run a GoogleOAuth node in a stepped scene tree, send it real
 * HTTP callbacks over loopback TCP and observe its signals, its log and the URLs it opens. Replies
 * come from the node's listener without a tree step, while signals are awaited by stepping the
 * tree. Deadlines follow the fake OS clock, so those tests advance it by hand instead of waiting.
 */
#include "src/rede/cliente/google_oauth.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/crypto/digest.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "src/rede/base64url.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/support/tcp_cliente.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using engine::testing::TcpCliente;

// The code is the first four bytes of the digest, read as a big-endian number, modulo 10000 and
// padded with zeros: 494 becomes "0494". The empty challenge checks that the width stays at four
// whatever the input.
TEST(GoogleOAuth, the_confirmation_code_of_the_pkce_vector) {
    // The challenge of RFC 7636, appendix B.
    const std::string desafio = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
    // SHA-256 of that challenge begins 0d 29 9b 1e: 0x0d299b1e % 10000 = 494.
    EXPECT_EQ(engine::sha256_hex(desafio).substr(0, 8), "0d299b1e");
    EXPECT_EQ(GoogleOAuth::codigo_confirmacao(desafio), "0494");
    EXPECT_EQ(GoogleOAuth::codigo_confirmacao("").size(), 4u);
}

// Pairs come out in insertion order, not sorted: "z" stays ahead of "scope". Letters, digits and -
// _ . ~ pass through. A space becomes %20, not a plus, and "ç" becomes its two UTF-8 bytes,
// %C3%A7. Keys are encoded like values, and an empty object gives an empty string with no stray
// separator.
TEST(GoogleOAuth, query_keeps_order_and_encodes_every_other_byte) {
    engine::Variant q = engine::Variant::object();
    q["z"] = "A-z_0.9~";
    q["scope"] = "openid email";
    q["redirect_uri"] = "http://127.0.0.1:50158";
    q["ç"] = "a+b&c=d/é";
    EXPECT_EQ(GoogleOAuth::query(q), "z=A-z_0.9~&scope=openid%20email&redirect_uri=http%3A%2F%2F127.0.0.1%3A50158&"
                                     "%C3%A7=a%2Bb%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(GoogleOAuth::query(engine::Variant::object()), "");
}

TEST(GoogleOAuth, callback_requests) {
    const std::string S = "estado-certo";
    // sucesso says that a code was obtained, fim that the flow must end. They differ for an error
    // reply carrying the right state: no code, yet nothing left to wait for. Every other refusal
    // leaves both false, so a stray request can't end a sign-in that is still under way.
    struct Caso {
        const char* nome;
        std::string pedido;
        const char* categoria;
        bool sucesso;
        bool fim;
        const char* code;
    };
    const auto get = [](const std::string& alvo) { return "GET " + alvo + " HTTP/1.1\r\nHost: x\r\n\r\n"; };
    // The state outranks an error parameter: with a wrong state the error is reported as a
    // mismatch and doesn't end the flow. Keys are compared after decoding, so %63ode counts as a
    // second code. A second question mark closes the query, which is why the trailing state=x
    // there is no duplicate.
    const Caso casos[] = {
        {"good", get("/?state=" + S + "&code=4%2F0Ab"), "callback_accepted", true, true, "4/0Ab"},
        {"plus is a space in values", get("/?code=a+b&state=" + S), "callback_accepted", true, true, "a b"},
        {"after a second question mark", get("/?state=" + S + "&code=c?state=x"), "callback_accepted", true, true,
         "c"},
        {"wrong state", get("/?state=outro&code=c"), "callback_state_mismatch", false, false, ""},
        {"missing state", get("/?code=c"), "callback_state_mismatch", false, false, ""},
        {"duplicate key", get("/?state=" + S + "&code=c&code=d"), "callback_duplicate_parameter", false, false, ""},
        {"duplicate after decoding", get("/?state=" + S + "&code=c&%63ode=d"), "callback_duplicate_parameter",
         false, false, ""},
        {"error with the right state", get("/?state=" + S + "&error=access_denied"), "google_returned_error",
         false, true, ""},
        {"error with a wrong state", get("/?state=x&error=access_denied"), "callback_state_mismatch", false, false,
         ""},
        {"empty code", get("/?state=" + S + "&code="), "callback_code_missing", false, false, ""},
        {"no code", get("/?state=" + S), "callback_code_missing", false, false, ""},
        {"not GET", "POST /?state=" + S + "&code=c HTTP/1.1\r\n\r\n", "callback_request_invalid", false, false, ""},
        {"no query", get("/favicon.ico"), "callback_request_invalid", false, false, ""},
        {"four parts", "GET /?state=" + S + "&code=c HTTP/1.1 x\r\n\r\n", "callback_request_invalid", false, false,
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const GoogleOAuth::Retorno r = GoogleOAuth::ler_retorno(c.pedido, S);
        EXPECT_EQ(r.categoria, c.categoria);
        EXPECT_EQ(r.sucesso, c.sucesso);
        EXPECT_EQ(r.fim, c.fim);
        EXPECT_EQ(r.code, c.code);
    }
    // Without a flow there is no state to match, whatever the request says.
    EXPECT_EQ(GoogleOAuth::ler_retorno(get("/?state=&code=c"), "").categoria, "callback_state_mismatch");
}

TEST(GoogleOAuth, reply_page_is_a_whole_answer) {
    const std::string p = GoogleOAuth::pagina("pt_BR", "Volte ao <Quorim>");
    // The blank line splits headers from body. The assertion has to stop the test here: npos + 4
    // wraps around to 3, and the checks below would then run on a body cut from the status line.
    const std::size_t fim = p.find("\r\n\r\n");
    ASSERT_NE(fim, std::string::npos);
    const std::string corpo = p.substr(fim + 4);
    EXPECT_TRUE(p.starts_with("HTTP/1.1 200 OK\r\n"));
    // The length is counted in bytes of the body. The line break on each side makes the match
    // cover the whole header, so a longer number with the same leading digits doesn't pass.
    EXPECT_NE(p.find("\r\nContent-Length: " + std::to_string(corpo.size()) + "\r\n"), std::string::npos);
    EXPECT_NE(p.find("\r\nContent-Security-Policy: default-src 'none'; style-src 'unsafe-inline'\r\n"),
              std::string::npos);
    EXPECT_NE(p.find("\r\nCache-Control: no-store\r\n"), std::string::npos);
    // The locale name pt_BR turns into the language tag pt-BR, with a hyphen, as HTML expects.
    EXPECT_NE(corpo.find("lang=\"pt-BR\""), std::string::npos);
    EXPECT_NE(corpo.find("<h1>QUORIM</h1>"), std::string::npos);
    EXPECT_NE(corpo.find("Volte ao &lt;Quorim&gt;"), std::string::npos);
}

// Both sources are trimmed. An environment value made of blanks counts as unset and falls back to
// the project setting; a real one wins over it. With neither, the result is an empty string.
TEST(GoogleOAuth, client_id_from_the_environment_then_the_setting) {
    engine::FakeOs os;
    engine::ConfigFile projeto;
    EXPECT_EQ(GoogleOAuth::client_id(os, projeto), "");
    projeto.set_value("auth", "google/client_id", "  do-projeto \n");
    EXPECT_EQ(GoogleOAuth::client_id(os, projeto), "do-projeto");
    os.env_vars["QUORIM_GOOGLE_CLIENT_ID"] = "   ";
    EXPECT_EQ(GoogleOAuth::client_id(os, projeto), "do-projeto");
    os.env_vars["QUORIM_GOOGLE_CLIENT_ID"] = " do-ambiente ";
    EXPECT_EQ(GoogleOAuth::client_id(os, projeto), "do-ambiente");
}

// A login screen's worth of GoogleOAuth on a stepped tree, listening on a
// port of its own so tests never share one.
class GoogleOAuthFluxo : public ::testing::Test {
protected:
    // The project settings are empty, so the client id can come from the environment alone. The
    // node keeps using this os object, so a test can change env_vars later and the next call sees
    // it. Port 0 lets the system pick a free port, which porta_de_retorno then reports.
    GoogleOAuthFluxo() {
        fs.add_base(QUORIM_SOURCE_DIR);  // the localisation catalogues
        UiLocale::set_game_fs(&fs);
        os.user_data = pasta.path();
        os.env_vars["QUORIM_GOOGLE_CLIENT_ID"] = "test-client";
        os.env_vars["QUORIM_GOOGLE_AUTH_URL"] = "http://127.0.0.1:9/o/oauth2/v2/auth";
        os.env_vars["QUORIM_GOOGLE_APP_LOGIN_SITE"] = "https://site.example";
        oauth = tree.get_root()->add_child(std::make_unique<GoogleOAuth>(os, engine::ConfigFile()));
        oauth->definir_porta_de_retorno(0);
        oauth->autorizado.connect([this](std::string c, std::string v, std::string r) {
            autorizado = {c, v, r};
        });
        oauth->falhou.connect([this](std::string m) { falhas.push_back(m); });
        oauth->app_iniciado.connect([this](std::string c) { codigo = c; });
        oauth->app_sondar.connect([this](std::string v) { sondagens.push_back(v); });
        tree.step(0.016);
    }

    // The locale and the UiLocale file system are shared by the whole process, and some tests
    // change the locale. The pointer to fs must be cleared here, because fs itself is destroyed
    // right after this body.
    ~GoogleOAuthFluxo() override {
        engine::TranslationServer::set_locale("en");
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    // A log that doesn't exist yet reads as an empty string.
    std::string log() const {
        std::ifstream f(pasta / GoogleOAuth::LOG);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The categories of the client log, without their time stamps.
    std::vector<std::string> categorias() const {
        std::vector<std::string> out;
        std::istringstream s(log());
        for (std::string linha; std::getline(s, linha);) {
            // Keeps what follows the first space. A line without a space is kept whole, since npos
            // + 1 is 0.
            out.push_back(linha.substr(linha.find(' ') + 1));
        }
        return out;
    }
    // Blocks until the other side closes the connection, and no tree step runs meanwhile. It
    // therefore works only because the listener answers on its own, apart from the tree.
    std::string callback(const std::string& consulta) {
        TcpCliente c(oauth->porta_de_retorno());
        c.enviar("GET /?" + consulta + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        return c.ler_ate_fechar();
    }
    // Steps the tree until the flow is over, with a deadline far above need.
    void ate_acabar() {
        // Uses real time, as the result arrives from the listener while os.manual_clock stands
        // still. On reaching the deadline the loop just returns, and the caller's own checks then
        // fail.
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (oauth->em_fluxo() && std::chrono::steady_clock::now() < fim) {
            tree.step(0.016);
        }
    }
    // Returns the decoded value. The marker "<sem>" stands for a missing key or a query that
    // couldn't be parsed, so neither is mistaken for an empty value.
    static std::string valor(const std::string& url, const std::string& chave) {
        const auto p = GoogleOAuth::parametros(url.substr(url.find('?') + 1));
        return p && p->contains(chave) ? p->at(chave) : std::string("<sem>");
    }

    engine::testing::TempFolder pasta;
    engine::GameFs fs;
    engine::FakeOs os;
    // Declared after os, so it is destroyed first: the node inside the tree still refers to os.
    engine::SceneTree tree;
    // Owned by the tree. It dangles once the node has been freed with queue_free and a step.
    GoogleOAuth* oauth = nullptr;
    // Code, verifier and redirect address, in that order. It stays unset until the signal fires.
    std::optional<std::tuple<std::string, std::string, std::string>> autorizado;
    std::vector<std::string> falhas;
    std::string codigo;
    // The verifier carried by each poll, in order; its size is the number of polls so far.
    std::vector<std::string> sondagens;
};

// preparar opens the callback port and returns the URL without involving the browser, so the test
// plays the browser's part itself. Bad callbacks come first, on the same open flow, to show that
// none of them uses it up.
TEST_F(GoogleOAuthFluxo, forged_callbacks_are_refused_and_the_real_one_still_signs_in) {
    const std::string url = oauth->preparar("desafio-do-servidor");
    ASSERT_FALSE(url.empty());
    EXPECT_TRUE(url.starts_with("http://127.0.0.1:9/o/oauth2/v2/auth?client_id=test-client&redirect_uri="));
    const std::string q = url.substr(url.find('?') + 1);
    std::vector<std::string> chaves;
    // Split by hand because the order of the keys matters here. The last pair has no separator
    // after it, so p jumps to the end of the string and stops the loop.
    for (std::size_t p = 0; p < q.size();) {
        chaves.push_back(q.substr(p, q.find('=', p) - p));
        const std::size_t e = q.find('&', p);
        p = e == std::string::npos ? q.size() : e + 1;
    }
    EXPECT_EQ(chaves, (std::vector<std::string>{"client_id", "redirect_uri", "response_type", "scope", "state", "nonce",
                                                "code_challenge", "code_challenge_method", "prompt"}));
    const std::string redirect = valor(url, "redirect_uri");
    EXPECT_EQ(redirect, "http://127.0.0.1:" + std::to_string(oauth->porta_de_retorno()));
    EXPECT_EQ(valor(url, "scope"), "openid email");
    EXPECT_EQ(valor(url, "nonce"), "desafio-do-servidor");
    EXPECT_EQ(valor(url, "code_challenge_method"), "S256");
    const std::string state = valor(url, "state");
    // 43 characters is what 32 bytes take in base64url without padding: 256 bits at 6 per
    // character, rounded up.
    EXPECT_EQ(state.size(), 43u);

    // Each refusal shows this same page, so the reply doesn't tell the sender which check failed.
    // The precise reason goes to the log.
    const auto pagina_de_falha = [](const std::string& r) {
        return r.find("This attempt was not completed. Return to Quorim and try again.") != std::string::npos;
    };
    EXPECT_TRUE(pagina_de_falha(callback("state=errado&code=roubado")));
    EXPECT_TRUE(pagina_de_falha(callback("code=roubado")));
    EXPECT_TRUE(pagina_de_falha(callback("state=" + state + "&code=a&code=b")));
    EXPECT_TRUE(pagina_de_falha(callback("state=" + state + "&code=")));
    {
        TcpCliente grande(oauth->porta_de_retorno());
        // The request never finishes its headers, so the answer has to come from its size. It
        // leaves no entry in the log, which is why the list of categories below has five items for
        // six requests.
        grande.enviar("GET /?state=" + state + "&code=" + std::string(9000, 'x'));
        EXPECT_TRUE(pagina_de_falha(grande.ler_ate_fechar()));
    }
    // Gives the node a frame in which to react to the refusals; it must still be waiting
    // afterwards.
    tree.step(0.016);
    EXPECT_TRUE(oauth->em_fluxo());
    EXPECT_FALSE(autorizado);

    const std::string ok = callback("state=" + state + "&code=4%2Fcodigo-secreto");
    EXPECT_NE(ok.find("Return to Quorim to finish signing in."), std::string::npos);
    ate_acabar();
    ASSERT_TRUE(autorizado);
    EXPECT_EQ(std::get<0>(*autorizado), "4/codigo-secreto");
    // The PKCE rule: the challenge sent in the URL is the base64url SHA-256 of the verifier handed
    // over with the code. A verifier from another attempt would not match.
    EXPECT_EQ(base64url(engine::sha256(std::get<1>(*autorizado))), valor(url, "code_challenge"));
    // OAuth requires the token request to repeat the redirect address of the authorization
    // request, so the signal carries the same string, port included.
    EXPECT_EQ(std::get<2>(*autorizado), redirect);
    EXPECT_TRUE(falhas.empty());
    EXPECT_EQ(categorias(), (std::vector<std::string>{"callback_state_mismatch", "callback_state_mismatch",
                                                      "callback_duplicate_parameter", "callback_code_missing",
                                                      "callback_accepted"}));
    // Categories only: no code, state or verifier reaches the log.
    const std::string texto = log();
    EXPECT_EQ(texto.find("codigo-secreto"), std::string::npos);
    EXPECT_EQ(texto.find(state), std::string::npos);
    EXPECT_EQ(texto.find(std::get<1>(*autorizado)), std::string::npos);
    // The flow is over: the port is closed.
    EXPECT_FALSE(TcpCliente(static_cast<uint16_t>(std::stoi(redirect.substr(redirect.rfind(':') + 1)))).conectado());
}

TEST_F(GoogleOAuthFluxo, google_error_with_the_right_state_ends_the_flow) {
    const std::string url = oauth->preparar("n");
    callback("state=" + valor(url, "state") + "&error=access_denied");
    ate_acabar();
    EXPECT_FALSE(autorizado);
    // The signal carries the source text, not a translation; UiLocale::render translates it when
    // it is shown.
    EXPECT_EQ(falhas, std::vector<std::string>{UiLocale::source("TEXT_GOOGLE_SIGN_IN_WAS_CANCELED_YOU_CAN_TRY_AGAIN")});
    EXPECT_EQ(categorias(), std::vector<std::string>{"google_returned_error"});
}

TEST_F(GoogleOAuthFluxo, a_silent_connection_is_dropped_and_the_next_served) {
    const std::string url = oauth->preparar("n");
    // Connects first and sends nothing. The next request has to wait for this one to be dropped,
    // so the test takes about five seconds of real time.
    TcpCliente calado(oauth->porta_de_retorno());
    ASSERT_TRUE(calado.conectado());
    // Served once the silent one's 5000 ms are over.
    const std::string ok = callback("state=" + valor(url, "state") + "&code=c");
    EXPECT_NE(ok.find("Return to Quorim to finish signing in."), std::string::npos);
    // The silent connection is closed without any reply page.
    EXPECT_EQ(calado.ler_ate_fechar(), "");
    ate_acabar();
    EXPECT_TRUE(autorizado);
}

// Four attempts fail in turn, and each adds one message and one log category in the same order. An
// empty nonce and a busy port share both the message and the category.
TEST_F(GoogleOAuthFluxo, refusals_before_the_browser) {
    os.env_vars.erase("QUORIM_GOOGLE_CLIENT_ID");
    EXPECT_EQ(oauth->preparar("n"), "");
    os.env_vars["QUORIM_GOOGLE_CLIENT_ID"] = "test-client";
    EXPECT_EQ(oauth->preparar(""), "");
    engine::LoopbackListener ocupado;
    // Takes a free port and holds it until the test ends, so the node's attempt to listen on that
    // number fails.
    ASSERT_TRUE(ocupado.listen(0));
    oauth->definir_porta_de_retorno(ocupado.port());
    EXPECT_EQ(oauth->preparar("n"), "");
    oauth->definir_porta_de_retorno(0);
    os.open_url_result = false;
    oauth->iniciar("n");
    // The listener was already prepared when the browser failed to open, so the flow has to be
    // ended as well.
    EXPECT_FALSE(oauth->em_fluxo());
    EXPECT_EQ(falhas, (std::vector<std::string>{UiLocale::source("TEXT_GOOGLE_SIGN_IN_IS_NOT_SET_UP_IN_THIS_CLIENT"),
                                                "Unable to open secure sign-in. Try again.",
                                                "Unable to open secure sign-in. Try again.",
                                                GoogleOAuth::TEXTO_NAVEGADOR}));
    EXPECT_EQ(categorias(), (std::vector<std::string>{"client_id_missing", "fixed_callback_unavailable",
                                                      "fixed_callback_unavailable", "browser_open_failed"}));
}

// The client id is this client's setting: the player reads, in each
// language, that this client lacks it and which setting, never that the
// server is at fault.
TEST_F(GoogleOAuthFluxo, a_missing_client_id_names_this_client_and_its_setting_in_every_language) {
    os.env_vars.erase("QUORIM_GOOGLE_CLIENT_ID");
    ASSERT_EQ(oauth->preparar("n"), "");
    ASSERT_EQ(falhas.size(), 1u);
    struct Caso {
        const char* idioma;
        const char* cliente;
        const char* servidor;
    };
    const Caso CASOS[] = {{"en", "this client", "server"}, {"pt_BR", "neste cliente", "servidor"},
                          {"es", "este cliente", "servidor"}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.idioma);
        engine::TranslationServer::set_locale(c.idioma);
        // The one stored message is rendered again under each locale. This works because the
        // signal delivered it untranslated.
        const std::string dito = UiLocale::render(falhas[0]);
        EXPECT_NE(dito.find(c.cliente), std::string::npos) << dito;
        EXPECT_NE(dito.find("google/client_id"), std::string::npos) << dito;
        EXPECT_EQ(dito.find(c.servidor), std::string::npos) << dito;
    }
    EXPECT_EQ(categorias(), std::vector<std::string>{"client_id_missing"});
}

TEST_F(GoogleOAuthFluxo, the_loopback_flow_times_out_after_180_seconds) {
    oauth->iniciar("n");
    ASSERT_EQ(os.opened_urls.size(), 1u);
    // The limit itself still counts as in time: exactly TIMEOUT_MS leaves the flow running, and
    // one millisecond more ends it.
    os.manual_clock.advance_ms(GoogleOAuth::TIMEOUT_MS);
    tree.step(0.016);
    EXPECT_TRUE(falhas.empty());
    os.manual_clock.advance_ms(1);
    tree.step(0.016);
    EXPECT_EQ(falhas, std::vector<std::string>{UiLocale::source("TEXT_SIGN_IN_TIMED_OUT_CLICK_CONTINUE_WITH_GOOGLE_TO_TRY_AGAIN")});
    EXPECT_EQ(categorias(), std::vector<std::string>{"oauth_flow_timed_out"});
    EXPECT_FALSE(oauth->em_fluxo());
}

TEST_F(GoogleOAuthFluxo, app_flow_polls_at_3_then_6_seconds_and_ends_at_the_first_tick_past_the_deadline) {
    // The locale at the moment of the start picks the language part of the site path, pt_BR giving
    // pt-br. It goes back to English straight after, and the URL already opened keeps its
    // language.
    engine::TranslationServer::set_locale("pt_BR");
    oauth->iniciar_app();
    engine::TranslationServer::set_locale("en");
    ASSERT_EQ(os.opened_urls.size(), 1u);
    const std::string& url = os.opened_urls[0];
    const std::string prefixo = "https://site.example/pt-br/app-login/?c=";
    ASSERT_TRUE(url.starts_with(prefixo));
    const std::string desafio = url.substr(prefixo.size());
    // The code shown to the player derives from the challenge in the URL, so the site can work out
    // the same digits.
    EXPECT_EQ(codigo, GoogleOAuth::codigo_confirmacao(desafio));
    // Steps the tree and the clock together by eighths of a second, which
    // add up exactly.
    const auto passar = [this](double segundos) {
        // Adding 0.5 before the cast rounds to the nearest step: 2.875 s gives 23 steps, 0.125 s
        // gives one.
        for (int i = 0; i < static_cast<int>(segundos * 8 + 0.5); ++i) {
            os.manual_clock.advance_ms(125);
            tree.step(0.125);
        }
    };
    passar(2.875);
    EXPECT_TRUE(sondagens.empty());
    passar(0.125);
    ASSERT_EQ(sondagens.size(), 1u);
    // Polls send the verifier, while the browser URL held just its hash, so seeing the URL isn't
    // enough to poll.
    EXPECT_EQ(base64url(engine::sha256(sondagens[0])), desafio);
    // Without an answer from the server the next poll comes 6 s after the first, at 9 s.
    passar(5.875);
    EXPECT_EQ(sondagens.size(), 1u);
    passar(0.125);
    EXPECT_EQ(sondagens.size(), 2u);
    // An answer brings the next poll forward to 3 s later, at 12 s instead of 15 s.
    oauth->app_reagendar();  // the server said "pending"
    passar(3.0);
    EXPECT_EQ(sondagens.size(), 3u);
    // 12 s so far; polls every 6 s until the deadline at 180 s.
    passar(168.0);
    EXPECT_TRUE(falhas.empty());
    // The tick at 180 s is not yet past the deadline, so the timeout waits for the next one, 6 s
    // later.
    passar(6.0);  // the tick at 186 s is the first past the deadline
    EXPECT_EQ(falhas, std::vector<std::string>{UiLocale::source("TEXT_SIGN_IN_TIMED_OUT_CLICK_CONTINUE_WITH_GOOGLE_TO_TRY_AGAIN")});
    EXPECT_FALSE(oauth->em_fluxo_app());
    EXPECT_EQ(categorias(), (std::vector<std::string>{"app_flow_started", "app_flow_timed_out"}));
    EXPECT_EQ(log().find(sondagens[0]), std::string::npos);
}

// The listener is left in the middle of a request. queue_free only marks the node; the step frees
// it, which must close the connection without a reply. The oauth pointer must not be used after
// that step.
TEST_F(GoogleOAuthFluxo, freeing_a_running_flow_joins_the_listener) {
    const std::string url = oauth->preparar("n");
    TcpCliente meio(oauth->porta_de_retorno());
    meio.enviar("GET /?state=");
    oauth->queue_free();
    tree.step(0.016);
    EXPECT_EQ(meio.ler_ate_fechar(), "");
}

}  // namespace

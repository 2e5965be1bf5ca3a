// Google sign-in from one end to the other: `quorim --servidor` as a child
// process, the verifier stand-in on a port of its own, and a headless client
// whose login screen is `Entrada` and `GoogleOAuth` wired as the screen wires
// them, with a "browser" that follows the fake authorization endpoint's
// redirect onto the client's own loopback listener.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/digest.hpp"
#include "engine/http/http_client.hpp"
#include "engine/os/config_file.hpp"
#include "engine/os/files.hpp"
#include "src/rede/cliente/entrada.hpp"
#include "src/rede/servidor/google_no_servidor.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "src/rede/servidor/google_verifier.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

using engine::Variant;
using engine::testing::ProcessoFilho;
using servidor_de_teste::Maquina;
using servidor_de_teste::vezes;

namespace {

// The login screen's share of a client: it asks for the challenge, starts
// the browser flow (or the app flow) with it, and carries what the flow
// produced to the server. Its browser is an HTTP client that follows
// redirects, fed from the addresses the game asked the system to open.
class EntradaDeTeste {
public:
    EntradaDeTeste(ClienteDeTeste& c, const Maquina& m, bool app) : _c(c), _transporte(*c.rede) {
        c.dormir_ms = ClienteDeTeste::PASSO_MS;
        c.os.env_vars["QUORIM_GOOGLE_CLIENT_ID"] = "test-client";
        c.os.env_vars["QUORIM_GOOGLE_AUTH_URL"] = m.endereco_do_verificador() + "/o/oauth2/v2/auth";
        c.os.env_vars["QUORIM_GOOGLE_APP_LOGIN_SITE"] = m.endereco_do_verificador();
        entrada = c.tree.get_root()->add_child(std::make_unique<Entrada>(_transporte, c.os.manual_clock));
        google = c.tree.get_root()->add_child(std::make_unique<GoogleOAuth>(c.os, engine::ConfigFile()));
        google->definir_porta_de_retorno(0);  // tests run beside each other
        entrada->google_desafio.connect([this, app](const std::string& nonce) {
            if (app) {
                google->iniciar_app();
            } else {
                google->iniciar(nonce);
            }
        });
        google->autorizado.connect([this](const std::string& code, const std::string& verifier,
                                          const std::string& redirect) {
            entrada->confirmar_google(code, verifier, redirect);
        });
        google->app_iniciado.connect([this](const std::string& codigo) { codigos.push_back(codigo); });
        google->app_sondar.connect([this](const std::string& verifier) { entrada->confirmar_google_app(verifier); });
        google->falhou.connect([this](const std::string& texto) { falhas.push_back(texto); });
        entrada->google_pendente.connect([this] {
            ++pendentes;
            google->app_reagendar();
        });
        entrada->escolha_de_personagem.connect([this](const Variant& lista) { listas.push_back(lista); });
        entrada->no_mundo.connect([this](const std::string& nome) { no_mundo.push_back(nome); });
        entrada->recusado.connect([this](const std::string& onde, const std::string& porque) {
            recusas.push_back(onde + ": " + porque);
        });
    }

    // Opens `url` in the browser; its last answer after redirects comes in `pagina`.
    void navegar(const std::string& url, const std::string& metodo = "GET", const std::string& corpo = "") {
        engine::HttpRequest r;
        r.method = metodo;
        r.url = url;
        r.body = corpo;
        r.follow_redirects = true;
        r.timeout_ms = 60000;
        _pagina.reset();
        navegador.start(r, [this](const engine::HttpResponse& resposta) { _pagina = resposta; });
    }
    // Steps the client and the browser until `pronto`.
    template <class Cond>
    bool esperar(Cond pronto) {
        return _c.esperar([&] {
            navegador.poll();
            return pronto();
        });
    }
    bool pagina_pronta() const { return _pagina.has_value(); }
    const engine::HttpResponse& pagina() const { return *_pagina; }

    // The address the game handed the system browser last.
    std::string aberto() const { return _c.os.opened_urls.empty() ? std::string() : _c.os.opened_urls.back(); }

    Entrada* entrada = nullptr;
    GoogleOAuth* google = nullptr;
    engine::HttpClient navegador;
    std::vector<Variant> listas;
    std::vector<std::string> no_mundo;
    std::vector<std::string> recusas;
    std::vector<std::string> falhas;
    std::vector<std::string> codigos;
    int pendentes = 0;

private:
    ClienteDeTeste& _c;
    TransporteDeRede _transporte;
    std::optional<engine::HttpResponse> _pagina;
};

std::string log_do_servidor(const Maquina& m, const char* nome) { return m.ler(nome); }

TEST(GooglePontaAPonta, the_browser_flow_signs_a_player_in_who_makes_a_character_and_enters_the_world) {
    Maquina m;
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta);
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    ClienteDeTeste c(m.jogo, m.raiz.path() / "cliente");
    EntradaDeTeste tela(c, m, false);
    tela.entrada->ligar_google("127.0.0.1", porta);
    ASSERT_TRUE(tela.esperar([&] { return !tela.aberto().empty() || !tela.falhas.empty(); })) << "no challenge";
    ASSERT_TRUE(tela.falhas.empty()) << tela.falhas.front();
    const std::string autorizar = tela.aberto();
    const std::string nonce = tela.entrada->nonce();
    EXPECT_TRUE(autorizar.starts_with(m.endereco_do_verificador() + "/o/oauth2/v2/auth?client_id=test-client&"))
        << autorizar;
    EXPECT_NE(autorizar.find("&nonce=" + nonce + "&"), std::string::npos)
        << "the server's challenge is the nonce";

    // The person picks an account; the endpoint sends the browser back to the game's listener.
    tela.navegar(autorizar);
    ASSERT_TRUE(tela.esperar([&] { return !tela.listas.empty() || !tela.recusas.empty(); })) << "no answer";
    ASSERT_TRUE(tela.recusas.empty()) << tela.recusas.front();
    EXPECT_EQ(tela.listas.front(), Variant::array());
    EXPECT_TRUE(tela.entrada->pode_criar_personagem);
    ASSERT_TRUE(tela.esperar([&] { return tela.pagina_pronta(); }));
    EXPECT_EQ(tela.pagina().status, 200);
    EXPECT_NE(tela.pagina().body.find("<h1>QUORIM</h1>"), std::string::npos);
    engine::files::make_dirs(m.saida);
    engine::files::write(m.saida / "pagina_de_retorno.html", tela.pagina().body);

    // A knight, chosen, in the world.
    c.rede->criar_o_personagem("Ana", "knight");
    ASSERT_TRUE(tela.esperar([&] { return tela.listas.size() == 2 || !tela.recusas.empty(); }));
    ASSERT_EQ(tela.listas.back().size(), 1u) << tela.listas.back().dump();
    const Variant ana = tela.entrada->achar("aNA");
    ASSERT_EQ(engine::read_text(ana, "nome"), "Ana");
    c.rede->escolher_o_personagem(engine::read_int(ana, "id"));
    ASSERT_TRUE(tela.esperar([&] { return !tela.no_mundo.empty() && c.rede->meu_id > 0; }));
    EXPECT_EQ(tela.no_mundo, std::vector<std::string>{"Ana"});

    // Every leg left its step, and only its step, in its log.
    const std::string cliente = engine::files::read(c.os.user_data / GoogleOAuth::LOG).value_or("");
    const std::string verificador = log_do_servidor(m, GoogleVerifier::LOG);
    const std::string jogo = log_do_servidor(m, GoogleNoServidor::LOG);
    EXPECT_EQ(vezes(cliente, " callback_accepted\n"), 1) << cliente;
    EXPECT_EQ(vezes(verificador, " verification_succeeded\n"), 1) << verificador;
    EXPECT_EQ(vezes(jogo, " verifier_verification_succeeded\n"), 1) << jogo;
    EXPECT_EQ(vezes(jogo, " login_succeeded\n"), 1) << jogo;
    for (const std::string& log : {cliente, verificador, jogo}) {
        EXPECT_EQ(log.find("jogador@example.com"), std::string::npos);
        EXPECT_EQ(log.find(nonce), std::string::npos);
    }
    const Variant contas = m.tabela("contas.json");
    ASSERT_EQ(contas.size(), 1u) << contas.dump();
    const Variant conta = contas.begin().value();
    EXPECT_EQ(engine::read_text(conta, "provider"), "google");
    EXPECT_EQ(engine::read_text(conta, "google_sub"), "google-sub-1");
}

TEST(GooglePontaAPonta, the_app_flow_shows_the_confirmation_code_and_signs_in_once_the_site_is_done) {
    Maquina m;
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta);
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    ClienteDeTeste c(m.jogo, m.raiz.path() / "cliente");
    EntradaDeTeste tela(c, m, true);
    tela.entrada->ligar_google("127.0.0.1", porta);
    ASSERT_TRUE(tela.esperar([&] { return !tela.codigos.empty() || !tela.falhas.empty(); })) << "no app flow";
    ASSERT_TRUE(tela.falhas.empty()) << tela.falhas.front();
    const std::string site = tela.aberto();
    const std::size_t c_em = site.find("/app-login/?c=");
    ASSERT_NE(c_em, std::string::npos) << site;
    const std::string desafio = site.substr(c_em + 14);
    EXPECT_EQ(desafio.size(), 43u);
    // The game and the site show the same four digits, so the person can
    // tell the page is the one their game opened.
    EXPECT_EQ(tela.codigos, std::vector<std::string>{GoogleOAuth::codigo_confirmacao(desafio)});
    tela.entrada->pausado_ou_sem_foco();  // the person is in the browser
    tela.navegar(site);
    ASSERT_TRUE(tela.esperar([&] { return tela.pagina_pronta(); }));
    EXPECT_NE(tela.pagina().body.find(tela.codigos.front()), std::string::npos) << tela.pagina().body;

    // The game polls while the site is not done, then the site finishes.
    ASSERT_TRUE(tela.esperar([&] { return tela.pendentes >= 2 || !tela.recusas.empty(); }));
    ASSERT_TRUE(tela.recusas.empty()) << tela.recusas.front();
    EXPECT_TRUE(tela.listas.empty());
    tela.navegar(m.endereco_do_verificador() + "/test/complete", "POST",
                 Variant({{"c", desafio}, {"sub", "app-sub"}, {"email", "app@example.com"}}).dump());
    ASSERT_TRUE(tela.esperar([&] { return !tela.listas.empty() || !tela.recusas.empty(); }));
    ASSERT_TRUE(tela.recusas.empty()) << tela.recusas.front();
    EXPECT_EQ(tela.listas.front(), Variant::array());

    const std::string cliente = engine::files::read(c.os.user_data / GoogleOAuth::LOG).value_or("");
    const std::string jogo = log_do_servidor(m, GoogleNoServidor::LOG);
    EXPECT_EQ(vezes(cliente, " app_flow_started\n"), 1) << cliente;
    EXPECT_EQ(vezes(jogo, " app_verifier_claim_succeeded\n"), 1) << jogo;
    EXPECT_EQ(vezes(jogo, " app_login_succeeded\n"), 1) << jogo;
    EXPECT_EQ(jogo.find("app@example.com"), std::string::npos);
    const Variant contas = m.tabela("contas.json");
    ASSERT_EQ(contas.size(), 1u) << contas.dump();
    EXPECT_EQ(engine::read_text(contas.begin().value(), "google_sub"), "app-sub");
}

TEST(GooglePontaAPonta, a_client_gone_mid_exchange_leaves_no_sign_in_behind_and_the_next_one_works) {
    Maquina m;
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta);
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    // The verifier holds its answer until told; the client leaves meanwhile.
    m.verificador.definir_falha(VerificadorLocal::Falha::LENTO);
    {
        ClienteDeTeste c(m.jogo, m.raiz.path() / "primeiro");
        c.dormir_ms = ClienteDeTeste::PASSO_MS;
        ASSERT_TRUE(c.entrar(porta));
        const Variant r = c.responder([](Rede& rede) { rede.pedir_conta({{"o_que", "google_desafio"}}); });
        const std::string nonce = engine::read_text(r, "nonce");
        ASSERT_EQ(nonce.size(), 43u) << r.dump();
        const std::string codigo =
            google_de_teste::codigo(m.verificador, servidor_de_teste::VERIFIER, nonce, servidor_de_teste::REDIRECT);
        c.rede->pedir_conta({{"o_que", "google_entrar"},
                             {"code", codigo},
                             {"code_verifier", servidor_de_teste::VERIFIER},
                             {"redirect_uri", servidor_de_teste::REDIRECT},
                             {"nonce", nonce}});
        ASSERT_TRUE(c.esperar([&] { return m.verificador.trocas_aceitas() == 1; })) << "the exchange never came";
    }
    ASSERT_TRUE(servidor->esperar_na_saida("saiu (0 na sala)")) << servidor->saida();
    m.verificador.definir_falha(VerificadorLocal::Falha::NENHUMA);
    // The answer (or, on a machine slow past the 12 s wait, the time-out)
    // reaches a server whose session is gone: nobody is signed in for it.
    ASSERT_TRUE(servidor_de_teste::esperar_fora([&] {
        return log_do_servidor(m, GoogleNoServidor::LOG).find(" verifier_") != std::string::npos;
    })) << "the attempt never ended";
    std::string jogo = log_do_servidor(m, GoogleNoServidor::LOG);
    EXPECT_EQ(vezes(jogo, "login_succeeded"), 0) << jogo;
    EXPECT_EQ(vezes(jogo, "google_verification_or_account_rejected"), 0) << "a dropped answer is no refusal: " << jogo;
    EXPECT_TRUE(m.tabela("contas.json").empty()) << m.tabela("contas.json").dump();

    // A new connection is a new session: a new challenge and a sign-in that works.
    ClienteDeTeste c(m.jogo, m.raiz.path() / "segundo");
    c.dormir_ms = ClienteDeTeste::PASSO_MS;
    ASSERT_TRUE(c.entrar(porta));
    const Variant r = servidor_de_teste::entrar_com_google(c, m.verificador, {});
    EXPECT_EQ(engine::read_text(r, "o_que"), "entrou") << r.dump();
    jogo = log_do_servidor(m, GoogleNoServidor::LOG);
    EXPECT_EQ(vezes(jogo, " login_succeeded\n"), 1) << jogo;
    EXPECT_EQ(m.tabela("contas.json").size(), 1u);
}

}  // namespace

#include "src/rede/servidor/google_no_servidor.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/crypto/digest.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/admin/admin_permissions.hpp"
#include "src/core/papel.hpp"
#include "src/rede/base64url.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/admin/auditoria_de_teste.hpp"
#include "tests/src/rede/google_de_teste.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace {

using engine::Variant;
using Falha = VerificadorLocal::Falha;

const std::string VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const std::string REDIRECT = "http://127.0.0.1:50158";

// The sessions as the server core keeps them, reduced to what the sign-in
// needs: a dictionary per peer, a sign-in budget and the answers sent.
class SessoesFalsas final : public SessoesDoGoogle {
public:
    Variant* sessao(int peer) override {
        auto it = sessoes.find(peer);
        return it == sessoes.end() ? nullptr : &it->second;
    }
    bool gastar_ficha_de_entrada(int peer) override {
        int& f = fichas.try_emplace(peer, 1000).first->second;
        ++gastas;
        if (f <= 0) {
            return false;
        }
        --f;
        return true;
    }
    void responder(int peer, const Variant& resposta) override { respostas.emplace_back(peer, resposta); }

    std::map<int, Variant> sessoes;
    std::map<int, int> fichas;
    int gastas = 0;
    std::vector<std::pair<int, Variant>> respostas;
};

class GoogleNoServidorTest : public ::testing::Test {
protected:
    GoogleNoServidorTest() {
        Papel::definir(Papel::Qual::SERVIDOR);
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        EXPECT_TRUE(servico.ouvir(0));
        auto g = std::make_unique<GoogleNoServidor>(sessoes, mundo.store(), http, mundo.os,
                                                    "http://127.0.0.1:" + std::to_string(servico.porta()));
        google = tree.get_root()->add_child(std::move(g));
        google->definir_prazos_do_verificador(1500, 1500);
        sessoes.sessoes[7] = nova_sessao();
    }
    ~GoogleNoServidorTest() override {
        AdminPermissions::set_owner_email("");
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }

    static Variant nova_sessao() { return {{"conta", -1}, {"personagem", -1}}; }
    Variant& sessao() { return sessoes.sessoes[7]; }

    void pedir(const Variant& pedido) { google->atender(7, pedido); }
    std::string desafio() {
        pedir({{"o_que", "google_desafio"}});
        return sessoes.respostas.empty() ? "" : engine::read_text(sessoes.respostas.back().second, "nonce");
    }
    // A code the fake endpoint issued for VERIFIER and `nonce`.
    std::string codigo(const std::string& nonce) { return google_de_teste::codigo(servico, VERIFIER, nonce, REDIRECT); }
    static Variant entrar(const std::string& code, const std::string& nonce = "",
                          const std::string& verifier = VERIFIER, const std::string& redirect = REDIRECT) {
        return {{"o_que", "google_entrar"}, {"code", code}, {"code_verifier", verifier}, {"redirect_uri", redirect},
                {"nonce", nonce}};
    }
    // Steps until `n` answers are in or the verifiers are done (a deadline far above need).
    void esperar_respostas(std::size_t n) {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (sessoes.respostas.size() < n && http.pending() > 0 && std::chrono::steady_clock::now() < fim) {
            tree.step(0.016);
            http.poll(20);
        }
        tree.step(0.016);
    }
    std::vector<std::string> categorias() const {
        std::vector<std::string> out;
        std::istringstream s(engine::files::read(mundo.os.user_data / GoogleNoServidor::LOG).value_or(""));
        for (std::string linha; std::getline(s, linha);) {
            out.push_back(linha.substr(linha.find(' ') + 1));
        }
        return out;
    }
    std::string ultima_categoria() const {
        const auto c = categorias();
        return c.empty() ? "" : c.back();
    }
    Variant ultima_resposta() const { return sessoes.respostas.empty() ? Variant() : sessoes.respostas.back().second; }
    static Variant erro(const char* chave) {
        return UiLocale::attach({{"o_que", "erro"}, {"onde", "google"}, {"porque", UiLocale::source(chave)}}, "porque");
    }

    mundo_de_teste::Mundo mundo;
    AuditoriaDeTeste auditoria{mundo.os};
    engine::GameFs fs;
    VerificadorLocal servico{{}};
    engine::HttpClient http;
    engine::SceneTree tree;
    SessoesFalsas sessoes;
    GoogleNoServidor* google = nullptr;
};

TEST(GoogleNoServidorEndereco, loopback_redirects) {
    const std::pair<const char*, bool> casos[] = {
        {"http://127.0.0.1:50158", true},  {"http://127.0.0.1:1", true},     {"http://127.0.0.1:65535", true},
        {"http://127.0.0.1:+8080", true},  {"http://127.0.0.1:0", false},    {"http://127.0.0.1:65536", false},
        {"http://127.0.0.1:-1", false},    {"http://127.0.0.1:", false},     {"http://127.0.0.1:+", false},
        {"http://127.0.0.1:50158/", false}, {"http://127.0.0.1:50158/x", false}, {"http://localhost:50158", false},
        {"https://127.0.0.1:50158", false}, {"http://127.0.0.10:50158", false}, {"http://127.0.0.1:5 0", false},
    };
    for (const auto& [endereco, vale] : casos) {
        SCOPED_TRACE(endereco);
        EXPECT_EQ(GoogleNoServidor::redirect_de_loopback(endereco), vale);
    }
}

TEST_F(GoogleNoServidorTest, loopback_checks_in_their_order) {
    struct Caso {
        const char* nome;
        std::function<void(Variant&)> preparar;  // the session after a fresh challenge
        Variant pedido;
        const char* categoria;
    };
    const std::string D = std::string(43, 'D');
    const auto desafiada = [D](Variant& s) {
        s["google_nonce"] = D;
        s["google_until"] = 180000;
    };
    const auto e = [](const char* code, const std::string& nonce, const std::string& verifier, const char* redirect) {
        return entrar(code, nonce, verifier, redirect);
    };
    const Caso casos[] = {
        {"no challenge", [](Variant&) {}, entrar("c"), "challenge_missing"},
        {"no challenge and a bad code", [](Variant&) {}, entrar(""), "challenge_missing"},
        {"challenge of 42", [](Variant& s) { s["google_nonce"] = std::string(42, 'D'); s["google_until"] = 9; },
         entrar("c"), "challenge_missing"},
        {"another nonce", desafiada, entrar("c", std::string(43, 'X')), "challenge_mismatch"},
        {"another nonce while busy", [&](Variant& s) { desafiada(s); s["google_busy"] = true; },
         entrar("c", std::string(43, 'X')), "challenge_mismatch"},
        {"busy", [&](Variant& s) { desafiada(s); s["google_busy"] = true; }, entrar("c", D),
         "challenge_already_in_progress"},
        {"expired", [D](Variant& s) { s["google_nonce"] = D; s["google_until"] = -1; }, entrar(""),
         "challenge_expired"},
        {"empty code", desafiada, entrar(""), "authorization_code_invalid_shape"},
        {"code of 4097", desafiada, entrar(std::string(4097, 'c')), "authorization_code_invalid_shape"},
        {"code not a text", desafiada, Variant{{"o_que", "google_entrar"}, {"code", 5}}, "authorization_code_invalid_shape"},
        {"verifier of 42", desafiada, e("c", "", std::string(42, 'v'), REDIRECT.c_str()), "pkce_verifier_invalid_shape"},
        {"verifier of 129", desafiada, e("c", "", std::string(129, 'v'), REDIRECT.c_str()),
         "pkce_verifier_invalid_shape"},
        {"redirect with a path", desafiada, e("c", "", VERIFIER, "http://127.0.0.1:50158/"),
         "loopback_redirect_invalid"},
        {"redirect to port 0", desafiada, e("c", "", VERIFIER, "http://127.0.0.1:0"), "loopback_redirect_invalid"},
        {"redirect to another host", desafiada, e("c", "", VERIFIER, "http://evil.example:50158"),
         "loopback_redirect_invalid"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sessao() = nova_sessao();
        c.preparar(sessao());
        const Variant antes = sessao();
        sessoes.respostas.clear();
        pedir(c.pedido);
        EXPECT_EQ(ultima_categoria(), c.categoria);
        EXPECT_EQ(ultima_resposta(), erro("TEXT_SIGN_IN_EXPIRED_TRY_AGAIN"));
        EXPECT_EQ(sessao(), antes);  // a refusal leaves the challenge as it was
        EXPECT_EQ(http.pending(), 0u);
    }
}

TEST_F(GoogleNoServidorTest, loopback_sign_in_links_the_account_and_spends_the_challenge) {
    const std::string d = desafio();
    ASSERT_EQ(d.size(), 43u);
    EXPECT_EQ(engine::read_int(sessao(), "google_until"), GoogleNoServidor::VALIDADE_DO_DESAFIO_MS);
    // An empty nonce is accepted: the exchange carries the session's challenge,
    // which is what the authorization was bound to.
    pedir(entrar(codigo(d)));
    EXPECT_FALSE(engine::has_field(sessao(), "google_nonce"));
    EXPECT_TRUE(engine::read_bool(sessao(), "google_busy"));
    esperar_respostas(2);
    const Variant r = ultima_resposta();
    EXPECT_EQ(engine::read_text(r, "o_que"), "entrou");
    EXPECT_EQ(engine::read_array(r, "personagens"), Variant::array());
    EXPECT_TRUE(engine::read_bool(r, "pode_criar_personagem"));
    const int64_t conta = engine::read_int(sessao(), "conta", -1);
    EXPECT_GE(conta, 0);
    EXPECT_FALSE(engine::has_field(sessao(), "google_busy"));
    EXPECT_FALSE(engine::has_field(sessao(), "google_attempt"));
    EXPECT_EQ(mundo.store().email_da_conta(conta), "jogador@example.com");
    EXPECT_EQ(categorias(), (std::vector<std::string>{"verifier_verification_succeeded", "login_succeeded"}));
    EXPECT_NE(engine::files::read(mundo.os.user_data / GoogleVerifier::LOG).value_or("").find(" verification_succeeded\n"),
              std::string::npos);

    // Signed in: neither request is answered, but each spends a sign-in token.
    const std::size_t respostas = sessoes.respostas.size();
    const int gastas = sessoes.gastas;
    pedir({{"o_que", "google_desafio"}});
    pedir(entrar("c", d));
    EXPECT_EQ(sessoes.respostas.size(), respostas);
    EXPECT_EQ(sessoes.gastas, gastas + 2);

    // Nothing secret in either log.
    for (const char* log : {GoogleNoServidor::LOG, GoogleVerifier::LOG}) {
        const std::string texto = engine::files::read(mundo.os.user_data / log).value_or("");
        EXPECT_EQ(texto.find(d), std::string::npos);
        EXPECT_EQ(texto.find(VERIFIER), std::string::npos);
        EXPECT_EQ(texto.find("jogador"), std::string::npos);
    }
}

TEST_F(GoogleNoServidorTest, a_challenge_serves_once_and_a_new_one_replaces_the_old) {
    const std::string primeiro = desafio();
    const std::string segundo = desafio();
    EXPECT_NE(primeiro, segundo);
    pedir(entrar(codigo(primeiro), primeiro));
    EXPECT_EQ(ultima_categoria(), "challenge_mismatch");
    pedir(entrar(codigo(segundo), segundo));
    // A challenge while the verification runs gets no answer.
    const std::size_t n = sessoes.respostas.size();
    pedir({{"o_que", "google_desafio"}});
    EXPECT_EQ(sessoes.respostas.size(), n);
    esperar_respostas(n + 1);
    EXPECT_EQ(ultima_categoria(), "login_succeeded");
}

TEST_F(GoogleNoServidorTest, the_third_request_in_the_first_second_is_rate_limited) {
    sessoes.fichas[7] = 2;
    desafio();
    desafio();
    pedir({{"o_que", "google_desafio"}});
    EXPECT_EQ(ultima_resposta(), erro("TEXT_WAIT_A_FEW_SECONDS_AND_TRY_AGAIN"));
    EXPECT_EQ(categorias(), std::vector<std::string>{"google_rate_limited"});
}

TEST_F(GoogleNoServidorTest, refused_identities) {
    struct Caso {
        const char* nome;
        VerificadorLocal::Identidade identidade;
        Falha falha;
        std::vector<std::string> categorias;
    };
    const Caso casos[] = {
        {"e-mail not verified", {"sub-x", "x@example.com", false}, Falha::NENHUMA,
         {"verifier_verification_succeeded", "google_verification_or_account_rejected"}},
        {"e-mail the store refuses", {"sub-y", "sem-arroba", true}, Falha::NENHUMA,
         {"verifier_verification_succeeded", "google_verification_or_account_rejected"}},
        {"verifier fails", {"sub-z", "z@example.com", true}, Falha::ERRO_500,
         {"verifier_verifier_rejected_request", "google_verification_or_account_rejected"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sessao() = nova_sessao();
        std::filesystem::remove(mundo.os.user_data / GoogleNoServidor::LOG);
        servico.definir_identidade(c.identidade);
        servico.definir_falha(c.falha);
        pedir(entrar(codigo(desafio())));
        esperar_respostas(sessoes.respostas.size() + 1);
        EXPECT_EQ(ultima_resposta(), erro("TEXT_UNABLE_TO_VERIFY_YOUR_GOOGLE_ACCOUNT_TRY_AGAIN"));
        EXPECT_EQ(engine::read_int(sessao(), "conta", -1), -1);
        EXPECT_FALSE(engine::has_field(sessao(), "google_busy"));
        EXPECT_EQ(categorias(), c.categorias);
    }
}

TEST_F(GoogleNoServidorTest, the_owner_is_raised_only_with_a_verified_address) {
    AdminPermissions::set_owner_email("dono@example.com");
    servico.definir_identidade({"sub-dono", "Dono@Example.com", false});
    pedir(entrar(codigo(desafio())));
    esperar_respostas(2);
    EXPECT_EQ(ultima_resposta(), erro("TEXT_UNABLE_TO_VERIFY_YOUR_GOOGLE_ACCOUNT_TRY_AGAIN"));
    EXPECT_TRUE(auditoria.linhas().empty());

    servico.definir_identidade({"sub-dono", "Dono@Example.com", true});
    pedir(entrar(codigo(desafio())));
    esperar_respostas(4);
    EXPECT_EQ(engine::read_text(ultima_resposta(), "o_que"), "entrou");
    const int64_t conta = engine::read_int(sessao(), "conta", -1);
    EXPECT_EQ(AdminPermissions::role(mundo.store(), conta), "SUPER_ADMIN");
    ASSERT_EQ(auditoria.linhas().size(), 1u);
    EXPECT_NE(auditoria.linhas()[0].find("BOOTSTRAP_OWNER"), std::string::npos);
}

TEST_F(GoogleNoServidorTest, a_disconnect_mid_exchange_drops_the_answer) {
    servico.definir_falha(Falha::LENTO);
    pedir(entrar(codigo(desafio())));
    const std::size_t n = sessoes.respostas.size();
    sessoes.sessoes.erase(7);  // the peer left
    esperar_respostas(n + 1);
    EXPECT_EQ(sessoes.respostas.size(), n);
    EXPECT_EQ(categorias(), std::vector<std::string>{"verifier_local_request_transport_failed"});
    // The new connection's session starts without a challenge.
    sessoes.sessoes[7] = nova_sessao();
    pedir(entrar("c"));
    EXPECT_EQ(ultima_categoria(), "challenge_missing");

    // A session replaced while its verification ran drops the answer too.
    servico.definir_falha(Falha::NENHUMA);
    pedir(entrar(codigo(desafio())));
    sessoes.sessoes[7] = nova_sessao();
    const std::size_t m = sessoes.respostas.size();
    esperar_respostas(m + 1);
    EXPECT_EQ(sessoes.respostas.size(), m);
    EXPECT_EQ(engine::read_int(sessao(), "conta", -1), -1);
}

TEST_F(GoogleNoServidorTest, app_sign_in) {
    const std::string desafio_app = base64url(engine::sha256(VERIFIER));
    const Variant pedido{{"o_que", "google_entrar"}, {"modo", "app"}, {"verifier", VERIFIER}};

    pedir({{"o_que", "google_entrar"}, {"modo", "app"}, {"verifier", "curto"}});
    EXPECT_EQ(ultima_resposta(), erro("TEXT_SIGN_IN_EXPIRED_TRY_AGAIN"));
    EXPECT_EQ(ultima_categoria(), "app_verifier_invalid_shape");

    // Not finished yet: "google_pendente" and no log line.
    pedir(pedido);
    EXPECT_EQ(engine::read_text(sessao(), "google_attempt").size(), 22u);
    const std::size_t n = sessoes.respostas.size();
    pedir(pedido);  // while the claim runs: no answer
    esperar_respostas(n + 1);
    EXPECT_EQ(sessoes.respostas.size(), n + 1);
    EXPECT_EQ(ultima_resposta(), (Variant{{"o_que", "google_pendente"}}));
    EXPECT_EQ(categorias().size(), 1u);

    servico.atender("GET /app-login/?c=" + desafio_app + " HTTP/1.1\r\n\r\n");
    servico.atender("POST /test/complete HTTP/1.1\r\n\r\n{\"c\":\"" + desafio_app + "\"}");
    servico.definir_falha(Falha::ERRO_500);
    pedir(pedido);
    esperar_respostas(n + 2);
    EXPECT_EQ(ultima_resposta(), erro("TEXT_UNABLE_TO_VERIFY_YOUR_GOOGLE_ACCOUNT_TRY_AGAIN"));

    servico.definir_falha(Falha::NENHUMA);
    pedir(pedido);
    esperar_respostas(n + 3);
    EXPECT_EQ(engine::read_text(ultima_resposta(), "o_que"), "entrou");
    EXPECT_GE(engine::read_int(sessao(), "conta", -1), 0);
    EXPECT_EQ(categorias(), (std::vector<std::string>{"app_verifier_invalid_shape", "app_verifier_claim_rejected",
                                                      "app_verification_or_account_rejected",
                                                      "app_verifier_claim_succeeded", "app_login_succeeded"}));
}

}  // namespace

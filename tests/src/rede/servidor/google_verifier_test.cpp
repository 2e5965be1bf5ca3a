/*
 * Exercises GoogleVerifier against an HTTP service on the loopback interface that can be told to
 * fail in chosen ways. A test gets a code from that service, hands it to a verifier living in a
 * scene tree, then steps the tree and the HTTP client until the callback has an answer. An outcome
 * shows in two places: the callback receives an identity, an empty object or a pending mark, while
 * the troca_concluida signal names the stage that ended the attempt and fills etapas. The fixture
 * shares etapas among all its verifiers, so a test clears it between attempts it wants to judge
 * apart.
 */
#include "src/rede/servidor/google_verifier.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/scene_tree.hpp"
#include "engine/crypto/digest.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/manual_clock.hpp"
#include "src/rede/base64url.hpp"
#include "tests/src/rede/google_de_teste.hpp"
#include "tests/support/data_folder.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace {

using Falha = VerificadorLocal::Falha;

// At 43 characters this is the shortest length the shape check lets through (42 is refused further
// down). It also serves as the secret of the claim tests.
const std::string VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const std::string NONCE = "nonce-do-servidor";

// The server side of one attempt against the local stand-in, on a port of
// its own, with the verifier stepping in a tree as the server would run it.
class GoogleVerifierTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so base() has a meaningful address only once this
    // call has returned.
    GoogleVerifierTest() { EXPECT_TRUE(servico.ouvir(0)); }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(servico.porta()); }

    // A code issued by the fake endpoint for VERIFIER, as a browser would get it.
    std::string codigo(const std::string& redirect = "http://127.0.0.1:50158") {
        return google_de_teste::codigo(servico, VERIFIER, NONCE, redirect);
    }

    // Adds one more verifier to the tree on every call; the earlier ones stay there until the
    // fixture goes. The tree owns the node, so the returned reference is good only until the node
    // is freed.
    GoogleVerifier& novo(const std::string& endereco) {
        auto v = std::make_unique<GoogleVerifier>(http, relogio, pasta.path(), endereco);
        // Both deadlines are read from lento_ms at this moment, so a test that changes it affects
        // only the verifiers made afterwards.
        v->definir_prazos(lento_ms, lento_ms);
        GoogleVerifier* bruto = tree.get_root()->add_child(std::move(v));
        // Connected before the caller can start a request, because a refusal on shape emits its
        // stage inside the very call that makes the request.
        bruto->troca_concluida.connect([this](engine::Variant, std::string etapa) { etapas.push_back(etapa); });
        return *bruto;
    }

    // Steps the tree until the answer is in (a deadline far above need).
    engine::Variant esperar(std::optional<engine::Variant>& r) {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The loop ends at once if r already holds a value, so a test that reuses one optional
        // must reset it before the next request.
        while (!r && std::chrono::steady_clock::now() < fim) {
            tree.step(0.016);
            http.poll(20);
        }
        // The text differs from both the empty object of a failure and the pending object, so a
        // request that never answers cannot pass for either.
        return r.value_or(engine::Variant("sem resposta"));
    }

    // Sends the fixed VERIFIER and NONCE, the pair codigo() authorizes with; a test that needs
    // another pair calls trocar_codigo itself.
    engine::Variant trocar(const std::string& endereco, const std::string& code,
                           const std::string& redirect = "http://127.0.0.1:50158") {
        std::optional<engine::Variant> r;
        novo(endereco).trocar_codigo(code, VERIFIER, redirect, NONCE, [&r](const engine::Variant& v) { r = v; });
        return esperar(r);
    }

    engine::Variant reivindicar(const std::string& segredo) {
        std::optional<engine::Variant> r;
        novo(base()).reivindicar(segredo, [&r](const engine::Variant& v) { r = v; });
        return esperar(r);
    }

    // Gives an empty text when the file does not exist, so a check that something is absent means
    // little unless another check finds an expected line.
    std::string log() const {
        std::ifstream f(pasta / GoogleVerifier::LOG);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    engine::testing::TempFolder pasta;
    engine::ManualClock relogio;
    engine::HttpClient http;
    // Declared after http so that it is destroyed first: the verifiers in the tree were built with
    // that client and must not outlive it.
    engine::SceneTree tree;
    VerificadorLocal servico{{}};
    // Short enough that the held answer is a time-out without a long test;
    // far above what a loopback answer needs.
    int64_t lento_ms = 1500;
    std::vector<std::string> etapas;
};

TEST(GoogleVerifierEndereco, only_https_or_plain_http_to_this_machine_carries_sign_ins) {
    // The host is compared whole: 127.0.0.1.example.com begins like the loopback address and is
    // still refused over plain http. Ports run from 1 to 65535, so 0, 65536, an empty port and
    // 84x3 fail. A path such as /quorim may follow, but not a closing slash, a query, a fragment
    // or a user name. The scheme must be in lower case.
    const std::pair<const char*, bool> casos[] = {
        {"http://127.0.0.1:8413", true},
        {"http://127.0.0.1", true},
        {"http://localhost:9000", true},
        {"http://[::1]:8413", true},
        {"https://verificador.example.com", true},
        {"https://verificador.example.com:8443/quorim", true},
        {"https://[2001:db8::1]:443", true},
        {"http://10.0.0.5:8413", false},
        {"http://verificador.example.com", false},
        {"http://127.0.0.1.example.com:8413", false},
        {"http://localhost.example.com", false},
        {"http://127.0.0.1:0", false},
        {"http://127.0.0.1:65536", false},
        {"http://127.0.0.1:", false},
        {"http://127.0.0.1:84x3", false},
        {"http://127.0.0.1:8413/", false},
        {"https://example.com/?x=1", false},
        {"https://example.com#a", false},
        {"https://user@example.com", false},
        {"http://127.0.0.1@example.com", false},
        {"https://", false},
        {"https://[]", false},
        {"https://[::1", false},
        {"https://exa mple.com", false},
        {"ftp://127.0.0.1", false},
        {"HTTP://127.0.0.1:8413", false},
        {"127.0.0.1:8413", false},
        {"", false},
    };
    for (const auto& [endereco, serve] : casos) {
        EXPECT_EQ(GoogleVerifier::endereco_serve(endereco), serve) << endereco;
    }

    engine::FakeOs os;
    // With the variable unset or blank the default applies. A usable value is trimmed first, so
    // the leading space and the line break around port 9123 do no harm.
    EXPECT_EQ(GoogleVerifier::endereco_da_implantacao(os), "http://127.0.0.1:8413");
    os.env_vars[GoogleVerifier::VARIAVEL_DO_ENDERECO] = "  ";
    EXPECT_EQ(GoogleVerifier::endereco_da_implantacao(os), "http://127.0.0.1:8413");
    os.env_vars[GoogleVerifier::VARIAVEL_DO_ENDERECO] = " http://127.0.0.1:9123\n";
    EXPECT_EQ(GoogleVerifier::endereco_da_implantacao(os), "http://127.0.0.1:9123");
    engine::testing::LogCapture avisos;
    os.env_vars[GoogleVerifier::VARIAVEL_DO_ENDERECO] = "http://verificador.example.com";
    // A refused setting falls back to the default instead of stopping the server, and the warning
    // names the variable so that the operator can find it.
    EXPECT_EQ(GoogleVerifier::endereco_da_implantacao(os), "http://127.0.0.1:8413");
    EXPECT_TRUE(avisos.said({"QUORIM_GOOGLE_VERIFIER_URL"}));
    EXPECT_FALSE(avisos.said({"example.com"})) << "the setting's value is not repeated";
}

TEST_F(GoogleVerifierTest, exchange_answers) {
    struct Caso {
        const char* nome;
        Falha falha;
        const char* caminho;
        const char* etapa;
        bool identidade;
    };
    // The 404 comes from the path, not from a fault: /outro is appended to the base address. An
    // oversized body and a time-out share one stage, as neither yields a complete response to
    // judge.
    const Caso casos[] = {
        {"good", Falha::NENHUMA, "", "verification_succeeded", true},
        {"no sub", Falha::SEM_SUB, "", "verifier_response_invalid", false},
        {"not JSON", Falha::NAO_JSON, "", "verifier_response_invalid", false},
        {"404", Falha::NENHUMA, "/outro", "verifier_rejected_request", false},
        {"500", Falha::ERRO_500, "", "verifier_rejected_request", false},
        {"over 16384 bytes", Falha::GRANDE, "", "local_request_transport_failed", false},
        {"time-out", Falha::LENTO, "", "local_request_transport_failed", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        servico.definir_falha(c.falha);
        etapas.clear();
        const engine::Variant r = trocar(base() + c.caminho, codigo());
        // Comparing the whole list also proves that an attempt reports one stage and no more.
        EXPECT_EQ(etapas, std::vector<std::string>{c.etapa});
        if (c.identidade) {
            EXPECT_EQ(r.value("sub", ""), "google-sub-1");
            EXPECT_EQ(r.value("email", ""), "jogador@example.com");
            EXPECT_EQ(r.value("email_verified", false), true);
        } else {
            // Every failure looks the same to the callback; only the stage tells them apart.
            EXPECT_EQ(r, engine::Variant::object());
        }
    }
    const std::string texto = log();
    // The space before and the line break after pin the stage as the last word of its line.
    // Finding it also proves the log was written, which gives the two absence checks below their
    // weight.
    EXPECT_NE(texto.find(" verification_succeeded\n"), std::string::npos);
    EXPECT_EQ(texto.find("jogador@example.com"), std::string::npos);
    EXPECT_EQ(texto.find(VERIFIER), std::string::npos);
}

TEST_F(GoogleVerifierTest, the_stand_in_checks_what_a_real_verifier_must) {
    const std::string code = codigo();
    ASSERT_FALSE(code.empty());
    // Wrong redirect: refused, and the code is spent all the same.
    EXPECT_EQ(trocar(base(), code, "http://127.0.0.1:1"), engine::Variant::object());
    // Same code with the right redirect: it can fail only because the refused attempt above used
    // the code up.
    EXPECT_EQ(trocar(base(), code), engine::Variant::object());
    // A verifier that does not match the challenge.
    std::optional<engine::Variant> r;
    // 43 letters pass the shape check, so the request does reach the service and is refused there
    // for its content.
    novo(base()).trocar_codigo(codigo(), std::string(43, 'a'), "http://127.0.0.1:50158", NONCE,
                               [&r](const engine::Variant& v) { r = v; });
    EXPECT_EQ(esperar(r), engine::Variant::object());
    // Another nonce than the authorization carried.
    r.reset();
    novo(base()).trocar_codigo(codigo(), VERIFIER, "http://127.0.0.1:50158", "outro",
                               [&r](const engine::Variant& v) { r = v; });
    EXPECT_EQ(esperar(r), engine::Variant::object());
    // One entry for each of the four exchanges; request_shape_invalid here would mean that the
    // service was never asked.
    EXPECT_EQ(etapas, std::vector<std::string>(4, "verifier_rejected_request"));
    EXPECT_EQ(servico.trocas_aceitas(), 0);
}

TEST_F(GoogleVerifierTest, refusals_before_any_call) {
    struct Caso {
        const char* nome;
        std::string code;
        std::string verifier;
        std::string redirect;
        std::string nonce;
    };
    const std::string R = "http://127.0.0.1:50158";
    // Each row breaks one limit and keeps the other fields valid. The redirect is 22 characters
    // plus 60 zeros, 82 in all against a limit of 64.
    const Caso casos[] = {
        {"empty code", "", VERIFIER, R, NONCE},
        {"code past 4096", std::string(4097, 'c'), VERIFIER, R, NONCE},
        {"verifier of 42", "c", std::string(42, 'v'), R, NONCE},
        {"verifier of 129", "c", std::string(129, 'v'), R, NONCE},
        {"redirect past 64", "c", VERIFIER, R + std::string(60, '0'), NONCE},
        {"empty nonce", "c", VERIFIER, R, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        etapas.clear();
        std::optional<engine::Variant> r;
        novo(base()).trocar_codigo(c.code, c.verifier, c.redirect, c.nonce, [&r](const engine::Variant& v) { r = v; });
        // No tree step or poll comes before this line, so the callback must have run inside
        // trocar_codigo.
        ASSERT_TRUE(r);  // at once: nothing was sent
        EXPECT_EQ(*r, engine::Variant::object());
        EXPECT_EQ(etapas, std::vector<std::string>{"request_shape_invalid"});
    }
    etapas.clear();
    std::optional<engine::Variant> r;
    novo(base()).reivindicar("curto", [&r](const engine::Variant& v) { r = v; });
    EXPECT_EQ(etapas, std::vector<std::string>{"claim_shape_invalid"});
    lento_ms = 0;  // a request the client cannot start
    etapas.clear();
    // The one-letter code and the 43-character secret have valid shapes, so both requests get past
    // those checks and fail only at the start.
    EXPECT_EQ(trocar(base(), "c"), engine::Variant::object());
    EXPECT_EQ(reivindicar(VERIFIER), engine::Variant::object());
    EXPECT_EQ(etapas, (std::vector<std::string>{"local_request_start_failed", "claim_request_start_failed"}));
}

TEST_F(GoogleVerifierTest, claim_answers) {
    // The site knows the claim by this digest, while the server presents the secret itself; the
    // service can match the two by hashing the secret.
    const std::string desafio = base64url(engine::sha256(VERIFIER));
    // Pending until the site completes it: 404, and no log line.
    EXPECT_EQ(reivindicar(VERIFIER), (engine::Variant{{"pendente", true}}));
    servico.atender("GET /pt-br/app-login/?c=" + desafio + " HTTP/1.1\r\n\r\n");
    // Opening the login page does not complete the claim, so the answer is still pending.
    EXPECT_EQ(reivindicar(VERIFIER), (engine::Variant{{"pendente", true}}));
    EXPECT_TRUE(etapas.empty());

    struct Caso {
        const char* nome;
        Falha falha;
        const char* etapa;
        bool identidade;
    };
    const Caso casos[] = {
        {"500", Falha::ERRO_500, "claim_rejected", false},
        {"no sub", Falha::SEM_SUB, "claim_response_invalid", false},
        {"not JSON", Falha::NAO_JSON, "claim_response_invalid", false},
        {"over 16384 bytes", Falha::GRANDE, "claim_transport_failed", false},
        {"time-out", Falha::LENTO, "claim_transport_failed", false},
        {"good", Falha::NENHUMA, "claim_succeeded", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Opened and completed again for every row, so no row depends on whether the one before
        // used the claim up. The good row comes last because the check after the loop needs a
        // claim that was just served.
        servico.atender("GET /app-login/?c=" + desafio + " HTTP/1.1\r\n\r\n");
        servico.atender("POST /test/complete HTTP/1.1\r\n\r\n{\"c\":\"" + desafio + "\",\"sub\":\"app-sub\"}");
        servico.definir_falha(c.falha);
        etapas.clear();
        const engine::Variant r = reivindicar(VERIFIER);
        EXPECT_EQ(etapas, std::vector<std::string>{c.etapa});
        EXPECT_EQ(r.value("sub", ""), c.identidade ? "app-sub" : "");
    }
    // A claim serves once.
    servico.definir_falha(Falha::NENHUMA);
    EXPECT_EQ(reivindicar(VERIFIER), (engine::Variant{{"pendente", true}}));
}

TEST_F(GoogleVerifierTest, freeing_the_verifier_drops_its_answer) {
    servico.definir_falha(Falha::LENTO);
    bool chamado = false;
    GoogleVerifier& v = novo(base());
    v.trocar_codigo(codigo(), VERIFIER, "http://127.0.0.1:50158", NONCE, [&chamado](const engine::Variant&) {
        chamado = true;
    });
    // The request is already under way when trocar_codigo returns, and the held answer keeps it
    // pending.
    EXPECT_EQ(http.pending(), 1u);
    v.queue_free();
    // queue_free takes effect during a step. The client is not polled here, so the request can
    // leave the pending list only because its verifier was freed.
    tree.step(0.016);
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_FALSE(chamado);
}

}  // namespace

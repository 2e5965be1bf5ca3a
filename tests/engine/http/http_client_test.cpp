/*
 * Runs HttpClient against servers on the loopback address: one answers plain http with ready-made
 * bytes, the other https with routes that redirect or fall silent. A request enters through
 * start(), which gives an id, or 0 when it is refused. The test then polls until the callback has
 * filled an optional, so completion arrives on the test's own thread while the plain server's
 * handler runs on the listener's. In the answer, transport_ok says whether the transfer itself
 * succeeded, apart from the HTTP status.
 */
#include "engine/http/http_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/http/loopback_listener.hpp"
#include "engine/os/files.hpp"
#include "tests/support/https_test_server.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

constexpr auto PRAZO = std::chrono::seconds(30);

// Polls until `feito` or a deadline far above what a loaded machine needs.
template <class F>
bool esperar(HttpClient& cliente, F feito) {
    // The steady clock does not follow changes of the system time, so they cannot shorten or
    // stretch the wait.
    const auto fim = std::chrono::steady_clock::now() + PRAZO;
    while (!feito() && std::chrono::steady_clock::now() < fim) {
        // Polling is what moves the transfers on and runs the callbacks; merely sleeping here
        // would wait for nothing.
        cliente.poll(50);
    }
    // Asked once more, so a result that came with the last poll counts even if the deadline has
    // passed.
    return feito();
}

std::string resposta(int status, const std::string& corpo) {
    // The length is taken from the body itself, so the announced size and the bytes sent agree.
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(corpo.size()) +
           "\r\nConnection: close\r\n\r\n" + corpo;
}

// A plain http server that is ready once constructed. Port 0 lets the system choose a free one, so
// url() has to ask the listener for the number. The constructor uses EXPECT because the ASSERT
// macros return from the function, which a constructor does not allow.
struct Servidor {
    explicit Servidor(LoopbackListener::Handler h) {
        EXPECT_TRUE(ouvinte.listen(0));
        LoopbackListener::Options opcoes;
        opcoes.max_request_bytes = 65536;
        EXPECT_TRUE(ouvinte.start(opcoes, std::move(h)));
    }
    std::string url(const std::string& caminho) const {
        return "http://127.0.0.1:" + std::to_string(ouvinte.port()) + caminho;
    }
    LoopbackListener ouvinte;
};

// Gives a POST with a 20 second limit and room for 16 bytes of answer. Tests that expect a longer
// body must raise max_body.
HttpRequest post(const std::string& url, std::string corpo) {
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.headers = {"Content-Type: application/json"};
    r.body = std::move(corpo);
    r.timeout_ms = 20000;
    r.max_body = 16;
    return r;
}

TEST(HttpClient, post_completes_on_the_polling_thread_with_status_and_body) {
    // Declared before the server, so it is destroyed after it: the handler writes here from the
    // listener's thread.
    std::string visto;
    Servidor s([&visto](std::string_view pedido) {
        visto = std::string(pedido);
        return LoopbackListener::Reply{resposta(201, "{\"ok\":1}")};
    });
    HttpClient cliente;
    std::optional<HttpResponse> r;
    ASSERT_NE(cliente.start(post(s.url("/exchange"), "{\"a\":\"b\"}"), [&r](const HttpResponse& x) { r = x; }), 0u);
    // Still pending, because the completion waits for a poll.
    EXPECT_EQ(cliente.pending(), 1u);
    ASSERT_TRUE(esperar(cliente, [&r] { return r.has_value(); }));
    EXPECT_TRUE(r->transport_ok);
    EXPECT_EQ(r->status, 201);
    EXPECT_EQ(r->body, "{\"ok\":1}");
    EXPECT_EQ(cliente.pending(), 0u);
    EXPECT_NE(visto.find("POST /exchange HTTP/1.1\r\n"), std::string::npos);
    EXPECT_EQ(LoopbackListener::header_value(visto, "Content-Type"), "application/json");
    // The body is the last 9 characters, the length of {"a":"b"}.
    EXPECT_EQ(visto.substr(visto.size() - 9), "{\"a\":\"b\"}");
}

TEST(HttpClient, failures_of_the_transport) {
    // The answers have 17 and 16 bytes, one past and exactly at the cap set by post().
    Servidor longo([](std::string_view) { return LoopbackListener::Reply{resposta(200, std::string(17, 'x'))}; });
    Servidor justo([](std::string_view) { return LoopbackListener::Reply{resposta(200, std::string(16, 'x'))}; });
    LoopbackListener mudo;  // accepts in the kernel, never answers
    ASSERT_TRUE(mudo.listen(0));
    LoopbackListener fechado;
    ASSERT_TRUE(fechado.listen(0));
    const uint16_t porta_fechada = fechado.port();
    // Taking a port and giving it up yields a number on which nobody listens.
    fechado.stop();

    struct Caso {
        const char* nome;
        std::string url;
        int64_t timeout_ms;
        bool transport_ok;
    };
    const Caso casos[] = {
        {"body at the cap", justo.url("/"), 20000, true},
        {"body past the cap", longo.url("/"), 20000, false},
        {"no answer before the time-out", "http://127.0.0.1:" + std::to_string(mudo.port()) + "/", 200, false},
        {"nobody listening", "http://127.0.0.1:" + std::to_string(porta_fechada) + "/", 20000, false},
    };
    HttpClient cliente;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        HttpRequest pedido = post(c.url, "{}");
        // The silent server gets 200 ms and the other rows 20 seconds, so just that row is meant
        // to run out of time.
        pedido.timeout_ms = c.timeout_ms;
        std::optional<HttpResponse> r;
        ASSERT_NE(cliente.start(pedido, [&r](const HttpResponse& x) { r = x; }), 0u);
        // The callback holds a reference to this round's r, so the round waits for it before r
        // goes away.
        ASSERT_TRUE(esperar(cliente, [&r] { return r.has_value(); }));
        EXPECT_EQ(r->transport_ok, c.transport_ok);
        // A failed transfer hands over no part of the body: the 17-byte answer comes back empty,
        // not cut to 16.
        EXPECT_EQ(r->body.empty(), !c.transport_ok);
    }
}

TEST(HttpClient, refuses_to_start_what_it_cannot_speak) {
    HttpClient cliente;
    HttpRequest r = post("file:///etc/passwd", "");
    bool chamado = false;
    const uint64_t id = cliente.start(r, [&chamado](const HttpResponse&) { chamado = true; });
    // libcurl refuses the scheme when the transfer runs; either way no body comes back.
    esperar(cliente, [&cliente] { return cliente.pending() == 0; });
    // A request that was accepted owes a callback even if it fails later; an id of 0 leaves
    // nothing to wait for.
    if (id != 0) {
        EXPECT_TRUE(chamado);
    }
    r.method = "DELETE";
    r.url = "http://127.0.0.1:1/";
    // The address is now an http one, so the refusal comes from the method.
    EXPECT_EQ(cliente.start(r, {}), 0u);
}

TEST(HttpClient, a_cancelled_request_is_never_completed) {
    Servidor s([](std::string_view) { return LoopbackListener::Reply{resposta(200, "{}")}; });
    HttpClient cliente;
    bool chamado = false;
    const uint64_t id = cliente.start(post(s.url("/"), "{}"), [&chamado](const HttpResponse&) { chamado = true; });
    bool outro = false;
    // A callback that must not come cannot be waited for. This second request gives the loop an
    // end, and by then the cancelled one has had its chance to run.
    cliente.start(post(s.url("/"), "{}"), [&outro](const HttpResponse&) { outro = true; });
    cliente.cancel(id);
    ASSERT_TRUE(esperar(cliente, [&outro] { return outro; }));
    EXPECT_FALSE(chamado);
}

// An https server whose routes "/r<n>" redirect n times before "/corpo".
struct ServidorTls {
    // The handler captures this and reads corpo and http_destino on each request. The object must
    // therefore stay where it was built, and http_destino may be set after construction.
    explicit ServidorTls(const testing::TempFolder& temp, std::string corpo_ = std::string(300 * 1024, 'q'))
        : corpo(std::move(corpo_)) {
        EXPECT_TRUE(https.start(temp / "tls", [this](const std::string& caminho) {
            using Reply = testing::HttpsTestServer::Reply;
            if (caminho == "/corpo") {
                return Reply{200, corpo, {}, false, 0};
            }
            // The last two fields make the server fall silent after that many bytes, here 10, with
            // the whole length already announced.
            if (caminho == "/parado") {
                return Reply{200, corpo, {}, true, 10};
            }
            if (caminho == "/meio") {
                return Reply{200, corpo, {}, true, corpo.size() / 2};
            }
            if (caminho == "/para-http") {
                return Reply{302, "", {"Location: " + http_destino}, false, 0};
            }
            // The length test keeps a bare "/r" away from stoi, which throws when there are no
            // digits.
            if (caminho.size() > 2 && caminho.rfind("/r", 0) == 0) {
                // Each step lowers the number, so "/r3" goes through "/r2" and "/r1" to "/corpo",
                // three redirects in all.
                const int n = std::stoi(caminho.substr(2));
                return Reply{302, "", {"Location: " + (n > 1 ? "/r" + std::to_string(n - 1) : "/corpo")}, false, 0};
            }
            return Reply{404, "", {}, false, 0};
        }));
    }
    // Gives a request that knows this server's certificate authority, holds up to 1 MiB and
    // follows at most three redirects, on https alone. Tests change single fields of it, so the
    // rest stays as a known good base.
    HttpRequest get(const std::string& caminho) const {
        HttpRequest r;
        r.url = https.url(caminho);
        r.timeout_ms = 30000;
        r.max_body = 1 << 20;
        r.ca_file = https.ca_file();
        r.follow_redirects = true;
        r.max_redirects = 3;
        r.https_redirects_only = true;
        return r;
    }
    std::string corpo;
    std::string http_destino;
    // Declared last and so destroyed first, before the strings its handler reads.
    testing::HttpsTestServer https;
};

// Runs one request to its end. The result is empty if start() refused it or no answer came before
// the deadline; a failed transfer still gives a response, with transport_ok false.
std::optional<HttpResponse> executar(HttpClient& cliente, const HttpRequest& pedido) {
    std::optional<HttpResponse> r;
    if (cliente.start(pedido, [&r](const HttpResponse& x) { r = x; }) == 0) {
        return std::nullopt;
    }
    esperar(cliente, [&r] { return r.has_value(); });
    return r;
}

TEST(HttpClient, streams_a_verified_https_body_into_a_file_with_progress) {
    const testing::TempFolder temp;
    ServidorTls s(temp);
    HttpClient cliente;
    HttpRequest pedido = s.get("/corpo");
    pedido.body_file = temp / "baixado.bin";
    const auto r = executar(cliente, pedido);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->transport_ok);
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(r->body.empty());  // the file holds it
    EXPECT_EQ(files::read(temp / "baixado.bin"), s.corpo);

    // Half the body, then silence: the progress shows what came and what was announced.
    HttpRequest meio = s.get("/meio");
    meio.body_file = temp / "meio.bin";
    const uint64_t id = cliente.start(meio, {});
    ASSERT_NE(id, 0u);
    // The body has 307200 bytes, so 153600 arrive. The cast matches the signed counts of the
    // progress.
    const int64_t metade = static_cast<int64_t>(s.corpo.size() / 2);
    // The optional is tested before it is read, since an id may have no progress. The server stops
    // at exactly half, so the count stays there and equality cannot be missed between polls.
    ASSERT_TRUE(esperar(cliente, [&] { return cliente.progress(id) && cliente.progress(id)->received == metade; }));
    EXPECT_EQ(cliente.progress(id)->total, static_cast<int64_t>(s.corpo.size()));
    cliente.cancel(id);
    // Cancelling forgets the id, and with it the progress.
    EXPECT_EQ(cliente.progress(id), std::nullopt);

    // The same server unknown to the client: its certificate is refused.
    pedido.ca_file.clear();
    pedido.body_file.clear();
    const auto sem_ca = executar(cliente, pedido);
    ASSERT_TRUE(sem_ca);
    // The body is well under the cap and the route does not stall, which leaves the unknown
    // certificate as the cause.
    EXPECT_FALSE(sem_ca->transport_ok);
}

TEST(HttpClient, redirects_are_counted_and_kept_on_https) {
    const testing::TempFolder temp;
    ServidorTls s(temp, "fim");
    Servidor http([](std::string_view) { return LoopbackListener::Reply{resposta(200, "fim")}; });
    // Set before the first request, because the redirect is built when "/para-http" is asked for.
    s.http_destino = http.url("/");
    struct Caso {
        const char* nome;
        const char* caminho;
        bool so_https;
        bool ok;
    };
    // The limit of three comes from get(): "/r3" just reaches "/corpo", while "/r4" would need one
    // more. The last two rows differ just in whether http is allowed.
    const Caso casos[] = {
        {"three redirects", "/r3", true, true},
        {"four redirects", "/r4", true, false},
        {"down to http", "/para-http", true, false},
        {"down to http where allowed", "/para-http", false, true},
    };
    HttpClient cliente;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        HttpRequest pedido = s.get(c.caminho);
        pedido.https_redirects_only = c.so_https;
        const auto r = executar(cliente, pedido);
        // Too many redirects or a forbidden one is reported through the callback, not by refusing
        // to start.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->transport_ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(r->status, 200);
            EXPECT_EQ(r->body, "fim");
        }
    }
}

TEST(HttpClient, a_stall_or_a_body_past_the_cap_fails_a_download_with_no_whole_limit) {
    const testing::TempFolder temp;
    ServidorTls s(temp);
    HttpClient cliente;
    HttpRequest parado = s.get("/parado");
    parado.timeout_ms = 0;  // only the stall limit ends it
    // The server sends 10 bytes and then nothing, so this limit runs out while the connection is
    // still open.
    parado.stall_ms = 300;
    parado.body_file = temp / "parado.bin";
    const auto r = executar(cliente, parado);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->transport_ok);

    HttpRequest grande = s.get("/corpo");
    grande.timeout_ms = 0;
    grande.stall_ms = 20000;
    // One byte less than the body, 307199 of 307200. The stall limit is long, so the cap is what
    // fails it.
    grande.max_body = s.corpo.size() - 1;
    grande.body_file = temp / "grande.bin";
    const auto g = executar(cliente, grande);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->transport_ok);

    HttpRequest sem_limite = s.get("/corpo");
    sem_limite.timeout_ms = 0;
    EXPECT_EQ(cliente.start(sem_limite, {}), 0u);  // a request with no end is never started
    // The folder "sem" was never made, so the file cannot be opened. The stall limit below gives
    // the request an end, which rules out the previous cause of refusal.
    sem_limite.body_file = temp / "sem" / "pasta.bin";
    sem_limite.stall_ms = 1000;
    EXPECT_EQ(cliente.start(sem_limite, {}), 0u);  // nowhere to write
}

}  // namespace
}  // namespace engine

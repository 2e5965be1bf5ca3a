#include "engine/http/http_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/http/loopback_listener.hpp"

namespace engine {
namespace {

constexpr auto PRAZO = std::chrono::seconds(30);

// Polls until `feito` or a deadline far above what a loaded machine needs.
template <class F>
bool esperar(HttpClient& cliente, F feito) {
    const auto fim = std::chrono::steady_clock::now() + PRAZO;
    while (!feito() && std::chrono::steady_clock::now() < fim) {
        cliente.poll(50);
    }
    return feito();
}

std::string resposta(int status, const std::string& corpo) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(corpo.size()) +
           "\r\nConnection: close\r\n\r\n" + corpo;
}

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
    std::string visto;
    Servidor s([&visto](std::string_view pedido) {
        visto = std::string(pedido);
        return LoopbackListener::Reply{resposta(201, "{\"ok\":1}")};
    });
    HttpClient cliente;
    std::optional<HttpResponse> r;
    ASSERT_NE(cliente.start(post(s.url("/exchange"), "{\"a\":\"b\"}"), [&r](const HttpResponse& x) { r = x; }), 0u);
    EXPECT_EQ(cliente.pending(), 1u);
    ASSERT_TRUE(esperar(cliente, [&r] { return r.has_value(); }));
    EXPECT_TRUE(r->transport_ok);
    EXPECT_EQ(r->status, 201);
    EXPECT_EQ(r->body, "{\"ok\":1}");
    EXPECT_EQ(cliente.pending(), 0u);
    EXPECT_NE(visto.find("POST /exchange HTTP/1.1\r\n"), std::string::npos);
    EXPECT_EQ(LoopbackListener::header_value(visto, "Content-Type"), "application/json");
    EXPECT_EQ(visto.substr(visto.size() - 9), "{\"a\":\"b\"}");
}

TEST(HttpClient, failures_of_the_transport) {
    Servidor longo([](std::string_view) { return LoopbackListener::Reply{resposta(200, std::string(17, 'x'))}; });
    Servidor justo([](std::string_view) { return LoopbackListener::Reply{resposta(200, std::string(16, 'x'))}; });
    LoopbackListener mudo;  // accepts in the kernel, never answers
    ASSERT_TRUE(mudo.listen(0));
    LoopbackListener fechado;
    ASSERT_TRUE(fechado.listen(0));
    const uint16_t porta_fechada = fechado.port();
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
        pedido.timeout_ms = c.timeout_ms;
        std::optional<HttpResponse> r;
        ASSERT_NE(cliente.start(pedido, [&r](const HttpResponse& x) { r = x; }), 0u);
        ASSERT_TRUE(esperar(cliente, [&r] { return r.has_value(); }));
        EXPECT_EQ(r->transport_ok, c.transport_ok);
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
    if (id != 0) {
        EXPECT_TRUE(chamado);
    }
    r.method = "DELETE";
    r.url = "http://127.0.0.1:1/";
    EXPECT_EQ(cliente.start(r, {}), 0u);
}

TEST(HttpClient, a_cancelled_request_is_never_completed) {
    Servidor s([](std::string_view) { return LoopbackListener::Reply{resposta(200, "{}")}; });
    HttpClient cliente;
    bool chamado = false;
    const uint64_t id = cliente.start(post(s.url("/"), "{}"), [&chamado](const HttpResponse&) { chamado = true; });
    bool outro = false;
    cliente.start(post(s.url("/"), "{}"), [&outro](const HttpResponse&) { outro = true; });
    cliente.cancel(id);
    ASSERT_TRUE(esperar(cliente, [&outro] { return outro; }));
    EXPECT_FALSE(chamado);
}

}  // namespace
}  // namespace engine

/*
 * Drives LoopbackListener over real connections. listen() takes a port, and start() then runs a
 * thread that hands each complete request to the handler and writes back its Reply, whose second
 * field ends the serving when true. Connections are served one at a time, so a later client waits
 * until the earlier one is answered or runs out of time. Both stop() and the destructor join the
 * thread.
 */
#include "engine/http/loopback_listener.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/tcp_cliente.hpp"

namespace engine {
namespace {

using testing::TcpCliente;

// Sends back the head and the body with "|" between them, so a test sees how both arrived. It
// counts on the blank line being present: without it find() gives npos, and npos + 4 wraps around
// to 3.
LoopbackListener::Reply eco(std::string_view pedido) {
    return {"RECEBI " + std::string(pedido.substr(0, pedido.find("\r\n\r\n"))) + "|" +
                std::string(pedido.substr(pedido.find("\r\n\r\n") + 4)),
            false};
}

TEST(LoopbackListener, serves_one_request_after_another_whole) {
    LoopbackListener ouvinte;
    ASSERT_TRUE(ouvinte.listen(0));
    ASSERT_NE(ouvinte.port(), 0);
    ASSERT_TRUE(ouvinte.start({}, eco));

    {
        // The braces close this client before the next one connects.
        TcpCliente c(ouvinte.port());
        ASSERT_TRUE(c.conectado());
        // "ç" split across two writes: the bytes reach the handler unharmed.
        ASSERT_TRUE(c.enviar("GET /?n=\xC3"));
        ASSERT_TRUE(c.enviar("\xA7 HTTP/1.1\r\n\r\n"));
        EXPECT_EQ(c.ler_ate_fechar(), "RECEBI GET /?n=\xC3\xA7 HTTP/1.1|");
    }
    {
        TcpCliente c(ouvinte.port());
        // The header name is in lowercase and the body comes in two parts, so the listener has to
        // match it in any case and wait for all 5 bytes before calling the handler.
        ASSERT_TRUE(c.enviar("POST /x HTTP/1.1\r\ncontent-length: 5\r\n\r\nab"));
        ASSERT_TRUE(c.enviar("cde"));
        EXPECT_EQ(c.ler_ate_fechar(), "RECEBI POST /x HTTP/1.1\r\ncontent-length: 5|abcde");
    }
    EXPECT_TRUE(ouvinte.is_serving());
}

TEST(LoopbackListener, oversized_request_gets_the_overflow_reply_and_the_next_is_served) {
    LoopbackListener ouvinte;
    ASSERT_TRUE(ouvinte.listen(0));
    LoopbackListener::Options o;
    o.max_request_bytes = 100;
    o.overflow_reply = "GRANDE";
    ASSERT_TRUE(ouvinte.start(o, eco));
    {
        TcpCliente c(ouvinte.port());
        // These are 205 characters with no blank line, so the limit of 100 must act while the head
        // is still arriving.
        c.enviar("GET /" + std::string(200, 'a'));
        EXPECT_EQ(c.ler_ate_fechar(), "GRANDE");
    }
    TcpCliente c(ouvinte.port());
    c.enviar("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(c.ler_ate_fechar(), "RECEBI GET / HTTP/1.1|");
}

TEST(LoopbackListener, silent_connection_is_closed_and_the_next_served) {
    LoopbackListener ouvinte;
    ASSERT_TRUE(ouvinte.listen(0));
    LoopbackListener::Options o;
    o.connection_ms = 300;
    ASSERT_TRUE(ouvinte.start(o, eco));
    // Connects first and sends nothing, so it holds the listener while the next client's request
    // waits.
    TcpCliente calado(ouvinte.port());
    TcpCliente c(ouvinte.port());
    c.enviar("GET / HTTP/1.1\r\n\r\n");
    // The silent one is closed with nothing said, then the waiting one is served.
    EXPECT_EQ(calado.ler_ate_fechar(), "");
    EXPECT_EQ(c.ler_ate_fechar(), "RECEBI GET / HTTP/1.1|");
}

TEST(LoopbackListener, a_finishing_reply_ends_the_thread_and_stop_joins) {
    LoopbackListener ouvinte;
    ASSERT_TRUE(ouvinte.listen(0));
    ASSERT_TRUE(ouvinte.start({}, [](std::string_view) { return LoopbackListener::Reply{"FIM", true}; }));
    {
        TcpCliente c(ouvinte.port());
        c.enviar("GET / HTTP/1.1\r\n\r\n");
        EXPECT_EQ(c.ler_ate_fechar(), "FIM");
    }
    // The thread has already been told to end by the reply; stop() must still join it and give up
    // the port.
    ouvinte.stop();
    EXPECT_FALSE(ouvinte.is_listening());
    EXPECT_FALSE(ouvinte.is_serving());
}

TEST(LoopbackListener, a_port_in_use_is_refused) {
    LoopbackListener primeiro;
    ASSERT_TRUE(primeiro.listen(0));
    LoopbackListener segundo;
    EXPECT_FALSE(segundo.listen(primeiro.port()));
    // With no port taken there is nothing to serve, so start() refuses too.
    EXPECT_FALSE(segundo.start({}, eco));
}

TEST(LoopbackListener, the_port_of_a_listener_that_served_and_stopped_can_be_taken_again_at_once) {
    uint16_t porta = 0;
    {
        LoopbackListener primeiro;
        ASSERT_TRUE(primeiro.listen(0));
        porta = primeiro.port();
        ASSERT_TRUE(primeiro.start({}, eco));
        TcpCliente c(porta);
        c.enviar("GET / HTTP/1.1\r\n\r\n");
        EXPECT_EQ(c.ler_ate_fechar(), "RECEBI GET / HTTP/1.1|");  // the listener closed first
    }
    // The side that closes first can keep the old connection in TIME_WAIT for a while, and the
    // port must be given all the same.
    LoopbackListener segundo;
    EXPECT_TRUE(segundo.listen(porta));
}

TEST(LoopbackListener, destroying_a_running_listener_joins_its_thread) {
    // Held by pointer so that the test chooses the moment of destruction.
    auto ouvinte = std::make_unique<LoopbackListener>();
    ASSERT_TRUE(ouvinte->listen(0));
    const uint16_t porta = ouvinte->port();
    ASSERT_TRUE(ouvinte->start({}, eco));
    TcpCliente meio(porta);
    // Without the end of the head the thread is still waiting for bytes, and the destructor must
    // break that wait in order to join.
    meio.enviar("GET / HT");
    ouvinte.reset();  // with a half request open: the sanitizers see any use after free
    EXPECT_EQ(meio.ler_ate_fechar(), "");
    TcpCliente depois(porta);
    // The port was released together with the listener.
    EXPECT_FALSE(depois.conectado());
}

TEST(LoopbackListener, header_value_ignores_case_and_spaces) {
    // The value has spaces on both sides, which are dropped, and the name is written in another
    // case than the one asked for.
    const std::string pedido = "POST / HTTP/1.1\r\nHost: x\r\nCONTENT-type:  text/plain \r\n\r\nContent-Type: no";
    EXPECT_EQ(LoopbackListener::header_value(pedido, "Content-Type"), "text/plain");
    EXPECT_EQ(LoopbackListener::header_value(pedido, "Accept"), "");
}

}  // namespace
}  // namespace engine

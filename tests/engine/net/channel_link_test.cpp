/*
 * Exercises ChannelLink with no socket and no real clock: the tests pass in every timestamp and
 * carry the datagrams by hand. Par joins two links through a pair of SimLink objects, and each
 * passo() moves time forward, polls both ends, delivers what is due and collects the finished
 * messages. The delivery tests fill payloads from mensagem(), so the receiver can rebuild the
 * expected bytes from the number at the front. Others skip Par and feed a single link handmade
 * bytes or another link's output, to check limits, refusals and time-outs.
 */
#include "engine/net/channel_link.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/byte_io.hpp"
#include "tests/engine/net/sim_link.hpp"

namespace engine {
namespace {

using testing::SimLink;

constexpr int64_t PASSO_MS = 10;

// Two ends of one peer link over simulated weather, stepped by hand.
struct Par {
    // The two directions get different seeds, so their weather does not repeat the same draws.
    Par(ChannelConfig cfg, SimLink::Weather w, uint64_t seed) : a(cfg), b(cfg), ab(w, seed), ba(w, seed + 1) {}

    // Both ends are polled before anything is delivered, so an answer to a datagram received in
    // this step leaves in the next step at the earliest. With no delay in the weather, a message
    // sent just before the call can still arrive within it.
    void passo() {
        agora += PASSO_MS;
        for (const std::string& d : a.poll(agora)) {
            ab.put(d, agora);
        }
        for (const std::string& d : b.poll(agora)) {
            ba.put(d, agora);
        }
        for (const std::string& d : ab.take(agora)) {
            EXPECT_TRUE(b.receive(d, agora));
        }
        for (const std::string& d : ba.take(agora)) {
            EXPECT_TRUE(a.receive(d, agora));
        }
        for (ChannelMessage& m : b.take_received()) {
            em_b.push_back(std::move(m));
        }
        for (ChannelMessage& m : a.take_received()) {
            em_a.push_back(std::move(m));
        }
    }

    ChannelLink a;
    ChannelLink b;
    SimLink ab;
    SimLink ba;
    int64_t agora = 0;
    std::vector<ChannelMessage> em_a;
    std::vector<ChannelMessage> em_b;
};

// The number and colon come first and are never cut, so a target shorter than them adds no
// padding: 1 gives "1:", while 12 gives "12:" plus nine letters starting at 'm', 12 bytes in all.
// The letters shift with i, so fragments swapped between messages would show up.
std::string mensagem(int i) {
    // Every tenth is large enough to span many small fragments.
    const std::size_t tamanho = (i % 10 == 0) ? 5000 + static_cast<std::size_t>(i) : static_cast<std::size_t>(i % 37);
    std::string s = std::to_string(i) + ":";
    for (std::size_t k = 0; s.size() < tamanho; ++k) {
        s.push_back(static_cast<char>('a' + (k + static_cast<std::size_t>(i)) % 26));
    }
    return s;
}

struct Clima {
    const char* nome;
    SimLink::Weather w;
};
const Clima CLIMAS[] = {
    {"limpo", {0.0, 0.0, 0}},
    {"perdas", {0.25, 0.0, 0}},
    {"duplicatas e atrasos", {0.0, 0.3, 120}},
    {"tudo junto", {0.2, 0.2, 150}},
};

TEST(ChannelLink, reliable_arrive_once_in_order_and_unreliable_never_go_backwards) {
    ChannelConfig cfg;
    cfg.max_datagram = 100;  // small, so large messages cross as many fragments
    for (const Clima& clima : CLIMAS) {
        SCOPED_TRACE(clima.nome);
        Par p(cfg, clima.w, 42);
        constexpr int N = 120;
        for (int i = 0; i < N; ++i) {
            // Even numbers go on channel 0 and odd ones on channel 1. Every large message is a
            // multiple of ten, so channel 0 carries them all while channel 1 stays short.
            ASSERT_TRUE(p.a.send(i % 2, true, mensagem(i)));
            ASSERT_TRUE(p.b.send(0, true, mensagem(i + 1000)));
            ASSERT_TRUE(p.a.send(0, false, std::to_string(i)));
            p.passo();
        }
        // Lets resends finish once sending has stopped. The cap of 3000 steps, 30 simulated
        // seconds, ends the loop if a link never drains, and the counts below then expose whatever
        // is missing.
        for (int t = 0; t < 3000 && (p.a.unacked() > 0 || p.b.unacked() > 0); ++t) {
            p.passo();
        }
        std::vector<int> por_canal[2];
        std::vector<int> nao_confiaveis;
        for (const ChannelMessage& m : p.em_b) {
            if (!m.reliable) {
                nao_confiaveis.push_back(std::stoi(m.payload));
                continue;
            }
            const int i = std::stoi(m.payload.substr(0, m.payload.find(':')));
            EXPECT_EQ(m.payload, mensagem(i));
            por_canal[m.channel].push_back(i);
        }
        // The total comes first because the loops below only look at what arrived; a missing tail
        // would pass them.
        ASSERT_EQ(por_canal[0].size() + por_canal[1].size(), static_cast<std::size_t>(N));
        for (int ch = 0; ch < 2; ++ch) {
            for (std::size_t k = 0; k < por_canal[ch].size(); ++k) {
                // Each channel keeps its own order, so position k holds 2k + ch: the fourth
                // message on channel 1 (k = 3) must be 7. A duplicate or a gap shifts everything
                // after it.
                EXPECT_EQ(por_canal[ch][k], static_cast<int>(2 * k) + ch);
            }
        }
        ASSERT_EQ(p.em_a.size(), static_cast<std::size_t>(N));
        for (int i = 0; i < N; ++i) {
            EXPECT_EQ(p.em_a[static_cast<std::size_t>(i)].payload, mensagem(i + 1000));
        }
        // Without this, the loop below would pass with nothing delivered. Gaps are allowed there,
        // but a repeat or a step back is not.
        EXPECT_FALSE(nao_confiaveis.empty());
        for (std::size_t k = 1; k < nao_confiaveis.size(); ++k) {
            EXPECT_LT(nao_confiaveis[k - 1], nao_confiaveis[k]);
        }
    }
}

TEST(ChannelLink, large_unreliable_messages_are_whole_or_missing) {
    ChannelConfig cfg;
    cfg.max_datagram = 100;
    // Loss is kept low because a single missing fragment costs the whole message. At 100 bytes per
    // datagram a message needs over 50 of them; at the 0.25 used in CLIMAS almost none would
    // arrive complete.
    Par p(cfg, {0.02, 0.1, 60}, 7);
    for (int i = 0; i < 60; ++i) {
        p.a.send(0, false, mensagem(i * 10));  // each spans dozens of fragments
        for (int t = 0; t < 10; ++t) {
            p.passo();
        }
    }
    // One more simulated second, so delayed datagrams of the last messages still arrive.
    for (int t = 0; t < 100; ++t) {
        p.passo();
    }
    EXPECT_FALSE(p.em_b.empty());
    // Starts below zero because the first message sent is number 0 and the comparison is strict.
    int anterior = -1;
    for (const ChannelMessage& m : p.em_b) {
        const int i = std::stoi(m.payload.substr(0, m.payload.find(':')));
        EXPECT_EQ(m.payload, mensagem(i));
        EXPECT_GT(i, anterior);
        anterior = i;
    }
}

TEST(ChannelLink, a_silent_peer_times_out_and_a_quiet_one_keeps_alive) {
    ChannelConfig cfg;
    Par p(cfg, {}, 1);
    // Both quiet but polled: keep-alives hold the link up well past the time-out.
    for (int t = 0; t < 2000; ++t) {
        p.passo();
    }
    EXPECT_FALSE(p.a.timed_out(p.agora));
    EXPECT_FALSE(p.b.timed_out(p.agora));
    // b stops answering; a gives it up after the silence limit and not before.
    const int64_t ultimo = p.agora;
    // Only a is polled and its output is dropped, so nothing reaches either end. The 60000 ms
    // bound stops the loop if the time-out is never reported.
    while (!p.a.timed_out(p.agora) && p.agora - ultimo < 60000) {
        p.agora += PASSO_MS;
        p.a.poll(p.agora);
    }
    // Time moves in steps of 10 ms, so the measured silence is a multiple of that; the band allows
    // two steps either way.
    EXPECT_GE(p.agora - ultimo, cfg.timeout_ms - 2 * PASSO_MS);
    EXPECT_LE(p.agora - ultimo, cfg.timeout_ms + 2 * PASSO_MS);
}

// Builds a data datagram with a 12-byte header: kind, channel, sequence, index, count and payload
// length. extra_len makes the length field lie: "abc" with 5 declares 8 bytes and carries 3.
// Nothing is validated here, so impossible headers can be written.
std::string chunk(uint8_t kind, uint8_t ch, uint32_t seq, uint16_t index, uint16_t count, std::string dados,
                  int extra_len = 0) {
    std::string out;
    bytes::put_u8(out, kind);
    bytes::put_u8(out, ch);
    bytes::put_u32(out, seq);
    bytes::put_u16(out, index);
    bytes::put_u16(out, count);
    bytes::put_u16(out, static_cast<uint16_t>(static_cast<int>(dados.size()) + extra_len));
    return out + dados;
}

struct Datagrama {
    const char* nome;
    std::string bytes;
    bool aceito;
};

TEST(ChannelLink, foreign_datagrams_are_refused_not_trusted) {
    // Kind 3 is an acknowledgement; this one names sequence 5 to a link that has sent nothing.
    std::string ack_do_futuro;
    bytes::put_u8(ack_do_futuro, 3);
    bytes::put_u8(ack_do_futuro, 0);
    bytes::put_u32(ack_do_futuro, 5);
    bytes::put_u32(ack_do_futuro, 0);
    const Datagrama CASOS[] = {
        {"vazio", "", false},
        {"tipo desconhecido", std::string(1, '\x09'), false},
        {"ping", std::string(1, '\x04'), true},
        {"cabecalho cortado", chunk(1, 0, 0, 0, 1, "x").substr(0, 7), false},
        {"tamanho maior que o resto", chunk(1, 0, 0, 0, 1, "abc", 5), false},
        {"canal inexistente", chunk(1, 9, 0, 0, 1, "x"), false},
        {"sem fragmentos", chunk(1, 0, 0, 0, 0, "x"), false},
        {"indice fora da contagem", chunk(1, 0, 0, 3, 2, "x"), false},
        {"mensagem acima do teto", chunk(1, 0, 0, 0, 60000, "x"), false},
        {"muito adiante da janela", chunk(1, 0, 100000, 0, 1, "x"), false},
        {"primeiro fragmento que nao e o inicio", chunk(1, 0, 0, 1, 2, "x"), false},
        {"confirma o que nunca foi enviado", ack_do_futuro, false},
        {"dado confiavel bom", chunk(1, 0, 0, 0, 1, "ola"), true},
        {"nao confiavel bom", chunk(2, 1, 0, 0, 1, "ola"), true},
    };
    for (const Datagrama& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // A new link for each case, so state left by one datagram cannot decide the verdict on the
        // next.
        ChannelLink link;
        EXPECT_EQ(link.receive(c.bytes, 1), c.aceito);
    }
}

TEST(ChannelLink, sending_refuses_unknown_channels_and_oversized_messages) {
    ChannelConfig cfg;
    cfg.max_send = 1000;
    ChannelLink link(cfg);
    EXPECT_FALSE(link.send(2, true, "x"));
    EXPECT_FALSE(link.send(-1, true, "x"));
    // The limit is inclusive: 1001 bytes are refused and 1000 accepted. An empty payload is a
    // valid message too.
    EXPECT_FALSE(link.send(0, true, std::string(1001, 'x')));
    EXPECT_TRUE(link.send(0, true, std::string(1000, 'x')));
    EXPECT_TRUE(link.send(1, false, ""));
}

TEST(ChannelLink, reassembly_is_capped_on_the_receiving_side) {
    ChannelConfig grande;
    grande.max_datagram = 200;
    // Copied from the sender's settings so that only the message cap differs; a may send what b
    // must not assemble.
    ChannelConfig pequeno = grande;
    pequeno.max_message = 1000;
    ChannelLink a(grande);
    ChannelLink b(pequeno);
    ASSERT_TRUE(a.send(0, true, std::string(5000, 'x')));
    bool recusou = false;
    for (const std::string& d : a.poll(1)) {
        // The || short-circuits, so b is handed nothing more after its first refusal.
        recusou = recusou || !b.receive(d, 1);
    }
    EXPECT_TRUE(recusou);
    EXPECT_TRUE(b.take_received().empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A peer that keeps pinging but never acknowledges, for ten simulated
// minutes while the game keeps sending it state: the resend queue stops at
// its cap, the link says so, and the stalled acknowledgements count as silence.
TEST(ChannelLink, a_peer_that_pings_but_never_acknowledges_is_bounded_and_goes_silent) {
    ChannelConfig cfg;
    cfg.max_send = 64 * 1024;
    cfg.max_unacked_bytes = 256 * 1024;
    ChannelLink a(cfg);
    const std::string ping(1, '\x04');
    const std::string estado(1500, 's');
    std::size_t maior_fila = 0;
    int64_t silencio_em = -1;
    for (int64_t agora = 0; agora <= 10 * 60 * 1000; agora += 100) {
        if (agora % 1000 == 0) {
            EXPECT_TRUE(a.receive(ping, agora));  // alive, in its way
        }
        // The result is ignored on purpose, since the queue is meant to fill. The loop offers
        // about 9 MB against a 256 KiB cap.
        a.send(0, true, estado);
        a.poll(agora);
        maior_fila = std::max(maior_fila, a.unacked_bytes());
        // Keeps only the first moment of silence. If it never comes, the value stays -1 and fails
        // the lower bound below.
        if (silencio_em < 0 && a.timed_out(agora)) {
            silencio_em = agora;
        }
    }
    EXPECT_LE(maior_fila, cfg.max_unacked_bytes);
    EXPECT_TRUE(a.overflowed());
    EXPECT_GE(silencio_em, cfg.timeout_ms);
    EXPECT_LE(silencio_em, cfg.timeout_ms + 1000);
    // A fresh link that is acknowledged never overflows nor goes silent.
    Par p(cfg, {}, 7);
    // This sends 4.5 MB, about 17 times the cap, so it only fits if acknowledgements keep freeing
    // room. Sending before passo() matters: the last message must arrive in its own step, as no
    // extra steps follow the loop.
    for (int t = 0; t < 3000; ++t) {
        p.a.send(0, true, estado);
        p.passo();
        ASSERT_FALSE(p.a.timed_out(p.agora));
    }
    EXPECT_FALSE(p.a.overflowed());
    EXPECT_EQ(p.em_b.size(), 3000u);
}

}  // namespace
}  // namespace engine

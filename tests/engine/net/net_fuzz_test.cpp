// A deterministic fuzz run of the transport's parsers over seeded random and
// mutated buffers: the channel layer's datagram parser, the MessagePack value
// decoder and the remote-call decoder. None may crash (the sanitizer build
// watches memory), and whatever they accept must be well formed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/channel_link.hpp"
#include "engine/net/rpc_table.hpp"
#include "engine/net/wire_value.hpp"
#include "engine/os/rng.hpp"

namespace engine {
namespace {

constexpr int RODADAS = 20000;

// The length is drawn first and may be zero, so empty buffers are tried as well.
std::string aleatorio(Rng& rng, std::size_t maximo) {
    std::string b(static_cast<std::size_t>(rng.randi_range(0, static_cast<int64_t>(maximo))), '\0');
    for (char& c : b) {
        c = static_cast<char>(rng.randi_range(0, 255));
    }
    return b;
}

// Applies one to four edits, each drawing its position from the current size because an earlier
// edit may have changed it. An empty buffer uses position 0, which avoids an inverted range; only
// an append can then change it.
void mutar(Rng& rng, std::string& b) {
    const int64_t vezes = rng.randi_range(1, 4);
    for (int64_t i = 0; i < vezes; ++i) {
        const std::size_t pos = b.empty() ? 0 : static_cast<std::size_t>(rng.randi_range(0, static_cast<int64_t>(b.size()) - 1));
        switch (rng.randi_range(0, 3)) {
            case 0:
                if (!b.empty()) {
                    b[pos] = static_cast<char>(b[pos] ^ (1 << rng.randi_range(0, 7)));
                }
                break;
            case 1:
                if (!b.empty()) {
                    b[pos] = static_cast<char>(rng.randi_range(0, 255));
                }
                break;
            // pos is below the size of a non-empty buffer, so this always drops at least one byte:
            // pos 7 in a 12-byte buffer keeps the first 7.
            case 2: b.resize(pos); break;
            default: b.push_back(static_cast<char>(rng.randi_range(0, 255))); break;
        }
    }
}

// Real datagrams of a busy link, as seeds for mutation.
std::vector<std::string> datagramas_reais() {
    ChannelConfig cfg;
    cfg.max_datagram = 120;
    ChannelLink a(cfg);
    ChannelLink b(cfg);
    a.send(0, true, std::string(500, 'x'));
    a.send(1, false, std::string(300, 'y'));
    a.send(0, true, "curta");
    std::vector<std::string> out = a.poll(1);
    // b must take in a's datagrams before it is polled, so that its replies join the seeds. They
    // are appended in a separate loop, so b is never fed its own output.
    for (const std::string& d : out) {
        b.receive(d, 2);
    }
    for (const std::string& d : b.poll(3)) {
        out.push_back(d);
    }
    return out;
}

TEST(NetFuzz, the_datagram_parser_survives_anything) {
    Rng rng(1);
    const std::vector<std::string> sementes = datagramas_reais();
    ChannelConfig cfg;
    cfg.max_datagram = 120;
    ChannelLink link(cfg);
    int64_t agora = 0;
    for (int i = 0; i < RODADAS; ++i) {
        std::string d = (i % 2 == 0) ? aleatorio(rng, 140)
                                     : sementes[static_cast<std::size_t>(i / 2) % sementes.size()];
        if (i % 2 == 1) {
            mutar(rng, d);
        }
        // An accepted datagram leaves its state in the link, so later rounds also run against
        // half-built messages. Only a refusal starts afresh, at the current time.
        if (!link.receive(d, ++agora)) {
            link = ChannelLink(cfg, agora);  // the host drops a peer that sent garbage
        }
        for (const ChannelMessage& m : link.take_received()) {
            EXPECT_LE(m.payload.size(), cfg.max_message);
        }
        // Runs the sending side on whatever state the input left behind; the output is not needed.
        link.poll(agora);
    }
}

TEST(NetFuzz, the_value_decoder_refuses_or_round_trips) {
    Rng rng(2);
    const Variant amostra = {{"o_que", "troca_oferecer"}, {"itens", Variant::array({1, 2.5, "x", nullptr})},
                             {"b", Variant::binary({1, 2})}, {"c", make_cell(-3, 4)}};
    const std::string semente = *encode_wire_value(amostra);
    RpcTable t;
    t.declare({"pedir_social", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0, {{RpcKind::DICT}}});
    // No seed calls this one, so it is reached only when altered or random bytes happen to name
    // it.
    t.declare({"mirar", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1, {{RpcKind::INT}, {RpcKind::CELL}}});
    const std::string chamada = *t.encode("pedir_social", Variant::array({amostra}));
    for (int i = 0; i < RODADAS; ++i) {
        // Every buffer goes to both decoders, so each also sees input shaped for the other.
        std::string b = (i % 3 == 0) ? aleatorio(rng, 64) : (i % 3 == 1 ? semente : chamada);
        if (i % 3 != 0) {
            mutar(rng, b);
        }
        if (std::optional<Variant> v = decode_wire_value(b)) {
            // The first encoding is not compared with b, because MessagePack can write one value
            // in several ways: 5 may be the single byte 05 or the pair cc 05. What must hold is
            // that encoding, decoding and encoding again gives the same bytes.
            std::optional<std::string> de_novo = encode_wire_value(*v);
            ASSERT_TRUE(de_novo);
            // Compared as bytes: a NaN never equals itself as a value.
            const std::optional<Variant> volta = decode_wire_value(*de_novo);
            ASSERT_TRUE(volta);
            EXPECT_EQ(encode_wire_value(*volta), de_novo);
        }
        std::string motivo;
        if (std::optional<RpcCall> c = t.decode(b, 2, motivo)) {
            EXPECT_TRUE(RpcTable::check_args(c->decl, c->args).empty());
        }
    }
}

}  // namespace
}  // namespace engine

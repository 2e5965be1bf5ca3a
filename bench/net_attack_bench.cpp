// The server under attack, on 127.0.0.1 with real DTLS.
//
// Connect: a real client connects while one host floods the server with
// forged ClientHellos at 10,000 a second (about 2 MB/s). Goal, on the
// development machine in a release build: connected in well under a second,
// and no session made for any forged hello (each costs one stateless cookie).
//
// Decode: the costliest call of the game's table that a client may send,
// built as large as its limits accept (keys, entries, texts, bytes), and the
// refused 11,000-key account request that used to cost ~190 ms. Goal: no
// accepted call costs more than 1 ms to decode; a refused one less.
//
// Never acknowledging: a peer that keeps the link alive but acknowledges
// nothing, fed a 15 KB/s state stream for up to 10 simulated minutes: the
// bytes held for resending stay under their cap and the peer is dropped
// within the time-out (before, 38 MB queued and the link never timed out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/crypto/self_signed.hpp"
#include "engine/net/channel_link.hpp"
#include "engine/net/dtls_endpoint.hpp"
#include "engine/net/rpc_table.hpp"
#include "engine/net/wire_value.hpp"
#include "engine/os/system_clock.hpp"
#include "src/rede/rede.hpp"
#include "tests/engine/net/hostile_peer.hpp"

namespace {

using engine::RpcKind;
using engine::Variant;

constexpr double FORGED_PER_SECOND = 10000.0;

const engine::KeyAndCertificate& par() {
    static const engine::KeyAndCertificate p =
        engine::make_self_signed({{"C", "BR"}, {"O", "Quorim"}, {"CN", "quorim"}}, 2048, 3650).value();
    return p;
}

void BM_ConnectDuringForgedHelloFlood(benchmark::State& state) {
    std::string erro;
    int codigo = 0;
    auto servidor = engine::DtlsEndpoint::listen(engine::DtlsOptions::server(par().key_pem, par().certificate_pem, erro),
                                                 *engine::NetAddress::resolve("127.0.0.1", 0), {}, erro, codigo);
    auto opcoes = engine::DtlsOptions::client(par().certificate_pem, "quorim", erro);
    if (!servidor || !opcoes) {
        state.SkipWithError("no server");
        return;
    }
    engine::testing::HostilePeer forjador(*opcoes, "127.0.0.2", servidor->local_port());
    engine::SystemClock relogio;
    int64_t forjados = 0;
    int conexoes = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        const int64_t forjados_antes = forjados;
        auto real = engine::DtlsEndpoint::connect(opcoes, *engine::NetAddress::resolve("127.0.0.1", servidor->local_port()),
                                                  erro);
        bool entrou = false;
        while (!entrou) {
            const double passou = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
            if (passou > 10.0) {
                state.SkipWithError("the real client never connected");
                return;
            }
            // The flood keeps its pace, whatever the server does.
            for (; forjados - forjados_antes < static_cast<int64_t>(passou * FORGED_PER_SECOND); ++forjados) {
                forjador.send(forjador.first_hello());
            }
            forjador.receive();
            servidor->poll(relogio.monotonic_ms());
            real->poll(relogio.monotonic_ms());
            for (const engine::DtlsEvent& e : real->take_events()) {
                entrou = entrou || e.kind == engine::DtlsEvent::Kind::OPENED;
            }
            servidor->take_events();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
        ++conexoes;
        // The real client leaves, so the next round starts alike.
        real.reset();
        for (int i = 0; i < 100; ++i) {
            servidor->poll(relogio.monotonic_ms());
        }
    }
    state.counters["forged_hellos"] = static_cast<double>(forjados);
    state.counters["sessions_made"] = static_cast<double>(servidor->stats().handshakes_started);
    state.counters["real_connections"] = conexoes;
    state.counters["cookies_sent"] = static_cast<double>(servidor->stats().cookies_sent);
}
BENCHMARK(BM_ConnectDuringForgedHelloFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The largest arguments a declaration accepts: every dictionary at its key
// cap and every list taking what is left of the entries, texts and bytes at
// their caps, and the bytes shared out so the call stays within the 64 KB a
// client may send in one message.
Variant largest_args(const engine::RpcDecl& d) {
    constexpr std::size_t BYTES_OF_A_CALL = 60 * 1024;
    const engine::WireLimits l = engine::RpcTable::limits_of(d);
    std::size_t entradas = l.max_entries - d.args.size() - 1;
    const std::size_t por_argumento = BYTES_OF_A_CALL / std::max<std::size_t>(d.args.size(), 1);
    const auto itens = [&](std::size_t teto) {
        const std::size_t n = std::min(teto > 0 ? teto : entradas, entradas);
        entradas -= n;
        return std::pair{n, std::string(std::max<std::size_t>(por_argumento / std::max<std::size_t>(n, 1), 8) - 8, 'v')};
    };
    Variant args = Variant::array();
    for (const engine::RpcArg& a : d.args) {
        switch (a.kind) {
            case RpcKind::DICT:
            case RpcKind::ANY: {
                const auto [n, valor] = itens(std::min(l.max_keys, a.max > 0 ? a.max : l.max_keys));
                Variant dict = Variant::object();
                for (std::size_t i = 0; i < n; ++i) {
                    dict["k" + std::to_string(i)] = valor;
                }
                args.push_back(std::move(dict));
                break;
            }
            case RpcKind::LIST: {
                const auto [n, valor] = itens(a.max);
                Variant lista = Variant::array();
                for (std::size_t i = 0; i < n; ++i) {
                    lista.push_back(valor);
                }
                args.push_back(std::move(lista));
                break;
            }
            case RpcKind::TEXT: args.push_back(std::string(a.max > 0 ? std::min(a.max, por_argumento) : por_argumento, 'x')); break;
            case RpcKind::BYTES:
                args.push_back(Variant::binary(std::vector<uint8_t>(a.max > 0 ? std::min(a.max, por_argumento) : por_argumento, 7)));
                break;
            case RpcKind::INT: args.push_back(1); break;
            case RpcKind::REAL: args.push_back(1.5); break;
            case RpcKind::CELL: args.push_back(engine::make_cell(1, 2)); break;
            case RpcKind::BOOL: args.push_back(true); break;
        }
    }
    return args;
}

void BM_DecodeLargestAcceptedCall(benchmark::State& state, std::string nome) {
    const engine::RpcTable& t = Rede::tabela();
    const std::optional<std::string> bytes = t.encode(nome, largest_args(*t.find(nome)));
    std::string motivo;
    if (!bytes || !t.decode(*bytes, 2, motivo)) {
        state.SkipWithError(("not accepted: " + motivo).c_str());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.decode(*bytes, 2, motivo));
    }
    state.counters["bytes"] = static_cast<double>(bytes->size());
}

void BM_DecodeRefusedManyKeyAccountRequest(benchmark::State& state) {
    Variant dict = Variant::object();
    for (int i = 0; i < 11000; ++i) {
        dict["k" + std::to_string(i)] = 1;
    }
    const std::vector<uint8_t> b = Variant::to_msgpack(Variant::array({"pedir_conta", dict}));
    const std::string bytes(b.begin(), b.end());
    std::string motivo;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Rede::tabela().decode(bytes, 2, motivo));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeRefusedManyKeyAccountRequest)->Unit(benchmark::kMicrosecond);

void BM_NeverAcknowledgingPeer(benchmark::State& state) {
    const std::string estado(1500, 's');
    const std::string ping(1, '\x04');
    std::size_t maior = 0;
    std::size_t enviados = 0;
    int64_t largado_em = -1;
    for (auto _ : state) {
        // As the host does: the peer is dropped once its link overflows or
        // its acknowledgements have not moved for the time-out.
        engine::ChannelLink link;
        for (int64_t agora = 0; agora <= 10 * 60 * 1000; agora += 100) {
            if (agora % 1000 == 0) {
                link.receive(ping, agora);
            }
            link.send(0, true, estado);
            for (const std::string& d : link.poll(agora)) {
                enviados += d.size();
            }
            maior = std::max(maior, link.unacked_bytes());
            if (link.overflowed() || link.timed_out(agora)) {
                largado_em = agora;
                break;
            }
        }
    }
    state.counters["peak_unacked_bytes"] = static_cast<double>(maior);
    state.counters["bytes_sent_before_the_drop"] = static_cast<double>(enviados) / static_cast<double>(state.iterations());
    state.counters["dropped_after_s"] = static_cast<double>(largado_em) / 1000.0;
}
BENCHMARK(BM_NeverAcknowledgingPeer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (const engine::RpcDecl& d : Rede::tabela().calls()) {
        if (d.mode == engine::RpcMode::ANY_PEER) {
            benchmark::RegisterBenchmark(("BM_DecodeLargestAcceptedCall/" + d.name).c_str(), BM_DecodeLargestAcceptedCall,
                                         d.name)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

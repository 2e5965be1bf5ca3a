// The frames of one replication tick: 64 peers among 1,000 bodies, each peer
// with its interest pass, change signatures against what it knew, and the
// packing of a frame when something changed. Goal, on the development machine
// in a release build: under 1 ms per tick (2% of one core at 20 ticks a
// second). An idle world must send nothing between the 2 s full resends.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/variant.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/protocolo.hpp"

namespace {

using Registro = Protocolo::Registro;

constexpr int CORPOS = 1000;
constexpr int PEERS = 64;
constexpr int LADO = 240;                // the bodies share a square of cells this wide
constexpr int TIQUES_ENTRE_REENVIOS = 40;  // 2 s at 20 ticks a second
constexpr int MOVEM_POR_TIQUE = 50;        // bodies that step a cell in a busy tick

struct Peer {
    int corpo = 0;  // index of its own body among the records
    Interesse::Conhecidos sabia;
    int ate_reenviar = 0;
};

// A world of bodies, the first PEERS of them players, half the rest crowded in
// one town so that some viewers have more than 120 bodies in range.
class Mundo {
public:
    Mundo() : _rng(8412) {
        std::uniform_int_distribution<int> campo(0, LADO - 1);
        std::uniform_int_distribution<int> cidade(100, 139);
        for (int i = 0; i < CORPOS; ++i) {
            Registro r;
            r.id = i + 1;
            const bool na_cidade = i % 2 == 0;
            r.casa_x = na_cidade ? cidade(_rng) : campo(_rng);
            r.casa_y = na_cidade ? cidade(_rng) : campo(_rng);
            r.vida = r.vida_max = 100 + i % 400;
            r.rumo = i % 4;
            r.bandeiras = i < PEERS ? Protocolo::E_JOGADOR : 0;
            r.especie = i < PEERS ? 38 + i % 3 : i % 38;
            r.oculto = i == 3;  // one hidden administrator
            r.dono = i < PEERS ? i + 2 : 0;
            registros.push_back(r);
        }
        for (int p = 0; p < PEERS; ++p) {
            // Staggered, as peers get their initial world at different times.
            peers.push_back({p, {}, 1 + p % TIQUES_ENTRE_REENVIOS});
        }
    }

    void mover(int quantos) {
        std::uniform_int_distribution<int> qual(0, CORPOS - 1);
        for (int i = 0; i < quantos; ++i) {
            Registro& r = registros[static_cast<std::size_t>(qual(_rng))];
            r.casa_x += (_rng() % 2) ? 1 : -1;
            r.rumo = static_cast<int64_t>(_rng() % 4);
        }
    }

    // One tick for every peer over the typed records; returns the frames sent.
    int tique(int64_t numero, int64_t& bytes) {
        int quadros = 0;
        const Interesse::Lugares lugares(registros);
        for (Peer& peer : peers) {
            if (--peer.ate_reenviar <= 0) {
                peer.ate_reenviar = TIQUES_ENTRE_REENVIOS;
                peer.sabia.clear();
            }
            const Registro& meu = registros[static_cast<std::size_t>(peer.corpo)];
            const Interesse::Celula aqui{static_cast<int>(meu.casa_x), static_cast<int>(meu.casa_y)};
            const std::vector<Registro> vistos = Interesse::visiveis_para(meu.dono, aqui, lugares);
            Interesse::Mudanca m = Interesse::mudaram(vistos, peer.sabia);
            peer.sabia = std::move(m.agora);
            if (m.mandar.empty() && m.sumiram.empty()) {
                continue;
            }
            const Protocolo::Bytes quadro = Protocolo::empacotar_quadro(m.mandar, numero, m.sumiram);
            bytes += static_cast<int64_t>(quadro.size());
            ++quadros;
        }
        return quadros;
    }

    std::vector<Registro> registros;
    std::vector<Peer> peers;

private:
    std::mt19937_64 _rng;
};

void BM_Quadros_tique_com_movimento(benchmark::State& state) {
    Mundo mundo;
    int64_t numero = 0;
    int64_t bytes = 0;
    int64_t quadros = 0;
    for (auto _ : state) {
        mundo.mover(MOVEM_POR_TIQUE);
        quadros += mundo.tique(++numero, bytes);
    }
    state.counters["quadros_por_tique"] = benchmark::Counter(static_cast<double>(quadros), benchmark::Counter::kAvgIterations);
    state.counters["bytes_por_tique"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Quadros_tique_com_movimento)->Unit(benchmark::kMicrosecond);

// The same tick when the records arrive as dictionaries, as the entity source
// gives them: one conversion per body per tick, shared by every peer.
void BM_Quadros_tique_de_dicionarios(benchmark::State& state) {
    Mundo mundo;
    engine::Variant fonte = engine::Variant::array();
    for (const Registro& r : mundo.registros) {
        engine::Variant d = r.para_variant();
        d["admin_hidden"] = r.oculto;
        d["admin_owner"] = r.dono;
        fonte.push_back(std::move(d));
    }
    int64_t numero = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < mundo.registros.size(); ++i) {
            mundo.registros[i] = Registro::de(fonte[i]);
        }
        benchmark::DoNotOptimize(mundo.tique(++numero, bytes));
    }
}
BENCHMARK(BM_Quadros_tique_de_dicionarios)->Unit(benchmark::kMicrosecond);

// Two seconds of a world where nothing moves: a peer gets a frame only on the
// tick of its full resend, so 64 frames in 40 ticks and none in between.
void BM_Quadros_mundo_parado_2s(benchmark::State& state) {
    Mundo mundo;
    int64_t numero = 0;
    int64_t bytes = 0;
    mundo.tique(++numero, bytes);  // everyone knows the world
    int64_t quadros = 0;
    int64_t fora_do_reenvio = 0;
    for (auto _ : state) {
        for (int t = 0; t < TIQUES_ENTRE_REENVIOS; ++t) {
            int reenvios = 0;
            for (const Peer& peer : mundo.peers) {
                reenvios += peer.ate_reenviar == 1 ? 1 : 0;  // resends in the coming tick
            }
            const int enviados = mundo.tique(++numero, bytes);
            quadros += enviados;
            fora_do_reenvio += enviados - reenvios;
        }
    }
    state.counters["quadros_em_2s"] = benchmark::Counter(static_cast<double>(quadros), benchmark::Counter::kAvgIterations);
    state.counters["quadros_fora_do_reenvio"] = static_cast<double>(fora_do_reenvio);
    if (fora_do_reenvio != 0) {
        state.SkipWithError("an idle world sent frames outside its full resends");
    }
}
BENCHMARK(BM_Quadros_mundo_parado_2s)->Unit(benchmark::kMicrosecond);

}  // namespace

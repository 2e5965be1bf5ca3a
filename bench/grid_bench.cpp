// How fast routes and lines of sight are on a large map. Goals, on the
// development machine in a release build: a 100-cell route through obstacles
// under 0.5 ms (median), a search that exhausts the default bound under 10 ms,
// a 30-cell line of sight under 2 µs.
#include <benchmark/benchmark.h>

#include <memory>

#include "src/core/grid.hpp"
#include "src/core/rota.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

using Celula = Grid::Celula;

constexpr int LADO = 256;

// Walls every 32 columns with a gap in the middle, a pillar in every 6 × 6
// block, and one closed room around (250, 250): the open floor stays larger
// than the search bound, so a search for the room exhausts it.
class MapaGrande {
public:
    MapaGrande() : m(LADO, LADO) {
        for (int x = 32; x < LADO; x += 32) {
            for (int y = 0; y < LADO; ++y) {
                if (y < 120 || y > 123) {
                    m.parede({x, y});
                }
            }
        }
        for (int y = 3; y < LADO; y += 6) {
            for (int x = 3; x < LADO; x += 6) {
                m.parede({x, y});
            }
        }
        for (Celula passo : Grid::TODAS) {
            m.parede(SALA + passo);
        }
    }

    static constexpr Celula SALA{250, 250};
    teste::MapaDeTeste m;
};

MapaGrande& mapa() {
    static MapaGrande grande;
    return grande;
}

void BM_Rota_100_celulas(benchmark::State& state) {
    const engine::Node* m = mapa().m.mapa;
    std::size_t passos = 0;
    for (auto _ : state) {
        auto rota = Rota::achar(m, {16, 60}, {50, 126});
        passos = rota.size();
        benchmark::DoNotOptimize(rota);
    }
    state.counters["celulas"] = static_cast<double>(passos);
}
BENCHMARK(BM_Rota_100_celulas)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Rota_esgota_o_teto(benchmark::State& state) {
    const engine::Node* m = mapa().m.mapa;
    for (auto _ : state) {
        auto rota = Rota::achar(m, {0, 0}, MapaGrande::SALA);
        benchmark::DoNotOptimize(rota);
    }
}
BENCHMARK(BM_Rota_esgota_o_teto)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Linha_livre_30_celulas(benchmark::State& state) {
    const engine::Node* m = mapa().m.mapa;
    const auto [de, para] = state.range(0) == 0 ? std::pair{Celula{0, 10}, Celula{30, 10}}
                                                 : std::pair{Celula{0, 0}, Celula{30, 11}};
    bool livre = false;
    for (auto _ : state) {
        livre = Grid::linha_livre(m, de, para);
        benchmark::DoNotOptimize(livre);
    }
    state.counters["livre"] = livre ? 1 : 0;
}
BENCHMARK(BM_Linha_livre_30_celulas)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

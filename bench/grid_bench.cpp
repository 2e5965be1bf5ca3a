// How fast routes and lines of sight are on a large map. Goals, on the
// development machine in a release build: a 100-cell route through obstacles
// under 0.5 ms (median), a search that exhausts the default bound under 10 ms
// and within 1.5 times a plain textbook A* on the same map in the same run,
// a 30-cell line of sight under 2 µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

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

// The yardstick: a textbook A* (binary heap, four neighbours, Manhattan,
// tables allocated per search) over the same terrain read into a plain grid
// beforehand, with the same bound on the entries taken.
class Livro {
public:
    explicit Livro(const engine::Node* m) : _livre(static_cast<std::size_t>(LADO * LADO)) {
        for (int y = 0; y < LADO; ++y) {
            for (int x = 0; x < LADO; ++x) {
                _livre[static_cast<std::size_t>(y * LADO + x)] = !Grid::bloqueada_por_tile(m, {x, y});
            }
        }
    }

    std::vector<Celula> achar(Celula de, Celula para, int teto = Rota::TETO_DE_BUSCA) const {
        auto indice = [](Celula c) { return c.y * LADO + c.x; };
        std::vector<int> custo(_livre.size(), INT_MAX);
        std::vector<int> veio(_livre.size(), -1);
        using Entrada = std::pair<int, int>;  // estimate, cell index
        std::priority_queue<Entrada, std::vector<Entrada>, std::greater<>> aberta;
        custo[static_cast<std::size_t>(indice(de))] = 0;
        aberta.push({std::abs(para.x - de.x) + std::abs(para.y - de.y), indice(de)});
        for (int tiradas = 1; !aberta.empty() && tiradas <= teto; ++tiradas) {
            const int i = aberta.top().second;
            aberta.pop();
            if (i == indice(para)) {
                std::vector<Celula> rota;
                for (int j = i; j != indice(de); j = veio[static_cast<std::size_t>(j)]) {
                    rota.push_back({j % LADO, j / LADO});
                }
                return {rota.rbegin(), rota.rend()};
            }
            const Celula c{i % LADO, i / LADO};
            const int g = custo[static_cast<std::size_t>(i)] + 1;
            for (Celula passo : Rota::PASSOS) {
                const Celula n = c + passo;
                if (n.x < 0 || n.y < 0 || n.x >= LADO || n.y >= LADO) {
                    continue;
                }
                const auto k = static_cast<std::size_t>(indice(n));
                if (!_livre[k] || g >= custo[k]) {
                    continue;
                }
                custo[k] = g;
                veio[k] = i;
                aberta.push({g + std::abs(para.x - n.x) + std::abs(para.y - n.y), indice(n)});
            }
        }
        return {};
    }

private:
    std::vector<bool> _livre;
};

// The median over `vezes` runs of `f`, in microseconds.
double mediana_us(int vezes, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < vezes; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Our search beside the textbook one, alternated in the same run so both
// meet the same machine: the ratio of their medians against its goal.
void BM_Rota_contra_o_livro(benchmark::State& state) {
    const engine::Node* m = mapa().m.mapa;
    const Livro livro(m);
    const bool esgota = state.range(0) == 1;
    const Celula de = esgota ? Celula{0, 0} : Celula{16, 60};
    const Celula para = esgota ? MapaGrande::SALA : Celula{50, 126};
    const int vezes = esgota ? 9 : 301;
    double nossa = 0;
    double dele = 0;
    std::size_t celulas = 0;
    std::size_t celulas_dele = 0;
    for (auto _ : state) {
        nossa = mediana_us(vezes, [&] { celulas = Rota::achar(m, de, para).size(); });
        dele = mediana_us(vezes, [&] { celulas_dele = livro.achar(de, para).size(); });
    }
    state.counters["nossa_us"] = nossa;
    state.counters["livro_us"] = dele;
    state.counters["razao"] = nossa / dele;
    state.counters["meta_razao"] = 1.5;
    state.counters["celulas"] = static_cast<double>(celulas);
    state.counters["celulas_livro"] = static_cast<double>(celulas_dele);
}
BENCHMARK(BM_Rota_contra_o_livro)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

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

// What painting the minimap's picture costs. Goals, on the development
// machine in a release build: a 200 × 200 map of three layers painted at
// once under 8 ms; a 512 × 512 map painted over frames with no frame
// spending more than 6 ms on it (the budget is 5 ms, checked after each row).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <time.h>

#include "engine/os/system_os.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

// A map of `lado` × `lado` cells: the floor, a wall layer with every fifth
// cell walled and a decoration layer over every third cell.
struct Mapa {
    explicit Mapa(int lado) : m(lado, lado), os(0, nullptr, 1) {
        m.tree.set_os(os);
        atlas = engine::PixelBuffer(3 * Grid::TILE, Grid::TILE);
        for (int y = 0; y < atlas.height; ++y) {
            for (int x = 0; x < atlas.width; ++x) {
                atlas.set_pixel(x, y, {static_cast<float>(x % 7) / 7.0f, 0.5f, static_cast<float>(y % 5) / 5.0f, 1});
            }
        }
        m.tree.add_singleton(std::make_unique<Imagens>([this](std::string_view) { return &atlas; }));
        auto* enfeites = m.camada("Enfeites");
        for (int y = 0; y < lado; ++y) {
            for (int x = 0; x < lado; ++x) {
                if ((x + y) % 5 == 0) {
                    m.parede({x, y});
                }
                if ((x * 7 + y) % 3 == 0) {
                    enfeites->set_cell({x, y}, 0, teste::MapaDeTeste::SO_JOGADOR);
                }
            }
        }
        mini = m.tree.get_root()->add_child(std::make_unique<MiniMap>());
    }
    teste::MapaDeTeste m;
    engine::SystemOs os;
    engine::PixelBuffer atlas;
    MiniMap* mini = nullptr;
};

void BM_PintarNaHora(benchmark::State& state) {
    Mapa mapa(200);
    for (auto _ : state) {
        mapa.mini->usar_mapa(mapa.m.mapa, nullptr);
        benchmark::DoNotOptimize(mapa.mini->textura_do_mapa());
    }
}
BENCHMARK(BM_PintarNaHora)->Unit(benchmark::kMillisecond);

// This thread's processor time: on a loaded machine a frame's wall time
// also holds the time the thread waited for a core.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_PintarAosPoucos(benchmark::State& state) {
    Mapa mapa(512);
    double pior = 0.0;
    double pior_cpu = 0.0;
    int64_t qual = 0;  // the frame, counted from the first, that took the most processor time
    int64_t quadros = 0;
    // The process's first painting pays a one-time cost in its first frame
    // (a millisecond or so in a release build): shown apart from the rest.
    double primeira = 0.0;
    mapa.mini->usar_mapa(mapa.m.mapa, nullptr);
    while (mapa.mini->pintando()) {
        const double cpu_antes = cpu_ms();
        mapa.m.tree.step(1.0 / 60.0);
        primeira = std::max(primeira, cpu_ms() - cpu_antes);
    }
    state.counters["primeira_pintura_pior_cpu_ms"] = primeira;
    for (auto _ : state) {
        mapa.mini->usar_mapa(mapa.m.mapa, nullptr);
        while (mapa.mini->pintando()) {
            const auto antes = std::chrono::steady_clock::now();
            const double cpu_antes = cpu_ms();
            mapa.m.tree.step(1.0 / 60.0);
            const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - antes;
            pior = std::max(pior, ms.count());
            if (const double cpu = cpu_ms() - cpu_antes; cpu > pior_cpu) {
                pior_cpu = cpu;
                qual = quadros;
            }
            ++quadros;
        }
    }
    state.counters["pior_quadro_ms"] = pior;
    state.counters["pior_quadro_cpu_ms"] = pior_cpu;
    state.counters["pior_quadro_n"] = static_cast<double>(qual);
    state.counters["quadros"] = benchmark::Counter(static_cast<double>(quadros), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PintarAosPoucos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

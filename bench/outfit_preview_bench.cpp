// What the outfit page's preview costs per frame on the software renderer:
// its frame step and its drawing, recoloured, in a 320 × 320 window. "First"
// is a frame whose colours were never drawn before (the page after a colour
// choice: the recolour is made on the CPU into a new texture); "cached" is
// every later frame of the walk, from textures made before. Goal, on the
// development machine in a release build: the cached frame under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/janela_do_bench.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "src/ui/character/outfit_preview.hpp"

namespace {

using engine::Variant;

constexpr double PASSO = 1.0 / 60.0;
constexpr int64_t CORES = 16;  // palette entries the combinations draw from

struct Bancada {
    explicit Bancada(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        fs.add_base(QUORIM_GAME_DATA_DIR);
        janela = janela_do_bench(fs, state, {320, 320});
        if (!janela) {
            return;
        }
        tree.set_game_fs(fs);
        auto* camada = tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Outfit", 20));
        previa = camada->add_child(std::make_unique<OutfitPreview>());
        previa->set_size({256, 256});
        previa->walking = true;
        previa->direction = 3;  // the mirrored side: the costlier draw
        tree.step(PASSO);
    }
    void quadro() {
        tree.step(PASSO);
        janela->renderer().draw_tree(tree);
        janela->present();
    }
    static Variant roupa(int64_t n) {
        return {{"id", "mage"},
                {"colors", {n % CORES, (n / CORES) % CORES, (n / (CORES * CORES)) % CORES, -1}}};
    }

    engine::GameFs fs;
    std::unique_ptr<engine::Window> janela;
    engine::SceneTree tree;
    OutfitPreview* previa = nullptr;
};

// Every frame in colours never drawn before.
void BM_PreviaPrimeiroQuadro(benchmark::State& state) {
    Bancada b(state);
    if (!b.janela) {
        return;
    }
    int64_t n = 1;
    for (auto _ : state) {
        b.previa->show_outfit(Bancada::roupa(n++));
        b.quadro();
    }
    state.counters["textures_made"] = static_cast<double>(b.janela->renderer().textures().created_count());
}
BENCHMARK(BM_PreviaPrimeiroQuadro)->Unit(benchmark::kMillisecond)->UseRealTime();

// The walk in one set of colours, once every frame of it has been drawn.
void BM_PreviaQuadroEmCache(benchmark::State& state) {
    Bancada b(state);
    if (!b.janela) {
        return;
    }
    b.previa->show_outfit(Bancada::roupa(7));
    for (int i = 0; i < 120; ++i) {
        b.quadro();
    }
    const uint64_t antes = b.janela->renderer().textures().created_count();
    for (auto _ : state) {
        b.quadro();
    }
    if (b.janela->renderer().textures().created_count() != antes) {
        state.SkipWithError("a cached frame made a new texture");
    }
}
BENCHMARK(BM_PreviaQuadroEmCache)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same window with nothing in it: clearing and presenting, to read the
// figures above against.
void BM_QuadroVazio(benchmark::State& state) {
    Bancada b(state);
    if (!b.janela) {
        return;
    }
    b.previa->set_visible(false);
    for (auto _ : state) {
        b.quadro();
    }
}
BENCHMARK(BM_QuadroVazio)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

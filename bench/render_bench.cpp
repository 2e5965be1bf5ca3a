// Frames per second of a full world view with the software renderer: a
// 1280x720 window over a 40x30-cell map, 150 animated bodies (a third of them
// in recoloured outfits, each with a name), torches and the night tint.
// Run: cmake --build <tree> --target render_bench && <tree>/bench/render_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/janela_do_bench.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/canvas_modulate.hpp"
#include "engine/render/point_light2d.hpp"
#include "engine/render/window.hpp"

namespace {

// Builds one fixed scene tree and times how long the renderer takes to advance, draw and present
// it. Setup hangs the tile layer, the tint, the sprites with their labels and the lights under one
// world node, then draws a frame before timing starts. The timed loop repeats step, draw and
// present on that same tree, so nothing is added between frames. Afterwards the counters report
// the rate and what the renderer's caches created during the loop.
constexpr int MAP_W = 40;
constexpr int MAP_H = 30;
constexpr int CELL = 48;
constexpr int BODIES = 150;
constexpr int TORCHES = 12;

class Mapa final : public engine::Node2D {
protected:
    void _draw() override {
        for (int y = 0; y < MAP_H; ++y) {
            for (int x = 0; x < MAP_W; ++x) {
                // Neighbouring cells never share a column of the tile sheet: cell (2, 1) gives 17
                // % 4 = 1, so it reads from x = 48.
                const double col = (x * 7 + y * 3) % 4;
                draw_texture_rect_region("assets/tiles/mundo.png", {{x * 48.0, y * 48.0}, {48, 48}},
                                         {{col * CELL, 0}, {CELL, CELL}});
            }
        }
    }
};

class Nome final : public engine::Node2D {
public:
    explicit Nome(std::string texto) : _texto(std::move(texto)) {}

protected:
    // The offset is local to the parent body, so the label follows it.
    void _draw() override { draw_string({-20, -30}, _texto, 11, {1, 0.94f, 0.72f, 1}, -1, 5, {0, 0, 0, 1}); }

private:
    std::string _texto;
};

void BM_WorldFrame(benchmark::State& state) {
    // The last argument 0 keeps a driver already set in the environment; this must run before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::GameFs fs;
    fs.add_base(QUORIM_GAME_DATA_DIR);
    auto janela = janela_do_bench(fs, state);
    if (!janela) {
        return;
    }
    std::string erro;
    engine::SceneTree tree;
    tree.set_game_fs(fs);
    auto* mundo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("World"));
    mundo->add_child(std::make_unique<Mapa>());
    mundo->add_child(std::make_unique<engine::CanvasModulate>())->set_color({0.24f, 0.28f, 0.46f, 1});
    const char* corpos[] = {"classes/knight", "classes/archer", "classes/mage", "monsters/wolf", "monsters/skeleton"};
    for (int i = 0; i < BODIES; ++i) {
        const std::string base = std::string("assets/sprites/") + corpos[i % 5];
        auto set = engine::AnimationSet::load(fs, base + ".anim.json", &erro);
        if (!set) {
            state.SkipWithError(erro.c_str());
            return;
        }
        auto* corpo = mundo->add_child(std::make_unique<engine::AnimatedSprite2D>());
        corpo->set_sprite_frames(set);
        // Rows of 25: body 149 lands at (1224, 590), still inside the window.
        corpo->set_position({(i % 25) * 50.0 + 24, (i / 25) * 110.0 + 40});
        corpo->play(i % 2 ? "walk_side" : "walk_down");
        // Only the three class sprites qualify; of every 15 indices 0, 6 and 12 pass, so 30 bodies
        // are recoloured.
        if (i % 5 < 3 && i % 3 == 0) {
            engine::Recolor r;
            r.mask = base + "_mask.png";
            r.colors = {engine::Color{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.3f, 0.8f, 1}, {0.9f, 0.8f, 0.2f, 1}, {}};
            r.enabled = {true, true, i % 2 == 0, false};
            corpo->set_recolor(r);
        }
        // Each name is different, so no two bodies can share a rendered text.
        corpo->add_child(std::make_unique<Nome>("Body " + std::to_string(i)));
    }
    for (int i = 0; i < TORCHES; ++i) {
        auto* luz = mundo->add_child(std::make_unique<engine::PointLight2D>());
        luz->set_texture("assets/fx/luz_tocha.png");
        luz->set_color({1, 0.72f, 0.36f, 1});
        luz->set_texture_scale(1.15);
        luz->set_position({(i % 4) * 320.0 + 160, (i / 4) * 240.0 + 120});
    }
    engine::Renderer& r = janela->renderer();
    tree.step(1.0 / 60);
    r.draw_tree(tree);  // warm the caches
    // Read after the warm-up draw, so the counters leave out what that first frame created.
    const uint64_t texturas = r.textures().created_count();
    const uint64_t textos = r.texts().created_count();
    for (auto _ : state) {
        tree.step(1.0 / 60);
        r.draw_tree(tree);
        janela->present();
    }
    // Outside the timed loop, so writing the image does not lower the rate.
    r.save_screenshot("render_bench_frame.png");  // beside the program's working folder, to look at
    // With UseRealTime the rate divides by wall time: 120 iterations in 2 s give 60.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["textures_made_while_running"] = static_cast<double>(r.textures().created_count() - texturas);
    state.counters["texts_made_while_running"] = static_cast<double>(r.texts().created_count() - textos);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/core/vector2.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/sdl_gui.hpp"

// A hidden window of `tamanho` on the software renderer, with no vertical
// sync, so a benchmark times the drawing itself; none, with the benchmark
// skipped, where it cannot open.
inline std::unique_ptr<engine::Window> janela_do_bench(engine::GameFs& fs, benchmark::State& state,
                                                       engine::Vector2i tamanho = {1280, 720}) {
    engine::Window::Settings ajustes;
    ajustes.size = tamanho;
    ajustes.software = true;
    ajustes.hidden = true;
    ajustes.vsync = false;
    std::string erro;
    auto janela = engine::Window::create(ajustes, fs, &erro);
    if (!janela) {
        state.SkipWithError(erro.c_str());
    }
    return janela;
}

// What an interface benchmark draws in: the game's files, a hidden 1280 × 720
// window and a tree holding the one interface router, attached to the
// window's renderer. Without a window the benchmark is skipped and `janela`
// stays empty.
struct TelaDoBench {
    explicit TelaDoBench(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        fs.add_base(QUORIM_GAME_DATA_DIR);
        janela = janela_do_bench(fs, state);
        if (!janela) {
            return;
        }
        tree.set_game_fs(fs);
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        engine::attach_sdl_platform(*gui, janela->renderer());
        gui->set_viewport_size({1280, 720});
    }

    engine::GameFs fs;
    std::unique_ptr<engine::Window> janela;
    engine::SceneTree tree;
    engine::Gui* gui = nullptr;
};

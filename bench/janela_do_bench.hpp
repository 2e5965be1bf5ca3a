#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/vector2.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/window.hpp"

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

// One frame of the HUD in a running solo game at 1280 × 720 on the software
// renderer, with the world map open: the state changes the HUD listens to
// (health, mana, the target's health), a step of the tree (the HUD's
// refresh and the layout of its controls) and the drawing of the interface
// layer, presented. Goal, on the development machine in a release build:
// under 3 ms.
// The same frame with the HUD freed gives what the rest of the game costs;
// the HUD's share is the difference.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/render/renderer.hpp"
#include "src/core/const.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/ui/hud/world_map.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

void quadro(benchmark::State& state, bool com_hud) {
    teste::JogoComHud jogo;
    if (!jogo.comecar({1280, 720}, true)) {
        state.SkipWithError("no window or no HUD");
        return;
    }
    Monster* alvo = nullptr;
    for (engine::Node* n : jogo.p.tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
        if ((alvo = dynamic_cast<Monster*>(n))) {
            break;
        }
    }
    if (alvo) {
        jogo.jogador->combat()->target_changed.emit(alvo);
    }
    jogo.hud->mapa_do_mundo()->alternar();
    if (!com_hud) {
        jogo.hud->queue_free();  // its listeners drop with it
    }
    jogo.p.passos(2);
    engine::Renderer& r = jogo.p.janela->renderer();
    StatsComponent* stats = jogo.jogador->stats();
    int64_t i = 0;
    for (auto _ : state) {
        ++i;
        stats->health_changed.emit(40 + i % 50, 100);
        stats->mana_changed.emit(10 + i % 30, 60);
        if (alvo) {
            alvo->health_changed.emit(20 + i % 10, 40);
        }
        jogo.p.tree.step(1.0 / 60.0);
        r.draw_root(*jogo.main->ui());
        // The software renderer rasterises what was queued when presenting.
        jogo.p.janela->present();
    }
}

void BM_QuadroDoHud(benchmark::State& state) { quadro(state, true); }
BENCHMARK(BM_QuadroDoHud)->Unit(benchmark::kMillisecond);

void BM_QuadroSemHud(benchmark::State& state) { quadro(state, false); }
BENCHMARK(BM_QuadroSemHud)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

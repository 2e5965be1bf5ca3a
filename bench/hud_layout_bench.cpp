// One frame of the whole HUD in a running solo game at 1280 × 720 on the
// software renderer while a part is dragged in the layout editor: a mouse
// motion (snapping, pushing off the reserved groups and applying the draft),
// a step of the tree and the drawing of the interface with the overlay, its
// handles, guides and toolbar. Goal, on the development machine in a release
// build: under 4 ms, so the client keeps 60 fps while the player edits.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/input/input_event.hpp"
#include "engine/render/renderer.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/ui/hud/hud_layout.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

void BM_EditorDuranteArrasto(benchmark::State& state) {
    teste::JogoComHud jogo;
    if (!jogo.comecar({1280, 720}, true) || !jogo.hud->layout()) {
        state.SkipWithError("no window or no HUD");
        return;
    }
    HudLayout& layout = *jogo.hud->layout();
    EventBus::de(*jogo.hud)->hud_edit_requested.emit();
    jogo.p.passos(2);
    engine::Control& alca = *layout.handle("potions");
    const engine::Vector2 inicio = alca.get_global_rect().position + alca.get_size() * 0.5;
    jogo.p.hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, inicio));
    engine::Renderer& r = jogo.p.janela->renderer();
    int64_t i = 0;
    for (auto _ : state) {
        // Back and forth over 200 px, across the ability slots' edges, so
        // snapping, guides and the push off the reserved groups all run.
        ++i;
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::MOUSE_MOTION;
        e.position = inicio + engine::Vector2{static_cast<double>(i % 200) - 100.0, -static_cast<double>(i % 300)};
        jogo.p.hub->feed(e);
        jogo.p.tree.step(1.0 / 60.0);
        r.draw_root(*jogo.main->ui());
        // The software renderer rasterises what was queued when presenting.
        jogo.p.janela->present();
    }
    if (layout.dragging().empty()) {
        state.SkipWithError("the drag did not hold");
    }
}
BENCHMARK(BM_EditorDuranteArrasto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

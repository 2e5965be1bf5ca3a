// What the HUD's social pieces cost per frame at 1280 × 720 on the software
// renderer: the chat box holding 150 lines of every channel, a party of
// five with an invitation, the player menu open and the stick held. Goal,
// on the development machine in a release build: frame callbacks, layout
// and drawing of these pieces well under 4 ms, so that with the rest of
// the HUD the client keeps 60 fps.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/janela_do_bench.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "src/ui/hud/caixa_de_conversa.hpp"
#include "src/ui/hud/manche.hpp"
#include "src/ui/hud/menu_do_jogador.hpp"
#include "src/ui/hud/party_panel.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

using engine::Variant;

void BM_PecasSociais(benchmark::State& state) {
    TelaDoBench tela(state);
    if (!tela.janela) {
        return;
    }
    UiLocale::set_game_fs(&tela.fs);
    UiLocale::reset();
    engine::Renderer& r = tela.janela->renderer();
    engine::SceneTree& tree = tela.tree;
    auto* camada = tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Hud", 10));

    auto* caixa = camada->add_child(std::make_unique<CaixaDeConversa>());
    caixa->set_position({10, 480});
    const char* canais[] = {"local", "global", "guild", "privado"};
    for (int64_t i = 0; i < state.range(0); ++i) {
        caixa->adicionar(canais[i % 4], "Speaker" + std::to_string(i % 7),
                         "A line of chat number " + std::to_string(i) + " that is long enough to wrap once", "Other");
    }
    auto* grupo = camada->add_child(std::make_unique<PartyPanel>());
    Variant membros = Variant::array();
    for (int i = 1; i <= 5; ++i) {
        membros.push_back(Variant{{"peer", i}, {"nome", "Member" + std::to_string(i)}, {"level", 10 + i},
                                  {"vida", 20 * i}, {"max", 100}, {"ativo", i % 2 == 0}});
    }
    grupo->mostrar(Variant{{"lider", 1}, {"eu", 1}, {"membros", membros}});
    grupo->convidar(Variant{{"de", "Ana"}, {"segundos", 1e9}});
    auto* manche = camada->add_child(std::make_unique<Manche>());
    manche->set_position({1150, 560});
    auto* menu = tree.get_root()->add_child(std::make_unique<MenuDoJogador>());
    menu->abrir(manche, 5, {1200, 300});
    menu->dizer_quem_e(5, "Morgath", 14);

    tree.step(1.0 / 60);
    r.draw_tree(tree);  // warm the caches
    for (auto _ : state) {
        // A health change every frame, as the detail packets bring them.
        membros[2]["vida"] = static_cast<int64_t>(state.iterations() % 100);
        grupo->mostrar(Variant{{"lider", 1}, {"eu", 1}, {"membros", membros}});
        tree.step(1.0 / 60);
        r.draw_tree(tree);
        tela.janela->present();
    }
    r.save_screenshot("hud_social_bench_frame.png");
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    UiLocale::set_game_fs(nullptr);
}
// The argument is the chat history's length: 150 is a full one, 10 shows what the rest costs.
BENCHMARK(BM_PecasSociais)->Arg(150)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same window and interface with nothing in it: what clearing, drawing
// an empty tree and presenting cost, to read the figure above against.
void BM_QuadroVazio(benchmark::State& state) {
    TelaDoBench tela(state);
    if (!tela.janela) {
        return;
    }
    engine::Renderer& r = tela.janela->renderer();
    engine::SceneTree& tree = tela.tree;
    for (auto _ : state) {
        tree.step(1.0 / 60);
        r.draw_tree(tree);
        tela.janela->present();
    }
}
BENCHMARK(BM_QuadroVazio)->Unit(benchmark::kMillisecond)->UseRealTime();

// A chat line arriving into a full history: the log is refilled once.
void BM_LinhaNoChatCheio(benchmark::State& state) {
    engine::SceneTree tree;
    auto* caixa = tree.get_root()->add_child(std::make_unique<CaixaDeConversa>());
    caixa->set_size({340, 160});
    int i = 0;
    for (auto _ : state) {
        caixa->adicionar("global", "Ana", "line " + std::to_string(i++), "");
    }
}
BENCHMARK(BM_LinhaNoChatCheio)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

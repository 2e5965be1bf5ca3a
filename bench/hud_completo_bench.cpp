// One frame of the whole HUD of a running solo game at 1280 × 720 on the
// software renderer with every piece shown: the chat box holding a full
// history of 150 lines, the trade window open on both offers, a party of
// five with an invitation, the player menu open, the on-screen stick held
// by a finger and the minimap, while the
// player's health and mana and a member's health change every frame. Each
// frame steps the tree (frame callbacks and layout), records and plays the
// interface layer's drawing and presents it: the software renderer
// rasterises what was queued at the present, so a frame that is not
// presented leaves most of its cost out. Goal, on the development machine in
// a release build: under 4 ms, so the client keeps 60 fps with room for the
// world. The counters split the frame: "passo" the tree's step, "desenho"
// the recording and queueing, "apresentar" the rasterisation. The second
// case adds the layout editor's overlay while a part is dragged back and
// forth (snapping, guides, the push off the reserved groups).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/input/input_event.hpp"
#include "engine/render/renderer.hpp"
#include "src/core/const.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/hud/caixa_de_conversa.hpp"
#include "src/ui/hud/hud_layout.hpp"
#include "src/ui/hud/manche.hpp"
#include "src/ui/hud/menu_do_jogador.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/hud/painel_de_troca.hpp"
#include "src/ui/hud/party_panel.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

using engine::Variant;
using Relogio = std::chrono::steady_clock;

constexpr int LINHAS_DE_CHAT = 150;  // the shared history's cap
constexpr int MEMBROS = 5;

Variant retrato_do_grupo(int64_t vida_do_terceiro) {
    Variant membros = Variant::array();
    for (int64_t i = 1; i <= MEMBROS; ++i) {
        membros.push_back(Variant{{"peer", i},
                                  {"nome", "Member" + std::to_string(i)},
                                  {"level", 10 + i},
                                  {"classe", "guerreiro"},
                                  {"vida", i == 3 ? vida_do_terceiro : 20 * i},
                                  {"max", 100},
                                  {"ativo", i % 2 == 0}});
    }
    return Variant{{"lider", 1}, {"eu", 1}, {"membros", membros}};
}

// The trade window open on both offers, as the server's portrait opens it.
void abrir_troca(Rede& rede) {
    const auto linha = [](const char* item, int64_t quantidade) {
        return Variant{{"item", item}, {"quantidade", quantidade}};
    };
    rede.social_respondeu.emit(Variant{{"o_que", "troca_estado"},
                                       {"revisao", 3},
                                       {"fase", 1},
                                       {"com", "Morgath"},
                                       {"meus_itens", Variant::array({linha("bone", 4), linha("rat_tail", 2)})},
                                       {"meu_ouro", 250},
                                       {"itens_dele", Variant::array({linha("bat_wing", 3)})},
                                       {"ouro_dele", 1200},
                                       {"confirmei", false},
                                       {"confirmou", true}});
}

// Shows every social piece of the HUD as a player would see it, the trade
// window when asked.
bool mostrar_tudo(teste::JogoComHud& jogo, benchmark::State& state, bool com_troca) {
    Rede& rede = *Rede::de(*jogo.hud);
    const char* canais[] = {"local", "global", "guild", "privado"};
    for (int i = 0; i < LINHAS_DE_CHAT; ++i) {
        const std::string quem = "Speaker" + std::to_string(i % 7);
        rede.mensagem_chat.emit(canais[i % 4], quem,
                                "A line of chat number " + std::to_string(i) + " that is long enough to wrap once",
                                i % 4 == 3 ? "Other" : "");
    }
    if (com_troca) {
        abrir_troca(rede);
    }
    jogo.hud->painel_do_grupo()->mostrar(retrato_do_grupo(60));
    rede.social_respondeu.emit(Variant{{"o_que", "party_convite"}, {"de", "Ana"}, {"segundos", 1e9}});

    Manche& manche = *jogo.hud->manche();
    manche.show();
    jogo.p.passos(2);
    const engine::Vector2 centro = manche.get_global_rect().position + manche.get_size() * 0.5;
    jogo.p.hub->feed(engine::InputEvent::touch(0, true, centro + engine::Vector2{30, -20}));

    Monster* outro = nullptr;
    for (engine::Node* n : jogo.p.tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
        if ((outro = dynamic_cast<Monster*>(n))) {
            break;
        }
    }
    if (!outro) {
        state.SkipWithError("no body for the player menu");
        return false;
    }
    jogo.hud->menu_do_jogador()->abrir(outro, 5, {1200, 300});
    jogo.hud->menu_do_jogador()->dizer_quem_e(5, "Morgath", 14);
    jogo.p.passos(2);
    if (!manche.segurando() || !jogo.hud->menu_do_jogador()->aberto() || !jogo.hud->minimapa()->is_visible() ||
        jogo.hud->painel_de_troca()->aberto() != com_troca) {
        state.SkipWithError("a piece of the HUD does not show");
        return false;
    }
    return true;
}

double ms_desde(Relogio::time_point antes, Relogio::time_point depois) {
    return std::chrono::duration<double, std::milli>(depois - antes).count();
}

// The editor open with the potions' handle held, as a player drags it.
bool comecar_arrasto(teste::JogoComHud& jogo, benchmark::State& state, engine::Vector2& inicio) {
    HudLayout* layout = jogo.hud->layout();
    if (!layout) {
        state.SkipWithError("no layout editor");
        return false;
    }
    EventBus::de(*jogo.hud)->hud_edit_requested.emit();
    jogo.p.passos(2);
    engine::Control* alca = layout->handle("potions");
    if (!layout->editing() || !alca) {
        state.SkipWithError("the editor did not open");
        return false;
    }
    inicio = alca->get_global_rect().position + alca->get_size() * 0.5;
    jogo.p.hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, inicio));
    if (layout->dragging().empty()) {
        state.SkipWithError("the drag did not start");
        return false;
    }
    return true;
}

void BM_HudCompleto(benchmark::State& state) {
    const bool com_troca = state.range(0) != 0;
    const bool editando = state.range(1) != 0;
    teste::JogoComHud jogo;
    if (!jogo.comecar({1280, 720}, true)) {
        state.SkipWithError("no window or no HUD");
        return;
    }
    if (!mostrar_tudo(jogo, state, com_troca)) {
        return;
    }
    engine::Vector2 inicio;
    if (editando && !comecar_arrasto(jogo, state, inicio)) {
        return;
    }
    engine::Renderer& r = jogo.p.janela->renderer();
    StatsComponent* stats = jogo.jogador->stats();
    PartyPanel& grupo = *jogo.hud->painel_do_grupo();
    r.draw_root(*jogo.main->ui());  // warm the caches
    jogo.p.janela->present();
    double passo = 0.0;
    double desenho = 0.0;
    double apresentar = 0.0;
    int64_t i = 0;
    for (auto _ : state) {
        ++i;
        // The changes the detail packets bring every frame.
        stats->health_changed.emit(40 + i % 50, 100);
        stats->mana_changed.emit(10 + i % 30, 60);
        grupo.mostrar(retrato_do_grupo(i % 100));
        const Relogio::time_point t0 = Relogio::now();
        if (editando) {
            // Back and forth over 200 px, across the ability slots' edges.
            engine::InputEvent e;
            e.type = engine::InputEvent::Type::MOUSE_MOTION;
            e.position = inicio + engine::Vector2{static_cast<double>(i % 200) - 100.0, -static_cast<double>(i % 300)};
            jogo.p.hub->feed(e);
        }
        jogo.p.tree.step(1.0 / 60.0);
        const Relogio::time_point t1 = Relogio::now();
        r.draw_root(*jogo.main->ui());
        const Relogio::time_point t2 = Relogio::now();
        jogo.p.janela->present();
        const Relogio::time_point t3 = Relogio::now();
        passo += ms_desde(t0, t1);
        desenho += ms_desde(t1, t2);
        apresentar += ms_desde(t2, t3);
    }
    r.save_screenshot(std::string("hud_completo_bench") + (com_troca ? "_troca" : "") + (editando ? "_editando" : "") +
                      ".png");
    state.counters["passo"] = benchmark::Counter(passo, benchmark::Counter::kAvgIterations);
    state.counters["desenho"] = benchmark::Counter(desenho, benchmark::Counter::kAvgIterations);
    state.counters["apresentar"] = benchmark::Counter(apresentar, benchmark::Counter::kAvgIterations);
}
// With and without the trade window (modal: its shade dims the whole screen),
// each plain and under the layout editor during a drag.
BENCHMARK(BM_HudCompleto)
    ->ArgNames({"troca", "editando"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// What a keystroke in the guild panel's member search costs with 200
// members: the text goes in through the interface, the member list is
// drawn again from the query and laid out. Goal, in a release build pinned
// to one core (`taskset -c 2`): under 5 ms a keystroke, so typing never
// stutters. The second figure adds painting the whole frame at 1280 × 720
// on the software renderer, to read the first against.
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
#include "engine/ui/keys.hpp"
#include "engine/ui/line_edit.hpp"
#include "src/ui/character/guild_panel.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

using engine::Variant;

constexpr const char* ROLES[] = {"leader", "vice_leader", "administrator", "member", "new_member"};
constexpr const char* CLASSES[] = {"knight", "archer", "mage"};

Variant guilda(int64_t membros) {
    Variant lista = Variant::array();
    for (int64_t i = 0; i < membros; ++i) {
        lista.push_back({{"character_id", i + 1},
                         {"name", "Member" + std::to_string(i + 1)},
                         {"level", 1 + i % 60},
                         {"class", CLASSES[i % 3]},
                         {"role", ROLES[i == 0 ? 0 : 1 + i % 4]},
                         {"online", i % 3 == 0},
                         {"can_promote", true},
                         {"can_demote", true},
                         {"can_remove", true},
                         {"can_transfer", true}});
    }
    return {{"o_que", "guild_state"},
            {"guild",
             {{"id", 1},
              {"name", "Lobos do Norte"},
              {"tag", "LDN"},
              {"leader", 1},
              {"role", "leader"},
              {"gold", 1000},
              {"permissions", {{"invite", true}, {"bank", true}, {"history", true}, {"transfer", true}}},
              {"members", std::move(lista)},
              {"history", Variant::array()}}},
            {"invitations", Variant::array()}};
}

// Argument 0: members in the guild; argument 1: paint each frame too.
void BM_BuscaDeMembros(benchmark::State& state) {
    const bool pintar = state.range(1) != 0;
    TelaDoBench tela(state);
    if (!tela.janela) {
        return;
    }
    UiLocale::set_game_fs(&tela.fs);
    UiLocale::reset();
    engine::Renderer& r = tela.janela->renderer();
    engine::SceneTree& tree = tela.tree;
    tela.gui->set_theme(UiKit::game_theme());
    auto* camada = tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Social", 20));
    auto* fundo = camada->add_child(std::make_unique<engine::Control>("Fundo"));
    fundo->set_size({1280, 720});
    auto* painel = fundo->add_child(std::make_unique<GuildPanel>());
    painel->set_size({1280, 720});
    painel->_on_social(guilda(state.range(0)));
    painel->member_search()->grab_focus();
    tree.step(1.0 / 60);
    r.draw_tree(tree);  // warm the caches

    // Each keystroke in turn adds a digit or takes it back: "1" lists
    // about a fifth of the guild, the empty query all of it.
    bool escrito = false;
    for (auto _ : state) {
        if (escrito) {
            tela.gui->input(engine::InputEvent::key(engine::keys::BACKSPACE, true));
            tela.gui->input(engine::InputEvent::key(engine::keys::BACKSPACE, false));
        } else {
            tela.gui->input(engine::InputEvent::typed("1"));
        }
        escrito = !escrito;
        tree.step(1.0 / 60);
        if (pintar) {
            r.draw_tree(tree);
            tela.janela->present();
        }
    }
    state.counters["rows"] = static_cast<double>(painel->member_rows().size());
    r.save_screenshot("guild_panel_bench_frame.png");
    UiLocale::set_game_fs(nullptr);
}
BENCHMARK(BM_BuscaDeMembros)
    ->Args({200, 0})
    ->Args({20, 0})
    ->Args({200, 1})
    ->Args({20, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

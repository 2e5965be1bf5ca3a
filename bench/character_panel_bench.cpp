// The open character window's costs: its refresh after a change of a
// 60-slot backpack, a page switch and the rebuild of every widget on a
// change of language. A game world as the solo game builds it, headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/ui/gui.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_registry.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/main/singletons.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr int64_t ESPACOS = 60;

struct Mundo {
    Mundo() {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        Singletons::registrar_cenas(tree.scene_registry());
        Singletons::criar(tree);
        engine::InputHub* hub = &Singletons::criar_entrada(tree, false);
        auto* gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->attach(hub->router());
        gui->set_viewport_size({1280, 720});
        main = tree.get_root()->add_child(std::make_unique<Main>(Estrada::SOZINHO));
        tree.step(engine::SceneTree::physics_delta());
        painel = main->painel_do_personagem();
        InventoryComponent* mochila = main->jogador()->inventory();
        mochila->definir_bolsa(ESPACOS - mochila->capacidade());
        osso = Definitions::of(tree).items().item("bone");
        for (int64_t i = 0; i < ESPACOS / 2; ++i) {
            mochila->add(Definitions::of(tree).items().item(i % 2 ? "bone" : "rat_tail"), 1 + i % 5);
        }
        painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
        tree.step(1.0 / 60.0);
    }
    ~Mundo() {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    Main* main = nullptr;
    CharacterPanel* painel = nullptr;
    std::shared_ptr<const ItemData> osso;
};

// A stack that grows and shrinks: each change signals the window, which
// repaints every cell of the page.
void BM_refresh_on_a_backpack_change(benchmark::State& state) {
    Mundo m;
    InventoryComponent* mochila = m.main->jogador()->inventory();
    for (auto _ : state) {
        mochila->add(m.osso, 1);
        mochila->remove_at(1, 1);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_refresh_on_a_backpack_change)->Unit(benchmark::kMicrosecond);

void BM_page_switch(benchmark::State& state) {
    Mundo m;
    bool status = false;
    for (auto _ : state) {
        m.painel->_trocar_aba(status ? CharacterPanel::ABA_STATUS : CharacterPanel::ABA_HABILIDADES);
        status = !status;
    }
}
BENCHMARK(BM_page_switch)->Unit(benchmark::kMicrosecond);

// The whole window made again, the freeing of the old widgets included.
void BM_rebuild_on_a_language_change(benchmark::State& state) {
    Mundo m;
    for (auto _ : state) {
        m.painel->_rebuild_language();
        m.tree.step(0.0);
    }
}
BENCHMARK(BM_rebuild_on_a_language_change)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

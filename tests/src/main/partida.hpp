#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "src/core/acoes.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/main/singletons.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/support/temp_folder.hpp"

namespace teste {

// A tree as the program builds it, over the build's game data (the authored
// data, the maps and the drawn art), with the game's input actions and the
// log captured; on request a hidden window whose decoded pictures the
// bodies draw with.
struct Partida {
    Partida() {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        os.user_data = pasta.path();
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        Singletons::registrar_cenas(tree.scene_registry());
        Singletons::criar(tree);
        Settings::Plataforma plataforma;
        plataforma.nome_da_tecla = engine::scancode_name;
        hub = &Singletons::criar_entrada(tree, false, std::move(plataforma));
        engine::Log::set_sink([this](engine::LogLevel nivel, std::string_view m) {
            if (nivel != engine::LogLevel::INFO) {
                log.emplace_back(m);
            }
        });
    }
    ~Partida() {
        engine::Log::set_sink({});
        Papel::definir(Papel::Qual::SOZINHO);
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    // A hidden window of `tamanho` on the software renderer, with its decoded
    // pictures for the bodies; false, with `erro`, when none opens.
    bool abrir_janela(engine::Vector2i tamanho) {
        janela = engine::testing::janela_de_teste(tamanho, fs, &erro);
        if (!janela) {
            return false;
        }
        engine::Renderer& r = janela->renderer();
        tree.add_singleton(std::make_unique<Imagens>([&r](std::string_view p) { return r.images().get(p); }));
        return true;
    }

    // The main scene as the program installs it: a reload builds it anew
    // on the same road with the same scenes.
    Main* comecar(Estrada estrada, Main::Cenas cenas = {}) {
        tree.set_current_scene(std::make_unique<Main>(estrada, cenas),
                               [estrada, cenas] { return std::make_unique<Main>(estrada, cenas); });
        tree.step(engine::SceneTree::physics_delta());
        return main();
    }
    Main* main() const { return dynamic_cast<Main*>(tree.get_current_scene()); }
    GameMap* mapa() const { return SceneDirector::de(*tree.get_root())->current_map(); }
    void passos(int n) {
        for (int i = 0; i < n; ++i) {
            tree.step(engine::SceneTree::physics_delta());
        }
    }
    // The floor of the region under the body.
    int64_t andar(const Player& p) const {
        return engine::read_int(mapa()->region_at(p.get_global_position()), "floor", 0);
    }
    bool disse(const std::string& texto) const { return std::find(log.begin(), log.end(), texto) != log.end(); }

    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    std::vector<std::string> log;
    std::string erro;
    std::unique_ptr<engine::Window> janela;  // before the tree, whose bodies draw with its pictures
    engine::SceneTree tree;
    engine::InputHub* hub = nullptr;
};

}  // namespace teste

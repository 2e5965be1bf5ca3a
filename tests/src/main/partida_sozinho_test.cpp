// The solo game from its start on the starting map, played as a person plays
// it: clicks on the window and the action keys go through the same input
// path as in the program, and time moves by the injected clock, one physics
// step at a time. The mage walks out of town to a beetle, fights it with its
// wand and a fireball from its first slot, picks up what it leaves, and
// takes the tomb's stairs down into the dungeon; the world is checked after
// each step and a picture of each is kept as a test artefact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/render/image_store.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/rota.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/world_stairs.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/src/main/partida.hpp"

namespace {

using Celula = Grid::Celula;

constexpr engine::Vector2i TELA{640, 384};
// The cells around the player that the window shows, so a click lands where
// a person could click.
constexpr int VISTA_X = 6;
constexpr int VISTA_Y = 3;
constexpr int TECLA_1 = 30;  // the first ability slot

// The program's solo game in a hidden window, driven by clicks and keys.
struct Sozinho : teste::Partida {
    void comecar() {
        ASSERT_TRUE(abrir_janela(TELA)) << erro;
        main = Partida::comecar(Estrada::SOZINHO);
    }
    Player* jogador() const { return main->jogador(); }
    Celula aqui() const { return jogador()->current_tile(); }

    // Steps the tree and the clock together, and keeps the view the window's
    // size as the program's loop does each frame.
    void passar(double segundos) {
        const double dt = engine::SceneTree::physics_delta();
        for (double t = 0.0; t + 1e-9 < segundos; t += dt) {
            os.manual_clock.advance_us(static_cast<int64_t>(std::llround(dt * 1e6)));
            tree.step(dt);
        }
        if (engine::Camera2D* c = main ? main->camera() : nullptr) {
            c->set_viewport_size({TELA.x, TELA.y});
        }
    }
    // Steps until `feito` holds or `limite` seconds pass, looking every
    // `passo` seconds; whether it held.
    template <class F>
    bool ate(F feito, double limite, double passo = 0.1) {
        for (double t = 0.0; t < limite; t += passo) {
            if (feito()) {
                return true;
            }
            passar(passo);
        }
        return feito();
    }

    // A left click at a point of the world, at the point of the window that shows it.
    void clicar(engine::Vector2 mundo) {
        const engine::Vector2 tela = main->camera()->get_canvas_transform().xform(mundo);
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, tela));
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, tela));
        passar(engine::SceneTree::physics_delta());
    }
    void clicar(Celula c) { clicar(Grid::centro_de(c)); }
    void tecla(int codigo) {
        hub->feed(engine::InputEvent::key(codigo, true));
        hub->feed(engine::InputEvent::key(codigo, false));
        passar(engine::SceneTree::physics_delta());
    }

    bool monstro_perto(Celula c) {
        for (engine::Node* n : tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
            auto* m = dynamic_cast<Monster*>(n);
            if (m && m->is_alive() && Grid::distancia(Grid::celula_logica_de(m), c) <= 1) {
                return true;
            }
        }
        return false;
    }

    // Walks to `destino` by clicks on cells the window shows, each the
    // farthest cell of the way that is in view and not beside a monster
    // (a click there would target it); false when it does not get there.
    bool andar_ate(Celula destino, double limite = 40.0) {
        double gasto = 0.0;
        while (aqui() != destino && gasto < limite) {
            const Celula de = aqui();
            const std::vector<Celula> rota = Rota::achar(mapa(), de, destino, jogador());
            if (rota.empty()) {
                return false;
            }
            Celula alvo = de;
            for (Celula c : rota) {
                if (std::abs(c.x - de.x) > VISTA_X || std::abs(c.y - de.y) > VISTA_Y) {
                    break;
                }
                if (!monstro_perto(c)) {
                    alvo = c;
                }
            }
            if (alvo == de) {
                return false;
            }
            clicar(alvo);
            const double antes = gasto;
            while (aqui() != alvo && gasto - antes < 4.0) {
                passar(0.1);
                gasto += 0.1;
            }
        }
        return aqui() == destino;
    }

    void foto(const std::string& nome) {
        engine::Renderer& r = janela->renderer();
        engine::Camera2D* camera = main->camera();
        ASSERT_NE(camera, nullptr);
        camera->set_viewport_size({TELA.x, TELA.y});
        r.set_view_transform(camera->get_canvas_transform());
        r.draw_tree(tree);
        auto quadro = r.read_pixels(&erro);
        ASSERT_TRUE(quadro) << erro;
        const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(saida);
        EXPECT_TRUE(engine::save_png(*quadro, saida / nome, &erro)) << erro;
    }

    Main* main = nullptr;
};

std::vector<ItemDrop*> pilhas_de(const GameMap& mapa) {
    std::vector<ItemDrop*> v;
    for (engine::Node* f : mapa.get_children()) {
        if (auto* p = dynamic_cast<ItemDrop*>(f); p && !p->is_queued_for_deletion()) {
            v.push_back(p);
        }
    }
    return v;
}

Monster* monstro_mais_perto(const GameMap& mapa, std::string_view especie, Celula de) {
    Monster* melhor = nullptr;
    for (engine::Node* f : mapa.get_children()) {
        auto* m = dynamic_cast<Monster*>(f);
        if (m && m->data && m->data->id == especie &&
            (!melhor || Grid::distancia(m->ai->home_cell(), de) < Grid::distancia(melhor->ai->home_cell(), de))) {
            melhor = m;
        }
    }
    return melhor;
}

TEST(PartidaSozinho, the_mage_fights_a_beetle_loots_it_and_goes_down_the_stairs) {
    Sozinho p;
    p.comecar();
    ASSERT_NE(p.main, nullptr);
    ASSERT_NE(p.mapa(), nullptr);
    Player* mago = p.jogador();
    ASSERT_NE(mago, nullptr);
    EXPECT_EQ(p.aqui(), Grid::celula_de(p.mapa()->get_spawn_position()));
    p.foto("sozinho_1_cidade.png");

    // Out of the south gate to the beetle on the road to the desert.
    Monster* besouro = monstro_mais_perto(*p.mapa(), "beetle", {28, 57});
    ASSERT_NE(besouro, nullptr);
    const Celula casa = besouro->ai->home_cell();
    ASSERT_TRUE(p.andar_ate({casa.x + 4, casa.y - 3})) << "at " << p.aqui().x << "," << p.aqui().y;
    EXPECT_NE(besouro->ai->state, MonsterAI::State::IDLE) << "it saw the mage coming";

    // Targeted by a click on it; the fireball from the first slot aimed at
    // it; the wand does the rest. A kill that leaves nothing on the ground
    // is fought again once the beetle is back.
    std::vector<ItemDrop*> pilhas;
    for (int vida = 1; vida <= 4 && pilhas.empty(); ++vida) {
        SCOPED_TRACE("life " + std::to_string(vida));
        if (vida > 1) {
            ASSERT_TRUE(p.ate([&] { return besouro->is_alive(); }, besouro->respawn_left() + 2.0,
                              engine::SceneTree::physics_delta()));
            EXPECT_EQ(besouro->movement->celula(), casa) << "back at its home";
            EXPECT_EQ(besouro->stats->health, besouro->stats->max_health());
        }
        p.clicar(Grid::posicao_visual_de(besouro));
        EXPECT_EQ(mago->combat()->target(), besouro);
        if (vida == 1) {
            const int64_t mana = mago->stats()->mana;
            p.tecla(TECLA_1);
            ASSERT_NE(mago->magia_armada(), nullptr) << "the fireball waits for its cell";
            p.clicar(Grid::celula_logica_de(besouro));
            EXPECT_EQ(mago->magia_armada(), nullptr);
            EXPECT_LT(mago->stats()->mana, mana) << "the fireball was cast";
            p.passar(0.3);
            p.foto("sozinho_2_besouro.png");
        }
        const int64_t experiencia = mago->stats()->experience;
        ASSERT_TRUE(p.ate([&] { return !besouro->is_alive(); }, 60.0)) << "health left " << besouro->stats->health;
        EXPECT_TRUE(mago->is_alive());
        EXPECT_NE(mago->stats()->experience, experiencia) << "the kill's experience";
        EXPECT_FALSE(besouro->is_visible());
        EXPECT_GT(besouro->respawn_left(), 0.0);
        EXPECT_EQ(besouro->loot_owners(), std::vector<std::string>{mago->display_name()});
        p.passar(0.5);  // the spell's burst and the projectiles settle
        pilhas = pilhas_de(*p.mapa());
    }
    p.foto("sozinho_3_luta.png");

    // What it left is the mage's to take: each pile clicked from its cell or beside it.
    ASSERT_FALSE(pilhas.empty()) << "four kills and nothing dropped";
    InventoryComponent* mochila = mago->inventory();
    const int64_t ouro = mochila->gold;
    int64_t ouro_no_chao = 0;
    for (ItemDrop* pilha : pilhas) {
        ouro_no_chao += pilha->item->is_currency() ? pilha->quantity : 0;
    }
    // A pile may go before its turn: coins are taken by standing on their cell.
    std::vector<engine::WeakRef<ItemDrop>> restantes(pilhas.begin(), pilhas.end());
    for (const engine::WeakRef<ItemDrop>& ainda : restantes) {
        ItemDrop* pilha = ainda.get();
        if (!pilha) {
            continue;
        }
        const std::shared_ptr<const ItemData> item = pilha->item;
        const int64_t antes = item->is_currency() ? 0 : mochila->count_of(item.get());
        const Celula c = pilha->celula();
        if (!pilha->in_reach(mago)) {
            bool chegou = false;
            for (Celula passo : Grid::TODAS) {
                if (Grid::livre(p.mapa(), c + passo, mago) && p.andar_ate(c + passo)) {
                    chegou = true;
                    break;
                }
            }
            ASSERT_TRUE(chegou) << "beside the pile at " << c.x << "," << c.y;
        }
        if (ainda.get()) {
            p.clicar(c);
        }
        p.passar(0.5);
        EXPECT_EQ(ainda.get(), nullptr) << item->id << " still on the ground";
        if (!item->is_currency()) {
            EXPECT_GT(mochila->count_of(item.get()), antes) << item->id;
        }
    }
    EXPECT_EQ(mochila->gold, ouro + ouro_no_chao);
    EXPECT_TRUE(pilhas_de(*p.mapa()).empty());
    p.foto("sozinho_4_saque.png");

    // Down the desert road into the tomb, and onto its stairs.
    auto* tumba = p.mapa()->get_node_as<WorldStairs>("EscadaDaTumba");
    ASSERT_NE(tumba, nullptr);
    const Celula escada = tumba->celula();
    ASSERT_TRUE(p.andar_ate({27, 66}));
    ASSERT_TRUE(p.andar_ate({escada.x, escada.y + 4}));
    p.clicar(escada);
    ASSERT_TRUE(p.ate([&] { return engine::read_int(p.mapa()->region_at(mago->get_global_position()), "floor") < 0; },
                      10.0))
        << "at " << p.aqui().x << "," << p.aqui().y;
    EXPECT_TRUE(mago->is_alive());
    EXPECT_EQ(engine::read_text(p.mapa()->region_at(mago->get_global_position()), "nome"), "Masmorra");
    EXPECT_NE(p.main->camera()->get_limits(), p.mapa()->get_camera_bounds()) << "the view keeps to the dungeon";
    p.passar(0.5);
    p.foto("sozinho_5_masmorra.png");

    // Meanwhile the beetle's countdown ran out: it is back home, whole.
    ASSERT_TRUE(p.ate([&] { return besouro->is_alive(); }, besouro->respawn_left() + 2.0,
                      engine::SceneTree::physics_delta()));
    EXPECT_EQ(besouro->movement->celula(), casa);
    EXPECT_EQ(besouro->stats->health, besouro->stats->max_health());
    EXPECT_TRUE(p.log.empty()) << p.log.front();
}

}  // namespace

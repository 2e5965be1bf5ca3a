// Monsters as a player of the solo game sees them: a rat, a skeleton and the
// dragon from their own definitions beside the mage in the starting town,
// each with its name and health bar over its head, the skeleton hurt. The
// picture is kept in the build's test output for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/image_store.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/monster_data.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/entities/player/player.hpp"
#include "tests/src/main/partida.hpp"

namespace {

using Celula = Grid::Celula;

constexpr engine::Vector2i TELA{640, 384};

struct Lugar {
    const char* especie;
    Celula junto;  // from the player's cell; the nearest free cell to it
};
// Far enough apart that no two plates meet, and low enough in the view for
// the dragon's plate, 200 px over its cell, to show.
constexpr Lugar LUGARES[] = {
    {"data/monsters/rat", {-5, 1}},
    {"data/monsters/skeleton", {-2, 1}},
    {"data/monsters/dragon", {4, 2}},
};

Celula livre_perto(const engine::Node* mapa, Celula alvo) {
    const Monster teste("teste");
    for (int anel = 0; anel <= 3; ++anel) {
        for (int dy = -anel; dy <= anel; ++dy) {
            for (int dx = -anel; dx <= anel; ++dx) {
                const Celula c{alvo.x + dx, alvo.y + dy};
                if (std::max(std::abs(dx), std::abs(dy)) == anel && Grid::livre(mapa, c, &teste)) {
                    return c;
                }
            }
        }
    }
    return alvo;
}

std::array<int, 3> rgb(const engine::PixelBuffer& p, engine::Vector2 ponto) {
    const engine::Color c = p.get_pixel(static_cast<int>(ponto.x), static_cast<int>(ponto.y));
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

void perto(const engine::PixelBuffer& p, engine::Vector2 ponto, engine::Color esperado) {
    const auto c = rgb(p, ponto);
    const int e[] = {static_cast<int>(std::lround(esperado.r * 255)), static_cast<int>(std::lround(esperado.g * 255)),
                     static_cast<int>(std::lround(esperado.b * 255))};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(c[i], e[i], 8) << "pixel (" << ponto.x << ", " << ponto.y << ") channel " << i;
    }
}

TEST(MonsterPicture, a_rat_a_skeleton_and_the_dragon_carry_their_plates_over_their_heads_in_the_solo_game) {
    teste::Partida p;
    ASSERT_TRUE(p.abrir_janela(TELA)) << p.erro;
    Main* main = p.comecar(Estrada::SOZINHO);
    Player* eu = main->jogador();
    ASSERT_NE(eu, nullptr);
    GameMap* mapa = p.mapa();
    ASSERT_NE(mapa, nullptr);
    const Celula aqui = eu->current_tile();

    std::vector<Monster*> monstros;
    for (const Lugar& l : LUGARES) {
        auto dados = Definitions::of(p.tree).loader().load_as<MonsterData>(l.especie);
        ASSERT_NE(dados, nullptr) << l.especie;
        std::unique_ptr<Monster> m = Monster::instanciar(p.tree.scene_registry(), *dados);
        ASSERT_NE(m, nullptr);
        m->data = dados;
        const Celula c = livre_perto(mapa, {aqui.x + l.junto.x, aqui.y + l.junto.y});
        m->set_position(mapa->to_local(Grid::centro_de(c)));
        Monster* posto = mapa->add_child(std::move(m));
        // Held where they stand and harmless, so the picture shows them where
        // they were put and the mage unhurt.
        for (engine::Node* n : {static_cast<engine::Node*>(posto->ai), static_cast<engine::Node*>(posto->combat)}) {
            n->set_physics_process(false);
            n->set_process(false);
        }
        monstros.push_back(posto);
    }
    p.passos(1);
    Monster* esqueleto = monstros[1];
    const int64_t vida = esqueleto->stats->health;
    EXPECT_EQ(esqueleto->receive_damage(vida * 3 / 4, eu), vida * 3 / 4);
    p.passos(60);  // the damage number floats away

    engine::Renderer& r = p.janela->renderer();
    engine::Camera2D* camera = main->camera();
    ASSERT_NE(camera, nullptr);
    camera->set_viewport_size({TELA.x, TELA.y});
    camera->reset_smoothing();
    const engine::Transform2D vista = camera->get_canvas_transform();
    r.set_view_transform(vista);
    r.draw_tree(p.tree);
    std::string erro;
    auto quadro = r.read_pixels(&erro);
    ASSERT_TRUE(quadro) << erro;
    const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(saida);
    EXPECT_TRUE(engine::save_png(*quadro, saida / "monstros_sozinho.png", &erro)) << erro;

    // Each bar where its plate says, in view, over its body's art: full and
    // green, the skeleton's a quarter and red.
    for (Monster* m : monstros) {
        SCOPED_TRACE(m->display_name());
        const NamePlate& placa = *m->plate;
        const double topo_da_arte = m->sprite->get_offset().y * m->sprite->get_scale().y -
                                    m->sprite->get_frame_size().y * m->sprite->get_scale().y / 2.0;
        EXPECT_LT(placa.altura() + placa.fundo(), topo_da_arte);
        const engine::Vector2 barra = vista.xform(placa.get_global_position()) +
                                      engine::Vector2{-NamePlate::BARRA_LARGURA / 2.0 + 2, placa.topo_da_barra() + 2};
        ASSERT_GT(barra.y, 0.0);
        ASSERT_LT(barra.x, TELA.x);
        perto(*quadro, barra, NamePlate::cor_da_vida(placa.fracao_de_vida()));
    }
    EXPECT_LT(esqueleto->plate->fracao_de_vida(), 0.3);
    EXPECT_DOUBLE_EQ(eu->placa()->fracao_de_vida(), 1.0);
}

}  // namespace

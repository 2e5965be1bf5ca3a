/*
 * Builds small tile maps in memory and checks what the minimap makes of them: the colour of each
 * cell, when the picture is painted, the gates, points and region it finds, and how pixels turn
 * into cells. An atlas painted in code is served through the Imagens singleton, so the expected
 * colours are known exactly and no image is read from disk. The tests prepare the layers and nodes
 * first and then call usar_mapa(), which reads the map. Small maps are ready when that call
 * returns, while larger ones need steps of the tree to finish.
 */
#include "src/ui/hud/mini_map.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/pixel_buffer.hpp"
#include "src/core/npc_data.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/props/alavanca.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

using engine::Color;
using Celula = engine::Vector2i;

constexpr Celula MEIO_OPACO{3, 0};    // half its samples opaque: averages its opaque ones
constexpr Celula QUASE_VAZIO{4, 0};   // every pixel under half opacity

// The atlas of `MapaDeTeste`: the floor red, the wall blue, the rest green,
// one tile opaque only in its left half and one faint all over.
engine::PixelBuffer atlas() {
    engine::PixelBuffer a(5 * Grid::TILE, Grid::TILE);
    for (int y = 0; y < Grid::TILE; ++y) {
        for (int x = 0; x < 5 * Grid::TILE; ++x) {
            const int tile = x / Grid::TILE;
            const int dentro = x % Grid::TILE;
            Color c{0, 1, 0, 1};
            if (tile == 0) {
                c = {1, 0, 0, 1};
            } else if (tile == 1) {
                c = {0, 0, 1, 1};
            } else if (tile == MEIO_OPACO.x) {
                // The faint half is black, so counting it would darken the yellow average and show
                // up in the test.
                c = dentro < Grid::TILE / 2 ? Color{1, 1, 0, 1} : Color{0, 0, 0, 0.2f};
            } else if (tile == QUASE_VAZIO.x) {
                c = {1, 1, 1, 0.4f};
            }
            a.set_pixel(x, y, c);
        }
    }
    return a;
}

// The tolerance of 0.01 a channel takes in rounding from averaging and storing colours, yet is far
// smaller than the gaps between the atlas colours.
bool perto(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
           std::abs(a.a - b.a) < 0.01f;
}

// A map of 8 by 6 cells with the player at (2, 2). The image source has to be in the tree before
// usar_mapa() paints, and the two extra tiles must exist in the tile set before a cell uses them.
// Any path but the atlas's gives null.
struct Minimapa : ::testing::Test {
    Minimapa() : m(8, 6) {
        folha = atlas();
        m.tree.add_singleton(std::make_unique<Imagens>(
            [this](std::string_view p) { return p == "assets/tiles/teste.png" ? &folha : nullptr; }));
        auto* fonte = m.tile_set->get_source(0);
        fonte->create_tile(MEIO_OPACO);
        fonte->create_tile(QUASE_VAZIO);
        mini = m.tree.get_root()->add_child(std::make_unique<MiniMap>());
        mini->set_size({MiniMap::LADO, MiniMap::LADO});
        jogador = m.corpo("Jogador", {2, 2});
    }
    // The picture has one pixel for each cell and starts at the area's corner, so the corner is
    // subtracted from the cell.
    Color cor(Celula c) const {
        const auto img = mini->textura_do_mapa();
        const engine::Rect2i a = mini->area_do_mapa();
        return img->get_pixel(c.x - a.position.x, c.y - a.position.y);
    }

    teste::MapaDeTeste m;
    engine::PixelBuffer folha;
    MiniMap* mini = nullptr;
    engine::Node2D* jogador = nullptr;
};

// The colour comes from the topmost layer that has one, and a cell blocked for the world is then
// multiplied by k. The wall's {0, 0, 1} becomes {0, 0, k}, and the yellow tile over a hole becomes
// {k, k, 0}. The faint tile at (3, 0) gives no colour, so the red floor shows. The tile at (7, 0)
// has a collision that is not the world's and keeps its full green.
TEST_F(Minimapa, cada_celula_toma_a_cor_da_camada_de_cima_que_tem_cor) {
    const float k = static_cast<float>(MiniMap::ESCURECER_BLOQUEADA);
    m.parede({1, 0});
    m.paredes->set_cell({2, 0}, 0, MEIO_OPACO);
    m.paredes->set_cell({3, 0}, 0, QUASE_VAZIO);
    m.buraco({4, 0});
    m.buraco({5, 0});
    m.paredes->set_cell({5, 0}, 0, MEIO_OPACO);
    m.paredes->set_cell({7, 0}, 0, teste::MapaDeTeste::SO_JOGADOR);
    mini->usar_mapa(m.mapa, jogador);
    ASSERT_TRUE(mini->textura_do_mapa());
    EXPECT_EQ(mini->area_do_mapa(), (engine::Rect2i{{0, 0}, {8, 6}}));
    struct Caso {
        const char* nome;
        Celula celula;
        Color esperada;
    };
    const Caso casos[] = {
        {"chao", {0, 0}, {1, 0, 0, 1}},
        {"parede por cima, escurecida", {1, 0}, {0, 0, k, 1}},
        {"so as amostras opacas contam", {2, 0}, {1, 1, 0, 1}},
        {"tile quase transparente deixa a camada de baixo", {3, 0}, {1, 0, 0, 1}},
        {"buraco sem nada", {4, 0}, MiniMap::COR_VAZIO},
        {"buraco com um tile em cima, escurecido", {5, 0}, {k, k, 0, 1}},
        {"colisao que nao e do mundo nao escurece", {7, 0}, {0, 1, 0, 1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(perto(cor(c.celula), c.esperada));
    }
}

TEST_F(Minimapa, ate_40000_celulas_pinta_na_hora_e_acima_aos_poucos) {
    // 200 × 200 is exactly 40,000 cells, the last size painted inside usar_mapa(): the texture is
    // there before any step.
    teste::MapaDeTeste grande(200, 200);
    grande.tree.add_singleton(std::make_unique<Imagens>([this](std::string_view) { return &folha; }));
    auto* mini_g = grande.tree.get_root()->add_child(std::make_unique<MiniMap>());
    auto* corpo = grande.corpo("Jogador", {1, 1});
    mini_g->usar_mapa(grande.mapa, corpo);
    EXPECT_TRUE(mini_g->textura_do_mapa());
    EXPECT_FALSE(mini_g->pintando());

    teste::MapaDeTeste maior(13, 3077);  // 40,001 cells
    maior.tree.add_singleton(std::make_unique<Imagens>([this](std::string_view) { return &folha; }));
    auto* mini_m = maior.tree.get_root()->add_child(std::make_unique<MiniMap>());
    mini_m->usar_mapa(maior.mapa, maior.corpo("Jogador", {1, 1}));
    EXPECT_FALSE(mini_m->textura_do_mapa());
    EXPECT_TRUE(mini_m->pintando());
    // The bound of 100 steps makes a painting that doesn't finish fail at the ASSERT below instead
    // of looping forever.
    for (int i = 0; i < 100 && mini_m->pintando(); ++i) {
        maior.tree.step(1.0 / 60.0);
    }
    ASSERT_TRUE(mini_m->textura_do_mapa());
    EXPECT_EQ(mini_m->textura_do_mapa()->height, 3077);
}

// Starts a painting of 13 × 3077 = 40,001 cells, which is left unfinished, then switches to the
// small map. The switch has to drop the pending work along with its target.
TEST_F(Minimapa, um_mapa_novo_abandona_a_pintura_de_antes) {
    auto* outro_mapa = m.tree.get_root()->add_child(std::make_unique<engine::Node2D>("Grande"));
    auto* camada = outro_mapa->add_child(std::make_unique<engine::TileMapLayer>("Base"));
    camada->set_tile_set(m.tile_set);
    for (int y = 0; y < 3077; ++y) {
        for (int x = 0; x < 13; ++x) {
            camada->set_cell({x, y}, 0, teste::MapaDeTeste::PAREDE);
        }
    }
    mini->usar_mapa(outro_mapa, jogador);
    ASSERT_TRUE(mini->pintando());
    mini->usar_mapa(m.mapa, jogador);
    EXPECT_FALSE(mini->pintando());
    ASSERT_TRUE(mini->textura_do_mapa());
    // Gives an abandoned painting the chance to go on. If it were still alive it could replace the
    // picture, and the height would no longer be 6.
    m.tree.step(1.0 / 60.0);
    EXPECT_EQ(mini->textura_do_mapa()->height, 6);
}

// A gate and a lever placed straight under the map both count as gates. The gate at (1, 4) sits
// inside a group node and is left out. An NPC becomes a point of interest when it has data, which
// gives the name, so the one at (4, 4) is skipped.
TEST_F(Minimapa, portoes_so_entre_os_filhos_diretos_e_pontos_so_com_dados) {
    auto* portao = m.mapa->add_child(std::make_unique<MapGate>());
    portao->set_position(Grid::centro_de({5, 1}));
    auto* alavanca = m.mapa->add_child(std::make_unique<Alavanca>());
    alavanca->set_position(Grid::centro_de({6, 1}));
    auto* fundo = m.mapa->add_child(std::make_unique<engine::Node2D>("Grupo"));
    fundo->add_child(std::make_unique<MapGate>())->set_position(Grid::centro_de({1, 4}));
    auto* npc = m.mapa->add_child(std::make_unique<Npc>());
    npc->set_position(Grid::centro_de({3, 3}));
    auto dados = std::make_shared<NpcData>();
    dados->display_name = "Ferreiro";
    npc->data = dados;
    m.mapa->add_child(std::make_unique<Npc>("SemDados"))->set_position(Grid::centro_de({4, 4}));

    mini->usar_mapa(m.mapa, jogador);
    EXPECT_EQ(mini->portoes(), (std::vector<Celula>{{5, 1}, {6, 1}}));
    ASSERT_EQ(mini->pontos_de_interesse.size(), 1u);
    EXPECT_EQ(mini->pontos_de_interesse[0].celula, (Celula{3, 3}));
    EXPECT_EQ(mini->pontos_de_interesse[0].nome, "Ferreiro");
}

// Zones are tried in list order and the first that holds the player's cell wins. The name follows
// the player's position without another usar_mapa(): (5, 5) lies in the second zone alone, and (7,
// 0) in neither, so the map's own name is used. A null player gives that name too.
TEST_F(Minimapa, a_regiao_e_a_primeira_que_contem_o_jogador_senao_o_nome_do_mapa) {
    engine::Variant zonas = engine::Variant::array();
    zonas.push_back({{"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"nome", "Vila"}});
    zonas.push_back({{"x", 2}, {"y", 2}, {"w", 4}, {"h", 4}, {"nome", "Praca"}});
    m.mapa->set_meta("zonas", zonas);
    mini->usar_mapa(m.mapa, jogador);
    EXPECT_EQ(mini->regiao_atual(), "Vila");  // (2, 2) lies in both
    jogador->set_position(Grid::centro_de({5, 5}));
    EXPECT_EQ(mini->regiao_atual(), "Praca");
    jogador->set_position(Grid::centro_de({7, 0}));
    EXPECT_EQ(mini->regiao_atual(), "Mapa");
    mini->usar_mapa(m.mapa, nullptr);
    EXPECT_EQ(mini->regiao_atual(), "Mapa");
}

TEST_F(Minimapa, zoom_nos_limites_e_a_celula_sob_o_ponteiro) {
    mini->usar_mapa(m.mapa, jogador);
    // mudar_zoom() returns the zoom after the limits are applied, so a step too far gives the
    // limit itself and a further one changes nothing.
    EXPECT_EQ(mini->mudar_zoom(-1), MiniMap::ZOOM_MINIMO);
    EXPECT_EQ(mini->mudar_zoom(20), MiniMap::ZOOM_MAXIMO);
    EXPECT_EQ(mini->mudar_zoom(1), MiniMap::ZOOM_MAXIMO);
    // Five steps down from the maximum leave 3 pixels a cell, the scale behind the pixel checks
    // below.
    mini->mudar_zoom(-5);
    EXPECT_EQ(mini->zoom(), 3.0);
    // The player's cell sits in the middle of the surface.
    EXPECT_EQ(mini->celula_no_pixel({66, 66}), (Celula{2, 2}));
    EXPECT_EQ(mini->celula_no_pixel({66 + 3, 66}), (Celula{3, 2}));
    // 6.5 pixels are about 2.17 cells. From the middle of cell 2, at 2.5, that leads to 0.33,
    // which is still column 0.
    EXPECT_EQ(mini->celula_no_pixel({66 - 6.5, 66}), (Celula{0, 2}));
    // Beyond the picture: a cell outside the area, which walks nowhere.
    EXPECT_EQ(mini->celula_no_pixel({66 - 9, 66}), (Celula{-1, 2}));
    EXPECT_FALSE(mini->andar_ate_o_pixel({66 - 9, 66}));
    // 40 pixels down are more than 13 cells, far below the six rows of the map.
    EXPECT_FALSE(mini->andar_ate_o_pixel({66, 66 + 40}));
}

// A prepared picture is accepted by size alone: the area may start anywhere, as with {-3, 4}, but
// one row more or one column less refuses it, because a pixel would no longer match a cell. A null
// picture is refused as well.
TEST_F(Minimapa, so_uma_imagem_pronta_do_tamanho_exato_da_area_serve) {
    const engine::PixelBuffer pronta(8, 6);
    EXPECT_TRUE(MiniMap::pre_pintada(&pronta, {{0, 0}, {8, 6}}));
    EXPECT_TRUE(MiniMap::pre_pintada(&pronta, {{-3, 4}, {8, 6}}));
    EXPECT_FALSE(MiniMap::pre_pintada(&pronta, {{0, 0}, {8, 7}}));
    EXPECT_FALSE(MiniMap::pre_pintada(&pronta, {{0, 0}, {7, 6}}));
    EXPECT_FALSE(MiniMap::pre_pintada(nullptr, {{0, 0}, {8, 6}}));
    // A map the scene director did not load by path has no prepared picture.
    EXPECT_EQ(MiniMap::caminho_pre_pintado(m.mapa), "");
}

}  // namespace

/*
 * Draws a lit map into a real window, reads the pixels back and compares the mean brightness at
 * chosen points. Two tests build a small crypt by hand; the third opens the game on its starting
 * map. What is measured is the difference between two pictures of one scene, with the hour or the
 * lights changed in between, so no absolute brightness is expected of the art. The clock is
 * stopped first, and the third test also removes the map's monsters, because any other change
 * between two pictures would be counted as light.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/render/point_light2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tile_set.hpp"
#include "src/core/grid.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/settings/settings.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/lighting/map_lighting.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/src/main/partida.hpp"

namespace {

using engine::Vector2i;

constexpr int LARGURA = 10;
constexpr int ALTURA = 7;
constexpr int CELULA = 48;
constexpr Vector2i CHAO{14, 0};
constexpr Vector2i CHAO_2{15, 0};
constexpr Vector2i MURO{4, 1};
constexpr Vector2i MURO_2{5, 1};
constexpr Vector2i SARCOFAGO{35, 4};
constexpr Vector2i LAJE{42, 3};
constexpr Vector2i TOCHAS[] = {{2, 1}, {7, 1}};
constexpr Vector2i JOGADOR_EM{5, 5};

// A small crypt drawn with the generated atlas: walls round a floor, two
// torches on the top wall, a sarcophagus and a slab, and the local player.
class Cripta {
public:
    // The order matters: the singletons go in first, then the map with its layers, then the
    // player, and the lighting last, because montar looks for torch cells in the Objects layer and
    // seguir needs a player to follow. With segue_o_ceu false the map keeps the closed tint at any
    // hour.
    explicit Cripta(bool segue_o_ceu) {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        tree.set_os(os);
        tree.set_game_fs(fs);
        tree.add_singleton(std::make_unique<EventBus>());
        estado = tree.add_singleton(std::make_unique<GameState>());
        // Reduced effects hold the torches at energy 1.0. Without this they would flicker from one
        // step to the next, and two pictures would differ even where no light was switched.
        tree.add_singleton(std::make_unique<Settings>())->reduzir_efeitos = true;
        relogio = tree.add_singleton(std::make_unique<TimeOfDay>());
        // The clock is stopped before the hour is set, so the steps taken for each picture leave
        // it at 23.0.
        relogio->correndo = false;
        relogio->definir_hora(23.0);

        auto tiles = std::make_shared<engine::TileSet>();
        tiles->set_tile_size({CELULA, CELULA});
        auto& fonte = tiles->add_source(0, std::make_unique<engine::TileSetAtlasSource>());
        fonte.set_texture("assets/tiles/mundo.png");
        fonte.set_texture_region_size({CELULA, CELULA});
        // These are atlas coordinates, not map cells. The list covers each tile that the loops and
        // calls below place, so a new kind of tile must be added here too.
        for (Vector2i t : {CHAO, CHAO_2, MURO, MURO_2, SARCOFAGO, LAJE, MapLighting::TOCHA}) {
            fonte.create_tile(t);
        }
        mapa = tree.get_root()->add_child(std::make_unique<GameMap>("Cripta"));
        mapa->sky_lit = segue_o_ceu;
        auto* chao = mapa->add_child(std::make_unique<engine::TileMapLayer>("Ground"));
        chao->set_tile_set(tiles);
        auto* objetos = mapa->add_child(std::make_unique<engine::TileMapLayer>("Objects"));
        objetos->set_tile_set(tiles);
        for (int y = 0; y < ALTURA; ++y) {
            for (int x = 0; x < LARGURA; ++x) {
                // The top wall is two rows thick and the other sides one, which leaves floor at x
                // 1 to 8 and y 2 to 5. The torches in row 1 therefore hang on wall, right above
                // the first floor row.
                const bool borda = x == 0 || y <= 1 || x == LARGURA - 1 || y == ALTURA - 1;
                // Two variants alternate like a chessboard: (2, 2) sums to 4 and takes CHAO, (3,
                // 2) sums to 5 and takes CHAO_2.
                const bool par = (x + y) % 2 == 0;
                chao->set_cell({x, y}, 0, borda ? (par ? MURO : MURO_2) : (par ? CHAO : CHAO_2));
            }
        }
        for (Vector2i t : TOCHAS) {
            objetos->set_cell(t, 0, MapLighting::TOCHA);
        }
        objetos->set_cell({4, 3}, 0, SARCOFAGO);
        objetos->set_cell({7, 4}, 0, LAJE);

        jogador = mapa->add_child(std::make_unique<engine::Node2D>("Jogador"));
        // The 24 is half a cell, so the player stands at the centre of cell (5, 5), pixel (264,
        // 264).
        jogador->set_position({JOGADOR_EM.x * CELULA + 24.0, JOGADOR_EM.y * CELULA + 24.0});
        auto* corpo = jogador->add_child(std::make_unique<engine::AnimatedSprite2D>("Corpo"));
        corpo->set_sprite_frames(engine::AnimationSet::load(fs, "assets/sprites/classes/knight.anim.json"));
        corpo->play("idle_down");
        estado->register_local_player(jogador);

        luz = mapa->add_child(std::make_unique<MapLighting>());
        luz->montar(mapa, segue_o_ceu);
        luz->seguir(jogador);
    }

    // The tree is handed os and fs, so both are declared before it: members are destroyed in
    // reverse order and the tree goes first.
    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    // These pointers own nothing. The tree holds the nodes and singletons behind them, and they
    // are valid as long as the tree keeps those.
    GameState* estado = nullptr;
    TimeOfDay* relogio = nullptr;
    GameMap* mapa = nullptr;
    engine::Node2D* jogador = nullptr;
    MapLighting* luz = nullptr;
};

// The mean brightness (0..255, all three channels) of a square around a point.
double brilho(const engine::PixelBuffer& p, int cx, int cy, int raio = 6) {
    // The square has 2 * raio + 1 pixels a side, so the default of 6 averages 13 by 13, or 169
    // pixels, which evens out the grain of a tile. The caller keeps the square inside the picture
    // and raio at zero or more.
    double soma = 0;
    int n = 0;
    for (int y = cy - raio; y <= cy + raio; ++y) {
        for (int x = cx - raio; x <= cx + raio; ++x) {
            const engine::Color c = p.get_pixel(x, y);
            // Channels run from 0 to 1 here: a pixel of 0.2, 0.3 and 0.4 adds 0.9 * 255 / 3 =
            // 76.5.
            soma += (c.r + c.g + c.b) * 255.0 / 3.0;
            ++n;
        }
    }
    return soma / n;
}

// Draws one picture of the scene and keeps it as a test artefact.
std::optional<engine::PixelBuffer> desenhar(Cripta& cena, engine::Renderer& r, const char* arquivo) {
    // A step comes before the drawing so that lights switched or an hour set since the last
    // picture have a frame to take effect.
    cena.tree.step(1.0 / 60);
    r.draw_tree(cena.tree);
    std::string erro;
    auto quadro = r.read_pixels(&erro);
    // These checks don't stop the test: a failed read comes back as an empty optional, which the
    // caller must assert on before measuring. A failed save is reported, but the picture is still
    // returned.
    EXPECT_TRUE(quadro) << erro;
    if (quadro) {
        const std::filesystem::path pasta = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(pasta);
        EXPECT_TRUE(engine::save_png(*quadro, pasta / arquivo, &erro)) << erro;
    }
    return quadro;
}

TEST(MapLightingPicture, the_crypt_at_night_lit_by_its_torches_and_the_player) {
    Cripta cena(false);
    ASSERT_EQ(cena.luz->quantas_tochas(), 2);
    std::string erro;
    auto janela = engine::testing::janela_de_teste({LARGURA * CELULA, ALTURA * CELULA}, cena.fs, &erro);
    ASSERT_TRUE(janela) << erro;
    const auto quadro = desenhar(cena, janela->renderer(), "lighting_crypt_night.png");
    ASSERT_TRUE(quadro);
    // Each light is measured against the same picture with that light off.
    // Floor cell (2, 2) lies under a torch, (5, 4) just above the player and
    // (2, 5) far from both.
    const int tocha_x = 2 * CELULA + 24, tocha_y = 2 * CELULA + 24;
    // Pixel (264, 216) is the centre of the cell above the player's, so the body drawn in (5, 5)
    // stays out of the measured square.
    const int jogador_x = 5 * CELULA + 24, jogador_y = 4 * CELULA + 24;
    const int longe_x = 1 * CELULA + 24, longe_y = 5 * CELULA + 24;
    auto* luz_do_jogador = cena.jogador->get_node_as<engine::PointLight2D>(MapLighting::NOME_DA_LUZ);
    ASSERT_TRUE(luz_do_jogador);
    // 0.231 is 0.7 * 0.33, the strength the player's light has under the closed tint.
    EXPECT_NEAR(luz_do_jogador->get_energy(), 0.231, 1e-4);
    luz_do_jogador->set_enabled(false);
    const auto sem_jogador = desenhar(cena, janela->renderer(), "lighting_crypt_night_no_player_light.png");
    ASSERT_TRUE(sem_jogador);
    // The margin is only 4 because this light is weak; a torch at energy 1.0 has to add 15 further
    // down.
    EXPECT_GT(brilho(*quadro, jogador_x, jogador_y), brilho(*sem_jogador, jogador_x, jogador_y) + 4);
    // The torch lights are direct children of the lighting node, while the player's light hangs on
    // the player. The cast passes over the other children, such as the node that carries the tint.
    for (engine::Node* filho : cena.luz->get_children()) {
        if (auto* tocha = dynamic_cast<engine::PointLight2D*>(filho)) {
            tocha->set_enabled(false);
        }
    }
    const auto apagada = desenhar(cena, janela->renderer(), "lighting_crypt_night_unlit.png");
    ASSERT_TRUE(apagada);
    // The comparison is with sem_jogador, not quadro, so the torches are the one thing that
    // differs between the two pictures.
    EXPECT_GT(brilho(*sem_jogador, tocha_x, tocha_y), brilho(*apagada, tocha_x, tocha_y) + 15);
    // With every light off the closed tint alone dims the floor evenly.
    EXPECT_NEAR(brilho(*apagada, longe_x, longe_y), brilho(*sem_jogador, longe_x, longe_y), 25);
}

TEST(MapLightingPicture, the_same_floor_under_the_night_sky_is_darker_than_by_day) {
    Cripta cena(true);
    std::string erro;
    auto janela = engine::testing::janela_de_teste({LARGURA * CELULA, ALTURA * CELULA}, cena.fs, &erro);
    ASSERT_TRUE(janela) << erro;
    const auto noite = desenhar(cena, janela->renderer(), "lighting_sky_night.png");
    ASSERT_TRUE(noite);
    // Only the hour changes. The map and its lighting are the same ones, so the picture also shows
    // that a change of the clock reaches a lighting already mounted.
    cena.relogio->definir_hora(12.0);
    const auto dia = desenhar(cena, janela->renderer(), "lighting_sky_day.png");
    ASSERT_TRUE(dia);
    const int x = 2 * CELULA + 24;
    const int y = 5 * CELULA + 24;
    // A night tint of 0.24, 0.28 and 0.46 averages about 0.33, so a grey floor would keep a third
    // of a white day's brightness. The factor 0.6 leaves room for what torches and player add at
    // this cell.
    EXPECT_LT(brilho(*noite, x, y), brilho(*dia, x, y) * 0.6);
}

// The starting map's dungeon as the solo game draws it at night: the mage
// in the brazier hall between two torches of the west wall, under the
// closed tint of the underground. The picture is kept for a person to see.
TEST(MapLightingPicture, the_starting_maps_dungeon_at_night_lit_by_torches_and_the_player) {
    constexpr Vector2i TELA{640, 384};
    constexpr Vector2i ONDE{95, 28};
    constexpr Vector2i TOCHA_DA_PAREDE{92, 24};
    constexpr Vector2i LONGE{103, 31};  // far from the torches and the player's light
    teste::Partida p;
    ASSERT_TRUE(p.abrir_janela(TELA)) << p.erro;
    engine::Renderer& r = p.janela->renderer();
    Main* main = p.comecar(Estrada::SOZINHO);
    engine::SceneTree& tree = p.tree;
    {
        Player* mago = main->jogador();
        ASSERT_NE(mago, nullptr);
        // The hall's own monsters roam: they would stand in the measured cells.
        for (engine::Node* f : p.mapa()->get_children()) {
            if (dynamic_cast<Monster*>(f)) {
                // The monsters are only queued here; the step below gives the tree a frame to drop
                // them, before the mage is put on a cell that one of them might hold.
                f->queue_free();
            }
        }
        tree.step(1.0 / 60);
        ASSERT_TRUE(mago->movement()->assentar(ONDE));
        TimeOfDay* relogio = TimeOfDay::de(*tree.get_root());
        ASSERT_NE(relogio, nullptr);
        // Stopped before the hour is set, or the three steps that follow would move the clock on.
        relogio->correndo = false;
        relogio->definir_hora(23.0);
        for (int i = 0; i < 3; ++i) {
            tree.step(1.0 / 60);
        }
        auto* luz = mago->get_node_as<engine::PointLight2D>(MapLighting::NOME_DA_LUZ);
        ASSERT_NE(luz, nullptr);
        EXPECT_NEAR(luz->get_energy(), 0.231, 1e-3) << "the closed tint of the underground";
        engine::Camera2D* camera = main->camera();
        ASSERT_NE(camera, nullptr);
        camera->set_viewport_size({TELA.x, TELA.y});
        // The camera must already have its final size and place when the transform is read, or the
        // view would be caught halfway through its glide.
        camera->reset_smoothing();
        const engine::Transform2D vista = camera->get_canvas_transform();
        // The same vista serves the renderer and na_tela, and it is read once, so both pictures
        // and the measured points share one view.
        r.set_view_transform(vista);
        const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(saida);
        // Inside this test the lambda hides the function of the same name. It does not step the
        // tree, so the caller decides when a change has had its frame.
        auto desenhar = [&](const char* arquivo) {
            r.draw_tree(tree);
            auto quadro = r.read_pixels(&p.erro);
            EXPECT_TRUE(quadro && engine::save_png(*quadro, saida / arquivo, &p.erro)) << p.erro;
            return quadro;
        };
        const auto quadro = desenhar("lighting_dungeon_night.png");
        ASSERT_TRUE(quadro);
        auto na_tela = [&](Vector2i c) {
            const engine::Vector2 ponto = vista.xform(Grid::centro_de(c));
            return std::pair<int, int>{static_cast<int>(ponto.x), static_cast<int>(ponto.y)};
        };
        // The sample is the cell to the right of the wall torch, (93, 24), because the torch's own
        // cell would show the bright flame and not the light it casts.
        const auto [tx, ty] = na_tela(TOCHA_DA_PAREDE + Vector2i{1, 0});
        const auto [jx, jy] = na_tela(ONDE + Vector2i{1, 1});
        const auto [lx, ly] = na_tela(LONGE);
        // The measured square reaches 6 pixels from its centre, so a margin of 8 keeps it inside
        // the picture.
        ASSERT_TRUE(lx > 8 && lx < TELA.x - 8 && ly > 8 && ly < TELA.y - 8);
        // Each light is measured against the same picture with every light off.
        luz->set_enabled(false);
        GameMap* mapa = p.mapa();
        ASSERT_NE(mapa, nullptr);
        auto* iluminacao = mapa->get_node_as<MapLighting>(MapLighting::NOME);
        ASSERT_NE(iluminacao, nullptr);
        EXPECT_GE(iluminacao->quantas_tochas(), 8);
        for (engine::Node* filho : iluminacao->get_children()) {
            if (auto* tocha = dynamic_cast<engine::PointLight2D*>(filho)) {
                tocha->set_enabled(false);
            }
        }
        tree.step(1.0 / 60);
        const auto apagado = desenhar("lighting_dungeon_night_unlit.png");
        ASSERT_TRUE(apagado);
        EXPECT_GT(brilho(*quadro, tx, ty), brilho(*apagado, tx, ty) + 15) << "the floor by a torch";
        EXPECT_GT(brilho(*quadro, jx, jy), brilho(*apagado, jx, jy) + 4) << "the floor by the player";
        // This point has to stay almost unchanged when the lights go out, which shows that they
        // have a limited reach and do not brighten the whole screen.
        EXPECT_NEAR(brilho(*quadro, lx, ly), brilho(*apagado, lx, ly), 6) << "far from every light";
    }
}

}  // namespace

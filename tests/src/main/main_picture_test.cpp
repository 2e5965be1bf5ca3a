// The solo game's first picture: the window shows the starting map around
// the local player at the spawn point, in daylight, drawn the way the
// program draws it. The picture is kept as a test artefact for a person to
// look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/render/canvas_layer.hpp"
#include "engine/render/image_store.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "tests/src/main/partida.hpp"

namespace {

constexpr engine::Vector2i TELA{640, 384};

TEST(MainPicture, the_solo_game_opens_on_the_town) {
    teste::Partida p;
    ASSERT_TRUE(p.abrir_janela(TELA)) << p.erro;
    engine::Renderer& r = p.janela->renderer();
    Main* main = p.comecar(Estrada::SOZINHO);
    engine::Camera2D* camera = main->camera();
    ASSERT_NE(camera, nullptr);
    camera->set_viewport_size({TELA.x, TELA.y});
    camera->reset_smoothing();
    r.set_view_transform(camera->get_canvas_transform());
    // The world alone: the HUD's dark panels over it are no empty background.
    main->ui()->set_visible(false);
    r.draw_tree(p.tree);
    std::string erro;
    auto quadro = r.read_pixels(&erro);
    ASSERT_TRUE(quadro) << erro;
    const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(saida);
    EXPECT_TRUE(engine::save_png(*quadro, saida / "main_sozinho.png", &erro)) << erro;
    // The town's paving with its well and sign around the mage: a picture
    // of several colours, none of them the empty background beyond the
    // map (the dark name plate over the mage in the middle aside).
    std::set<uint32_t> cores;
    int vazios = 0;
    for (int y = 0; y < quadro->height; y += 8) {
        for (int x = 0; x < quadro->width; x += 8) {
            const engine::Color c = quadro->get_pixel(x, y);
            cores.insert((static_cast<uint32_t>(c.r * 15) << 8) | (static_cast<uint32_t>(c.g * 15) << 4) |
                         static_cast<uint32_t>(c.b * 15));
            const bool no_meio = std::abs(x - TELA.x / 2) < 100 && std::abs(y - TELA.y / 2) < 100;
            vazios += !no_meio && c.r + c.g + c.b < 0.05f ? 1 : 0;
        }
    }
    EXPECT_GT(cores.size(), 10u);
    EXPECT_EQ(vazios, 0);
}

}  // namespace

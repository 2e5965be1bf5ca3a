// A picture of bodies as players see them: class sprites with their name
// plates, health bars and skulls, and the target marker, rendered on the
// software renderer and kept in the build's test output for a person to see.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/font_text_measure.hpp"
#include "engine/ui/gui.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/target_marker.hpp"
#include "tests/engine/render/janela_de_teste.hpp"

namespace {

using engine::Vector2;

class Chao final : public engine::Node2D {
public:
    Chao() : engine::Node2D("Chao") { set_z_index(-10); }

protected:
    void _draw() override { draw_rect({{0, 0}, {336, 168}}, engine::Color::rgba8(52, 70, 48)); }
};

struct Corpo {
    const char* classe;
    const char* nome;
    int64_t nivel;
    const char* tag;
    int64_t vida;
    int skull;
    Vector2 onde;
};

std::array<int, 3> rgb(const engine::PixelBuffer& p, int x, int y) {
    const engine::Color c = p.get_pixel(x, y);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

void perto(const engine::PixelBuffer& p, int x, int y, engine::Color esperado) {
    const auto c = rgb(p, x, y);
    const int e[] = {static_cast<int>(std::lround(esperado.r * 255)), static_cast<int>(std::lround(esperado.g * 255)),
                     static_cast<int>(std::lround(esperado.b * 255))};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(c[i], e[i], 6) << "pixel (" << x << ", " << y << ") channel " << i;
    }
}

TEST(PresentationPicture, bodies_with_plates_bars_skulls_and_the_target_marker) {
    engine::GameFs fs;
    ASSERT_TRUE(fs.add_base(QUORIM_GAME_DATA_DIR));
    std::string erro;
    auto janela = engine::testing::janela_de_teste({336, 168}, fs, &erro);
    ASSERT_TRUE(janela) << erro;
    engine::Renderer& r = janela->renderer();

    engine::SceneTree tree;
    tree.set_game_fs(fs);
    auto* gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
    gui->set_text_measure(std::make_shared<engine::FontTextMeasure>(r.fonts()));
    tree.add_singleton(std::make_unique<Imagens>([&r](std::string_view p) { return r.images().get(p); }));
    auto* mundo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("World"));
    mundo->add_child(std::make_unique<Chao>());

    const Corpo corpos[] = {
        {"knight", "Ana", 34, "", 100, PvpState::WHITE, {64, 120}},
        {"archer", "Bia", 27, "[LUA]", 55, PvpState::RED, {168, 120}},
        {"mage", "Caio", 41, "", 20, PvpState::BLACK, {272, 120}},
    };
    for (const Corpo& c : corpos) {
        auto* corpo = mundo->add_child(std::make_unique<engine::Node2D>(c.nome));
        corpo->set_position(c.onde);
        corpo->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
        auto* visual = corpo->add_child(std::make_unique<CharacterVisual>());
        visual->set_sprite_frames(std::string("assets/sprites/classes/") + c.classe + ".anim.json");
        visual->set_nearest_filter();
        auto placa = std::make_unique<NamePlate>();
        placa->mostrar_vida = true;
        placa->elevacao = 9.0;
        NamePlate* p = corpo->add_child(std::move(placa));
        p->definir_jogador(c.nome, c.nivel, c.tag);
        p->definir_vida(c.vida, 100);
        p->definir_skull(c.skull);
    }
    auto* marca = mundo->add_child(std::make_unique<TargetMarker>());
    marca->seguir(mundo->get_node_as<engine::Node2D>("Bia"));
    tree.step(1.1 / 4);  // the marker at full glow

    r.set_view_transform(engine::Transform2D());
    r.draw_tree(tree);
    const auto quadro = r.read_pixels(&erro);
    ASSERT_TRUE(quadro) << erro;
    const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(saida);
    ASSERT_TRUE(engine::save_png(*quadro, saida / "presentation_bodies.png", &erro)) << erro;

    // The bars: each plate sits 53 px over its body, the bar 15 px under the plate.
    const int barra = 120 - 53 + 11 + 4 + 2;
    perto(*quadro, 64 - 19 + 30, barra, NamePlate::cor_da_vida(1.0));     // full: green to the end
    perto(*quadro, 168 - 19 + 15, barra, NamePlate::cor_da_vida(0.55));   // yellow
    perto(*quadro, 168 - 19 + 30, barra, engine::Color{0.16f, 0.05f, 0.05f});  // beyond the fill
    perto(*quadro, 272 - 19 + 3, barra, NamePlate::cor_da_vida(0.2));     // red
    // The marker's outline around Bia's cell.
    const auto borda = rgb(*quadro, 168 - 24, 120);
    EXPECT_GT(borda[0], 150);
    EXPECT_LT(borda[1], 100);
    // Every skull put some of its pixels under its level.
    for (const Corpo& c : corpos) {
        int diferentes = 0;
        for (int y = barra + 4; y < barra + 40; ++y) {
            for (int x = static_cast<int>(c.onde.x) - 40; x < static_cast<int>(c.onde.x) + 60; ++x) {
                diferentes += rgb(*quadro, x, y) != rgb(*quadro, 2, 2) ? 1 : 0;
            }
        }
        EXPECT_GT(diferentes, 50) << c.nome;
    }
}

}  // namespace

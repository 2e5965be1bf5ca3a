// A picture of bodies as players see them: class sprites with their name
// plates, health bars and skulls, and the target marker, rendered on the
// software renderer and kept in the build's test output for a person to see.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "tests/support/temp_folder.hpp"

namespace {

using engine::Vector2;

// The low z index puts this flat ground behind the bodies. Its single colour covers the whole 336
// × 168 picture, so a pixel that differs from it belongs to something drawn on top.
class Chao final : public engine::Node2D {
public:
    Chao() : engine::Node2D("Chao") { set_z_index(-10); }

protected:
    void _draw() override { draw_rect({{0, 0}, {336, 168}}, engine::Color::rgba8(52, 70, 48)); }
};

// One row of the scene. `vida` is out of 100, and `onde` is both the body's position and the
// centre of the columns searched for its skull.
struct Corpo {
    const char* classe;
    const char* nome;
    int64_t nivel;
    const char* tag;
    int64_t vida;
    int skull;
    Vector2 onde;
};

// Rounds each channel to 0..255 so colours compare as whole numbers; 0.35 becomes 89. Alpha is
// left out.
std::array<int, 3> rgb(const engine::PixelBuffer& p, int x, int y) {
    const engine::Color c = p.get_pixel(x, y);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Allows 6 steps of 255 in each channel, and goes on to the next channel after a miss so that one
// run reports them all.
void perto(const engine::PixelBuffer& p, int x, int y, engine::Color esperado) {
    const auto c = rgb(p, x, y);
    const int e[] = {static_cast<int>(std::lround(esperado.r * 255)), static_cast<int>(std::lround(esperado.g * 255)),
                     static_cast<int>(std::lround(esperado.b * 255))};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(c[i], e[i], 6) << "pixel (" << x << ", " << y << ") channel " << i;
    }
}

// Draws one frame of three bodies, saves it, and only then probes single pixels, so the picture is
// there to look at even when a probe fails.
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
    // Holds the renderer by reference. The window that owns it is declared before the tree, so it
    // is destroyed after it.
    tree.add_singleton(std::make_unique<Imagens>([&r](std::string_view p) { return r.images().get(p); }));
    auto* mundo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("World"));
    mundo->add_child(std::make_unique<Chao>());

    // Bodies stand 104 px apart, with health of 100, 55 and 20 to cover the three bar colours, and
    // one of them has a guild tag.
    const Corpo corpos[] = {
        {"knight", "Ana", 34, "", 100, PvpState::WHITE, {64, 120}},
        {"archer", "Bia", 27, "[LUA]", 55, PvpState::RED, {168, 120}},
        {"mage", "Caio", 41, "", 20, PvpState::BLACK, {272, 120}},
    };
    for (const Corpo& c : corpos) {
        // The node takes the player's name, by which the marker's target and Ana's plate are found
        // further down.
        auto* corpo = mundo->add_child(std::make_unique<engine::Node2D>(c.nome));
        corpo->set_position(c.onde);
        // The sprite goes in before the visual, which looks for a child of this name as it is
        // added and reports an error without one.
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
    // 0.275 s is a quarter of the 1.1 s pulse, in which the glow climbs from 0.5 to 1.
    tree.step(1.1 / 4);  // the marker at full glow

    // With the identity view a world position is also a pixel position, which the probes below
    // count on.
    r.set_view_transform(engine::Transform2D());
    r.draw_tree(tree);
    const auto quadro = r.read_pixels(&erro);
    ASSERT_TRUE(quadro) << erro;
    const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(saida);
    ASSERT_TRUE(engine::save_png(*quadro, saida / "presentation_bodies.png", &erro)) << erro;

    // The bars: each plate sits 53 px over its body, the bar under its labels.
    const int barra = 120 - 53 + static_cast<int>(mundo->get_node_as<NamePlate>("Ana/NamePlate")->topo_da_barra()) + 2;
    // Offsets are counted from 19 px left of the body's centre. At full health offset 30 is still
    // filled; at 55 of 100 offset 15 is filled and 30 is not; at 20 of 100 offset 3 is filled.
    perto(*quadro, 64 - 19 + 30, barra, NamePlate::cor_da_vida(1.0));     // full: green to the end
    perto(*quadro, 168 - 19 + 15, barra, NamePlate::cor_da_vida(0.55));   // yellow
    perto(*quadro, 168 - 19 + 30, barra, engine::Color{0.16f, 0.05f, 0.05f});  // beyond the fill
    perto(*quadro, 272 - 19 + 3, barra, NamePlate::cor_da_vida(0.2));     // red
    // The marker's outline around Bia's cell.
    const auto borda = rgb(*quadro, 168 - 24, 120);
    // Probed 24 px left of Bia's centre. The ground there would give red 52 and fail, so the
    // strong red has to come from something drawn over it.
    EXPECT_GT(borda[0], 150);
    EXPECT_LT(borda[1], 100);
    // Every skull put some of its pixels under its level.
    for (const Corpo& c : corpos) {
        // Counts the pixels that differ from bare ground, sampled at (2, 2), in a band of 100 × 36
        // under the bar. The band stays inside the picture: it starts at 64 - 40 = 24 for the
        // first body and ends at 272 + 59 = 331 for the last.
        int diferentes = 0;
        for (int y = barra + 4; y < barra + 40; ++y) {
            for (int x = static_cast<int>(c.onde.x) - 40; x < static_cast<int>(c.onde.x) + 60; ++x) {
                diferentes += rgb(*quadro, x, y) != rgb(*quadro, 2, 2) ? 1 : 0;
            }
        }
        EXPECT_GT(diferentes, 50) << c.nome;
    }
}

// Plates over solid art (every pixel of a frame opaque, so the art's
// highest pixel is its frame's top): monsters at scale 1 and 2 and a player.
struct Arte {
    const char* nome;
    engine::Vector2i quadro;
    double escala;
    // In the frame's own pixels, before scaling: -16 at scale 2 moves the art up by 32.
    Vector2 offset;
    // A player's plate keeps a fixed height; a monster's is measured from its sprite.
    bool jogador;
};
// With bodies at y = 205 the art tops out at 205 - 16 - 20 = 169, at 205 - 32 - 40 = 133 and, for
// the player, at 205 - 24 = 181.
constexpr Arte ARTES[] = {
    {"monster at scale 1", {32, 40}, 1.0, {0, -16}, false},
    {"monster at scale 2", {32, 40}, 2.0, {0, -16}, false},
    {"player", {48, 48}, 1.0, {0, 0}, true},
};
// Three bands of 160 columns, one for each row of `ARTES`, with the bodies centred at x = 80, 240
// and 400.
constexpr engine::Vector2i TELA_DAS_ARTES{480, 230};
constexpr double BASE_DAS_ARTES = 205.0;
constexpr engine::Color FUNDO = engine::Color::rgba8(40, 64, 48);
// Art rows are found by exact equality with this colour, so nothing else in the scene may use it.
constexpr engine::Color MAGENTA{1.0f, 0.0f, 1.0f};

bool igual(const engine::PixelBuffer& a, const engine::PixelBuffer& b, int x, int y) {
    return rgb(a, x, y) == rgb(b, x, y);
}

// Rows [primeira, ultima] of the column band of body i where `marca` holds,
// or {-1, -1}.
template <class F>
std::pair<int, int> linhas(int i, F marca) {
    // -1 means no row matched. Matches in rows 10, 11 and 30 give {10, 30}: a gap in between does
    // not show in the result.
    int primeira = -1;
    int ultima = -1;
    for (int y = 0; y < TELA_DAS_ARTES.y; ++y) {
        for (int x = 160 * i; x < 160 * (i + 1); ++x) {
            if (marca(x, y)) {
                primeira = primeira < 0 ? y : primeira;
                ultima = y;
                // One matching pixel settles the row, so the rest of its columns are skipped.
                break;
            }
        }
    }
    return {primeira, ultima};
}

// Takes the same scene three times, hiding first the sprites and then the labels, and compares the
// pictures to tell which rows belong to the art, the labels and the bars.
TEST(PresentationPicture, a_plate_and_its_bar_stay_clear_of_the_art_and_of_the_labels) {
    engine::testing::TempFolder pasta;
    // Large enough for the 48 × 48 player frame and for the 32 × 40 monster frame cut from the
    // same corner.
    engine::PixelBuffer solido(48, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            solido.set_pixel(x, y, MAGENTA);
        }
    }
    std::string erro;
    std::filesystem::create_directories(pasta.path() / "arte");
    ASSERT_TRUE(engine::save_png(solido, pasta.path() / "arte" / "solido.png", &erro)) << erro;
    engine::GameFs fs;
    ASSERT_TRUE(fs.add_base(QUORIM_GAME_DATA_DIR));
    // A second base beside the game's data, so that `arte/solido.png` is found by the same kind of
    // path as a real asset.
    ASSERT_TRUE(fs.add_base(pasta.path()));
    auto janela = engine::testing::janela_de_teste(TELA_DAS_ARTES, fs, &erro);
    ASSERT_TRUE(janela) << erro;
    engine::Renderer& r = janela->renderer();
    r.set_clear_color(FUNDO);
    r.set_view_transform(engine::Transform2D());

    // The game lays its plates out with approximate text widths today; a
    // client with the fonts' own measure must look as right.
    for (const bool fontes : {false, true}) {
        SCOPED_TRACE(fontes ? "the fonts' measure" : "the approximate measure");
        engine::SceneTree tree;
        tree.set_game_fs(fs);
        // Without this node the labels fall back to approximate widths, which is the other pass of
        // the loop.
        if (fontes) {
            auto* gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
            gui->set_text_measure(std::make_shared<engine::FontTextMeasure>(r.fonts()));
        }
        std::vector<engine::AnimatedSprite2D*> sprites;
        std::vector<NamePlate*> placas;
        for (std::size_t i = 0; i < std::size(ARTES); ++i) {
            const Arte& a = ARTES[i];
            auto* corpo = tree.get_root()->add_child(std::make_unique<engine::Node2D>(a.nome));
            corpo->set_position({80.0 + 160.0 * static_cast<double>(i), BASE_DAS_ARTES});
            auto set = std::make_shared<engine::AnimationSet>();
            set->set_texture("arte/solido.png");
            set->set_frame_size(a.quadro);
            // A single cell, so the art looks the same in all three pictures.
            set->add_animation({"idle_down", {{0, 0}}, 1.0, true});
            auto* s = corpo->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
            s->set_sprite_frames(set);
            s->play("idle_down");
            s->set_scale({a.escala, a.escala});
            s->set_offset(a.offset);
            auto placa = std::make_unique<NamePlate>();
            placa->mostrar_vida = true;
            placa->elevacao = a.jogador ? 9.0 : 0.0;
            NamePlate* p = corpo->add_child(std::move(placa));
            if (a.jogador) {
                p->definir_jogador("Jpgy", 30, "[QX]");  // letters that reach low
            } else {
                p->medir_por(s);
                p->definir("Jpgy Dragao");
            }
            p->definir_vida(40, 100);
            sprites.push_back(s);
            placas.push_back(p);
        }
        // The only step in a pass: nothing moves between the pictures, and visibility alone sets
        // them apart.
        tree.step(1.0 / 60);

        // A failed read is recorded and answered with a blank picture of the same size, so later
        // pixel reads stay in range. `ASSERT_TRUE` cannot be used here, as it returns no value.
        auto foto = [&]() {
            r.draw_tree(tree);
            auto quadro = r.read_pixels(&erro);
            EXPECT_TRUE(quadro) << erro;
            return quadro ? *quadro : engine::PixelBuffer(TELA_DAS_ARTES.x, TELA_DAS_ARTES.y);
        };
        const engine::PixelBuffer tudo = foto();
        const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(saida);
        // The suffix keeps the second pass from overwriting the picture of the first.
        ASSERT_TRUE(engine::save_png(tudo, saida / (std::string("presentation_plates_over_art") +
                                                    (fontes ? "_fonts" : "") + ".png"), &erro))
            << erro;
        for (engine::AnimatedSprite2D* s : sprites) {
            s->set_visible(false);
        }
        const engine::PixelBuffer placas_sos = foto();
        for (NamePlate* p : placas) {
            for (engine::Label2D* l : {p->rotulo(), p->rotulo_do_nivel(), p->rotulo_da_tag()}) {
                // Skips a label that a plate does not have.
                if (l) {
                    l->set_visible(false);
                }
            }
        }
        const engine::PixelBuffer barras = foto();

        for (int i = 0; i < static_cast<int>(std::size(ARTES)); ++i) {
            const Arte& a = ARTES[static_cast<std::size_t>(i)];
            SCOPED_TRACE(a.nome);
            // Pixel (0, 0) of `tudo` is bare background. A pixel belongs to a bar if it differs
            // from that once the labels are hidden, to a label if hiding the labels changed it,
            // and to the plate if either holds.
            const auto arte = linhas(i, [&](int x, int y) { return rgb(tudo, x, y) == rgb(solido, 0, 0); });
            const auto placa = linhas(i, [&](int x, int y) { return !igual(placas_sos, barras, x, y) ||
                                                                    rgb(barras, x, y) != rgb(tudo, 0, 0); });
            const auto barra = linhas(i, [&](int x, int y) { return rgb(barras, x, y) != rgb(tudo, 0, 0); });
            const auto rotulos = linhas(i, [&](int x, int y) { return !igual(placas_sos, barras, x, y); });
            // Rows of -1 have to stop the test here: a missing label would give -1 as its last row
            // and pass the check against the bar.
            ASSERT_GE(arte.first, 0);
            ASSERT_GE(barra.first, 0);
            ASSERT_GE(rotulos.first, 0);
            // The top of the frame as drawn: offset and height both scaled.
            EXPECT_EQ(arte.first, static_cast<int>(BASE_DAS_ARTES + a.offset.y * a.escala - a.quadro.y * a.escala / 2));
            // Rows count downwards. By the approximate measure the player's plate starts at 205 -
            // 53 = 152 and is 26 deep, so it ends by 178, over art that starts at 181.
            EXPECT_LT(placa.second, arte.first) << "the plate's lowest pixel is over the art's highest";
            if (!a.jogador) {
                // `placa.second` is itself a plate row, hence the + 1. At scale 2 the art starts
                // at 133, so a gap of 10 puts the plate's last row at 122.
                EXPECT_EQ(arte.first - (placa.second + 1), static_cast<int>(NamePlate::FOLGA));
            }
            EXPECT_LT(rotulos.second, barra.first) << "no label reaches the bar";
            EXPECT_EQ(barra.second, placa.second) << "the bar is the plate's lowest part";
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include "tests/engine/render/janela_de_teste.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/canvas_modulate.hpp"
#include "engine/render/fonts.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/label2d.hpp"
#include "engine/render/point_light2d.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/window.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

constexpr int CELL = 16;
const Color TILE_A = Color::rgba8(200, 160, 80);
const Color TILE_B = Color::rgba8(60, 140, 60);
const Color TINT = Color::rgba8(128, 128, 128);
const Color OUTFIT = Color::rgba8(40, 80, 220);

// A grid of atlas regions, drawn the way tile layers draw.
class TileGrid final : public Node2D {
public:
    TileGrid() : Node2D("Tiles") {}

protected:
    void _draw() override {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x) {
                const double col = (x + y) % 2;
                draw_texture_rect_region("atlas.png", {{x * 16.0, y * 16.0}, {16, 16}}, {{col * CELL, 0}, {CELL, CELL}});
            }
        }
    }
};

class Shapes final : public Node2D {
protected:
    void _draw() override {
        draw_rect({{0, 0}, {20, 20}}, {1, 0, 0, 1});
        draw_circle({40, 10}, 8, {0, 1, 0, 1});
        draw_polygon({{60, 0}, {80, 0}, {70, 20}}, {1, 1, 0, 1});
        draw_line({0, 30}, {80, 30}, {1, 1, 1, 1}, 3);
        draw_string({0, 60}, "Quorim", 20, {1, 1, 1, 1}, -1, 3, {0, 0, 0, 1});
    }
};

void salvar(const PixelBuffer& p, const std::filesystem::path& onde) {
    std::string erro;
    ASSERT_TRUE(save_png(p, onde, &erro)) << erro;
}

PixelBuffer cheia(int w, int h, Color c) {
    PixelBuffer p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set_pixel(x, y, c);
        }
    }
    return p;
}

// The pictures the scene reads, written into a fresh game folder.
void escrever_arte(const testing::TempFolder& pasta) {
    PixelBuffer atlas(CELL * 2, CELL);
    for (int y = 0; y < CELL; ++y) {
        for (int x = 0; x < CELL * 2; ++x) {
            atlas.set_pixel(x, y, x < CELL ? TILE_A : TILE_B);
        }
    }
    salvar(atlas, pasta / "atlas.png");
    // Body: a mid-grey top half (the outfit region) and a brown bottom half.
    PixelBuffer corpo(16, 16);
    PixelBuffer mascara(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            corpo.set_pixel(x, y, y < 8 ? Color{0.5f, 0.5f, 0.5f, 1} : Color::rgba8(120, 70, 30));
            mascara.set_pixel(x, y, y < 8 ? Color{1, 0, 0, 1} : Color{0, 0, 0, 0});
        }
    }
    salvar(corpo, pasta / "body.png");
    salvar(mascara, pasta / "body_mask.png");
    salvar(cheia(8, 8, Color::rgba8(102, 102, 102)), pasta / "grey.png");
    PixelBuffer luz(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
            const auto k = static_cast<float>(std::clamp(1.0 - d, 0.0, 1.0));
            luz.set_pixel(x, y, {k, k, k, 1});
        }
    }
    salvar(luz, pasta / "light.png");
}

std::filesystem::path pasta_de_saida() {
    const std::filesystem::path p = QUORIM_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(p);
    return p;
}

std::array<int, 3> rgb(const PixelBuffer& p, int x, int y) {
    const Color c = p.get_pixel(x, y);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

void perto(const PixelBuffer& p, int x, int y, std::array<int, 3> esperado, int folga = 4) {
    const auto c = rgb(p, x, y);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(c[i], esperado[i], folga) << "pixel (" << x << ", " << y << ") channel " << i;
    }
}

std::array<int, 3> rgb_de(Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

TEST(Picture, renders_a_lit_tinted_scene_with_outfit_and_text) {
    testing::TempFolder pasta;
    escrever_arte(pasta);
    GameFs fs;
    ASSERT_TRUE(fs.add_base(pasta.path()));
    std::string erro;
    auto janela = testing::janela_de_teste({192, 128}, fs, &erro);
    ASSERT_TRUE(janela) << erro;

    SceneTree tree;
    tree.set_game_fs(fs);
    Node* raiz = tree.get_root();
    auto* mundo = raiz->add_child(std::make_unique<Node2D>("World"));
    mundo->add_child(std::make_unique<TileGrid>());
    auto* ceu = mundo->add_child(std::make_unique<CanvasModulate>("Ceu"));
    ceu->set_color(TINT);
    auto* tocha = mundo->add_child(std::make_unique<PointLight2D>("Tocha"));
    tocha->set_texture("light.png");
    tocha->set_position({40, 40});
    tocha->set_color({1, 1, 1, 1});
    // An unlit marker in the world keeps its own colour under the tint.
    auto* marca = mundo->add_child(std::make_unique<Sprite2D>("Marca"));
    marca->set_texture("grey.png");
    marca->set_centered(false);
    marca->set_position({160, 100});
    marca->set_unlit(true);
    // A hidden branch draws nothing.
    auto* oculto = mundo->add_child(std::make_unique<Shapes>());
    oculto->hide();

    auto* hud = raiz->add_child(std::make_unique<CanvasLayer>("Hud", 10));
    auto* formas = hud->add_child(std::make_unique<Shapes>());
    formas->set_position({100, 4});
    auto set = std::make_shared<AnimationSet>();
    set->set_texture("body.png");
    set->set_frame_size({16, 16});
    set->add_animation({"idle", {{0, 0}}, 5.0, true});
    auto* corpo = hud->add_child(std::make_unique<AnimatedSprite2D>("Corpo"));
    corpo->set_sprite_frames(set);
    corpo->set_centered(false);
    corpo->set_position({8, 96});
    Recolor roupa;
    roupa.mask = "body_mask.png";
    roupa.colors[0] = OUTFIT;
    roupa.enabled[0] = true;
    corpo->set_recolor(roupa);
    // Over-bright: a grey picture at modulate 2 shows twice as bright.
    auto* flash = hud->add_child(std::make_unique<Sprite2D>("Flash"));
    flash->set_texture("grey.png");
    flash->set_centered(false);
    flash->set_position({40, 96});
    flash->set_modulate({2, 2, 2, 1});

    auto* nome = hud->add_child(std::make_unique<Label2D>("Nome"));
    nome->set_text("Lv 12");
    nome->set_font_size(12);
    nome->set_align(Label2D::Align::CENTER);
    nome->set_position({140, 124});

    tree.step(1.0 / 60);
    Renderer& r = janela->renderer();
    r.set_view_transform(Transform2D::make({0, 0}, 0.0, {1, 1}));
    r.draw_tree(tree);
    const auto quadro = r.read_pixels(&erro);
    ASSERT_TRUE(quadro) << erro;
    salvar(*quadro, pasta_de_saida() / "picture_scene.png");

    // Far from the torch the tiles are tinted; under it they are brighter.
    const Color a_tinta{TILE_A.r * TINT.r, TILE_A.g * TINT.g, TILE_A.b * TINT.b, 1};
    perto(*quadro, 168, 40, rgb_de(a_tinta), 3);  // cell (10, 2) is tile A
    const auto sob_a_tocha = rgb(*quadro, 40, 40);
    EXPECT_GT(sob_a_tocha[0], rgb_de(a_tinta)[0] + 40);
    // The unlit marker and the screen layer ignore the tint.
    perto(*quadro, 164, 104, {102, 102, 102});
    perto(*quadro, 104, 8, {255, 0, 0});    // red square
    perto(*quadro, 140, 14, {0, 255, 0});   // green circle's centre
    perto(*quadro, 170, 12, {255, 255, 0}); // inside the triangle
    // The outfit region takes its colour; the rest keeps its own.
    perto(*quadro, 12, 98, rgb_de(OUTFIT), 6);
    perto(*quadro, 12, 108, {120, 70, 30});
    perto(*quadro, 44, 100, {204, 204, 204}, 4);
    // Text with an outline: white fill and black outline inside its box.
    bool branco = false;
    bool preto = false;
    for (int y = 44; y < 68; ++y) {
        for (int x = 100; x < 180; ++x) {
            const auto c = rgb(*quadro, x, y);
            branco = branco || (c[0] > 240 && c[1] > 240 && c[2] > 240);
            preto = preto || (c[0] < 15 && c[1] < 15 && c[2] < 15);
        }
    }
    EXPECT_TRUE(branco);
    EXPECT_TRUE(preto);
    // A centred label spreads to both sides of its point.
    int esquerda = 0;
    int direita = 0;
    for (int y = 112; y < 125; ++y) {
        for (int x = 110; x < 170; ++x) {
            if (rgb(*quadro, x, y)[0] > 200 && rgb(*quadro, x, y)[2] > 200) {
                (x < 140 ? esquerda : direita)++;
            }
        }
    }
    EXPECT_GT(esquerda, 5);
    EXPECT_GT(direita, 5);

    // The view moves the world, never the screen layers; the mouse maps back through it.
    r.set_view_transform(Transform2D::make({-16, -8}, 0.0, {1, 1}));
    r.draw_tree(tree);
    const auto movido = r.read_pixels(&erro);
    ASSERT_TRUE(movido) << erro;
    perto(*movido, 164 - 16, 104 - 8, {102, 102, 102});
    perto(*movido, 104, 8, {255, 0, 0});
    EXPECT_EQ(r.screen_to_world({148, 96}), (Vector2{164, 104}));
    r.set_view_transform({});

    // A second picture of the same scene makes no new texture.
    const uint64_t texturas = r.textures().created_count();
    const uint64_t textos = r.texts().created_count();
    r.draw_tree(tree);
    EXPECT_EQ(r.textures().created_count(), texturas);
    EXPECT_EQ(r.texts().created_count(), textos);
}

class Quadrado final : public Node2D {
public:
    Quadrado(Rect2 r, Color c) : _r(r), _c(c) {}

protected:
    void _draw() override { draw_rect(_r, _c); }

private:
    Rect2 _r;
    Color _c;
};

TEST(Picture, draw_order_visibility_modulate_and_layers) {
    GameFs fs;
    std::string erro;
    auto janela = testing::janela_de_teste({60, 20}, fs, &erro);
    ASSERT_TRUE(janela) << erro;
    SceneTree tree;
    Node* raiz = tree.get_root();
    // Column 0: a later sibling covers an earlier one; column 1: a higher z wins over tree order.
    raiz->add_child(std::make_unique<Quadrado>(Rect2{{0, 0}, {10, 10}}, Color{1, 0, 0, 1}));
    raiz->add_child(std::make_unique<Quadrado>(Rect2{{0, 0}, {10, 10}}, Color{0, 1, 0, 1}));
    auto* alto = raiz->add_child(std::make_unique<Quadrado>(Rect2{{10, 0}, {10, 10}}, Color{0, 0, 1, 1}));
    alto->set_z_index(5);
    raiz->add_child(std::make_unique<Quadrado>(Rect2{{10, 0}, {10, 10}}, Color{1, 1, 0, 1}));
    // Column 2: a parent's modulate reaches its children, its self-modulate does not.
    auto* pai = raiz->add_child(std::make_unique<Node2D>("Pai"));
    pai->set_modulate({0.5f, 0.5f, 0.5f, 1});
    pai->set_self_modulate({0, 0, 0, 1});
    pai->add_child(std::make_unique<Quadrado>(Rect2{{20, 0}, {10, 10}}, Color{1, 1, 1, 1}));
    // Column 3: a hidden parent hides its child; a screen layer under the world draws first.
    auto* oculto = raiz->add_child(std::make_unique<Node2D>("Oculto"));
    oculto->add_child(std::make_unique<Quadrado>(Rect2{{30, 0}, {10, 10}}, Color{1, 0, 1, 1}));
    oculto->hide();
    auto* fundo = raiz->add_child(std::make_unique<CanvasLayer>("Fundo", -1));
    fundo->add_child(std::make_unique<Quadrado>(Rect2{{30, 0}, {10, 10}}, Color{0, 1, 1, 1}));
    auto* topo = raiz->add_child(std::make_unique<CanvasLayer>("Topo", 5));
    topo->add_child(std::make_unique<Quadrado>(Rect2{{30, 5}, {10, 5}}, Color{1, 1, 1, 1}));

    // Column 4: a square turned a quarter of a right angle fills its centre, not its old corner.
    auto* girado = raiz->add_child(std::make_unique<Quadrado>(Rect2{{-5, -5}, {10, 10}}, Color{1, 0.5f, 0, 1}));
    girado->set_position({45, 5});
    girado->set_rotation(0.785398);
    // Column 5: an over-bright shape saturates; it never wraps round or darkens.
    auto* escuro = raiz->add_child(std::make_unique<Quadrado>(Rect2{{50, 0}, {10, 10}}, Color{0.75f, 0.75f, 0.75f, 1}));
    escuro->set_modulate({2, 2, 2, 1});

    janela->renderer().draw_tree(tree);
    const auto p = janela->renderer().read_pixels(&erro);
    ASSERT_TRUE(p) << erro;
    perto(*p, 5, 5, {0, 255, 0});
    perto(*p, 15, 5, {0, 0, 255});
    perto(*p, 25, 5, {128, 128, 128}, 1);
    perto(*p, 35, 2, {0, 255, 255});
    perto(*p, 35, 8, {255, 255, 255});
    perto(*p, 45, 5, {255, 128, 0}, 2);
    perto(*p, 40, 0, {0, 0, 0});
    perto(*p, 55, 5, {255, 255, 255}, 2);
}

TEST(ImageStore, reads_the_opacity_of_a_sprites_frame_through_its_mirroring) {
    testing::TempFolder pasta;
    // Two 4x2 frames side by side; in each only the left column is opaque.
    PixelBuffer folha(8, 2);
    for (int y = 0; y < 2; ++y) {
        folha.set_pixel(0, y, {1, 1, 1, 1});
        folha.set_pixel(4, y, {1, 1, 1, 1});
    }
    salvar(folha, pasta / "folha.png");
    GameFs fs;
    ASSERT_TRUE(fs.add_base(pasta.path()));
    ImageStore imagens(fs);
    auto set = std::make_shared<AnimationSet>();
    set->set_texture("folha.png");
    set->set_frame_size({4, 2});
    set->add_animation({"a", {{0, 0}, {1, 0}}, 5.0, true});
    AnimatedSprite2D corpo;
    corpo.set_sprite_frames(set);
    corpo.set_frame(1);
    struct Caso {
        const char* nome;
        bool espelhado;
        Vector2 ponto;  // local, the frame centred on the node
        double alfa;
    };
    const Caso casos[] = {
        {"opaque column", false, {-1.5, 0}, 1.0},
        {"transparent column", false, {1.5, 0}, 0.0},
        {"mirrored: the opaque column is on the right", true, {1.5, 0}, 1.0},
        {"mirrored left edge", true, {-2.0, 0}, 0.0},
        {"outside the frame", false, {-2.5, 0}, 0.0},
        {"far edge is outside", false, {2.0, 0}, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        corpo.set_flip_h(c.espelhado);
        EXPECT_DOUBLE_EQ(imagens.sprite_alpha_at(corpo, c.ponto), c.alfa);
    }
}

TEST(Fonts, measure_text_without_a_window) {
    GameFs fs;  // no font in the game files: the system's DejaVu Sans
    Fonts fontes(fs);
    ASSERT_TRUE(fontes.is_loaded());
    const Vector2i curto = fontes.measure("Lv", 11);
    const Vector2i longo = fontes.measure("Lv 12 Cavaleiro", 11);
    EXPECT_GT(curto.x, 0);
    EXPECT_GT(longo.x, curto.x);
    EXPECT_GT(fontes.measure("Lv", 22).x, curto.x);
    EXPECT_EQ(fontes.measure("", 11).x, 0);
    EXPECT_GT(fontes.ascent(11), 0);
}

}  // namespace
}  // namespace engine

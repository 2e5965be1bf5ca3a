/*
 * Draws small scenes into a test window, reads the pixels back and checks fill hiding, text
 * clipping and text colour. A scene is a list of drawing closures, which a small node replays when
 * the tree draws it. The harness builds a fresh tree per picture but keeps one window and renderer
 * for a whole test, so the clear colour is set again before drawing. Pixels are compared either
 * between two ways of drawing the same scene or against colours worked out by hand.
 */
#include "engine/render/renderer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/node2d.hpp"
#include "engine/render/window.hpp"
#include "tests/engine/render/janela_de_teste.hpp"

namespace engine {
namespace {

using Desenho = std::function<void(CanvasItem&)>;

// An item that draws what it is given, clipped when asked.
class Pintura final : public Node2D {
public:
    // Without a clip argument the item reports no clip rectangle, so the closure draws unclipped.
    Pintura(Desenho desenho, std::optional<Rect2> recorte = std::nullopt)
        : Node2D("Pintura"), _desenho(std::move(desenho)), _recorte(recorte) {}
    std::optional<Rect2> get_clip_rect() const override { return _recorte; }

protected:
    // The closure gets the node itself as the canvas, so its calls are recorded as this item's own
    // drawing and inherit the parent's modulate.
    void _draw() override { _desenho(*this); }

private:
    Desenho _desenho;
    std::optional<Rect2> _recorte;
};

// Returns the outline of r with its four corners cut, as eight points going round from the top
// left. For {{8, 8}, {44, 28}} and a cut of 4 the far corner is (52, 36), so the points start (12,
// 8), (48, 8), (52, 12), (52, 32). The cut corners make the fill a true polygon, which covers less
// than its bounding box.
std::vector<Vector2> caixa(Rect2 r, double chanfro) {
    const Vector2 p = r.position;
    const Vector2 q = r.end();
    return {{p.x + chanfro, p.y}, {q.x - chanfro, p.y}, {q.x, p.y + chanfro}, {q.x, q.y - chanfro},
            {q.x - chanfro, q.y}, {p.x + chanfro, q.y}, {p.x, q.y - chanfro}, {p.x, p.y + chanfro}};
}

struct Quadro {
    // The members are already built when this body runs, so fs and erro can be handed to the
    // window maker. A null janela means failure with the reason in erro; tests must assert on it
    // before calling desenhar.
    explicit Quadro(Vector2i tamanho) { janela = testing::janela_de_teste(tamanho, fs, &erro); }
    // Draws the steps either as one item running them in order or as one item per step, in the
    // same order and with the same clip, so the two pictures differ only in what the renderer can
    // know about neighbouring fills. Returns nothing when the pixels cannot be read, with the
    // reason in erro.
    std::optional<PixelBuffer> desenhar(const std::vector<Desenho>& passos, bool num_so_item, Color modulate,
                                        std::optional<Rect2> recorte = std::nullopt,
                                        Color fundo = {0.3f, 0.5f, 0.7f, 1}) {
        SceneTree tree;
        Node* pai = tree.get_root()->add_child(std::make_unique<Node2D>("Pai"));
        // The modulate sits on the parent, so it reaches the drawings by inheritance and is the
        // same for one item or many.
        dynamic_cast<Node2D*>(pai)->set_modulate(modulate);
        if (num_so_item) {
            pai->add_child(std::make_unique<Pintura>(
                [passos](CanvasItem& item) {
                    for (const Desenho& d : passos) {
                        d(item);
                    }
                },
                recorte));
        } else {
            for (const Desenho& d : passos) {
                pai->add_child(std::make_unique<Pintura>(d, recorte));
            }
        }
        janela->renderer().set_clear_color(fundo);
        janela->renderer().draw_tree(tree);
        return janela->renderer().read_pixels(&erro);
    }

    // Declared before the window, so it is destroyed after it.
    GameFs fs;
    std::string erro;
    std::unique_ptr<Window> janela;
};

// Of one item's fills, what a later opaque fill covers is not drawn; the
// picture must equal the same fills drawn as separate items, which share
// nothing, whatever the colours, the modulate and the clip.
TEST(Renderer, a_fill_hidden_by_a_later_opaque_one_changes_nothing_drawn) {
    // The shapes nest: this shadow spans x 4 to 56, the nearer one 6 to 54, the border 8 to 52 and
    // the inside 9 to 51. The last fill therefore leaves a ring of border and shadow in view, and
    // a fill dropped by mistake shows there.
    const Desenho sombra = [](CanvasItem& i) { i.draw_polygon(caixa({{4, 4}, {52, 36}}, 6), {0, 0, 0, 0.3f}); };
    const Desenho sombra_mais_perto = [](CanvasItem& i) {
        i.draw_polygon(caixa({{6, 6}, {48, 32}}, 5), {0, 0, 0, 0.3f});
    };
    const Desenho borda = [](CanvasItem& i) { i.draw_polygon(caixa({{8, 8}, {44, 28}}, 4), {0.8f, 0.6f, 0.2f, 1}); };
    const Desenho dentro = [](CanvasItem& i) { i.draw_rect({{9, 9}, {42, 26}}, {0.1f, 0.1f, 0.1f, 1}); };
    // Spans 9.5 to 50.5, so its edges fall in the middle of pixels and cannot count as covering
    // them whole.
    const Desenho dentro_a_meio_pixel = [](CanvasItem& i) { i.draw_rect({{9.5, 9.5}, {41, 25}}, {0.1f, 0.1f, 0.1f, 1}); };
    const Desenho vidro = [](CanvasItem& i) { i.draw_rect({{20, 2}, {10, 40}}, {1, 1, 1, 0.5f}); };
    // Red and green go above 1 while opacity is 1, so it covers what lies under it and also
    // carries the extra brightness.
    const Desenho brilho = [](CanvasItem& i) { i.draw_circle({30, 22}, 9, {1.6f, 1.2f, 0.4f, 1}); };
    const Desenho marca = [](CanvasItem& i) { i.draw_rect({{12, 12}, {4, 4}}, {0, 1, 0, 0.6f}); };
    struct Caso {
        const char* nome;
        std::vector<Desenho> passos;
        Color modulate;
        std::optional<Rect2> recorte;
    };
    // The translucent item has opaque fills under a modulate of opacity 0.6, so opacity has to be
    // judged after the modulate. The clip of 30 by 20 cuts through the fills instead of enclosing
    // them.
    const Caso CASOS[] = {
        {"a style box: shadows, border, fill", {sombra, sombra_mais_perto, borda, dentro}, {1, 1, 1, 1}, {}},
        {"a fill at half pixels hides nothing", {sombra, borda, dentro_a_meio_pixel}, {1, 1, 1, 1}, {}},
        {"a translucent item hides nothing", {sombra, borda, dentro}, {1, 1, 1, 0.6f}, {}},
        {"a translucent fill over hides nothing", {sombra, vidro, marca}, {1, 1, 1, 1}, {}},
        {"an over-bright fill hides and adds", {sombra, brilho, vidro}, {1, 1, 1, 1}, {}},
        {"drawn after what covers it", {borda, sombra, dentro}, {1, 1, 1, 1}, {}},
        {"clipped", {sombra, borda, dentro}, {1, 1, 1, 1}, Rect2{{0, 0}, {30, 20}}},
    };
    Quadro q({64, 48});
    ASSERT_TRUE(q.janela) << q.erro;
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const auto junto = q.desenhar(c.passos, true, c.modulate, c.recorte);
        const auto separado = q.desenhar(c.passos, false, c.modulate, c.recorte);
        ASSERT_TRUE(junto && separado) << q.erro;
        int diferentes = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Color a = junto->get_pixel(x, y);
                const Color b = separado->get_pixel(x, y);
                // Compared exactly, with no tolerance, since both pictures come from the same
                // renderer. Opacity is left out.
                if (a.r != b.r || a.g != b.g || a.b != b.b) {
                    ++diferentes;
                }
            }
        }
        EXPECT_EQ(diferentes, 0);
    }
}

// Texts of a clipped item are skipped only when no part of them can show:
// one just below the clip whose letters reach up into it still draws.
TEST(Renderer, text_is_skipped_only_when_it_cannot_show) {
    Quadro q({120, 100});
    ASSERT_TRUE(q.janela) << q.erro;
    // The two far cases expect a picture without letters, which proves something only if letters
    // could have been drawn.
    ASSERT_TRUE(q.janela->renderer().fonts().is_loaded());
    // Starts at row 20 and is 30 high, so the rows that may show text are 20 to 49.
    const Rect2 recorte{{0, 20}, {120, 30}};
    const auto com = [&](double linha) {
        return q.desenhar({[linha](CanvasItem& i) { i.draw_string({4, linha}, "Hgy", 20, {1, 1, 1, 1}); }}, true,
                          {1, 1, 1, 1}, recorte);
    };
    // Lists the rows holding text. The default background has red 0.3 and the text is white, so a
    // pixel passes 0.5 once a letter covers a little under a third of it; fainter edges are not
    // counted.
    const auto linhas_claras = [](const PixelBuffer& p) {
        std::vector<int> saida;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.get_pixel(x, y).r > 0.5f) {
                    saida.push_back(y);
                    break;
                }
            }
        }
        return saida;
    };
    struct Caso {
        const char* nome;
        double linha;
        bool aparece;
    };
    // The clip ends at 50, so a baseline at 58 leaves only the tops of the letters inside, and one
    // at 18 only the tails of g and y. A baseline at 95 still lies within the picture of 100 rows,
    // so there it is the clip that hides the text and not the window's edge.
    const Caso CASOS[] = {
        {"inside", 40, true},
        {"baseline below, capitals reach in", 58, true},
        {"tails above reach in", 18, true},
        {"far below", 95, false},
        {"far above", -30, false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const auto p = com(c.linha);
        ASSERT_TRUE(p) << q.erro;
        const std::vector<int> claras = linhas_claras(*p);
        EXPECT_EQ(!claras.empty(), c.aparece);
        for (int y : claras) {
            EXPECT_TRUE(y >= 20 && y < 50) << "row " << y << " outside the clip";
        }
    }
}

// A text shows in its colour, its opacity and an over-bright modulate,
// whether the renderer makes it in that colour or tints a white one: the
// fullest pixel of a bold capital is the colour laid over the background.
TEST(Renderer, text_shows_in_its_colour) {
    Quadro q({80, 60});
    ASSERT_TRUE(q.janela) << q.erro;
    struct Caso {
        const char* nome;
        Color cor;
        Color modulate;
        std::array<int, 3> esperado;  // over black
    };
    // Expected bytes are colour × modulate × opacity × 255, held at 255. Half seen gives 0.5 × 0.5
    // × 255 = 63.75, so 64; over-bright turns green 0.25 × 2 into 128, while blue 1 × 2 stays at
    // 255.
    const Caso CASOS[] = {
        {"plain", {0.5f, 0.25f, 1, 1}, {1, 1, 1, 1}, {128, 64, 255}},
        {"half seen", {0.5f, 0.25f, 1, 0.5f}, {1, 1, 1, 1}, {64, 32, 128}},
        {"darkened by its parent", {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {128, 128, 128}},
        {"over-bright", {0.5f, 0.25f, 1, 1}, {2, 2, 2, 1}, {255, 128, 255}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const Color cor = c.cor;
        const auto p = q.desenhar({[cor](CanvasItem& i) { i.draw_string({6, 50}, "H", 48, cor); }}, true, c.modulate,
                                  std::nullopt, {0, 0, 0, 1});
        ASSERT_TRUE(p) << q.erro;
        std::array<int, 3> mais_cheio{};
        for (int y = 0; y < p->height; ++y) {
            for (int x = 0; x < p->width; ++x) {
                const Color k = p->get_pixel(x, y);
                const std::array<int, 3> b{static_cast<int>(std::lround(k.r * 255)), static_cast<int>(std::lround(k.g * 255)),
                                           static_cast<int>(std::lround(k.b * 255))};
                // Over black, partial coverage scales the three channels together, so the largest
                // sum picks the pixel the letter covers most. Another background would break this
                // choice.
                if (b[0] + b[1] + b[2] > mais_cheio[0] + mais_cheio[1] + mais_cheio[2]) {
                    mais_cheio = b;
                }
            }
        }
        for (std::size_t i = 0; i < 3; ++i) {
            // Two steps of 255 leave room for rounding in the blend and the tint.
            EXPECT_NEAR(mais_cheio[i], c.esperado[i], 2) << "channel " << i;
        }
    }
}

}  // namespace
}  // namespace engine

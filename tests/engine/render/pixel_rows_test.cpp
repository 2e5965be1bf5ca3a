/*
 * Checks PixelRows, which turns a shape into one half-open span of columns per pixel row, against
 * slow reference code that tests pixel centres one at a time. Both sides are expanded into sets of
 * pixels, so a comparison doesn't depend on how the rows or rectangles were cut. The tests go from
 * covering an outline, through refusing outlines that are not convex, to splitting rows into
 * rectangles around the shapes drawn on top.
 */
#include "engine/render/pixel_rows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Pixels = std::set<std::pair<int, int>>;

const Rect2 TELA{{0, 0}, {64, 48}};

// Whether the point is inside the outline, by its winding (either turning),
// strictly: points on an edge count as neither.
enum class Lado { DENTRO, FORA, NA_BORDA };
// The sign of the cross product tells on which side of an edge the point lies. Inside a convex
// outline the signs all agree, whichever way it turns; outside, they are mixed. This holds for
// convex outlines only.
Lado lado(const std::vector<Vector2>& p, Vector2 c) {
    int positivos = 0;
    int negativos = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i];
        const Vector2 b = p[(i + 1) % p.size()];
        const double cruz = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // A value near zero means the point is on the line through the edge, which is the border
        // only between the edge's two ends. Further along that line the edge casts no vote and the
        // others decide. An edge of no length also gives zero and is passed over this way.
        if (std::abs(cruz) < 1e-9) {
            if (std::min(a.x, b.x) - 1e-9 <= c.x && c.x <= std::max(a.x, b.x) + 1e-9 &&
                std::min(a.y, b.y) - 1e-9 <= c.y && c.y <= std::max(a.y, b.y) + 1e-9) {
                return Lado::NA_BORDA;
            }
            continue;
        }
        (cruz > 0 ? positivos : negativos)++;
    }
    return positivos == 0 || negativos == 0 ? Lado::DENTRO : Lado::FORA;
}

// Span l belongs to row top + l, and its second column is excluded, so {2, 6} yields columns 2 to
// 5 and a span with equal ends yields nothing.
Pixels pixels_de(const PixelRows& r) {
    Pixels saida;
    for (std::size_t l = 0; l < r.spans.size(); ++l) {
        for (int x = r.spans[l].first; x < r.spans[l].second; ++x) {
            saida.insert({x, r.top + static_cast<int>(l)});
        }
    }
    return saida;
}

// Each corner is an arc of passos + 1 points around a centre set raio in from both sides,
// beginning at the left end of the top-left arc. When a side is exactly 2 * raio long, one arc
// ends where the next begins, so the outline holds repeated points; the box of size 12 with radius
// 6 is there for that.
std::vector<Vector2> caixa_arredondada(Rect2 r, double raio, int passos) {
    std::vector<Vector2> p;
    const Vector2 centros[4] = {{r.position.x + raio, r.position.y + raio},
                                {r.end().x - raio, r.position.y + raio},
                                {r.end().x - raio, r.end().y - raio},
                                {r.position.x + raio, r.end().y - raio}};
    for (int canto = 0; canto < 4; ++canto) {
        for (int k = 0; k <= passos; ++k) {
            const double a = std::numbers::pi * (1.0 + 0.5 * canto) + (std::numbers::pi / 2.0) * k / passos;
            p.push_back({centros[canto].x + raio * std::cos(a), centros[canto].y + raio * std::sin(a)});
        }
    }
    return p;
}

// The first point is not repeated at the end, since the outline closes by itself.
std::vector<Vector2> disco(Vector2 c, double raio, int lados) {
    std::vector<Vector2> p;
    for (int k = 0; k < lados; ++k) {
        const double a = 2.0 * std::numbers::pi * k / lados;
        p.push_back({c.x + raio * std::cos(a), c.y + raio * std::sin(a)});
    }
    return p;
}

struct Forma {
    const char* nome;
    std::vector<Vector2> contorno;
};

// Every pixel whose centre is inside is covered and no other; centres on a
// slanted edge may go either way, but each on an upright or level edge goes
// by the left-and-top-in rule.
TEST(PixelRows, a_convex_outline_covers_the_pixels_whose_centres_are_inside) {
    const Forma FORMAS[] = {
        {"box at whole pixels", {{2, 3}, {12, 3}, {12, 9}, {2, 9}}},
        {"box at half pixels", {{2.5, 3.5}, {12.5, 3.5}, {12.5, 9.5}, {2.5, 9.5}}},
        {"triangle, clockwise", {{5, 1}, {30, 20}, {1, 14}}},
        {"triangle, the other way", {{5, 1}, {1, 14}, {30, 20}}},
        {"rounded box with a shadow's radius", caixa_arredondada({{3.25, 4.75}, {40, 30}}, 7.5, 6)},
        {"rounded box whose sides have no length", caixa_arredondada({{10, 10}, {12, 12}}, 6, 6)},
        {"disc", disco({30.3, 20.7}, 15.2, 48)},
        {"sliver thinner than a pixel", {{0.2, 5.1}, {60.7, 5.4}, {60.9, 5.9}, {0.1, 5.6}}},
        {"reaching outside the screen", {{-20, -10}, {90, -5}, {70, 70}, {-5, 60}}},
    };
    for (const Forma& f : FORMAS) {
        SCOPED_TRACE(f.nome);
        const std::optional<PixelRows> r = PixelRows::of_convex(f.contorno, TELA);
        ASSERT_TRUE(r);
        const Pixels cobertos = pixels_de(*r);
        for (int y = 0; y < TELA.size.y; ++y) {
            for (int x = 0; x < TELA.size.x; ++x) {
                const Lado l = lado(f.contorno, {x + 0.5, y + 0.5});
                if (l == Lado::NA_BORDA) {
                    continue;
                }
                EXPECT_EQ(cobertos.count({x, y}) == 1, l == Lado::DENTRO) << "pixel " << x << ", " << y;
            }
        }
        // The loop above looks only at pixels on the screen. A span may run past its left or right
        // side, but no pixel in an on-screen column may lie in a row above or below the screen.
        for (const auto& [x, y] : cobertos) {
            EXPECT_TRUE(TELA.has_point({x + 0.5, y + 0.5}) || x < 0 || x >= TELA.size.x) << "row " << y << " kept";
        }
    }
    // Upright and level edges through centres: left and top in, right and bottom out.
    const std::vector<Vector2> nas_bordas{{2.5, 3.5}, {6.5, 3.5}, {6.5, 6.5}, {2.5, 6.5}};
    const std::optional<PixelRows> r = PixelRows::of_convex(nas_bordas, TELA);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->top, 3);
    ASSERT_EQ(r->spans.size(), 3u);
    for (const auto& s : r->spans) {
        EXPECT_EQ(s, (std::pair<int, int>{2, 6}));
    }
    // A box at whole pixels covers what the renderer's own rectangle fill does.
    EXPECT_EQ(pixels_de(*PixelRows::of_convex({{2, 3}, {12, 3}, {12, 9}, {2, 9}}, TELA)),
              pixels_de(PixelRows::of_rect({{2, 3}, {10, 6}}, TELA)));
}

// The star turns the same way at every point, so checking the turns alone would let it through;
// its total turning has to count too. The last two shapes enclose no area.
TEST(PixelRows, only_convex_outlines_are_taken) {
    const Forma FORMAS[] = {
        {"arrow, turning both ways", {{0, 0}, {10, 5}, {0, 10}, {4, 5}}},
        {"bow tie, crossing itself", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
        {"star winding round twice", {{20, 0}, {26, 19}, {10, 7}, {30, 7}, {14, 19}}},
        {"two points", {{0, 0}, {10, 10}}},
        {"all on a line", {{0, 0}, {5, 5}, {10, 10}}},
    };
    for (const Forma& f : FORMAS) {
        SCOPED_TRACE(f.nome);
        EXPECT_FALSE(PixelRows::of_convex(f.contorno, TELA));
    }
}

// What later shapes cover is left out, nothing else, and the rest comes as
// rectangles that never overlap, few for a plain shape.
TEST(PixelRows, rectangles_leave_out_what_is_drawn_over) {
    const PixelRows sombra = *PixelRows::of_convex(caixa_arredondada({{4, 4}, {40, 30}}, 8, 6), TELA);
    const PixelRows caixa = *PixelRows::of_convex(caixa_arredondada({{6, 6}, {36, 26}}, 4, 6), TELA);
    const PixelRows faixa = PixelRows::of_rect({{0, 20}, {64, 3}}, TELA);
    const PixelRows fora = PixelRows::of_rect({{50, 40}, {10, 5}}, TELA);
    struct Caso {
        const char* nome;
        // Points at the local shapes above, which outlive the cases.
        std::vector<const PixelRows*> por_cima;
    };
    const Caso CASOS[] = {
        {"nothing over", {}},
        {"its box over a shadow", {&caixa}},
        {"a band across it too", {&caixa, &faixa}},
        {"a shape that misses it", {&fora}},
        {"itself over", {&sombra}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // The expected result is plain set subtraction. Erasing a pixel the shadow never had does
        // nothing, which covers shapes that miss it or reach beyond it.
        Pixels esperado = pixels_de(sombra);
        for (const PixelRows* cima : c.por_cima) {
            for (const auto& p : pixels_de(*cima)) {
                esperado.erase(p);
            }
        }
        std::vector<Rect2i> pedacos;
        sombra.to_rects(c.por_cima, pedacos);
        Pixels obtido;
        for (const Rect2i& r : pedacos) {
            // An empty rectangle would add no pixels and slip past the comparison below, so it is
            // refused here.
            ASSERT_TRUE(r.has_area());
            for (int y = r.position.y; y < r.end().y; ++y) {
                for (int x = r.position.x; x < r.end().x; ++x) {
                    EXPECT_TRUE(obtido.insert({x, y}).second) << "pixel " << x << ", " << y << " twice";
                }
            }
        }
        EXPECT_EQ(obtido, esperado);
    }
    std::vector<Rect2i> inteira;
    PixelRows::of_rect({{3, 3}, {20, 10}}, TELA).to_rects({}, inteira);
    // Rows with equal spans have to merge: ten rows come out as a single rectangle.
    EXPECT_EQ(inteira, (std::vector<Rect2i>{{{3, 3}, {20, 10}}}));
    std::vector<Rect2i> arredondada;
    sombra.to_rects({}, arredondada);
    // With radius 8 the corners take rows 4 to 11 and 26 to 33, at most 16 rectangles. Rows 12 to
    // 25 share one full-width span and make the seventeenth.
    EXPECT_LE(arredondada.size(), 2u * 8u + 1u);  // a row per row of the corners, one for the middle
}

}  // namespace
}  // namespace engine

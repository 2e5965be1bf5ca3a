/*
 * Paints effect art and hands it to the Saida it is given: two light textures, a sheet of hit
 * sparks, animated strips, four glowing balls and an arrow. The strips go through one template
 * that lays frames side by side, moves the canvas origin to each cell and calls a painter with the
 * frame index, then writes the picture and the JSON describing its frames. Apart from the looping
 * vortex, painters turn the frame index into a progress t that ends at exactly 1, and derive
 * positions, sizes and fades from it.
 */
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/artgen.hpp"

namespace artgen {

namespace {

// A light's texture: white, its opacity falling from the centre with a soft
// shoulder, added into the light map tinted by the light's colour.
PixelBuffer luz(int n, double nucleo) {
    PixelBuffer p(n, n);
    const double m = n / 2.0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Distance is taken from the pixel's centre and scaled so that 1 is the circle
            // touching the picture's sides. Corners lie beyond 1 and are pinned to 0 below, as pow
            // of a negative base with a fractional exponent gives NaN.
            const double d = std::hypot(x + 0.5 - m, y + 0.5 - m) / m;
            double k = d >= 1.0 ? 0.0 : 1.0 - d;
            // A larger nucleo narrows the bright core: halfway out, 0.5 becomes about 0.33 with
            // 1.6 and about 0.47 with 1.1.
            k = std::pow(k, nucleo);
            p.set_pixel(x, y, {1, 1, 1, static_cast<float>(k)});
        }
    }
    return p;
}

// A strip of frames drawn by `pintor(canvas, frame, frames)` with its animation set.
template <class F>
void tira(Saida& saida, const std::string& nome, int n, int quadros, double fps, bool loop, F pintor) {
    Canvas c(n * quadros, n);
    for (int f = 0; f < quadros; ++f) {
        // The painter works in coordinates 0..n and knows nothing of the sheet; frame 2 of a 96 px
        // strip lands at x 192.
        c.set_origin(f * n, 0);
        c.set_clip(n, n);
        pintor(c, f, quadros);
    }
    const std::string base = "assets/fx/" + nome;
    saida.png(base + ".png", c.pixels());
    saida.file(base + ".anim.json", animation_set_json(base + ".png", n, n, {{"default", quadros, fps, loop}}));
}

void faiscas(Canvas& c, int f, int quadros, Color cor, uint32_t seed) {
    // With 4 frames t is 0.25, 0.5, 0.75 and 1. The core shrinks from radius 9.5 to 2 and has
    // faded out on the last frame, while the rays still have alpha 0.3.
    const double t = (f + 1.0) / quadros;
    c.circle(24, 24, 10 * (1 - t) + 2, com_alfa(clarear(cor, 0.6), 1 - t));
    for (int i = 0; i < 8; ++i) {
        // Steps of about 45 degrees, each pushed on by up to 0.5 radian. The noise depends on the
        // ray and the seed but not on the frame, so a ray keeps its direction as it flies
        // outwards.
        const double a = i * 0.785 + ruido(i, 0, seed) * 0.5;
        const double r0 = 4 + t * 10;
        const double r1 = r0 + 6 * (1 - t) + 2;
        c.line(24 + std::cos(a) * r0, 24 + std::sin(a) * r0, 24 + std::cos(a) * r1, 24 + std::sin(a) * r1, 2, com_alfa(cor, 1 - t * 0.7));
    }
}

void bola(Saida& saida, const std::string& nome, Color cor) {
    Canvas c(16, 16);
    c.radial(8, 8, 8, clarear(cor, 0.7), com_alfa(cor, 0.0));
    c.circle(8, 8, 4, clarear(cor, 0.4));
    c.circle(7, 7, 1.5, {1, 1, 1, 1});
    saida.png("assets/fx/" + nome + ".png", c.pixels());
}

}  // namespace

void gerar_efeitos(Saida& saida) {
    saida.png("assets/fx/luz_tocha.png", luz(256, 1.6));
    saida.png("assets/fx/luz_jogador.png", luz(256, 1.1));
    // The hit spark: one row per impact name the attacks and spells use.
    {
        const struct {
            const char* nome;
            Color cor;
        } impactos[] = {{"physical", rgb(255, 240, 200)},
                        {"magic", rgb(160, 200, 255)},
                        {"fire", rgb(255, 140, 40)},
                        {"poison", rgb(130, 230, 70)}};
        constexpr int N = 48;
        constexpr int QUADROS = 4;
        // The 4 here and in the loop is the number of entries in impactos; a new impact needs all
        // three changed together.
        Canvas c(N * QUADROS, N * 4);
        std::vector<LinhaDeAnimacao> linhas;
        for (int r = 0; r < 4; ++r) {
            for (int f = 0; f < QUADROS; ++f) {
                c.set_origin(f * N, r * N);
                c.set_clip(N, N);
                faiscas(c, f, QUADROS, impactos[r].cor, 11);
            }
            // Pushed once per row in drawing order, so entry r of linhas describes row r of the
            // sheet.
            linhas.push_back({impactos[r].nome, QUADROS, 16, false});
        }
        saida.png("assets/fx/hit_spark.png", c.pixels());
        saida.file("assets/fx/hit_spark.anim.json", animation_set_json("assets/fx/hit_spark.png", N, N, linhas));
    }
    tira(saida, "vortice", 96, 6, 12, true, [](Canvas& c, int f, int) {
        // Sixty dots along a spiral flattened by 0.6 in y. Size and alpha fall with i but are
        // still above zero at the last dot: 2.5 - 59 * 0.03 = 0.73 and 0.9 - 59 * 0.012 = 0.19.
        for (int i = 0; i < 60; ++i) {
            const double a = i * 0.35 + f * 0.5;
            const double r = 4 + i * 0.7;
            c.circle(48 + std::cos(a) * r, 48 + std::sin(a) * r * 0.6, 2.5 - i * 0.03, com_alfa(rgb(190, 140, 255), 0.9 - i * 0.012));
        }
    });
    tira(saida, "explosion", 96, 6, 14, false, [](Canvas& c, int f, int q) {
        const double t = (f + 1.0) / q;
        c.circle(48, 48, 10 + t * 34, com_alfa(rgb(240, 110, 30), 1 - t * 0.8));
        c.circle(48, 48, 6 + t * 22, com_alfa(rgb(255, 210, 80), 1 - t));
        c.circle(48, 48, 4 + t * 8, com_alfa(rgb(255, 250, 220), 1 - t));
    });
    tira(saida, "cura", 48, 5, 10, false, [](Canvas& c, int f, int q) {
        const double t = (f + 1.0) / q;
        for (int i = 0; i < 6; ++i) {
            const double x = 10 + i * 6;
            const double y = 40 - t * 30 - (i % 2) * 6;
            c.rect(x - 1, y - 3, 2, 6, com_alfa(rgb(140, 255, 150), 1 - t * 0.6));
            c.rect(x - 3, y - 1, 6, 2, com_alfa(rgb(140, 255, 150), 1 - t * 0.6));
        }
    });
    tira(saida, "blizzard", 48, 5, 10, false, [](Canvas& c, int f, int q) {
        const double t = (f + 1.0) / q;
        for (int i = 0; i < 5; ++i) {
            const double x = 8 + i * 8;
            c.polygon({{x, 44}, {x + 3, 44 - 24 * t - (i % 2) * 8}, {x + 6, 44}}, com_alfa(rgb(180, 230, 255), 0.9));
        }
    });
    tira(saida, "arrow_rain", 96, 6, 14, false, [](Canvas& c, int f, int q) {
        const double t = (f + 1.0) / q;
        for (int i = 0; i < 9; ++i) {
            const double x = 12 + (i * 37) % 72;
            const double y = 8 + t * 70 - (i % 3) * 10;
            c.line(x, y - 12, x, y, 1.5, com_alfa(rgb(150, 110, 60), 1 - t * 0.5));
            c.polygon({{x, y + 4}, {x - 2, y}, {x + 2, y}}, com_alfa(rgb(210, 210, 220), 1 - t * 0.5));
        }
    });
    tira(saida, "ground_slam", 96, 6, 14, false, [](Canvas& c, int f, int q) {
        const double t = (f + 1.0) / q;
        for (int i = 0; i < 3; ++i) {
            const double r = 8 + t * 34 - i * 6;
            // On the first of 6 frames the radii are 13.7, 7.7 and 1.7; the test drops the last,
            // and would drop a negative radius too.
            if (r > 2) {
                c.circle(48, 48, r, com_alfa(rgb(150, 110, 70), (1 - t) * (0.6 - i * 0.15)));
            }
        }
        for (int i = 0; i < 8; ++i) {
            const double a = i * 0.785;
            c.rect(48 + std::cos(a) * t * 38 - 2, 48 + std::sin(a) * t * 38 - 2, 4, 4, com_alfa(rgb(120, 90, 60), 1 - t));
        }
    });
    tira(saida, "war_cry", 96, 6, 12, false, [](Canvas& c, int f, int q) {
        const double t = (f + 1.0) / q;
        for (int i = 0; i < 3; ++i) {
            const double r = 10 + t * 30 + i * 6;
            for (int k = 0; k < 32; ++k) {
                // 32 steps of 0.196 add up to about 6.27, one full turn.
                const double a = k * 0.196;
                c.circle(48 + std::cos(a) * r, 48 + std::sin(a) * r, 1.5, com_alfa(rgb(255, 200, 80), (1 - t) * 0.8));
            }
        }
    });
    tira(saida, "whirlwind", 96, 6, 16, false, [](Canvas& c, int f, int q) {
        const double t = (f + 1.0) / q;
        for (int i = 0; i < 24; ++i) {
            const double a = i * 0.26 + f * 0.9;
            const double r = 10 + i * 1.4;
            c.circle(48 + std::cos(a) * r, 48 + std::sin(a) * r, 2.0, com_alfa(rgb(220, 230, 240), (1 - t * 0.6) * 0.8));
        }
    });
    bola(saida, "fireball", rgb(255, 120, 30));
    bola(saida, "bola_gelo", rgb(120, 200, 255));
    bola(saida, "bola_arcana", rgb(190, 120, 255));
    bola(saida, "bola_veneno", rgb(120, 220, 60));
    {
        Canvas c(32, 8);
        c.line(2, 4, 26, 4, 1.5, rgb(150, 110, 60));
        c.polygon({{31, 4}, {25, 1}, {25, 7}}, rgb(210, 210, 220));
        c.polygon({{2, 4}, {7, 1}, {9, 4}}, rgb(230, 230, 230));
        c.polygon({{2, 4}, {7, 7}, {9, 4}}, rgb(200, 200, 200));
        saida.png("assets/fx/flecha.png", c.pixels());
    }
}

}  // namespace artgen

/*
 * Draws the interface's pictures and passes them to the Saida it is given: sheets of skulls and
 * swords, a gear, panels, the login backdrop and its vignette, and three icons written as SVG
 * text. Small painters each draw one subject on a Canvas, while gerar_interface supplies sizes,
 * colours and cell origins. Shapes are painted over one another, so the order of calls within a
 * painter is part of the picture, and an outline comes after the shapes it has to surround.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/artgen/artgen.hpp"

namespace artgen {

namespace {

constexpr int SKULL_W = 18;
constexpr int SKULL_H = 22;
constexpr int SWORD = 28;

// Expects an 18 by 22 cell as the current one. The skull spans x 1 to 17, which leaves one pixel
// on each side for the outline drawn last.
void caveira(Canvas& c, Color cor) {
    c.ellipse(9, 8, 8, 7.5, cor);
    c.rect(4, 12, 10, 6, cor);
    c.ellipse(6, 9, 2.2, 2.5, rgb(20, 16, 16));
    c.ellipse(12, 9, 2.2, 2.5, rgb(20, 16, 16));
    c.rect(8, 13, 2, 2, rgb(20, 16, 16));
    for (int x = 5; x < 14; x += 2) {
        c.rect(x, 17, 1, 2, rgb(20, 16, 16));
    }
    c.outline(SKULL_W, SKULL_H, rgb(10, 8, 8));
}

void espada_pvp(Canvas& c, Color lamina, bool cruzadas, bool riscada) {
    // Draws one sword or its mirror image about the middle of the cell: the blade runs from (5,
    // 23) to (23, 5), or mirrored from (23, 23) to (5, 5).
    const auto uma = [&](bool espelho) {
        const double a = espelho ? SWORD - 5.0 : 5.0;
        const double b = espelho ? 5.0 : SWORD - 5.0;
        c.line(a, SWORD - 5.0, b, 5, 3, lamina);
        c.line(espelho ? a - 6 : a + 6, SWORD - 9.0, espelho ? a + 2 : a - 2, SWORD - 2.0, 2.5, rgb(170, 130, 60));
    };
    uma(false);
    if (cruzadas) {
        uma(true);
    }
    c.outline(SWORD, SWORD, rgb(16, 12, 12));
    if (riscada) {
        // Drawn after the outline, so the red stroke crosses the sword without a dark edge of its
        // own.
        c.line(4, 4, SWORD - 4.0, SWORD - 4.0, 3, rgb(200, 40, 40));
    }
}

void engrenagem(Canvas& c, int n) {
    const double m = n / 2.0;
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265 / 4;
        c.line(m, m, m + std::cos(a) * m * 0.92, m + std::sin(a) * m * 0.92, n * 0.16, rgb(200, 196, 186));
    }
    c.circle(m, m, m * 0.68, rgb(200, 196, 186));
    c.circle(m, m, m * 0.28, {0, 0, 0, 0});
    // Blending is alpha-over, so painting with alpha 0 leaves the metal as it was. The hole is cut
    // by setting its pixels to transparent, before the outline so that the inner rim is outlined
    // too.
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (std::hypot(x + 0.5 - m, y + 0.5 - m) < m * 0.28) {
                c.set(x, y, {0, 0, 0, 0});
            }
        }
    }
    c.outline(n, n, rgb(40, 36, 30));
}

// A panel for nine-slice stretching: a dark fill, a lighter bevel and a gold edge.
void moldura(Canvas& c, int n, Color fundo, Color borda) {
    // Each rectangle covers all but the rim of the one before: 2 px of borda, 1 px of its darker
    // shade, then the fill with a lighter row at y 3. These widths don't scale with n.
    c.rect(0, 0, n, n, borda);
    c.rect(2, 2, n - 4, n - 4, escurecer(borda, 0.5));
    c.rect(3, 3, n - 6, n - 6, fundo);
    c.rect(3, 3, n - 6, 1, clarear(fundo, 0.2));
}

void mundo_do_login(Canvas& c, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const double t = static_cast<double>(y) / h;
        // The farthest hills start no lower than 0.575 of the height, so the sky that stays
        // visible uses a factor of at most about 0.8 despite the 1.4.
        const Color ceu = mix(rgb(30, 40, 80), rgb(230, 150, 90), t * 1.4);
        for (int x = 0; x < w; ++x) {
            c.set(x, y, ceu);
        }
    }
    // Three ranges of hills, nearer ones darker and lower.
    for (int camada = 0; camada < 3; ++camada) {
        const Color cor = mix(rgb(90, 80, 110), rgb(20, 40, 30), camada / 2.0);
        for (int x = 0; x < w; ++x) {
            // The noise moves each crest by up to an eighth of the height around 0.45, 0.59 and
            // 0.73, so it stays between 0.325 and 0.855, inside the picture. Nearer ranges use a
            // smaller noise scale (160, 120, 80) for tighter bumps.
            const double altura = h * (0.45 + camada * 0.14) +
                                  (ruido_suave(x, camada * 100.0, 160.0 - camada * 40, static_cast<uint32_t>(camada + 3)) - 0.5) * h * 0.25;
            for (int y = static_cast<int>(altura); y < h; ++y) {
                c.set(x, y, cor);
            }
        }
    }
    c.circle(w * 0.72, h * 0.3, h * 0.07, rgb(255, 230, 170));
}

void letra_g(Canvas& c, int n) {
    const double m = n / 2.0;
    const Color cores[] = {rgb(66, 133, 244), rgb(52, 168, 83), rgb(251, 188, 5), rgb(234, 67, 53)};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double dx = x + 0.5 - m;
            const double dy = y + 0.5 - m;
            const double d = std::hypot(dx, dy);
            if (d > m * 0.95 || d < m * 0.55) {
                continue;
            }
            // y grows downwards, so negative angles are the upper half. The indices into cores go
            // clockwise: 0 upper right, 1 lower right, 2 lower left, 3 upper left.
            const double a = std::atan2(dy, dx);
            if (a < -0.1 && a > -0.8) {
                continue;  // the opening of the letter
            }
            const int quadrante = a < 0 ? (a < -1.57 ? 3 : 0) : (a < 1.57 ? 1 : 2);
            c.set(x, y, cores[quadrante]);
        }
    }
    c.rect(m, m - n * 0.1, m * 0.95, n * 0.2, cores[0]);
}

const char* svg(const char* corpo) {
    return corpo;
}

}  // namespace

void gerar_interface(Saida& saida) {
    {
        const Color cores[] = {rgb(240, 240, 240), rgb(240, 210, 60), rgb(220, 50, 40), rgb(80, 200, 80), rgb(40, 36, 40)};
        Canvas folha(SKULL_W * 5, SKULL_H);
        for (int i = 0; i < 5; ++i) {
            folha.set_origin(i * SKULL_W, 0);
            folha.set_clip(SKULL_W, SKULL_H);
            caveira(folha, cores[i]);
        }
        saida.png("assets/pksystem.png", folha.pixels());
    }
    {
        Canvas folha(SWORD * 3, SWORD);
        // Set once for all three cells: set_origin changes only the origin, so the clip size
        // carries over.
        folha.set_clip(SWORD, SWORD);
        espada_pvp(folha, rgb(150, 150, 156), false, true);
        folha.set_origin(SWORD, 0);
        espada_pvp(folha, rgb(220, 70, 60), false, false);
        folha.set_origin(SWORD * 2, 0);
        espada_pvp(folha, rgb(240, 200, 80), true, false);
        saida.png("assets/swordpvp.png", folha.pixels());
    }
    {
        Canvas c(40, 40);
        engrenagem(c, 40);
        saida.png("assets/ui/engrenagem.png", c.pixels());
    }
    {
        Canvas c(48, 48);
        moldura(c, 48, rgb(36, 30, 28), rgb(176, 140, 70));
        saida.png("assets/ui/frame.png", c.pixels());
        Canvas s(40, 40);
        moldura(s, 40, rgb(24, 22, 22), rgb(96, 86, 74));
        saida.png("assets/ui/slot.png", s.pixels());
        Canvas b(48, 24);
        b.rect(0, 0, 48, 24, rgb(120, 90, 44));
        b.rect(1, 1, 46, 22, rgb(170, 130, 66));
        b.rect(1, 1, 46, 10, rgb(190, 150, 80));
        saida.png("assets/ui/button.png", b.pixels());
    }
    {
        Canvas c(1280, 720);
        mundo_do_login(c, 1280, 720);
        saida.png("assets/ui/login/world.png", c.pixels());
        Canvas g(40, 40);
        letra_g(g, 40);
        saida.png("assets/ui/login/google-g.png", g.pixels());
        // The login screen's vignette: clear in the middle, darkening to the
        // edges. Stretched over the screen, so a small picture serves.
        constexpr int V = 256;
        Canvas v(V, V);
        for (int y = 0; y < V; ++y) {
            for (int x = 0; x < V; ++x) {
                const double dx = (x + 0.5) / V * 2.0 - 1.0;
                const double dy = (y + 0.5) / V * 2.0 - 1.0;
                const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0));
                // Fully clear up to d 0.35. The clamp comes before the squaring, which would
                // otherwise turn negative values in the middle into dark ones. The middle of an
                // edge has d about 0.704 and gets alpha 64.
                const double escuro = std::clamp((d - 0.35) / 0.65, 0.0, 1.0);
                v.set(x, y, Color::rgba8(4, 2, 3, static_cast<uint8_t>(std::lround(escuro * escuro * 215.0))));
            }
        }
        saida.png("assets/ui/login/vignette.png", v.pixels());
    }
    // Vector icons, drawn as simple shapes of our own.
    saida.file("assets/ui/friends.svg",
               svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
                   "<circle cx=\"11\" cy=\"11\" r=\"5\" fill=\"#e8e2d0\"/><circle cx=\"22\" cy=\"12\" r=\"4\" fill=\"#c8c2b0\"/>"
                   "<path d=\"M2 27c0-6 4-9 9-9s9 3 9 9z\" fill=\"#e8e2d0\"/><path d=\"M19 27c0-4 1-7 4-8 4 0 7 3 7 8z\" fill=\"#c8c2b0\"/></svg>\n"));
    saida.file("assets/ui/instagram.svg",
               svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
                   "<rect x=\"4\" y=\"4\" width=\"24\" height=\"24\" rx=\"7\" fill=\"none\" stroke=\"#e8e2d0\" stroke-width=\"3\"/>"
                   "<circle cx=\"16\" cy=\"16\" r=\"5.5\" fill=\"none\" stroke=\"#e8e2d0\" stroke-width=\"3\"/>"
                   "<circle cx=\"23\" cy=\"9\" r=\"1.8\" fill=\"#e8e2d0\"/></svg>\n"));
    // The eyes are dark discs painted on the shape rather than holes, so they keep their colour
    // over any background.
    saida.file("assets/ui/discord.svg",
               svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
                   "<path d=\"M5 8c4-3 8-3 11-3s7 0 11 3c2 5 3 10 2 15-3 2-6 3-8 3l-2-3c-2 1-4 1-6 0l-2 3c-2 0-5-1-8-3-1-5 0-10 2-15z\" fill=\"#e8e2d0\"/>"
                   "<circle cx=\"12\" cy=\"16\" r=\"2.5\" fill=\"#2a2622\"/><circle cx=\"20\" cy=\"16\" r=\"2.5\" fill=\"#2a2622\"/></svg>\n"));
}

}  // namespace artgen

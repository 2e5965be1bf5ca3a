/*
 * Paints the tile atlas and writes it as a picture, with a JSON file that maps tile names to
 * cells. tabela lists the tiles, each with a name, a cell and a painter; gerar_tiles moves the
 * canvas origin to that cell, limits drawing to it and runs the painter with a seed worked out
 * from the cell. Painters therefore draw in coordinates that start at 0 and share no state but the
 * canvas. Within a painter the order of calls matters, as later shapes cover earlier ones. The
 * finished pixels are also returned, for the minimaps.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "tools/artgen/artgen.hpp"

namespace artgen {

namespace {

// Also fixes how maps number the tiles: an id is row * 57 + column, so the bush at column 10, row
// 1 is 67. Another width would renumber every tile from row 1 down.
constexpr int COLUMNS = 57;
// Rows 3 to 7 hold the dungeon props' own tiles, at the atlas coordinates the
// props paint by default.
constexpr int ROWS = 8;

using Pintor = std::function<void(Canvas&, uint32_t)>;

// One atlas entry. nome is its key in the JSON file, so it has to be unique; col and row count
// cells, not pixels.
struct Tile {
    std::string nome;
    int col;
    int row;
    Pintor pintar;
};

// Ground textures: a base colour broken up by smooth noise and specks.
void chao(Canvas& c, uint32_t seed, Color base, double variacao, double escala) {
    for (int y = 0; y < CELL; ++y) {
        for (int x = 0; x < CELL; ++x) {
            // Centred on 0 so that the noise both lightens and darkens: with variacao 0.5, a noise
            // of 0.7 lightens the base by 0.1 and one of 0.2 darkens it by 0.15.
            const double n = ruido_suave(x, y, escala, seed) - 0.5;
            c.set(x, y, n > 0 ? clarear(base, n * variacao) : escurecer(base, -n * variacao));
        }
    }
    // The shifted seed keeps the specks on a different noise from the shading above.
    c.speckle(CELL, CELL, 0.18, seed + 7);
}

// Short blades over a green ground. The second argument of ruido tells the draws of one blade
// apart: 1 for x, 2 for y, 3 for the lean. Roots start at y 6 or lower, so a blade 4 pixels tall
// stays inside the cell.
void grama(Canvas& c, uint32_t seed) {
    chao(c, seed, Color::rgba8(76, 140, 58), 0.5, 9);
    for (int i = 0; i < 14; ++i) {
        const double x = ruido(i, 1, seed) * 44 + 2;
        const double y = ruido(i, 2, seed) * 40 + 6;
        c.line(x, y, x + (ruido(i, 3, seed) - 0.5) * 3, y - 4, 1, Color::rgba8(104, 172, 70));
    }
}

// Grass first, with the same seed, then six flowers, two of each colour. Their places use draws 5
// and 6, because reusing the 1 and 2 of grama would tie the flowers to the roots of the blades.
void flores(Canvas& c, uint32_t seed) {
    grama(c, seed);
    const Color cores[] = {Color::rgba8(240, 220, 80), Color::rgba8(230, 110, 140), Color::rgba8(250, 250, 250)};
    for (int i = 0; i < 6; ++i) {
        const double x = ruido(i, 5, seed) * 40 + 4;
        const double y = ruido(i, 6, seed) * 40 + 4;
        c.circle(x, y, 1.6, cores[i % 3]);
    }
}

// Square paving stones in rows, for paths and floors. The dark fill laid first is what shows as
// joints: each stone is drawn 1 pixel in from its square on all sides, which leaves gaps 2 pixels
// wide.
void pedras_de_calcada(Canvas& c, uint32_t seed, Color base, int tamanho) {
    c.rect(0, 0, CELL, CELL, escurecer(base, 0.45));
    for (int by = 0; by < CELL; by += tamanho) {
        // Every second row is shifted by half a stone. With tamanho 12 the second row starts at x
        // -6, so that its left edge is filled too; the parts that hang over fall outside the clip
        // set by gerar_tiles.
        const int desloc = (by / tamanho) % 2 ? tamanho / 2 : 0;
        for (int bx = -desloc; bx < CELL; bx += tamanho) {
            const double k = ruido(bx, by, seed) * 0.25;
            c.rect(bx + 1, by + 1, tamanho - 2, tamanho - 2, clarear(base, k));
            // A lighter top row of pixels, kept 0.15 above the stone's own random shade.
            c.rect(bx + 1, by + 1, tamanho - 2, 1, clarear(base, k + 0.15));
        }
    }
    c.speckle(CELL, CELL, 0.12, seed);
}

// Ground noise in a water colour, with five glints on top. A glint is 8 pixels long and starts
// between x 4 and 40, so it ends within 48.
void agua(Canvas& c, uint32_t seed, Color base) {
    chao(c, seed, base, 0.3, 12);
    for (int i = 0; i < 5; ++i) {
        const double x = ruido(i, 8, seed) * 36 + 4;
        const double y = ruido(i, 9, seed) * 40 + 4;
        c.line(x, y, x + 8, y, 1, com_alfa(clarear(base, 0.5), 0.8));
    }
}

// Water with a strip of land along one side: lado 0 is north, 1 south, 2 east and 3 west, in the
// order of the shore names in tabela.
void margem(Canvas& c, uint32_t seed, int lado) {
    agua(c, seed, Color::rgba8(48, 104, 176));
    // The grass is painted whole on a canvas of its own and then copied pixel by pixel, because
    // its blades could not be cut to the wavy edge while being drawn.
    Canvas grama_cell(CELL, CELL);
    grama(grama_cell, seed);
    for (int y = 0; y < CELL; ++y) {
        for (int x = 0; x < CELL; ++x) {
            // The edge waves by up to 2 pixels along the shore, so it follows x for the north and
            // south sides and y for the east and west ones. The seed shifts the wave.
            const double onda = std::sin((lado < 2 ? x : y) * 0.4 + seed) * 2;
            // The distance from the land side. Where the wave is 0, distances 0 to 11 are grass,
            // 12 and 13 are sand, and from 14 on the water stays.
            const double d = lado == 0 ? y : lado == 1 ? CELL - 1 - y : lado == 2 ? CELL - 1 - x : x;
            if (d < 14 + onda) {
                c.set(x, y, d > 11 + onda ? Color::rgba8(214, 196, 130) : grama_cell.get(x, y));
            }
        }
    }
}

// Courses of blocks laid as in pedras_de_calcada, with the joints left by the dark fill, but with
// width and height set apart so one function serves stone, brick and dungeon walls.
void muro(Canvas& c, uint32_t seed, Color base, int bloco_w, int bloco_h) {
    c.rect(0, 0, CELL, CELL, escurecer(base, 0.5));
    for (int by = 0; by < CELL; by += bloco_h) {
        const int desloc = (by / bloco_h) % 2 ? bloco_w / 2 : 0;
        for (int bx = -desloc; bx < CELL; bx += bloco_w) {
            const double k = ruido(bx, by, seed) * 0.2;
            c.rect(bx + 1, by + 1, bloco_w - 2, bloco_h - 2, clarear(base, k));
            // Darkens the lowest pixel row of the block: with bloco_h 12 the block covers rows 1
            // to 10 of its course, and this is row 10.
            c.rect(bx + 1, by + bloco_h - 2, bloco_w - 2, 1, escurecer(base, 0.25));
        }
    }
    c.speckle(CELL, CELL, 0.15, seed);
}

// Shadow, trunk and crown in that order, so the crown hides the top of the trunk. The ground is
// not painted.
void arvore(Canvas& c, uint32_t seed, bool pinheiro) {
    c.ellipse(24, 43, 14, 4, com_alfa({0, 0, 0, 1}, 0.3));
    c.rect(21, 30, 6, 14, Color::rgba8(102, 66, 38));
    if (pinheiro) {
        for (int i = 0; i < 3; ++i) {
            const double y = 4 + i * 9;
            // Three triangles, each 9 pixels lower, 4 pixels wider and a little darker than the
            // one before: the bases run from x 8 to 40, 6 to 42 and 4 to 44. Each covers the foot
            // of the one above.
            c.polygon({{24, y}, {8 - i * 2.0, y + 18}, {40 + i * 2.0, y + 18}}, escurecer(Color::rgba8(40, 110, 60), i * 0.08));
        }
    } else {
        c.circle(24, 18, 16, Color::rgba8(50, 120, 50));
        c.circle(17, 22, 9, Color::rgba8(60, 136, 56));
        c.circle(30, 13, 8, Color::rgba8(78, 156, 66));
    }
    c.speckle(CELL, CELL, 0.25, seed);
    // Comes last so that it works on the finished shape; the other props that have an outline do
    // the same.
    c.outline(CELL, CELL, Color::rgba8(20, 36, 20));
}

// One frame for doors and gates, open or closed. The open case is settled first and looks the same
// for both apart from the colour of the leaf folded against the left side.
void porta(Canvas& c, bool aberta, bool grade) {
    c.rect(6, 2, 36, 46, Color::rgba8(70, 66, 62));
    if (aberta) {
        c.rect(10, 6, 28, 42, Color::rgba8(20, 16, 14));
        c.rect(10, 6, 5, 42, grade ? Color::rgba8(120, 120, 128) : Color::rgba8(120, 78, 40));
        return;
    }
    if (grade) {
        c.rect(10, 6, 28, 42, Color::rgba8(20, 16, 14));
        // Bars 2 pixels wide at x 12, 18, 24, 30 and 36, all within the opening that runs from 10
        // to 37.
        for (int x = 12; x < 38; x += 6) {
            c.rect(x, 6, 2, 42, Color::rgba8(140, 140, 150));
        }
        c.rect(10, 16, 28, 2, Color::rgba8(140, 140, 150));
        c.rect(10, 34, 28, 2, Color::rgba8(140, 140, 150));
        return;
    }
    c.rect(10, 6, 28, 42, Color::rgba8(128, 84, 44));
    // Seams between the planks, at x 16, 23, 30 and 37.
    for (int x = 16; x < 38; x += 7) {
        c.rect(x, 6, 1, 42, Color::rgba8(92, 58, 30));
    }
    c.rect(10, 14, 28, 3, Color::rgba8(60, 60, 66));
    c.rect(10, 36, 28, 3, Color::rgba8(60, 60, 66));
    c.circle(33, 27, 2, Color::rgba8(220, 190, 80));
}

// The handle turns about the point 24,36 in the base: on leans right with a green knob, off leans
// left with a red one, so the state shows in both shape and colour.
void alavanca(Canvas& c, bool ligada) {
    c.rect(16, 34, 16, 10, Color::rgba8(90, 90, 96));
    c.rect(16, 34, 16, 2, Color::rgba8(130, 130, 136));
    const double fim_x = ligada ? 34 : 14;
    c.line(24, 36, fim_x, 18, 3, Color::rgba8(110, 74, 40));
    c.circle(fim_x, 18, 4, ligada ? Color::rgba8(90, 200, 90) : Color::rgba8(200, 60, 50));
    c.outline(CELL, CELL, Color::rgba8(24, 24, 28));
}

// Three ellipses from the largest and darkest to the smallest and brightest; drawn the other way
// round, the orange would hide the rest. base_y is near the foot of the flame, not its centre:
// with tamanho 12 and base_y 26 the outer ellipse is centred at 18.8.
void chama(Canvas& c, double cx, double base_y, double tamanho) {
    c.ellipse(cx, base_y - tamanho * 0.6, tamanho * 0.55, tamanho, Color::rgba8(240, 120, 30));
    c.ellipse(cx, base_y - tamanho * 0.45, tamanho * 0.35, tamanho * 0.7, Color::rgba8(255, 200, 60));
    c.ellipse(cx, base_y - tamanho * 0.3, tamanho * 0.15, tamanho * 0.35, Color::rgba8(255, 250, 200));
}

void braseiro(Canvas& c, bool aceso) {
    c.polygon({{10, 26}, {38, 26}, {32, 36}, {16, 36}}, Color::rgba8(96, 84, 70));
    c.rect(22, 36, 4, 8, Color::rgba8(80, 70, 60));
    c.rect(14, 43, 20, 3, Color::rgba8(80, 70, 60));
    c.rect(12, 24, 24, 3, Color::rgba8(60, 40, 30));
    // After the bowl, so the flame overlaps its rim, and before the outline, so the outline takes
    // it in.
    if (aceso) {
        chama(c, 24, 26, 12);
    }
    c.outline(CELL, CELL, Color::rgba8(24, 20, 18));
}

// A five-pointed star in a ring. The ring is what remains of a disc of radius 18 once one of
// radius 15 is laid over it, 3 pixels wide.
void selo(Canvas& c, bool ativo) {
    const Color cor = ativo ? Color::rgba8(120, 220, 255) : Color::rgba8(110, 100, 90);
    c.circle(24, 24, 18, escurecer(cor, 0.6));
    c.circle(24, 24, 15, Color::rgba8(60, 56, 52));
    for (int i = 0; i < 5; ++i) {
        // Points lie 72 degrees apart, and the shift of -1.5708 puts the first at the top, at
        // 24,11, since y grows downwards. Joining each point to the one two places on makes the
        // star; i + 2 may pass 4 because the angle simply wraps round.
        const double a = i * 2 * 3.14159265 / 5 - 1.5708;
        const double b = (i + 2) * 2 * 3.14159265 / 5 - 1.5708;
        c.line(24 + std::cos(a) * 13, 24 + std::sin(a) * 13, 24 + std::cos(b) * 13, 24 + std::sin(b) * 13, 2, cor);
    }
}

// Handle and bracket are the same lit or unlit; the flame is added before the outline so that it
// gets one as well.
void tocha(Canvas& c, bool acesa) {
    c.rect(21, 20, 6, 20, Color::rgba8(110, 72, 40));
    c.rect(19, 18, 10, 4, Color::rgba8(90, 90, 96));
    if (acesa) {
        chama(c, 24, 19, 9);
    }
    c.outline(CELL, CELL, Color::rgba8(24, 20, 18));
}

void sarcofago(Canvas& c, bool aberto) {
    c.rect(8, 6, 32, 38, Color::rgba8(170, 150, 100));
    c.rect(8, 6, 32, 2, Color::rgba8(210, 190, 130));
    // Open shows a dark inside with the lid drawn aslant over the right edge, so the lid has to
    // come second. Closed shows the painted figure, with gold bands at y 26, 30, 34 and 38.
    if (aberto) {
        c.rect(12, 10, 24, 30, Color::rgba8(30, 24, 20));
        c.polygon({{30, 4}, {46, 8}, {44, 46}, {28, 42}}, Color::rgba8(190, 170, 116));
    } else {
        c.ellipse(24, 16, 7, 7, Color::rgba8(220, 180, 60));
        c.rect(14, 24, 20, 16, Color::rgba8(60, 90, 150));
        for (int y = 26; y < 40; y += 4) {
            c.rect(14, y, 20, 1, Color::rgba8(220, 180, 60));
        }
    }
    c.outline(CELL, CELL, Color::rgba8(40, 30, 20));
}

// Five steps, 8 pixels apart and 6 high, so the dark backing shows between them. Only the shading
// tells the direction: going down, the steps darken from 0 at the top to 0.6 at the bottom; going
// up, the order is reversed.
void escada(Canvas& c, bool descer) {
    c.rect(4, 4, 40, 40, Color::rgba8(50, 46, 44));
    for (int i = 0; i < 5; ++i) {
        const double k = descer ? i * 0.15 : (4 - i) * 0.15;
        c.rect(6, 6 + i * 8, 36, 6, escurecer(Color::rgba8(150, 140, 130), k));
    }
}

// A floor slab with a rune ring: where a player stands to work a lever.
void laje(Canvas& c, uint32_t seed) {
    chao(c, seed, Color::rgba8(92, 88, 96), 0.25, 8);
    c.rect(4, 4, 40, 40, Color::rgba8(120, 116, 126));
    c.rect(6, 6, 36, 36, Color::rgba8(104, 100, 112));
    c.circle(24, 24, 12, Color::rgba8(110, 200, 230));
    // Repeats the slab's inner colour, so of the disc above only a ring 2 pixels wide is left.
    c.circle(24, 24, 10, Color::rgba8(104, 100, 112));
    c.outline(CELL, CELL, Color::rgba8(36, 34, 40));
}

// The chamber's sealed stone door, barred across.
void porta_da_camara(Canvas& c, uint32_t seed) {
    // The same colour and block size as wall_dungeon, so the door stands in matching masonry.
    muro(c, seed, Color::rgba8(76, 70, 84), 24, 16);
    c.rect(6, 4, 36, 42, Color::rgba8(96, 84, 70));
    for (int x = 10; x < 40; x += 8) {
        c.rect(x, 6, 3, 38, Color::rgba8(70, 62, 52));
    }
    // Over the slats, followed by the round boss, so the bar crosses all of them and the boss sits
    // on the bar.
    c.rect(6, 22, 36, 4, Color::rgba8(120, 120, 128));
    c.circle(24, 24, 5, Color::rgba8(200, 170, 70));
    c.outline(CELL, CELL, Color::rgba8(24, 20, 18));
}

// tipo is the position of the name in the soltos list of tabela, so the cases and that list have
// to keep the same order; 5, the altar, falls to the default.
void objeto_solto(Canvas& c, uint32_t seed, int tipo) {
    switch (tipo) {
    case 0:  // chest
        c.rect(8, 18, 32, 22, Color::rgba8(130, 84, 40));
        c.rect(8, 14, 32, 8, Color::rgba8(150, 98, 48));
        c.rect(8, 22, 32, 2, Color::rgba8(200, 170, 70));
        c.rect(22, 22, 4, 6, Color::rgba8(230, 200, 90));
        break;
    case 1:  // barrel
        c.ellipse(24, 26, 13, 17, Color::rgba8(130, 86, 46));
        c.rect(11, 14, 26, 2, Color::rgba8(90, 90, 96));
        c.rect(11, 36, 26, 2, Color::rgba8(90, 90, 96));
        break;
    case 2:  // crate
        c.rect(8, 10, 32, 32, Color::rgba8(160, 116, 64));
        c.line(10, 12, 38, 40, 3, Color::rgba8(120, 84, 44));
        c.line(38, 12, 10, 40, 3, Color::rgba8(120, 84, 44));
        break;
    case 3:  // bones
        c.line(10, 34, 30, 28, 3, Color::rgba8(230, 226, 210));
        c.line(18, 38, 36, 36, 3, Color::rgba8(230, 226, 210));
        c.circle(34, 26, 5, Color::rgba8(236, 232, 216));
        c.rect(32, 25, 2, 2, Color::rgba8(30, 30, 30));
        break;
    case 4:  // cobweb
        for (int i = 0; i < 5; ++i) {
            // Threads fan out from the top left corner, ending at 40,4 for the first and 4,40 for
            // the last.
            c.line(0, 0, 40 - i * 9.0, i * 9.0 + 4, 1, com_alfa({1, 1, 1, 1}, 0.7));
        }
        for (int r = 10; r < 40; r += 9) {
            c.line(r, 0, 0, r, 1, com_alfa({1, 1, 1, 1}, 0.6));
        }
        // Leaves before the specks and the outline, which the other objects get, so the threads
        // stay thin and plain.
        return;
    default:  // altar
        c.rect(6, 20, 36, 22, Color::rgba8(120, 110, 130));
        c.rect(4, 16, 40, 6, Color::rgba8(150, 140, 160));
        c.circle(24, 12, 4, Color::rgba8(200, 60, 80));
        break;
    }
    c.speckle(CELL, CELL, 0.15, seed);
    c.outline(CELL, CELL, Color::rgba8(30, 24, 20));
}

// The list of what goes where in the atlas. Names and cells are what the JSON file publishes, and
// maps refer to the cells by number, so a tile can be redrawn freely but moving or renaming one
// affects its users.
std::vector<Tile> tabela() {
    std::vector<Tile> t;
    // Puts n versions of one tile side by side: grass with n 4 gives grass_0 to grass_3 in columns
    // 0 to 3. They share the painter and differ because the seed depends on the column.
    const auto variantes = [&](const std::string& nome, int col, int row, int n, Pintor p) {
        for (int i = 0; i < n; ++i) {
            t.push_back({nome + "_" + std::to_string(i), col + i, row, p});
        }
    };
    variantes("grass", 0, 0, 4, grama);
    variantes("grass_flowers", 4, 0, 2, flores);
    variantes("dirt", 6, 0, 2, [](Canvas& c, uint32_t s) { chao(c, s, Color::rgba8(132, 96, 60), 0.4, 7); });
    variantes("sand", 8, 0, 2, [](Canvas& c, uint32_t s) { chao(c, s, Color::rgba8(214, 190, 128), 0.25, 10); });
    variantes("path", 10, 0, 2, [](Canvas& c, uint32_t s) { pedras_de_calcada(c, s, Color::rgba8(150, 140, 124), 12); });
    variantes("stone_floor", 12, 0, 2, [](Canvas& c, uint32_t s) { pedras_de_calcada(c, s, Color::rgba8(140, 140, 146), 24); });
    variantes("dungeon_floor", 14, 0, 2, [](Canvas& c, uint32_t s) { pedras_de_calcada(c, s, Color::rgba8(88, 80, 92), 16); });
    // Uses the colour and stone size of dungeon_floor so that it blends in among those tiles, then
    // adds a crack in two strokes that meet at 22,24.
    t.push_back({"dungeon_floor_cracked", 16, 0, [](Canvas& c, uint32_t s) {
                     pedras_de_calcada(c, s, Color::rgba8(88, 80, 92), 16);
                     c.line(8, 6, 22, 24, 1, Color::rgba8(30, 26, 32));
                     c.line(22, 24, 18, 42, 1, Color::rgba8(30, 26, 32));
                 }});
    t.push_back({"wood_floor", 17, 0, [](Canvas& c, uint32_t s) {
                     chao(c, s, Color::rgba8(150, 104, 60), 0.2, 30);
                     for (int y = 0; y < CELL; y += 8) {
                         c.rect(0, y, CELL, 1, Color::rgba8(100, 66, 36));
                     }
                 }});
    variantes("water", 18, 0, 4, [](Canvas& c, uint32_t s) { agua(c, s, Color::rgba8(48, 104, 176)); });
    t.push_back({"deep_water", 22, 0, [](Canvas& c, uint32_t s) { agua(c, s, Color::rgba8(28, 64, 130)); }});
    const char* lados[] = {"shore_n", "shore_s", "shore_e", "shore_w"};
    for (int i = 0; i < 4; ++i) {
        // The position in lados is passed on as the side that margem expects. i is captured by
        // value because the painter runs later, from gerar_tiles, when this loop is over.
        t.push_back({lados[i], 23 + i, 0, [i](Canvas& c, uint32_t s) { margem(c, s, i); }});
    }
    t.push_back({"bridge", 27, 0, [](Canvas& c, uint32_t s) {
                     agua(c, s, Color::rgba8(48, 104, 176));
                     // Planks 7 pixels wide every 8, from x 4 to 42, so a line of water shows
                     // between them and a strip of it on both sides.
                     for (int x = 4; x < 44; x += 8) {
                         c.rect(x, 0, 7, CELL, Color::rgba8(146, 100, 56));
                     }
                     c.speckle(CELL, CELL, 0.1, s);
                 }});

    variantes("wall_stone", 0, 1, 2, [](Canvas& c, uint32_t s) { muro(c, s, Color::rgba8(130, 130, 136), 16, 12); });
    variantes("wall_brick", 2, 1, 2, [](Canvas& c, uint32_t s) { muro(c, s, Color::rgba8(150, 74, 56), 12, 8); });
    variantes("wall_dungeon", 4, 1, 2, [](Canvas& c, uint32_t s) { muro(c, s, Color::rgba8(76, 70, 84), 24, 16); });
    t.push_back({"wall_dungeon_top", 6, 1, [](Canvas& c, uint32_t s) { chao(c, s, Color::rgba8(40, 36, 46), 0.2, 8); }});
    // Painters with nothing random in them leave the seed unnamed. From here to the sign, the
    // props paint no ground behind themselves.
    t.push_back({"fence", 7, 1, [](Canvas& c, uint32_t) {
                     c.rect(0, 20, CELL, 4, Color::rgba8(140, 96, 52));
                     c.rect(0, 32, CELL, 4, Color::rgba8(140, 96, 52));
                     c.rect(6, 12, 5, 30, Color::rgba8(120, 80, 44));
                     c.rect(36, 12, 5, 30, Color::rgba8(120, 80, 44));
                     c.outline(CELL, CELL, Color::rgba8(40, 26, 14));
                 }});
    t.push_back({"tree", 8, 1, [](Canvas& c, uint32_t s) { arvore(c, s, false); }});
    t.push_back({"pine", 9, 1, [](Canvas& c, uint32_t s) { arvore(c, s, true); }});
    t.push_back({"bush", 10, 1, [](Canvas& c, uint32_t s) {
                     c.circle(18, 30, 11, Color::rgba8(56, 128, 52));
                     c.circle(30, 30, 10, Color::rgba8(66, 140, 58));
                     c.speckle(CELL, CELL, 0.3, s);
                     c.outline(CELL, CELL, Color::rgba8(20, 40, 20));
                 }});
    t.push_back({"rock", 11, 1, [](Canvas& c, uint32_t s) {
                     c.ellipse(24, 32, 16, 11, Color::rgba8(128, 126, 120));
                     c.ellipse(20, 28, 8, 5, Color::rgba8(160, 158, 150));
                     c.speckle(CELL, CELL, 0.2, s);
                     c.outline(CELL, CELL, Color::rgba8(40, 40, 38));
                 }});
    t.push_back({"pillar", 12, 1, [](Canvas& c, uint32_t s) {
                     c.rect(14, 4, 20, 40, Color::rgba8(170, 164, 150));
                     c.rect(10, 2, 28, 5, Color::rgba8(190, 184, 170));
                     c.rect(10, 41, 28, 5, Color::rgba8(190, 184, 170));
                     c.rect(18, 8, 2, 32, Color::rgba8(140, 134, 120));
                     c.speckle(CELL, CELL, 0.1, s);
                     c.outline(CELL, CELL, Color::rgba8(40, 38, 34));
                 }});
    t.push_back({"statue", 13, 1, [](Canvas& c, uint32_t s) {
                     c.rect(12, 36, 24, 10, Color::rgba8(120, 118, 112));
                     c.ellipse(24, 26, 8, 11, Color::rgba8(160, 160, 156));
                     c.circle(24, 11, 6, Color::rgba8(170, 170, 166));
                     c.speckle(CELL, CELL, 0.15, s);
                     c.outline(CELL, CELL, Color::rgba8(40, 40, 38));
                 }});
    t.push_back({"grave", 14, 1, [](Canvas& c, uint32_t) {
                     c.ellipse(24, 20, 12, 12, Color::rgba8(140, 140, 146));
                     c.rect(12, 20, 24, 22, Color::rgba8(140, 140, 146));
                     c.rect(22, 14, 4, 16, Color::rgba8(100, 100, 106));
                     c.rect(17, 19, 14, 4, Color::rgba8(100, 100, 106));
                     c.outline(CELL, CELL, Color::rgba8(34, 34, 38));
                 }});
    t.push_back({"well", 15, 1, [](Canvas& c, uint32_t s) {
                     c.ellipse(24, 30, 18, 12, Color::rgba8(130, 130, 136));
                     c.ellipse(24, 28, 12, 7, Color::rgba8(30, 50, 90));
                     c.rect(6, 6, 4, 26, Color::rgba8(110, 74, 40));
                     c.rect(38, 6, 4, 26, Color::rgba8(110, 74, 40));
                     c.rect(6, 4, 36, 4, Color::rgba8(140, 50, 40));
                     c.speckle(CELL, CELL, 0.1, s);
                     c.outline(CELL, CELL, Color::rgba8(30, 30, 34));
                 }});
    t.push_back({"sign", 16, 1, [](Canvas& c, uint32_t) {
                     c.rect(22, 24, 4, 20, Color::rgba8(110, 74, 40));
                     c.rect(10, 10, 28, 16, Color::rgba8(170, 120, 66));
                     c.rect(14, 15, 20, 1, Color::rgba8(90, 60, 30));
                     c.rect(14, 19, 16, 1, Color::rgba8(90, 60, 30));
                     c.outline(CELL, CELL, Color::rgba8(40, 26, 14));
                 }});

    // Tiles with two states sit next to each other in this row and call one painter with a flag,
    // so both states keep the same outline of frame, base or stand.
    t.push_back({"door_closed", 30, 2, [](Canvas& c, uint32_t) { porta(c, false, false); }});
    t.push_back({"door_open", 31, 2, [](Canvas& c, uint32_t) { porta(c, true, false); }});
    t.push_back({"gate_closed", 32, 2, [](Canvas& c, uint32_t) { porta(c, false, true); }});
    t.push_back({"gate_open", 33, 2, [](Canvas& c, uint32_t) { porta(c, true, true); }});
    t.push_back({"lever_off", 34, 2, [](Canvas& c, uint32_t) { alavanca(c, false); }});
    t.push_back({"lever_on", 35, 2, [](Canvas& c, uint32_t) { alavanca(c, true); }});
    t.push_back({"brazier_off", 36, 2, [](Canvas& c, uint32_t) { braseiro(c, false); }});
    t.push_back({"brazier_lit", 37, 2, [](Canvas& c, uint32_t) { braseiro(c, true); }});
    t.push_back({"seal_inactive", 38, 2, [](Canvas& c, uint32_t) { selo(c, false); }});
    t.push_back({"seal_active", 39, 2, [](Canvas& c, uint32_t) { selo(c, true); }});
    t.push_back({"torch_unlit", 40, 2, [](Canvas& c, uint32_t) { tocha(c, false); }});
    t.push_back({"torch", 41, 2, [](Canvas& c, uint32_t) { tocha(c, true); }});
    t.push_back({"sarcophagus_closed", 42, 2, [](Canvas& c, uint32_t) { sarcofago(c, false); }});
    t.push_back({"sarcophagus_open", 43, 2, [](Canvas& c, uint32_t) { sarcofago(c, true); }});
    t.push_back({"stairs_down", 44, 2, [](Canvas& c, uint32_t) { escada(c, true); }});
    t.push_back({"stairs_up", 45, 2, [](Canvas& c, uint32_t) { escada(c, false); }});
    const char* soltos[] = {"chest", "barrel", "crate", "bones", "cobweb", "altar"};
    for (int i = 0; i < 6; ++i) {
        // As with the shores, i is captured by value and picks the case in objeto_solto.
        t.push_back({soltos[i], 46 + i, 2, [i](Canvas& c, uint32_t s) { objeto_solto(c, s, i); }});
    }

    // The dungeon props' default tiles.
    t.push_back({"chamber_door_locked", 29, 3, [](Canvas& c, uint32_t s) { porta_da_camara(c, s); }});
    t.push_back({"lever_slab", 42, 3, [](Canvas& c, uint32_t s) { laje(c, s); }});
    // The same drawings as the sarcophagus pair in row 2, placed in a second pair of cells. They
    // need names of their own, because gerar_tiles keeps one cell per name.
    t.push_back({"sarcophagus_prop_closed", 35, 4, [](Canvas& c, uint32_t) { sarcofago(c, false); }});
    t.push_back({"sarcophagus_prop_open", 36, 4, [](Canvas& c, uint32_t) { sarcofago(c, true); }});
    t.push_back({"lever", 30, 7, [](Canvas& c, uint32_t) { alavanca(c, false); }});
    return t;
}

}  // namespace

// Has to run before gerar_minimapas, which averages the pixels returned here.
engine::PixelBuffer gerar_tiles(Saida& saida) {
    Canvas atlas(COLUMNS * CELL, ROWS * CELL);
    engine::Variant nomes = engine::Variant::object();
    for (const Tile& t : tabela()) {
        // Set anew before each painter, since they all draw from 0,0; the clip keeps shapes that
        // hang over an edge out of the neighbouring cells.
        atlas.set_origin(t.col * CELL, t.row * CELL);
        atlas.set_clip(CELL, CELL);
        // The seed comes from the cell alone: 1 for grass_0 at 0,0 and 132 for grass_1 at 1,0. A
        // tile therefore gets the same seed on every run, while moving it to another cell changes
        // its random details.
        t.pintar(atlas, static_cast<uint32_t>(t.col * 131 + t.row * 17 + 1));
        nomes[t.nome] = engine::make_cell(t.col, t.row);
    }
    // minimap.cpp looks for this same path in the tile sets, so the two have to change together.
    saida.png("assets/tiles/mundo.png", atlas.pixels());
    engine::Variant descricao = engine::Variant::object();
    descricao["texture"] = "assets/tiles/mundo.png";
    descricao["tile_size"] = CELL;
    descricao["columns"] = COLUMNS;
    descricao["rows"] = ROWS;
    descricao["tiles"] = nomes;
    saida.file("assets/tiles/mundo.json", engine::dump_json(descricao) + "\n");
    return atlas.pixels();
}

}  // namespace artgen

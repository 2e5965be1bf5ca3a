/*
 * Draws 32 by 32 icons for items, abilities and ground loot, choosing the picture from the words
 * in a name. gerar_itens writes a fixed set first, then walks the data folder's JSON files,
 * collects the icon paths they ask for and draws each accepted one. The path decides whether the
 * item or the ability painter is used, and the file name without its extension is the name that
 * painter reads. Names are matched by substring in a fixed order, so the order of the tests is
 * part of the result.
 */
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "engine/core/variant.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "tools/artgen/artgen.hpp"

namespace artgen {

namespace {

constexpr int ICON = 32;

// Plain substring search, case-sensitive and with no regard for word borders: "bota" also hits
// "botas", while "gold" misses "Gold".
bool tem(const std::string& nome, std::initializer_list<const char*> palavras) {
    for (const char* p : palavras) {
        if (nome.find(p) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The material a name suggests, else a colour of its own from its hash, so
// two different items never look the same by accident.
Color material(const std::string& nome) {
    // The first match wins, so "dark_iron" is iron and never reaches the test for dark.
    if (tem(nome, {"gold", "ouro", "dourad"})) return rgb(230, 190, 60);
    if (tem(nome, {"wood", "madeira"})) return rgb(150, 100, 56);
    if (tem(nome, {"leather", "couro"})) return rgb(140, 90, 50);
    if (tem(nome, {"iron", "ferro"})) return rgb(150, 150, 160);
    if (tem(nome, {"steel", "aco"})) return rgb(190, 196, 210);
    if (tem(nome, {"bronze", "cobre", "copper"})) return rgb(190, 120, 60);
    if (tem(nome, {"fire", "fogo", "flame", "chama"})) return rgb(230, 90, 40);
    if (tem(nome, {"ice", "gelo", "frost"})) return rgb(140, 210, 250);
    if (tem(nome, {"dark", "sombra", "shadow"})) return rgb(90, 60, 120);
    // FNV-1a over the bytes of the name, in uint32_t, whose overflow wraps by definition. The cast
    // to uint8_t keeps bytes above 127 from being sign-extended where char is signed, so a name
    // gets the same colour on either kind of platform.
    uint32_t h = 2166136261u;
    for (char c : nome) {
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    // Each channel takes one byte of the hash: 0 gives 0.35 and 255 gives 0.9875, so the colour is
    // neither near black nor over 1.
    const auto canal = [h](int desloc) { return 0.35f + static_cast<float>((h >> desloc) & 0xFFu) / 400.0f; };
    return Color{canal(0), canal(8), canal(16), 1};
}

void pocao(Canvas& c, Color liquido) {
    c.rect(13, 4, 6, 6, rgb(200, 200, 210));
    c.rect(12, 3, 8, 2, rgb(140, 100, 60));
    c.circle(16, 19, 10, com_alfa(rgb(220, 230, 240), 0.9));
    // The liquid is smaller than the glass and sits 1 px lower, which leaves a rim of glass,
    // widest at the top.
    c.circle(16, 20, 8.5, liquido);
    c.ellipse(12, 16, 2.5, 3.5, com_alfa({1, 1, 1, 1}, 0.7));
}

void moedas(Canvas& c, int n) {
    const Color ouro = rgb(236, 196, 60);
    for (int i = 0; i < n; ++i) {
        // Spreads the coins without randomness, three to a layer. Coin 3 has 21 % 15 = 6, so its
        // centre is at x 19, and its y is 22 - 5 - 2 = 15. Later coins overlap earlier ones.
        const double x = 9 + (i * 7) % 15;
        const double y = 22 - (i / 3) * 5 - (i % 2) * 2;
        c.ellipse(x + 4, y, 7, 4, escurecer(ouro, 0.25));
        c.ellipse(x + 4, y - 1, 7, 4, ouro);
        c.ellipse(x + 4, y - 1, 3.5, 2, clarear(ouro, 0.4));
    }
}

void espada(Canvas& c, Color lamina) {
    c.line(8, 26, 25, 6, 3.5, lamina);
    c.line(9, 25, 24, 7, 1, clarear(lamina, 0.5));
    c.line(6, 20, 13, 28, 3, rgb(160, 120, 50));
    c.line(4, 29, 8, 25, 3, rgb(110, 70, 40));
}

void machado(Canvas& c, Color lamina) {
    c.line(8, 28, 22, 6, 3, rgb(130, 86, 46));
    c.polygon({{18, 6}, {28, 4}, {28, 18}, {20, 14}}, lamina);
}

void arco(Canvas& c, Color madeira) {
    // Twelve straight pieces of 0.2 radian cover -1.2 to 1.2. The string below uses the same two
    // end angles, so changing the range means changing both.
    for (int i = 0; i < 12; ++i) {
        const double a0 = -1.2 + i * 0.2;
        const double a1 = a0 + 0.2;
        c.line(6 + std::cos(a0) * 18, 16 + std::sin(a0) * 13, 6 + std::cos(a1) * 18, 16 + std::sin(a1) * 13, 2.5, madeira);
    }
    c.line(6 + std::cos(-1.2) * 18, 16 + std::sin(-1.2) * 13, 6 + std::cos(1.2) * 18, 16 + std::sin(1.2) * 13, 1, rgb(235, 235, 235));
}

void cajado(Canvas& c, Color gema) {
    c.line(8, 29, 22, 8, 2.5, rgb(120, 80, 44));
    c.circle(23, 7, 4.5, gema);
    c.circle(22, 6, 1.5, com_alfa({1, 1, 1, 1}, 0.8));
}

void escudo(Canvas& c, Color cor) {
    c.polygon({{6, 5}, {26, 5}, {26, 16}, {16, 29}, {6, 16}}, cor);
    c.polygon({{9, 8}, {23, 8}, {23, 15}, {16, 25}, {9, 15}}, escurecer(cor, 0.25));
    c.rect(15, 8, 2, 16, clarear(cor, 0.4));
}

void elmo(Canvas& c, Color cor) {
    c.ellipse(16, 16, 11, 11, cor);
    c.rect(5, 16, 22, 10, cor);
    c.rect(9, 17, 14, 3, rgb(30, 30, 34));
    c.rect(15, 17, 2, 9, rgb(30, 30, 34));
}

void armadura(Canvas& c, Color cor) {
    c.polygon({{6, 6}, {12, 4}, {16, 8}, {20, 4}, {26, 6}, {28, 14}, {24, 14}, {24, 28}, {8, 28}, {8, 14}, {4, 14}}, cor);
    c.rect(15, 9, 2, 18, escurecer(cor, 0.2));
}

void calca(Canvas& c, Color cor) {
    c.polygon({{8, 4}, {24, 4}, {26, 28}, {18, 28}, {16, 12}, {14, 28}, {6, 28}}, cor);
    c.rect(8, 4, 16, 3, escurecer(cor, 0.3));
}

void botas(Canvas& c, Color cor) {
    c.polygon({{6, 6}, {13, 6}, {13, 22}, {16, 26}, {4, 26}, {6, 22}}, cor);
    // The same polygon moved 12 px right, a shade darker so the pair reads as two boots.
    c.polygon({{18, 6}, {25, 6}, {25, 22}, {28, 26}, {16, 26}, {18, 22}}, escurecer(cor, 0.1));
}

void anel(Canvas& c, Color cor) {
    c.circle(16, 19, 9, cor);
    c.circle(16, 19, 6, {0, 0, 0, 0});
    // The bounds are the box around the hole, 6 px either side of (16, 19). set writes
    // transparency outright, where a blend with alpha 0 would leave the band's colour.
    for (int y = 13; y < 26; ++y) {
        for (int x = 10; x < 23; ++x) {
            if (std::hypot(x + 0.5 - 16, y + 0.5 - 19) < 6) {
                c.set(x, y, {0, 0, 0, 0});
            }
        }
    }
    c.circle(16, 9, 4, rgb(80, 200, 230));
}

void amuleto(Canvas& c, Color cor) {
    c.line(6, 4, 16, 18, 1.5, rgb(200, 170, 80));
    c.line(26, 4, 16, 18, 1.5, rgb(200, 170, 80));
    c.circle(16, 21, 6, cor);
    c.circle(16, 21, 3, clarear(cor, 0.5));
}

void bolsa(Canvas& c, Color cor) {
    c.ellipse(16, 20, 11, 9, cor);
    c.polygon({{11, 10}, {21, 10}, {19, 14}, {13, 14}}, escurecer(cor, 0.2));
    c.line(12, 12, 20, 12, 1.5, rgb(200, 170, 80));
}

void gema(Canvas& c, Color cor) {
    c.polygon({{16, 4}, {27, 13}, {16, 29}, {5, 13}}, cor);
    c.polygon({{16, 4}, {21, 13}, {16, 29}, {11, 13}}, clarear(cor, 0.3));
}

// An item's picture from the words in its name.
void icone_de_item(Canvas& c, const std::string& nome) {
    const Color m = material(nome);
    // The specific potions come before the general one: "mana_potion" stops at mana and gets its
    // fixed blue, while a potion of another kind takes the colour from material. A name that
    // matches nothing becomes a gem.
    if (tem(nome, {"hp_potion", "health", "vida"})) pocao(c, rgb(210, 40, 50));
    else if (tem(nome, {"mana"})) pocao(c, rgb(50, 90, 220));
    else if (tem(nome, {"potion", "pocao"})) pocao(c, m);
    else if (tem(nome, {"gold", "coin", "moeda", "ouro"})) moedas(c, 6);
    else if (tem(nome, {"sword", "espada", "blade", "lamina", "dagger", "adaga"})) espada(c, m);
    else if (tem(nome, {"axe", "machado"})) machado(c, m);
    else if (tem(nome, {"bow", "arco"})) arco(c, m);
    else if (tem(nome, {"staff", "cajado", "wand", "varinha", "rod"})) cajado(c, m);
    else if (tem(nome, {"shield", "escudo"})) escudo(c, m);
    else if (tem(nome, {"helm", "elmo", "capacete", "hat", "chapeu", "hood", "capuz"})) elmo(c, m);
    else if (tem(nome, {"legs", "calca", "pernas", "pants"})) calca(c, m);
    else if (tem(nome, {"boot", "bota"})) botas(c, m);
    else if (tem(nome, {"armor", "armadura", "peitoral", "robe", "manto", "tunic", "tunica", "chest"})) armadura(c, m);
    else if (tem(nome, {"ring", "anel"})) anel(c, m);
    else if (tem(nome, {"amulet", "amuleto", "colar", "necklace"})) amuleto(c, m);
    else if (tem(nome, {"bag", "bolsa", "mochila", "backpack"})) bolsa(c, m);
    else gema(c, m);
    c.outline(ICON, ICON, rgb(20, 16, 20));
}

// Every "icon" string anywhere in a data file, whatever the file's kind.
void icones_em(const engine::Variant& v, std::set<std::string>& saida) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "icon" && it.value().is_string()) {
                saida.insert(it.value().get<std::string>());
            } else {
                // An icon value that is not a string is searched like any other, and the recursion
                // ends at plain values. The set drops duplicates, so a path named in many files is
                // drawn once.
                icones_em(it.value(), saida);
            }
        }
    } else if (v.is_array()) {
        for (const auto& e : v) {
            icones_em(e, saida);
        }
    }
}

std::set<std::string> icones_pedidos(const std::filesystem::path& pasta) {
    std::set<std::string> pedidos;
    std::error_code ec;
    // The error_code overloads report trouble instead of throwing. A missing folder gives an empty
    // set, and a failure during the walk ends it with what was found so far.
    if (!std::filesystem::is_directory(pasta, ec)) {
        return pedidos;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(pasta, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") {
            continue;
        }
        const auto texto = engine::files::read(it->path());
        // A file that can't be read or parsed is passed over and the walk goes on.
        const auto dados = texto ? engine::parse_json(*texto) : std::nullopt;
        if (dados) {
            icones_em(*dados, pedidos);
        }
    }
    return pedidos;
}

// These are drawn whatever the data files ask for. golpe, corte and investida match none of the
// figures below and get the sword.
const char* const HABILIDADES[] = {"golpe", "corte", "investida", "escudo", "provocar", "furia", "flecha", "chuva_de_flechas",
                                   "tiro_certeiro", "bola_de_fogo", "raio", "gelo", "cura", "veneno", "vortice", "explosao"};

void icone_de_habilidade(Canvas& c, const std::string& nome) {
    const Color fundo = tem(nome, {"fogo", "fire", "explos"}) ? rgb(120, 40, 20)
                        : tem(nome, {"gelo", "ice", "raio"})  ? rgb(30, 60, 120)
                        : tem(nome, {"cura", "heal"})         ? rgb(30, 100, 50)
                        : tem(nome, {"veneno", "poison"})     ? rgb(60, 90, 30)
                        : tem(nome, {"vortice"})              ? rgb(70, 40, 110)
                                                              : rgb(80, 70, 60);
    c.rect(0, 0, ICON, ICON, fundo);
    c.radial(16, 16, 16, clarear(fundo, 0.3), fundo);
    if (tem(nome, {"fogo", "explos"})) {
        c.ellipse(16, 18, 8, 10, rgb(240, 120, 30));
        c.ellipse(16, 20, 5, 6, rgb(255, 220, 80));
    } else if (tem(nome, {"gelo"})) {
        for (int i = 0; i < 3; ++i) {
            // 1.047 is about 60 degrees, so three lines through the centre make a six-pointed
            // flake.
            const double a = i * 1.047;
            c.line(16 - std::cos(a) * 11, 16 - std::sin(a) * 11, 16 + std::cos(a) * 11, 16 + std::sin(a) * 11, 2, rgb(200, 240, 255));
        }
    } else if (tem(nome, {"raio"})) {
        c.polygon({{18, 3}, {8, 18}, {15, 18}, {12, 29}, {24, 12}, {17, 12}}, rgb(255, 240, 120));
    } else if (tem(nome, {"cura"})) {
        c.rect(13, 6, 6, 20, rgb(240, 250, 240));
        c.rect(6, 13, 20, 6, rgb(240, 250, 240));
    } else if (tem(nome, {"veneno"})) {
        c.circle(16, 18, 8, rgb(120, 200, 60));
        c.circle(13, 15, 2, rgb(200, 255, 160));
    } else if (tem(nome, {"vortice"})) {
        for (int i = 0; i < 30; ++i) {
            const double a = i * 0.4;
            const double r = i * 0.4;
            c.circle(16 + std::cos(a) * r, 16 + std::sin(a) * r, 1.3, rgb(200, 160, 255));
        }
    } else if (tem(nome, {"flecha", "tiro"})) {
        const int n = tem(nome, {"chuva"}) ? 3 : 1;
        for (int i = 0; i < n; ++i) {
            // Centres the arrows on the icon: d is -7, 0 and 7 for three, and 0 for one.
            const double d = (i - (n - 1) / 2.0) * 7;
            c.line(6 + d, 26, 24 + d, 8, 1.5, rgb(150, 110, 60));
            c.polygon({{24 + d, 8}, {19 + d, 10}, {22 + d, 13}}, rgb(210, 210, 220));
        }
    } else if (tem(nome, {"escudo"})) {
        escudo(c, rgb(170, 170, 190));
    } else if (tem(nome, {"provocar", "furia"})) {
        c.polygon({{16, 4}, {20, 13}, {29, 13}, {22, 19}, {25, 28}, {16, 22}, {7, 28}, {10, 19}, {3, 13}, {12, 13}}, rgb(230, 80, 50));
    } else {
        espada(c, rgb(210, 214, 224));
    }
    c.outline(ICON, ICON, rgb(20, 16, 20));
}

PixelBuffer desenhar(const std::string& nome, void (*pintor)(Canvas&, const std::string&)) {
    Canvas c(ICON, ICON);
    pintor(c, nome);
    // pixels() gives a reference into the local canvas; returning by value copies the buffer out
    // before the canvas is gone.
    return c.pixels();
}

}  // namespace

void gerar_itens(Saida& saida, const std::filesystem::path& pasta_de_dados) {
    for (const char* id : {"gold", "hp_potion", "mana_potion"}) {
        saida.png(std::string("assets/icons/items/") + id + ".png", desenhar(id, icone_de_item));
    }
    for (const char* h : HABILIDADES) {
        saida.png(std::string("assets/icons/abilities/") + h + ".png", desenhar(h, icone_de_habilidade));
    }
    // Ground loot: coin piles by size and the bag of a body's drops.
    for (int i = 0; i < 3; ++i) {
        Canvas c(ICON, ICON);
        moedas(c, 1 + i * 3);
        c.outline(ICON, ICON, rgb(40, 30, 10));
        saida.png(std::string("assets/items/") + (i == 0 ? "gold_small" : i == 1 ? "gold_medium" : "gold_large") + ".png", c.pixels());
    }
    // Here the words serve as the name: "bag" picks the shape and "leather" the colour.
    saida.png("assets/items/bag.png", desenhar("bag leather", icone_de_item));
    for (const std::string& caminho : icones_pedidos(pasta_de_dados)) {
        // rfind with position 0 can only match at the start, so the path has to begin with
        // assets/. The extension test is case-sensitive.
        if (!engine::GameFs::is_valid_path(caminho) || std::filesystem::path(caminho).extension() != ".png" ||
            caminho.rfind("assets/", 0) != 0) {
            continue;  // only pictures of ours, inside the assets
        }
        const std::string nome = std::filesystem::path(caminho).stem().string();
        // The whole path is tested, so the folder can decide: assets/icons/abilities/raio.png goes
        // to the ability painter as "raio" and repeats the picture the loop over HABILIDADES made.
        const bool habilidade = caminho.find("abilit") != std::string::npos || caminho.find("habilidade") != std::string::npos;
        saida.png(caminho, desenhar(nome, habilidade ? icone_de_habilidade : icone_de_item));
    }
}

}  // namespace artgen

/*
 * Turns map scenes into small pictures with one pixel per map cell, saved through Saida. For each
 * .tmj file it parses the JSON, gives the tile numbers a mean colour and a blocking flag, reads
 * the tile layers, then merges them cell by cell. The atlas comes in as pixels, so gerar_tiles has
 * to run first. A map that yields nothing usable comes back as nullopt and is skipped with a
 * message.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/os/files.hpp"
#include "tools/artgen/artgen.hpp"

namespace artgen {

namespace {

namespace fs = std::filesystem;
using engine::Variant;

constexpr const char* ATLAS = "assets/tiles/mundo.png";
constexpr uint32_t SEM_ESPELHOS = 0x0FFFFFFFu;  // Tiled keeps flips in the top bits of a tile number
constexpr int AMOSTRA = 4;                       // every 4th pixel across and down
constexpr double ESCURECER_BLOQUEADA = 0.58;     // a blocked cell reads darker
const Color VAZIO{0.05f, 0.05f, 0.06f, 1.0f};

struct TileDoMapa {
    Color cor{0, 0, 0, 0};
    bool bloqueia = false;
};

// One tile layer in row order, with the flip bits already stripped. The bounds start inverted, so
// a layer with no used cell keeps x1 below x0 and pintar can pass over it.
struct Camada {
    int64_t largura = 0;
    std::vector<uint32_t> tiles;
    bool colide = true;
    bool chao = false;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // used cells, x1/y1 past the end
};

std::optional<Variant> ler(const fs::path& arquivo) {
    const std::optional<std::string> texto = engine::files::read(arquivo);
    return texto ? engine::parse_json(*texto) : std::nullopt;
}

// The mean colour of a tile's pixels on the sampling lattice, leaving out
// the mostly transparent ones; transparent when none is left.
Color media(const engine::PixelBuffer& atlas, int col, int row) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < CELL; y += AMOSTRA) {
        for (int x = 0; x < CELL; x += AMOSTRA) {
            const Color c = atlas.get_pixel(col * CELL + x, row * CELL + y);
            if (c.a >= 0.5f) {
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        }
    }
    // Guards the division below; pintar reads the zero alpha as see-through and looks at the next
    // layer down.
    if (n == 0) {
        return {0, 0, 0, 0};
    }
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1.0f};
}

// The tiles of the map's one tile set over our atlas, by tile number; empty
// when the map uses another picture or several tile sets.
std::map<uint32_t, TileDoMapa> tiles_do_mapa(const Variant& mapa, const fs::path& pasta, const engine::PixelBuffer& atlas) {
    const Variant refs = engine::read_array(mapa, "tilesets");
    if (refs.size() != 1) {
        return {};
    }
    // Tiled numbers tiles across the whole map from firstgid, while the tile set counts its own
    // from 0, so the keys below are id + firstgid.
    const int64_t primeiro = engine::read_int(refs[0], "firstgid", 1);
    const fs::path arquivo = pasta / engine::read_text(refs[0], "source");
    const std::optional<Variant> ts = ler(arquivo);
    // A substring test, because the tile set may name the picture with a relative path in front of
    // it.
    if (!ts || engine::read_text(*ts, "image").find(ATLAS) == std::string::npos) {
        return {};
    }
    const int64_t colunas = atlas.width / CELL;
    std::map<uint32_t, TileDoMapa> tiles;
    // Ids run row by row: in an atlas 57 cells wide, id 58 is column 1, row 1, and with firstgid 1
    // it is stored under 59. Unpainted cells get an entry too, so being in the result only means
    // that the number belongs to the tile set.
    for (int64_t id = 0; id < colunas * (atlas.height / CELL); ++id) {
        tiles[static_cast<uint32_t>(id + primeiro)].cor =
            media(atlas, static_cast<int>(id % colunas), static_cast<int>(id / colunas));
    }
    for (const Variant& t : engine::read_array(*ts, "tiles")) {
        const Variant* grupo = engine::field(t, "objectgroup");
        if (grupo && !engine::read_array(*grupo, "objects").empty()) {
            tiles[static_cast<uint32_t>(engine::read_int(t, "id") + primeiro)].bloqueia = true;
        }
    }
    return tiles;
}

// Collects the tile layers only, topmost first. A layer collides unless its collision_enabled
// property turns that off.
std::vector<Camada> camadas_do_mapa(const Variant& mapa, const std::string& ground_layer) {
    std::vector<Camada> camadas;
    for (const Variant& l : engine::read_array(mapa, "layers")) {
        if (engine::read_text(l, "type") != "tilelayer") {
            continue;
        }
        Camada c;
        c.largura = engine::read_int(l, "width");
        c.chao = engine::read_text(l, "name") == ground_layer;
        for (const Variant& p : engine::read_array(l, "properties")) {
            if (engine::read_text(p, "name") == "collision_enabled") {
                c.colide = engine::read_bool(p, "value", true);
            }
        }
        const Variant dados = engine::read_array(l, "data");
        for (std::size_t i = 0; i < dados.size(); ++i) {
            // Anything but an unsigned number counts as an empty cell.
            const uint32_t gid = dados[i].is_number_unsigned() ? dados[i].get<uint32_t>() & SEM_ESPELHOS : 0;
            c.tiles.push_back(gid);
            if (gid != 0 && c.largura > 0) {
                const int x = static_cast<int>(static_cast<int64_t>(i) % c.largura);
                const int y = static_cast<int>(static_cast<int64_t>(i) / c.largura);
                c.x0 = std::min(c.x0, x);
                c.y0 = std::min(c.y0, y);
                // One past the last used cell: a single tile at x 5 gives x0 5 and x1 6, a width
                // of 1.
                c.x1 = std::max(c.x1, x + 1);
                c.y1 = std::max(c.y1, y + 1);
            }
        }
        camadas.push_back(std::move(c));
    }
    // The layer drawn on top gives the cell its colour.
    std::reverse(camadas.begin(), camadas.end());
    return camadas;
}

// The tile number at a cell, or 0 outside the layer. x is checked by itself because in a layer 10
// wide, x 10 on row 0 would give index 10, which is the first cell of row 1.
uint32_t tile_em(const Camada& c, int x, int y) {
    const int64_t i = static_cast<int64_t>(y) * c.largura + x;
    return x >= 0 && x < c.largura && i >= 0 && i < static_cast<int64_t>(c.tiles.size()) ? c.tiles[static_cast<std::size_t>(i)] : 0;
}

std::string nome_do_ground_layer(const Variant& mapa) {
    for (const Variant& p : engine::read_array(mapa, "properties")) {
        if (engine::read_text(p, "name") == "ground_layer") {
            return engine::read_text(p, "value", "Base");
        }
    }
    return "Base";
}

// One pixel per cell over the union of the cells the layers use, each the
// colour the minimap would compute for it, so the game shows it at once.
std::optional<engine::PixelBuffer> pintar(const Variant& mapa, const fs::path& pasta, const engine::PixelBuffer& atlas) {
    const std::map<uint32_t, TileDoMapa> tiles = tiles_do_mapa(mapa, pasta, atlas);
    if (tiles.empty()) {
        return std::nullopt;
    }
    const std::vector<Camada> camadas = camadas_do_mapa(mapa, nome_do_ground_layer(mapa));
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const Camada& c : camadas) {
        if (c.x1 > c.x0) {
            x0 = std::min(x0, c.x0);
            y0 = std::min(y0, c.y0);
            x1 = std::max(x1, c.x1);
            y1 = std::max(y1, c.y1);
        }
    }
    if (x1 <= x0 || y1 <= y0) {
        return std::nullopt;
    }
    engine::PixelBuffer imagem(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // A cell is blocked until a ground layer has a known tile there. Blocking tiles are
            // looked at in a second pass so that they win whatever the layer order; in a single
            // pass, a ground layer visited later would open the cell again.
            bool bloqueada = true;
            for (const Camada& c : camadas) {
                const auto it = tiles.find(tile_em(c, x, y));
                if (c.chao && it != tiles.end()) {
                    bloqueada = false;
                }
            }
            for (const Camada& c : camadas) {
                const auto it = tiles.find(tile_em(c, x, y));
                if (c.colide && it != tiles.end() && it->second.bloqueia) {
                    bloqueada = true;
                }
            }
            Color cor = VAZIO;
            for (const Camada& c : camadas) {
                const auto it = tiles.find(tile_em(c, x, y));
                // Layers run from the top down, so the first one with a colour wins and the break
                // keeps lower ones from replacing it.
                if (it != tiles.end() && it->second.cor.a > 0.0f) {
                    cor = it->second.cor;
                    break;
                }
            }
            // A cell with no colour keeps VAZIO undarkened. Otherwise a red of 0.5 becomes 0.29.
            if (bloqueada && !(cor == VAZIO)) {
                cor = {static_cast<float>(cor.r * ESCURECER_BLOQUEADA), static_cast<float>(cor.g * ESCURECER_BLOQUEADA),
                       static_cast<float>(cor.b * ESCURECER_BLOQUEADA), 1.0f};
            }
            imagem.set_pixel(x - x0, y - y0, cor);
        }
    }
    return imagem;
}

}  // namespace

void gerar_minimapas(Saida& saida, const engine::PixelBuffer& atlas, const fs::path& pasta_de_mapas) {
    std::error_code erro;
    // Without --maps main passes an empty path, which means no minimaps and no error.
    if (pasta_de_mapas.empty() || !fs::is_directory(pasta_de_mapas, erro)) {
        return;
    }
    // With maps in game/src/maps/scenes this is game, and campo.tmj in that folder is saved as
    // src_maps_scenes_campo.png.
    const fs::path raiz = pasta_de_mapas.parent_path().parent_path().parent_path();  // the folder holding "src"
    for (const auto& e : fs::recursive_directory_iterator(pasta_de_mapas, erro)) {
        if (!e.is_regular_file() || e.path().extension() != ".tmj") {
            continue;
        }
        const std::optional<Variant> mapa = ler(e.path());
        std::optional<engine::PixelBuffer> imagem = mapa ? pintar(*mapa, e.path().parent_path(), atlas) : std::nullopt;
        if (!imagem) {
            // Only reported, not counted among Saida's failures, so the program's exit status does
            // not change.
            std::cerr << "artgen: no minimap for " << e.path() << " (unreadable, empty, or not over " << ATLAS << ")\n";
            continue;
        }
        // The map's scene path with every "/" as "_", as the minimap looks it up.
        std::string nome = fs::relative(e.path(), raiz, erro).replace_extension().generic_string();
        std::replace(nome.begin(), nome.end(), '/', '_');
        saida.png("assets/minimap/" + nome + ".png", *imagem);
    }
}

}  // namespace artgen

/*
 * Turns a Tiled JSON map into a tree of nodes: load reads the document, then the tile sets, makes
 * the root node, and walks the layers to hang their nodes under it. The order matters, because
 * painting a tile layer looks its numbers up in the _sets and _tile_set that the tile set pass has
 * filled. The loader's methods report failure as false, null or an empty optional after _fail has
 * noted the reason, and one failure drops the whole map. The free functions at the top hold no
 * state and hand their reasons back to the caller.
 */
#include "engine/world2d/tiled_map_loader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <exception>
#include <optional>
#include <utility>

#include <zlib.h>

#include "engine/core/log.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tile_map_layer.hpp"

namespace engine {

namespace {

// Tiled packs the flips of a cell into the high bits of its tile number: 0xA0000005 is tile 5
// flipped horizontally and diagonally. _paint takes the two parts apart with these masks.
constexpr uint32_t FLIP_H = 0x80000000u;
constexpr uint32_t FLIP_V = 0x40000000u;
constexpr uint32_t FLIP_D = 0x20000000u;
// Bit 28 is masked away with the flips although no flip constant names it, so a number that
// carries it still finds its tile.
constexpr uint32_t GID_MASK = 0x0FFFFFFFu;  // the top four bits are flags
// Past this a map is a fault, not a level: it keeps a typo from allocating gigabytes.
constexpr int64_t MAX_LAYER_CELLS = int64_t{1} << 24;
// Tiles of one tile set; nothing is made per tile until it is used.
constexpr int64_t MAX_TILES = int64_t{1} << 24;
// Past any picture a renderer would open; keeps the tile arithmetic in range.
constexpr int64_t MAX_PICTURE_SIDE = int64_t{1} << 20;

bool ends_with(std::string_view texto, std::string_view fim) {
    return texto.size() >= fim.size() && texto.substr(texto.size() - fim.size()) == fim;
}

// Standard Base64 as Tiled writes it; whitespace is skipped. Empty on a
// stray character.
std::optional<std::string> decode_base64(std::string_view texto) {
    auto valor = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string saida;
    saida.reserve(texto.size() / 4 * 3);
    // Each character brings six bits, and a byte leaves as soon as eight are waiting. "QUI="
    // brings 16, 20 and 8: after two characters the value is 1044 with 12 bits, and 1044 >> 4
    // gives byte 65; the third character gives byte 66 and leaves two spare bits that are dropped.
    // Bits pushed off the top of the accumulator were written out earlier, so losing them does no
    // harm.
    uint32_t acumulado = 0;
    int bits = 0;
    bool fim = false;
    for (char c : texto) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        if (c == '=') {
            // Padding closes the text: only more padding or whitespace may follow, and a further
            // data character is refused. Whether the length fits is for _read_cells to decide,
            // which knows the layer's size.
            fim = true;
            continue;
        }
        const int v = valor(c);
        if (v < 0 || fim) {
            return std::nullopt;
        }
        acumulado = (acumulado << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            saida.push_back(static_cast<char>((acumulado >> bits) & 0xFFu));
        }
    }
    return saida;
}

// Inflates zlib (`gzip` false) or gzip data into exactly `tamanho` bytes; a
// stream that is damaged, shorter or longer is a failure, so a small file
// can never claim more memory than its layer's declared size.
bool inflate_exact(const std::string& entrada, bool gzip, std::size_t tamanho, std::string& saida) {
    z_stream z{};
    // 15 is zlib's largest window, which can read streams made with any smaller one; adding 16
    // makes zlib expect a gzip header in place of its own.
    if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK) {
        return false;
    }
    saida.assign(tamanho + 1, '\0');  // one byte more to notice a longer stream
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.data()));
    z.avail_in = static_cast<uInt>(entrada.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    // Z_FINISH unpacks everything in one call, which is possible because the output size is known
    // beforehand. A layer of 4 cells wants 16 bytes and gets a buffer of 17: a longer stream fills
    // the seventeenth byte and a shorter one stops before the sixteenth, so both fail the
    // comparison at the end.
    const int r = inflate(&z, Z_FINISH);
    const std::size_t escrito = saida.size() - z.avail_out;
    inflateEnd(&z);
    saida.resize(std::min(escrito, tamanho));
    return r == Z_STREAM_END && escrito == tamanho;
}

// `rel` taken from the folder of `base`, with "." and ".." folded; empty when
// it would leave the game data or is no game path.
std::optional<std::string> resolve(std::string_view base, std::string_view rel) {
    // From "maps/a/town.tmj", the reference "../tiles/x.tsj" joins to "maps/a/../tiles/x.tsj" and
    // folds to "maps/tiles/x.tsj". Empty parts are dropped, so a reference with a leading slash
    // still starts at the folder of the base.
    std::vector<std::string> partes;
    const std::size_t barra = base.rfind('/');
    std::string junto = barra == std::string_view::npos ? std::string(rel)
                                                        : std::string(base.substr(0, barra + 1)) + std::string(rel);
    std::size_t i = 0;
    while (i <= junto.size()) {
        std::size_t fim = junto.find('/', i);
        if (fim == std::string::npos) {
            fim = junto.size();
        }
        const std::string parte = junto.substr(i, fim - i);
        if (parte == "..") {
            // Nothing is left to step out of, so the path would climb above the root of the game
            // data. Ignoring the step instead would quietly point at a different file.
            if (partes.empty()) {
                return std::nullopt;
            }
            partes.pop_back();
        } else if (!parte.empty() && parte != ".") {
            partes.push_back(parte);
        }
        i = fim + 1;
    }
    std::string saida;
    for (const std::string& p : partes) {
        saida += (saida.empty() ? "" : "/") + p;
    }
    // Checked on the folded path, so the rules of GameFs apply to the very text that the caller
    // will use.
    if (!GameFs::is_valid_path(saida)) {
        return std::nullopt;
    }
    return saida;
}

// Cuts at the first dot of the file name, so "maps/town.v2.tmj" gives "town". A name without a dot
// is kept whole, because npos as a length means the rest of the text.
std::string stem(std::string_view path) {
    std::string_view nome = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    return std::string(nome.substr(0, nome.find('.')));
}

// Out-of-range positions stay out of range (and are refused) instead of wrapping.
Vector2i clamped_cell(int64_t x, int64_t y) {
    auto c = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {c(x), c(y)};
}

// A null pointer counts as no integer, so callers treat a missing field and one of the wrong type
// alike.
bool is_int(const Variant* v) {
    return v && v->is_number_integer();
}

// Tiled's typed properties as plain values, by name. False, with the reason,
// when the list is malformed.
bool read_properties(const Variant& dono, Variant& saida, std::string& erro) {
    // Starts as an empty object even when there is no list, so callers can loop over the result
    // without asking first.
    saida = Variant::object();
    const Variant* lista = field(dono, "properties");
    if (!lista) {
        return true;
    }
    if (!lista->is_array()) {
        erro = "\"properties\" is not a list";
        return false;
    }
    for (const Variant& p : *lista) {
        const std::string nome = read_text(p, "name");
        const Variant* valor = field(p, "value");
        if (nome.empty() || !valor) {
            erro = "a property without a name or a value";
            return false;
        }
        // The depth limit is applied twice: here to the value as the file holds it, and below to
        // JSON parsed out of a text value, whose nesting this test cannot see.
        if (nests_deeper_than(*valor, MAX_NESTING)) {
            erro = "property '" + nome + "' nests deeper than " + std::to_string(TiledMapLoader::MAX_NESTING) + " levels";
            return false;
        }
        Variant v = *valor;
        if (v.is_string()) {
            const std::string& texto = v.get_ref<const std::string&>();
            // A text property that holds a JSON list or object is turned into that value, so
            // "physics_layers" may be written as text and still reach _load_tile_set as a list.
            // Text that only looks like JSON, such as "[closed]", fails to parse and stays text.
            if (!texto.empty() && (texto.front() == '[' || texto.front() == '{')) {
                if (std::optional<Variant> json = parse_json(texto)) {
                    if (nests_deeper_than(*json, MAX_NESTING)) {
                        erro = "property '" + nome + "' nests deeper than " +
                               std::to_string(TiledMapLoader::MAX_NESTING) + " levels";
                        return false;
                    }
                    v = std::move(*json);
                }
            }
        }
        // A name that appears twice keeps its last value.
        saida[nome] = std::move(v);
    }
    return true;
}

// A collision object of a tile as a polygon in the tile's pixels, from its
// top-left corner. Empty for points and shapes without area.
std::vector<Vector2> collision_polygon(const Variant& o) {
    const Vector2 p{read_real(o, "x"), read_real(o, "y")};
    const double w = read_real(o, "width");
    const double h = read_real(o, "height");
    std::vector<Vector2> pontos;
    // Polygon points count from the object's position, so that is added to each: an object at (4,
    // 8) with a point (2, 0) gives (6, 8). Fewer than three points enclose nothing and give an
    // empty list, which _load_tile skips.
    if (const Variant* poly = field(o, "polygon"); poly && poly->is_array()) {
        for (const Variant& q : *poly) {
            pontos.push_back(p + Vector2{read_real(q, "x"), read_real(q, "y")});
        }
        return pontos.size() >= 3 ? pontos : std::vector<Vector2>{};
    }
    if (read_bool(o, "point") || w <= 0.0 || h <= 0.0) {
        return {};
    }
    // Ellipses block by their bounding box; on a grid nothing finer is asked.
    return {p, p + Vector2{w, 0}, p + Vector2{w, h}, p + Vector2{0, h}};
}

}  // namespace

TiledMapLoader::TiledMapLoader(GameFs& fs, const SceneRegistry& classes) : _fs(fs), _classes(classes) {}

// Everything kept from an earlier call is cleared first, so one loader can read several maps in
// turn, each with a tile set of its own. The caller's error text is written only when null is
// returned, and the pointer to it may be null.
std::unique_ptr<Node> TiledMapLoader::load(std::string_view tmj_path, std::string* erro) {
    _file = std::string(tmj_path);
    _erro.clear();
    _sets.clear();
    _tile_set = std::make_shared<TileSet>();
    std::unique_ptr<Node> raiz;
    try {
        std::string motivo;
        std::optional<Variant> mapa = _read_document(_file, "the map");
        if (!mapa) {
            // _read_document said why
        } else if (read_text(*mapa, "orientation", "orthogonal") != "orthogonal") {
            _fail("only orthogonal maps are supported");
        } else if (read_int(*mapa, "tilewidth") <= 0 || read_int(*mapa, "tileheight") <= 0 ||
                   read_int(*mapa, "tilewidth") > 4096 || read_int(*mapa, "tileheight") > 4096) {
            _fail("\"tilewidth\" and \"tileheight\" must be whole numbers from 1 to 4096");
        } else if (_load_tile_sets(*mapa)) {
            _tile_set->set_tile_size({static_cast<int>(read_int(*mapa, "tilewidth")),
                                      static_cast<int>(read_int(*mapa, "tileheight"))});
            TiledObject raiz_objeto;
            raiz_objeto.name = stem(tmj_path);
            raiz_objeto.class_name = read_text(*mapa, "class");
            // A map without a class takes the registry's default; if that is empty as well, _make
            // falls back to a plain Node2D.
            if (raiz_objeto.class_name.empty()) {
                raiz_objeto.class_name = _classes.get_default_map_class();
            }
            raiz_objeto.file = _file;
            if (read_properties(*mapa, raiz_objeto.properties, motivo)) {
                // The factory of the map's class gets the properties through the TiledObject. The
                // node's metadata is filled only after the factory has returned, so a constructor
                // cannot find it there.
                raiz = _make(raiz_objeto);
            } else {
                _fail("map properties: " + motivo);
            }
            if (raiz) {
                for (const auto& [chave, valor] : raiz_objeto.properties.items()) {
                    raiz->set_meta(chave, valor);
                }
                const Variant* layers = field(*mapa, "layers");
                if (!layers || !layers->is_array()) {
                    _fail("the map has no \"layers\" list");
                    // _fail only records the text; letting go of the root is what makes load
                    // return null. The root owns the nodes added so far, so a half-built map goes
                    // with it.
                    raiz.reset();
                } else if (!_load_layers(*raiz, *layers, {}, {}, 0)) {
                    raiz.reset();
                }
            }
        }
    } catch (const std::exception& e) {
        // The readers above never throw; this keeps a library surprise from
        // taking the server down with the map.
        _fail(std::string("unexpected fault: ") + e.what());
        raiz.reset();
    }
    if (!raiz && erro) {
        *erro = _erro;
    }
    // Gives up the loader's own share, so the tile set does not stay alive merely because the
    // loader does.
    _tile_set.reset();
    return raiz;
}

std::optional<Variant> TiledMapLoader::_read_document(const std::string& path, std::string_view what) {
    const std::string nome(what);
    // Tiled's XML forms are its defaults for new tile sets and templates; say
    // what to do instead of failing on the first '<'.
    const bool xml_por_nome = ends_with(path, ".tsx") || ends_with(path, ".tmx") || ends_with(path, ".tx");
    const char* remedio = ends_with(path, ".tmx") ? "save the map as JSON (.tmj)" : "save the tile set as JSON (.tsj)";
    // The extension is judged before the file is opened, so the advice is given even when the file
    // cannot be read. The test for '<' further down catches XML saved under another name.
    if (xml_por_nome) {
        _fail(nome + " " + path + " is in Tiled's XML form, which the game does not read: " + remedio);
        return std::nullopt;
    }
    std::string motivo;
    std::optional<std::string> texto = _fs.read(path, &motivo);
    if (!texto) {
        _fail("cannot read " + nome + " " + path + ": " + motivo);
        return std::nullopt;
    }
    // Blanks before the first character are passed over, as they may stand before either format. A
    // file with nothing but blanks gives npos and is left for parse_json to judge.
    const std::size_t inicio = texto->find_first_not_of(" \t\r\n");
    if (inicio != std::string::npos && (*texto)[inicio] == '<') {
        _fail(nome + " " + path + " is in Tiled's XML form, which the game does not read: " + remedio);
        return std::nullopt;
    }
    std::optional<Variant> doc = parse_json(*texto, &motivo);
    if (!doc) {
        _fail("cannot read " + nome + " " + path + ": " + motivo);
        return std::nullopt;
    }
    // A list or a bare number is valid JSON too, but the map and tile set readers look members up
    // by name, so it is refused here with a plain reason.
    if (!doc->is_object()) {
        _fail(nome + " " + path + " is not a JSON object");
        return std::nullopt;
    }
    return doc;
}

bool TiledMapLoader::_load_tile_sets(const Variant& mapa) {
    const Variant* lista = field(mapa, "tilesets");
    if (!lista) {
        // A map may do without tile sets, for example when it holds only objects. If one of its
        // tile layers has a filled cell, _paint reports that no tile set covers it.
        return true;
    }
    if (!lista->is_array()) {
        return _fail("\"tilesets\" is not a list");
    }
    // Sources are numbered by their place in the map's list, so two entries never share an id,
    // even when both name the same file.
    int source_id = 0;
    for (const Variant& ref : *lista) {
        const Variant* firstgid = field(ref, "firstgid");
        // Tile numbers of a map start at 1, because 0 marks an empty cell.
        if (!is_int(firstgid) || firstgid->get<int64_t>() < 1) {
            return _fail("a tile set without a valid \"firstgid\"");
        }
        const std::string fonte = read_text(ref, "source");
        if (fonte.empty()) {
            // An embedded tile set is part of the map, so its picture is looked up from the map's
            // folder. An external one passes its own path instead, since its picture is relative
            // to the tile set's file.
            if (!_load_tile_set(ref, _file, source_id, firstgid->get<int64_t>())) {
                return false;
            }
        } else {
            std::optional<std::string> caminho = resolve(_file, fonte);
            if (!caminho) {
                return _fail("tile set '" + fonte + "' lies outside the game data");
            }
            std::optional<Variant> ts = _read_document(*caminho, "tile set");
            if (!ts || !_load_tile_set(*ts, *caminho, source_id, firstgid->get<int64_t>())) {
                return false;
            }
        }
        ++source_id;
    }
    return true;
}

bool TiledMapLoader::_load_tile_set(const Variant& ts, const std::string& file, int source_id, int64_t firstgid) {
    const std::string onde = "tile set " + file;
    const int64_t tw = read_int(ts, "tilewidth");
    const int64_t th = read_int(ts, "tileheight");
    const std::string imagem = read_text(ts, "image");
    if (imagem.empty()) {
        return _fail(onde + ": a collection of pictures, which the game does not read; make it a tile set based on "
                            "one picture");
    }
    if (tw <= 0 || th <= 0 || tw > 4096 || th > 4096) {
        return _fail(onde + ": \"tilewidth\" and \"tileheight\" must be whole numbers from 1 to 4096");
    }
    std::optional<std::string> textura = resolve(file, imagem);
    if (!textura) {
        return _fail(onde + ": picture '" + imagem + "' lies outside the game data");
    }
    const int64_t margem = read_int(ts, "margin");
    const int64_t espaco = read_int(ts, "spacing");
    if (margem < 0 || espaco < 0 || margem > MAX_PICTURE_SIDE || espaco > MAX_PICTURE_SIDE) {
        return _fail(onde + ": \"margin\" and \"spacing\" must be whole numbers from 0 to " +
                     std::to_string(MAX_PICTURE_SIDE));
    }
    int64_t columns = read_int(ts, "columns");
    int64_t tilecount = read_int(ts, "tilecount");
    const int64_t iw = read_int(ts, "imagewidth");
    const int64_t ih = read_int(ts, "imageheight");
    // A usable picture size outranks the declared counts. With margin 1, spacing 2 and 16-pixel
    // tiles, a side of 256 pixels holds (256 - 1 + 2) / 18 = 14 tiles: the spacing is added once
    // because no gap follows the last tile, and the division drops a tile that is cut off at the
    // edge. Without a usable size the declared numbers stand.
    if (iw > 0 && ih > 0 && iw <= MAX_PICTURE_SIDE && ih <= MAX_PICTURE_SIDE) {
        // The grid Tiled cuts from the picture: the margin counts once, the
        // spacing between tiles.
        const int64_t colunas = (iw - margem + espaco) / (tw + espaco);
        const int64_t linhas = (ih - margem + espaco) / (th + espaco);
        // A margin larger than the picture ends here too, as the quotient is then zero or less.
        if (colunas <= 0 || linhas <= 0) {
            return _fail(onde + ": its picture (" + std::to_string(iw) + " × " + std::to_string(ih) +
                         ") holds no whole tile");
        }
        // The columns are compared as well as the total, because ids are turned into coordinates
        // by dividing by them. With 8 columns in place of 10, id 9 would mean column 1, row 1 and
        // not column 9, row 0, so every tile after the first row would show another picture.
        if (colunas * linhas != tilecount || colunas != columns) {
            Log::warning("Map loader: " + onde + " declares " + std::to_string(tilecount) + " tiles in " +
                         std::to_string(columns) + " columns, but its picture holds " + std::to_string(colunas * linhas) +
                         " in " + std::to_string(colunas) +
                         "; it was likely saved while Tiled could not find the picture (open maps from the game data "
                         "folder); the picture's count is used");
        }
        columns = colunas;
        tilecount = colunas * linhas;
    }
    // Stands after the picture's count has replaced the declared one, so both sources of the
    // numbers are bounded. From here on the divisions by columns have a divisor of at least 1, and
    // rows and columns fit in an int.
    if (columns <= 0 || columns > 65536 || tilecount <= 0 || tilecount > MAX_TILES) {
        return _fail(onde + ": needs a picture size (\"imagewidth\", \"imageheight\") or positive \"columns\" and "
                            "\"tilecount\", with at most " +
                     std::to_string(MAX_TILES) + " tiles");
    }
    Variant props;
    std::string motivo;
    if (!read_properties(ts, props, motivo)) {
        return _fail(onde + ": " + motivo);
    }
    // The tile set's physics layers, mapped onto the map's shared list.
    std::vector<int> physics_map;
    const Variant* declaradas = field(props, "physics_layers");
    // A tile set that declares nothing gets one layer, so a collision object that names no layer
    // has index 0 to land on. A list that is declared but empty adds none, and then any collision
    // object is refused in _load_tile.
    Variant padrao = Variant::array({Variant{{"collision_layer", 1}, {"collision_mask", 1}}});
    if (!declaradas) {
        declaradas = &padrao;
    }
    if (!declaradas->is_array()) {
        return _fail(onde + ": \"physics_layers\" must be a list");
    }
    // physics_map[n] is the shared index of this tile set's layer n, and layers with equal bits
    // share one entry. If the shared list holds only 1/1 and this set declares 4/1 and then 1/1,
    // the first is appended at index 1, the second matches index 0, and physics_map becomes {1,
    // 0}.
    for (const Variant& d : *declaradas) {
        TileSet::PhysicsLayer pl;
        pl.collision_layer = static_cast<uint32_t>(read_int(d, "collision_layer", 1));
        pl.collision_mask = static_cast<uint32_t>(read_int(d, "collision_mask", 1));
        int indice = -1;
        for (int i = 0; i < _tile_set->get_physics_layers_count(); ++i) {
            if (_tile_set->get_physics_layer_collision_layer(i) == pl.collision_layer &&
                _tile_set->get_physics_layer_collision_mask(i) == pl.collision_mask) {
                indice = i;
            }
        }
        physics_map.push_back(indice >= 0 ? indice : _tile_set->add_physics_layer(pl));
    }

    auto fonte = std::make_unique<TileSetAtlasSource>();
    fonte->set_texture(*textura);
    fonte->set_texture_region_size({static_cast<int>(tw), static_cast<int>(th)});
    fonte->set_margins({static_cast<int>(margem), static_cast<int>(margem)});
    fonte->set_separation({static_cast<int>(espaco), static_cast<int>(espaco)});
    const Set set{firstgid, tilecount, static_cast<int>(columns), source_id};
    if (const Variant* tiles = field(ts, "tiles")) {
        if (!tiles->is_array()) {
            return _fail(onde + ": \"tiles\" is not a list");
        }
        for (const Variant& tile : *tiles) {
            if (!_load_tile(tile, file, set, *fonte, physics_map)) {
                return false;
            }
        }
    }
    // Registered only after its tile entries have loaded. The set must go into both places: _paint
    // finds the range of numbers in _sets and then asks _tile_set for the source with the same id.
    _tile_set->add_source(source_id, std::move(fonte));
    _sets.push_back(set);
    return true;
}

bool TiledMapLoader::_load_tile(const Variant& tile, const std::string& file, const Set& set,
                                TileSetAtlasSource& fonte, const std::vector<int>& physics_map) {
    const Variant* id = field(tile, "id");
    // Ids count from 0 within their own tile set, unlike the numbers in a layer, so the last one
    // allowed is tilecount - 1.
    if (!is_int(id) || id->get<int64_t>() < 0 || id->get<int64_t>() >= set.tilecount) {
        return _fail("tile set " + file + ": a tile entry with an \"id\" outside the tile set (" +
                     std::to_string(set.tilecount) + " tiles; without \"imagewidth\" and \"imageheight\" the count "
                     "is \"tilecount\")");
    }
    const int64_t n = id->get<int64_t>();
    const std::string onde = "tile set " + file + ", tile " + std::to_string(n);
    // Tiles are counted row by row: id 19 with 8 columns is column 3, row 2. _paint uses the same
    // formula, and the two must agree or painted cells would miss the data stored here. An id
    // listed twice gets the same tile again and adds to it.
    TileData* data = &fonte.create_tile({static_cast<int>(n % set.columns), static_cast<int>(n / set.columns)});
    Variant props;
    std::string motivo;
    if (!read_properties(tile, props, motivo)) {
        return _fail(onde + ": " + motivo);
    }
    // The name goes into the shared list once, however many tiles carry it, while the value stays
    // with this tile.
    for (const auto& [nome, valor] : props.items()) {
        _tile_set->add_custom_data_layer(nome);
        data->set_custom_data(nome, valor);
    }
    const Variant* grupo = field(tile, "objectgroup");
    if (!grupo) {
        return true;
    }
    const Variant* objetos = field(*grupo, "objects");
    if (!objetos || !objetos->is_array()) {
        return _fail(onde + ": the collision group has no \"objects\" list");
    }
    for (const Variant& o : *objetos) {
        Variant oprops;
        if (!read_properties(o, oprops, motivo)) {
            return _fail(onde + ": " + motivo);
        }
        // The number in the file counts within this tile set and defaults to its first layer. It
        // must pass through physics_map, because the same number in the shared list may be a layer
        // that another tile set declared.
        const int64_t camada = read_int(oprops, "physics_layer", 0);
        if (camada < 0 || static_cast<std::size_t>(camada) >= physics_map.size()) {
            return _fail(onde + ": a collision object on physics layer " + std::to_string(camada) +
                         ", which the tile set does not declare");
        }
        std::vector<Vector2> poligono = collision_polygon(o);
        if (!poligono.empty()) {
            data->add_collision_polygon(physics_map[static_cast<std::size_t>(camada)], std::move(poligono));
        }
    }
    return true;
}

// Walks the list in file order, so nodes become children of raiz in that order. Groups make no
// node: their layers are attached straight to raiz, and what the group would have contributed
// travels down in offset and herdado.
bool TiledMapLoader::_load_layers(Node& raiz, const Variant& layers, Vector2 offset, Inherited herdado, int depth) {
    if (depth > MAX_NESTING) {
        return _fail("group layers nest deeper than " + std::to_string(MAX_NESTING) + " levels");
    }
    for (const Variant& layer : layers) {
        const std::string tipo = read_text(layer, "type");
        // Offsets add up along the groups: a layer at (4, 8) in a group at (16, 0) ends at (20,
        // 8).
        const Vector2 aqui = offset + Vector2{read_real(layer, "offsetx"), read_real(layer, "offsety")};
        // A hidden group hides everything inside it, whatever the layers say themselves. Opacities
        // multiply, so 0.5 inside 0.5 gives 0.25; each is clamped first, so a value above 1 in one
        // layer cannot make up for a fainter group.
        const Inherited dela{herdado.visible && read_bool(layer, "visible", true),
                             herdado.opacity * std::clamp(read_real(layer, "opacity", 1.0), 0.0, 1.0)};
        bool ok = true;
        if (tipo == "tilelayer") {
            ok = _load_tile_layer(raiz, layer, aqui, dela);
        } else if (tipo == "objectgroup") {
            ok = _load_objects(raiz, layer, aqui, dela);
        } else if (tipo == "group") {
            // Each group costs one level of recursion, and the depth test at the top stops the
            // descent before a deeply nested file can exhaust the stack.
            const Variant* dentro = field(layer, "layers");
            ok = dentro && dentro->is_array() ? _load_layers(raiz, *dentro, aqui, dela, depth + 1)
                                              : _fail("group layer '" + read_text(layer, "name") + "' has no \"layers\" list");
        } else if (tipo != "imagelayer") {
            // Image layers are backdrops for the editor and carry nothing the world reads.
            ok = _fail("layer '" + read_text(layer, "name") + "' has an unknown type '" + tipo + "'");
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool TiledMapLoader::_load_tile_layer(Node& raiz, const Variant& layer, Vector2 offset, Inherited herdado) {
    const std::string nome = read_text(layer, "name");
    const std::string onde = "tile layer '" + nome + "'";
    Variant props;
    std::string motivo;
    if (!read_properties(layer, props, motivo)) {
        return _fail(onde + ": " + motivo);
    }
    auto camada = std::make_unique<TileMapLayer>(nome.empty() ? "TileMapLayer" : nome);
    camada->set_tile_set(_tile_set);
    camada->set_position(offset);
    camada->set_visible(herdado.visible);
    // Only alpha is replaced, since the rest of the colour is not stored in the layer's opacity.
    // Objects have theirs multiplied instead, because a factory may already have given them a
    // transparency.
    Color c = camada->get_modulate();
    c.a = static_cast<float>(herdado.opacity);
    camada->set_modulate(c);
    camada->set_collision_enabled(read_bool(props, "collision_enabled", true));
    // The properties are all kept as metadata, "collision_enabled" among them, even though that
    // one has already taken effect.
    for (const auto& [chave, valor] : props.items()) {
        camada->set_meta(chave, valor);
    }
    // An infinite map stores a layer in chunks, each with its own origin and size in cells, and
    // they are all painted onto this one node. A layer of fixed size is painted as a single block.
    if (const Variant* chunks = field(layer, "chunks")) {
        if (!chunks->is_array()) {
            return _fail(onde + ": \"chunks\" is not a list");
        }
        for (const Variant& chunk : *chunks) {
            const Vector2i origem = clamped_cell(read_int(chunk, "x"), read_int(chunk, "y"));
            // Chunks take the layer's encoding.
            if (!_paint(*camada, layer, field(chunk, "data"), origem, read_int(chunk, "width"), read_int(chunk, "height"),
                        onde)) {
                return false;
            }
        }
    } else {
        const Vector2i origem = clamped_cell(read_int(layer, "x"), read_int(layer, "y"));
        if (!_paint(*camada, layer, field(layer, "data"), origem, read_int(layer, "width"), read_int(layer, "height"),
                    onde)) {
            return false;
        }
    }
    // Attached last, so a layer whose painting failed is destroyed with its unique_ptr and never
    // becomes a child of raiz.
    raiz.add_child(std::move(camada));
    return true;
}

// Gives one raw number per cell, row by row, with the flip bits still in place. Width and height
// must have passed the range test in _paint, since they are multiplied here and the product
// decides how much memory is taken.
bool TiledMapLoader::_read_cells(const Variant& layer, const Variant* data, int64_t width, int64_t height,
                                 const std::string& onde, std::vector<uint32_t>& saida) {
    if (!data) {
        return _fail(onde + ": no \"data\"");
    }
    const std::string encoding = read_text(layer, "encoding", "csv");
    const int64_t total = width * height;
    saida.clear();
    if (encoding == "csv") {
        // Comparing the count before reading means that the loop fills exactly one entry per cell,
        // and that the place in saida tells the cell.
        if (!data->is_array() || static_cast<int64_t>(data->size()) != total) {
            return _fail(onde + ": \"data\" must list width × height tile numbers");
        }
        saida.reserve(static_cast<std::size_t>(total));
        for (const Variant& v : *data) {
            // The range is that of uint32_t and not of a signed int, because a horizontal flip
            // alone puts a number above 2147483647. The message counts cells from 0, using the
            // number of those already read.
            const std::optional<int64_t> bruto = v.is_number_integer() ? as_int(v) : std::nullopt;
            if (!bruto || *bruto < 0 || *bruto > int64_t{UINT32_MAX}) {
                return _fail(onde + ": tile number " + std::to_string(saida.size()) +
                             " is not a whole number from 0 to 4294967295");
            }
            saida.push_back(static_cast<uint32_t>(*bruto));
        }
        return true;
    }
    if (encoding != "base64") {
        return _fail(onde + ": unknown layer data encoding '" + encoding + "'");
    }
    const std::string compressao = read_text(layer, "compression");
    if (compressao == "zstd") {
        return _fail(onde + ": Zstandard-compressed layer data is not read; set the map's tile layer format to CSV or "
                            "Base64 (zlib compressed)");
    }
    if (!compressao.empty() && compressao != "zlib" && compressao != "gzip") {
        return _fail(onde + ": unknown layer data compression '" + compressao + "'");
    }
    // A value that is not text takes the same way out as text that does not decode.
    std::optional<std::string> bytes = data->is_string() ? decode_base64(data->get_ref<const std::string&>())
                                                         : std::nullopt;
    if (!bytes) {
        return _fail(onde + ": \"data\" is not Base64 text");
    }
    // Four bytes per cell: a layer of 10 by 10 must come to exactly 400 once decoded and unpacked.
    const auto tamanho = static_cast<std::size_t>(total) * 4;
    // An empty compression means that the decoded bytes are already the cells. Their length is
    // then judged by the test below, while for packed data inflate_exact has done so during
    // unpacking.
    if (!compressao.empty()) {
        std::string cru;
        if (!inflate_exact(*bytes, compressao == "gzip", tamanho, cru)) {
            return _fail(onde + ": the " + compressao + " layer data is damaged or does not hold width × height tile numbers");
        }
        bytes = std::move(cru);
    }
    if (bytes->size() != tamanho) {
        return _fail(onde + ": \"data\" must hold width × height tile numbers");
    }
    saida.resize(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < saida.size(); ++i) {
        // Little-endian, as Tiled writes it.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes->data() + i * 4);
        // The bytes 05 00 00 80 give 0x80000005, tile 5 flipped horizontally. Putting the number
        // together byte by byte gives the same result on a machine of any byte order and needs no
        // alignment.
        saida[i] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    return true;
}

bool TiledMapLoader::_paint(TileMapLayer& camada, const Variant& layer, const Variant* data, Vector2i origem,
                            int64_t width, int64_t height, const std::string& onde) {
    constexpr int MAX_ORIGIN = 1 << 24;
    // Each side is bounded before the two are multiplied, so the product stays within 2^48 and
    // cannot overflow. The origin is bounded so that adding a column or row, itself below 2^24,
    // stays within an int; positions that clamped_cell pinned to an int limit are refused here as
    // well.
    if (width < 0 || height < 0 || width > MAX_LAYER_CELLS || height > MAX_LAYER_CELLS ||
        width * height > MAX_LAYER_CELLS || origem.x < -MAX_ORIGIN || origem.x > MAX_ORIGIN ||
        origem.y < -MAX_ORIGIN || origem.y > MAX_ORIGIN) {
        return _fail(onde + ": a position, width or height out of range");
    }
    std::vector<uint32_t> celulas;
    if (!_read_cells(layer, data, width, height, onde, celulas)) {
        return false;
    }
    for (std::size_t i = 0; i < celulas.size(); ++i) {
        const uint32_t flags = celulas[i];
        const int64_t gid = flags & GID_MASK;
        // Number 0 is an empty cell and leaves the layer untouched. The divisions by width below
        // are reached only when there are cells, so a width of 0 never becomes a divisor.
        if (gid == 0) {
            continue;
        }
        const auto indice = static_cast<int64_t>(i);
        const Vector2i celula{origem.x + static_cast<int>(indice % width), origem.y + static_cast<int>(indice / width)};
        const Set* set = nullptr;
        // The owner is the set with the highest firstgid that does not exceed the number, and the
        // list need not be sorted. With sets starting at 1 and 65, number 70 belongs to the
        // second, and 70 - 65 = 5 is its id there.
        for (const Set& s : _sets) {
            if (s.firstgid <= gid && (!set || s.firstgid > set->firstgid)) {
                set = &s;
            }
        }
        // A number can also fall into the gap after a set's last tile. It is refused, as its
        // coordinates would lie outside that set's grid.
        if (!set || gid - set->firstgid >= set->tilecount) {
            return _fail(onde + ": tile number " + std::to_string(gid) + " belongs to no tile set of the map");
        }
        const int64_t local = gid - set->firstgid;
        const Vector2i atlas{static_cast<int>(local % set->columns), static_cast<int>(local / set->columns)};
        TileSetAtlasSource* fonte = _tile_set->get_source(set->source_id);
        // Only tiles with an entry of their own were made while the tile set was read; a plain one
        // gets its empty data the first time a cell uses it.
        if (fonte && !fonte->has_tile(atlas)) {
            fonte->create_tile(atlas);
        }
        // Each flip is one bit of the alternative number: horizontal and diagonal together give 1
        // | 4 = 5, and an unflipped cell gives 0, the base alternative.
        const int alt = ((flags & FLIP_H) ? 1 : 0) | ((flags & FLIP_V) ? 2 : 0) | ((flags & FLIP_D) ? 4 : 0);
        // A flipped form is made once and then shared by later cells with the same flips. It
        // starts as a copy of the base, so what _load_tile stored there comes along; this is why
        // the tile sets must be complete before any layer is painted.
        if (alt != 0 && fonte && !fonte->has_alternative_tile(atlas, alt)) {
            TileData copia = *fonte->get_tile_data(atlas, 0);
            copia.set_flip_h((alt & 1) != 0);
            copia.set_flip_v((alt & 2) != 0);
            copia.set_transpose((alt & 4) != 0);
            *fonte->create_alternative_tile(atlas, alt) = std::move(copia);
        }
        camada.set_cell(celula, set->source_id, atlas, alt);
    }
    return true;
}

bool TiledMapLoader::_read_object(const Variant& o, Vector2 offset, TiledObject& objeto) {
    objeto.id = static_cast<int>(std::clamp<int64_t>(read_int(o, "id"), INT32_MIN, INT32_MAX));
    objeto.name = read_text(o, "name");
    // Tiled 1.8 writes the class as "type" (and always writes it, empty when
    // unset); later versions may write "class".
    objeto.class_name = read_text(o, "class");
    if (objeto.class_name.empty()) {
        objeto.class_name = read_text(o, "type");
    }
    objeto.file = _file;
    if (has_field(o, "template")) {
        // A template instance holds only what differs from its template:
        // read alone, it would lose its class, properties and size.
        return _fail(objeto.describe() + ": placed from template '" + read_text(o, "template") +
                     "', which the game does not read; detach the templates (select the objects, Detach Templates)");
    }
    objeto.position = offset + Vector2{read_real(o, "x"), read_real(o, "y")};
    objeto.size = {read_real(o, "width"), read_real(o, "height")};
    // The corner is moved up by the height, so an object at y 64 that is 16 high gets y 48 and is
    // placed by its top-left corner like the others.
    if (has_field(o, "gid")) {
        // Tiled places a tile object by its bottom-left corner.
        objeto.position.y -= objeto.size.y;
    }
    objeto.rotation_degrees = read_real(o, "rotation");
    objeto.visible = read_bool(o, "visible", true);
    // With neither flag the shape keeps the default of TiledObject. A "polygon" or "polyline" list
    // below takes precedence over both flags.
    if (read_bool(o, "point")) {
        objeto.shape = TiledObject::Shape::POINT;
    } else if (read_bool(o, "ellipse")) {
        objeto.shape = TiledObject::Shape::ELLIPSE;
    }
    for (const char* chave : {"polygon", "polyline"}) {
        if (const Variant* pts = field(o, chave); pts && pts->is_array()) {
            objeto.shape = std::string_view(chave) == "polygon" ? TiledObject::Shape::POLYGON : TiledObject::Shape::POLYLINE;
            for (const Variant& q : *pts) {
                // Points stay as the file has them, relative to the object: neither its position
                // nor the layer's offset is added, so a factory that wants map coordinates must
                // add the position itself.
                objeto.points.push_back({read_real(q, "x"), read_real(q, "y")});
            }
        }
    }
    std::string motivo;
    if (!read_properties(o, objeto.properties, motivo)) {
        return _fail(objeto.describe() + ": " + motivo);
    }
    if (objeto.class_name.empty() && !objeto.properties.empty()) {
        // Nothing reads the properties of a marker; this is a gate, stairs or
        // the like whose class was lost, and it would silently do nothing.
        return _fail(objeto.describe() + ": it has properties but no class; give it the class that reads them (the "
                                          "object's Type in Tiled 1.8, its Class in later versions)");
    }
    return true;
}

bool TiledMapLoader::_load_objects(Node& raiz, const Variant& layer, Vector2 offset, Inherited herdado) {
    const Variant* objetos = field(layer, "objects");
    if (!objetos || !objetos->is_array()) {
        return _fail("object layer '" + read_text(layer, "name") + "' has no \"objects\" list");
    }
    for (const Variant& o : *objetos) {
        TiledObject objeto_lido;
        if (!_read_object(o, offset, objeto_lido)) {
            return false;
        }
        // Combined before _make, so that the factory already sees whether the object shows once
        // its layer and groups are counted in.
        objeto_lido.visible = objeto_lido.visible && herdado.visible;
        std::unique_ptr<Node> no = _make(objeto_lido);
        if (!no) {
            return false;
        }
        // Placed after the factory has run, so the position and rotation from the map replace any
        // that the factory set. A node that is no Node2D is still added, without a place of its
        // own.
        if (auto* n2d = dynamic_cast<Node2D*>(no.get())) {
            n2d->set_position(objeto_lido.position);
            // Tiled stores degrees and the node takes radians: 90 becomes about 1.571.
            n2d->set_rotation(objeto_lido.rotation_degrees * std::numbers::pi / 180.0);
            if (auto* ci = dynamic_cast<CanvasItem*>(no.get())) {
                ci->set_visible(objeto_lido.visible);
                Color c = ci->get_modulate();
                // Multiplied, so a transparency chosen by the factory survives: 0.8 from the
                // factory in a layer of 0.5 gives 0.4.
                c.a *= static_cast<float>(herdado.opacity);
                ci->set_modulate(c);
            }
        }
        raiz.add_child(std::move(no));
    }
    return true;
}

// Makes the map's root as well as its objects. Without a class the result is a plain Node2D, which
// serves as a named marker; a class that has no factory is an error, since falling back to a
// marker would hide a misspelt name.
std::unique_ptr<Node> TiledMapLoader::_make(const TiledObject& objeto) {
    std::unique_ptr<Node> no;
    if (objeto.class_name.empty()) {
        no = std::make_unique<Node2D>(objeto.name);
    } else {
        const SceneRegistry::ObjectFactory* fabrica = _classes.get_object_factory(objeto.class_name);
        if (!fabrica) {
            _fail(objeto.describe() + ": no factory is registered for class '" + objeto.class_name + "'");
            return nullptr;
        }
        std::string motivo;
        no = (*fabrica)(objeto, motivo);
        // A factory refuses an object by returning null and may say why in motivo; a general
        // reason stands in when it stays silent.
        if (!no) {
            _fail(objeto.describe() + ": " + (motivo.empty() ? "its factory refused it" : motivo));
            return nullptr;
        }
    }
    // A name given in the map wins over one set by the factory. If both are empty, the class name
    // is used, or "Object" for a marker, so the node does not stay nameless.
    if (!objeto.name.empty()) {
        no->set_name(objeto.name);
    } else if (no->get_name().empty()) {
        no->set_name(objeto.class_name.empty() ? "Object" : objeto.class_name);
    }
    return no;
}

// Returns false in each case, so a check can fail and leave in one statement. Only the first
// reason is kept: it comes from the place closest to the fault, and a later, more general one
// cannot cover it. The path in front is that of the map, even when the fault lies in a tile set's
// file.
bool TiledMapLoader::_fail(const std::string& motivo) {
    if (_erro.empty()) {
        _erro = "Map loader: " + _file + ": " + motivo;
    }
    return false;
}

}  // namespace engine

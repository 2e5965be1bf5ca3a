/*
 * Loads Tiled maps and checks the node tree, the tile set and the error text that come out. Some
 * tests read fixture files through the scene registry; others write a small JSON map into a
 * temporary folder and run the loader on it. Both kinds mostly use the same registered factories,
 * which turn map and object classes into nodes. A failed load gives a null root and fills the
 * error string, so the tests print that string when a load they need goes wrong.
 */
#include "engine/world2d/tiled_map_loader.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/area_2d.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

// A collision bit, not a layer index. The trigger's mask and the player body's layer must both
// hold it, or body_entered does not fire in the test below.
constexpr uint32_t JOGADOR = 2;

// The factories a game would register for the fixture's classes. The maps
// are in the form Tiled 1.8 writes, which gives a map no class.
void registrar_classes(SceneRegistry& registro) {
    // Maps that name no class get this factory; a map with a class of its own is looked up by that
    // name, and an unknown one is an error.
    registro.set_default_map_class("MapaDeTeste");
    registro.register_object_class("MapaDeTeste", [](const TiledObject& mapa, std::string&) {
        auto raiz = std::make_unique<Node2D>();
        // Stored under another key than the property's own, so a test can tell that the factory
        // itself received the map's properties.
        raiz->set_meta("campo_lido", read_text(mapa.properties, "display_name"));
        return raiz;
    });
    // The return type is spelled out because the body returns both nullptr and a unique_ptr to
    // Area2D, from which a lambda cannot deduce one type.
    registro.register_object_class("Gatilho", [](const TiledObject& o, std::string& erro) -> std::unique_ptr<Node> {
        auto forma = o.make_collision_shape();
        // A point object has no size and so yields no shape. The text set here ends up in the
        // loader's message after the object's name, id and class.
        if (!forma) {
            erro = "a trigger needs a size";
            return nullptr;
        }
        auto area = std::make_unique<Area2D>();
        // On layer 0 the area cannot be found by others; it only looks for bodies on the player's
        // bit.
        area->set_collision_layer(0);
        area->set_collision_mask(JOGADOR);
        area->set_meta("destino", read_text(o.properties, "destino"));
        // The area takes ownership of the shape, so `forma` is empty from here on.
        area->add_child(std::move(forma));
        return area;
    });
    registro.register_object_class("Marcador", [](const TiledObject&, std::string&) {
        return std::make_unique<Node2D>();
    });
}

class MapaTiled : public ::testing::Test {
protected:
    MapaTiled() {
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a missing
        // fixture folder is reported and the test body still runs.
        EXPECT_TRUE(fs.add_base(QUORIM_WORLD2D_FIXTURES));
        registrar_classes(registro);
    }

    GameFs fs;
    // Holds on to `fs`, so it must be declared after it: members are built in this order and
    // destroyed in reverse.
    SceneRegistry registro{fs};
};

TEST_F(MapaTiled, carrega_camadas_objetos_e_propriedades) {
    std::string erro;
    // The path has no extension. The root is then named after its last part, "campo".
    std::unique_ptr<Node> raiz = registro.instantiate("src/world/maps/teste/campo", &erro);
    ASSERT_TRUE(raiz) << erro;
    EXPECT_EQ(raiz->get_name(), "campo");
    EXPECT_EQ(raiz->get_meta("campo_lido"), "MAPA_CAMPO");
    // The factory sets only "campo_lido", so this value and "zonas" reached the root without its
    // help.
    EXPECT_EQ(raiz->get_meta("sky_lit"), false);
    const Variant zonas = raiz->get_meta("zonas");
    ASSERT_TRUE(zonas.is_array());
    EXPECT_EQ(read_text(zonas[0], "trilha"), "campo");
    EXPECT_EQ(read_int(zonas[0], "w"), 2);

    // Layers and objects are direct children, in file order.
    ASSERT_EQ(raiz->get_child_count(), 5);
    auto* base = raiz->get_node_as<TileMapLayer>("Base");
    auto* portal = raiz->get_node_as<Area2D>("Portal");
    auto* paredes = raiz->get_node_as<TileMapLayer>("Paredes");
    auto* spawn = raiz->get_node_as<Node2D>("SpawnPoint");
    // Each pointer is used below, so a missing node or one of another type must stop the test
    // here.
    ASSERT_TRUE(base && portal && paredes && spawn);
    EXPECT_EQ(base->get_index(), 0);
    EXPECT_EQ(portal->get_index(), 1);
    EXPECT_EQ(paredes->get_index(), 2);
    EXPECT_EQ(spawn->get_position(), (Vector2{24, 28})) << "the layer offset is applied";
    EXPECT_EQ(raiz->get_node_as<Node2D>("Tocha")->get_position(), (Vector2{96, 0})) << "a tile object stands on its bottom";
    EXPECT_EQ(portal->get_meta("destino"), "src/world/maps/teste/outro");
    // Compares the pointers, so two equal copies of the set would fail.
    EXPECT_EQ(base->get_tile_set(), paredes->get_tile_set()) << "one tile set for the map";

    // The rectangle spans 4 × 3 even though its corner cell {3, 2} is empty, because other cells
    // reach the last row and the last column.
    EXPECT_EQ(base->get_used_rect(), (Rect2i{{0, 0}, {4, 3}}));
    EXPECT_FALSE(base->has_cell({3, 2})) << "tile number 0 is no tile";
    EXPECT_FLOAT_EQ(paredes->get_modulate().a, 0.5f);

    // The tile set: picture, cut, custom data and collision on physics layers.
    const TileSet& ts = *base->get_tile_set();
    EXPECT_EQ(ts.get_tile_size(), (Vector2i{48, 48}));
    ASSERT_EQ(ts.get_physics_layers_count(), 2);
    // Physics layer 1 carries the value 2, the same bit as JOGADOR.
    EXPECT_EQ(ts.get_physics_layer_collision_layer(1), 2u);
    const TileSetAtlasSource* fonte = ts.get_source(0);
    ASSERT_NE(fonte, nullptr);
    EXPECT_EQ(fonte->get_texture(), "assets/tiles/terreno.png");
    // Position 51 is one tile of 48 plus 3 pixels of margin and spacing together, on both axes.
    EXPECT_EQ(fonte->get_tile_texture_region({1, 1}), (Rect2i{{51, 51}, {48, 48}}));
    const TileData* parede = paredes->get_cell_tile_data({3, 0});
    ASSERT_NE(parede, nullptr);
    EXPECT_EQ(paredes->get_cell_atlas_coords({3, 0}), (Vector2i{1, 0}));
    EXPECT_EQ(parede->get_custom_data("role"), "WALL");
    EXPECT_EQ(parede->get_collision_polygons_count(0), 1);
    EXPECT_EQ(parede->get_collision_polygon_points(0, 0).size(), 4u);
    const TileData* so_jogador = paredes->get_cell_tile_data({0, 2});
    // This tile has its polygon on physics layer 1 alone, the one that carries the player's bit,
    // and none on layer 0.
    EXPECT_EQ(so_jogador->get_collision_polygons_count(0), 0);
    EXPECT_EQ(so_jogador->get_collision_polygons_count(1), 1);
    EXPECT_EQ(paredes->get_cell_tile_data({2, 2})->get_custom_data("role"), "TRANSITION");
    EXPECT_NE(ts.get_custom_data_layer_by_name("role"), -1);
    // A flipped tile is an alternative with the base tile's data.
    EXPECT_EQ(paredes->get_cell_alternative_tile({3, 1}), 1);
    const TileData* virada = paredes->get_cell_tile_data({3, 1});
    EXPECT_TRUE(virada->get_flip_h());
    // The flip must not lose the collision that the base tile declares.
    EXPECT_EQ(virada->get_collision_polygons_count(0), 1);

    // The trigger works once the scene is in a tree.
    SceneTree tree;
    // The tree takes ownership of the whole map. The nodes themselves do not move in memory, so
    // `portal` stays valid.
    Node* mapa = tree.get_root()->add_child(std::move(raiz));
    auto* corpo = mapa->add_child(std::make_unique<CharacterBody2D>("Jogador"));
    corpo->set_collision_layer(JOGADOR);
    corpo->add_child(std::make_unique<CollisionShape2D>("Forma", Shape2D::rectangle({30, 30})));
    // The 30 × 30 shape is centred here, covering x from 105 to 135 and y from 57 to 87. With
    // tiles of 48 that is the middle of cell {2, 1}: 2 × 48 + 24 = 120 and 48 + 24 = 72.
    corpo->set_position({120, 72});
    int entradas = 0;
    // Any node other than the player adds 100, so a total of 1 proves both that there was a single
    // entry and whose it was.
    portal->body_entered.connect([&](Node2D* n) { entradas += n == corpo ? 1 : 100; });
    tree.step(SceneTree::physics_delta());
    EXPECT_EQ(entradas, 1);
}

TEST_F(MapaTiled, mapa_quebrado_falha_com_motivo) {
    std::string erro;
    EXPECT_FALSE(registro.instantiate("src/world/maps/teste/quebrado", &erro));
    // The message names the file with the extension that the caller left out.
    EXPECT_NE(erro.find("src/world/maps/teste/quebrado.tmj"), std::string::npos) << erro;
    EXPECT_NE(erro.find("'Smaug' (id 7, class 'Dragao')"), std::string::npos) << erro;
    EXPECT_NE(erro.find("no factory"), std::string::npos) << erro;
}

// A valid map with one piece replaced, for the table of faults below.
std::string mapa_com(const std::string& tilesets, const std::string& layers, const std::string& extra = "") {
    // `extra` lands between the fixed keys and "tilesets", so it must be empty or end with a
    // comma. It comes after the first "orientation", and the isometric case relies on the later of
    // two equal keys winning.
    return R"({"orientation": "orthogonal", "width": 2, "height": 1, "tilewidth": 48, "tileheight": 48, )" + extra +
           R"("tilesets": )" + tilesets + R"(, "layers": )" + layers + "}";
}

// Holds the tile numbers 1 and 2, at atlas positions {0, 0} and {1, 0}; number 3 already belongs
// to no tile set.
const std::string TILESET_DE_DOIS =
    R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 2, "tilecount": 2, "image": "t.png"}])";

// A 2 × 1 layer "Base" with its data in Base64, compressed as named ("" for none).
std::string camada_base64(const std::string& compressao, const std::string& dados) {
    // `dados` goes in as a JSON string without escaping, so it must hold no quotes or backslashes.
    // The layer is fixed at two cells, which is the amount of data a valid string has to carry.
    return mapa_com(TILESET_DE_DOIS, R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "encoding": "base64", )"
                                     R"("compression": ")" + compressao + R"(", "data": ")" + dados + R"("}])");
}

// `niveis` group layers, one inside the other, around one tile layer.
std::string grupos_aninhados(int niveis) {
    // Built with loops, so the depth can be huge without deep calls. With 0 levels the result is
    // just the list with the tile layer; each level adds one opening piece and one matching "}]".
    std::string s;
    for (int i = 0; i < niveis; ++i) {
        s += R"([{"type": "group", "name": "G", "layers": )";
    }
    s += R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 2]}])";
    for (int i = 0; i < niveis; ++i) {
        s += "}]";
    }
    return s;
}

TEST(TiledMapLoader, falhas_com_o_arquivo_e_o_motivo) {
    const std::string& tileset_ok = TILESET_DE_DOIS;
    const std::string base_ok = R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 2]}])";
    // `texto` owns its string because most maps are put together at run time; an empty `motivo`
    // means the map must load.
    struct Caso { const char* nome; std::string texto; const char* motivo; };
    // The valid rows mark the near side of a limit. A picture of 96 × 48 holds two tiles of 48, so
    // id 1 loads although the count says 1, while id 2 fails. MAX_NESTING groups load and one more
    // does not. In the property rows, 65 brackets are one more than the 64 levels allowed.
    const Caso casos[] = {
        {"valido", mapa_com(tileset_ok, base_ok), ""},
        {"json quebrado", R"({"orientation": )", "cannot read the map"},
        {"nao e objeto", "[1, 2]", "not a JSON object"},
        {"isometrico", mapa_com(tileset_ok, base_ok, R"("orientation": "isometric", )"), "orthogonal"},
        {"sem tamanho de tile", R"({"layers": []})", "tilewidth"},
        {"sem camadas", mapa_com(tileset_ok, "{}"), "\"layers\""},
        {"tileset ausente", mapa_com(R"([{"firstgid": 1, "source": "nada.tsj"}])", base_ok), "cannot read tile set m/nada.tsj"},
        {"tileset fora dos dados", mapa_com(R"([{"firstgid": 1, "source": "../../x.tsj"}])", base_ok), "outside the game data"},
        {"gid sem tileset", mapa_com(tileset_ok, R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 3]}])"),
         "tile number 3 belongs to no tile set"},
        {"gid negativo", mapa_com(tileset_ok, R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, -1]}])"),
         "tile number 1 is not a whole number"},
        {"dados curtos", mapa_com(tileset_ok, R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1]}])"),
         "width × height"},
        {"base64 curto", camada_base64("", "AQAAAA=="), "must hold width × height tile numbers"},
        {"base64 invalido", camada_base64("", "AQ*AAA=="), "not Base64 text"},
        {"zlib curto", camada_base64("zlib", "eJxjZGBgAAAACAAC"), "the zlib layer data is damaged"},
        {"zlib longo", camada_base64("zlib", "eJxjZGBgYIRiAAAkAAQ="), "the zlib layer data is damaged"},
        {"gzip que e zlib", camada_base64("gzip", "eJxjZGBgYGJgaAAAAJgAhA=="), "the gzip layer data is damaged"},
        {"zstandard", camada_base64("zstd", "KLUv/SAIQQAAAQAAAAIAAIA="), "Zstandard-compressed layer data is not read"},
        {"compressao desconhecida", camada_base64("lz4", "AQAAAA=="), "unknown layer data compression 'lz4'"},
        {"codificacao desconhecida", mapa_com(tileset_ok, R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "encoding": "xml", "data": []}])"),
         "unknown layer data encoding 'xml'"},
        {"tileset tsx", mapa_com(R"([{"firstgid": 1, "source": "tiles.tsx"}])", base_ok),
         "tile set m/tiles.tsx is in Tiled's XML form, which the game does not read: save the tile set as JSON (.tsj)"},
        {"tileset xml com nome json", mapa_com(R"([{"firstgid": 1, "source": "xml.tsj"}])", base_ok),
         "tile set m/xml.tsj is in Tiled's XML form"},
        {"objeto de modelo", mapa_com(tileset_ok, R"([{"type": "objectgroup", "name": "O", "objects": [{"id": 5, "name": "Porta", "template": "porta.tx", "x": 0, "y": 0}]}])"),
         "object 'Porta' (id 5) in m/mapa.tmj: placed from template 'porta.tx', which the game does not read; detach the templates"},
        {"propriedades sem classe", mapa_com(tileset_ok, R"([{"type": "objectgroup", "name": "O", "objects": [{"id": 6, "name": "Portao", "type": "", "properties": [{"name": "target_map", "type": "string", "value": "x"}]}]}])"),
         "object 'Portao' (id 6) in m/mapa.tmj: it has properties but no class"},
        {"classe em type", mapa_com(tileset_ok, R"([{"type": "objectgroup", "name": "O", "objects": [{"id": 4, "name": "P", "type": "Gatilho", "point": true}]}])"),
         "object 'P' (id 4, class 'Gatilho') in m/mapa.tmj: a trigger needs a size"},
        {"contagem errada vem da figura", mapa_com(R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 1, "tilecount": 1,
            "image": "t.png", "imagewidth": 96, "imageheight": 48, "tiles": [{"id": 1, "properties": [{"name": "role", "type": "string", "value": "WALL"}]}]}])", base_ok), ""},
        {"id fora da figura", mapa_com(R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 2, "tilecount": 2,
            "image": "t.png", "imagewidth": 96, "imageheight": 48, "tiles": [{"id": 2}]}])", base_ok), "a tile entry with an \"id\" outside the tile set (2 tiles"},
        {"figura menor que um tile", mapa_com(R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 2, "tilecount": 2,
            "image": "t.png", "imagewidth": 40, "imageheight": 48}])", base_ok), "holds no whole tile"},
        {"colecao de figuras", mapa_com(R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 0, "tilecount": 1,
            "tiles": [{"id": 0, "image": "a.png", "imagewidth": 48, "imageheight": 48}]}])", base_ok), "a collection of pictures"},
        {"grupos fundos demais", mapa_com(tileset_ok, grupos_aninhados(TiledMapLoader::MAX_NESTING + 1)), "group layers nest deeper than 64 levels"},
        {"grupos no limite", mapa_com(tileset_ok, grupos_aninhados(TiledMapLoader::MAX_NESTING)), ""},
        {"propriedade funda demais", mapa_com(tileset_ok, base_ok, R"("properties": [{"name": "zonas", "type": "string", "value": ")" +
            std::string(65, '[') + std::string(65, ']') + R"("}], )"), "property 'zonas' nests deeper than 64 levels"},
        {"valor fundo demais", mapa_com(tileset_ok, base_ok, R"("properties": [{"name": "zonas", "type": "class", "value": )" +
            std::string(65, '[') + std::string(65, ']') + "}], "), "property 'zonas' nests deeper than 64 levels"},
        {"camada desconhecida", mapa_com(tileset_ok, R"([{"type": "nuvem", "name": "Ceu"}])"), "unknown type 'nuvem'"},
        {"objeto sem classe e um marcador", mapa_com(tileset_ok, R"([{"type": "objectgroup", "name": "O", "objects": [{"id": 2, "name": "X"}]}])"), ""},
        {"fabrica recusa", mapa_com(tileset_ok, R"([{"type": "objectgroup", "name": "O", "objects": [{"id": 4, "name": "P", "class": "Gatilho", "point": true}]}])"),
         "object 'P' (id 4, class 'Gatilho') in m/mapa.tmj: a trigger needs a size"},
        {"propriedades quebradas", mapa_com(tileset_ok, base_ok, R"("properties": {"a": 1}, )"), "\"properties\" is not a list"},
        {"classe do mapa desconhecida", mapa_com(tileset_ok, base_ok, R"("class": "Castelo", )"), "class 'Castelo'"},
        {"fisica nao declarada", mapa_com(R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 2, "tilecount": 2, "image": "t.png",
            "tiles": [{"id": 0, "objectgroup": {"objects": [{"x": 0, "y": 0, "width": 4, "height": 4,
            "properties": [{"name": "physics_layer", "type": "int", "value": 3}]}]}}]}])", base_ok), "physics layer 3"},
    };
    testing::TempFolder pasta;
    // The map lies in a subfolder, so a tile set named "nada.tsj" is looked for as m/nada.tsj, and
    // "../../x.tsj" climbs out of the data folder.
    ASSERT_TRUE(files::make_dirs(pasta / "m"));
    // Named as JSON but holding XML, so the refusal here must come from the content; the next file
    // has the XML extension as well.
    ASSERT_TRUE(files::write(pasta / "m/xml.tsj", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset/>\n"));
    ASSERT_TRUE(files::write(pasta / "m/tiles.tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset/>\n"));
    GameFs fs;
    ASSERT_TRUE(fs.add_base(pasta.path()));
    SceneRegistry registro(fs);
    registrar_classes(registro);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case overwrites the same file, which is why all the expected messages can name
        // m/mapa.tmj.
        ASSERT_TRUE(files::write(pasta / "m/mapa.tmj", c.texto));
        std::string erro;
        std::unique_ptr<Node> raiz = TiledMapLoader(fs, registro).load("m/mapa.tmj", &erro);
        if (std::string(c.motivo).empty()) {
            EXPECT_TRUE(raiz) << erro;
            // A map that loads has no message to check.
            continue;
        }
        EXPECT_FALSE(raiz);
        // rfind() with position 0 can match only at the start, so this asks whether the message
        // begins with the prefix.
        EXPECT_EQ(erro.rfind("Map loader: m/mapa.tmj: ", 0), 0u) << erro;
        EXPECT_NE(erro.find(c.motivo), std::string::npos) << erro;
    }
}

TEST(TiledMapLoader, mapa_infinito_em_pedacos) {
    testing::TempFolder pasta;
    // The first tile number is 5, so 5 is the tile at {0, 0}. Cells are counted from the chunk's
    // corner: the first chunk paints {-16, 0}, and the second, one column wide, paints its second
    // row, -16 + 1 = -15.
    ASSERT_TRUE(files::write(pasta / "mapa.tmj", R"({"orientation": "orthogonal", "infinite": true, "tilewidth": 32, "tileheight": 32,
        "tilesets": [{"firstgid": 5, "tilewidth": 32, "tileheight": 32, "columns": 1, "tilecount": 1, "image": "a.png"}],
        "layers": [{"type": "group", "name": "G", "offsetx": 10, "layers": [
          {"type": "tilelayer", "name": "Chao", "offsety": 2, "properties": [{"name": "collision_enabled", "type": "bool", "value": false}],
           "chunks": [{"x": -16, "y": 0, "width": 2, "height": 1, "data": [5, 0]},
                      {"x": 16, "y": -16, "width": 1, "height": 2, "data": [0, 5]}]}]}]})"));
    GameFs fs;
    ASSERT_TRUE(fs.add_base(pasta.path()));
    SceneRegistry registro(fs);
    std::string erro;
    // No factory is registered here and the map names no class, yet it must still get a root.
    std::unique_ptr<Node> raiz = TiledMapLoader(fs, registro).load("mapa.tmj", &erro);
    ASSERT_TRUE(raiz) << erro;
    // Found directly under the root although it sits in group "G": groups do not become nodes.
    auto* chao = raiz->get_node_as<TileMapLayer>("Chao");
    ASSERT_TRUE(chao);
    // Row -15 comes before row 0, whatever the order of the chunks.
    EXPECT_EQ(chao->get_used_cells(), (std::vector<Vector2i>{{16, -15}, {-16, 0}}));
    // The group's x offset of 10 and the layer's own y offset of 2 are added together.
    EXPECT_EQ(chao->get_position(), (Vector2{10, 2}));
    EXPECT_FALSE(chao->is_collision_enabled());
    EXPECT_EQ(chao->get_tile_size(), (Vector2i{32, 32}));
}

// A map written in a temporary game data folder, loaded with the fixture's
// classes, the log captured.
class MapaEscrito : public ::testing::Test {
protected:
    MapaEscrito() {
        EXPECT_TRUE(files::make_dirs(pasta / "m"));
        EXPECT_TRUE(fs.add_base(pasta.path()));
        registrar_classes(registro);
        // The sink holds `this`, and `log` keeps its own copy of each message because a
        // string_view does not own its text.
        Log::set_sink([this](LogLevel, std::string_view m) { log.emplace_back(m); });
    }
    // Puts an empty sink back, as the old one would go on writing into a destroyed fixture.
    ~MapaEscrito() override { Log::set_sink({}); }

    // Writes the text as the map file and loads it. A null result leaves the reason in `erro`,
    // which is emptied first so that it speaks of this load alone. `log` is not emptied: a test
    // that counts messages must clear it before the call.
    std::unique_ptr<Node> carregar(const std::string& texto) {
        EXPECT_TRUE(files::write(pasta / "m/mapa.tmj", texto));
        erro.clear();
        return TiledMapLoader(fs, registro).load("m/mapa.tmj", &erro);
    }

    testing::TempFolder pasta;
    // Reads from the folder above and is used by the registry below, so these three members must
    // keep their order.
    GameFs fs;
    SceneRegistry registro{fs};
    std::vector<std::string> log;
    std::string erro;
};

TEST_F(MapaEscrito, dados_em_base64_puros_zlib_e_gzip_sao_os_mesmos_do_csv) {
    struct Caso { const char* compressao; const char* dados; };
    const Caso casos[] = {
        {"", "AQAAAAIAAIA="},
        {"zlib", "eJxjZGBgYGJgaAAAAJgAhA=="},
        {"gzip", "H4sIAAAAAAACA2NkYGBgYmBoAABclDnuCAAAAA=="},
    };
    // The plain list is the reference for the encoded forms. 2147483650 is 2147483648 + 2: the top
    // bit flips the tile horizontally, and the 2 that is left is the second tile, {1, 0}.
    std::unique_ptr<Node> csv = carregar(mapa_com(TILESET_DE_DOIS,
        R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 2147483650]}])"));
    ASSERT_TRUE(csv) << erro;
    // Points into the tree that `csv` owns, so `csv` has to live until the loop ends.
    const auto* esperada = csv->get_node_as<TileMapLayer>("Base");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.compressao);
        std::unique_ptr<Node> raiz = carregar(camada_base64(c.compressao, c.dados));
        ASSERT_TRUE(raiz) << erro;
        const auto* base = raiz->get_node_as<TileMapLayer>("Base");
        ASSERT_TRUE(base);
        EXPECT_EQ(base->get_used_cells(), esperada->get_used_cells());
        for (Vector2i celula : {Vector2i{0, 0}, Vector2i{1, 0}}) {
            EXPECT_EQ(base->get_cell_atlas_coords(celula), esperada->get_cell_atlas_coords(celula));
            EXPECT_EQ(base->get_cell_alternative_tile(celula), esperada->get_cell_alternative_tile(celula));
        }
        // Comparing with the list would also pass if both had lost the flip, so the value itself
        // is checked too.
        EXPECT_EQ(base->get_cell_alternative_tile({1, 0}), 1) << "the flip flags survive the little-endian read";
    }
}

TEST_F(MapaEscrito, camadas_e_grupos_escondidos_ou_transparentes_passam_isso_adiante) {
    std::unique_ptr<Node> raiz = carregar(mapa_com(TILESET_DE_DOIS, R"([
        {"type": "group", "name": "G", "visible": false, "opacity": 0.5, "layers": [
            {"type": "tilelayer", "name": "Chao", "width": 2, "height": 1, "visible": true, "opacity": 0.5, "data": [1, 2]},
            {"type": "objectgroup", "name": "O", "visible": true, "opacity": 1, "objects": [
                {"id": 1, "name": "Gat", "type": "Gatilho", "x": 0, "y": 0, "width": 48, "height": 48, "visible": true}]}]},
        {"type": "group", "name": "H", "visible": true, "opacity": 0.5, "layers": [
            {"type": "objectgroup", "name": "P", "visible": true, "opacity": 0.5, "objects": [
                {"id": 2, "name": "Marca", "type": "", "x": 0, "y": 0, "visible": true}]},
            {"type": "objectgroup", "name": "Q", "visible": false, "opacity": 1, "objects": [
                {"id": 3, "name": "Sumida", "type": "", "x": 0, "y": 0, "visible": true}]}]}])"));
    ASSERT_TRUE(raiz) << erro;
    auto* chao = raiz->get_node_as<TileMapLayer>("Chao");
    auto* gatilho = raiz->get_node_as<Area2D>("Gat");
    auto* marca = raiz->get_node_as<Node2D>("Marca");
    auto* sumida = raiz->get_node_as<Node2D>("Sumida");
    ASSERT_TRUE(chao && gatilho && marca && sumida);
    // The layer says it is visible, but its group is hidden, and the hidden state wins.
    EXPECT_FALSE(chao->is_visible());
    // Opacities multiply on the way down: 0.5 for the group times 0.5 for the layer.
    EXPECT_FLOAT_EQ(chao->get_modulate().a, 0.25f);
    EXPECT_FALSE(gatilho->is_visible());
    // The object layer's opacity of 1 leaves the group's 0.5 as it is.
    EXPECT_FLOAT_EQ(gatilho->get_modulate().a, 0.5f);
    EXPECT_TRUE(marca->is_visible());
    EXPECT_FLOAT_EQ(marca->get_modulate().a, 0.25f);
    // Here the group is visible and the object layer hides the object.
    EXPECT_FALSE(sumida->is_visible());
}

TEST_F(MapaEscrito, a_contagem_de_tiles_segue_a_figura_e_nada_se_faz_por_tile_sem_uso) {
    // Under a hundred bytes of tile set that claim 16,777,216 tiles: only the
    // tile the map paints is made.
    const std::string enorme = R"({"firstgid":1,"tilewidth":1,"tileheight":1,"columns":4096,"tilecount":16777216,"image":"a.png"})";
    // The picture's size is not given, so the declared count stands. Number 16777216 less the
    // first number 1 is 16777215, or 4095 × 4096 + 4095: column 4095 of row 4095, the last tile.
    std::unique_ptr<Node> raiz = carregar(mapa_com("[" + enorme + "]",
        R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [16777216, 0]}])"));
    ASSERT_TRUE(raiz) << erro;
    const TileSetAtlasSource* fonte = raiz->get_node_as<TileMapLayer>("Base")->get_tile_set()->get_source(0);
    ASSERT_NE(fonte, nullptr);
    // One tile for the one painted cell; making every declared tile would cost memory out of all
    // proportion to the file.
    EXPECT_EQ(fonte->get_tiles_count(), 1);
    EXPECT_TRUE(fonte->has_tile({4095, 4095}));

    // Saved while the picture was missing: Tiled wrote a count of 1, the
    // picture holds 2 and the map uses the second.
    log.clear();
    // Assigning destroys the earlier tree, so `fonte` must not be used after this. The picture of
    // 96 × 48 holds 2 columns and 1 row; number 2 is id 1, which falls in column 1 and not in row
    // 1 as a single column would have it.
    raiz = carregar(mapa_com(R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 1, "tilecount": 1,
        "image": "t.png", "imagewidth": 96, "imageheight": 48, "tiles": [{"id": 1}]}])",
        R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [2, 0]}])"));
    ASSERT_TRUE(raiz) << erro;
    const auto* base = raiz->get_node_as<TileMapLayer>("Base");
    EXPECT_EQ(base->get_cell_atlas_coords({0, 0}), (Vector2i{1, 0}));
    EXPECT_EQ(base->get_tile_set()->get_source(0)->get_tiles_count(), 1) << "the one tile entry, which is also painted";
    // The mismatch is reported once and does not stop the load. The assertion also guards log[0]
    // below.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("declares 1 tiles in 1 columns, but its picture holds 2 in 2"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("saved while Tiled could not find the picture"), std::string::npos) << log[0];
}

TEST_F(MapaEscrito, aninhamento_hostil_falha_sem_estourar_a_pilha) {
    // Depths at which a recursive reader crashes.
    const std::string grupos = grupos_aninhados(50000);
    // Opening and closing brackets match, so the text is valid JSON and must be refused for its
    // depth, not for its syntax.
    const std::string fundo = std::string(200000, '[') + std::string(200000, ']');
    struct Caso { const char* nome; std::string texto; const char* motivo; };
    // The cases reach the limit by separate ways: nested groups, a property's JSON value, a
    // property's text that holds JSON, and a property on an object instead of on the map.
    const Caso casos[] = {
        {"grupos", mapa_com(TILESET_DE_DOIS, grupos), "group layers nest deeper than 64 levels"},
        {"valor de propriedade", mapa_com(TILESET_DE_DOIS, "[]", R"("properties": [{"name": "p", "type": "class", "value": )" + fundo + "}], "),
         "property 'p' nests deeper than 64 levels"},
        {"texto de propriedade", mapa_com(TILESET_DE_DOIS, "[]", R"("properties": [{"name": "p", "type": "string", "value": ")" + fundo + R"("}], )"),
         "property 'p' nests deeper than 64 levels"},
        {"valor de objeto", mapa_com(TILESET_DE_DOIS, R"([{"type": "objectgroup", "name": "O", "objects": [{"id": 1, "type": "Marcador", "properties": [{"name": "p", "value": )" + fundo + "}]}]}]"),
         "property 'p' nests deeper than 64 levels"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(carregar(c.texto));
        // Only the first 200 characters are printed, to keep a failure readable should the message
        // repeat the huge input.
        EXPECT_EQ(erro.rfind("Map loader: m/mapa.tmj: ", 0), 0u) << erro.substr(0, 200);
        EXPECT_NE(erro.find(c.motivo), std::string::npos) << erro.substr(0, 200);
    }
}

}  // namespace
}  // namespace engine

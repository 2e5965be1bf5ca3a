#include "engine/world2d/tiled_map_loader.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

constexpr uint32_t JOGADOR = 2;

// The factories a game would register for the fixture's classes.
void registrar_classes(SceneRegistry& registro) {
    registro.register_object_class("MapaDeTeste", [](const TiledObject& mapa, std::string&) {
        auto raiz = std::make_unique<Node2D>();
        raiz->set_meta("campo_lido", read_text(mapa.properties, "display_name"));
        return raiz;
    });
    registro.register_object_class("Gatilho", [](const TiledObject& o, std::string& erro) -> std::unique_ptr<Node> {
        auto forma = o.make_collision_shape();
        if (!forma) {
            erro = "a trigger needs a size";
            return nullptr;
        }
        auto area = std::make_unique<Area2D>();
        area->set_collision_layer(0);
        area->set_collision_mask(JOGADOR);
        area->set_meta("destino", read_text(o.properties, "destino"));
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
        EXPECT_TRUE(fs.add_base(QUORIM_WORLD2D_FIXTURES));
        registrar_classes(registro);
    }

    GameFs fs;
    SceneRegistry registro{fs};
};

TEST_F(MapaTiled, carrega_camadas_objetos_e_propriedades) {
    std::string erro;
    std::unique_ptr<Node> raiz = registro.instantiate("src/world/maps/teste/campo", &erro);
    ASSERT_TRUE(raiz) << erro;
    EXPECT_EQ(raiz->get_name(), "campo");
    EXPECT_EQ(raiz->get_meta("campo_lido"), "MAPA_CAMPO");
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
    ASSERT_TRUE(base && portal && paredes && spawn);
    EXPECT_EQ(base->get_index(), 0);
    EXPECT_EQ(portal->get_index(), 1);
    EXPECT_EQ(paredes->get_index(), 2);
    EXPECT_EQ(spawn->get_position(), (Vector2{24, 28})) << "the layer offset is applied";
    EXPECT_EQ(raiz->get_node_as<Node2D>("Tocha")->get_position(), (Vector2{96, 0})) << "a tile object stands on its bottom";
    EXPECT_EQ(portal->get_meta("destino"), "src/world/maps/teste/outro");
    EXPECT_EQ(base->get_tile_set(), paredes->get_tile_set()) << "one tile set for the map";

    EXPECT_EQ(base->get_used_rect(), (Rect2i{{0, 0}, {4, 3}}));
    EXPECT_FALSE(base->has_cell({3, 2})) << "tile number 0 is no tile";
    EXPECT_FLOAT_EQ(paredes->get_modulate().a, 0.5f);

    // The tile set: picture, cut, custom data and collision on physics layers.
    const TileSet& ts = *base->get_tile_set();
    EXPECT_EQ(ts.get_tile_size(), (Vector2i{48, 48}));
    ASSERT_EQ(ts.get_physics_layers_count(), 2);
    EXPECT_EQ(ts.get_physics_layer_collision_layer(1), 2u);
    const TileSetAtlasSource* fonte = ts.get_source(0);
    ASSERT_NE(fonte, nullptr);
    EXPECT_EQ(fonte->get_texture(), "assets/tiles/terreno.png");
    EXPECT_EQ(fonte->get_tile_texture_region({1, 1}), (Rect2i{{51, 51}, {48, 48}}));
    const TileData* parede = paredes->get_cell_tile_data({3, 0});
    ASSERT_NE(parede, nullptr);
    EXPECT_EQ(paredes->get_cell_atlas_coords({3, 0}), (Vector2i{1, 0}));
    EXPECT_EQ(parede->get_custom_data("role"), "WALL");
    EXPECT_EQ(parede->get_collision_polygons_count(0), 1);
    EXPECT_EQ(parede->get_collision_polygon_points(0, 0).size(), 4u);
    const TileData* so_jogador = paredes->get_cell_tile_data({0, 2});
    EXPECT_EQ(so_jogador->get_collision_polygons_count(0), 0);
    EXPECT_EQ(so_jogador->get_collision_polygons_count(1), 1);
    EXPECT_EQ(paredes->get_cell_tile_data({2, 2})->get_custom_data("role"), "TRANSITION");
    EXPECT_NE(ts.get_custom_data_layer_by_name("role"), -1);
    // A flipped tile is an alternative with the base tile's data.
    EXPECT_EQ(paredes->get_cell_alternative_tile({3, 1}), 1);
    const TileData* virada = paredes->get_cell_tile_data({3, 1});
    EXPECT_TRUE(virada->get_flip_h());
    EXPECT_EQ(virada->get_collision_polygons_count(0), 1);

    // The trigger works once the scene is in a tree.
    SceneTree tree;
    Node* mapa = tree.get_root()->add_child(std::move(raiz));
    auto* corpo = mapa->add_child(std::make_unique<CharacterBody2D>("Jogador"));
    corpo->set_collision_layer(JOGADOR);
    corpo->add_child(std::make_unique<CollisionShape2D>("Forma", Shape2D::rectangle({30, 30})));
    corpo->set_position({120, 72});
    int entradas = 0;
    portal->body_entered.connect([&](Node2D* n) { entradas += n == corpo ? 1 : 100; });
    tree.step(SceneTree::physics_delta());
    EXPECT_EQ(entradas, 1);
}

TEST_F(MapaTiled, mapa_quebrado_falha_com_motivo) {
    std::string erro;
    EXPECT_FALSE(registro.instantiate("src/world/maps/teste/quebrado", &erro));
    EXPECT_NE(erro.find("src/world/maps/teste/quebrado.tmj"), std::string::npos) << erro;
    EXPECT_NE(erro.find("'Smaug' (id 7, class 'Dragao')"), std::string::npos) << erro;
    EXPECT_NE(erro.find("no factory"), std::string::npos) << erro;
}

// `n` group layers, each inside the one before, around one tile layer.
std::string grupos(int n) {
    std::string abre;
    std::string fecha;
    for (int i = 0; i < n; ++i) {
        abre += R"([{"type": "group", "name": "G", "layers": )";
        fecha += "}]";
    }
    return abre + R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 2]}])" + fecha;
}

// A valid map with one piece replaced, for the table of faults below.
std::string mapa_com(const std::string& tilesets, const std::string& layers, const std::string& extra = "") {
    return R"({"orientation": "orthogonal", "width": 2, "height": 1, "tilewidth": 48, "tileheight": 48, )" + extra +
           R"("tilesets": )" + tilesets + R"(, "layers": )" + layers + "}";
}

TEST(TiledMapLoader, falhas_com_o_arquivo_e_o_motivo) {
    const std::string tileset_ok = R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 2, "tilecount": 2, "image": "t.png"}])";
    const std::string base_ok = R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 2]}])";
    struct Caso { const char* nome; std::string texto; const char* motivo; };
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
        {"base64", mapa_com(tileset_ok, R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "encoding": "base64", "data": "AQAAAA=="}])"),
         "only CSV"},
        {"camada desconhecida", mapa_com(tileset_ok, R"([{"type": "nuvem", "name": "Ceu"}])"), "unknown type 'nuvem'"},
        {"objeto sem classe e um marcador", mapa_com(tileset_ok, R"([{"type": "objectgroup", "name": "O", "objects": [{"id": 2, "name": "X"}]}])"), ""},
        {"fabrica recusa", mapa_com(tileset_ok, R"([{"type": "objectgroup", "name": "O", "objects": [{"id": 4, "name": "P", "class": "Gatilho", "point": true}]}])"),
         "object 'P' (id 4, class 'Gatilho') in m/mapa.tmj: a trigger needs a size"},
        {"propriedades quebradas", mapa_com(tileset_ok, base_ok, R"("properties": {"a": 1}, )"), "\"properties\" is not a list"},
        {"classe do mapa desconhecida", mapa_com(tileset_ok, base_ok, R"("class": "Castelo", )"), "class 'Castelo'"},
        {"fisica nao declarada", mapa_com(R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 2, "tilecount": 2, "image": "t.png",
            "tiles": [{"id": 0, "objectgroup": {"objects": [{"x": 0, "y": 0, "width": 4, "height": 4,
            "properties": [{"name": "physics_layer", "type": "int", "value": 3}]}]}}]}])", base_ok), "physics layer 3"},
        {"tileset sem imagem", mapa_com(R"([{"firstgid": 1, "tilewidth": 48, "tileheight": 48, "columns": 2, "tilecount": 2}])", base_ok),
         "single-picture"},
        // Deep nesting used to overflow the stack (group layers at ~50,000
        // levels, a property value at ~200,000); past the limit it is a fault.
        {"grupos aninhados demais", mapa_com(tileset_ok, grupos(50000)), "nested deeper than 64 levels"},
        {"grupos no limite", mapa_com(tileset_ok, grupos(30)), ""},
        {"propriedade funda", mapa_com(tileset_ok, base_ok, R"("properties": [{"name": "p", "value": )" +
                                                                std::string(200000, '[') + std::string(200000, ']') + "}], "),
         "nested deeper than 64 levels"},
    };
    testing::TempFolder pasta;
    ASSERT_TRUE(files::make_dirs(pasta / "m"));
    GameFs fs;
    ASSERT_TRUE(fs.add_base(pasta.path()));
    SceneRegistry registro(fs);
    registrar_classes(registro);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(files::write(pasta / "m/mapa.tmj", c.texto));
        std::string erro;
        std::unique_ptr<Node> raiz = TiledMapLoader(fs, registro).load("m/mapa.tmj", &erro);
        if (std::string(c.motivo).empty()) {
            EXPECT_TRUE(raiz) << erro;
            continue;
        }
        EXPECT_FALSE(raiz);
        EXPECT_EQ(erro.rfind("Map loader: m/mapa.tmj: ", 0), 0u) << erro;
        EXPECT_NE(erro.find(c.motivo), std::string::npos) << erro;
    }
}

// "mapa.tmj" of a folder of its own, with no classes registered.
std::unique_ptr<Node> carregar(const testing::TempFolder& pasta, std::string& erro) {
    GameFs fs;
    SceneRegistry registro(fs);
    if (!fs.add_base(pasta.path())) {
        erro = "no folder";
        return nullptr;
    }
    return TiledMapLoader(fs, registro).load("mapa.tmj", &erro);
}

// An 83-byte tile set claimed 16,777,216 tiles and every one was made up
// front (gigabytes); tiles now exist as the map paints them, so memory follows
// the map. A text property holding JSON too deep to read stays a text.
TEST(TiledMapLoader, a_tile_set_claiming_millions_of_tiles_costs_only_the_tiles_painted) {
    testing::TempFolder pasta;
    const std::string tileset =
        R"({"tilewidth":1,"tileheight":1,"columns":4096,"tilecount":16777216,"image":"a.png"})";
    ASSERT_LE(tileset.size(), 83u);
    ASSERT_TRUE(files::write(pasta / "enorme.tsj", tileset));
    const std::string fundo = std::string(100000, '[') + std::string(100000, ']');
    ASSERT_TRUE(files::write(pasta / "mapa.tmj", mapa_com(R"([{"firstgid": 1, "source": "enorme.tsj"}])",
        R"([{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 16777216],
             "properties": [{"name": "fundo", "type": "string", "value": ")" + fundo + R"("}]}])")));
    std::string erro;
    std::unique_ptr<Node> raiz = carregar(pasta, erro);
    ASSERT_TRUE(raiz) << erro;
    auto* base = raiz->get_node_as<TileMapLayer>("Base");
    ASSERT_TRUE(base);
    const TileSetAtlasSource* fonte = base->get_tile_set()->get_source(0);
    ASSERT_NE(fonte, nullptr);
    EXPECT_EQ(fonte->get_tiles_count(), 2);
    EXPECT_EQ(base->get_cell_atlas_coords({1, 0}), (Vector2i{4095, 4095}));
    EXPECT_NE(base->get_cell_tile_data({1, 0}), nullptr);
    EXPECT_EQ(base->get_meta("fundo"), fundo);
}

TEST(TiledMapLoader, mapa_infinito_em_pedacos) {
    testing::TempFolder pasta;
    ASSERT_TRUE(files::write(pasta / "mapa.tmj", R"({"orientation": "orthogonal", "infinite": true, "tilewidth": 32, "tileheight": 32,
        "tilesets": [{"firstgid": 5, "tilewidth": 32, "tileheight": 32, "columns": 1, "tilecount": 1, "image": "a.png"}],
        "layers": [{"type": "group", "name": "G", "offsetx": 10, "layers": [
          {"type": "tilelayer", "name": "Chao", "offsety": 2, "properties": [{"name": "collision_enabled", "type": "bool", "value": false}],
           "chunks": [{"x": -16, "y": 0, "width": 2, "height": 1, "data": [5, 0]},
                      {"x": 16, "y": -16, "width": 1, "height": 2, "data": [0, 5]}]}]}]})"));
    std::string erro;
    std::unique_ptr<Node> raiz = carregar(pasta, erro);
    ASSERT_TRUE(raiz) << erro;
    auto* chao = raiz->get_node_as<TileMapLayer>("Chao");
    ASSERT_TRUE(chao);
    EXPECT_EQ(chao->get_used_cells(), (std::vector<Vector2i>{{16, -15}, {-16, 0}}));
    EXPECT_EQ(chao->get_position(), (Vector2{10, 2}));
    EXPECT_FALSE(chao->is_collision_enabled());
    EXPECT_EQ(chao->get_tile_size(), (Vector2i{32, 32}));
}

}  // namespace
}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/world2d/tile_set.hpp"
#include "engine/world2d/tiled_object.hpp"

namespace engine {

class GameFs;
class SceneRegistry;
class TileMapLayer;

// Builds a scene from a Tiled JSON map as Tiled 1.8 and later write it
// (orthogonal, finite or infinite; tile layer data as CSV or as Base64, plain,
// zlib or gzip). The root comes first; then, in file order and as its direct
// children, a TileMapLayer for each tile layer and a node for each object of
// the object layers (group layers are flattened, adding their offsets and
// passing their visibility and opacity on to what they hold). An object's
// class is its "class" (Tiled 1.9 on) or else its "type" (Tiled 1.8); an
// object without one is a plain Node2D, a marker at its position, and may not
// carry properties, since nothing would read them. The root is made by the
// factory of the map's class, or of the registry's default map class when the
// map has none (Tiled 1.8 cannot give a map a class). Map properties become
// the root's metadata, layer properties the layer's; a tile layer's
// "collision_enabled" (default true) is its collision switch. A text property
// that holds a JSON array or object is read as that value, since Tiled has no
// list properties.
//
// The map's tile sets (external .tsj or embedded) make one TileSet shared by
// its layers, each Tiled tile set an atlas source numbered in map order. The
// number of tiles follows the picture's declared size, margin and spacing, as
// Tiled counts them, so a tile set saved while its picture was missing still
// reads whole; tiles are made when a tile entry or a cell uses them, so memory
// follows the map, not the count. Tile properties become custom data; the
// collision objects of a tile become its polygons, on the physics layer named
// by their "physics_layer" property (default 0); a tile set lists its physics
// layers in the property "physics_layers" ([{"collision_layer",
// "collision_mask"}], default one layer with both bits 1). Flipped tiles are
// the alternatives 1 to 7 (1 horizontal, 2 vertical, 4 diagonal), with the
// base tile's data.
//
// Any fault (unreadable or malformed file, a form the game does not read such
// as .tsx tile sets, templates or Zstandard data, unknown class, a factory's
// refusal, nesting past MAX_NESTING) fails the whole load with a reason naming
// the file and the object, and what to do where there is a remedy.
class TiledMapLoader final {
public:
    // How deep group layers and property values may nest: the engine's limit
    // for anything read from outside.
    static constexpr int MAX_NESTING = static_cast<int>(engine::MAX_NESTING);

    TiledMapLoader(GameFs& fs, const SceneRegistry& classes);

    std::unique_ptr<Node> load(std::string_view tmj_path, std::string* erro = nullptr);

private:
    struct Set {
        int64_t firstgid = 0;
        int64_t tilecount = 0;
        int columns = 1;
        int source_id = 0;
    };
    // What a group or an object layer passes on to what it holds.
    struct Inherited {
        bool visible = true;
        double opacity = 1.0;
    };

    std::optional<Variant> _read_document(const std::string& path, std::string_view what);
    bool _load_tile_sets(const Variant& mapa);
    bool _load_tile_set(const Variant& ts, const std::string& file, int source_id, int64_t firstgid);
    bool _load_tile(const Variant& tile, const std::string& file, const Set& set, TileSetAtlasSource& fonte,
                    const std::vector<int>& physics_map);
    bool _load_layers(Node& raiz, const Variant& layers, Vector2 offset, Inherited herdado, int depth);
    bool _load_tile_layer(Node& raiz, const Variant& layer, Vector2 offset, Inherited herdado);
    // The tile numbers of a layer or chunk, decoded as the layer's
    // "encoding" and "compression" say.
    bool _read_cells(const Variant& layer, const Variant* data, int64_t width, int64_t height, const std::string& onde,
                     std::vector<uint32_t>& saida);
    bool _paint(TileMapLayer& camada, const Variant& layer, const Variant* data, Vector2i origem, int64_t width,
                int64_t height, const std::string& onde);
    bool _load_objects(Node& raiz, const Variant& layer, Vector2 offset, Inherited herdado);
    bool _read_object(const Variant& o, Vector2 offset, TiledObject& objeto);
    std::unique_ptr<Node> _make(const TiledObject& objeto);
    bool _fail(const std::string& motivo);

    GameFs& _fs;
    const SceneRegistry& _classes;
    std::string _file;
    std::string _erro;
    std::shared_ptr<TileSet> _tile_set;
    std::vector<Set> _sets;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vector2.hpp"
#include "engine/world2d/tile_set_atlas_source.hpp"

namespace engine {

// The shared description of the tiles that tile layers paint: the cell size,
// the physics layers (collision layer and mask bits that the tiles' polygons
// belong to), the names of the custom data layers, and the atlas sources by id.
class TileSet final {
public:
    struct PhysicsLayer {
        uint32_t collision_layer = 1;
        uint32_t collision_mask = 1;
    };

    TileSet() = default;
    TileSet(const TileSet&) = delete;
    TileSet& operator=(const TileSet&) = delete;

    void set_tile_size(Vector2i size) { _tile_size = size; }
    Vector2i get_tile_size() const { return _tile_size; }

    // The new layer's index.
    int add_physics_layer(PhysicsLayer layer);
    int get_physics_layers_count() const { return static_cast<int>(_physics.size()); }
    // 0 for an index out of range.
    uint32_t get_physics_layer_collision_layer(int index) const;
    uint32_t get_physics_layer_collision_mask(int index) const;

    // Adds the name once; the index of the layer.
    int add_custom_data_layer(std::string_view name);
    int get_custom_data_layer_by_name(std::string_view name) const;  // -1 when missing
    const std::vector<std::string>& get_custom_data_layers() const { return _custom_layers; }

    // Replaces any source with that id.
    TileSetAtlasSource& add_source(int source_id, std::unique_ptr<TileSetAtlasSource> source);
    TileSetAtlasSource* get_source(int source_id) const;
    bool has_source(int source_id) const { return get_source(source_id) != nullptr; }
    std::vector<int> get_source_ids() const;
    // Changes whenever a source is added or replaced, so layers that keep
    // pointers into the sources know to look them up again.
    uint64_t get_version() const { return _version; }

private:
    Vector2i _tile_size{16, 16};
    std::vector<PhysicsLayer> _physics;
    std::vector<std::string> _custom_layers;
    std::map<int, std::unique_ptr<TileSetAtlasSource>> _sources;
    uint64_t _version = 1;
};

}  // namespace engine

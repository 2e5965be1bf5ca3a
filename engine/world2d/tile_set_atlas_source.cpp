/*
 * Stores tile data in two levels, atlas coordinates first and alternative number second, and works
 * out where a tile lies in the picture. A tile must be created before it can take further
 * alternatives.
 */
#include "engine/world2d/tile_set_atlas_source.hpp"

#include <utility>

namespace engine {

TileData& TileSetAtlasSource::create_tile(Vector2i atlas_coords) {
    // Both lookups insert only what is missing, so a second call returns the same data with its
    // contents kept.
    return _tiles[atlas_coords][0];
}

TileData* TileSetAtlasSource::create_alternative_tile(Vector2i atlas_coords, int alternative) {
    auto it = _tiles.find(atlas_coords);
    if (it == _tiles.end() || alternative < 0) {
        return nullptr;
    }
    return &it->second[alternative];
}

bool TileSetAtlasSource::has_tile(Vector2i atlas_coords) const {
    return _tiles.contains(atlas_coords);
}

bool TileSetAtlasSource::has_alternative_tile(Vector2i atlas_coords, int alternative) const {
    return get_tile_data(atlas_coords, alternative) != nullptr;
}

const TileData* TileSetAtlasSource::get_tile_data(Vector2i atlas_coords, int alternative) const {
    auto it = _tiles.find(atlas_coords);
    if (it == _tiles.end()) {
        return nullptr;
    }
    auto alt = it->second.find(alternative);
    return alt == it->second.end() ? nullptr : &alt->second;
}

TileData* TileSetAtlasSource::get_tile_data(Vector2i atlas_coords, int alternative) {
    return const_cast<TileData*>(std::as_const(*this).get_tile_data(atlas_coords, alternative));
}

Rect2i TileSetAtlasSource::get_tile_texture_region(Vector2i atlas_coords) const {
    // With margin 1, separation 2 and 16-pixel tiles, column 3 starts at 1 + 3 * 18 = 55.
    return {{_margins.x + atlas_coords.x * (_region_size.x + _separation.x),
             _margins.y + atlas_coords.y * (_region_size.y + _separation.y)},
            _region_size};
}

}  // namespace engine

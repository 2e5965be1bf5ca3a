#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"
#include "engine/world2d/cell_hash.hpp"
#include "engine/world2d/tile_data.hpp"

namespace engine {

// One picture cut into a grid of tiles. A tile is named by its atlas
// coordinates (column, row); each tile has the base alternative 0 and may have
// more alternatives, each with data of its own. The picture is a game path
// that only the renderer opens.
class TileSetAtlasSource final {
public:
    TileSetAtlasSource() = default;
    TileSetAtlasSource(const TileSetAtlasSource&) = delete;
    TileSetAtlasSource& operator=(const TileSetAtlasSource&) = delete;

    void set_texture(std::string_view game_path) { _texture = game_path; }
    const std::string& get_texture() const { return _texture; }
    // The size of one tile in the picture, in pixels.
    void set_texture_region_size(Vector2i size) { _region_size = size; }
    Vector2i get_texture_region_size() const { return _region_size; }
    // Pixels before the first tile and between tiles.
    void set_margins(Vector2i m) { _margins = m; }
    Vector2i get_margins() const { return _margins; }
    void set_separation(Vector2i s) { _separation = s; }
    Vector2i get_separation() const { return _separation; }

    // Creates the tile with its base alternative; an existing tile is kept.
    TileData& create_tile(Vector2i atlas_coords);
    // Null when the tile does not exist; an existing alternative is kept.
    TileData* create_alternative_tile(Vector2i atlas_coords, int alternative);
    bool has_tile(Vector2i atlas_coords) const;
    bool has_alternative_tile(Vector2i atlas_coords, int alternative) const;
    // Null when there is no such tile or alternative.
    const TileData* get_tile_data(Vector2i atlas_coords, int alternative = 0) const;
    TileData* get_tile_data(Vector2i atlas_coords, int alternative = 0);
    int get_tiles_count() const { return static_cast<int>(_tiles.size()); }

    // Where the tile lies in the picture.
    Rect2i get_tile_texture_region(Vector2i atlas_coords) const;

private:
    std::string _texture;
    Vector2i _region_size{16, 16};
    Vector2i _margins;
    Vector2i _separation;
    std::unordered_map<Vector2i, std::map<int, TileData>, CellHash> _tiles;
};

}  // namespace engine

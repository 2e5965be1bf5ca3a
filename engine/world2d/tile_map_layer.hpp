#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/cell_hash.hpp"
#include "engine/world2d/tile_set.hpp"

namespace engine {

// A grid of painted cells, each naming a tile of its tile set by source id,
// atlas coordinates and alternative. The layer draws itself by recording one
// texture region per cell, in rows from the top; collision of its tiles counts
// only while its collision switch is on. Cells are in the layer's own frame:
// cell (0, 0) covers the local pixels from (0, 0) to one tile size.
class TileMapLayer : public Node2D {
public:
    static constexpr int NO_SOURCE = -1;

    struct Cell {
        int source_id = NO_SOURCE;
        Vector2i atlas_coords{-1, -1};
        int alternative = -1;
    };

    explicit TileMapLayer(std::string_view name = {});

    void set_tile_set(std::shared_ptr<TileSet> tile_set);
    TileSet* get_tile_set() const { return _tile_set.get(); }
    const std::shared_ptr<TileSet>& get_tile_set_shared() const { return _tile_set; }
    // The tile set's cell size, 16 × 16 without a tile set.
    Vector2i get_tile_size() const;

    // A source id of NO_SOURCE erases the cell.
    void set_cell(Vector2i coords, int source_id = NO_SOURCE, Vector2i atlas_coords = {-1, -1}, int alternative = 0);
    void erase_cell(Vector2i coords);
    void clear();

    // NO_SOURCE, (-1, -1) and -1 for an empty cell.
    int get_cell_source_id(Vector2i coords) const;
    Vector2i get_cell_atlas_coords(Vector2i coords) const;
    int get_cell_alternative_tile(Vector2i coords) const;
    // The tile set's data for the painted tile; null for an empty cell or a
    // tile its tile set lacks.
    const TileData* get_cell_tile_data(Vector2i coords) const;
    bool has_cell(Vector2i coords) const { return _find(coords) != nullptr; }

    // Painted cells in rows from the top, left to right.
    std::vector<Vector2i> get_used_cells() const;
    int get_used_cells_count() const { return _count; }
    // The bounding rectangle of the painted cells; empty when none is painted.
    Rect2i get_used_rect() const;

    void set_collision_enabled(bool ligado) { _collision_enabled = ligado; }
    bool is_collision_enabled() const { return _collision_enabled; }

    // The centre of a cell in the layer's frame, and the cell under a local point.
    Vector2 map_to_local(Vector2i cell) const;
    Vector2i local_to_map(Vector2 local) const;

protected:
    void _draw() override;

private:
    struct Entry {
        Cell cell;  // source NO_SOURCE: an empty cell
        // Looked up again whenever the tile set's sources change.
        mutable const TileData* data = nullptr;
    };
    // Cells are kept in square chunks: the grid and the route search ask
    // about neighbouring cells over and over, and a chunk keeps them together.
    static constexpr int CHUNK_BITS = 4;
    static constexpr int CHUNK = 1 << CHUNK_BITS;
    struct Chunk {
        std::array<Entry, CHUNK * CHUNK> cells;
        int count = 0;
    };

    static Vector2i _chunk_of(Vector2i coords) { return {coords.x >> CHUNK_BITS, coords.y >> CHUNK_BITS}; }
    static std::size_t _slot_of(Vector2i coords) {
        return static_cast<std::size_t>(((coords.y & (CHUNK - 1)) << CHUNK_BITS) | (coords.x & (CHUNK - 1)));
    }
    const Entry* _find(Vector2i coords) const;
    template <class Fn>
    void _each(Fn&& fn) const;
    const TileData* _lookup(const Cell& c) const;
    void _refresh_if_stale() const;
    void _changed();

    std::shared_ptr<TileSet> _tile_set;
    std::unordered_map<Vector2i, std::unique_ptr<Chunk>, CellHash> _chunks;
    int _count = 0;
    // The chunk asked last: most questions land in the same one.
    mutable Vector2i _last_chunk_coords;
    mutable const Chunk* _last_chunk = nullptr;
    bool _collision_enabled = true;
    mutable uint64_t _tile_set_version = 0;
    mutable bool _used_rect_dirty = false;
    mutable Rect2i _used_rect;
};

}  // namespace engine

/*
 * Stores painted cells in a hash map of 16 by 16 chunks and draws them from a tile set. Edits go
 * through `set_cell`, `erase_cell` and `clear`, which keep the counts right and end in `_changed`;
 * single-cell reads go through `_find`, whole-layer passes through `_each`. Each cell caches a
 * pointer to its tile data, checked against the tile set's version on reading. Const reads also
 * write the mutable caches, so two threads must not query one layer at once.
 */
#include "engine/world2d/tile_map_layer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Whole cells of a local coordinate; NaN and values past the int range land
// on the nearest representable cell instead of being undefined.
int cell_of(double local, int tile) {
    // Floor, not truncation, keeps negative coordinates in the right cell: -1 with a tile of 16
    // gives cell -1, where truncation would give 0.
    const double c = std::floor(local / tile);
    // Only NaN differs from itself. It has to be caught here because clamping would let it through
    // to the cast.
    if (!(c == c)) {
        return 0;
    }
    return static_cast<int>(std::clamp(c, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

bool before_in_rows(Vector2i a, Vector2i b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

}  // namespace

TileMapLayer::TileMapLayer(std::string_view name) : Node2D(name) {}

void TileMapLayer::set_tile_set(std::shared_ptr<TileSet> tile_set) {
    _tile_set = std::move(tile_set);
    _tile_set_version = 0;
    queue_redraw();
}

Vector2i TileMapLayer::get_tile_size() const {
    if (!_tile_set) {
        return {16, 16};
    }
    const Vector2i t = _tile_set->get_tile_size();
    // At least 1, so that `local_to_map` never divides by zero.
    return {std::max(1, t.x), std::max(1, t.y)};
}

void TileMapLayer::set_cell(Vector2i coords, int source_id, Vector2i atlas_coords, int alternative) {
    if (source_id == NO_SOURCE) {
        erase_cell(coords);
        return;
    }
    std::unique_ptr<Chunk>& chunk = _chunks[_chunk_of(coords)];
    if (!chunk) {
        chunk = std::make_unique<Chunk>();
    }
    Entry& e = chunk->cells[_slot_of(coords)];
    // Only a cell that was empty raises the counts; painting over one leaves them alone.
    if (e.cell.source_id == NO_SOURCE) {
        ++chunk->count;
        ++_count;
    }
    e.cell = {source_id, atlas_coords, alternative};
    e.data = _lookup(e.cell);
    _changed();
}

void TileMapLayer::erase_cell(Vector2i coords) {
    auto it = _chunks.find(_chunk_of(coords));
    if (it == _chunks.end()) {
        return;
    }
    Entry& e = it->second->cells[_slot_of(coords)];
    if (e.cell.source_id == NO_SOURCE) {
        return;
    }
    e = Entry{};
    --_count;
    if (--it->second->count == 0) {
        // The remembered chunk must be dropped before the erase frees it, or the next `_find`
        // could read freed memory.
        if (_last_chunk == it->second.get()) {
            _last_chunk = nullptr;
        }
        _chunks.erase(it);
    }
    _changed();
}

void TileMapLayer::clear() {
    _chunks.clear();
    _count = 0;
    _last_chunk = nullptr;
    _changed();
}

int TileMapLayer::get_cell_source_id(Vector2i coords) const {
    const Entry* e = _find(coords);
    return e ? e->cell.source_id : NO_SOURCE;
}

Vector2i TileMapLayer::get_cell_atlas_coords(Vector2i coords) const {
    const Entry* e = _find(coords);
    return e ? e->cell.atlas_coords : Vector2i{-1, -1};
}

int TileMapLayer::get_cell_alternative_tile(Vector2i coords) const {
    const Entry* e = _find(coords);
    return e ? e->cell.alternative : -1;
}

const TileData* TileMapLayer::get_cell_tile_data(Vector2i coords) const {
    const Entry* e = _find(coords);
    if (!e) {
        return nullptr;
    }
    // Must come before `data` is read, as a changed tile set may have left the cached pointer
    // outdated.
    _refresh_if_stale();
    if (!e->data) {
        // The tile may have been added to its source after it was painted.
        e->data = _lookup(e->cell);
    }
    return e->data;
}

std::vector<Vector2i> TileMapLayer::get_used_cells() const {
    std::vector<Vector2i> usadas;
    usadas.reserve(static_cast<std::size_t>(_count));
    _each([&](Vector2i c, const Entry&) { usadas.push_back(c); });
    // The hash map gives chunks in no useful order. `_draw` relies on this sort too: lower rows
    // are recorded after the rows above them.
    std::sort(usadas.begin(), usadas.end(), before_in_rows);
    return usadas;
}

Rect2i TileMapLayer::get_used_rect() const {
    if (!_used_rect_dirty) {
        return _used_rect;
    }
    _used_rect_dirty = false;
    if (_count == 0) {
        _used_rect = {};
        return _used_rect;
    }
    // Starting from the opposite extremes lets the first cell set both corners. Cells (-2, 1) and
    // (3, 4) give position (-2, 1) and size (6, 4), the 1 being added because both end cells
    // count.
    Vector2i lo{INT_MAX, INT_MAX};
    Vector2i hi{INT_MIN, INT_MIN};
    _each([&](Vector2i c, const Entry&) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    });
    _used_rect = {lo, {hi.x - lo.x + 1, hi.y - lo.y + 1}};
    return _used_rect;
}

Vector2 TileMapLayer::map_to_local(Vector2i cell) const {
    const Vector2i t = get_tile_size();
    return {(cell.x + 0.5) * t.x, (cell.y + 0.5) * t.y};
}

Vector2i TileMapLayer::local_to_map(Vector2 local) const {
    const Vector2i t = get_tile_size();
    return {cell_of(local.x, t.x), cell_of(local.y, t.y)};
}

void TileMapLayer::_draw() {
    if (!_tile_set) {
        return;
    }
    const Vector2i t = get_tile_size();
    for (Vector2i c : get_used_cells()) {
        // Not null, since the coordinates come from the painted cells.
        const Cell& cell = _find(c)->cell;
        const TileSetAtlasSource* fonte = _tile_set->get_source(cell.source_id);
        if (!fonte || fonte->get_texture().empty()) {
            continue;
        }
        // The region may be larger than the cell. With 16-pixel cells, a 16 by 32 region in cell
        // (2, 3) starts at x = 32 and y = 4 * 16 - 32 = 32, so it also covers the cell above.
        const Rect2i r = fonte->get_tile_texture_region(cell.atlas_coords);
        const Rect2 source{{static_cast<double>(r.position.x), static_cast<double>(r.position.y)},
                           {static_cast<double>(r.size.x), static_cast<double>(r.size.y)}};
        // A tile taller or wider than the cell stands on the cell's bottom-left corner.
        const Rect2 dest{{static_cast<double>(c.x) * t.x, static_cast<double>(c.y + 1) * t.y - r.size.y}, source.size};
        const TileData* data = get_cell_tile_data(c);
        const bool fh = data && data->get_flip_h();
        const bool fv = data && data->get_flip_v();
        if (!data || !data->get_transpose()) {
            draw_texture_rect_region(fonte->get_texture(), dest, source, {}, fh, fv);
            continue;
        }
        // A transposed tile is a quarter turn of a mirrored one, drawn about its centre.
        double giro = std::numbers::pi / 2;
        bool flip_h = false;
        // The flips apply after the transpose. Taking a quarter turn as (x, y) to (-y, x), a
        // vertical flip before it gives (y, x), the plain transpose. With `fh` alone the turn is
        // enough, giving (-y, x); with `fv` alone three quarter turns give (y, -x); with both, a
        // horizontal flip before the turn gives (-y, -x).
        bool flip_v = !fh && !fv;
        if (fh && fv) {
            flip_h = true;
        } else if (fv) {
            giro = 3 * std::numbers::pi / 2;
        }
        // The origin moves to the tile's centre, so the rectangle below is placed around zero. The
        // transform is reset afterwards, or the following cells would be turned as well.
        draw_set_transform(dest.center(), giro);
        draw_texture_rect_region(fonte->get_texture(), {source.size / -2.0, source.size}, source, {}, flip_h, flip_v);
        draw_set_transform({});
    }
}

const TileData* TileMapLayer::_lookup(const Cell& c) const {
    const TileSetAtlasSource* fonte = _tile_set ? _tile_set->get_source(c.source_id) : nullptr;
    return fonte ? fonte->get_tile_data(c.atlas_coords, c.alternative) : nullptr;
}

void TileMapLayer::_refresh_if_stale() const {
    const uint64_t v = _tile_set ? _tile_set->get_version() : 0;
    if (v == _tile_set_version) {
        return;
    }
    _tile_set_version = v;
    // One changed version renews the pointers of all painted cells in a single pass; later reads
    // then cost only the comparison.
    _each([this](Vector2i, const Entry& e) { e.data = _lookup(e.cell); });
}

const TileMapLayer::Entry* TileMapLayer::_find(Vector2i coords) const {
    const Vector2i k = _chunk_of(coords);
    if (!_last_chunk || !(k == _last_chunk_coords)) {
        auto it = _chunks.find(k);
        if (it == _chunks.end()) {
            return nullptr;
        }
        // The map owns chunks through `unique_ptr`, so this address survives a rehash when other
        // chunks are added.
        _last_chunk = it->second.get();
        _last_chunk_coords = k;
    }
    const Entry& e = _last_chunk->cells[_slot_of(coords)];
    return e.cell.source_id == NO_SOURCE ? nullptr : &e;
}

// Visits painted cells in no fixed order. `fn` must not paint or erase, since that could change
// the map during the loop.
template <class Fn>
void TileMapLayer::_each(Fn&& fn) const {
    for (const auto& [k, chunk] : _chunks) {
        for (int i = 0; i < CHUNK * CHUNK; ++i) {
            const Entry& e = chunk->cells[static_cast<std::size_t>(i)];
            if (e.cell.source_id != NO_SOURCE) {
                // Undoes `_chunk_of` and `_slot_of`: slot 35 of chunk (-1, 0) has x bits 3 and y
                // bits 2, giving cell (-13, 2). Going back, -13 >> 4 is -1 and -13 & 15 is 3.
                fn(Vector2i{(k.x << CHUNK_BITS) | (i & (CHUNK - 1)), (k.y << CHUNK_BITS) | (i >> CHUNK_BITS)}, e);
            }
        }
    }
}

// Each edit of the cells has to end here, or `get_used_rect` would keep returning the old
// rectangle.
void TileMapLayer::_changed() {
    _used_rect_dirty = true;
    queue_redraw();
}

}  // namespace engine

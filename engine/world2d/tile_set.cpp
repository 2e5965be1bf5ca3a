/*
 * Keeps physics layers and custom data names in lists that only grow, so an index once handed out
 * stays valid, and holds the atlas sources in a map sorted by id. Adding a source moves the
 * version number, which tells holders of source pointers to fetch them again through get_source.
 */
#include "engine/world2d/tile_set.hpp"

#include <cstddef>

namespace engine {

int TileSet::add_physics_layer(PhysicsLayer layer) {
    _physics.push_back(layer);
    return static_cast<int>(_physics.size()) - 1;
}

uint32_t TileSet::get_physics_layer_collision_layer(int index) const {
    if (index < 0 || index >= get_physics_layers_count()) {
        return 0;
    }
    return _physics[static_cast<std::size_t>(index)].collision_layer;
}

uint32_t TileSet::get_physics_layer_collision_mask(int index) const {
    if (index < 0 || index >= get_physics_layers_count()) {
        return 0;
    }
    return _physics[static_cast<std::size_t>(index)].collision_mask;
}

int TileSet::add_custom_data_layer(std::string_view name) {
    if (int i = get_custom_data_layer_by_name(name); i >= 0) {
        return i;
    }
    _custom_layers.emplace_back(name);
    return static_cast<int>(_custom_layers.size()) - 1;
}

int TileSet::get_custom_data_layer_by_name(std::string_view name) const {
    for (std::size_t i = 0; i < _custom_layers.size(); ++i) {
        if (_custom_layers[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A null source becomes an empty atlas, so the returned reference has an object behind it.
TileSetAtlasSource& TileSet::add_source(int source_id, std::unique_ptr<TileSetAtlasSource> source) {
    if (!source) {
        source = std::make_unique<TileSetAtlasSource>();
    }
    ++_version;
    auto& slot = _sources[source_id];
    // Destroys the source that held this id before, so pointers into it dangle from here on; the
    // version has already moved.
    slot = std::move(source);
    return *slot;
}

TileSetAtlasSource* TileSet::get_source(int source_id) const {
    auto it = _sources.find(source_id);
    return it == _sources.end() ? nullptr : it->second.get();
}

std::vector<int> TileSet::get_source_ids() const {
    std::vector<int> ids;
    ids.reserve(_sources.size());
    for (const auto& [id, fonte] : _sources) {
        ids.push_back(id);
    }
    return ids;
}

}  // namespace engine

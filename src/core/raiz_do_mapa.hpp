#pragma once

namespace engine {
class TileMapLayer;
}  // namespace engine

// What the grid asks of a map scene's root beyond the map group: the layer
// that holds its ground, when the map names one. A node offering it is a map
// root even before it joins the group on entering the tree. The world's map
// scene root offers it; the grid finds it by a cast.
class RaizDoMapa {
public:
    virtual ~RaizDoMapa() = default;

    // Null when the map names no ground layer or it is gone.
    virtual engine::TileMapLayer* get_ground_layer() const = 0;
};

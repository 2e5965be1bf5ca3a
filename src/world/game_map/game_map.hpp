#pragma once

#include <string>
#include <string_view>

#include "engine/core/rect2.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/raiz_do_mapa.hpp"

namespace engine {
class TileMapLayer;
struct TiledObject;
}  // namespace engine

// The root of a map scene: where players enter the world and come back after
// death, how far the camera may go and which named region a point lies in.
// Regions are the metadata "zonas" (rectangles of map cells with "trilha",
// "nome", "pz", "floor"; the first match wins); "surface_bounds" replaces the
// ground layer's painted cells as the camera bounds.
class GameMap : public engine::Node2D, public RaizDoMapa {
public:
    static constexpr const char* CLASSE = "GameMap";
    static constexpr const char* SPAWN = "SpawnPoint";

    explicit GameMap(std::string_view name = "GameMap");

    // Reads the fields from a Tiled map's custom properties (the metadata
    // marks are set by the loader). Wrong types are reported and skipped.
    void aplicar_propriedades(const engine::TiledObject& objeto);
    bool set_property(std::string_view name, const engine::Variant& value) override;

    engine::Vector2 get_spawn_position(std::string_view marker = SPAWN) const;
    engine::Vector2 get_respawn_position() const;
    // The region holding a world point, or an empty dictionary.
    engine::Variant region_at(engine::Vector2 ponto) const;
    std::string get_display_name() const;
    // An empty rectangle means a camera without limits.
    engine::Rect2 get_camera_bounds() const;

    engine::TileMapLayer* get_ground_layer() const override;
    void set_ground_layer(engine::TileMapLayer* layer);

    std::string display_name;
    bool sky_lit = true;
    bool protection_zone = false;
    std::string respawn_marker;

private:
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;

    engine::WeakRef<engine::TileMapLayer> _ground_layer;
    std::string _ground_layer_name;  // from the map file, resolved when ready
};

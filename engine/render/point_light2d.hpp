#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/render/node2d.hpp"

namespace engine {

// A light in the world: its texture (a game path, usually a radial gradient)
// is centred on the node, scaled by `texture_scale` and the node's own scale,
// and added into the world's light map as colour × energy. Only a world with
// a `CanvasModulate` is lit; without one the world shows at full brightness
// and lights change nothing. Keeps its state headless; nothing is loaded
// until a renderer draws it.
class PointLight2D : public Node2D {
public:
    explicit PointLight2D(std::string_view name = {});

    void set_texture(std::string path) { _texture = std::move(path); }
    const std::string& get_texture() const { return _texture; }
    void set_color(Color c) { _color = c; }
    Color get_color() const { return _color; }
    void set_energy(double energia) { _energy = energia; }
    double get_energy() const { return _energy; }
    void set_texture_scale(double escala) { _texture_scale = escala; }
    double get_texture_scale() const { return _texture_scale; }
    void set_enabled(bool ligada) { _enabled = ligada; }
    bool is_enabled() const { return _enabled; }

private:
    std::string _texture;
    Color _color;
    double _energy = 1.0;
    double _texture_scale = 1.0;
    bool _enabled = true;
};

}  // namespace engine

/*
 * Keeps a view centre, `_center`, that follows the node's limited position, and derives the
 * drawing transform from it. The frame step and the forced update both go through `_advance`;
 * `get_canvas_transform` only reads `_center`, so a moved node shows after the next step or
 * `reset_smoothing`. `_jump` makes one step skip the smoothing.
 */
#include "engine/world2d/camera_2d.hpp"

#include <algorithm>

namespace engine {

namespace {

// The middle of a view of half-size `meio` along one axis of the limits.
double keep_inside(double c, double meio, double inicio, double tamanho) {
    // With a view larger than the limits `std::clamp` would get a low bound above its high one,
    // which is undefined. Half 200 in limits 0 to 300 gives the middle, 150.
    if (2.0 * meio >= tamanho) {
        return inicio + tamanho / 2.0;
    }
    return std::clamp(c, inicio + meio, inicio + tamanho - meio);
}

}  // namespace

Camera2D::Camera2D(std::string_view name) : Node2D(name) {
    tree_entered.connect([this] { _jump = true; }, this);
}

void Camera2D::set_zoom(Vector2 zoom) {
    // A zero or negative zoom would divide the view by nothing.
    _zoom = {zoom.x > 0.0 ? zoom.x : 1.0, zoom.y > 0.0 ? zoom.y : 1.0};
}

Vector2 Camera2D::get_target_position() const {
    return _limited(get_global_position() + _offset);
}

void Camera2D::reset_smoothing() {
    _center = get_target_position();
    _jump = false;
}

Transform2D Camera2D::get_canvas_transform() const {
    Transform2D t;
    t.x = {_zoom.x, 0.0};
    t.y = {0.0, _zoom.y};
    t.origin = {_viewport.x / 2.0 - _center.x * _zoom.x, _viewport.y / 2.0 - _center.y * _zoom.y};
    return t;
}

void Camera2D::_process(double delta) {
    _advance(delta);
}

void Camera2D::_advance(double delta) {
    const Vector2 alvo = get_target_position();
    if (_jump || !_smoothing) {
        _center = alvo;
        _jump = false;
        return;
    }
    // Capped at 1 so a long frame cannot overshoot: speed 5 over 0.3 s gives 1.5, taken as 1.
    const double passo = std::clamp(_speed * delta, 0.0, 1.0);
    // Limited again, since the old centre may predate a change of limits or zoom.
    _center = _limited(_center.lerp(alvo, passo));
}

Vector2 Camera2D::_limited(Vector2 center) const {
    if (!_limits.has_area()) {
        return center;
    }
    const Vector2 meio{_viewport.x / (2.0 * _zoom.x), _viewport.y / (2.0 * _zoom.y)};
    return {keep_inside(center.x, meio.x, _limits.position.x, _limits.size.x),
            keep_inside(center.y, meio.y, _limits.position.y, _limits.size.y)};
}

}  // namespace engine

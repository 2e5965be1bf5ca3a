#pragma once

#include <string_view>

#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"
#include "engine/render/node2d.hpp"

namespace engine {

// What a following camera sees: it aims at its own global position (plus an
// offset), keeps the view inside its limits and, with smoothing on, slides
// toward the aim in the frame step. It draws nothing; the renderer applies
// `get_canvas_transform` to the world. The first frame after entering the
// tree, `reset_smoothing` and a view that does not fit the limits all jump.
class Camera2D final : public Node2D {
public:
    static constexpr double DEFAULT_SMOOTHING_SPEED = 5.0;

    explicit Camera2D(std::string_view name = "Camera2D");

    // The size of the window in pixels; the renderer keeps it current.
    void set_viewport_size(Vector2 size) { _viewport = size; }
    Vector2 get_viewport_size() const { return _viewport; }
    // Greater than 1 shows the world larger.
    void set_zoom(Vector2 zoom);
    Vector2 get_zoom() const { return _zoom; }
    void set_offset(Vector2 offset) { _offset = offset; }
    Vector2 get_offset() const { return _offset; }

    // The world rectangle the view stays inside; an empty one means no limits.
    void set_limits(const Rect2& limits) { _limits = limits; }
    const Rect2& get_limits() const { return _limits; }

    void set_position_smoothing_enabled(bool ligado) { _smoothing = ligado; }
    bool is_position_smoothing_enabled() const { return _smoothing; }
    // The share of the remaining distance covered per second.
    void set_position_smoothing_speed(double speed) { _speed = speed > 0.0 ? speed : 0.0; }
    double get_position_smoothing_speed() const { return _speed; }

    // Where the camera aims now, kept inside the limits.
    Vector2 get_target_position() const;
    // The world point at the middle of the view.
    Vector2 get_screen_center_position() const { return _center; }
    // The view jumps to the aim now.
    void reset_smoothing();
    // Brings the view up to date now, without waiting for the next frame and
    // without time passing: the aim and the limits are applied; a smoothed
    // view keeps sliding from where it is.
    void force_update_scroll() { _advance(0.0); }

    // World to window: the view's middle lands at the middle of the window.
    Transform2D get_canvas_transform() const;

private:
    void _process(double delta) override;
    void _advance(double delta);
    Vector2 _limited(Vector2 center) const;

    Vector2 _viewport;
    Vector2 _zoom{1.0, 1.0};
    Vector2 _offset;
    Rect2 _limits;
    bool _smoothing = false;
    double _speed = DEFAULT_SMOOTHING_SPEED;
    Vector2 _center;
    bool _jump = true;
};

}  // namespace engine

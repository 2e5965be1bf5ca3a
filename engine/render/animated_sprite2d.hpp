#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/render/sprite_base.hpp"

namespace engine {

// Plays the named animations of an animation set in the frame step. It runs
// the same in every role (the dedicated server keeps frames and signals too)
// and pauses with the tree like any pausable node; an owner that only shows
// it may switch its step off in a tree nobody draws.
//
// Timing: a frame lasts 1 / (fps × speed); a looping animation wraps and
// emits `animation_looped`, a one-shot one stops on its last frame and emits
// `animation_finished` once. `frame_changed` fires on every frame change.
class AnimatedSprite2D : public SpriteBase {
public:
    explicit AnimatedSprite2D(std::string_view name = {});

    void set_sprite_frames(std::shared_ptr<const AnimationSet> set);
    const std::shared_ptr<const AnimationSet>& get_sprite_frames() const { return _set; }
    bool has_animation(std::string_view name) const { return _set && _set->has_animation(name); }

    // Plays `name` (empty: the current one) from its first frame unless it is
    // already the one playing, which just goes on. False, and nothing changes,
    // when the set has no such animation.
    bool play(std::string_view name = {}, double custom_speed = 1.0);
    void pause() { _playing = false; }
    // Stops and goes back to the first frame.
    void stop();
    bool is_playing() const { return _playing; }

    // Switches the shown animation (first frame) without starting it.
    bool set_animation(std::string_view name);
    const std::string& get_animation() const { return _animation; }
    void set_frame(int frame);
    int get_frame() const { return _frame; }
    int get_frame_count() const { return _set ? _set->get_frame_count(_animation) : 0; }
    double get_frame_progress() const { return _progress; }
    void set_speed_scale(double escala) { _speed_scale = escala; }
    double get_speed_scale() const { return _speed_scale; }

    // The size of one frame of the set; zero without a set.
    Vector2i get_frame_size() const { return _set ? _set->get_frame_size() : Vector2i{}; }

    std::string shown_texture() const override { return _set ? _set->get_texture() : std::string{}; }
    Rect2 shown_region() const override;

    Signal<> animation_finished;
    Signal<> animation_looped;
    Signal<> animation_changed;
    Signal<> frame_changed;

protected:
    void _process(double delta) override;

private:
    void _set_frame_internal(int frame);

    std::shared_ptr<const AnimationSet> _set;
    std::string _animation;
    int _frame = 0;
    double _progress = 0.0;  // of the current frame, 0 to 1
    double _speed_scale = 1.0;
    double _custom_speed = 1.0;
    bool _playing = false;
};

}  // namespace engine

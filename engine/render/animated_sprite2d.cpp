/*
 * Turns elapsed time into frame numbers. _process adds up fractions of a frame in _progress and
 * steps _frame each time a whole one is reached. Frame changes go through _set_frame_internal,
 * which restarts the fraction and emits frame_changed. Signals are emitted in the middle of these
 * steps, so a handler may already have called play or stop when control returns.
 */
#include "engine/render/animated_sprite2d.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int MAX_FRAMES_PER_STEP = 1000;  // a stalled frame never loops for long

}  // namespace

AnimatedSprite2D::AnimatedSprite2D(std::string_view name) : SpriteBase(name) {
    set_process(true);
}

// Playback stops even if the new set has an animation of the same name. A null set leaves the name
// empty and the frame at 0.
void AnimatedSprite2D::set_sprite_frames(std::shared_ptr<const AnimationSet> set) {
    _set = std::move(set);
    _playing = false;
    _animation = _set ? _set->first_animation_name() : std::string{};
    _set_frame_internal(0);
    animation_changed.emit();
}

bool AnimatedSprite2D::play(std::string_view name, double custom_speed) {
    const std::string alvo = name.empty() ? _animation : std::string(name);
    if (!has_animation(alvo)) {
        return false;
    }
    // Stored before the early return, so play() on the running animation still changes its speed.
    _custom_speed = custom_speed;
    if (alvo == _animation && _playing) {
        return true;
    }
    if (alvo != _animation) {
        _animation = alvo;
        _set_frame_internal(0);
        animation_changed.emit();
    } else if (const auto* a = _set->find(alvo); a && !a->loop && _frame >= get_frame_count() - 1) {
        _set_frame_internal(0);  // a finished one-shot plays again from the start
    }
    _playing = true;
    return true;
}

void AnimatedSprite2D::stop() {
    _playing = false;
    _set_frame_internal(0);
}

bool AnimatedSprite2D::set_animation(std::string_view name) {
    if (!has_animation(name)) {
        return false;
    }
    if (name != _animation) {
        _animation = std::string(name);
        _set_frame_internal(0);
        animation_changed.emit();
    }
    return true;
}

void AnimatedSprite2D::set_frame(int frame) {
    const int total = get_frame_count();
    // The zero case is separate because std::clamp needs its lower bound not above the upper one,
    // and total - 1 would be -1.
    _set_frame_internal(total <= 0 ? 0 : std::clamp(frame, 0, total - 1));
}

void AnimatedSprite2D::_set_frame_internal(int frame) {
    // Restarts the frame's time even when the number stays the same, as in a one-frame loop.
    _progress = 0.0;
    if (frame == _frame) {
        return;
    }
    _frame = frame;
    queue_redraw();
    frame_changed.emit();
}

Rect2 AnimatedSprite2D::shown_region() const {
    return _set ? _set->frame_region(_animation, _frame) : Rect2{};
}

void AnimatedSprite2D::_process(double delta) {
    if (!_playing || !_set) {
        return;
    }
    const AnimationSet::Animation* a = _set->find(_animation);
    const double velocidade = a ? a->fps * _speed_scale * _custom_speed : 0.0;
    if (!a || !std::isfinite(velocidade) || velocidade <= 0.0 || !std::isfinite(delta) || delta <= 0.0) {
        return;
    }
    // At 8 fps and normal speed, a delta of 0.25 adds 2.0, which is two steps of the loop below.
    _progress += delta * velocidade;
    const int total = static_cast<int>(a->frames.size());
    for (int passos = 0; _progress >= 1.0 && _playing && passos < MAX_FRAMES_PER_STEP; ++passos) {
        // Kept aside because _set_frame_internal clears _progress; losing it would make the
        // animation run slow.
        const double resto = _progress - 1.0;
        if (_frame + 1 < total) {
            _set_frame_internal(_frame + 1);
        } else if (a->loop) {
            _set_frame_internal(0);
            animation_looped.emit();
        } else {
            _progress = 0.0;
            _playing = false;
            animation_finished.emit();
            return;
        }
        _progress = resto;
        if (_set->find(_animation) != a) {
            return;  // a handler switched the animation
        }
    }
    // Reached with a whole frame left after the step limit or a stop by a handler; the backlog is
    // dropped.
    if (_progress >= 1.0) {
        _progress = 0.0;
    }
}

}  // namespace engine

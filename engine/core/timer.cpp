/*
 * Counts a delay down in the frame or the physics callback, whichever is selected, and emits
 * `timeout` at most once per tick.
 */
#include "engine/core/timer.hpp"

namespace engine {

Timer::Timer(std::string_view name) : Node(name) {}

void Timer::start(double seconds) {
    if (seconds > 0.0) {
        _wait = seconds;
    }
    _left = _wait;
}

void Timer::_ready() {
    if (_autostart) {
        start();
    }
}

void Timer::_process(double delta) {
    if (_callback == Callback::IDLE) {
        _tick(delta);
    }
}

void Timer::_physics_process(double delta) {
    if (_callback == Callback::PHYSICS) {
        _tick(delta);
    }
}

void Timer::_tick(double delta) {
    if (_paused || _left <= 0.0) {
        return;
    }
    _left -= delta;
    if (_left > 0.0) {
        return;
    }
    if (_one_shot) {
        _left = 0.0;
    } else {
        // Keep the cadence: the overshoot comes off the next period.
        _left += _wait;
        // With a wait of 1.0 and 0.2 left, a delta of 0.5 leaves 0.7; a delta of 2.0 restarts a
        // full period.
        if (_left <= 0.0) {
            _left = _wait;
        }
    }
    timeout.emit();
}

}  // namespace engine

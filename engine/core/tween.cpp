/*
 * Runs a list of steps one after another, each holding tweeners that advance together, and maps
 * linear time to eased values. The tree drives it through `_tree_step`, which applies the binding
 * and pause rules, or a caller does through `custom_step`; both end in `_advance`. Tweeners take
 * the time by reference and hand back what they did not use, and that remainder flows into the
 * next step within the same call.
 */
#include "engine/core/tween.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"

namespace engine {

namespace {

// Four parabolas joined end to end. Since n is d squared, the first reaches exactly 1 at t = 1/d;
// the others dip to 0.75, 0.9375 and 0.984375 and return to 1.
double bounce_out(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) {
        return n * t * t;
    }
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" form of each transition; the other eases are built from it.
double ease_in(TransitionType trans, double t) {
    constexpr double pi = std::numbers::pi;
    switch (trans) {
    case TransitionType::LINEAR:
        return t;
    case TransitionType::SINE:
        return 1.0 - std::cos(t * pi / 2.0);
    case TransitionType::QUAD:
        return t * t;
    case TransitionType::CUBIC:
        return t * t * t;
    case TransitionType::QUART:
        return t * t * t * t;
    case TransitionType::QUINT:
        return t * t * t * t * t;
    case TransitionType::EXPO:
        return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
    case TransitionType::CIRC:
        return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    case TransitionType::BACK: {
        constexpr double s = 1.70158;
        return t * t * ((s + 1.0) * t - s);
    }
    case TransitionType::ELASTIC:
        // The ends are returned as they are, because the formula gives about -0.0005 at 0 instead
        // of 0.
        if (t <= 0.0 || t >= 1.0) {
            return t;
        }
        return -std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.075) * (2.0 * pi) / 0.3);
    case TransitionType::BOUNCE:
        return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

}  // namespace

// OUT is IN mirrored in both axes; the mixed eases squeeze one form into each half. With QUAD at t
// = 0.25, IN gives 0.0625, OUT 0.4375 and IN_OUT 0.125.
double ease_value(TransitionType trans, EaseType ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case EaseType::IN:
        return ease_in(trans, t);
    case EaseType::OUT:
        return 1.0 - ease_in(trans, 1.0 - t);
    case EaseType::IN_OUT:
        return t < 0.5 ? ease_in(trans, 2.0 * t) / 2.0 : 1.0 - ease_in(trans, 2.0 - 2.0 * t) / 2.0;
    case EaseType::OUT_IN:
        return t < 0.5 ? (1.0 - ease_in(trans, 1.0 - 2.0 * t)) / 2.0 : 0.5 + ease_in(trans, 2.0 * t - 1.0) / 2.0;
    }
    return t;
}

bool IntervalTweener::_step(double& delta) {
    _elapsed += delta;
    if (_elapsed < _duration) {
        delta = 0.0;
        return false;
    }
    // The overshoot goes back to the caller: a duration of 0.5 with 0.45 elapsed and a delta of
    // 0.1 returns 0.05.
    delta = _elapsed - _duration;
    finished.emit();
    return true;
}

// Keeps the owner's id, not its pointer, so it can be checked after the owner is freed. The flag
// tells a callback without an owner from one whose owner is gone.
CallbackTweener::CallbackTweener(std::function<void()> fn, const Object* owner)
    : _fn(std::move(fn)), _owner(owner ? owner->get_instance_id() : 0), _has_owner(owner != nullptr) {}

bool CallbackTweener::_step(double& delta) {
    _elapsed += delta;
    if (_elapsed < _delay) {
        delta = 0.0;
        return false;
    }
    delta = _elapsed - _delay;
    if (_fn) {
        _fn();
    }
    finished.emit();
    return true;
}

Tweener& Tween::_append(std::unique_ptr<Tweener> t) {
    // The first tweener opens a step whatever the flags say, and chain() wins over both parallel
    // settings. The two `_next` flags are cleared below, so they affect one tweener only.
    const bool lado_a_lado = !_steps.empty() && !_next_chain && (_parallel || _next_parallel);
    if (!lado_a_lado) {
        _steps.emplace_back();
    }
    _next_parallel = false;
    _next_chain = false;
    _steps.back().push_back(std::move(t));
    return *_steps.back().back();
}

IntervalTweener& Tween::tween_interval(double seconds) {
    return static_cast<IntervalTweener&>(_append(std::make_unique<IntervalTweener>(seconds)));
}

CallbackTweener& Tween::tween_callback(std::function<void()> fn, const Object* owner) {
    return static_cast<CallbackTweener&>(_append(std::make_unique<CallbackTweener>(std::move(fn), owner)));
}

Tween& Tween::parallel() {
    _next_parallel = true;
    return *this;
}

Tween& Tween::set_parallel(bool lado_a_lado) {
    _parallel = lado_a_lado;
    return *this;
}

Tween& Tween::chain() {
    _next_chain = true;
    return *this;
}

Tween& Tween::set_loops(int loops) {
    // A negative count becomes 0, which means endless.
    _loops = std::max(0, loops);
    return *this;
}

Tween& Tween::bind_node(Node* node) {
    // Kept apart from the weak reference, so that a freed node can be told from no node at all.
    _bound = node != nullptr;
    _bound_node = node;
    return *this;
}

void Tween::kill() {
    _dead = true;
    _running = false;
}

// Rewinds without killing: play() then begins again at the first step, and `_start_step` resets
// its tweeners.
void Tween::stop() {
    _running = false;
    _current = 0;
    _loops_done = 0;
    _step_started = false;
}

void Tween::_start_step() {
    for (auto& t : _steps[_current]) {
        t->_start();
    }
    _step_started = true;
}

bool Tween::custom_step(double delta) {
    if (_dead) {
        return false;
    }
    return _advance(delta);
}

bool Tween::_tree_step(double delta, bool tree_paused) {
    if (_dead) {
        return false;
    }
    if (_bound && !_bound_node.get()) {
        kill();
        return false;
    }
    if (!_running) {
        // True keeps a paused tween alive; false would report it as over.
        return true;
    }
    bool pode = true;
    switch (_pause_mode) {
    case PauseMode::BOUND:
        // The bound node can be used directly here, as a freed one has already ended the tween
        // above.
        pode = _bound ? _bound_node->can_process() : !tree_paused;
        break;
    case PauseMode::STOP:
        pode = !tree_paused;
        break;
    case PauseMode::PROCESS:
        pode = true;
        break;
    }
    return pode ? _advance(delta) : true;
}

bool Tween::_advance(double delta) {
    if (_steps.empty()) {
        Log::error("Tween: started with nothing to do");
        kill();
        return false;
    }
    double resto = delta * _speed;
    // Each pass either finishes a step or uses up the time; a loop of steps
    // that take no time at all ends after one round so it cannot hang a frame.
    std::size_t passos_sem_tempo = 0;
    while (!_dead) {
        if (!_step_started) {
            _start_step();
        }
        bool todos = true;
        // The step ends with its slowest tweener, so the smallest remainder counts: given 0.3,
        // durations of 0.1 and 0.2 leave 0.2 and 0.1, and the next step gets 0.1.
        double sobra = resto;
        for (auto& t : _steps[_current]) {
            // Asked before each tweener, since a setter or callback run just before may have freed
            // the target.
            if (!t->_target_alive()) {
                kill();
                return false;
            }
            double d = resto;
            if (!t->_step(d)) {
                todos = false;
            }
            sobra = std::min(sobra, d);
        }
        if (!todos) {
            return true;
        }
        step_finished.emit(static_cast<int>(_current));
        _step_started = false;
        ++_current;
        // Counts consecutive steps that used no time. Any step that does resets it, so it reaches
        // the number of steps only after a full round without duration.
        passos_sem_tempo = sobra >= resto ? passos_sem_tempo + 1 : 0;
        resto = sobra;
        if (_current >= _steps.size()) {
            _current = 0;
            ++_loops_done;
            loop_finished.emit(_loops_done - 1);
            const bool acabou = _loops != 0 && _loops_done >= _loops;
            if (acabou || passos_sem_tempo >= _steps.size()) {
                if (!acabou) {
                    Log::warning("Tween: endless loop with no duration stopped");
                }
                // Killed before the signal, so handlers of `finished` see is_valid() as false.
                kill();
                finished.emit();
                return false;
            }
        }
        // Time left over, for instance from a zero-length step, carries into
        // the next step in the same frame.
    }
    return false;
}

}  // namespace engine

#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"

namespace engine {

class Node;

enum class TransitionType { LINEAR, SINE, QUAD, CUBIC, QUART, QUINT, EXPO, CIRC, BACK, ELASTIC, BOUNCE };
enum class EaseType { IN, OUT, IN_OUT, OUT_IN };

// The eased fraction for a linear fraction `t` in [0, 1].
double ease_value(TransitionType trans, EaseType ease, double t);

inline double tween_lerp(double a, double b, double t) { return a + (b - a) * t; }
inline Vector2 tween_lerp(Vector2 a, Vector2 b, double t) { return a.lerp(b, t); }
inline Color tween_lerp(Color a, Color b, double t) { return a.lerp(b, t); }

// One piece of a tween: a timed change, a pause or a call.
class Tweener {
public:
    virtual ~Tweener() = default;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    Signal<> finished;

protected:
    Tweener() = default;

private:
    friend class Tween;
    // Advances by `delta`; true once done, with the unused time left in `delta`.
    virtual bool _step(double& delta) = 0;
    virtual void _start() { _elapsed = 0.0; }
    // False when the thing being changed is gone: the tween then stops.
    virtual bool _target_alive() const { return true; }

protected:
    double _elapsed = 0.0;
    TransitionType _trans = TransitionType::LINEAR;
    EaseType _ease = EaseType::IN_OUT;
};

// Changes a value from a start to a final value over a duration, through a
// setter. The start is read from the getter when the tweener starts, unless
// given with `from`.
template <class T>
class PropertyTweener final : public Tweener {
public:
    PropertyTweener(const Object* target, std::function<T()> get, std::function<void(T)> set, T final_value,
                    double duration)
        : _target(target ? target->get_instance_id() : 0),
          _has_target(target != nullptr),
          _get(std::move(get)),
          _set(std::move(set)),
          _final(final_value),
          _duration(duration) {}

    PropertyTweener& from(T start) { _from = start; return *this; }
    PropertyTweener& from_current() { _from.reset(); return *this; }
    PropertyTweener& as_relative() { _relative = true; return *this; }
    PropertyTweener& set_delay(double seconds) { _delay = seconds; return *this; }
    PropertyTweener& set_trans(TransitionType t) { _trans = t; return *this; }
    PropertyTweener& set_ease(EaseType e) { _ease = e; return *this; }

private:
    void _start() override {
        _elapsed = 0.0;
        _begun = false;
    }
    bool _target_alive() const override { return !_has_target || is_instance_valid(_target); }
    bool _step(double& delta) override {
        _elapsed += delta;
        if (_elapsed < _delay) {
            delta = 0.0;
            return false;
        }
        if (!_begun) {
            _begun = true;
            _start_value = _from ? *_from : (_get ? _get() : _final);
            _end_value = _relative ? _start_value + _final : _final;
        }
        const double t = _duration > 0.0 ? (_elapsed - _delay) / _duration : 1.0;
        if (t >= 1.0) {
            _set(_end_value);
            delta = _elapsed - _delay - _duration;
            finished.emit();
            return true;
        }
        _set(tween_lerp(_start_value, _end_value, ease_value(_trans, _ease, t)));
        delta = 0.0;
        return false;
    }

    ObjectId _target;
    bool _has_target;
    std::function<T()> _get;
    std::function<void(T)> _set;
    T _final;
    double _duration;
    double _delay = 0.0;
    std::optional<T> _from;
    bool _relative = false;
    bool _begun = false;
    T _start_value{};
    T _end_value{};
};

// Waits for a time.
class IntervalTweener final : public Tweener {
public:
    explicit IntervalTweener(double seconds) : _duration(seconds) {}

private:
    bool _step(double& delta) override;
    double _duration;
};

// Calls a function once, optionally after a delay.
class CallbackTweener final : public Tweener {
public:
    CallbackTweener(std::function<void()> fn, const Object* owner);
    CallbackTweener& set_delay(double seconds) { _delay = seconds; return *this; }

private:
    bool _step(double& delta) override;
    bool _target_alive() const override { return !_has_owner || is_instance_valid(_owner); }

    std::function<void()> _fn;
    ObjectId _owner;
    bool _has_owner;
    double _delay = 0.0;
};

// A sequence of steps, each one or more tweeners running side by side. Made by
// the scene tree (or a node, which binds it), it is first advanced in the tree's
// next tween pass, processes in the frame or the physics step, and is killed once done, when
// killed, or when its bound node or a tweener's target is freed.
class Tween final : public Object {
public:
    enum class ProcessMode { IDLE, PHYSICS };
    enum class PauseMode { BOUND, STOP, PROCESS };

    template <class T>
    PropertyTweener<T>& tween_property(const Object* target, std::function<T()> get, std::function<void(T)> set,
                                       T final_value, double duration) {
        auto t = std::make_unique<PropertyTweener<T>>(target, std::move(get), std::move(set), final_value, duration);
        t->set_trans(_default_trans).set_ease(_default_ease);
        return static_cast<PropertyTweener<T>&>(_append(std::move(t)));
    }
    template <class T>
    PropertyTweener<T>& tween_method(std::function<void(T)> set, T from, T to, double duration,
                                     const Object* target = nullptr) {
        PropertyTweener<T>& t = tween_property<T>(target, nullptr, std::move(set), to, duration);
        t.from(from);
        return t;
    }
    IntervalTweener& tween_interval(double seconds);
    CallbackTweener& tween_callback(std::function<void()> fn, const Object* owner = nullptr);

    // The next tweener runs alongside the previous one.
    Tween& parallel();
    // Every tweener added after this runs alongside the previous ones.
    Tween& set_parallel(bool lado_a_lado = true);
    // The next tweener starts a new step even in parallel mode.
    Tween& chain();
    // 0 repeats forever.
    Tween& set_loops(int loops = 0);
    Tween& set_trans(TransitionType t) { _default_trans = t; return *this; }
    Tween& set_ease(EaseType e) { _default_ease = e; return *this; }
    Tween& set_process_mode(ProcessMode m) { _process_mode = m; return *this; }
    Tween& set_pause_mode(PauseMode m) { _pause_mode = m; return *this; }
    Tween& set_speed_scale(double k) { _speed = k; return *this; }
    Tween& bind_node(Node* node);

    void kill();
    void stop();
    void pause() { _running = false; }
    void play() { if (!_dead) { _running = true; } }
    bool is_running() const { return _running && !_dead; }
    bool is_valid() const { return !_dead; }
    ProcessMode get_process_mode() const { return _process_mode; }

    // Advances by `delta` whatever the pause state; false once finished.
    bool custom_step(double delta);

    Signal<> finished;
    Signal<int> step_finished;
    Signal<int> loop_finished;

private:
    friend class SceneTree;

    Tweener& _append(std::unique_ptr<Tweener> t);
    // Called by the tree: advances unless paused; false once the tween is over.
    bool _tree_step(double delta, bool tree_paused);
    bool _advance(double delta);
    void _start_step();

    std::vector<std::vector<std::unique_ptr<Tweener>>> _steps;
    std::size_t _current = 0;
    int _loops = 1;
    int _loops_done = 0;
    bool _parallel = false;
    bool _next_parallel = false;
    bool _next_chain = false;
    bool _running = true;
    bool _dead = false;
    bool _step_started = false;
    bool _bound = false;
    WeakRef<Node> _bound_node;
    double _speed = 1.0;
    TransitionType _default_trans = TransitionType::LINEAR;
    EaseType _default_ease = EaseType::IN_OUT;
    ProcessMode _process_mode = ProcessMode::IDLE;
    PauseMode _pause_mode = PauseMode::BOUND;
};

}  // namespace engine

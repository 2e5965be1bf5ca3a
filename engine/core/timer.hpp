#pragma once

#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace engine {

// A countdown that lives in the tree as a node: it stops with its owner's
// pause state and is freed with its parent, so its `timeout` never outlives
// the node that made it.
class Timer final : public Node {
public:
    enum class Callback { IDLE, PHYSICS };

    explicit Timer(std::string_view name = "Timer");

    void set_wait_time(double seconds) { _wait = seconds; }
    double get_wait_time() const { return _wait; }
    void set_one_shot(bool um) { _one_shot = um; }
    bool is_one_shot() const { return _one_shot; }
    void set_autostart(bool sim) { _autostart = sim; }
    void set_callback(Callback c) { _callback = c; }
    void set_paused(bool p) { _paused = p; }
    bool is_paused() const { return _paused; }

    // Starts (or restarts) with `seconds`, or the wait time when not positive.
    void start(double seconds = -1.0);
    void stop() { _left = 0.0; }
    bool is_stopped() const { return _left <= 0.0; }
    double get_time_left() const { return _left > 0.0 ? _left : 0.0; }

    Signal<> timeout;

private:
    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;
    void _tick(double delta);

    double _wait = 1.0;
    double _left = 0.0;
    bool _one_shot = false;
    bool _autostart = false;
    bool _paused = false;
    Callback _callback = Callback::IDLE;
};

}  // namespace engine

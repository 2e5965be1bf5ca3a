#pragma once

#include <string_view>

#include "engine/ui/range.hpp"

namespace engine {

// A bar filled to its value ("background" and "fill" styles), with the
// percentage written over it when asked. Busy (indeterminate): a block runs
// back and forth for as long as the state lasts, whatever the value.
class ProgressBar final : public Range {
public:
    static constexpr double BUSY_SPEED = 0.8;  // sweeps a second
    static constexpr double BUSY_BLOCK = 0.25;  // of the width

    explicit ProgressBar(std::string_view name = {});

    void set_show_percentage(bool on) { _show_percentage = on; queue_redraw(); }
    void set_indeterminate(bool on);
    bool is_indeterminate() const { return _busy; }
    std::string_view get_theme_kind() const override { return "ProgressBar"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    void _process(double delta) override;

    bool _show_percentage = false;
    bool _busy = false;
    double _phase = 0.0;
};

}  // namespace engine

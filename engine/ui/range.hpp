#pragma once

#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {

// A value between a minimum and a maximum, snapped to `step` (0: no
// snapping) counted from the minimum. `value_changed` fires only when the
// value really changes.
class Range : public Control {
public:
    explicit Range(std::string_view name = {}) : Control(name) {}

    void set_min(double v);
    double get_min() const { return _min; }
    void set_max(double v);
    double get_max() const { return _max; }
    void set_step(double v) { _step = v; set_value(_value); }
    double get_step() const { return _step; }
    void set_value(double v);
    void set_value_no_signal(double v);
    double get_value() const { return _value; }
    // Where the value sits from 0 (minimum) to 1 (maximum).
    double get_as_ratio() const;
    void set_as_ratio(double r) { set_value(_min + r * (_max - _min)); }

    Signal<double> value_changed;

protected:
    virtual void _value_changed() {}

private:
    double _snap(double v) const;

    double _min = 0.0;
    double _max = 100.0;
    double _step = 1.0;
    double _value = 0.0;
};

}  // namespace engine

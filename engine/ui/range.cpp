/*
 * Keeps the value on its step grid and inside its limits: setters funnel through `_snap`, so
 * moving a limit may also move the value.
 */
#include "engine/ui/range.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Steps count from the minimum: with minimum 5 and step 10, 12 becomes 15.
double Range::_snap(double v) const {
    if (_step > 0.0) {
        v = _min + std::round((v - _min) / _step) * _step;
    }
    return std::clamp(v, _min, std::max(_min, _max));
}

void Range::set_min(double v) {
    _min = v;
    set_value(_value);
}

void Range::set_max(double v) {
    _max = v;
    set_value(_value);
}

void Range::set_value(double v) {
    const double antes = _value;
    set_value_no_signal(v);
    if (_value != antes) {
        value_changed.emit(_value);
    }
}

void Range::set_value_no_signal(double v) {
    if (!std::isfinite(v)) {
        return;
    }
    _value = _snap(v);
    _value_changed();
    queue_redraw();
}

double Range::get_as_ratio() const {
    return _max > _min ? (_value - _min) / (_max - _min) : 0.0;
}

}  // namespace engine

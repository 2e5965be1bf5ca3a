#pragma once

#include <string_view>

#include "engine/ui/range.hpp"

namespace engine {

// A horizontal track with a grabber: dragged or clicked with the mouse,
// stepped with the wheel or the arrow keys while focused. The grabber is the
// theme's icon "grabber" ("grabber_highlight" while hovered or dragged,
// "grabber_disabled" when not editable) when it has one, else a disc.
class HSlider final : public Range {
public:
    explicit HSlider(std::string_view name = {});

    void set_editable(bool on) { _editable = on; queue_redraw(); }
    std::string_view get_theme_kind() const override { return "HSlider"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(const InputEvent& event) override;

private:
    void _set_from_x(double x);
    double _keyboard_step() const;

    bool _dragging = false;
    bool _editable = true;
};

}  // namespace engine

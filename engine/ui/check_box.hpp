#pragma once

#include <string>
#include <string_view>

#include "engine/ui/button.hpp"

namespace engine {

// A toggle button with a box at its left: ticked while pressed. The box is
// drawn from two pictures when given (ticked and clear), else from the
// theme's icons "checked", "unchecked", "checked_disabled" and
// "unchecked_disabled" when it has them, else from its colours
// ("check_box_color", "check_color").
class CheckBox final : public Button {
public:
    explicit CheckBox(std::string_view name = {}, std::string text = {});

    void set_check_icons(std::string checked, std::string unchecked);
    std::string_view get_theme_kind() const override { return "CheckBox"; }

protected:
    void _draw() override;
    double _left_extra() const override;

private:
    std::string _checked;
    std::string _unchecked;
};

}  // namespace engine

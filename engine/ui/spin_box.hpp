#pragma once

#include <string_view>

#include "engine/ui/range.hpp"

namespace engine {

class LineEdit;

// A whole-number field with up and down arrows: typed digits are read when
// the field is submitted or loses the focus (anything that is not a number
// puts the last value back), and the arrows, the wheel and the Up/Down keys
// step by `step`. Always within the range.
class SpinBox final : public Range {
public:
    static constexpr double ARROWS_WIDTH = 16.0;

    explicit SpinBox(std::string_view name = {});

    LineEdit& get_line_edit() const { return *_field; }
    // Reads what was typed now, as submitting the field would.
    void apply_text() { _read_field(); }
    std::string_view get_theme_kind() const override { return "SpinBox"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(const InputEvent& event) override;
    void _value_changed() override;

private:
    void _read_field();

    LineEdit* _field = nullptr;
};

}  // namespace engine

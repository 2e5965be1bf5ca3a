#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

// Text in a rectangle: lines split at "\n" (and, with word wrap, at spaces
// to fit the width), aligned horizontally and vertically, with an optional
// outline and drop shadow, upper-cased on request (accented letters too),
// and cut with "…" when it overruns the width. Its text is a message of
// the translation service while auto-translate is on. The pointer passes
// through a label by default.
class Label : public Control {
public:
    enum class HAlign { LEFT, CENTER, RIGHT };
    enum class VAlign { TOP, CENTER, BOTTOM };

    explicit Label(std::string_view name = {}, std::string text = {});

    void set_text(std::string text);
    const std::string& get_text() const { return _text; }
    // The text as shown: translated and upper-cased when asked.
    std::string get_displayed_text() const;
    void set_horizontal_alignment(HAlign a) { _halign = a; queue_redraw(); }
    HAlign get_horizontal_alignment() const { return _halign; }
    void set_vertical_alignment(VAlign a) { _valign = a; queue_redraw(); }
    VAlign get_vertical_alignment() const { return _valign; }
    void set_autowrap(bool on) { _autowrap = on; update_minimum_size(); }
    bool has_autowrap() const { return _autowrap; }
    // Cut with "…" instead of growing wider than the rectangle.
    void set_ellipsis(bool on) { _ellipsis = on; update_minimum_size(); }
    bool has_ellipsis() const { return _ellipsis; }
    void set_uppercase(bool on) { _uppercase = on; update_minimum_size(); }
    bool is_uppercase() const { return _uppercase; }
    // The lines as laid out at the current width.
    std::vector<std::string> get_lines() const;
    int get_line_count() const { return static_cast<int>(get_lines().size()); }

    bool set_property(std::string_view name, const Variant& value) override;
    std::string_view get_theme_kind() const override { return "Label"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _on_resized() override;

private:
    std::vector<std::string> _lines_for(double width) const;
    double _line_step() const;

    std::string _text;
    HAlign _halign = HAlign::LEFT;
    VAlign _valign = VAlign::TOP;
    bool _autowrap = false;
    bool _ellipsis = false;
    bool _uppercase = false;
};

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/base_button.hpp"

namespace engine {

// A button with a text and an optional icon (a picture's game path, drawn
// in a square of `icon_size`, scaled and centred), styled per state by the
// theme's "normal", "hover", "pressed", "disabled" and "focus" boxes and
// "font_*_color" colours. Its text is a translated message unless
// auto-translate is off; a line break in it starts a new line.
class Button : public BaseButton {
public:
    enum class Align { LEFT, CENTER, RIGHT };

    explicit Button(std::string_view name = {}, std::string text = {});

    void set_text(std::string text);
    const std::string& get_text() const { return _text; }
    std::string get_displayed_text() const { return tr_text(_text); }
    void set_icon(std::string texture, double icon_size = 0.0);
    const std::string& get_icon() const { return _icon; }
    void set_alignment(Align a) { _align = a; queue_redraw(); }
    // The name screen readers would say; the text when not set.
    void set_accessible_name(std::string name) { _accessible = std::move(name); }
    std::string get_accessible_name() const { return _accessible.empty() ? get_displayed_text() : _accessible; }
    // The box of the current state.
    StyleBox get_state_stylebox() const;
    Color get_state_font_color() const;

    bool set_property(std::string_view name, const Variant& value) override;
    std::string_view get_theme_kind() const override { return "Button"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    // Room kept at the left for what a subclass draws there (a check box's box).
    virtual double _left_extra() const { return 0.0; }
    double _icon_side() const;
    // The text's lines: a line break starts a new one.
    static std::vector<std::string> _linhas(const std::string& texto);

private:
    std::string _text;
    std::string _icon;
    double _icon_size = 0.0;
    Align _align = Align::CENTER;
    std::string _accessible;
};

}  // namespace engine

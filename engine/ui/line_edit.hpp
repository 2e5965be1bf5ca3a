#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {

// A one-line text field. Text is UTF-8 and the caret and selection count
// code points, so an accented letter is one step and one Backspace.
// Typing and pasting drop control characters and stop at `max_length` code
// points (0: no limit); what does not fit is left out, never half a letter.
// A secret field shows one `secret_character` per code point. `text_changed`
// fires on every edit by the user (not on `set_text`), `text_submitted` on
// Enter. The box swaps to the theme's "focus" style while it has the focus.
class LineEdit : public Control {
public:
    explicit LineEdit(std::string_view name = {});

    void set_text(std::string text);
    const std::string& get_text() const { return _text; }
    void set_placeholder(std::string text) { _placeholder = std::move(text); queue_redraw(); }
    const std::string& get_placeholder() const { return _placeholder; }
    void set_secret(bool on) { _secret = on; queue_redraw(); }
    bool is_secret() const { return _secret; }
    void set_secret_character(std::string c) { _secret_char = std::move(c); queue_redraw(); }
    // Cuts a longer current text too.
    void set_max_length(std::size_t code_points);
    std::size_t get_max_length() const { return _max_length; }
    void set_editable(bool on);
    bool is_editable() const { return _editable; }

    void set_caret_column(std::size_t column);
    std::size_t get_caret_column() const { return _caret; }
    void select(std::size_t from, std::size_t to);
    void select_all();
    void deselect() { _anchor = _caret; queue_redraw(); }
    bool has_selection() const { return _anchor != _caret; }
    std::string get_selected_text() const;
    // Replaces the selection (or inserts at the caret) as typing would.
    void insert_text_at_caret(std::string_view text);
    void delete_selection();
    // What the field shows: the text, or its mask when secret.
    std::string get_displayed_text() const;

    bool is_text_field() const override { return _editable; }
    bool set_property(std::string_view name, const Variant& value) override;
    std::string_view get_theme_kind() const override { return "LineEdit"; }

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(const InputEvent& event) override;

private:
    std::size_t _length() const;
    // The code point nearest to a local x.
    std::size_t _column_at(double x) const;
    double _x_of(std::size_t column) const;
    bool _key(const InputEvent& event);
    void _move_caret(std::size_t column, bool extend);
    void _erase(std::size_t from, std::size_t to);
    void _edited();
    void _keep_caret_visible();

    std::string _text;
    std::string _placeholder;
    std::string _secret_char = "\xE2\x80\xA2";  // •
    std::size_t _max_length = 0;
    std::size_t _caret = 0;
    std::size_t _anchor = 0;  // the selection runs from here to the caret
    double _scroll = 0.0;     // pixels of text hidden at the left
    bool _secret = false;
    bool _editable = true;
    bool _selecting = false;  // a mouse drag is selecting
};

}  // namespace engine

/*
 * Edits one line of UTF-8 text. _caret and _anchor are columns counted in code points, with the
 * selection between them, and they become byte offsets just where _text is cut or extended.
 * _gui_input turns mouse events into caret moves, inserts typed text and hands key presses to
 * _key, whose result decides whether the event is accepted. Edits made by the user end in _edited,
 * which emits text_changed, while set_text, insert_text_at_caret and delete_selection do not emit
 * it themselves. _scroll is how far the text is shifted left to keep the caret in view.
 */
#include "engine/ui/line_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/core/utf8.hpp"

namespace engine {

LineEdit::LineEdit(std::string_view name) : Control(name) {
    set_focus_mode(FocusMode::ALL);
    set_default_cursor_shape(CursorShape::IBEAM);
    // Losing the focus in the middle of a mouse selection ends it, so later motion no longer moves
    // the caret.
    focus_exited.connect([this] { _selecting = false; }, this);
}

std::size_t LineEdit::_length() const {
    return utf8::length(_text);
}

// Control characters are removed before the limit is applied, so they use up none of it. The caret
// keeps its column if the new text is long enough, and any selection is dropped.
void LineEdit::set_text(std::string text) {
    text = utf8::strip_controls(text);
    if (_max_length > 0) {
        text = utf8::left(text, _max_length);
    }
    _text = std::move(text);
    _caret = std::min(_caret, _length());
    _anchor = _caret;
    _keep_caret_visible();
    update_minimum_size();
}

// Zero means no limit. Text that is already too long is cut by passing it through set_text again.
void LineEdit::set_max_length(std::size_t code_points) {
    _max_length = code_points;
    if (_max_length > 0 && _length() > _max_length) {
        set_text(_text);
    }
}

void LineEdit::set_editable(bool on) {
    _editable = on;
    if (Gui* gui = get_gui(); gui && has_focus()) {
        // Typing state follows: re-announce the focus owner.
        gui->set_focus_owner(nullptr);
        gui->set_focus_owner(this);
    }
    queue_redraw();
}

void LineEdit::set_caret_column(std::size_t column) {
    _move_caret(column, false);
}

// Leaving the anchor in place is what extends a selection. Columns past the end are clamped, so
// callers may pass _caret + 1 without checking.
void LineEdit::_move_caret(std::size_t column, bool extend) {
    _caret = std::min(column, _length());
    if (!extend) {
        _anchor = _caret;
    }
    _keep_caret_visible();
    queue_redraw();
}

// The ends may come in either order, since the code that reads the selection sorts them with min
// and max.
void LineEdit::select(std::size_t from, std::size_t to) {
    _anchor = std::min(from, _length());
    _caret = std::min(to, _length());
    queue_redraw();
}

void LineEdit::select_all() {
    select(0, _length());
}

std::string LineEdit::get_selected_text() const {
    const std::size_t a = std::min(_anchor, _caret);
    const std::size_t b = std::max(_anchor, _caret);
    return utf8::substr(_text, a, b - a);
}

// Expects from <= to. The last entry of starts is used as the end of the text, so with starts 0,
// 1, 3, 4 for a three-character text, erasing columns 1 to 2 removes the two bytes from 1 to 3.
// Scrolling and redrawing are left to the caller.
void LineEdit::_erase(std::size_t from, std::size_t to) {
    const auto starts = utf8::code_point_starts(_text);
    from = std::min(from, starts.size() - 1);
    to = std::min(to, starts.size() - 1);
    _text.erase(starts[from], starts[to] - starts[from]);
    _caret = from;
    _anchor = from;
}

void LineEdit::delete_selection() {
    if (has_selection()) {
        _erase(std::min(_anchor, _caret), std::max(_anchor, _caret));
        _keep_caret_visible();
        queue_redraw();
    }
}

void LineEdit::insert_text_at_caret(std::string_view text) {
    std::string limpo = utf8::strip_controls(text);
    // The selection goes first so that its room can be reused. With a limit of 5 and "ell"
    // selected in "hello", two characters remain and three of "abcd" fit, giving "habco". The
    // selection is removed even when nothing is left to insert.
    delete_selection();
    if (_max_length > 0) {
        const std::size_t usado = _length();
        limpo = usado >= _max_length ? std::string() : utf8::left(limpo, _max_length - usado);
    }
    if (limpo.empty()) {
        return;
    }
    const auto starts = utf8::code_point_starts(_text);
    _text.insert(starts[std::min(_caret, starts.size() - 1)], limpo);
    _caret += utf8::length(limpo);
    _anchor = _caret;
    _keep_caret_visible();
    update_minimum_size();
}

// One mask per code point keeps columns the same in the mask and in the text.
std::string LineEdit::get_displayed_text() const {
    if (!_secret) {
        return _text;
    }
    std::string mascara;
    for (std::size_t i = _length(); i > 0; --i) {
        mascara += _secret_char;
    }
    return mascara;
}

// Measures the text as shown, so in a secret field the caret and the selection line up with the
// mask.
double LineEdit::_x_of(std::size_t column) const {
    const std::string mostrado = get_displayed_text();
    return get_text_measure().width(utf8::left(mostrado, column), get_theme_font(), get_theme_font_size());
}

// Picks the column boundary nearest to x, switching halfway across each character. With boundaries
// at 0, 10 and 20, a target of 14 is past the midpoint 5 but before 15, so the result is column 1.
std::size_t LineEdit::_column_at(double x) const {
    const StyleBox estilo = get_theme_stylebox("normal");
    const double alvo = x - estilo.get_margin(SIDE_LEFT) + _scroll;
    const std::size_t n = _length();
    std::size_t melhor = 0;
    double antes = 0.0;
    for (std::size_t i = 1; i <= n; ++i) {
        const double agora = _x_of(i);
        if (alvo < (antes + agora) / 2.0) {
            return melhor;
        }
        melhor = i;
        antes = agora;
    }
    return n;
}

// Scrolls no further than needed. With 100 of inner width, a caret at 130 sets _scroll to 30; it
// stays there until the caret goes left of 30 or right of 130.
void LineEdit::_keep_caret_visible() {
    const StyleBox estilo = get_theme_stylebox("normal");
    const double largura = std::max(0.0, get_size().x - estilo.get_minimum_size().x);
    const double x = _x_of(_caret);
    if (x - _scroll > largura) {
        _scroll = x - largura;
    } else if (x < _scroll) {
        _scroll = x;
    }
    _scroll = std::max(0.0, _scroll);
}

void LineEdit::_edited() {
    update_minimum_size();
    text_changed.emit(_text);
}

// The width comes from the theme's character count and not from the text, so typing does not widen
// the field.
Vector2 LineEdit::_get_minimum_size() const {
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    const Vector2 estilo = get_theme_stylebox("normal").get_minimum_size();
    const double largura = m.width("M", face, size) * get_theme_constant("minimum_character_width");
    return {largura + estilo.x, m.line_height(face, size) + estilo.y};
}

void LineEdit::_draw() {
    const Rect2 todo{{0, 0}, get_size()};
    const StyleBox estilo = has_focus() && has_theme_stylebox("focus") ? get_theme_stylebox("focus")
                                                                        : get_theme_stylebox("normal");
    estilo.draw(*this, todo);
    const Rect2 dentro = estilo.content_rect(todo);
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    const double altura = m.line_height(face, size);
    const double topo = dentro.position.y + std::floor((dentro.size.y - altura) / 2.0);
    const double x0 = dentro.position.x - _scroll;
    // Drawn before the text so the highlight lies beneath it.
    if (has_selection() && has_focus()) {
        const double a = _x_of(std::min(_anchor, _caret));
        const double b = _x_of(std::max(_anchor, _caret));
        draw_rect({{x0 + a, topo}, {b - a, altura}}, get_theme_color("selection_color"));
    }
    if (_text.empty()) {
        if (!_placeholder.empty()) {
            // The placeholder ignores _scroll and starts at the content edge.
            draw_text_line({dentro.position.x, topo + m.ascent(face, size)}, tr_text(_placeholder), face, size,
                           get_theme_color("font_placeholder_color"));
        }
    } else {
        draw_text_line({x0, topo + m.ascent(face, size)}, get_displayed_text(), face, size,
                       get_theme_color("font_color"));
    }
    if (has_focus() && _editable) {
        const double x = std::floor(x0 + _x_of(_caret));
        draw_rect({{x, topo}, {1, altura}}, get_theme_color("caret_color"));
    }
}

// Returns true when the key was used, even if nothing changed, so that it goes no further up the
// parents. Moving, selecting and copying come before the _editable check and therefore work in a
// read-only field too.
bool LineEdit::_key(const InputEvent& e) {
    const bool estende = e.shift;
    const std::size_t n = _length();
    switch (e.scancode) {
    case keys::LEFT:
        // Without shift, an arrow collapses the selection to its end on that side: from columns 2
        // to 5, LEFT goes to 2 and RIGHT to 5.
        if (has_selection() && !estende) {
            _move_caret(std::min(_anchor, _caret), false);
        } else {
            _move_caret(_caret > 0 ? _caret - 1 : 0, estende);
        }
        return true;
    case keys::RIGHT:
        if (has_selection() && !estende) {
            _move_caret(std::max(_anchor, _caret), false);
        } else {
            _move_caret(_caret + 1, estende);
        }
        return true;
    case keys::HOME:
        _move_caret(0, estende);
        return true;
    case keys::END:
        _move_caret(n, estende);
        return true;
    default:
        break;
    }
    if (e.ctrl && e.scancode == keys::A) {
        select_all();
        return true;
    }
    Gui* gui = get_gui();
    if (e.ctrl && (e.scancode == keys::C || e.scancode == keys::X)) {
        // A secret is never copied out of its field.
        if (gui && gui->clipboard_set && has_selection() && !_secret) {
            gui->clipboard_set(get_selected_text());
            // In a read-only field this key copies and leaves the text in place.
            if (e.scancode == keys::X && _editable) {
                delete_selection();
                _edited();
            }
        }
        return true;
    }
    if (!_editable) {
        return false;
    }
    if (e.ctrl && e.scancode == keys::V) {
        if (gui && gui->clipboard_get) {
            const std::string antes = _text;
            insert_text_at_caret(gui->clipboard_get());
            // A paste may change nothing, for example when the field is full, and then
            // text_changed must stay silent.
            if (_text != antes) {
                _edited();
            }
        }
        return true;
    }
    if (keys::is_enter(e.scancode)) {
        text_submitted.emit(_text);
        return true;
    }
    if (e.scancode == keys::BACKSPACE || e.scancode == keys::DELETE) {
        if (has_selection()) {
            delete_selection();
        } else if (e.scancode == keys::BACKSPACE && _caret > 0) {
            _erase(_caret - 1, _caret);
        } else if (e.scancode == keys::DELETE && _caret < n) {
            _erase(_caret, _caret + 1);
        } else {
            // BACKSPACE at the start and DELETE at the end are consumed without reporting an edit.
            return true;
        }
        _keep_caret_visible();
        _edited();
        return true;
    }
    return false;
}

void LineEdit::_gui_input(const InputEvent& e) {
    if (e.type == InputEvent::Type::MOUSE_BUTTON && e.button == MouseButton::LEFT) {
        if (e.pressed) {
            // With shift held the old anchor stays, so the click extends the selection; otherwise
            // it starts a new one for the drag to extend.
            _move_caret(_column_at(e.position.x), e.shift);
            _selecting = true;
        } else {
            _selecting = false;
        }
        accept_event();
        return;
    }
    if (e.type == InputEvent::Type::MOUSE_MOTION && _selecting) {
        _move_caret(_column_at(e.position.x), true);
        accept_event();
        return;
    }
    // Typed characters arrive as TEXT events, apart from the KEY events that _key handles. A
    // read-only field does not accept them, so they can go on to its parents.
    if (e.type == InputEvent::Type::TEXT && _editable) {
        const std::string antes = _text;
        insert_text_at_caret(e.text);
        if (_text != antes) {
            _edited();
        }
        accept_event();
        return;
    }
    if (e.type == InputEvent::Type::KEY && e.pressed && _key(e)) {
        accept_event();
    }
}

// Both properties handled here take strings, so other values go straight to Control.
bool LineEdit::set_property(std::string_view name, const Variant& value) {
    if (!value.is_string()) {
        return Control::set_property(name, value);
    }
    if (name == "text") {
        set_text(value.get<std::string>());
        return true;
    }
    if (name == "placeholder_text") {
        set_placeholder(value.get<std::string>());
        return true;
    }
    return Control::set_property(name, value);
}

}  // namespace engine

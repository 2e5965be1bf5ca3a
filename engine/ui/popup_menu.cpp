#include "engine/ui/popup_menu.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/keys.hpp"

namespace engine {

namespace {

constexpr double CHECK_SIDE = 10.0;

}  // namespace

PopupMenu::PopupMenu(std::string_view name) : Popup(name) {
    set_focus_mode(FocusMode::ALL);
    mouse_exited.connect([this] { _highlight = -1; queue_redraw(); }, this);
}

void PopupMenu::add_item(std::string text, int id) {
    Item i;
    i.text = std::move(text);
    i.id = id < 0 ? static_cast<int>(_items.size()) : id;
    _items.push_back(std::move(i));
    update_minimum_size();
}

void PopupMenu::add_check_item(std::string text, int id, bool checked) {
    add_item(std::move(text), id);
    _items.back().checkable = true;
    _items.back().checked = checked;
}

void PopupMenu::add_separator(std::string title) {
    Item i;
    i.text = std::move(title);
    i.separator = true;
    _items.push_back(std::move(i));
    update_minimum_size();
}

void PopupMenu::clear() {
    _items.clear();
    _highlight = -1;
    update_minimum_size();
}

void PopupMenu::set_item_disabled(int index, bool disabled) {
    if (index >= 0 && index < get_item_count()) {
        _items[static_cast<std::size_t>(index)].disabled = disabled;
        queue_redraw();
    }
}

void PopupMenu::set_item_checked(int index, bool checked) {
    if (index >= 0 && index < get_item_count()) {
        _items[static_cast<std::size_t>(index)].checked = checked;
        queue_redraw();
    }
}

int PopupMenu::get_item_index(int id) const {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (!_items[i].separator && _items[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

double PopupMenu::_row_height() const {
    return get_text_measure().line_height(get_theme_font(), get_theme_font_size()) + get_theme_constant("v_separation");
}

Vector2 PopupMenu::_get_minimum_size() const {
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    double largura = 0.0;
    for (const Item& i : _items) {
        largura = std::max(largura, m.width(tr_text(i.text), face, size) + (i.checkable ? CHECK_SIDE + 4.0 : 0.0));
    }
    const Vector2 estilo = get_theme_stylebox("panel").get_minimum_size();
    const double linhas = _row_height() * static_cast<double>(_items.size());
    return {largura + 2.0 * get_theme_constant("h_separation") + estilo.x, linhas + estilo.y};
}

int PopupMenu::get_item_at(Vector2 local) const {
    const Rect2 dentro = get_theme_stylebox("panel").content_rect({{0, 0}, get_size()});
    if (!dentro.has_point(local)) {
        return -1;
    }
    const auto i = static_cast<int>(std::floor((local.y - dentro.position.y) / _row_height()));
    if (i < 0 || i >= get_item_count() || _items[static_cast<std::size_t>(i)].separator) {
        return -1;
    }
    return i;
}

void PopupMenu::activate_item(int index) {
    if (index < 0 || index >= get_item_count()) {
        return;
    }
    Item& item = _items[static_cast<std::size_t>(index)];
    if (item.separator || item.disabled) {
        return;
    }
    if (item.checkable) {
        item.checked = !item.checked;
    }
    const int id = item.id;
    hide_popup();
    id_pressed.emit(id);
    index_pressed.emit(index);
}

void PopupMenu::_move_highlight(int direction) {
    const int n = get_item_count();
    for (int passo = 1; passo <= n; ++passo) {
        const int i = ((_highlight < 0 ? (direction > 0 ? -1 : 0) : _highlight) + direction * passo + n * 2) % n;
        const Item& item = _items[static_cast<std::size_t>(i)];
        if (!item.separator && !item.disabled) {
            _highlight = i;
            queue_redraw();
            return;
        }
    }
}

void PopupMenu::_draw() {
    Popup::_draw();
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    const Rect2 dentro = get_theme_stylebox("panel").content_rect({{0, 0}, get_size()});
    const double linha = _row_height();
    const double sep = get_theme_constant("h_separation");
    const double ascent = m.ascent(face, size) + std::floor(get_theme_constant("v_separation") / 2.0);
    for (std::size_t k = 0; k < _items.size(); ++k) {
        const Item& i = _items[k];
        const double y = dentro.position.y + linha * static_cast<double>(k);
        if (i.separator) {
            const double meio = y + std::floor(linha / 2.0);
            const Color cor = get_theme_color("font_separator_color");
            if (i.text.empty()) {
                draw_rect({{dentro.position.x, meio}, {dentro.size.x, 1}}, cor);
            } else {
                draw_text_line({dentro.position.x + dentro.size.x / 2.0, y + ascent}, tr_text(i.text), face, size,
                               cor, 0.5);
            }
            continue;
        }
        if (static_cast<int>(k) == _highlight && !i.disabled) {
            get_theme_stylebox("hover").draw(*this, {{dentro.position.x, y}, {dentro.size.x, linha}});
        }
        double x = dentro.position.x + sep;
        const Color cor = i.disabled ? get_theme_color("font_disabled_color")
                                     : (static_cast<int>(k) == _highlight ? get_theme_color("font_hover_color")
                                                                          : get_theme_color("font_color"));
        if (i.checkable) {
            const Rect2 caixa{{x, y + std::floor((linha - CHECK_SIDE) / 2.0)}, {CHECK_SIDE, CHECK_SIDE}};
            draw_rect(caixa, cor, i.checked, 1.0);
            x += CHECK_SIDE + 4.0;
        }
        draw_text_line({x, y + ascent}, tr_text(i.text), face, size, cor);
    }
}

void PopupMenu::_gui_input(const InputEvent& e) {
    if (e.type == InputEvent::Type::MOUSE_MOTION) {
        const int i = get_item_at(e.position);
        if (i != _highlight) {
            _highlight = i;
            queue_redraw();
        }
    } else if (e.type == InputEvent::Type::MOUSE_BUTTON && !e.pressed && e.button == MouseButton::LEFT) {
        activate_item(get_item_at(e.position));
    } else if (e.type == InputEvent::Type::KEY && e.pressed) {
        if (e.scancode == keys::DOWN || e.scancode == keys::UP) {
            _move_highlight(e.scancode == keys::DOWN ? 1 : -1);
        } else if (keys::is_enter(e.scancode)) {
            activate_item(_highlight);
        } else if (e.scancode == keys::ESCAPE) {
            hide_popup();
        } else {
            return;
        }
        accept_event();
        return;
    }
    Popup::_gui_input(e);
}

}  // namespace engine

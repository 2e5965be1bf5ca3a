#include "engine/ui/option_button.hpp"

#include <cmath>

#include "engine/ui/popup_menu.hpp"

namespace engine {

namespace {

constexpr double ARROW_ROOM = 14.0;
const std::string NO_TEXT;

}  // namespace

OptionButton::OptionButton(std::string_view name) : Button(name) {
    set_alignment(Align::LEFT);
}

void OptionButton::add_item(std::string text, int id) {
    const int i = static_cast<int>(_items.size());
    _items.push_back({std::move(text), id < 0 ? i : id});
    if (_selected < 0) {
        select(0);
    }
    update_minimum_size();
}

void OptionButton::clear() {
    _items.clear();
    select(-1);
}

const std::string& OptionButton::get_item_text(int index) const {
    return index >= 0 && index < get_item_count() ? _items[static_cast<std::size_t>(index)].text : NO_TEXT;
}

int OptionButton::get_item_id(int index) const {
    return index >= 0 && index < get_item_count() ? _items[static_cast<std::size_t>(index)].id : -1;
}

void OptionButton::select(int index) {
    _selected = index >= 0 && index < get_item_count() ? index : -1;
    set_text(get_item_text(_selected));
}

void OptionButton::_pressed() {
    if (_items.empty() || _popup.get()) {
        return;
    }
    auto menu = std::make_unique<PopupMenu>("OptionPopup");
    menu->set_free_on_close(true);
    menu->set_auto_translate(is_auto_translating());
    for (const Entry& e : _items) {
        menu->add_item(e.text, e.id);
    }
    PopupMenu* m = add_child(std::move(menu));
    _popup = m;
    m->index_pressed.connect(
        [this](int index) {
            select(index);
            item_selected.emit(index);
        },
        this);
    const Vector2 ponto = get_screen_transform().xform(Vector2{0, get_size().y});
    m->popup(ponto, {get_size().x, 0});
    m->grab_focus();
}

void OptionButton::_exit_tree() {
    // Its menu lives on the overlay: close it rather than leave it open alone.
    if (PopupMenu* m = _popup.get()) {
        m->hide_popup();
    }
    Button::_exit_tree();
}

Vector2 OptionButton::_get_minimum_size() const {
    return Button::_get_minimum_size() + Vector2{ARROW_ROOM, 0};
}

void OptionButton::_draw() {
    Button::_draw();
    const Rect2 dentro = get_state_stylebox().content_rect({{0, 0}, get_size()});
    const double x = dentro.end().x - ARROW_ROOM / 2.0;
    const double y = std::floor(get_size().y / 2.0);
    draw_polygon({{x - 4, y - 2}, {x + 4, y - 2}, {x, y + 3}}, get_state_font_color());
}

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/popup.hpp"

namespace engine {

// A list of items in a popup: plain items, check items, and separators
// (optionally titled). Clicking an enabled item (or Enter on the one
// highlighted with Up/Down) emits `id_pressed` and `index_pressed` and closes
// the menu; Escape closes it. Item texts are translated messages unless
// auto-translate is off.
class PopupMenu final : public Popup {
public:
    struct Item {
        std::string text;
        int id = -1;
        bool separator = false;
        bool disabled = false;
        bool checkable = false;
        bool checked = false;
    };

    explicit PopupMenu(std::string_view name = {});

    // `id` -1: the item's index.
    void add_item(std::string text, int id = -1);
    void add_check_item(std::string text, int id = -1, bool checked = false);
    void add_separator(std::string title = {});
    void clear();
    int get_item_count() const { return static_cast<int>(_items.size()); }
    const Item& get_item(int index) const { return _items.at(static_cast<std::size_t>(index)); }
    void set_item_disabled(int index, bool disabled);
    void set_item_checked(int index, bool checked);
    int get_item_index(int id) const;
    int get_highlighted() const { return _highlight; }
    // The item under a local point, -1 for none or a separator.
    int get_item_at(Vector2 local) const;
    void activate_item(int index);
    std::string_view get_theme_kind() const override { return "PopupMenu"; }

    Signal<int> id_pressed;
    Signal<int> index_pressed;

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(const InputEvent& event) override;

private:
    double _row_height() const;
    void _move_highlight(int direction);

    std::vector<Item> _items;
    int _highlight = -1;
};

}  // namespace engine

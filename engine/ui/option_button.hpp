#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/weak_ref.hpp"
#include "engine/ui/button.hpp"

namespace engine {

class PopupMenu;

// A drop-down list: a button showing the selected item that opens a menu
// of all of them under itself. The menu is made on each opening and freed
// when it closes, so nothing lingers on the overlay. `item_selected` fires
// when the user picks an item (not on `select`).
class OptionButton final : public Button {
public:
    explicit OptionButton(std::string_view name = {});

    void add_item(std::string text, int id = -1);
    void clear();
    int get_item_count() const { return static_cast<int>(_items.size()); }
    const std::string& get_item_text(int index) const;
    int get_item_id(int index) const;
    // -1 clears the selection.
    void select(int index);
    int get_selected() const { return _selected; }
    int get_selected_id() const { return _selected < 0 ? -1 : get_item_id(_selected); }
    PopupMenu* get_open_popup() const { return _popup.get(); }
    std::string_view get_theme_kind() const override { return "OptionButton"; }

    Signal<int> item_selected;

protected:
    void _pressed() override;
    void _draw() override;
    Vector2 _get_minimum_size() const override;
    void _exit_tree() override;

private:
    struct Entry {
        std::string text;
        int id;
    };
    std::vector<Entry> _items;
    int _selected = -1;
    WeakRef<PopupMenu> _popup;
};

}  // namespace engine

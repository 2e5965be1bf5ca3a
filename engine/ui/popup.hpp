#pragma once

#include <string_view>

#include "engine/core/weak_ref.hpp"
#include "engine/ui/panel_container.hpp"

namespace engine {

// A floating panel on the `Gui`'s overlay layer (menus, pickers): opened at
// a point of the screen, kept inside it, closed by a press outside it or by
// "ui_cancel"-like code calling `hide_popup`. With free-on-close it frees
// itself once closed, so a menu made for one use leaves nothing behind.
class Popup : public PanelContainer {
public:
    explicit Popup(std::string_view name = {});

    // Shows at `screen` (moved back inside the screen when it would leave
    // it), at least `min_size` big, on top of everything. Needs the `Gui`.
    void popup(Vector2 screen, Vector2 min_size = {});
    void hide_popup();
    bool is_open() const { return is_visible() && _open; }
    void set_free_on_close(bool on) { _free_on_close = on; }
    // Exclusive: a press outside does not close it but is taken (a dialog).
    void set_exclusive(bool on) { _exclusive = on; }
    bool is_exclusive() const { return _exclusive; }
    // Dims the screen under it while open.
    void set_modal_shade(bool on) { _shaded = on; }

    Signal<> popup_hide;

protected:
    void _gui_input(const InputEvent& event) override;

private:
    bool _open = false;
    bool _free_on_close = false;
    bool _exclusive = false;
    bool _shaded = false;
    WeakRef<Control> _shade;
};

}  // namespace engine

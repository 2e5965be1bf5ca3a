#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/text_measure.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

class CanvasLayer;
class InputRouter;
class Popup;

// The interface's side of input, one per tree (it joins `GROUP`, which is
// how controls find it). Given the events of the interface stage it:
//   - sends mouse events to the topmost visible control under the pointer
//     whose filter is not IGNORE, then up its parents until one accepts the
//     event or has the filter STOP (either marks the event handled; the
//     wheel goes on past STOP so lists scroll under their buttons); a
//     control that took a press keeps the pointer (motion and the release go
//     to it even outside it) until every button is up;
//   - works the controls with the first finger as with the left button;
//   - sends keys and typed text to the focus owner and up its parents; Tab
//     and Shift+Tab move the focus between controls whose mode is ALL;
//   - tracks the hovered control (mouse entered/exited), shows tooltips after
//     `TOOLTIP_DELAY` seconds of hover, runs drag and drop, and closes the top
//     popup on a press outside it.
// The screen size it is given places the top controls; a new size lays every
// window out again. Nothing here draws: the tree's canvas items do.
class Gui final : public Node {
public:
    static constexpr const char* GROUP = "_gui";
    static constexpr int OVERLAY_LAYER = 128;
    static constexpr double TOOLTIP_DELAY = 0.5;
    static constexpr double DRAG_THRESHOLD = 8.0;
    static constexpr double TOOLTIP_OFFSET = 16.0;

    Gui();
    ~Gui() override;

    // Handles the interface stage of `router`.
    void attach(InputRouter& router);
    // One event of the interface stage; true when it was taken.
    bool input(const InputEvent& event);

    void set_viewport_size(Vector2 size);
    Vector2 get_viewport_size() const { return _viewport; }

    // A theme under every control's own, above the engine's default.
    void set_theme(std::shared_ptr<const Theme> theme);
    const std::shared_ptr<const Theme>& get_theme() const { return _theme; }
    void set_text_measure(std::shared_ptr<TextMeasure> measure);
    TextMeasure& text_measure() { return *_measure; }

    // Focus.
    void set_focus_owner(Control* control);
    Control* get_focus_owner() const { return _focus.get(); }
    // True while typing goes to a text field: game keys should stay quiet.
    bool is_text_field_focused() const;
    void focus_next(bool backwards = false);

    Control* get_hovered() const { return _hovered.get(); }
    // The topmost control that takes the mouse at a screen point.
    Control* find_control_at(Vector2 screen) const;
    Control::CursorShape get_cursor_shape() const;

    // Marks the event being delivered as taken.
    void accept_event() { _accepted = true; }

    // Drag and drop.
    bool is_dragging() const { return _dragging; }
    const Variant& get_drag_data() const { return _drag_data; }
    // True when the last drag was dropped on a control that took it.
    bool is_drag_successful() const { return _drag_success; }
    void set_drag_preview(std::unique_ptr<Control> preview);
    // Starts a drag from code, as if the pointer had dragged `data` off a control.
    void force_drag(Variant data, std::unique_ptr<Control> preview = nullptr);

    // Popups and other floating things live on the overlay layer.
    CanvasLayer& get_overlay() const { return *_overlay; }
    void open_popup(Popup& popup);
    Control* get_tooltip() const { return _tooltip.get(); }

    // The system clipboard, when the platform has one (copy and paste in text fields).
    std::function<std::string()> clipboard_get;
    std::function<void(const std::string&)> clipboard_set;

    Signal<Control*> focus_changed;
    Signal<Vector2> viewport_size_changed;  // only when the size really changes
    Signal<bool> text_input_changed;  // a text field took or lost the focus
    Signal<bool> drag_ended;          // successful?
    Signal<Control::CursorShape> cursor_shape_changed;

private:
    friend class Control;
    friend class Popup;

    void _enter_tree() override;
    void _process(double delta) override;

    struct Entry {
        Control* control;
        int layer;
        int z;
        Transform2D layer_transform;
    };
    std::vector<Entry> _collect() const;
    void _collect_from(Node& node, int layer, bool world, int parent_z, const Transform2D& lt,
                       std::vector<Entry>& out) const;
    bool _deliver(Control* control, const InputEvent& event, bool mouse);
    bool _mouse_button(const InputEvent& event);
    bool _mouse_motion(const InputEvent& event);
    bool _key(const InputEvent& event);
    bool _touch(const InputEvent& event);
    void _set_hovered(Control* control);
    void _start_drag(Control* from, Vector2 screen);
    bool _finish_drag(Vector2 screen);
    void _hide_tooltip();
    void _show_tooltip();
    void _close_popups_outside(Vector2 screen, bool& closed);
    void _control_leaving(Control* control);
    void _layout_top_controls(Node& node);
    void _popup_closed(Popup* popup);
    void _update_cursor();

    CanvasLayer* _overlay = nullptr;
    Vector2 _viewport{800, 600};
    std::shared_ptr<const Theme> _theme;
    std::shared_ptr<TextMeasure> _measure;
    WeakRef<Control> _focus;
    WeakRef<Control> _hovered;
    WeakRef<Control> _mouse_focus;  // holds the pointer while a button is down
    WeakRef<Control> _drag_source;
    WeakRef<Control> _drag_preview;
    WeakRef<Control> _tooltip;
    WeakRef<Control> _tooltip_owner;
    std::vector<WeakRef<Popup>> _popups;
    unsigned _buttons_down = 0;
    Vector2 _press_at;
    Vector2 _mouse;
    bool _drag_attempted = false;
    bool _dragging = false;
    bool _drag_success = false;
    Variant _drag_data;
    double _hover_time = 0.0;
    bool _accepted = false;
    bool _text_field_focused = false;
    Control::CursorShape _cursor = Control::CursorShape::ARROW;
};

}  // namespace engine

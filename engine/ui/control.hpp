#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/rect2.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/canvas_item.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/text_measure.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

class Gui;

// An interface element: a rectangle placed in its parent control (or, at the
// top, in the screen the `Gui` reports) by four anchors, fractions of the
// parent's size, plus four pixel offsets. The rectangle never gets smaller
// than the control's minimum size; where it must grow, the grow direction of
// each axis says which edge moves. Containers place their children instead,
// by minimum size and size flags. Layout is immediate: after any change the
// rectangles already hold, so windows are checked in tests without drawing.
// Controls draw themselves in `_draw` like any canvas item; input reaches
// them through the `Gui` in `_gui_input`, in their own coordinates.
class Control : public CanvasItem {
public:
    enum SizeFlags : int {
        SIZE_SHRINK_BEGIN = 0,
        SIZE_FILL = 1,
        SIZE_EXPAND = 2,
        SIZE_EXPAND_FILL = 3,
        SIZE_SHRINK_CENTER = 4,
        SIZE_SHRINK_END = 8,
    };
    enum class MouseFilter { STOP, PASS, IGNORE };
    enum class FocusMode { NONE, CLICK, ALL };
    enum class GrowDirection { BEGIN, END, BOTH };
    enum class CursorShape { ARROW, IBEAM, POINTING_HAND, MOVE, CROSS, FORBIDDEN, DRAG };
    enum class LayoutPreset {
        TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER_LEFT, CENTER_TOP, CENTER_RIGHT, CENTER_BOTTOM,
        CENTER, LEFT_WIDE, TOP_WIDE, RIGHT_WIDE, BOTTOM_WIDE, VCENTER_WIDE, HCENTER_WIDE, FULL_RECT,
    };
    // Hooks for drag and drop without a subclass.
    struct DragForwarding {
        std::function<Variant(Vector2)> get_drag_data;
        std::function<bool(Vector2, const Variant&)> can_drop_data;
        std::function<void(Vector2, const Variant&)> drop_data;
    };

    explicit Control(std::string_view name = {});
    ~Control() override;

    // Rectangle.
    void set_anchor(Side side, double anchor);
    double get_anchor(Side side) const { return _anchor[side]; }
    void set_offset(Side side, double offset);
    double get_offset(Side side) const { return _offset[side]; }
    void set_anchors_preset(LayoutPreset preset);
    // Anchors of the preset, and offsets that put the current size there
    // (`margin` pixels in from the edges it touches).
    void set_anchors_and_offsets_preset(LayoutPreset preset, double margin = 0.0);
    void set_h_grow_direction(GrowDirection d);
    GrowDirection get_h_grow_direction() const { return _grow[0]; }
    void set_v_grow_direction(GrowDirection d);
    GrowDirection get_v_grow_direction() const { return _grow[1]; }
    void set_position(Vector2 position);
    Vector2 get_position() const { return _position; }
    void set_size(Vector2 size);
    Vector2 get_size() const { return _size; }
    void set_global_position(Vector2 position);
    Vector2 get_global_position() const { return get_global_transform().origin; }
    Rect2 get_rect() const { return {_position, _size}; }
    Rect2 get_global_rect() const { return {get_global_position(), _size}; }
    // The size of what this control is placed in.
    Vector2 get_parent_area_size() const;
    Transform2D get_global_transform() const override;
    // Layer space to screen space times the global transform: what the mouse sees.
    Transform2D get_screen_transform() const;
    Vector2 get_local_mouse_position(Vector2 screen) const;

    // Minimum size.
    void set_custom_minimum_size(Vector2 size);
    Vector2 get_custom_minimum_size() const { return _custom_minimum; }
    Vector2 get_combined_minimum_size() const;
    // Call when what `_get_minimum_size` depends on changes.
    void update_minimum_size();

    // Placement in containers.
    void set_h_size_flags(int flags);
    int get_h_size_flags() const { return _size_flags[0]; }
    void set_v_size_flags(int flags);
    int get_v_size_flags() const { return _size_flags[1]; }
    void set_stretch_ratio(double ratio);
    double get_stretch_ratio() const { return _stretch_ratio; }

    void set_clip_contents(bool clip) { _clip_contents = clip; queue_redraw(); }
    bool is_clipping_contents() const { return _clip_contents; }
    std::optional<Rect2> get_clip_rect() const override;

    // Opacity: the modulate's alpha, inherited by children.
    void set_opacity(float alpha);
    float get_opacity() const { return get_modulate().a; }

    // Mouse.
    void set_mouse_filter(MouseFilter f) { _mouse_filter = f; }
    MouseFilter get_mouse_filter() const { return _mouse_filter; }
    void set_default_cursor_shape(CursorShape s) { _cursor = s; }
    virtual CursorShape get_cursor_shape(Vector2 local) const;
    virtual bool has_point(Vector2 local) const;
    bool is_hovered() const;

    // Keyboard focus (through the `Gui`; without one nothing has focus).
    void set_focus_mode(FocusMode m);
    FocusMode get_focus_mode() const { return _focus_mode; }
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // Whether typing goes here: line edits and the like while editable.
    virtual bool is_text_field() const { return false; }

    // Marks the event being delivered as taken, from inside `_gui_input`.
    void accept_event();

    // Tooltips: shown after a hover when the text is not empty. A control
    // may make its own tooltip control for the text.
    void set_tooltip_text(std::string text) { _tooltip = std::move(text); }
    const std::string& get_tooltip_text() const { return _tooltip; }
    virtual std::string get_tooltip(Vector2 local) const;
    virtual std::unique_ptr<Control> _make_custom_tooltip(const std::string& text);
    void set_tooltip_first_line_title(bool title) { _tooltip_title = title; }
    bool is_tooltip_first_line_title() const { return _tooltip_title; }

    // Drag and drop.
    virtual Variant _get_drag_data(Vector2 local);
    virtual bool _can_drop_data(Vector2 local, const Variant& data);
    virtual void _drop_data(Vector2 local, const Variant& data);
    void set_drag_forwarding(DragForwarding f) { _drag = std::move(f); }
    // Only while `_get_drag_data` runs: what follows the mouse.
    void set_drag_preview(std::unique_ptr<Control> preview);

    // Theme.
    void set_theme(std::shared_ptr<const Theme> theme);
    const std::shared_ptr<const Theme>& get_theme() const { return _theme; }
    // The kind looked up for this control's names ("Button", "Label").
    virtual std::string_view get_theme_kind() const { return "Control"; }
    void set_theme_kind_variation(std::string kind) { _kind_variation = std::move(kind); _theme_changed(); }
    Color get_theme_color(std::string_view name, std::string_view kind = {}) const;
    StyleBox get_theme_stylebox(std::string_view name, std::string_view kind = {}) const;
    double get_theme_constant(std::string_view name, std::string_view kind = {}) const;
    int get_theme_font_size(std::string_view name = "font_size", std::string_view kind = {}) const;
    FontFace get_theme_font(std::string_view name = "font", std::string_view kind = {}) const;
    bool has_theme_stylebox(std::string_view name, std::string_view kind = {}) const;
    // Null when no theme above the control has the icon.
    const ThemeIcon* get_theme_icon(std::string_view name, std::string_view kind = {}) const;
    void add_theme_color_override(std::string_view name, Color c);
    void add_theme_stylebox_override(std::string_view name, StyleBox s);
    void add_theme_constant_override(std::string_view name, double v);
    void add_theme_font_size_override(std::string_view name, int size);
    void add_theme_font_override(std::string_view name, FontFace face);
    void remove_theme_overrides();
    bool has_theme_stylebox_override(std::string_view name) const { return _style_overrides.contains(name); }

    // Translation: while on (the default), texts shown are looked up as
    // messages of the current language and shown again when it changes.
    void set_auto_translate(bool on);
    bool is_auto_translating() const { return _auto_translate; }
    std::string tr_text(std::string_view text) const;

    // Text measuring: the `Gui`'s, else the headless approximation.
    TextMeasure& get_text_measure() const;
    Gui* get_gui() const;

    bool set_property(std::string_view name, const Variant& value) override;

    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<const InputEvent&> gui_input;
    Signal<> theme_changed;

protected:
    virtual Vector2 _get_minimum_size() const { return {}; }
    // The event in this control's own coordinates.
    virtual void _gui_input(const InputEvent& event) { (void)event; }
    virtual void _on_locale_changed();
    virtual void _on_resized() {}
    // One line of text with its baseline's start at `baseline` (`align` of
    // its width left of the point: 0, 0.5 centred, 1 right-aligned).
    void draw_text_line(Vector2 baseline, const std::string& text, FontFace face, int size, Color color,
                        double align = 0.0, int outline = 0, Color outline_color = {0, 0, 0, 1});
    void _enter_tree() override;
    void _exit_tree() override;

private:
    friend class Container;
    friend class Gui;

    std::string_view _kind() const;
    // Recomputes the rectangle from anchors, offsets and the minimum size.
    void _update_layout();
    // Rectangle set by a container: offsets follow, anchors are left alone.
    void _set_rect(const Rect2& rect);
    void _apply_rect(Vector2 position, Vector2 size);
    void _theme_changed();
    void _propagate_theme_changed();
    template <class T, class Find>
    const T* _lookup(std::string_view name, std::string_view kind, const std::map<std::string, T, std::less<>>& own,
                     Find find) const;

    std::array<double, 4> _anchor{};
    std::array<double, 4> _offset{};
    std::array<GrowDirection, 2> _grow{GrowDirection::END, GrowDirection::END};
    Vector2 _position;
    Vector2 _size;
    Vector2 _custom_minimum;
    Vector2 _cached_minimum;
    mutable Vector2 _minimo_guardado;  // the combined minimum, while `_minimo_em_dia`
    mutable bool _minimo_em_dia = false;
    std::array<int, 2> _size_flags{SIZE_FILL, SIZE_FILL};
    double _stretch_ratio = 1.0;
    bool _clip_contents = false;
    MouseFilter _mouse_filter = MouseFilter::STOP;
    CursorShape _cursor = CursorShape::ARROW;
    FocusMode _focus_mode = FocusMode::NONE;
    std::string _tooltip;
    bool _tooltip_title = false;
    DragForwarding _drag;
    std::shared_ptr<const Theme> _theme;
    std::string _kind_variation;
    std::map<std::string, Color, std::less<>> _color_overrides;
    std::map<std::string, StyleBox, std::less<>> _style_overrides;
    std::map<std::string, double, std::less<>> _constant_overrides;
    std::map<std::string, int, std::less<>> _font_size_overrides;
    std::map<std::string, FontFace, std::less<>> _font_overrides;
    bool _auto_translate = true;
    Connection _locale_connection;
    bool _in_layout = false;
    bool _layout_again = false;
};

}  // namespace engine

/*
 * Turns anchors, offsets and minimum sizes into a rectangle, and handles theme lookup, focus,
 * clipping and translation for interface elements. Setters store their value and call
 * `_update_layout`, which computes the edges and passes them to `_apply_rect`; a changed size then
 * lays out the children in turn. Minimum sizes travel the other way, from `update_minimum_size` up
 * through parent containers. Services such as focus, viewport size and text measuring come from
 * the `Gui` found in the tree, with fallbacks or no effect when there is none.
 */
#include "engine/ui/control.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/container.hpp"
#include "engine/ui/gui.hpp"

namespace engine {

namespace {

// Anchors are fractions of the parent's size: 0 is its left or top edge, 1 its right or bottom
// edge.
struct Preset {
    std::array<double, 4> anchors;  // left, top, right, bottom
};

// Equal anchors on an axis pin both edges to one point and leave the size to the offsets; 0 and 1
// make the control stretch with its parent. TOP_WIDE thus follows the parent's width but not its
// height.
Preset preset_de(Control::LayoutPreset p) {
    using P = Control::LayoutPreset;
    switch (p) {
    case P::TOP_LEFT: return {{0, 0, 0, 0}};
    case P::TOP_RIGHT: return {{1, 0, 1, 0}};
    case P::BOTTOM_LEFT: return {{0, 1, 0, 1}};
    case P::BOTTOM_RIGHT: return {{1, 1, 1, 1}};
    case P::CENTER_LEFT: return {{0, 0.5, 0, 0.5}};
    case P::CENTER_TOP: return {{0.5, 0, 0.5, 0}};
    case P::CENTER_RIGHT: return {{1, 0.5, 1, 0.5}};
    case P::CENTER_BOTTOM: return {{0.5, 1, 0.5, 1}};
    case P::CENTER: return {{0.5, 0.5, 0.5, 0.5}};
    case P::LEFT_WIDE: return {{0, 0, 0, 1}};
    case P::TOP_WIDE: return {{0, 0, 1, 0}};
    case P::RIGHT_WIDE: return {{1, 0, 1, 1}};
    case P::BOTTOM_WIDE: return {{0, 1, 1, 1}};
    case P::VCENTER_WIDE: return {{0, 0.5, 1, 0.5}};
    case P::HCENTER_WIDE: return {{0.5, 0, 0.5, 1}};
    case P::FULL_RECT: return {{0, 0, 1, 1}};
    }
    return {{0, 0, 0, 0}};
}

// A size that keeps changing its own layout is a fault; stop rather than spin.
constexpr int MAX_LAYOUT_PASSES = 8;

// One axis of a preset's offsets: where an edge sits for the given size,
// `margin` in from the parent's edge it is anchored to.
std::pair<double, double> offsets_do_eixo(double a0, double a1, double size, double margin) {
    // Pinned to the far edge, a size of 40 with margin 8 gives offsets -48 and -8. Pinned anywhere
    // between the edges, it is centred on the anchor and the margin is ignored. With differing
    // anchors the size is ignored, as the parent decides it.
    if (a0 == a1) {
        if (a0 == 0.0) {
            return {margin, margin + size};
        }
        if (a0 == 1.0) {
            return {-margin - size, -margin};
        }
        return {-size / 2.0, size - size / 2.0};
    }
    return {margin, -margin};
}

// The edges of one axis once the minimum holds, moving the edges the grow
// direction names.
std::pair<double, double> crescer(double inicio, double fim, double minimo, Control::GrowDirection d) {
    // Edges 10 and 40 with a minimum of 50 lack 20: BEGIN gives -10 and 40, BOTH 0 and 50, END 10
    // and 60. A rectangle that is large enough is left as it is.
    const double falta = minimo - (fim - inicio);
    if (falta <= 0.0) {
        return {inicio, fim};
    }
    switch (d) {
    case Control::GrowDirection::BEGIN: return {inicio - falta, fim};
    case Control::GrowDirection::BOTH: return {inicio - falta / 2.0, fim + falta / 2.0};
    case Control::GrowDirection::END: break;
    }
    return {inicio, fim + falta};
}

}  // namespace

Control::Control(std::string_view name) : CanvasItem(name) {
    visibility_changed.connect(
        [this] {
            if (!is_visible_in_tree() && has_focus()) {
                release_focus();  // hidden things take no typing
            }
            // A container leaves hidden children out of its minimum and its sort, so both must be
            // redone when visibility changes.
            if (auto* c = dynamic_cast<Container*>(get_parent())) {
                c->_child_minimum_size_changed();
            }
        },
        this);
}

Control::~Control() {
    // The signal belongs to the translation server and its handler captures `this`, so it must not
    // stay connected after the control is gone.
    _locale_connection.disconnect();
}

Vector2 Control::get_parent_area_size() const {
    // Only a direct parent that is a control counts; under any other node, anchors refer to the
    // whole viewport. Without a `Gui` the result is a default vector.
    if (const auto* pai = dynamic_cast<const Control*>(get_parent())) {
        return pai->_size;
    }
    if (const Gui* gui = get_gui()) {
        return gui->get_viewport_size();
    }
    return {};
}

Transform2D Control::get_global_transform() const {
    // The base class's transform serves as the parent's space, as in `set_global_position`; the
    // own position is applied inside it.
    Transform2D pai = CanvasItem::get_global_transform();
    Transform2D meu;
    meu.origin = _position;
    return pai * meu;
}

Transform2D Control::get_screen_transform() const {
    // Global coordinates stop at the canvas layer, so the nearest layer's transform is put in
    // front to reach the screen.
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        if (const auto* camada = dynamic_cast<const CanvasLayer*>(n)) {
            return camada->get_transform() * get_global_transform();
        }
    }
    return get_global_transform();
}

Vector2 Control::get_local_mouse_position(Vector2 screen) const {
    return get_screen_transform().affine_inverse().xform(screen);
}

void Control::set_anchor(Side side, double anchor) {
    _anchor[side] = anchor;
    _update_layout();
}

void Control::set_offset(Side side, double offset) {
    _offset[side] = offset;
    _update_layout();
}

void Control::set_anchors_preset(LayoutPreset preset) {
    // The offsets stay as they were, so the control usually moves or stretches;
    // `set_anchors_and_offsets_preset` replaces them as well.
    _anchor = preset_de(preset).anchors;
    _update_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, double margin) {
    _anchor = preset_de(preset).anchors;
    // The current size decides the offsets, so a size meant to last must be set before this call.
    const Vector2 tamanho = _size;
    const auto [l, r] = offsets_do_eixo(_anchor[SIDE_LEFT], _anchor[SIDE_RIGHT], tamanho.x, margin);
    const auto [t, b] = offsets_do_eixo(_anchor[SIDE_TOP], _anchor[SIDE_BOTTOM], tamanho.y, margin);
    _offset = {l, t, r, b};
    _update_layout();
}

void Control::set_h_grow_direction(GrowDirection d) {
    _grow[0] = d;
    _update_layout();
}

void Control::set_v_grow_direction(GrowDirection d) {
    _grow[1] = d;
    _update_layout();
}

void Control::set_position(Vector2 position) {
    const Vector2 pai = get_parent_area_size();
    // An edge lies at anchor * parent + offset, solved here for the offset so that the anchors
    // stay. With a parent 200 wide, a right anchor of 1, position 20 and width 50, the right
    // offset becomes 20 + 50 - 200 = -130.
    _offset[SIDE_LEFT] = position.x - _anchor[SIDE_LEFT] * pai.x;
    _offset[SIDE_TOP] = position.y - _anchor[SIDE_TOP] * pai.y;
    _offset[SIDE_RIGHT] = position.x + _size.x - _anchor[SIDE_RIGHT] * pai.x;
    _offset[SIDE_BOTTOM] = position.y + _size.y - _anchor[SIDE_BOTTOM] * pai.y;
    _update_layout();
}

void Control::set_size(Vector2 size) {
    const Vector2 pai = get_parent_area_size();
    // The left and top offsets stay. A size below the minimum is stored as asked and grown by the
    // layout, so the control can shrink to it if the minimum later drops.
    _offset[SIDE_RIGHT] = _position.x + size.x - _anchor[SIDE_RIGHT] * pai.x;
    _offset[SIDE_BOTTOM] = _position.y + size.y - _anchor[SIDE_BOTTOM] * pai.y;
    _update_layout();
}

void Control::set_global_position(Vector2 position) {
    const Transform2D pai = CanvasItem::get_global_transform();
    set_position(pai.affine_inverse().xform(position));
}

// The way in for containers: the rectangle is written into the offsets, so a later
// `_update_layout` with the same parent size gives the same place again.
void Control::_set_rect(const Rect2& rect) {
    const Vector2 pai = get_parent_area_size();
    _offset[SIDE_LEFT] = rect.position.x - _anchor[SIDE_LEFT] * pai.x;
    _offset[SIDE_TOP] = rect.position.y - _anchor[SIDE_TOP] * pai.y;
    _offset[SIDE_RIGHT] = rect.end().x - _anchor[SIDE_RIGHT] * pai.x;
    _offset[SIDE_BOTTOM] = rect.end().y - _anchor[SIDE_BOTTOM] * pai.y;
    _update_layout();
}

void Control::_update_layout() {
    const Vector2 pai = get_parent_area_size();
    const Vector2 minimo = get_combined_minimum_size();
    // Remembers the minimum this layout used; `update_minimum_size` compares against it to tell
    // whether anything changed.
    _cached_minimum = minimo;
    const auto [l, r] = crescer(_anchor[SIDE_LEFT] * pai.x + _offset[SIDE_LEFT],
                                _anchor[SIDE_RIGHT] * pai.x + _offset[SIDE_RIGHT], minimo.x, _grow[0]);
    const auto [t, b] = crescer(_anchor[SIDE_TOP] * pai.y + _offset[SIDE_TOP],
                                _anchor[SIDE_BOTTOM] * pai.y + _offset[SIDE_BOTTOM], minimo.y, _grow[1]);
    _apply_rect({l, t}, {r - l, b - t});
}

void Control::_apply_rect(Vector2 position, Vector2 size) {
    const bool moveu = position != _position;
    const bool mudou = size != _size;
    _position = position;
    _size = size;
    if (moveu) {
        queue_redraw();
    }
    // Children are placed relative to this control, so a mere move needs no new layout below it.
    if (!mudou) {
        return;
    }
    _minimo_em_dia = false;  // wrapped and flowing contents take their height from the width
    // The new size is already stored, so the loop further out only needs another pass to lay out
    // the contents for it.
    if (_in_layout) {
        _layout_again = true;  // resized again by what the last size set off
        return;
    }
    _in_layout = true;
    for (int passo = 0; passo < MAX_LAYOUT_PASSES; ++passo) {
        _layout_again = false;
        queue_redraw();
        // The children's anchors are resolved against the new size first; a container then sorts
        // them, so its placement has the last word. `_on_resized` comes after both and may itself
        // change the size, which asks for another pass.
        for (Node* filho : get_children()) {
            if (auto* c = dynamic_cast<Control*>(filho)) {
                c->_update_layout();
            }
        }
        if (auto* eu = dynamic_cast<Container*>(this)) {
            eu->queue_sort();
        }
        _on_resized();
        if (!_layout_again) {
            break;
        }
    }
    _in_layout = false;
    // Sent after the loop, so listeners see the final size and nested resizes share one signal.
    resized.emit();
}

void Control::set_custom_minimum_size(Vector2 size) {
    _custom_minimum = size;
    update_minimum_size();
}

Vector2 Control::get_combined_minimum_size() const {
    // Kept until `update_minimum_size` says it changed: a container asks its
    // children at every sort, and asking afresh walks the whole subtree.
    if (!_minimo_em_dia) {
        const Vector2 proprio = _get_minimum_size();
        // The larger value wins on each axis: contents of 80 by 20 with a custom minimum of 50 by
        // 30 give 80 by 30.
        _minimo_guardado = {std::max(proprio.x, _custom_minimum.x), std::max(proprio.y, _custom_minimum.y)};
        _minimo_em_dia = true;
    }
    return _minimo_guardado;
}

void Control::update_minimum_size() {
    queue_redraw();
    // Must come before the query below, which would otherwise return the stored value.
    _minimo_em_dia = false;
    const Vector2 minimo = get_combined_minimum_size();
    const bool mudou = minimo != _cached_minimum;
    _cached_minimum = minimo;
    if (mudou) {
        minimum_size_changed.emit();
    }
    // A parent container is told even when the minimum came out the same, and passes the news on
    // to its own parent. Outside a container, only a changed minimum leads to a new layout.
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        c->_child_minimum_size_changed();
    } else if (mudou) {
        _update_layout();
    }
}

void Control::set_h_size_flags(int flags) {
    // Size flags mean something only to a parent container; under any other parent the value is
    // just stored.
    _size_flags[0] = flags;
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        c->queue_sort();
    }
}

void Control::set_v_size_flags(int flags) {
    _size_flags[1] = flags;
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        c->queue_sort();
    }
}

void Control::set_stretch_ratio(double ratio) {
    _stretch_ratio = ratio;
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        c->queue_sort();
    }
}

std::optional<Rect2> Control::get_clip_rect() const {
    std::optional<Rect2> recorte;
    // Intersects the rectangles of this control and its clipping ancestors: spans 0 to 100 and 60
    // to 150 leave 60 to 100. Rectangles that do not meet give a size of 0, never a negative one,
    // while no clipping at all gives an empty optional. The walk ends at a canvas layer, beyond
    // which global coordinates no longer match.
    for (const Node* n = this; n; n = n->get_parent()) {
        const auto* c = dynamic_cast<const Control*>(n);
        if (!c) {
            if (n->is<CanvasLayer>()) {
                break;
            }
            continue;
        }
        if (!c->_clip_contents) {
            continue;
        }
        const Rect2 r = c->get_global_rect();
        if (!recorte) {
            recorte = r;
            continue;
        }
        const Vector2 a{std::max(recorte->position.x, r.position.x), std::max(recorte->position.y, r.position.y)};
        const Vector2 b{std::min(recorte->end().x, r.end().x), std::min(recorte->end().y, r.end().y)};
        recorte = Rect2{a, {std::max(0.0, b.x - a.x), std::max(0.0, b.y - a.y)}};
    }
    return recorte;
}

void Control::set_opacity(float alpha) {
    // Only the alpha is replaced, so a tint set through modulate is kept.
    Color m = get_modulate();
    m.a = alpha;
    set_modulate(m);
    queue_redraw();
}

Control::CursorShape Control::get_cursor_shape(Vector2) const {
    return _cursor;
}

bool Control::has_point(Vector2 local) const {
    return Rect2{{0, 0}, _size}.has_point(local);
}

bool Control::is_hovered() const {
    const Gui* gui = get_gui();
    return gui && gui->get_hovered() == this;
}

void Control::set_focus_mode(FocusMode m) {
    _focus_mode = m;
    // A control that no longer accepts focus must not go on holding it.
    if (m == FocusMode::NONE && has_focus()) {
        release_focus();
    }
}

void Control::grab_focus() {
    if (_focus_mode == FocusMode::NONE || !is_visible_in_tree()) {
        return;
    }
    if (Gui* gui = get_gui()) {
        gui->set_focus_owner(this);
    }
}

void Control::release_focus() {
    // Checks the owner first, so that hiding or disabling one control cannot take the focus from
    // another.
    if (Gui* gui = get_gui(); gui && gui->get_focus_owner() == this) {
        gui->set_focus_owner(nullptr);
    }
}

bool Control::has_focus() const {
    const Gui* gui = get_gui();
    return gui && gui->get_focus_owner() == this;
}

void Control::accept_event() {
    if (Gui* gui = get_gui()) {
        gui->accept_event();
    }
}

std::string Control::get_tooltip(Vector2) const {
    return tr_text(_tooltip);
}

std::unique_ptr<Control> Control::_make_custom_tooltip(const std::string&) {
    return nullptr;
}

Variant Control::_get_drag_data(Vector2 local) {
    // Without a handler nothing is dragged, and `_can_drop_data` likewise refuses every drop.
    return _drag.get_drag_data ? _drag.get_drag_data(local) : Variant();
}

bool Control::_can_drop_data(Vector2 local, const Variant& data) {
    return _drag.can_drop_data ? _drag.can_drop_data(local, data) : false;
}

void Control::_drop_data(Vector2 local, const Variant& data) {
    if (_drag.drop_data) {
        _drag.drop_data(local, data);
    }
}

void Control::set_drag_preview(std::unique_ptr<Control> preview) {
    if (Gui* gui = get_gui()) {
        gui->set_drag_preview(std::move(preview));
    }
}

void Control::set_theme(std::shared_ptr<const Theme> theme) {
    _theme = std::move(theme);
    _propagate_theme_changed();
}

std::string_view Control::_kind() const {
    // A variation replaces the class's own kind in lookups instead of being tried before it.
    return _kind_variation.empty() ? get_theme_kind() : std::string_view(_kind_variation);
}

// Finds one theme entry, from the most specific source to the most general: own overrides, themes
// on this control and its ancestors, the `Gui`'s theme, the default theme. The pointer leads into
// the map or theme that holds the value, so callers copy it or use it at once; null means that no
// source has it.
template <class T, class Find>
const T* Control::_lookup(std::string_view name, std::string_view kind,
                          const std::map<std::string, T, std::less<>>& own, Find find) const {
    // Overrides apply only when no kind is named: a caller that asks for another kind's entry gets
    // it from the themes.
    if (kind.empty()) {
        if (auto it = own.find(name); it != own.end()) {
            return &it->second;
        }
        kind = _kind();
    }
    // A theme without the entry does not end the search, so a small theme can change a few entries
    // and leave the rest to those above. Nodes that are not controls are passed over.
    for (const Node* n = this; n; n = n->get_parent()) {
        const auto* c = dynamic_cast<const Control*>(n);
        if (c && c->_theme) {
            if (const T* v = find(*c->_theme, name, kind)) {
                return v;
            }
        }
    }
    if (const Gui* gui = get_gui(); gui && gui->get_theme()) {
        if (const T* v = find(*gui->get_theme(), name, kind)) {
            return v;
        }
    }
    return find(*Theme::get_default(), name, kind);
}

Color Control::get_theme_color(std::string_view name, std::string_view kind) const {
    const Color* c = _lookup<Color>(name, kind, _color_overrides,
                                    [](const Theme& t, std::string_view n, std::string_view k) { return t.find_color(n, k); });
    return c ? *c : Color{1, 1, 1, 1};
}

StyleBox Control::get_theme_stylebox(std::string_view name, std::string_view kind) const {
    const StyleBox* s = _lookup<StyleBox>(
        name, kind, _style_overrides, [](const Theme& t, std::string_view n, std::string_view k) { return t.find_stylebox(n, k); });
    // A missing entry still gives something usable: an empty box here, white for colours, 0 for
    // constants. `has_theme_stylebox` tells a missing box from an empty one.
    return s ? *s : StyleBox::make_empty();
}

bool Control::has_theme_stylebox(std::string_view name, std::string_view kind) const {
    return _lookup<StyleBox>(name, kind, _style_overrides, [](const Theme& t, std::string_view n, std::string_view k) {
               return t.find_stylebox(n, k);
           }) != nullptr;
}

const ThemeIcon* Control::get_theme_icon(std::string_view name, std::string_view kind) const {
    // Icons have no overrides on the control; an empty map lets them share the common lookup.
    static const std::map<std::string, ThemeIcon, std::less<>> SEM_OVERRIDES;
    return _lookup<ThemeIcon>(name, kind, SEM_OVERRIDES,
                              [](const Theme& t, std::string_view n, std::string_view k) { return t.find_icon(n, k); });
}

double Control::get_theme_constant(std::string_view name, std::string_view kind) const {
    const double* v = _lookup<double>(
        name, kind, _constant_overrides, [](const Theme& t, std::string_view n, std::string_view k) { return t.find_constant(n, k); });
    return v ? *v : 0.0;
}

int Control::get_theme_font_size(std::string_view name, std::string_view kind) const {
    const int* v = _lookup<int>(name, kind, _font_size_overrides, [](const Theme& t, std::string_view n, std::string_view k) {
        return t.find_font_size(n, k);
    });
    // A named size found in any theme, even the default one, wins over a nearer theme's general
    // size. Only when no theme has the name does a second walk look for general sizes, nearest
    // first, ending at 14.
    if (v) {
        return *v;
    }
    for (const Node* n = this; n; n = n->get_parent()) {
        const auto* c = dynamic_cast<const Control*>(n);
        if (c && c->_theme && c->_theme->get_default_font_size()) {
            return *c->_theme->get_default_font_size();
        }
    }
    if (const Gui* gui = get_gui(); gui && gui->get_theme() && gui->get_theme()->get_default_font_size()) {
        return *gui->get_theme()->get_default_font_size();
    }
    return Theme::get_default()->get_default_font_size().value_or(14);
}

FontFace Control::get_theme_font(std::string_view name, std::string_view kind) const {
    const FontFace* f = _lookup<FontFace>(
        name, kind, _font_overrides, [](const Theme& t, std::string_view n, std::string_view k) { return t.find_font(n, k); });
    return f ? *f : FontFace::SANS;
}

void Control::add_theme_color_override(std::string_view name, Color c) {
    // Replaces an earlier override of the same name; like its siblings, it then has the control
    // measured and laid out again.
    _color_overrides[std::string(name)] = c;
    _theme_changed();
}

void Control::add_theme_stylebox_override(std::string_view name, StyleBox s) {
    _style_overrides[std::string(name)] = s;
    _theme_changed();
}

void Control::add_theme_constant_override(std::string_view name, double v) {
    _constant_overrides[std::string(name)] = v;
    _theme_changed();
}

void Control::add_theme_font_size_override(std::string_view name, int size) {
    _font_size_overrides[std::string(name)] = size;
    _theme_changed();
}

void Control::add_theme_font_override(std::string_view name, FontFace face) {
    _font_overrides[std::string(name)] = face;
    _theme_changed();
}

void Control::remove_theme_overrides() {
    _color_overrides.clear();
    _style_overrides.clear();
    _constant_overrides.clear();
    _font_size_overrides.clear();
    _font_overrides.clear();
    _theme_changed();
}

void Control::_theme_changed() {
    // Listeners run before the measuring, so whatever they adjust is included in it.
    theme_changed.emit();
    update_minimum_size();
    // Sorted even if the minimum stayed the same, as a theme value may move the children without
    // changing the total.
    if (auto* eu = dynamic_cast<Container*>(this)) {
        eu->queue_sort();
    }
}

void Control::_propagate_theme_changed() {
    // Children go first, so that their stored minimums are fresh when this control measures
    // itself.
    for (Node* filho : get_children()) {
        if (auto* c = dynamic_cast<Control*>(filho)) {
            c->_propagate_theme_changed();
        }
    }
    _theme_changed();
}

void Control::set_auto_translate(bool on) {
    _auto_translate = on;
    // Switching translation can change the displayed text just as a new language does, so it takes
    // the same path.
    _on_locale_changed();
}

std::string Control::tr_text(std::string_view text) const {
    return _auto_translate ? TranslationServer::translate(text) : std::string(text);
}

void Control::_on_locale_changed() {
    update_minimum_size();
}

TextMeasure& Control::get_text_measure() const {
    if (Gui* gui = get_gui()) {
        return gui->text_measure();
    }
    // Stateless, so one shared instance serves every headless control.
    static ApproxTextMeasure aproximada;
    return aproximada;
}

Gui* Control::get_gui() const {
    // Looked up through the tree at each call; the result is null while the control is outside a
    // tree, and callers must allow for that.
    SceneTree* arvore = get_tree();
    return arvore ? dynamic_cast<Gui*>(arvore->get_first_node_in_group(Gui::GROUP)) : nullptr;
}

bool Control::set_property(std::string_view name, const Variant& value) {
    if (name == "tooltip_text" && value.is_string()) {
        set_tooltip_text(value.get<std::string>());
        return true;
    }
    return CanvasItem::set_property(name, value);
}

void Control::draw_text_line(Vector2 baseline, const std::string& text, FontFace face, int size, Color color,
                             double align, int outline, Color outline_color) {
    // The face is set for this one string and put back to 0 afterwards, so that it does not carry
    // over to later ones.
    draw_set_font_face(static_cast<int>(face));
    draw_string_aligned(baseline, text, size, color, align, outline, outline_color);
    draw_set_font_face(0);
}

void Control::_enter_tree() {
    // The order matters: the stored minimum is dropped before the layout measures again, and the
    // parent container hears of the child only once its size is up to date.
    _minimo_em_dia = false;  // texts measure with the tree's fonts from now on
    _locale_connection = TranslationServer::locale_changed().connect([this] { _on_locale_changed(); }, this);
    _update_layout();
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        c->_child_minimum_size_changed();
    }
}

void Control::_exit_tree() {
    // The connection lasts only while the control is in a tree; entering again makes a new one and
    // measures the text afresh, so a language change in between is not lost.
    _locale_connection.disconnect();
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        // After the child is really gone; dropped if the container goes too.
        c->call_deferred([c] { c->_child_minimum_size_changed(); });
    }
    if (Gui* gui = get_gui()) {
        gui->_control_leaving(this);
    }
}

}  // namespace engine

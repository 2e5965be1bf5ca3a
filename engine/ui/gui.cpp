/*
 * Routes input events to controls and keeps the state that outlives a single event: focus, hover,
 * held buttons, mouse capture and drag. Mouse events go to the control that captured the press, or
 * else to the topmost one under the pointer; keys go to the focused one. From there an event
 * climbs through parent controls until one takes it. Handlers can free or hide controls, so those
 * kept between events are held through weak references that are read again on use. Popups,
 * tooltips and drag previews are placed in one overlay layer.
 */
#include "engine/ui/gui.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/popup.hpp"

namespace engine {

namespace {

unsigned bit_de(MouseButton b) {
    return 1u << static_cast<unsigned>(b);
}

bool e_roda(MouseButton b) {
    return b == MouseButton::WHEEL_UP || b == MouseButton::WHEEL_DOWN || b == MouseButton::WHEEL_LEFT ||
           b == MouseButton::WHEEL_RIGHT;
}

// Null when the parent is not a control, so the climbs in delivery and in drag and drop end at the
// first parent of another kind.
Control* pai_controle(Control* c) {
    return dynamic_cast<Control*>(c->get_parent());
}

}  // namespace

Gui::Gui() : Node("Gui"), _measure(std::make_shared<ApproxTextMeasure>()) {
    set_process_mode(ProcessMode::ALWAYS);
    add_to_group(GROUP);
    _overlay = add_child(std::make_unique<CanvasLayer>("Overlay", OVERLAY_LAYER));
}

Gui::~Gui() = default;

void Gui::attach(InputRouter& router) {
    router.connect(
        InputRouter::Stage::GUI,
        [this, &router](const InputEvent& e) {
            if (input(e)) {
                router.set_input_as_handled();
            }
        },
        this);
}

void Gui::_enter_tree() {
    if (SceneTree* arvore = get_tree()) {
        if (Node* raiz = arvore->get_root()) {
            _layout_top_controls(*raiz);
        }
    }
}

// Layout is redone even for an unchanged size, and before the signal, so listeners find the
// rectangles already fitted to the new viewport. The signal itself fires only on a real change.
void Gui::set_viewport_size(Vector2 size) {
    const bool mudou = size != _viewport;
    _viewport = size;
    if (SceneTree* arvore = get_tree(); arvore && arvore->get_root()) {
        _layout_top_controls(*arvore->get_root());
    }
    if (mudou) {
        viewport_size_changed.emit(size);
    }
}

void Gui::_layout_top_controls(Node& node) {
    if (auto* c = dynamic_cast<Control*>(&node)) {
        c->_update_layout();
        return;  // its children follow their parent
    }
    for (Node* filho : node.get_children()) {
        _layout_top_controls(*filho);
    }
}

// The change is announced from each control whose parent is not a control, which also covers
// controls sitting under a plain node inside another control.
void Gui::set_theme(std::shared_ptr<const Theme> theme) {
    _theme = std::move(theme);
    if (SceneTree* arvore = get_tree(); arvore && arvore->get_root()) {
        for (Node* n : arvore->get_root()->find_children("*")) {
            if (auto* c = dynamic_cast<Control*>(n); c && !dynamic_cast<Control*>(c->get_parent())) {
                c->_propagate_theme_changed();
            }
        }
    }
}

// A null measure is ignored and the one in use stays, so there is something to measure with even
// before a client supplies its fonts.
void Gui::set_text_measure(std::shared_ptr<TextMeasure> measure) {
    if (measure) {
        _measure = std::move(measure);
    }
}

// The new owner is stored before any signal, so handlers that ask for the focus already see it.
// Moving between two text fields emits focus_changed but not text_input_changed, because the
// latter follows only the switch between typing and not typing.
void Gui::set_focus_owner(Control* control) {
    Control* antes = _focus.get();
    if (antes == control) {
        return;
    }
    _focus = control;
    if (antes) {
        antes->queue_redraw();
        antes->focus_exited.emit();
    }
    if (control) {
        control->queue_redraw();
        control->focus_entered.emit();
    }
    focus_changed.emit(control);
    const bool texto = is_text_field_focused();
    if (texto != _text_field_focused) {
        _text_field_focused = texto;
        text_input_changed.emit(texto);
    }
}

bool Gui::is_text_field_focused() const {
    const Control* c = _focus.get();
    return c && c->is_text_field() && c->is_visible_in_tree();
}

// Follows drawing order and wraps at both ends: with 3 candidates, going back from index 0 gives
// (0 + 3 - 1) % 3 = 2. If the current owner is not a candidate, the walk starts at the first, or
// at the last when going backwards. Controls that take focus by click only are left out.
void Gui::focus_next(bool backwards) {
    std::vector<Control*> ordem;
    for (const Entry& e : _collect()) {
        if (e.control->get_focus_mode() == Control::FocusMode::ALL) {
            ordem.push_back(e.control);
        }
    }
    if (ordem.empty()) {
        return;
    }
    const auto it = std::find(ordem.begin(), ordem.end(), _focus.get());
    std::size_t i = 0;
    if (it != ordem.end()) {
        const auto atual = static_cast<std::size_t>(it - ordem.begin());
        i = backwards ? (atual + ordem.size() - 1) % ordem.size() : (atual + 1) % ordem.size();
    } else if (backwards) {
        i = ordem.size() - 1;
    }
    set_focus_owner(ordem[i]);
}

// The sort must be stable: entries with equal layer and z keep tree order, which puts a child
// after its parent, so hit testing from the back finds the child first.
std::vector<Gui::Entry> Gui::_collect() const {
    std::vector<Entry> saida;
    if (SceneTree* arvore = get_tree(); arvore && arvore->get_root()) {
        _collect_from(*arvore->get_root(), 0, true, 0, {}, saida);
    }
    // Drawing order: layers by order (the world before layers of its order), then z.
    std::stable_sort(saida.begin(), saida.end(), [](const Entry& a, const Entry& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.z < b.z;
    });
    return saida;
}

// Walks parents before children, handing down layer, z and layer transform. A hidden layer or
// canvas item drops its whole subtree, while a node of any other kind passes the values on
// unchanged. A canvas layer starts again from z 0 with its own transform.
void Gui::_collect_from(Node& node, int layer, bool world, int parent_z, const Transform2D& lt,
                        std::vector<Entry>& out) const {
    Transform2D camada = lt;
    if (auto* l = dynamic_cast<CanvasLayer*>(&node)) {
        if (!l->is_visible()) {
            return;
        }
        // Twice the order, plus one off the world, so the world sorts first among equals.
        layer = l->get_layer() * 2 + 1;
        world = false;
        parent_z = 0;
        camada = l->get_transform();
    } else if (auto* item = dynamic_cast<CanvasItem*>(&node)) {
        if (!item->is_visible()) {
            return;
        }
        parent_z = item->is_z_relative() ? parent_z + item->get_z_index() : item->get_z_index();
        if (auto* c = dynamic_cast<Control*>(item)) {
            // World controls get key 0, while layer -1 gets -1 and layer 0 gets 1, so the world
            // sorts between the two.
            out.push_back({c, world ? 0 : layer, parent_z, camada});
        }
    }
    for (Node* filho : node.get_children()) {
        _collect_from(*filho, layer, world, parent_z, camada, out);
    }
}

// Goes through the drawing order from the top down. An ignoring control is skipped alone, as its
// children have entries of their own. Each hit is tested in the control's own coordinates, so a
// moved or scaled layer needs no special case.
Control* Gui::find_control_at(Vector2 screen) const {
    const std::vector<Entry> todos = _collect();
    for (auto it = todos.rbegin(); it != todos.rend(); ++it) {
        Control* c = it->control;
        if (c->get_mouse_filter() == Control::MouseFilter::IGNORE || c->is_queued_for_deletion()) {
            continue;
        }
        if (!c->has_point(c->get_local_mouse_position(screen))) {
            continue;
        }
        // The clip rectangle is in the layer's canvas space, so the screen point is taken back
        // through the layer transform before the test. Without this, clipped parts of a control
        // would still catch the mouse.
        if (const auto recorte = c->get_clip_rect()) {
            const Vector2 no_canvas = it->layer_transform.affine_inverse().xform(screen);
            if (!recorte->has_point(no_canvas)) {
                continue;
            }
        }
        return c;
    }
    return nullptr;
}

Control::CursorShape Gui::get_cursor_shape() const {
    if (_dragging) {
        return Control::CursorShape::DRAG;
    }
    // During a press the capturing control decides the cursor, even once the pointer has left it.
    const Control* c = _mouse_focus.get() ? _mouse_focus.get() : _hovered.get();
    return c ? c->get_cursor_shape(c->get_local_mouse_position(_mouse)) : Control::CursorShape::ARROW;
}

// Offers the event to the control and then to its ancestors, the gui_input signal before the
// virtual method at each step. True means that a control accepted it or, for the mouse, that one
// with the STOP filter was reached. Filters play no part for keys, which end only by acceptance.
bool Gui::_deliver(Control* control, const InputEvent& event, bool mouse) {
    // The wheel goes on up past controls that stop the mouse, so a list of
    // buttons still scrolls; it still counts as taken by them.
    const bool roda = mouse && event.type == InputEvent::Type::MOUSE_BUTTON && e_roda(event.button);
    bool parado = false;
    for (WeakRef<Control> atual = control; Control* c = atual.get();) {
        Control* pai = pai_controle(c);
        if (mouse && c->get_mouse_filter() == Control::MouseFilter::IGNORE) {
            atual = pai;
            continue;
        }
        // Each control gets a fresh copy, because the position has to be converted from the screen
        // anew at every level.
        InputEvent local = event;
        if (mouse) {
            local.position = c->get_local_mouse_position(event.position);
        }
        _accepted = false;
        // A signal handler may free the control, so it is checked again before the virtual call,
        // before its filter is read and before the climb goes on. Once it is gone, delivery ends.
        WeakRef<Control> vivo = c;
        c->gui_input.emit(local);
        if (!_accepted && vivo.get()) {
            c->_gui_input(local);
        }
        if (_accepted) {
            _accepted = false;
            return true;
        }
        if (mouse && vivo.get() && c->get_mouse_filter() == Control::MouseFilter::STOP) {
            if (!roda) {
                return true;
            }
            parado = true;
        }
        atual = vivo.get() ? pai : nullptr;
    }
    return parado;
}

void Gui::_update_cursor() {
    const Control::CursorShape agora = get_cursor_shape();
    if (agora != _cursor) {
        _cursor = agora;
        cursor_shape_changed.emit(agora);
    }
}

bool Gui::input(const InputEvent& event) {
    switch (event.type) {
    case InputEvent::Type::MOUSE_BUTTON: {
        const bool tratado = _mouse_button(event);
        _update_cursor();
        return tratado;
    }
    case InputEvent::Type::MOUSE_MOTION: {
        const bool tratado = _mouse_motion(event);
        _update_cursor();
        return tratado;
    }
    case InputEvent::Type::KEY:
    case InputEvent::Type::TEXT:
    case InputEvent::Type::JOYPAD_BUTTON:
    case InputEvent::Type::JOYPAD_MOTION:
        return _key(event);
    case InputEvent::Type::SCREEN_TOUCH:
    case InputEvent::Type::SCREEN_DRAG:
        return _touch(event);
    case InputEvent::Type::FOCUS:
        if (!event.pressed) {
            _buttons_down = 0;  // buttons released while away never come back up
            _mouse_focus.reset();
        }
        return false;
    default:
        return false;
    }
}

bool Gui::_touch(const InputEvent& event) {
    // The first finger works the controls as the left button would; others
    // are left to the game (pinch, the second stick).
    if (event.touch_index != 0) {
        return false;
    }
    if (event.type == InputEvent::Type::SCREEN_DRAG) {
        InputEvent movimento = event;
        movimento.type = InputEvent::Type::MOUSE_MOTION;
        return _mouse_motion(movimento);
    }
    InputEvent botao = InputEvent::mouse_button(MouseButton::LEFT, event.pressed, event.position);
    if (event.pressed) {
        InputEvent chegada = botao;
        chegada.type = InputEvent::Type::MOUSE_MOTION;
        _mouse_motion(chegada);  // a finger lands where it is, with no hover before
    }
    return _mouse_button(botao);
}

// Only the most recently opened popup is considered, and a press inside it or its descendants goes
// through. An exclusive popup stays open, yet closed is still set, so the caller swallows the
// press and nothing behind it reacts.
void Gui::_close_popups_outside(Vector2 screen, bool& closed) {
    closed = false;
    std::erase_if(_popups, [](const WeakRef<Popup>& p) { return !p.get() || !p.get()->is_open(); });
    if (_popups.empty()) {
        return;
    }
    Popup* topo = _popups.back().get();
    Control* alvo = find_control_at(screen);
    if (alvo && (alvo == topo || topo->is_ancestor_of(alvo))) {
        return;
    }
    if (!topo->is_exclusive()) {
        topo->hide_popup();
    }
    closed = true;
}

bool Gui::_mouse_button(const InputEvent& event) {
    _mouse = event.position;
    if (event.pressed) {
        _hide_tooltip();
        bool fechou = false;
        _close_popups_outside(event.position, fechou);
        if (fechou) {
            return true;  // the press that closes a popup does nothing else
        }
    }
    const bool roda = e_roda(event.button);
    // The left release that ends a drag goes to the drop instead of the control that was pressed,
    // which gets no release event for it.
    if (!event.pressed && _dragging && event.button == MouseButton::LEFT) {
        _buttons_down &= ~bit_de(event.button);
        _mouse_focus.reset();
        return _finish_drag(event.position);
    }
    Control* captura = _mouse_focus.get();
    // While a button is held, events go to the capturing control wherever the pointer is, so it
    // sees its own release. The wheel is exempt and goes to what lies under the pointer.
    Control* alvo = (!roda && _buttons_down != 0 && captura) ? captura : find_control_at(event.position);
    if (event.pressed && !roda) {
        if (_buttons_down == 0) {
            _mouse_focus = alvo;
            _press_at = event.position;
            // A press that begins with another button counts as a drag already tried, so adding
            // the left button to it cannot start one.
            _drag_attempted = event.button != MouseButton::LEFT;
        }
        _buttons_down |= bit_de(event.button);
        if (alvo && alvo->get_focus_mode() != Control::FocusMode::NONE) {
            alvo->grab_focus();
        } else if (!alvo) {
            set_focus_owner(nullptr);  // a press on the world ends typing
        }
    } else if (!event.pressed && !roda) {
        _buttons_down &= ~bit_de(event.button);
    }
    const bool tratado = alvo && _deliver(alvo, event, true);
    // Capture is dropped after delivery, once the last button is up. Hover stood still during the
    // capture, so it is looked up again here.
    if (_buttons_down == 0 && !event.pressed) {
        _mouse_focus.reset();
        _set_hovered(find_control_at(event.position));
    }
    return tratado;
}

bool Gui::_mouse_motion(const InputEvent& event) {
    _mouse = event.position;
    Control* captura = _mouse_focus.get();
    if (captura && !_dragging && !_drag_attempted && (_buttons_down & bit_de(MouseButton::LEFT)) &&
        event.position.distance_to(_press_at) >= DRAG_THRESHOLD) {
        // Set before asking, so a control that offers no data is asked once per press and not on
        // every motion. The drag starts from the press point, as the pointer may already be over
        // something else.
        _drag_attempted = true;
        _start_drag(captura, _press_at);
    }
    // Motion during a drag updates the hover and the preview and counts as handled, but is not
    // delivered to any control.
    if (_dragging) {
        _set_hovered(find_control_at(event.position));
        if (Control* previa = _drag_preview.get()) {
            previa->set_position(event.position);
        }
        return true;
    }
    if (!captura) {
        Control* sob = find_control_at(event.position);
        if (sob != _hovered.get()) {
            _hide_tooltip();
        }
        _set_hovered(sob);
    }
    Control* alvo = captura ? captura : _hovered.get();
    return alvo && _deliver(alvo, event, true);
}

// A focused control that has become hidden loses the focus before it can receive the event. Tab
// moves the focus only if the focused control did not take it, so a text field can keep Tab for
// itself. With nothing to focus, Tab counts as unhandled.
bool Gui::_key(const InputEvent& event) {
    Control* foco = _focus.get();
    if (foco && !foco->is_visible_in_tree()) {
        set_focus_owner(nullptr);
        foco = nullptr;
    }
    if (foco && _deliver(foco, event, false)) {
        return true;
    }
    if (event.type == InputEvent::Type::KEY && event.pressed && event.scancode == keys::TAB && !event.ctrl &&
        !event.alt) {
        focus_next(event.shift);
        return _focus.get() != nullptr;
    }
    return false;
}

// Restarting the time here gives each newly hovered control the full tooltip delay. The new
// control is stored before the signals, so handlers see the current state.
void Gui::_set_hovered(Control* control) {
    Control* antes = _hovered.get();
    if (antes == control) {
        return;
    }
    _hovered = control;
    _hover_time = 0.0;
    if (antes) {
        antes->queue_redraw();
        antes->mouse_exited.emit();
    }
    if (control) {
        control->queue_redraw();
        control->mouse_entered.emit();
    }
}

// Climbs from the pressed control to the first that returns data, so a label inside a draggable
// row can leave the answer to the row. If none does, no drag begins and motion keeps going to the
// capturing control.
void Gui::_start_drag(Control* from, Vector2 screen) {
    for (WeakRef<Control> atual = from; Control* c = atual.get();) {
        Variant dados = c->_get_drag_data(c->get_local_mouse_position(screen));
        if (!dados.is_null()) {
            _drag_source = c;
            _dragging = true;
            _drag_data = std::move(dados);
            _drag_success = false;
            _hide_tooltip();
            return;
        }
        atual = pai_controle(c);
    }
}

// Starts a drag without a press or a source control. Null data is ignored, as null is how a
// control says it has nothing to drag.
void Gui::force_drag(Variant data, std::unique_ptr<Control> preview) {
    if (data.is_null()) {
        return;
    }
    _dragging = true;
    _drag_attempted = true;
    _drag_data = std::move(data);
    _drag_success = false;
    if (preview) {
        set_drag_preview(std::move(preview));
    }
}

void Gui::set_drag_preview(std::unique_ptr<Control> preview) {
    if (Control* antiga = _drag_preview.get()) {
        antiga->queue_free();
    }
    if (!preview) {
        return;
    }
    // The preview sits under the pointer, so unless it ignores the mouse it would be found as the
    // drop target itself.
    preview->set_mouse_filter(Control::MouseFilter::IGNORE);
    preview->set_position(_mouse);
    _drag_preview = _overlay->add_child(std::move(preview));
}

// Asks the control under the pointer and then its ancestors, stopping after the first that accepts
// or that has the STOP filter. The drag state is cleared before drag_ended, so a handler can
// already begin something new.
bool Gui::_finish_drag(Vector2 screen) {
    Control* alvo = find_control_at(screen);
    for (WeakRef<Control> atual = alvo; Control* c = atual.get();) {
        const Vector2 local = c->get_local_mouse_position(screen);
        if (c->_can_drop_data(local, _drag_data)) {
            c->_drop_data(local, _drag_data);
            _drag_success = true;
            break;
        }
        if (c->get_mouse_filter() == Control::MouseFilter::STOP) {
            break;
        }
        atual = pai_controle(c);
    }
    _dragging = false;
    _drag_data = nullptr;
    _drag_source.reset();
    if (Control* previa = _drag_preview.get()) {
        previa->queue_free();
    }
    _drag_preview.reset();
    drag_ended.emit(_drag_success);
    _set_hovered(alvo);
    return true;
}

void Gui::_process(double delta) {
    Control* sob = _hovered.get();
    if (!sob || _dragging || _mouse_focus.get() || _tooltip.get()) {
        return;
    }
    _hover_time += delta;
    // The time is not reset when the text turns out empty, so the text is asked for again each
    // frame and shows as soon as there is some.
    if (_hover_time >= TOOLTIP_DELAY) {
        _show_tooltip();
    }
}

void Gui::_show_tooltip() {
    Control* dono = _hovered.get();
    if (!dono) {
        return;
    }
    const std::string texto = dono->get_tooltip(dono->get_local_mouse_position(_mouse));
    if (texto.empty()) {
        return;
    }
    std::unique_ptr<Control> dica = dono->_make_custom_tooltip(texto);
    if (!dica) {
        auto painel = std::make_unique<PanelContainer>("Tooltip");
        painel->set_theme_kind_variation("TooltipPanel");
        // With the title option, "Sword\nSharp" becomes a bold "Sword" above a plain "Sharp".
        // Without a line break the whole text goes into one label.
        const std::size_t quebra = texto.find('\n');
        if (dono->is_tooltip_first_line_title() && quebra != std::string::npos) {
            auto* caixa = painel->add_child(std::make_unique<VBoxContainer>());
            auto* titulo = caixa->add_child(std::make_unique<Label>("Title", texto.substr(0, quebra)));
            titulo->add_theme_font_override("font", FontFace::BOLD);
            caixa->add_child(std::make_unique<Label>("Text", texto.substr(quebra + 1)));
        } else {
            painel->add_child(std::make_unique<Label>("Text", texto));
        }
        for (Node* n : painel->find_children("*")) {
            if (auto* l = dynamic_cast<Label*>(n)) {
                l->set_auto_translate(false);  // already translated by its owner
                l->set_theme_kind_variation("TooltipLabel");
            }
        }
        dica = std::move(painel);
    }
    dica->set_mouse_filter(Control::MouseFilter::IGNORE);
    Control* posta = _overlay->add_child(std::move(dica));
    const Vector2 t = posta->get_combined_minimum_size();
    Vector2 pos = _mouse + Vector2{TOOLTIP_OFFSET, TOOLTIP_OFFSET};
    // Keeps the tooltip on screen: 200 wide in a viewport of 800, its left edge stops at 600. The
    // inner max matters when the tooltip is larger than the viewport, since clamp needs an upper
    // bound not below the lower one.
    pos.x = std::clamp(pos.x, 0.0, std::max(0.0, _viewport.x - t.x));
    pos.y = std::clamp(pos.y, 0.0, std::max(0.0, _viewport.y - t.y));
    posta->set_position(pos);
    posta->set_size(t);
    _tooltip = posta;
    _tooltip_owner = dono;
}

void Gui::_hide_tooltip() {
    if (Control* dica = _tooltip.get()) {
        dica->queue_free();
    }
    _tooltip.reset();
    _tooltip_owner.reset();
    _hover_time = 0.0;
}

// The back of the list is the popup that outside presses are tested against. Removing an earlier
// entry first keeps a popup that is opened again from being listed twice.
void Gui::open_popup(Popup& popup) {
    if (popup.get_parent() != _overlay) {
        popup.reparent(_overlay);
    }
    _overlay->move_child(&popup, -1);
    std::erase_if(_popups, [&](const WeakRef<Popup>& p) { return p.get() == &popup; });
    _popups.emplace_back(&popup);
    _hide_tooltip();
}

void Gui::_popup_closed(Popup* popup) {
    std::erase_if(_popups, [&](const WeakRef<Popup>& p) { return !p.get() || p.get() == popup; });
}

// Focus is also dropped when its owner is a descendant of the leaving control, and goes through
// set_focus_owner so that the signals fire. Hover and capture are cleared only for the control
// itself, and without a mouse_exited signal.
void Gui::_control_leaving(Control* control) {
    if (_focus.get() == control || (_focus.get() && control->is_ancestor_of(_focus.get()))) {
        set_focus_owner(nullptr);
    }
    if (_hovered.get() == control) {
        _hovered.reset();
    }
    if (_mouse_focus.get() == control) {
        _mouse_focus.reset();
    }
    if (_tooltip_owner.get() == control) {
        _hide_tooltip();
    }
}

}  // namespace engine

/*
 * Decides which bars are needed, how large the view and the content are, and shifts the child by
 * the scroll offset. `_sort_children` computes `_bar`, `_view` and `_content`; the scroll limits,
 * tracks and grabbers are all derived from these, so they describe the last sort. Wheel and drag
 * input go through `set_h_scroll` and `set_v_scroll`, which clamp the offset and move the child
 * without a new sort. Index 0 is the across axis and 1 the down axis throughout.
 */
#include "engine/ui/scroll_container.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The shortest grabber, so that very long content still leaves something to hold.
constexpr double MIN_GRABBER = 12.0;

double& eixo(Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}

double eixo(const Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}

}  // namespace

ScrollContainer::ScrollContainer(std::string_view name) : Container(name) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::PASS);
}

void ScrollContainer::_changed() {
    update_minimum_size();
    queue_sort();
}

// An axis that scrolls asks for no room for the child, so the container can be smaller than it. A
// bar that is always shown adds its thickness to the other axis: the down bar takes width.
Vector2 ScrollContainer::_get_minimum_size() const {
    const Vector2 filho = get_largest_child_minimum_size();
    const double barra = get_scrollbar_width();
    Vector2 m;
    for (int a = 0; a < 2; ++a) {
        if (_mode[a] == ScrollMode::DISABLED) {
            eixo(m, a) = eixo(filho, a);
        }
    }
    if (_mode[1] == ScrollMode::SHOW_ALWAYS) {
        m.x += barra;
    }
    if (_mode[0] == ScrollMode::SHOW_ALWAYS) {
        m.y += barra;
    }
    return m;
}

Vector2 ScrollContainer::get_scroll_max() const {
    return {std::max(0.0, _content.x - _view.x), std::max(0.0, _content.y - _view.y)};
}

void ScrollContainer::set_h_scroll(double v) {
    _scroll.x = std::clamp(v, 0.0, get_scroll_max().x);
    _place_child();
}

void ScrollContainer::set_v_scroll(double v) {
    _scroll.y = std::clamp(v, 0.0, get_scroll_max().y);
    _place_child();
}

void ScrollContainer::_sort_children() {
    // Read before `_view` and `_content` change, as it must compare the offset with the old limit.
    // Content that fits has a limit of 0 and counts as being at the end.
    const bool no_fim = _scroll.y >= get_scroll_max().y;
    const Vector2 cm = get_largest_child_minimum_size();
    const double barra = get_scrollbar_width();
    Vector2 vista = get_size();
    // Captures `vista` by reference, so each call sees the room left by bars already placed. In a
    // 100 by 100 box with bars of 10, a 95 by 120 child needs the down bar; that leaves 90 across,
    // so in AUTO the across bar appears too.
    const auto precisa = [&](int a) {
        const ScrollMode m = _mode[a];
        return m == ScrollMode::SHOW_ALWAYS || (m == ScrollMode::AUTO && eixo(cm, a) > eixo(vista, a));
    };
    _bar[1] = precisa(1);
    if (_bar[1]) {
        vista.x -= barra;
    }
    _bar[0] = precisa(0);
    if (_bar[0]) {
        vista.y -= barra;
        if (!_bar[1] && precisa(1)) {  // the across bar took the room the child needed
            _bar[1] = true;
            vista.x -= barra;
        }
    }
    _view = {std::max(0.0, vista.x), std::max(0.0, vista.y)};
    for (int a = 0; a < 2; ++a) {
        // Never smaller than the view, so a small child is still given the whole view. A DISABLED
        // axis equals the view, which makes its scroll limit 0.
        eixo(_content, a) = _mode[a] == ScrollMode::DISABLED ? eixo(_view, a) : std::max(eixo(cm, a), eixo(_view, a));
    }
    // If the offset was 50 of 50 and growth raises the limit to 80, the offset becomes 80.
    if (_follow_end && no_fim) {
        _scroll.y = get_scroll_max().y;
    }
    // The limits may have shrunk, leaving the old offset past the end.
    _scroll = {std::clamp(_scroll.x, 0.0, get_scroll_max().x), std::clamp(_scroll.y, 0.0, get_scroll_max().y)};
    _place_child();
}

void ScrollContainer::_place_child() {
    for (Control* c : get_sortable_children()) {
        // The offset is subtracted: scrolling down moves the child up.
        fit_child_in_rect(*c, {{-_scroll.x, -_scroll.y}, _content});
    }
    queue_redraw();
}

Rect2 ScrollContainer::_track(int axis) const {
    const double barra = get_scrollbar_width();
    return axis == 1 ? Rect2{{_view.x, 0}, {barra, _view.y}} : Rect2{{0, _view.y}, {_view.x, barra}};
}

Rect2 ScrollContainer::_grabber(int axis) const {
    const Rect2 trilho = _track(axis);
    const double comprimento = eixo(trilho.size, axis);
    const double conteudo = std::max(1.0, eixo(_content, axis));
    // The grabber takes the share of the track that the view takes of the content: a 200 track
    // with a 200 view of 800 content gives 50. The inner `min` keeps the lower bound from passing
    // the upper on a track shorter than the minimum grabber.
    const double pegador = std::clamp(comprimento * eixo(_view, axis) / conteudo, std::min(MIN_GRABBER, comprimento), comprimento);
    const double maximo = eixo(get_scroll_max(), axis);
    // Maps the offset to the free part of the track. With that grabber, 150 is free and the limit
    // is 600, so an offset of 300 puts it at 75.
    const double pos = maximo > 0.0 ? (comprimento - pegador) * eixo(_scroll, axis) / maximo : 0.0;
    Rect2 r = trilho;
    eixo(r.position, axis) += pos;
    eixo(r.size, axis) = pegador;
    return r;
}

void ScrollContainer::_draw() {
    const StyleBox trilho = get_theme_stylebox("scroll");
    const StyleBox pegador = get_theme_stylebox("grabber");
    for (int a = 0; a < 2; ++a) {
        if (_bar[a] && _mode[a] != ScrollMode::SHOW_NEVER) {
            trilho.draw(*this, _track(a));
            pegador.draw(*this, _grabber(a));
        }
    }
}

void ScrollContainer::_drag_bar(Vector2 local) {
    const int a = _dragging;
    const Rect2 trilho = _track(a);
    const double livre = eixo(trilho.size, a) - eixo(_grabber(a).size, a);
    // A grabber that fills its track has nowhere to go, and the division below would be by zero.
    if (livre <= 0.0) {
        return;
    }
    // The inverse of `_grabber`: held 10 from its start with the pointer at 85, the grabber sits
    // at 75 of 150, half the limit. A pointer beyond the track gives a fraction outside 0 to 1,
    // which the setters clamp.
    const double fracao = (eixo(local, a) - eixo(trilho.position, a) - _drag_grab) / livre;
    const double valor = fracao * eixo(get_scroll_max(), a);
    a == 0 ? set_h_scroll(valor) : set_v_scroll(valor);
}

void ScrollContainer::_gui_input(const InputEvent& event) {
    if (event.type == InputEvent::Type::MOUSE_BUTTON && event.pressed) {
        const double passo = get_theme_constant("scroll_step");
        const bool atravessado = event.shift || event.button == MouseButton::WHEEL_LEFT || event.button == MouseButton::WHEEL_RIGHT;
        const bool recua = event.button == MouseButton::WHEEL_UP || event.button == MouseButton::WHEEL_LEFT;
        const bool roda = recua || event.button == MouseButton::WHEEL_DOWN || event.button == MouseButton::WHEEL_RIGHT;
        if (roda) {
            const Vector2 antes = _scroll;
            const double delta = recua ? -passo : passo;
            if (atravessado && _mode[0] != ScrollMode::DISABLED) {
                set_h_scroll(_scroll.x + delta);
            } else if (!atravessado && _mode[1] != ScrollMode::DISABLED) {
                set_v_scroll(_scroll.y + delta);
            }
            // A wheel turn that moved nothing, as at the end of the range, is not accepted.
            if (_scroll != antes) {
                accept_event();
            }
            return;
        }
        if (event.button == MouseButton::LEFT) {
            for (int a = 0; a < 2; ++a) {
                if (_bar[a] && _mode[a] != ScrollMode::SHOW_NEVER && _track(a).has_point(event.position)) {
                    _dragging = a;
                    const Rect2 g = _grabber(a);
                    // Held where it was taken; a click on the track centres the grabber there.
                    _drag_grab = g.has_point(event.position) ? eixo(event.position, a) - eixo(g.position, a)
                                                             : eixo(g.size, a) / 2.0;
                    // Applied at once, so a click on the track scrolls without waiting for the
                    // mouse to move.
                    _drag_bar(event.position);
                    accept_event();
                    return;
                }
            }
        }
    }
    if (event.type == InputEvent::Type::MOUSE_BUTTON && !event.pressed && event.button == MouseButton::LEFT &&
        _dragging >= 0) {
        _dragging = -1;
        accept_event();
        return;
    }
    // The pointer may leave the track during a drag; only releasing the left button ends it.
    if (event.type == InputEvent::Type::MOUSE_MOTION && _dragging >= 0) {
        _drag_bar(event.position);
        accept_event();
    }
}

}  // namespace engine

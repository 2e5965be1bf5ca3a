#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/scroll_container.hpp"

// A person's hands on a tree's input: every press, key and typed text goes
// through the hub, to the interface and then to the world, as the window's
// events do.
namespace maos {

inline void clicar_em(engine::InputHub& hub, engine::Vector2 ponto) {
    hub.feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, ponto));
    hub.feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, ponto));
}

// Scrolls the view `c` stands in until it shows, then clicks its middle.
inline void clicar(engine::InputHub& hub, engine::Control* c) {
    ASSERT_NE(c, nullptr);
    for (engine::Node* p = c->get_parent(); p; p = p->get_parent()) {
        if (auto* rolo = dynamic_cast<engine::ScrollContainer*>(p)) {
            rolo->set_v_scroll(rolo->get_v_scroll() + c->get_global_rect().position.y -
                               rolo->get_global_rect().position.y);
            break;
        }
    }
    clicar_em(hub, c->get_global_rect().center());
}

inline void tecla(engine::InputHub& hub, int scancode, bool ctrl = false) {
    engine::InputEvent e = engine::InputEvent::key(scancode, true);
    e.ctrl = ctrl;
    hub.feed(e);
    e.pressed = false;
    hub.feed(e);
}

// Clicks into a field, selects and erases what it holds, and types `texto`.
inline void digitar(engine::InputHub& hub, engine::LineEdit* campo, const std::string& texto) {
    ASSERT_NE(campo, nullptr);
    clicar(hub, campo);
    tecla(hub, engine::keys::A, true);
    tecla(hub, engine::keys::BACKSPACE);
    if (!texto.empty()) {
        hub.feed(engine::InputEvent::typed(texto));
    }
}

}  // namespace maos

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"

namespace engine::testing {

// A tree with a `Gui` at 800×600 and one screen layer to put windows on;
// events go straight to the `Gui`, positions in screen pixels.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        gui = tree.get_root()->add_child(std::make_unique<Gui>());
        gui->set_viewport_size({800, 600});
        layer = tree.get_root()->add_child(std::make_unique<CanvasLayer>("Janelas", 10));
    }

    template <class T>
    T* add(std::unique_ptr<T> control, Node* parent = nullptr) {
        return (parent ? parent : layer)->add_child(std::move(control));
    }

    // A control of a fixed minimum size, for layouts that must not depend on text.
    static std::unique_ptr<Control> box(double w, double h, std::string_view name = "Caixa") {
        auto c = std::make_unique<Control>(name);
        c->set_custom_minimum_size({w, h});
        return c;
    }

    bool press(Vector2 at, MouseButton b = MouseButton::LEFT) {
        return gui->input(InputEvent::mouse_button(b, true, at));
    }
    bool release(Vector2 at, MouseButton b = MouseButton::LEFT) {
        return gui->input(InputEvent::mouse_button(b, false, at));
    }
    bool click(Vector2 at, MouseButton b = MouseButton::LEFT) {
        const bool a = press(at, b);
        const bool r = release(at, b);
        return a || r;
    }
    bool move(Vector2 to) {
        InputEvent e;
        e.type = InputEvent::Type::MOUSE_MOTION;
        e.position = to;
        return gui->input(e);
    }
    bool key(int scancode, bool shift = false, bool ctrl = false) {
        InputEvent e = InputEvent::key(scancode, true);
        e.shift = shift;
        e.ctrl = ctrl;
        return gui->input(e);
    }
    bool type(const std::string& text) {
        InputEvent e;
        e.type = InputEvent::Type::TEXT;
        e.text = text;
        return gui->input(e);
    }
    void step(double seconds) { tree.step(seconds); }

    SceneTree tree;
    Gui* gui = nullptr;
    CanvasLayer* layer = nullptr;
};

}  // namespace engine::testing

#pragma once

#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {

// A dimming layer over the whole screen that takes every pointer event, put
// under a modal window so nothing behind it can be clicked.
class ModalShade final : public Control {
public:
    explicit ModalShade(std::string_view name = {}, Color color = {0, 0, 0, 0.5f});

    void set_color(Color c) { _color = c; queue_redraw(); }
    Signal<> clicked;  // a press on the shade, outside the window over it

protected:
    void _draw() override { draw_rect({{0, 0}, get_size()}, _color); }
    void _gui_input(const InputEvent& event) override;

private:
    Color _color;
};

}  // namespace engine

#include "engine/ui/modal_shade.hpp"

namespace engine {

ModalShade::ModalShade(std::string_view name, Color color) : Control(name), _color(color) {
    set_anchors_preset(LayoutPreset::FULL_RECT);
}

void ModalShade::_gui_input(const InputEvent& event) {
    if (event.type == InputEvent::Type::MOUSE_BUTTON && event.pressed) {
        clicked.emit();
    }
    accept_event();
}

}  // namespace engine

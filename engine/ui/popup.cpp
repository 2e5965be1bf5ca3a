#include "engine/ui/popup.hpp"

#include <algorithm>

#include "engine/render/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/modal_shade.hpp"

namespace engine {

Popup::Popup(std::string_view name) : PanelContainer(name) {
    hide();
}

void Popup::popup(Vector2 screen, Vector2 min_size) {
    Gui* gui = get_gui();
    if (!gui) {
        return;
    }
    gui->open_popup(*this);
    if (_shaded && !_shade.get()) {
        CanvasLayer& camada = gui->get_overlay();
        Control* sombra = camada.add_child(std::make_unique<ModalShade>("Shade"));
        camada.move_child(sombra, get_index());
        _shade = sombra;
    }
    _open = true;
    show();
    set_size(min_size);
    const Vector2 tela = gui->get_viewport_size();
    const Vector2 tamanho = get_size();
    set_position({std::clamp(screen.x, 0.0, std::max(0.0, tela.x - tamanho.x)),
                  std::clamp(screen.y, 0.0, std::max(0.0, tela.y - tamanho.y))});
}

void Popup::hide_popup() {
    if (!_open) {
        return;
    }
    _open = false;
    hide();
    if (Control* sombra = _shade.get()) {
        sombra->queue_free();
    }
    _shade.reset();
    if (Gui* gui = get_gui()) {
        gui->_popup_closed(this);
    }
    popup_hide.emit();
    if (_free_on_close) {
        queue_free();
    }
}

void Popup::_gui_input(const InputEvent& event) {
    // A popup takes every pointer event over it, so nothing under it reacts.
    if (event.type == InputEvent::Type::MOUSE_BUTTON || event.type == InputEvent::Type::MOUSE_MOTION) {
        accept_event();
    }
}

}  // namespace engine

/*
 * Builds a modal popup from ordinary controls: a column with the title, the text, a box for custom
 * content and a row of buttons. The tree owns these controls, and the members are plain pointers
 * into it. The buttons and Escape end in `confirm` or `cancel`, which close the popup and then
 * emit their signal.
 */
#include "engine/ui/accept_dialog.hpp"

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"

namespace engine {

AcceptDialog::AcceptDialog(std::string_view name) : Popup(name) {
    set_exclusive(true);
    set_modal_shade(true);
    auto* corpo = add_child(std::make_unique<VBoxContainer>("Body"));
    _title = corpo->add_child(std::make_unique<Label>("Title"));
    _title->add_theme_font_override("font", FontFace::BOLD);
    _title->set_horizontal_alignment(Label::HAlign::CENTER);
    _title->hide();
    _text = corpo->add_child(std::make_unique<Label>("Text"));
    _text->set_autowrap(true);
    // Spare height goes to the text, which keeps the content and the buttons at the bottom.
    _text->set_v_size_flags(SIZE_EXPAND_FILL);
    _content = corpo->add_child(std::make_unique<VBoxContainer>("Content"));
    _row = corpo->add_child(std::make_unique<HBoxContainer>("Buttons"));
    _row->set_alignment(BoxContainer::Alignment::CENTER);
    _ok = _row->add_child(std::make_unique<Button>("Ok", "OK"));
    _ok->pressed.connect([this] { confirm(); }, this);
}

void AcceptDialog::set_title(std::string text) {
    // Tested before the move below, which may leave `text` empty.
    _title->set_visible(!text.empty());
    _title->set_text(std::move(text));
}

void AcceptDialog::set_text(std::string text) {
    _text->set_text(std::move(text));
}

void AcceptDialog::set_ok_button_text(std::string text) {
    _ok->set_text(std::move(text));
}

Control* AcceptDialog::add_content(std::unique_ptr<Control> control) {
    return _content->add_child(std::move(control));
}

void AcceptDialog::popup_centered(Vector2 min_size) {
    Gui* gui = get_gui();
    if (!gui) {
        return;
    }
    // Opened at the origin first, because the size to centre is read once the popup is up.
    popup({0, 0}, min_size);
    const Vector2 t = get_size();
    const Vector2 tela = gui->get_viewport_size();
    // A dialog 300 wide on a 1280 screen lands at x = 490; one larger than the screen is held at
    // 0, so its top-left corner stays visible.
    set_position({std::max(0.0, (tela.x - t.x) / 2.0), std::max(0.0, (tela.y - t.y) / 2.0)});
    // With the focus on OK, Enter or Space confirms at once.
    _ok->grab_focus();
}

void AcceptDialog::confirm() {
    // Closed before the signal, so a handler that opens the dialog again does not see it hidden
    // afterwards.
    hide_popup();
    confirmed.emit();
}

void AcceptDialog::cancel() {
    hide_popup();
    canceled.emit();
}

void AcceptDialog::_gui_input(const InputEvent& e) {
    if (e.type == InputEvent::Type::KEY && e.pressed && e.scancode == keys::ESCAPE) {
        cancel();
        accept_event();
        return;
    }
    Popup::_gui_input(e);
}

ConfirmationDialog::ConfirmationDialog(std::string_view name) : AcceptDialog(name) {
    // The base constructor has already made the row and OK, so Cancel comes second in it.
    _cancel = _buttons().add_child(std::make_unique<Button>("Cancel", "Cancel"));
    _cancel->pressed.connect([this] { cancel(); }, this);
}

void ConfirmationDialog::set_cancel_button_text(std::string text) {
    _cancel->set_text(std::move(text));
}

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/popup.hpp"

namespace engine {

class Button;
class Label;
class VBoxContainer;
class HBoxContainer;

// A message window: a title, a text, room for a custom control (a number
// field, say) and an OK button, centred on the screen over a shade. A press
// outside is taken and does nothing; Escape cancels. `confirmed` fires on
// OK, `canceled` on Escape or Cancel; either closes the dialog.
class AcceptDialog : public Popup {
public:
    explicit AcceptDialog(std::string_view name = {});

    void set_title(std::string text);
    void set_text(std::string text);
    void set_ok_button_text(std::string text);
    Button& get_ok_button() const { return *_ok; }
    Label& get_label() const { return *_text; }
    // The custom control goes between the text and the buttons.
    Control* add_content(std::unique_ptr<Control> control);
    void popup_centered(Vector2 min_size = {});
    void confirm();
    void cancel();

    Signal<> confirmed;
    Signal<> canceled;

protected:
    void _gui_input(const InputEvent& event) override;
    HBoxContainer& _buttons() const { return *_row; }

private:
    Label* _title = nullptr;
    Label* _text = nullptr;
    VBoxContainer* _content = nullptr;
    HBoxContainer* _row = nullptr;
    Button* _ok = nullptr;
};

// The same with a Cancel button beside OK.
class ConfirmationDialog final : public AcceptDialog {
public:
    explicit ConfirmationDialog(std::string_view name = {});

    void set_cancel_button_text(std::string text);
    Button& get_cancel_button() const { return *_cancel; }

private:
    Button* _cancel = nullptr;
};

}  // namespace engine

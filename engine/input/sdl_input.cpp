/*
 * Turns SDL events into the game's own, so that code past this point needs no SDL types.
 * `events_from_sdl` switches on the event type and returns a list, which is empty for events the
 * game has no use for. It keeps no state between calls, though wheel events also ask SDL where the
 * mouse is. The remaining functions translate key names and switch text input on or off.
 */
#include "engine/input/sdl_input.hpp"

#include <SDL.h>

namespace engine {

namespace {

// The largest reading of an SDL axis, which becomes 1.0; a reading of 16384 gives about 0.5.
constexpr double AXIS_MAX = 32767.0;

void modificadores(InputEvent& e, Uint16 mod) {
    // SDL's combined masks hold the left and the right key, so either one sets the flag.
    e.shift = (mod & KMOD_SHIFT) != 0;
    e.ctrl = (mod & KMOD_CTRL) != 0;
    e.alt = (mod & KMOD_ALT) != 0;
}

// A wheel has no release of its own, so one is added at once; without it the wheel button would
// look held after the step.
void roda(std::vector<InputEvent>& saida, MouseButton b, Vector2 onde) {
    saida.push_back(InputEvent::mouse_button(b, true, onde));
    saida.push_back(InputEvent::mouse_button(b, false, onde));
}

}  // namespace

MouseButton mouse_button_from_sdl(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::LEFT;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::MIDDLE;
    case SDL_BUTTON_RIGHT:
        return MouseButton::RIGHT;
    case SDL_BUTTON_X1:
        return MouseButton::XBUTTON1;
    case SDL_BUTTON_X2:
        return MouseButton::XBUTTON2;
    default:
        return MouseButton::NONE;
    }
}

std::vector<InputEvent> events_from_sdl(const SDL_Event& ev, Vector2i window_size) {
    std::vector<InputEvent> saida;
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        InputEvent e = InputEvent::key(static_cast<int>(ev.key.keysym.scancode), ev.type == SDL_KEYDOWN,
                                       ev.key.repeat != 0);
        modificadores(e, ev.key.keysym.mod);
        saida.push_back(e);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) {
            break;  // touch comes as touch events; SDL's copy as a mouse would double it
        }
        const MouseButton b = mouse_button_from_sdl(ev.button.button);
        // Buttons the game has no number for are dropped here, not passed on as NONE.
        if (b != MouseButton::NONE) {
            saida.push_back(InputEvent::mouse_button(b, ev.type == SDL_MOUSEBUTTONDOWN, {static_cast<double>(ev.button.x), static_cast<double>(ev.button.y)}));
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        int x = 0;
        int y = 0;
        // The place is the mouse's position when this runs, not one read from the event.
        SDL_GetMouseState(&x, &y);
        const Vector2 onde{static_cast<double>(x), static_cast<double>(y)};
        // With flipped (natural) scrolling SDL reports the opposite sign, and this turns it back:
        // y = 1 flipped becomes -1 and gives WHEEL_DOWN. The two axes are tested apart, so a
        // diagonal step yields four events.
        const int sentido = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        if (ev.wheel.y * sentido > 0) {
            roda(saida, MouseButton::WHEEL_UP, onde);
        } else if (ev.wheel.y * sentido < 0) {
            roda(saida, MouseButton::WHEEL_DOWN, onde);
        }
        if (ev.wheel.x * sentido > 0) {
            roda(saida, MouseButton::WHEEL_RIGHT, onde);
        } else if (ev.wheel.x * sentido < 0) {
            roda(saida, MouseButton::WHEEL_LEFT, onde);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        InputEvent e;
        e.type = InputEvent::Type::MOUSE_MOTION;
        e.position = {static_cast<double>(ev.motion.x), static_cast<double>(ev.motion.y)};
        e.relative = {static_cast<double>(ev.motion.xrel), static_cast<double>(ev.motion.yrel)};
        saida.push_back(e);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // A finger at x = 0.5 in a window 1280 wide is at pixel 640.
        const Vector2 onde{static_cast<double>(ev.tfinger.x) * window_size.x, static_cast<double>(ev.tfinger.y) * window_size.y};
        InputEvent e = InputEvent::touch(static_cast<int>(ev.tfinger.fingerId), ev.type == SDL_FINGERDOWN, onde);
        // A drag starts as a touch event with `pressed` false and then changes type, so it must
        // not be read as a finger lifted.
        if (ev.type == SDL_FINGERMOTION) {
            e.type = InputEvent::Type::SCREEN_DRAG;
            e.relative = {static_cast<double>(ev.tfinger.dx) * window_size.x, static_cast<double>(ev.tfinger.dy) * window_size.y};
        }
        saida.push_back(e);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        InputEvent e = InputEvent::joypad_button(ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
        // SDL's instance id of the pad, not its place in the device list; a pad plugged in again
        // gets a new one.
        e.device = static_cast<int>(ev.cbutton.which);
        saida.push_back(e);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        InputEvent e = InputEvent::joypad_motion(ev.caxis.axis, ev.caxis.value / AXIS_MAX);
        e.device = static_cast<int>(ev.caxis.which);
        saida.push_back(e);
        break;
    }
    case SDL_TEXTINPUT: {
        InputEvent e;
        e.type = InputEvent::Type::TEXT;
        e.text = ev.text.text;
        saida.push_back(e);
        break;
    }
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            InputEvent e;
            e.type = InputEvent::Type::FOCUS;
            e.pressed = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            saida.push_back(e);
        }
        break;
    default:
        break;
    }
    return saida;
}

int scancode_from_name(std::string_view name) {
    // SDL needs a terminated string, which a string_view does not promise, hence the copy.
    const SDL_Scancode s = SDL_GetScancodeFromName(std::string(name).c_str());
    return static_cast<int>(s);
}

std::string scancode_name(int scancode) {
    // The range is checked before the cast to SDL's enum. A code in range but without a name also
    // gives "", because SDL returns an empty string for it, not null.
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
        return {};
    }
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

void set_text_input(bool ligado) {
    // While text input is stopped SDL sends no SDL_TEXTINPUT, so no TEXT events arise; key events
    // come either way.
    if (ligado) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vector2.hpp"
#include "engine/input/input_event.hpp"

union SDL_Event;

namespace engine {

// SDL's mouse button number (1 left, 2 middle, 3 right, 4 and 5 the side
// buttons) to the game's; NONE for any other.
MouseButton mouse_button_from_sdl(uint8_t sdl_button);

// The game's events for one SDL event: none for events that are not input,
// two for a wheel step (pressed, then released). Touch positions come in
// fractions of the window, so its size is needed.
std::vector<InputEvent> events_from_sdl(const SDL_Event& event, Vector2i window_size);

// Names of physical keys as SDL writes them ("W", "Space", "Left Shift"),
// for the key settings; 0 and "" when unknown.
int scancode_from_name(std::string_view name);
std::string scancode_name(int scancode);

// Starts SDL's text input events (a text field has focus) or stops them.
void set_text_input(bool ligado);

}  // namespace engine

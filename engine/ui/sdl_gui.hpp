#pragma once

namespace engine {

class ClientLoop;
class Gui;
class Renderer;

// Connects the interface to the client's platform: text measured with the
// renderer's fonts, the system clipboard, the platform's text input switched
// on only while a text field has the focus, the mouse cursor the hovered
// control asks for, and (given the loop) the screen size followed as the
// window is resized, so every window lays itself out again. The renderer
// and the loop must outlive the `Gui`.
void attach_sdl_platform(Gui& gui, Renderer& renderer, ClientLoop* loop = nullptr);

}  // namespace engine

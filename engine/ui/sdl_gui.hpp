#pragma once

namespace engine {

class Gui;
class Renderer;

// Connects the interface to the client's platform: text measured with the
// renderer's fonts, the system clipboard, and the platform's text input
// switched on only while a text field has the focus. The renderer must
// outlive the `Gui`.
void attach_sdl_platform(Gui& gui, Renderer& renderer);

}  // namespace engine

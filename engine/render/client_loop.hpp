#pragma once

#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

class Input;
class InputRouter;
class SceneTree;
class Window;

// The client's frame around the tree's step: every pending window event is
// read into the input state and handed through the input stages, then the
// tree is drawn and presented. Closing the window asks the tree to quit.
class ClientLoop final {
public:
    ClientLoop(Window& window, Input& input, InputRouter& router);

    void poll_events(SceneTree& tree);
    void draw(SceneTree& tree);
    // Runs until the tree quits; uncapped with vsync, else at most `max_fps`.
    int run(SceneTree& tree, int max_fps = 0);

    Signal<Vector2i> resized;  // the window's new size in window pixels

private:
    Window& _window;
    Input& _input;
    InputRouter& _router;
};

}  // namespace engine

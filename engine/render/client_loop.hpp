#pragma once

#include <map>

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
// Game controllers are opened as they are plugged in and closed as they go.
class ClientLoop final {
public:
    ClientLoop(Window& window, Input& input, InputRouter& router);
    ~ClientLoop();
    ClientLoop(const ClientLoop&) = delete;
    ClientLoop& operator=(const ClientLoop&) = delete;

    void poll_events(SceneTree& tree);
    void draw(SceneTree& tree);
    // Runs until the tree quits; uncapped with vsync, else at most `max_fps`.
    int run(SceneTree& tree, int max_fps = 0);

    Signal<Vector2i> resized;  // the window's new size in window pixels

private:
    Window& _window;
    Input& _input;
    InputRouter& _router;
    std::map<int, void*> _controllers;  // SDL_GameController by instance id
    bool _controllers_started = false;
};

}  // namespace engine

#pragma once

#include <functional>

namespace engine {

class SceneTree;

// Drives a tree in real time until it quits, measuring each frame on the
// tree's monotonic clock and sleeping so it runs at most `max_fps` frames per
// second (a window with vsync may pass 0 for no cap). A frame longer than a
// quarter of a second counts as a quarter, so a stall or a debugger pause
// never floods the next frame. Between frames `between` runs (input polling,
// drawing, the transport). Returns the tree's exit code.
//
// With `on_stop`, SIGINT and SIGTERM are a request to stop: the loop hands
// the first one's number to `on_stop` between frames, once, and goes on until
// the tree quits, which `on_stop` decides.
int run_main_loop(SceneTree& tree, int max_fps, const std::function<void()>& between = {},
                  const std::function<void(int)>& on_stop = {});
// The same with the cap asked before every frame, so a setting can change it
// while the game runs.
int run_main_loop(SceneTree& tree, const std::function<int()>& max_fps, const std::function<void()>& between = {},
                  const std::function<void(int)>& on_stop = {});

}  // namespace engine

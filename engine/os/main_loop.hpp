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
int run_main_loop(SceneTree& tree, int max_fps, const std::function<void()>& between = {});

}  // namespace engine

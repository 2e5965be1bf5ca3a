/*
 * Runs the frame loop on the calling thread: a pending stop signal is handled first, then the
 * between callback, the tree step and the sleep that enforces the cap.
 */
#include "engine/os/main_loop.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/os/stop_signals.hpp"

namespace engine {

namespace {

constexpr double MAX_FRAME_SECONDS = 0.25;

}  // namespace

int run_main_loop(SceneTree& tree, int max_fps, const std::function<void()>& between,
                  const std::function<void(int)>& on_stop) {
    return run_main_loop(tree, [max_fps] { return max_fps; }, between, on_stop);
}

int run_main_loop(SceneTree& tree, const std::function<int()>& max_fps, const std::function<void()>& between,
                  const std::function<void(int)>& on_stop) {
    if (on_stop) {
        // Without on_stop the signal handlers are left as they were.
        install_stop_signals();
    }
    bool parando = false;
    Clock& relogio = tree.os().clock();
    int64_t anterior = relogio.monotonic_us();
    while (!tree.is_quitting()) {
        if (const int sinal = on_stop && !parando ? stop_signal_received() : 0) {
            parando = true;
            on_stop(sinal);
            // A quit decided in on_stop takes effect at once, with no further step.
            if (tree.is_quitting()) {
                break;
            }
        }
        if (between) {
            between();
        }
        const int64_t agora = relogio.monotonic_us();
        const double delta = std::min(static_cast<double>(agora - anterior) / 1e6, MAX_FRAME_SECONDS);
        // Time cut off by the limit is dropped, not carried over: a 2 s stall steps 0.25 s once.
        anterior = agora;
        tree.step(delta);
        const int cap = max_fps ? max_fps() : 0;
        // A cap of 60 gives 16666 us, so a step taking 4000 sleeps 12666. Zero or less skips the
        // division and means no cap.
        const int64_t quadro_us = cap > 0 ? 1'000'000 / cap : 0;
        if (quadro_us > 0) {
            const int64_t gasto = relogio.monotonic_us() - agora;
            if (gasto < quadro_us) {
                std::this_thread::sleep_for(std::chrono::microseconds(quadro_us - gasto));
            }
        }
    }
    return tree.get_exit_code();
}

}  // namespace engine

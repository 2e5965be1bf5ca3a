/*
 * Raises real signals inside a frame and checks that run_main_loop hands them to its stop callback
 * between frames. The signal does not end the loop by itself: the tree runs on until something
 * calls quit, and that code is what the loop returns.
 */
#include "engine/os/stop_signals.hpp"

#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/main_loop.hpp"

namespace engine {
namespace {

// Counts frames, and sends this process a signal at one of them.
class Sinalizador final : public Node {
public:
    Sinalizador(int quadro, int sinal) : _quadro(quadro), _sinal(sinal) {}
    int quadros = 0;

private:
    // raise returns after the signal has been handled, so the request is already recorded when
    // this frame ends. It relies on run_main_loop having taken over the signal, because the
    // default action would end the test process.
    void _process(double) override {
        if (++quadros == _quadro) {
            ::raise(_sinal);
        }
    }
    int _quadro;
    int _sinal;
};

TEST(StopSignals, a_stop_signal_reaches_the_loop_once_and_the_handler_decides_when_it_ends) {
    // Two full runs in one process, so the loop must be able to catch signals again after an
    // earlier run has ended.
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        FakeOs os;
        SceneTree tree;
        tree.set_os(os);
        Sinalizador* s = tree.get_root()->add_child(std::make_unique<Sinalizador>(3, sinal));
        std::vector<int> pedidos;
        // Zero means that no request has come yet. The signal is raised in frame 3, so this
        // becomes 3 and the callback quits once 5 frames have been counted.
        int quadro_do_pedido = 0;
        const int codigo = run_main_loop(
            tree, 0,
            [&] {
                os.manual_clock.advance_ms(16);
                // The stop's work takes two more frames, then it ends the tree.
                if (quadro_do_pedido > 0 && s->quadros >= quadro_do_pedido + 2) {
                    tree.quit(0);
                }
            },
            [&](int recebido) {
                pedidos.push_back(recebido);
                quadro_do_pedido = s->quadros;
            });
        EXPECT_EQ(codigo, 0);
        EXPECT_EQ(pedidos, std::vector<int>{sinal});
        EXPECT_EQ(quadro_do_pedido, 3) << "read between frames, right after the frame it came in";
        EXPECT_GE(s->quadros, 5) << "the tree kept running until the handler's work was done";
    }
}

TEST(StopSignals, a_handler_that_quits_at_once_ends_the_loop_before_another_frame) {
    FakeOs os;
    SceneTree tree;
    tree.set_os(os);
    Sinalizador* s = tree.get_root()->add_child(std::make_unique<Sinalizador>(1, SIGTERM));
    const int codigo = run_main_loop(tree, 0, [&] { os.manual_clock.advance_ms(16); }, [&](int) { tree.quit(3); });
    EXPECT_EQ(codigo, 3);
    // The signal comes in frame 1 and the callback quits right after it, so a count of 2 would
    // mean the loop ran a frame without looking at the quit.
    EXPECT_EQ(s->quadros, 1);
}

}  // namespace
}  // namespace engine

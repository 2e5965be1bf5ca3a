/*
 * Checks where the camera ends up looking as its parent moves, under limits, zoom and smoothing.
 * The camera follows its parent node, and a new centre is computed by a tree step, which lets time
 * pass, or by `force_update_scroll`, which does not. Tests move the parent, update, then compare
 * the centre and the world-to-screen transform.
 */
#include "engine/world2d/camera_2d.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_tree.hpp"

namespace engine {
namespace {

void perto(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

// The 200 by 100 view reaches 100 px sideways and 50 px up and down from its centre; the expected
// numbers follow from that. The tree owns both nodes.
class Camera2DTest : public ::testing::Test {
protected:
    Camera2DTest() {
        corpo = tree.get_root()->add_child(std::make_unique<Node2D>("Corpo"));
        camera = corpo->add_child(std::make_unique<Camera2D>());
        camera->set_viewport_size({200, 100});
    }

    SceneTree tree;
    Node2D* corpo = nullptr;
    Camera2D* camera = nullptr;
};

TEST_F(Camera2DTest, segue_dentro_dos_limites) {
    corpo->set_position({500, 300});
    tree.step(0.1);
    perto(camera->get_screen_center_position(), {500, 300});
    perto(camera->get_canvas_transform().xform({500, 300}), {100, 50});

    camera->set_limits({{0, 0}, {1000, 400}});
    struct Caso { const char* nome; Vector2 corpo; Vector2 centro; };
    // The centre must stay half a view inside the limits: x from 100 to 900, y from 50 to 350. So
    // {990, 399} becomes {900, 350}.
    const Caso casos[] = {
        {"no meio", {500, 200}, {500, 200}},
        {"canto de cima a esquerda", {10, 10}, {100, 50}},
        {"canto de baixo a direita", {990, 399}, {900, 350}},
        {"fora dos limites", {-500, 900}, {100, 350}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        corpo->set_position(c.corpo);
        tree.step(0.1);
        perto(camera->get_screen_center_position(), c.centro);
    }
    // Limits narrower than the view keep it centred on them.
    camera->set_limits({{0, 0}, {150, 400}});
    // The body is still at {-500, 900} from the last case. The 150 px width is less than the
    // view's 200, so x is the middle, 75, while y is clamped to 350 as before.
    camera->force_update_scroll();
    perto(camera->get_screen_center_position(), {75, 350});
    // Zoom shows less of the world, so the same limits clamp less.
    camera->set_zoom({2, 2});
    camera->set_limits({{0, 0}, {1000, 400}});
    corpo->set_position({10, 10});
    camera->force_update_scroll();
    // At zoom 2 the view covers 100 by 50 world pixels, so the centre may come as near as {50, 25}
    // to the corner. Ten world pixels then span twenty on screen, as checked below.
    perto(camera->get_screen_center_position(), {50, 25});
    perto(camera->get_canvas_transform().xform({50, 25}), {100, 50});
    perto(camera->get_canvas_transform().xform({60, 25}), {120, 50});
    camera->set_limits({});
    camera->force_update_scroll();
    perto(camera->get_screen_center_position(), {10, 10});
}

TEST_F(Camera2DTest, suavizacao_e_salto) {
    camera->set_position_smoothing_enabled(true);
    camera->set_position_smoothing_speed(5.0);
    camera->set_offset({0, -10});
    tree.step(0.1);
    perto(camera->get_screen_center_position(), {0, -10}) ;  // the first frame jumps
    corpo->set_position({100, 0});
    tree.step(0.1);
    perto(camera->get_screen_center_position(), {50, -10});  // half way at 5/s over 0.1 s
    camera->force_update_scroll();
    perto(camera->get_screen_center_position(), {50, -10}) ;  // no time passed
    // 5/s over a whole second would be five times the distance; the share is capped at all of it.
    tree.step(1.0);
    perto(camera->get_screen_center_position(), {100, -10});  // never past the aim
    corpo->set_position({400, 0});
    camera->reset_smoothing();
    perto(camera->get_screen_center_position(), {400, -10});
    perto(camera->get_target_position(), {400, -10});

    // Leaving and entering the tree again jumps, as on the first frame.
    std::unique_ptr<Node> fora = corpo->remove_child(camera);
    corpo->set_position({0, 0});
    // The same node goes back in, so `camera` stays valid. Gliding on from {400, -10} would miss
    // the position expected after one step.
    corpo->add_child(std::move(fora));
    tree.step(0.1);
    perto(camera->get_screen_center_position(), {0, -10});
}

}  // namespace
}  // namespace engine

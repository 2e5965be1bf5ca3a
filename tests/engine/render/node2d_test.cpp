/*
 * Checks the state that canvas nodes derive from their ancestors (transform, visibility, modulate,
 * z), the edge rules of the rectangles, and the caching of recorded draw commands. Expected values
 * are worked out by hand from small round numbers.
 */
#include "engine/render/node2d.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "engine/core/rect2.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {
namespace {

// Sines and cosines of a quarter turn are not exact in floating point, so points are compared with
// a tolerance.
void esperar_perto(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(Node2D, transforms_through_parents_and_back) {
    Node2D mundo("World");
    mundo.set_position({100, 50});
    mundo.set_scale({2, 2});
    // A plain node between two Node2Ds does not break the chain.
    Node* meio = mundo.add_child(std::make_unique<Node>("Meio"));
    Node2D* corpo = meio->add_child(std::make_unique<Node2D>("Corpo"));
    corpo->set_position({10, 0});
    corpo->set_rotation(std::numbers::pi / 2);

    // The parent's scale applies to the child's offset before its position is added: 100 + 2 * 10
    // = 120.
    esperar_perto(corpo->get_global_position(), {120, 50});
    esperar_perto(corpo->to_global({5, 0}), {120, 60});  // rotated a quarter turn, scaled twice
    esperar_perto(corpo->to_local(corpo->to_global({3, -7})), {3, -7});

    // The setter has to solve for the local position: (0 - 100) / 2 = -50 and (0 - 50) / 2 = -25.
    corpo->set_global_position({0, 0});
    esperar_perto(corpo->get_position(), {-50, -25});
    esperar_perto(corpo->get_global_position(), {0, 0});

    // The local position stays (-50, -25); only the parents drop out of the global one.
    corpo->set_top_level(true);  // placed in world coordinates directly
    esperar_perto(corpo->get_global_position(), {-50, -25});

    Transform2D t = Transform2D::make({7, 8}, 0.5, {3, -2});
    esperar_perto((t * t.affine_inverse()).xform({11, 13}), {11, 13});
    EXPECT_NEAR(t.rotation(), 0.5, 1e-9);
    esperar_perto(t.scale(), {3, -2});  // a mirrored y axis keeps its sign
    // A zero scale has no inverse, and the result is then the identity.
    EXPECT_EQ(Transform2D::make({}, 0, {0, 0}).affine_inverse(), Transform2D{});
}

TEST(CanvasItem, visibility_modulate_and_z_are_inherited) {
    SceneTree tree;
    auto* pai = tree.get_root()->add_child(std::make_unique<Node2D>("Pai"));
    auto* filho = pai->add_child(std::make_unique<Node2D>("Filho"));
    int mudancas = 0;
    // Counts signals on the child while only the parent is toggled, so a change has to travel down
    // the tree.
    filho->visibility_changed.connect([&] { ++mudancas; });
    EXPECT_TRUE(filho->is_visible_in_tree());
    pai->hide();
    EXPECT_FALSE(filho->is_visible_in_tree());
    EXPECT_TRUE(filho->is_visible());
    EXPECT_EQ(mudancas, 1);
    pai->show();
    EXPECT_EQ(mudancas, 2);

    pai->set_modulate({1, 0.5f, 1, 0.5f});
    filho->set_modulate({0.5f, 1, 1, 1});
    filho->set_self_modulate({0, 0, 0, 0});  // not inherited, not part of the global
    // Channels multiply one by one. Halves are exact in binary, so plain equality holds.
    EXPECT_EQ(filho->get_global_modulate(), (Color{0.5f, 0.5f, 1, 0.5f}));

    pai->set_z_index(5);
    filho->set_z_index(30);
    EXPECT_EQ(filho->get_effective_z_index(), 35);
    filho->set_z_as_relative(false);
    EXPECT_EQ(filho->get_effective_z_index(), 30);
}

TEST(Rect2, edges_are_half_open) {
    const Rect2 r{{0, 0}, {48, 48}};
    EXPECT_TRUE(r.has_point({0, 0}));
    EXPECT_TRUE(r.has_point({47.9, 47.9}));
    EXPECT_FALSE(r.has_point({48, 10}));
    EXPECT_FALSE(r.intersects({{48, 0}, {10, 10}}));
    EXPECT_TRUE(r.intersects({{47, 47}, {10, 10}}));
    // The union runs from x 0 to 110 and from y -10 to 48, hence the size 110 by 58.
    EXPECT_EQ(r.merge({{100, -10}, {10, 10}}), (Rect2{{0, -10}, {110, 58}}));
    const Rect2i c{{-2, -2}, {4, 4}};
    EXPECT_TRUE(c.has_point({-2, 1}));
    EXPECT_FALSE(c.has_point({2, 0}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Draws a marker square and a label, counting how often it was asked to.
class Marcador final : public Node2D {
public:
    // Public so that the test can tell a real redraw from a reused recording.
    int desenhos = 0;

private:
    void _draw() override {
        ++desenhos;
        draw_rect({{-24, -24}, {48, 48}}, {0.86f, 0.2f, 0.16f, 1}, false, 3);
        // Affects only the commands recorded after it: the square keeps the identity and the text
        // gets the offset.
        draw_set_transform({0, -30});
        draw_string({0, 0}, "Lv 3", 11, {1, 1, 1, 1}, -1, 5);
    }
};

TEST(CanvasItem, records_draw_commands_only_when_asked) {
    Marcador m;
    m.update_draw_commands();
    m.update_draw_commands();  // nothing changed: not drawn again
    ASSERT_EQ(m.desenhos, 1);
    const auto& cmds = m.get_draw_commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, DrawCommand::Kind::RECT);
    EXPECT_FALSE(cmds[0].filled);
    EXPECT_EQ(cmds[0].transform, Transform2D{});
    EXPECT_EQ(cmds[1].kind, DrawCommand::Kind::TEXT);
    EXPECT_EQ(cmds[1].transform.origin, (Vector2{0, -30}));
    EXPECT_EQ(cmds[1].outline_size, 5);
    m.queue_redraw();
    m.update_draw_commands();
    EXPECT_EQ(m.desenhos, 2);
    EXPECT_EQ(m.get_draw_commands().size(), 2u);  // replaced, not appended
}

}  // namespace
}  // namespace engine

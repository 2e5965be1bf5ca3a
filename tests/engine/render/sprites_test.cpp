/*
 * Checks sprite data from the file to the frame on screen: animation sets read from JSON, frame
 * stepping inside a scene tree, picture sizes and cells, and recolouring through a mask. Input
 * comes from inline JSON, pictures written to a temporary folder and tiny buffers filled by hand,
 * so no window is needed. Animation time moves only through the tree's step, which makes the frame
 * reached a matter of arithmetic.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/render/image_info.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/render/sprite2d.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

// Text that does not parse becomes an empty Variant, so from_variant is still called and has to
// refuse it.
Variant conjunto(const char* json) {
    return parse_json(json).value_or(Variant{});
}

// Two levels of refusal: a bad animation is dropped while the rest of the set loads, but a set
// with a bad header or nothing left to play is refused whole.
TEST(AnimationSet, reads_the_format_and_refuses_what_cannot_play) {
    std::string erro;
    const auto bom = AnimationSet::from_variant(conjunto(R"({
        "texture": "assets/sprites/classes/knight.png", "frame_width": 48, "frame_height": 64,
        "animations": {
            "walk_down": {"frames": [[0, 0], [1, 0], [2, 0]], "fps": 8},
            "attack_side": {"frames": [[0, 2]], "fps": 12, "loop": false},
            "broken": {"frames": [[0]]},
            "empty": {"frames": []}
        }})"), "knight.anim.json", &erro);
    ASSERT_TRUE(bom) << erro;
    EXPECT_EQ(bom->first_animation_name(), "walk_down");
    EXPECT_EQ(bom->get_animations().size(), 2u) << "bad animations are skipped";
    // A frame is a column and row in the sheet, scaled by the frame size: [2, 0] starts at x 2 ×
    // 48 = 96, and [0, 2] below at y 2 × 64 = 128.
    EXPECT_EQ(bom->frame_region("walk_down", 2), (Rect2{{96, 0}, {48, 64}}));
    EXPECT_EQ(bom->frame_region("attack_side", 0), (Rect2{{0, 128}, {48, 64}}));
    // Index 3 is one past the last of three frames and gives an empty rectangle, not the last
    // frame.
    EXPECT_FALSE(bom->frame_region("walk_down", 3).has_area());
    EXPECT_FALSE(bom->find("attack_side")->loop);

    // In order: no texture, a path climbing out of its folder, a zero width, no animations, a
    // negative cell in the only animation, and a root that is not an object.
    const char* ruins[] = {
        R"({"frame_width": 48, "frame_height": 48, "animations": {"a": {"frames": [[0, 0]]}}})",
        R"({"texture": "../fora.png", "frame_width": 48, "frame_height": 48, "animations": {"a": {"frames": [[0, 0]]}}})",
        R"({"texture": "a.png", "frame_width": 0, "frame_height": 48, "animations": {"a": {"frames": [[0, 0]]}}})",
        R"({"texture": "a.png", "frame_width": 48, "frame_height": 48, "animations": {}})",
        R"({"texture": "a.png", "frame_width": 48, "frame_height": 48, "animations": {"a": {"frames": [[-1, 0]]}}})",
        R"([1, 2])",
    };
    for (const char* r : ruins) {
        SCOPED_TRACE(r);
        EXPECT_FALSE(AnimationSet::from_variant(conjunto(r), "x.anim.json"));
    }
}

// A set whose walk lasts 0.3 s, three frames at 10 per second, looping or not as asked. The sheet
// cells are 10 by 20.
std::shared_ptr<AnimationSet> tres_quadros(bool loop) {
    auto set = std::make_shared<AnimationSet>();
    set->set_texture("s.png");
    set->set_frame_size({10, 20});
    set->add_animation({"walk", {{0, 0}, {1, 0}, {2, 0}}, 10.0, loop});
    set->add_animation({"idle", {{0, 1}}, 1.0, true});
    return set;
}

TEST(AnimatedSprite2D, steps_frames_loops_and_finishes_in_the_tree) {
    SceneTree tree;
    // The tree owns the sprite; the pointer stays good while the tree keeps the node.
    auto* s = tree.get_root()->add_child(std::make_unique<AnimatedSprite2D>("Corpo"));
    s->set_sprite_frames(tres_quadros(true));
    int voltas = 0;
    int fins = 0;
    s->animation_looped.connect([&] { ++voltas; });
    s->animation_finished.connect([&] { ++fins; });
    // An unknown name is refused by the return value.
    EXPECT_FALSE(s->play("fly"));
    ASSERT_TRUE(s->play("walk"));
    tree.step(0.15);  // 1.5 frames at 10 fps
    EXPECT_EQ(s->get_frame(), 1);
    // The total is now 0.35 s, or 3.5 frames: past the end of three, it wraps once and stands half
    // way through frame 0.
    tree.step(0.2);
    EXPECT_EQ(s->get_frame(), 0);
    EXPECT_EQ(voltas, 1);
    EXPECT_EQ(s->shown_region(), (Rect2{{0, 0}, {10, 20}}));
    EXPECT_EQ(s->get_rect(), (Rect2{{-5, -10}, {10, 20}})) << "centred";

    s->set_sprite_frames(tres_quadros(false));
    ASSERT_TRUE(s->play("walk"));
    // Enough for ten frames, so the one-shot runs out, stays on its last index 2 and reports its
    // end once. The count of 1 also shows that the looping run before it never reported an end.
    tree.step(1.0);
    EXPECT_EQ(s->get_frame(), 2);
    EXPECT_FALSE(s->is_playing());
    EXPECT_EQ(fins, 1);
    ASSERT_TRUE(s->play("walk"));
    EXPECT_EQ(s->get_frame(), 0) << "a finished one-shot plays again from the start";

    // Without the pause, 0.5 s would carry the walk to its last frame, so still being on 0 shows
    // that no time passed for it.
    tree.set_pause(true);
    tree.step(0.5);
    EXPECT_EQ(s->get_frame(), 0) << "pauses with the tree";
}

TEST(Sprite2D, knows_its_size_from_the_file_header_without_decoding) {
    testing::TempFolder pasta;
    PixelBuffer p(30, 20);
    ASSERT_TRUE(save_png(p, pasta / "grade.png"));
    files::write(pasta / "icone.svg", R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="24" height="12"></svg>)");
    // The name says PNG but the content is not a picture: the size must come from the bytes, not
    // the extension.
    files::write(pasta / "lixo.png", "not a picture");
    GameFs fs;
    fs.add_base(pasta.path());
    EXPECT_EQ(read_image_size(fs, "grade.png"), (Vector2i{30, 20}));
    EXPECT_EQ(read_image_size(fs, "icone.svg"), (Vector2i{24, 12}));
    EXPECT_FALSE(read_image_size(fs, "lixo.png"));
    EXPECT_FALSE(read_image_size(fs, "nada.png"));
    // SVG decodes too, at the size it declares.
    const auto vetor = decode_image(*fs.read("icone.svg"));
    ASSERT_TRUE(vetor);
    EXPECT_EQ(vetor->width, 24);
    EXPECT_EQ(vetor->height, 12);
    EXPECT_FALSE(decode_image("not a picture"));

    SceneTree tree;
    tree.set_game_fs(fs);
    auto* s = tree.get_root()->add_child(std::make_unique<Sprite2D>("S"));
    s->set_texture("grade.png");
    s->set_hframes(3);
    s->set_vframes(2);
    s->set_frame(4);
    // The sheet of 30 by 20 in 3 columns and 2 rows has cells of 10 by 10. Frame 4 counts along
    // the rows: column 4 % 3 = 1, row 4 / 3 = 1, hence (10, 10).
    EXPECT_EQ(s->shown_region(), (Rect2{{10, 10}, {10, 10}}));
    // Replacing a good texture with an unreadable one must not leave the old size behind.
    s->set_texture("lixo.png");
    EXPECT_FALSE(s->get_rect().has_area());
}

TEST(PixelBuffer, mask_regions_recolour_and_opacity_at_the_edges) {
    struct Caso {
        uint8_t r, g, b, a;
        int regiao;
    };
    // Pure red, green, blue and yellow select regions 0 to 3. A pixel that is too transparent,
    // white or black belongs to none and gives -1.
    const Caso casos[] = {{255, 0, 0, 255, 0}, {0, 255, 0, 255, 1}, {0, 0, 255, 255, 2}, {255, 255, 0, 255, 3},
                          {255, 0, 0, 100, -1}, {255, 255, 255, 255, -1}, {0, 0, 0, 255, -1}};
    for (const Caso& c : casos) {
        EXPECT_EQ(mask_region(c.r, c.g, c.b, c.a), c.regiao) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }

    PixelBuffer figura(3, 1);
    figura.set_pixel(0, 0, {0.5f, 0.5f, 0.5f, 1});
    figura.set_pixel(1, 0, {0.25f, 0.25f, 0.25f, 0.5f});
    figura.set_pixel(2, 0, {0.5f, 0.5f, 0.5f, 1});
    PixelBuffer mascara(2, 1);  // narrower than the picture: the rest stays as it is
    mascara.set_pixel(0, 0, {1, 0, 0, 1});
    mascara.set_pixel(1, 0, {1, 0, 0, 1});
    Recolor r;
    // No file of this name is made here; the mask's pixels are passed to recolor_pixels directly.
    r.mask = "m.png";
    r.colors[0] = {0.2f, 0.4f, 0.8f, 1};
    r.enabled[0] = true;
    const PixelBuffer pintada = recolor_pixels(figura, mascara, r);
    // The picture's grey acts as a shade in which 0.5 is neutral: 0.5 × 2 × 0.8 = 0.8 here, and
    // 0.25 × 2 × 0.8 = 0.4 for the next pixel.
    EXPECT_NEAR(pintada.get_pixel(0, 0).b, 0.8, 0.01) << "mid-grey shows the colour itself";
    EXPECT_NEAR(pintada.get_pixel(1, 0).b, 0.4, 0.01) << "a shadow stays darker";
    EXPECT_NEAR(pintada.get_pixel(1, 0).a, 0.5, 0.01) << "opacity kept";
    // x 2 lies beyond the mask's width of 2, so the pixel must come through unchanged.
    EXPECT_EQ(pintada.get_pixel(2, 0), figura.get_pixel(2, 0));
    r.enabled[0] = false;
    EXPECT_EQ(recolor_pixels(figura, mascara, r).rgba, figura.rgba) << "a disabled region keeps its colours";

    EXPECT_DOUBLE_EQ(figura.alpha_at(0, 0), 1.0);
    // Valid columns are 0 to 2, so x equal to the width is already outside and reads as fully
    // transparent.
    EXPECT_DOUBLE_EQ(figura.alpha_at(3, 0), 0.0) << "the far edge is outside";
    EXPECT_DOUBLE_EQ(figura.alpha_at(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(figura.alpha_at(-1, 0), 0.0);
}

}  // namespace
}  // namespace engine

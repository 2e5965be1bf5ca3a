/*
 * Checks which pictures, rectangles and filters end up in a control's draw commands. A test sets
 * the theme and the control's state, rebuilds the command list and reads it back, so nothing has
 * to be rendered. Pictures are told apart by the cache key given with each icon, as their pixels
 * are not compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/pixel_buffer.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/theme.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine {
namespace {

using testing::UiTest;

std::shared_ptr<const PixelBuffer> quadro(int w, int h) {
    return std::make_shared<PixelBuffer>(w, h);
}

// The pictures a control drew, by cache key, in drawing order.
std::vector<const DrawCommand*> figuras(CanvasItem& item) {
    // Rebuilds the list first so that it reflects the current state. The returned pointers refer
    // to entries of the item's own list, so read them before the next rebuild; the tests call this
    // again after a state change.
    item.update_draw_commands();
    std::vector<const DrawCommand*> saida;
    for (const DrawCommand& c : item.get_draw_commands()) {
        if (c.kind == DrawCommand::Kind::TEXTURE && c.pixels) {
            saida.push_back(&c);
        }
    }
    return saida;
}

TEST_F(UiTest, check_boxes_and_sliders_draw_the_theme_pictures_of_their_state) {
    // A copy, so that the icons set below do not alter the default theme that other controls
    // share.
    auto tema = std::make_shared<Theme>(*Theme::get_default());
    const char* marcas[] = {"checked", "unchecked", "checked_disabled", "unchecked_disabled"};
    for (const char* m : marcas) {
        tema->set_icon(m, "CheckBox", {std::string("t/") + m, quadro(14, 14)});
    }
    for (const char* g : {"grabber", "grabber_highlight", "grabber_disabled"}) {
        tema->set_icon(g, "HSlider", {std::string("t/") + g, quadro(8, 14)});
    }
    tema->set_constant("grabber_size", "HSlider", 8);
    auto* caixa = add(std::make_unique<CheckBox>("Caixa", "x"));
    caixa->set_theme(tema);
    struct Caso {
        bool marcada;
        bool desligada;
        const char* chave;
    };
    const Caso casos[] = {{true, false, "t/checked"}, {false, false, "t/unchecked"},
                          {true, true, "t/checked_disabled"}, {false, true, "t/unchecked_disabled"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        caixa->set_pressed_no_signal(c.marcada);
        caixa->set_disabled(c.desligada);
        caixa->queue_redraw();
        const auto f = figuras(*caixa);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0]->texture, c.chave);
        EXPECT_EQ(f[0]->rect.size, (Vector2{14, 14}));
    }

    auto* barra = add(std::make_unique<HSlider>("Barra"));
    barra->set_theme(tema);
    barra->set_position({100, 100});
    barra->set_size({200, 14});
    barra->set_value(0.5);
    auto f = figuras(*barra);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]->texture, "t/grabber");
    // The grabber travels over 200 - 8 = 192 px, and half of that is 96. It spans 96 to 104 in the
    // slider's own coordinates, which puts its centre at 100.
    EXPECT_EQ(f[0]->rect, (Rect2{{96, 0}, {8, 14}})) << "centred on the value";
    move({200, 107});
    f = figuras(*barra);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]->texture, "t/grabber_highlight");
    // The pointer still rests on the slider, so this also shows that the disabled picture wins
    // over the highlighted one.
    barra->set_editable(false);
    f = figuras(*barra);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0]->texture, "t/grabber_disabled");
}

TEST_F(UiTest, text_is_drawn_with_the_filter_of_its_item) {
    auto* l = add(std::make_unique<Label>("L", "abc"));
    l->update_draw_commands();
    for (const DrawCommand& c : l->get_draw_commands()) {
        EXPECT_FALSE(c.linear_filter);
    }
    l->set_texture_filter(CanvasItem::TextureFilter::LINEAR);
    l->update_draw_commands();
    // Counted so that the loop cannot pass merely by finding no text command.
    int textos = 0;
    for (const DrawCommand& c : l->get_draw_commands()) {
        if (c.kind == DrawCommand::Kind::TEXT) {
            EXPECT_TRUE(c.linear_filter);
            ++textos;
        }
    }
    EXPECT_GT(textos, 0);
}

}  // namespace
}  // namespace engine

/*
 * Checks the layout arithmetic of anchors and containers against rects worked out by hand for an
 * 800 by 600 screen. Tests build small trees from boxes with a fixed minimum size, change a size,
 * flag or child, and compare rects at once, without stepping a frame, so a layout has to be up to
 * date as soon as it is read. Two tables hold the anchor and horizontal box cases, and their loops
 * remove each case's controls before the next.
 */
#include <gtest/gtest.h>

#include "engine/ui/box_container.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/flow_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/stack_container.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine {
namespace {

using testing::UiTest;
using P = Control::LayoutPreset;
using G = Control::GrowDirection;

// Compares exactly, so expected values must be free of rounding, and prints the real rect on
// failure. Positions are relative to the parent, not to the screen.
void espera_rect(const Control& c, Rect2 esperado) {
    EXPECT_EQ(c.get_rect(), esperado) << c.get_name() << ": (" << c.get_position().x << ", " << c.get_position().y
                                      << ") " << c.get_size().x << "x" << c.get_size().y;
}

// Both arrays run left, top, right, bottom. An edge lies at anchor times parent size plus offset,
// and cresce says which way the width grows when minimo exceeds it.
struct CasoAncora {
    const char* nome;
    std::array<double, 4> ancoras;
    std::array<double, 4> offsets;
    Vector2 minimo;
    G cresce;
    Rect2 esperado;
};

// The top right row gives left 800 - 100 = 700 and right 800, so 100 wide. A minimum of 200 adds
// 100: END keeps the left edge at 700 and runs past the screen, BEGIN keeps the right edge and
// starts at 600, BOTH adds 50 on each side and starts at 650.
const CasoAncora CASOS_ANCORA[] = {
    {"full rect less margins", {0, 0, 1, 1}, {10, 10, -10, -10}, {}, G::END, {{10, 10}, {780, 580}}},
    {"top right corner", {1, 0, 1, 0}, {-100, 0, 0, 50}, {}, G::END, {{700, 0}, {100, 50}}},
    {"minimum grows to the right", {1, 0, 1, 0}, {-100, 0, 0, 50}, {200, 0}, G::END, {{700, 0}, {200, 50}}},
    {"minimum grows to the left", {1, 0, 1, 0}, {-100, 0, 0, 50}, {200, 0}, G::BEGIN, {{600, 0}, {200, 50}}},
    {"minimum grows both ways", {1, 0, 1, 0}, {-100, 0, 0, 50}, {200, 0}, G::BOTH, {{650, 0}, {200, 50}}},
    {"centred on the screen", {0.5, 0.5, 0.5, 0.5}, {-50, -20, 50, 20}, {}, G::END, {{350, 280}, {100, 40}}},
    {"bottom wide bar", {0, 1, 1, 1}, {0, -30, 0, 0}, {}, G::END, {{0, 570}, {800, 30}}},
};

TEST_F(UiTest, anchors_offsets_and_grow_directions_place_a_control) {
    for (const CasoAncora& c : CASOS_ANCORA) {
        SCOPED_TRACE(c.nome);
        auto* ctl = add(std::make_unique<Control>("C"));
        ctl->set_h_grow_direction(c.cresce);
        ctl->set_custom_minimum_size(c.minimo);
        // The casts need Side to number its values in the order of the arrays. The offset is set
        // after the anchor, so the row's value is the one that stands.
        for (int s = 0; s < 4; ++s) {
            ctl->set_anchor(static_cast<Side>(s), c.ancoras[static_cast<std::size_t>(s)]);
            ctl->set_offset(static_cast<Side>(s), c.offsets[static_cast<std::size_t>(s)]);
        }
        espera_rect(*ctl, c.esperado);
        layer->remove_child(ctl);
    }
}

TEST_F(UiTest, presets_with_offsets_keep_the_size_and_follow_a_new_screen_size) {
    auto* meio = add(std::make_unique<Control>("Meio"));
    meio->set_size({100, 40});
    // The size must be set first, as the preset keeps it: (800 - 100) / 2 = 350 across, and for
    // the corner 800 - 64 - 8 = 728.
    meio->set_anchors_and_offsets_preset(P::CENTER);
    auto* canto = add(std::make_unique<Control>("Canto"));
    canto->set_size({64, 32});
    canto->set_anchors_and_offsets_preset(P::BOTTOM_RIGHT, 8);
    auto* tudo = add(std::make_unique<Control>("Tudo"));
    tudo->set_anchors_and_offsets_preset(P::FULL_RECT);
    int redimensionado = 0;
    // Connected after the preset, so the count covers the viewport change alone, which alters both
    // axes but must be announced once.
    tudo->resized.connect([&] { ++redimensionado; });
    espera_rect(*meio, {{350, 280}, {100, 40}});
    espera_rect(*canto, {{728, 560}, {64, 32}});

    gui->set_viewport_size({1280, 720});
    espera_rect(*meio, {{590, 340}, {100, 40}});
    espera_rect(*canto, {{1208, 680}, {64, 32}});
    espera_rect(*tudo, {{0, 0}, {1280, 720}});
    EXPECT_EQ(redimensionado, 1);
}

TEST_F(UiTest, a_vertical_box_stacks_children_with_separation_and_shares_what_is_left) {
    auto* caixa = add(std::make_unique<VBoxContainer>("Caixa"));
    caixa->add_theme_constant_override("separation", 4);
    auto* a = add(box(50, 10, "A"), caixa);
    auto* b = add(box(30, 20, "B"), caixa);
    auto* c = add(box(20, 30, "C"), caixa);
    // The width is that of the widest child; the height is 10 + 20 + 30 plus two gaps of 4. With
    // no size set, the box takes this minimum.
    EXPECT_EQ(caixa->get_combined_minimum_size(), (Vector2{50, 68}));
    espera_rect(*caixa, {{0, 0}, {50, 68}});
    espera_rect(*a, {{0, 0}, {50, 10}});
    espera_rect(*b, {{0, 14}, {50, 20}});
    espera_rect(*c, {{0, 38}, {50, 30}});

    caixa->set_size({50, 200});
    // The box has 200 - 68 = 132 px to spare and B is the one expander, so it grows from 20 to 152
    // and pushes C to 14 + 152 + 4 = 170.
    b->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    espera_rect(*b, {{0, 14}, {50, 152}});
    espera_rect(*c, {{0, 170}, {50, 30}});

    c->set_h_size_flags(Control::SIZE_SHRINK_CENTER);
    espera_rect(*c, {{15, 170}, {20, 30}});
}

struct CasoHBox {
    const char* nome;
    Vector2 min_a, min_b;
    int flags_a, flags_b;
    double ratio_b;
    BoxContainer::Alignment alinhamento;
    Rect2 esperado_a, esperado_b;
};

constexpr int E = Control::SIZE_EXPAND_FILL;
constexpr int F = Control::SIZE_FILL;

// Expanders share the whole 200 px, not what is left over the minimums: with minimums 10 and 50
// both get 100, where splitting the spare 140 would give 80 and 120. A minimum above its share is
// kept and the other takes the rest, 200 - 150 = 50. Without expanders the spare 100 px goes
// before the group, half of it for CENTER and all for END.
const CasoHBox CASOS_HBOX[] = {
    {"two expanders share equally", {10, 10}, {50, 10}, E, E, 1, BoxContainer::Alignment::BEGIN,
     {{0, 0}, {100, 20}}, {{100, 0}, {100, 20}}},
    {"a large minimum keeps its size", {150, 10}, {10, 10}, E, E, 1, BoxContainer::Alignment::BEGIN,
     {{0, 0}, {150, 20}}, {{150, 0}, {50, 20}}},
    {"stretch ratio three to one", {0, 10}, {0, 10}, E, E, 3, BoxContainer::Alignment::BEGIN,
     {{0, 0}, {50, 20}}, {{50, 0}, {150, 20}}},
    {"centred group without expanders", {40, 10}, {60, 10}, F, F, 1, BoxContainer::Alignment::CENTER,
     {{50, 0}, {40, 20}}, {{90, 0}, {60, 20}}},
    {"group at the end", {40, 10}, {60, 10}, F, F, 1, BoxContainer::Alignment::END,
     {{100, 0}, {40, 20}}, {{140, 0}, {60, 20}}},
};

TEST_F(UiTest, a_horizontal_box_follows_expand_flags_ratios_and_alignment) {
    for (const CasoHBox& c : CASOS_HBOX) {
        SCOPED_TRACE(c.nome);
        auto* caixa = add(std::make_unique<HBoxContainer>("Linha"));
        caixa->add_theme_constant_override("separation", 0);
        caixa->set_alignment(c.alinhamento);
        auto* a = add(box(c.min_a.x, c.min_a.y, "A"), caixa);
        auto* b = add(box(c.min_b.x, c.min_b.y, "B"), caixa);
        a->set_h_size_flags(c.flags_a);
        b->set_h_size_flags(c.flags_b);
        b->set_stretch_ratio(c.ratio_b);
        caixa->set_size({200, 20});
        espera_rect(*a, c.esperado_a);
        espera_rect(*b, c.esperado_b);
        layer->remove_child(caixa);
    }
}

TEST_F(UiTest, hidden_children_take_no_room_until_shown) {
    auto* caixa = add(std::make_unique<VBoxContainer>());
    caixa->add_theme_constant_override("separation", 5);
    add(box(10, 10, "A"), caixa);
    auto* b = add(box(10, 10, "B"), caixa);
    auto* c = add(box(10, 10, "C"), caixa);
    b->hide();
    // Two children and one gap: 10 + 5 + 10. The gap of the hidden child goes too, and the box
    // shrinks with its minimum.
    EXPECT_EQ(caixa->get_size().y, 25);
    espera_rect(*c, {{0, 15}, {10, 10}});
    b->show();
    EXPECT_EQ(caixa->get_size().y, 40);
    espera_rect(*c, {{0, 30}, {10, 10}});
}

TEST_F(UiTest, a_held_box_lays_out_as_for_one_change_however_many_children_change) {
    auto* caixa = add(std::make_unique<VBoxContainer>());
    caixa->add_theme_constant_override("separation", 5);
    add(box(10, 10, "A"), caixa);
    auto* b = add(box(10, 10, "B"), caixa);
    auto* c = add(box(10, 10, "C"), caixa);
    auto* d = add(box(10, 10, "D"), caixa);
    int ordenacoes = 0;
    caixa->sort_children.connect([&] { ++ordenacoes; });
    d->hide();
    // One change may sort more than once, so the test measures that number instead of assuming 1.
    // Zero would make the later comparisons meaningless, hence the assert.
    const int por_mudanca = ordenacoes;
    ASSERT_GT(por_mudanca, 0);

    ordenacoes = 0;
    caixa->hold_sort([&] {
        b->hide();
        c->hide();
        caixa->hold_sort([&] { c->show(); });  // a hold inside a hold sorts with the outer one
        EXPECT_EQ(ordenacoes, 0) << "nothing sorts while held";
    });
    EXPECT_EQ(ordenacoes, por_mudanca);
    EXPECT_EQ(caixa->get_size().y, 25);
    espera_rect(*c, {{0, 15}, {10, 10}});
    // The counter is not reset, so an unchanged value means that this empty hold added no sort.
    caixa->hold_sort([] {});
    EXPECT_EQ(ordenacoes, por_mudanca) << "a hold with no change does not sort";

    caixa->set_vertical(false);
    espera_rect(*c, {{15, 0}, {10, 10}});
    EXPECT_EQ(caixa->get_combined_minimum_size(), (Vector2{25, 10}));
}

TEST_F(UiTest, a_grid_sizes_columns_and_rows_by_their_largest_child) {
    auto* grade = add(std::make_unique<GridContainer>());
    grade->set_columns(2);
    grade->add_theme_constant_override("h_separation", 4);
    grade->add_theme_constant_override("v_separation", 6);
    auto* a = add(box(10, 10, "A"), grade);
    auto* b = add(box(30, 5, "B"), grade);
    auto* c = add(box(20, 20, "C"), grade);
    // Columns are 20 and 30 wide, rows 10 and 20 high: 20 + 4 + 30 = 54 and 10 + 6 + 20 = 36.
    // Children fill their cell, so B is 10 high despite its minimum of 5.
    EXPECT_EQ(grade->get_combined_minimum_size(), (Vector2{54, 36}));
    espera_rect(*a, {{0, 0}, {20, 10}});
    espera_rect(*b, {{24, 0}, {30, 10}});
    espera_rect(*c, {{0, 16}, {20, 20}});

    // One expanding child widens its whole column, which gets 100 - 20 - 4 = 76, while the first
    // column stays at 20.
    b->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    grade->set_size({100, 36});
    espera_rect(*b, {{24, 0}, {76, 10}});
}

TEST_F(UiTest, margin_centre_stack_and_panel_containers_place_their_children) {
    auto* margem = add(std::make_unique<MarginContainer>());
    margem->set_margin_all(8);
    auto* dentro = add(box(20, 10), margem);
    margem->set_size({100, 60});
    EXPECT_EQ(margem->get_combined_minimum_size(), (Vector2{36, 26}));
    espera_rect(*dentro, {{8, 8}, {84, 44}});

    auto* centro = add(std::make_unique<CenterContainer>());
    auto* meio = add(box(40, 20), centro);
    centro->set_size({200, 100});
    espera_rect(*meio, {{80, 40}, {40, 20}});

    auto* pilha = add(std::make_unique<StackContainer>());
    auto* fundo = add(box(30, 30, "Fundo"), pilha);
    auto* selo = add(box(8, 8, "Selo"), pilha);
    // The stack is as large as its largest child, 30 by 30, so the badge ends up at 30 - 8 = 22.
    selo->set_h_size_flags(Control::SIZE_SHRINK_END);
    selo->set_v_size_flags(Control::SIZE_SHRINK_BEGIN);
    espera_rect(*fundo, {{0, 0}, {30, 30}});
    espera_rect(*selo, {{22, 0}, {8, 8}});

    auto* painel = add(std::make_unique<PanelContainer>());
    StyleBox estilo = StyleBox::make_flat({0, 0, 0, 1}, 0);
    // Ordered left, top, right, bottom: the minimum is 10 + 1 + 3 by 10 + 2 + 4 and the content
    // starts at 1, 2.
    estilo.content_margin = {1, 2, 3, 4};
    painel->add_theme_stylebox_override("panel", estilo);
    auto* conteudo = add(box(10, 10), painel);
    EXPECT_EQ(painel->get_combined_minimum_size(), (Vector2{14, 16}));
    espera_rect(*conteudo, {{1, 2}, {10, 10}});
}

TEST_F(UiTest, a_minimum_size_change_deep_inside_reaches_the_window) {
    auto* janela = add(std::make_unique<PanelContainer>("Janela"));
    janela->add_theme_stylebox_override("panel", StyleBox::make_empty(5));
    janela->set_anchors_and_offsets_preset(P::CENTER);
    auto* coluna = add(std::make_unique<VBoxContainer>(), janela);
    auto* linha = add(std::make_unique<HBoxContainer>(), coluna);
    auto* item = add(box(10, 10), linha);
    // Centred at its 10×10 style minimum, then grown to the right and down.
    espera_rect(*janela, {{395, 295}, {20, 20}});
    int avisos = 0;
    janela->minimum_size_changed.connect([&] { ++avisos; });

    // Growth is measured from the 10×10 rect set by the preset, not from the current 20×20: the
    // new width of 120 adds 110, so 55 goes to the left and 395 - 55 = 340.
    janela->set_h_grow_direction(G::BOTH);
    janela->set_v_grow_direction(G::BOTH);
    item->set_custom_minimum_size({110, 50});
    // The change climbs through two nested boxes and still has to reach the window as one signal.
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(janela->get_combined_minimum_size(), (Vector2{120, 60}));
    espera_rect(*janela, {{340, 270}, {120, 60}});
    espera_rect(*linha, {{0, 0}, {110, 50}});
}

TEST_F(UiTest, a_flow_container_wraps_rows_at_its_width) {
    auto* fluxo = add(std::make_unique<FlowContainer>());
    fluxo->add_theme_constant_override("h_separation", 4);
    fluxo->add_theme_constant_override("v_separation", 2);
    auto* a = add(box(40, 10, "A"), fluxo);
    auto* b = add(box(40, 12, "B"), fluxo);
    auto* c = add(box(40, 10, "C"), fluxo);
    // A and B take 40 + 4 + 40 = 84 px; C would need 128, so it wraps. The first row is as high as
    // B, placing C at 12 + 2 = 14, and the height of 0 is raised to 14 + 10 = 24.
    fluxo->set_size({100, 0});
    espera_rect(*a, {{0, 0}, {40, 12}});
    espera_rect(*b, {{44, 0}, {40, 12}});
    espera_rect(*c, {{0, 14}, {40, 10}});
    EXPECT_EQ(fluxo->get_size(), (Vector2{100, 24}));
}

TEST_F(UiTest, a_scroll_container_shows_a_bar_clamps_scrolls_and_follows_the_end) {
    auto* rolo = add(std::make_unique<ScrollContainer>());
    rolo->set_size({100, 100});
    auto* lista = add(std::make_unique<VBoxContainer>(), rolo);
    lista->add_theme_constant_override("separation", 0);
    for (int i = 0; i < 3; ++i) {
        add(box(10, 100), lista);
    }
    EXPECT_TRUE(rolo->is_v_bar_visible());
    EXPECT_FALSE(rolo->is_h_bar_visible());
    // The bar takes 7 px from the width, and the list is stretched to the remaining 93.
    EXPECT_EQ(rolo->get_view_size(), (Vector2{93, 100}));
    espera_rect(*lista, {{0, 0}, {93, 300}});
    EXPECT_EQ(rolo->get_combined_minimum_size().y, 0) << "a scrolled axis asks for no room";

    // The furthest scroll is content less view, 300 - 100 = 200.
    rolo->set_v_scroll(500);
    EXPECT_EQ(rolo->get_v_scroll(), 200);
    espera_rect(*lista, {{0, -200}, {93, 300}});
    EXPECT_TRUE(press({50, 50}, MouseButton::WHEEL_UP));
    EXPECT_EQ(rolo->get_v_scroll(), 180);

    rolo->set_follow_end(true);
    // Following applies when the view is at the end as content grows, and the wheel had moved it
    // to 180. The new box then makes the end 350 - 100 = 250.
    rolo->set_v_scroll(200);
    add(box(10, 50), lista);
    EXPECT_EQ(rolo->get_v_scroll(), 250);
    rolo->set_v_scroll(0);
    add(box(10, 50), lista);
    EXPECT_EQ(rolo->get_v_scroll(), 0) << "a view moved away from the end stays";
}

TEST_F(UiTest, a_scroll_bar_drags_and_hides_what_scrolled_out_of_the_view) {
    auto* rolo = add(std::make_unique<ScrollContainer>());
    rolo->set_size({100, 100});
    auto* lista = add(std::make_unique<VBoxContainer>(), rolo);
    lista->add_theme_constant_override("separation", 0);
    auto* primeiro = add(box(10, 100, "Primeiro"), lista);
    add(box(10, 100, "Segundo"), lista);
    EXPECT_EQ(gui->find_control_at({20, 50}), primeiro);

    // Grabber of 50 px on a 100 px track: dragging it 25 px scrolls half-way.
    EXPECT_TRUE(press({96, 10}));
    // The grabber has 50 px of free travel for 100 px of scroll, so each pixel dragged scrolls
    // two.
    EXPECT_TRUE(move({96, 35}));
    EXPECT_TRUE(release({96, 35}));
    EXPECT_EQ(rolo->get_v_scroll(), 50);
    rolo->set_v_scroll(100);
    // Scrolled by 100, Primeiro spans -100 to 0, so the same point now lies over the second box.
    EXPECT_NE(gui->find_control_at({20, 50}), primeiro);
    EXPECT_EQ(gui->find_control_at({20, 150}), nullptr) << "clipped away below the view";
}

}  // namespace
}  // namespace engine

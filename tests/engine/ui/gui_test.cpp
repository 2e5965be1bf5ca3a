/*
 * Drives the UI tree with synthetic mouse, touch, key and time input and checks which control
 * reacts, in what order, and whether the input is reported as taken. Tests add controls under the
 * fixture's layer, let Sonda or signal handlers append to local vectors, send input through
 * helpers such as press, move, click and key, and compare the whole vector, so a missing or
 * reordered call also fails. The state carries over between calls: a press holds the pointer until
 * its release, keys need a focus owner, and tooltips and freed popups show up after step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_router.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/popup_menu.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine {
namespace {

using testing::UiTest;
using MF = Control::MouseFilter;

// A control that notes what reaches it and may take it.
class Sonda final : public Control {
public:
    explicit Sonda(std::string_view name, std::vector<std::string>& log, bool takes = false)
        : Control(name), _log(log), _takes(takes) {}

protected:
    // Logs a press as name@x and a key as name:key; motion and releases leave no entry. The x is
    // relative to the control itself: a press at 15 logs 5 on a child placed at 10 and 15 on its
    // parent at 0.
    void _gui_input(const InputEvent& e) override {
        if (e.type == InputEvent::Type::MOUSE_BUTTON && e.pressed) {
            _log.push_back(get_name() + "@" + std::to_string(static_cast<int>(e.position.x)));
        } else if (e.type == InputEvent::Type::KEY) {
            _log.push_back(get_name() + ":key");
        }
        if (_takes) {
            accept_event();
        }
    }

private:
    // Shared by the probes of one test, so entries keep the order between controls. The vector
    // must outlive the events sent to them.
    std::vector<std::string>& _log;
    bool _takes;
};

// Hands a new probe to its parent, which then owns it; the plain pointer returned is valid while
// the parent keeps the child.
Sonda* sonda(Node* pai, std::string_view nome, std::vector<std::string>& log, Rect2 r, MF filtro, bool takes = false) {
    auto* s = pai->add_child(std::make_unique<Sonda>(nome, log, takes));
    s->set_position(r.position);
    s->set_size(r.size);
    s->set_mouse_filter(filtro);
    return s;
}

struct CasoFiltro {
    const char* nome;
    MF filho;
    bool filho_aceita;
    MF pai;
    std::vector<std::string> chegou;
    bool tratado;
};

TEST_F(UiTest, mouse_filters_decide_who_sees_a_press_and_whether_it_is_taken) {
    // The child covers 10 to 30, so a press at 15 lies over both controls. STOP takes the press
    // even without accept_event, while PASS lets it climb and takes nothing by itself: in the
    // third row both see it and press still returns false.
    const CasoFiltro casos[] = {
        {"stop ends at the child", MF::STOP, false, MF::STOP, {"Filho@5"}, true},
        {"pass goes on to the parent", MF::PASS, false, MF::STOP, {"Filho@5", "Pai@15"}, true},
        {"pass through a passing parent is not taken", MF::PASS, false, MF::PASS, {"Filho@5", "Pai@15"}, false},
        {"accepting ends it", MF::PASS, true, MF::STOP, {"Filho@5"}, true},
        {"ignore skips the child", MF::IGNORE, false, MF::STOP, {"Pai@15"}, true},
        {"ignore everywhere reaches the world", MF::IGNORE, false, MF::IGNORE, {}, false},
    };
    for (const CasoFiltro& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::string> log;
        Sonda* pai = sonda(layer, "Pai", log, {{0, 0}, {100, 100}}, c.pai);
        sonda(pai, "Filho", log, {{10, 10}, {20, 20}}, c.filho, c.filho_aceita);
        EXPECT_EQ(press({15, 15}), c.tratado);
        // Ends the held press before its controls are removed, so the next row starts with a free
        // pointer.
        release({15, 15});
        EXPECT_EQ(log, c.chegou);
        // Otherwise the STOP parents of earlier rows would stay underneath and take the press of
        // the last row, which must reach nothing.
        layer->remove_child(pai);
    }
}

TEST_F(UiTest, the_three_input_stages_run_in_order_and_stop_when_handled) {
    InputRouter router;
    gui->attach(router);
    std::vector<std::string> log;
    auto* painel = add(std::make_unique<Panel>("Painel"));
    painel->set_size({100, 100});
    painel->gui_input.connect([&](const InputEvent& e) {
        if (e.pressed) {
            log.push_back("gui");
        }
    });
    bool antes_come = false;
    router.connect(InputRouter::Stage::INPUT, [&](const InputEvent& e) {
        if (e.pressed) {
            log.push_back("input");
        }
        if (antes_come) {
            router.set_input_as_handled();
        }
    });
    router.connect(InputRouter::Stage::UNHANDLED, [&](const InputEvent& e) {
        if (e.pressed) {
            log.push_back("world");
        }
    });

    EXPECT_TRUE(router.dispatch(InputEvent::mouse_button(MouseButton::LEFT, true, {50, 50})));
    // Frees the pointer, which the pressed panel would otherwise keep when the next press goes to
    // 300, 300.
    router.dispatch(InputEvent::mouse_button(MouseButton::LEFT, false, {50, 50}));
    EXPECT_EQ(log, (std::vector<std::string>{"input", "gui"}));
    log.clear();
    EXPECT_FALSE(router.dispatch(InputEvent::mouse_button(MouseButton::LEFT, true, {300, 300})));
    EXPECT_EQ(log, (std::vector<std::string>{"input", "world"}));
    log.clear();
    antes_come = true;
    EXPECT_TRUE(router.dispatch(InputEvent::mouse_button(MouseButton::LEFT, true, {50, 50})));
    EXPECT_EQ(log, (std::vector<std::string>{"input"}));
}

TEST_F(UiTest, the_topmost_layer_and_latest_sibling_get_the_mouse) {
    std::vector<std::string> log;
    auto* alta = tree.get_root()->add_child(std::make_unique<CanvasLayer>("Alta", 20));
    sonda(layer, "Baixo", log, {{0, 0}, {100, 100}}, MF::STOP);
    sonda(alta, "Cima", log, {{50, 0}, {100, 100}}, MF::STOP);
    sonda(layer, "Irmao", log, {{0, 0}, {40, 40}}, MF::STOP);
    // At 60, 10 Cima covers Baixo and wins by its layer, logging 60 - 50 = 10. At 10, 10 both
    // lower probes match and the later sibling wins. The point 45, 50 is left of Cima and below
    // Irmao, which leaves Baixo.
    click({60, 10});
    click({10, 10});
    click({45, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"Cima@10", "Irmao@10", "Baixo@45"}));
    auto* escondida = sonda(alta, "Escondida", log, {{0, 0}, {800, 600}}, MF::STOP);
    escondida->hide();
    EXPECT_EQ(gui->find_control_at({10, 10})->get_name(), "Irmao");
}

TEST_F(UiTest, a_button_presses_on_release_over_it_with_the_buttons_in_its_mask) {
    auto* botao = add(std::make_unique<Button>("B", "Ok"));
    botao->set_size({80, 30});
    int vezes = 0;
    botao->pressed.connect([&] { ++vezes; });
    EXPECT_TRUE(click({10, 10}));
    EXPECT_EQ(vezes, 1);

    // The button counts at the release, and the pointer must still be over it then, so the count
    // stays at 1.
    press({10, 10});
    move({300, 300});
    release({300, 300});
    EXPECT_EQ(vezes, 1) << "released away from the button";

    click({10, 10}, MouseButton::RIGHT);
    EXPECT_EQ(vezes, 1);
    botao->set_button_mask(BaseButton::MASK_LEFT | BaseButton::MASK_RIGHT);
    click({10, 10}, MouseButton::RIGHT);
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(botao->get_last_button(), MouseButton::RIGHT);

    botao->set_disabled(true);
    EXPECT_TRUE(click({10, 10})) << "a disabled button still covers what is under it";
    EXPECT_EQ(vezes, 2);
}

TEST_F(UiTest, the_first_finger_presses_buttons_and_other_fingers_are_left_to_the_game) {
    auto* botao = add(std::make_unique<Button>("B", "Ok"));
    botao->set_size({80, 30});
    int vezes = 0;
    botao->pressed.connect([&] { ++vezes; });
    // Finger 0 acts as the pointer. Finger 1 touches the same spot and comes back untaken, so the
    // finger index decides, not what lies below.
    EXPECT_TRUE(gui->input(InputEvent::touch(0, true, {10, 10})));
    EXPECT_TRUE(gui->input(InputEvent::touch(0, false, {10, 10})));
    EXPECT_FALSE(gui->input(InputEvent::touch(1, true, {10, 10})));
    EXPECT_EQ(vezes, 1);
}

TEST_F(UiTest, toggles_and_check_boxes_keep_their_state) {
    auto* caixa = add(std::make_unique<CheckBox>("C", "Som"));
    caixa->set_size({100, 20});
    std::vector<bool> estados;
    caixa->toggled.connect([&](bool b) { estados.push_back(b); });
    click({5, 5});
    click({5, 5});
    // Two clicks have turned the box off again; this turns it on without emitting toggled, so the
    // list keeps two entries.
    caixa->set_pressed_no_signal(true);
    EXPECT_TRUE(caixa->is_pressed());
    EXPECT_EQ(estados, (std::vector<bool>{true, false}));
}

TEST_F(UiTest, focus_follows_clicks_and_tab_and_tells_when_a_text_field_has_it) {
    auto* campo = add(std::make_unique<LineEdit>("Campo"));
    campo->set_position({0, 0});
    campo->set_size({100, 24});
    auto* a = add(std::make_unique<Button>("A", "A"));
    a->set_position({0, 40});
    auto* b = add(std::make_unique<Button>("B", "B"));
    b->set_position({0, 80});
    auto* nada = add(std::make_unique<Button>("Nada", "N"));
    nada->set_position({0, 120});
    nada->set_focus_mode(Control::FocusMode::NONE);
    std::vector<bool> digitando;
    // Fires when text entry starts or stops, not on each focus change: moving between the buttons
    // adds nothing, so the clicks and Tabs below give two on and off pairs.
    gui->text_input_changed.connect([&](bool on) { digitando.push_back(on); });

    click({10, 10});
    EXPECT_TRUE(campo->has_focus());
    EXPECT_TRUE(gui->is_text_field_focused());
    key(keys::TAB);
    EXPECT_TRUE(a->has_focus());
    EXPECT_FALSE(gui->is_text_field_focused());
    key(keys::TAB);
    EXPECT_TRUE(b->has_focus());
    key(keys::TAB, true);
    EXPECT_TRUE(a->has_focus());
    // Nada has no size set, so the click relies on its minimum size covering a point 5 px inside
    // its corner. A miss would be a press on the world and clear the focus, failing the next
    // check.
    click({5, 125});
    EXPECT_TRUE(a->has_focus()) << "a control without focus mode leaves the focus alone";
    click({10, 10});
    click({500, 500});
    EXPECT_EQ(gui->get_focus_owner(), nullptr) << "a press on the world ends typing";
    EXPECT_EQ(digitando, (std::vector<bool>{true, false, true, false}));

    campo->grab_focus();
    campo->hide();
    EXPECT_EQ(gui->get_focus_owner(), nullptr) << "hiding ends typing";
    campo->show();
    campo->grab_focus();
    layer->remove_child(campo);
    EXPECT_EQ(gui->get_focus_owner(), nullptr);
}

TEST_F(UiTest, keys_go_to_the_focus_owner_and_up_its_parents) {
    std::vector<std::string> log;
    // The parent accepts what reaches it, so Escape, which the button does not use, still makes
    // key return true. Return stops at the button, hence a single entry in the log.
    Sonda* pai = sonda(layer, "Pai", log, {{0, 0}, {100, 100}}, MF::STOP, true);
    auto* botao = add(std::make_unique<Button>("B", "Ir"), pai);
    int vezes = 0;
    botao->pressed.connect([&] { ++vezes; });
    EXPECT_FALSE(key(keys::RETURN)) << "nothing has the focus";
    botao->grab_focus();
    EXPECT_TRUE(key(keys::RETURN));
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(key(keys::ESCAPE));
    EXPECT_EQ(log, (std::vector<std::string>{"Pai:key"}));
}

TEST_F(UiTest, hover_enters_and_exits_and_a_held_press_keeps_the_pointer) {
    auto* a = add(std::make_unique<ColorRect>("A"));
    a->set_size({50, 50});
    auto* b = add(std::make_unique<ColorRect>("B"));
    b->set_position({100, 0});
    b->set_size({50, 50});
    std::vector<std::string> log;
    a->mouse_entered.connect([&] { log.push_back("A+"); });
    a->mouse_exited.connect([&] { log.push_back("A-"); });
    b->mouse_entered.connect([&] { log.push_back("B+"); });
    // Motions that reach A: one from the first move, a second on coming back, then two more during
    // the held press, although those points lie outside it.
    int movimentos = 0;
    a->gui_input.connect([&](const InputEvent& e) {
        if (e.type == InputEvent::Type::MOUSE_MOTION) {
            ++movimentos;
        }
    });
    move({10, 10});
    move({110, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-", "B+"}));
    EXPECT_EQ(movimentos, 1);

    move({10, 10});
    press({10, 10});
    move({400, 400});
    move({110, 10});
    EXPECT_EQ(movimentos, 4) << "the control pressed gets the motion outside it";
    EXPECT_TRUE(a->is_hovered());
    // The release alone passes the hover to B, already under the pointer; no further motion is
    // needed.
    release({110, 10});
    EXPECT_TRUE(b->is_hovered());
}

TEST_F(UiTest, the_cursor_follows_what_the_hovered_control_asks_for) {
    auto* campo = add(std::make_unique<LineEdit>("Campo"));
    campo->set_size({100, 24});
    auto* botao = add(std::make_unique<Button>("B", "Ir"));
    botao->set_position({0, 50});
    std::vector<Control::CursorShape> formas;
    gui->cursor_shape_changed.connect([&](Control::CursorShape s) { formas.push_back(s); });
    move({5, 5});
    move({6, 6});
    move({5, 55});
    move({500, 500});
    EXPECT_EQ(formas, (std::vector<Control::CursorShape>{Control::CursorShape::IBEAM, Control::CursorShape::POINTING_HAND,
                                                         Control::CursorShape::ARROW}));
}

TEST_F(UiTest, drag_and_drop_carries_data_to_a_target_that_takes_it) {
    auto* origem = add(std::make_unique<ColorRect>("Origem"));
    origem->set_size({50, 50});
    auto* alvo = add(std::make_unique<ColorRect>("Alvo"));
    alvo->set_position({200, 0});
    alvo->set_size({50, 50});
    auto* recusa = add(std::make_unique<ColorRect>("Recusa"));
    recusa->set_position({400, 0});
    recusa->set_size({50, 50});
    Variant recebido;
    // The three callbacks, in order, produce the data, tell whether a target takes it, and receive
    // it. Those a control does not need stay empty: the source has just the first, and the
    // refusing target has no receiver.
    origem->set_drag_forwarding({[&](Vector2) {
                                     auto previa = std::make_unique<ColorRect>("Previa");
                                     previa->set_size({32, 32});
                                     origem->set_drag_preview(std::move(previa));
                                     return Variant{{"item", 7}};
                                 },
                                 {}, {}});
    alvo->set_drag_forwarding({{}, [](Vector2, const Variant& d) { return d.contains("item"); },
                               [&](Vector2, const Variant& d) { recebido = d; }});
    recusa->set_drag_forwarding({{}, [](Vector2, const Variant&) { return false; }, {}});
    std::vector<bool> fins;
    gui->drag_ended.connect([&](bool ok) { fins.push_back(ok); });

    press({10, 10});
    // 4 px from the press is not yet a drag, 20 px is; the threshold must stay between them.
    move({14, 10});
    EXPECT_FALSE(gui->is_dragging()) << "under the threshold";
    move({30, 10});
    EXPECT_TRUE(gui->is_dragging());
    ASSERT_NE(gui->get_overlay().get_node_or_null("Previa"), nullptr);
    move({210, 10});
    release({210, 10});
    EXPECT_EQ(recebido, (Variant{{"item", 7}}));
    EXPECT_TRUE(gui->is_drag_successful());

    press({10, 10});
    move({410, 10});
    release({410, 10});
    EXPECT_FALSE(gui->is_drag_successful());
    EXPECT_EQ(fins, (std::vector<bool>{true, false}));
    step(0.016);
    EXPECT_EQ(gui->get_overlay().get_node_or_null("Previa"), nullptr) << "the preview goes with the drag";
}

TEST_F(UiTest, tooltips_show_after_a_hover_with_an_optional_title_line) {
    auto* a = add(std::make_unique<ColorRect>("A"));
    a->set_size({50, 50});
    a->set_tooltip_text("Espada\nDano 5");
    a->set_tooltip_first_line_title(true);
    auto* sem = add(std::make_unique<ColorRect>("Sem"));
    sem->set_position({100, 0});
    sem->set_size({50, 50});

    move({10, 10});
    // Two steps of 0.3 s bracket the delay: no tooltip at 0.3 s, one by 0.6 s.
    step(0.3);
    EXPECT_EQ(gui->get_tooltip(), nullptr);
    step(0.3);
    Control* dica = gui->get_tooltip();
    ASSERT_NE(dica, nullptr);
    // The text splits at its first line break. Both casts are checked before use, since a null
    // would crash the run instead of failing one test.
    auto* titulo = dynamic_cast<Label*>(dica->find_child("Title"));
    auto* texto = dynamic_cast<Label*>(dica->find_child("Text"));
    ASSERT_TRUE(titulo && texto);
    EXPECT_EQ(titulo->get_text(), "Espada");
    EXPECT_EQ(texto->get_text(), "Dano 5");
    EXPECT_EQ(dica->get_position(), (Vector2{26, 26}));

    move({110, 10});
    EXPECT_EQ(gui->get_tooltip(), nullptr);
    step(1.0);
    EXPECT_EQ(gui->get_tooltip(), nullptr) << "no text, no tooltip";
}

TEST_F(UiTest, a_drop_down_list_opens_a_menu_that_picks_and_closes) {
    auto* lista = add(std::make_unique<OptionButton>("Lista"));
    lista->add_item("Um", 10);
    lista->add_item("Dois", 20);
    lista->set_position({100, 100});
    lista->set_size({120, 24});
    std::vector<int> escolhidos;
    // Reports the position in the list, not the id: picking Dois gives 1 here and 20 from
    // get_selected_id.
    lista->item_selected.connect([&](int i) { escolhidos.push_back(i); });
    EXPECT_EQ(lista->get_text(), "Um");

    click({110, 110});
    PopupMenu* menu = lista->get_open_popup();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(menu->get_position(), (Vector2{100, 100 + lista->get_size().y}));
    // A point 8 px above the menu's bottom falls in the last item; the transform turns it into the
    // screen coordinates that click takes.
    const Vector2 segundo = menu->get_screen_transform().xform(Vector2{20, menu->get_size().y - 8});
    click(segundo);
    EXPECT_EQ(escolhidos, (std::vector<int>{1}));
    EXPECT_EQ(lista->get_selected_id(), 20);
    EXPECT_EQ(lista->get_text(), "Dois");
    // The closed popup is freed by this frame, so menu must not be used after it.
    step(0.016);
    EXPECT_EQ(lista->get_open_popup(), nullptr) << "freed once closed";

    click({110, 110});
    ASSERT_NE(lista->get_open_popup(), nullptr);
    // No control was placed at 600, 500, so the true result comes from the open menu taking the
    // press.
    EXPECT_TRUE(click({600, 500})) << "the press that closes a menu does nothing else";
    step(0.016);
    EXPECT_EQ(lista->get_open_popup(), nullptr);
    EXPECT_EQ(escolhidos.size(), 1u);

    click({110, 110});
    PopupMenu* aberto = lista->get_open_popup();
    ASSERT_NE(aberto, nullptr);
    lista->queue_free();
    step(0.016);
    step(0.016);
    EXPECT_EQ(gui->get_overlay().get_node_or_null("OptionPopup"), nullptr) << "its menu goes with it";
    // This menu is still open when the test body ends, so the fixture's teardown also runs with a
    // live popup.
    auto* outra = add(std::make_unique<OptionButton>("Outra"));
    outra->add_item("Sim");
    outra->set_size({80, 24});
    click({5, 5});
    EXPECT_NE(outra->get_open_popup(), nullptr) << "left open as the tree goes away";
}

TEST_F(UiTest, a_popup_menu_skips_separators_and_disabled_items) {
    auto* menu = add(std::make_unique<PopupMenu>("Menu"));
    menu->add_item("Abrir", 1);
    menu->add_separator("Perigo");
    menu->add_item("Apagar", 2);
    menu->add_check_item("Mudo", 3);
    // The separator counts as an entry, so Apagar and Mudo sit at positions 2 and 3, the same
    // numbers as their ids. Reordering the items would separate the two.
    menu->set_item_disabled(2, true);
    std::vector<int> ids;
    menu->id_pressed.connect([&](int id) { ids.push_back(id); });
    menu->popup({10, 10});
    menu->grab_focus();
    // The first Down lands on Abrir at 0; the second passes the separator and the disabled item
    // and stops at 3.
    key(keys::DOWN);
    key(keys::DOWN);
    EXPECT_EQ(menu->get_highlighted(), 3);
    key(keys::RETURN);
    EXPECT_EQ(ids, (std::vector<int>{3}));
    EXPECT_TRUE(menu->get_item(3).checked);
    EXPECT_FALSE(menu->is_open());
}

TEST_F(UiTest, a_dialog_is_modal_and_answers_once) {
    auto* dialogo = add(std::make_unique<ConfirmationDialog>("Pergunta"));
    dialogo->set_title("Sair");
    dialogo->set_text("Sair do jogo?");
    std::vector<std::string> log;
    dialogo->confirmed.connect([&] { log.push_back("ok"); });
    dialogo->canceled.connect([&] { log.push_back("cancel"); });
    // Added after the dialog and as large as the screen, so by sibling order it would get the
    // click at 5, 5. Its count of 0 shows that the dialog blocks it.
    auto* atras = add(std::make_unique<Button>("Atras", "X"));
    atras->set_size({800, 600});
    int atras_vezes = 0;
    atras->pressed.connect([&] { ++atras_vezes; });
    dialogo->popup_centered({200, 100});
    EXPECT_TRUE(dialogo->is_open());
    EXPECT_TRUE(dialogo->get_ok_button().has_focus());
    const Vector2 pos = dialogo->get_position();
    // Centred on the 800 by 600 screen: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
    EXPECT_EQ(pos, (Vector2{300, 250}));

    click({5, 5});
    EXPECT_TRUE(dialogo->is_open()) << "a press outside does not close a dialog";
    EXPECT_EQ(atras_vezes, 0);
    // Escape answers cancel and closes. After reopening, Return reaches the focused OK button and
    // answers ok. Two openings must give exactly two entries, so closing may not emit a second
    // answer.
    key(keys::ESCAPE);
    EXPECT_FALSE(dialogo->is_open());
    dialogo->popup_centered();
    key(keys::RETURN);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel", "ok"}));
}

}  // namespace
}  // namespace engine

/*
 * Drives the quantity dialog with synthetic mouse, text and key events and checks the numbers it
 * answers. The fixture builds a tree with an input hub, a Gui and a canvas layer that plays the
 * window beneath; pedir opens the dialog on that layer, the helpers find its parts by node name,
 * and the callback appends to respostas. A closed dialog is only queued for deletion, so the tests
 * step the tree before they expect it gone or open the next one. The language is set through
 * static calls, which the destructor undoes.
 */
#include "src/ui/seletor_quantidade.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/spin_box.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_data.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

using engine::InputEvent;
using engine::Vector2;

// A client's input road: every event goes into the hub, whose router hands it
// to the dialog's early handler, then the interface, then the world, where
// the window under the dialog listens for the cancel action.
class SeletorQuantidadeTest : public ::testing::Test {
protected:
    // The game files are in place before the locale and the item definitions that are read from
    // them. English is chosen here because the tests compare displayed English text.
    SeletorQuantidadeTest() {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        UiLocale::install();
        engine::TranslationServer::set_locale("en");
        hub = tree.add_singleton(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        gui = tree.add_singleton(std::make_unique<engine::Gui>());
        gui->attach(hub->router());
        gui->set_viewport_size({800, 600});
        janela = tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Janela", 20));
        hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED,
            [this](const InputEvent& e) {
                // This stage gets what no earlier one consumed, so janela_fechou turns true only
                // when the cancel key got past the dialog.
                if (e.pressed && hub->map().event_is_action(e, Acoes::UI_CANCEL)) {
                    janela_fechou = true;
                }
            },
            janela);
        pocao = Definitions::of(tree).items().item("hp_potion");
    }
    // The locale was given a pointer to fs, a member of this fixture, so it is withdrawn before fs
    // dies. English is restored because one test leaves the language at pt_BR.
    ~SeletorQuantidadeTest() override {
        engine::TranslationServer::set_locale("en");
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    // The maximum comes first, then the initial value, then the minimum: pedir(10, 4, 2) asks for
    // 2 to 10 and starts at 4.
    void pedir(int64_t maximo, int64_t inicial, int64_t minimo = 1) {
        SeletorQuantidade::pedir(*janela, pocao.get(), maximo, inicial, "TEXT_DROP",
                                 [this](int64_t n) { respostas.push_back(n); }, minimo);
    }
    // Looked up by name on each call. Null means that no dialog exists; a closed one is still
    // found until the next step of the tree.
    SeletorQuantidade* dialogo() const {
        return dynamic_cast<SeletorQuantidade*>(janela->get_node_or_null(SeletorQuantidade::NOME));
    }
    // Needs an open dialog, since the result of dialogo() is used unchecked. In the Answer row 0
    // cancels and 1 confirms; in Shortcuts 0, 1 and 2 are one, half and all.
    engine::Control* botao(std::string_view fileira, int i) const {
        auto* f = dynamic_cast<engine::Control*>(dialogo()->find_child(fileira));
        return f ? dynamic_cast<engine::Control*>(f->get_child(i)) : nullptr;
    }
    void clicar(const engine::Control* c) {
        // A failed assert leaves only this helper; the calling test goes on to its next line.
        ASSERT_NE(c, nullptr);
        const Vector2 em = c->get_global_rect().center();
        hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, em));
        hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, em));
    }
    void digitar(const std::string& texto) { hub->feed(InputEvent::typed(texto)); }
    void tecla(int scancode) { hub->feed(InputEvent::key(scancode, true)); }
    // A node queued for deletion does not count, so this turns false as soon as the dialog closes,
    // one step before it is freed.
    bool bloqueia() {
        for (engine::Node* n : tree.get_nodes_in_group(PlayerInput::GRUPO_QUE_BLOQUEIA)) {
            if (n->is_inside_tree() && !n->is_queued_for_deletion()) {
                return true;
            }
        }
        return false;
    }
    // The field holds a double; rounding makes it comparable with whole quantities.
    int64_t no_campo() const { return std::llround(dialogo()->campo().get_value()); }

    engine::GameFs fs;
    // Declared after fs, so it is destroyed first: the tree was given fs by reference. The hub,
    // the Gui and the layer below belong to the tree and are only borrowed here.
    engine::SceneTree tree;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    engine::CanvasLayer* janela = nullptr;
    std::shared_ptr<const ItemData> pocao;
    std::vector<int64_t> respostas;
    bool janela_fechou = false;
};

TEST_F(SeletorQuantidadeTest, a_range_of_one_answers_at_once_and_an_empty_range_does_nothing) {
    struct Caso {
        const char* nome;
        int64_t minimo;
        int64_t maximo;
        std::vector<int64_t> respostas;
        bool abre;
    };
    // Only a range with at least two values opens the dialog. From 1 to 0 there is no valid
    // quantity, so neither a dialog nor an answer comes; from 0 to 0 the one value left is a valid
    // answer.
    const Caso casos[] = {
        {"nothing to choose from", 1, 0, {}, false},
        {"only one", 1, 1, {1}, false},
        {"zero or one", 0, 1, {}, true},
        {"only zero", 0, 0, {0}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        respostas.clear();
        // The initial value stays 1 even for the range 0 to 0, whose answer is 0: the range
        // decides, not the initial value.
        pedir(c.maximo, 1, c.minimo);
        EXPECT_EQ(respostas, c.respostas);
        EXPECT_EQ(dialogo() != nullptr, c.abre);
        EXPECT_EQ(bloqueia(), c.abre);
        // Reached only by the case that opens a dialog; it is closed and freed so that the next
        // case starts without one.
        if (SeletorQuantidade* d = dialogo()) {
            d->cancelar();
            tree.step(0.016);
        }
    }
}

TEST_F(SeletorQuantidadeTest, looks_and_starts_within_the_range_with_the_text_selected) {
    pedir(5, 99);
    SeletorQuantidade* d = dialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->get_layer(), SeletorQuantidade::CAMADA);
    EXPECT_EQ(no_campo(), 5) << "an initial value above the maximum starts at the maximum";
    const engine::LineEdit& texto = d->campo().get_line_edit();
    EXPECT_TRUE(texto.has_focus());
    // With the whole number selected, the first typed character replaces it instead of joining it.
    EXPECT_EQ(texto.get_selected_text(), "5");
    const auto* titulo = dynamic_cast<engine::Label*>(d->find_child("Title"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->get_displayed_text(), "Drop");
    const auto* nome = dynamic_cast<engine::Label*>(d->find_child("ItemName"));
    EXPECT_EQ(nome->get_displayed_text(), UiLocale::text("ITEM_HP_POTION_NAME"));
    const auto* disponivel = dynamic_cast<engine::Label*>(d->find_child("Available"));
    EXPECT_EQ(disponivel->get_displayed_text(), "Available: 5. Choose the quantity.");
    // The labels fetched above are read again without reopening the dialog, so their text has to
    // follow the language while it is on screen.
    engine::TranslationServer::set_locale("pt_BR");
    EXPECT_EQ(nome->get_displayed_text(), UiLocale::text("ITEM_HP_POTION_NAME")) << "it follows the language";
    EXPECT_EQ(disponivel->get_displayed_text(), "Disponível: 5. Escolha a quantidade.");
    EXPECT_EQ(dynamic_cast<engine::Button*>(botao("Answer", 1))->get_displayed_text(), "Largar");
}

TEST_F(SeletorQuantidadeTest, an_item_the_manifest_does_not_name_shows_its_own_name) {
    // Made by hand with nothing but a display name, so there is no translation to find for it and
    // no Icon node is expected.
    auto pedra = std::make_shared<ItemData>();
    pedra->display_name = "Mystery stone";
    SeletorQuantidade::pedir(*janela, pedra.get(), 3, 1, "TEXT_DROP", {});
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(dialogo()->find_child("ItemName"))->get_displayed_text(), "Mystery stone");
    EXPECT_EQ(dialogo()->find_child("Icon"), nullptr);
    clicar(botao("Answer", 1));
    EXPECT_TRUE(respostas.empty()) << "no callback given, none called";
}

TEST_F(SeletorQuantidadeTest, one_half_and_all_with_either_minimum) {
    struct Caso {
        int64_t minimo;
        int64_t maximo;
        int64_t um;
        int64_t metade;
        int64_t tudo;
    };
    // Half is the maximum divided by two and rounded down, not the middle of the range: 3 to 9
    // gives 4, not 6, and 0 to 1 gives 0. One becomes the minimum when that is higher, as 3 does
    // in 3 to 9.
    const Caso casos[] = {{0, 5, 1, 2, 5}, {1, 5, 1, 2, 5}, {0, 1, 1, 0, 1}, {3, 9, 3, 4, 9}, {1, 2, 1, 1, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.minimo << ".." << c.maximo);
        respostas.clear();
        pedir(c.maximo, c.maximo, c.minimo);
        const int64_t esperado[] = {c.um, c.metade, c.tudo};
        for (int i = 0; i < 3; ++i) {
            clicar(botao("Shortcuts", i));
            EXPECT_EQ(no_campo(), esperado[i]) << "button " << i;
        }
        // The loop ended on "all", which is also the value the dialog opened with. Pressing half
        // again makes the answer prove that the shortcut was taken.
        clicar(botao("Shortcuts", 1));
        clicar(botao("Answer", 1));
        EXPECT_EQ(respostas, (std::vector<int64_t>{c.metade}));
        EXPECT_TRUE(dialogo()->is_queued_for_deletion());
        tree.step(0.016);
        EXPECT_EQ(dialogo(), nullptr);
    }
}

TEST_F(SeletorQuantidadeTest, typed_text_confirmed_ends_in_range) {
    struct Caso {
        const char* digitado;
        int64_t esperado;
    };
    // The range is 2 to 10 and the dialog opens at 4. 99 comes down to 10 and -3 goes up to 2,
    // while text that is no plain whole number leaves the 4. Were 1e3 read as 1000, it would end
    // at 10.
    const Caso casos[] = {{"7", 7}, {"99", 10}, {"-3", 2}, {"abc", 4}, {"", 4}, {"1e3", 4}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        respostas.clear();
        pedir(10, 4, 2);
        tecla(engine::keys::BACKSPACE);  // the selected number goes
        digitar(c.digitado);
        clicar(botao("Answer", 1));
        EXPECT_EQ(respostas, (std::vector<int64_t>{c.esperado}));
        tree.step(0.016);
    }
    // Enter in the field keeps the dialog open: only the button answers.
    pedir(10, 4, 2);
    // No backspace is needed, because the 4 is selected. Had the 6 been added to it, 46 or 64
    // would have ended at 10.
    digitar("6");
    tecla(engine::keys::RETURN);
    EXPECT_EQ(no_campo(), 6);
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_FALSE(dialogo()->is_queued_for_deletion());
}

TEST_F(SeletorQuantidadeTest, cancel_closes_without_an_answer_and_the_window_beneath_stays) {
    const char* modos[] = {"ui_cancel", "button"};
    for (const char* modo : modos) {
        SCOPED_TRACE(modo);
        pedir(10, 4);
        EXPECT_TRUE(bloqueia());
        if (std::string(modo) == "ui_cancel") {
            tecla(engine::keys::ESCAPE);
        } else {
            clicar(botao("Answer", 0));
        }
        ASSERT_NE(dialogo(), nullptr) << "freed at the end of the frame";
        EXPECT_TRUE(dialogo()->is_queued_for_deletion());
        // The block ends with the closing itself, while the node still exists.
        EXPECT_FALSE(bloqueia());
        tree.step(0.016);
        EXPECT_EQ(dialogo(), nullptr);
        EXPECT_TRUE(respostas.empty());
        EXPECT_FALSE(janela_fechou);
    }
    // The counterpart of the loop: the same key now reaches the window, so the false seen there
    // came from the dialog taking the event and not from a handler that never runs.
    tecla(engine::keys::ESCAPE);
    EXPECT_TRUE(janela_fechou) << "with no dialog the window hears it";
}

}  // namespace

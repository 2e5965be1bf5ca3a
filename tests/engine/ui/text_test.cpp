/*
 * Drives text controls with synthetic events and checks what they store, show and signal. A test
 * adds a control to the fixture's tree, then sends text, keys or mouse events to the `Gui`;
 * keyboard input goes to the focused control, so focus has to be grabbed first. Expected sizes
 * come from a headless measure of 9 px a letter and 18 px a line. The language is shared by the
 * whole process, so the fixture that changes it also puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_log.hpp"
#include "engine/ui/spin_box.hpp"
#include "engine/ui/text_layout.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine {
namespace {

using testing::UiTest;

// One focused line edit with both signals recorded in order of arrival. A refused edit must leave
// `mudancas` untouched, which is how the tests tell it from a real one.
class Edicao : public UiTest {
protected:
    Edicao() {
        campo = add(std::make_unique<LineEdit>("Campo"));
        campo->set_size({200, 24});
        campo->text_changed.connect([this](const std::string& t) { mudancas.push_back(t); });
        campo->text_submitted.connect([this](const std::string& t) { enviados.push_back(t); });
        campo->grab_focus();
    }

    LineEdit* campo = nullptr;
    std::vector<std::string> mudancas;
    std::vector<std::string> enviados;
};

TEST_F(Edicao, the_caret_moves_and_erases_whole_code_points) {
    type("ação");
    EXPECT_EQ(campo->get_caret_column(), 4u);
    key(keys::LEFT);
    key(keys::LEFT);
    // The caret went from 4 to 2, so this erases the `ç` before it: both of its bytes go together
    // and the caret drops to 1.
    key(keys::BACKSPACE);
    EXPECT_EQ(campo->get_text(), "aão");
    EXPECT_EQ(campo->get_caret_column(), 1u);
    key(keys::DELETE);
    EXPECT_EQ(campo->get_text(), "ao");
    key(keys::END);
    key(keys::DELETE);
    key(keys::HOME);
    key(keys::BACKSPACE);
    EXPECT_EQ(campo->get_text(), "ao");
    EXPECT_EQ(mudancas, (std::vector<std::string>{"ação", "aão", "ao"})) << "only real edits count";
}

TEST_F(Edicao, selection_is_replaced_by_typing_and_cleared_by_delete) {
    type("espada");
    // Shift extends the selection from the caret, here from column 6 back to 4, which covers `da`.
    key(keys::LEFT, true);
    key(keys::LEFT, true);
    EXPECT_EQ(campo->get_selected_text(), "da");
    type("ão");
    EXPECT_EQ(campo->get_text(), "espaão");
    key(keys::A, false, true);
    EXPECT_EQ(campo->get_selected_text(), "espaão");
    key(keys::BACKSPACE);
    EXPECT_EQ(campo->get_text(), "");
    key(keys::RETURN);
    EXPECT_EQ(enviados, (std::vector<std::string>{""}));
}

TEST_F(Edicao, the_maximum_length_counts_code_points_and_never_splits_a_letter) {
    campo->set_max_length(5);
    type("çãõé");
    // Four of the five places are taken, so `í` fits and `x` is dropped. Five letters of two bytes
    // each make the 10 bytes below.
    type("íx");
    EXPECT_EQ(campo->get_text(), "çãõéí");
    EXPECT_EQ(campo->get_text().size(), 10u);
    const std::size_t antes = mudancas.size();
    type("y");
    EXPECT_EQ(mudancas.size(), antes) << "nothing typed, nothing changed";
    campo->set_max_length(2);
    EXPECT_EQ(campo->get_text(), "çã");
    campo->set_text("linha\numa");
    EXPECT_EQ(campo->get_text(), "li") << "control characters dropped, then cut";
}

TEST_F(Edicao, pasting_goes_through_the_same_rules_and_a_secret_is_never_copied) {
    std::string area = "um\ndois";
    gui->clipboard_get = [&] { return area; };
    gui->clipboard_set = [&](const std::string& t) { area = t; };
    campo->set_max_length(5);
    // The line break is removed before the limit applies: `umdois` has six letters and loses its
    // last. Cutting first would have left just `umdo`.
    key(keys::V, false, true);
    EXPECT_EQ(campo->get_text(), "umdoi");
    key(keys::A, false, true);
    key(keys::C, false, true);
    EXPECT_EQ(area, "umdoi");

    campo->set_secret(true);
    campo->set_text("ação");
    EXPECT_EQ(campo->get_displayed_text(), "••••");
    key(keys::A, false, true);
    key(keys::C, false, true);
    // The clipboard still holds the earlier copy, so an unchanged value shows that copying from
    // the secret field wrote nothing.
    EXPECT_EQ(area, "umdoi");
}

TEST_F(Edicao, a_read_only_field_takes_no_typing_and_does_not_count_as_a_text_field) {
    campo->set_text("fixo");
    campo->set_editable(false);
    EXPECT_FALSE(gui->is_text_field_focused());
    type("x");
    key(keys::BACKSPACE);
    EXPECT_EQ(campo->get_text(), "fixo");
    // Empty although `set_text` ran above: setting the text from code does not emit
    // `text_changed`.
    EXPECT_TRUE(mudancas.empty());
}

TEST_F(Edicao, a_click_puts_the_caret_between_letters) {
    campo->set_text("abcdef");
    // 14 px text: 9 px a letter with the headless measure, after a 4 px margin.
    click({4 + 9 * 2 + 3, 12});
    // x = 25 is 21 px into the text, a third of the way through the third letter, so the nearest
    // gap is the one after `b`.
    EXPECT_EQ(campo->get_caret_column(), 2u);
    press({4 + 1, 12});
    move({4 + 9 * 4 + 1, 12});
    release({4 + 9 * 4 + 1, 12});
    EXPECT_EQ(campo->get_selected_text(), "abcd");
}

TEST_F(UiTest, a_whole_number_box_keeps_to_its_range_and_step) {
    auto* numero = add(std::make_unique<SpinBox>("N"));
    numero->set_min(1);
    numero->set_max(10);
    numero->set_step(3);
    numero->set_size({80, 26});
    // The allowed values count from the minimum: 1, 4, 7, 10. For 5, (5 - 1) / 3 is about 1.33,
    // which rounds to one step and gives 4.
    numero->set_value(5);
    EXPECT_EQ(numero->get_value(), 4) << "snapped to the steps from the minimum";
    numero->get_line_edit().grab_focus();
    key(keys::UP);
    EXPECT_EQ(numero->get_value(), 7);
    // Return commits the typed text. 99 is clamped to the maximum, while `abc` is no number, so
    // the value stays and its text is put back.
    numero->get_line_edit().set_text("99");
    key(keys::RETURN);
    EXPECT_EQ(numero->get_value(), 10);
    numero->get_line_edit().set_text("abc");
    key(keys::RETURN);
    EXPECT_EQ(numero->get_line_edit().get_text(), "10");
}

// Installs two small tables and switches to Portuguese. The old locale is saved in the initializer
// list, before the constructor body changes it; without the destructor, later tests in the same
// process would inherit the language and the tables.
class Traducao : public UiTest {
protected:
    Traducao() : _antes(TranslationServer::get_locale()) {
        TranslationServer::add_table("pt_BR", {{"PLAY", "Jogar"}, {"LONG", "Um texto bem mais comprido"}});
        TranslationServer::add_table("en", {{"PLAY", "Play"}});
        TranslationServer::set_locale("pt_BR");
    }
    ~Traducao() override {
        TranslationServer::set_locale(_antes);
        TranslationServer::clear_tables();
    }

private:
    std::string _antes;
};

TEST_F(Traducao, control_texts_follow_the_language_unless_translation_is_off) {
    auto* rotulo = add(std::make_unique<Label>("L", "PLAY"));
    auto* fixo = add(std::make_unique<Label>("F", "PLAY"));
    fixo->set_auto_translate(false);
    auto* botao = add(std::make_unique<Button>("B", "PLAY"));
    EXPECT_EQ(rotulo->get_displayed_text(), "Jogar");
    EXPECT_EQ(fixo->get_displayed_text(), "PLAY");
    EXPECT_EQ(botao->get_displayed_text(), "Jogar");
    const double largura = rotulo->get_size().x;

    // The controls keep the key `PLAY`, not its translation, so changing the locale is enough to
    // give new text and a narrower label.
    TranslationServer::set_locale("en");
    EXPECT_EQ(rotulo->get_displayed_text(), "Play");
    EXPECT_LT(rotulo->get_size().x, largura) << "laid out again for the new text";

    EXPECT_TRUE(rotulo->set_property("text", "LONG"));
    EXPECT_FALSE(rotulo->set_property("text", 3));
    EXPECT_TRUE(botao->set_property("text", "Sair"));
    EXPECT_EQ(botao->get_text(), "Sair");
    EXPECT_EQ(rotulo->get_text(), "LONG");
}

TEST_F(UiTest, labels_wrap_cut_and_upper_case_their_text) {
    auto* rotulo = add(std::make_unique<Label>("L", "uma espada de ação"));
    rotulo->set_auto_translate(false);
    rotulo->set_uppercase(true);
    EXPECT_EQ(rotulo->get_displayed_text(), "UMA ESPADA DE AÇÃO");
    rotulo->set_autowrap(true);
    // 90 px holds ten letters, exactly `UMA ESPADA`; the height given as 0 grows to fit the
    // wrapped lines.
    rotulo->set_size({9 * 10, 0});
    EXPECT_EQ(rotulo->get_lines(), (std::vector<std::string>{"UMA ESPADA", "DE AÇÃO"}));
    EXPECT_EQ(rotulo->get_size().y, 18 * 2 + 2) << "two lines with their spacing";

    rotulo->set_autowrap(false);
    rotulo->set_ellipsis(true);
    rotulo->set_size({9 * 6, 0});
    EXPECT_EQ(rotulo->get_lines(), (std::vector<std::string>{"UMA E…"}));

    ApproxTextMeasure m;
    EXPECT_EQ(wrap_text("a\n\nb", 0, m, FontFace::SANS, 14), (std::vector<std::string>{"a", "", "b"}));
    // A word with no space to break at is cut by width, here three letters to a line.
    EXPECT_EQ(wrap_text("abcdefgh", 9 * 3, m, FontFace::SANS, 14), (std::vector<std::string>{"abc", "def", "gh"}));
}

TEST_F(UiTest, a_log_shows_markup_as_text_and_keeps_its_last_paragraphs) {
    auto* log = add(std::make_unique<RichLog>("Log"));
    log->set_size({9 * 8, 0});
    log->push_color({1, 0, 0, 1});
    log->add_text("[b]oi[/b] <i>");
    log->pop();
    log->push_bold();
    // The leading line break ends the coloured paragraph, so the bold run starts the second one.
    log->add_text("\nforte");
    log->pop();
    EXPECT_EQ(log->get_plain_text(), "[b]oi[/b] <i>\nforte");
    ASSERT_EQ(log->get_paragraph_count(), 2u);
    EXPECT_EQ(log->get_paragraph(0)[0].color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(log->get_paragraph(1)[0].bold);
    const auto pecas = log->layout();
    ASSERT_EQ(pecas.size(), 3u);
    EXPECT_EQ(pecas[1].text, "<i>");
    EXPECT_EQ(pecas[1].position.y, 18) << "wrapped at the width";
    log->set_max_paragraphs(1);
    EXPECT_EQ(log->get_plain_text(), "forte");
}

}  // namespace
}  // namespace engine

/*
 * Checks the character window in two ways: its sizes, per cents and columns are worked out by
 * calling its static functions directly, and the window itself is driven inside a whole game by
 * the `Janela` fixture. Keys, clicks, bus signals and component changes go in through `j`, frames
 * are run so that layout and timers take effect, and the outcome is read back from the panel's
 * page, texts and rectangles. Each fixture test gets a new game whose window starts hidden, so no
 * test depends on what another left open.
 */
#include "src/ui/character/character_panel.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_registry.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"

namespace {

using Aba = std::string_view;

TEST(CharacterPanelRules, the_window_keeps_its_size_rule_on_every_screen) {
    struct Caso {
        const char* nome;
        engine::Vector2 tela;
        bool social;
        engine::Rect2 esperado;
    };
    // The window is centred: 1280 less 720 halves to 280, and 720 less 430 to 145. At 740 by 450
    // the largest size no longer fits with its margin, so 24 comes off each length, giving 716 by
    // 426. At 300 by 200 it stays at 320 by 240 and the position goes negative: (300 - 320) / 2 =
    // -10. For 801 by 601 the halves 40.5 and 85.5 are cut to 40 and 85.
    const Caso casos[] = {
        {"a wide screen", {1280, 720}, false, {{280, 145}, {720, 430}}},
        {"the social page", {1280, 720}, true, {{20, 12}, {1240, 696}}},
        {"a small screen overflows", {300, 200}, false, {{-10, -20}, {320, 240}}},
        {"just under the largest", {740, 450}, false, {{12, 12}, {716, 426}}},
        {"odd sizes round down", {801, 601}, false, {{40, 85}, {720, 430}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const engine::Rect2 r = CharacterPanel::retangulo_da_janela(c.tela, c.social);
        EXPECT_EQ(r.position, c.esperado.position);
        EXPECT_EQ(r.size, c.esperado.size);
    }
}

TEST(CharacterPanelRules, per_cents_are_cut_and_the_backpack_reflows_by_width) {
    struct Caso {
        int64_t parte, total, esperado;
    };
    // The quotient is cut, not rounded: 29900 / 300 is 99.67 and gives 99. A total of zero behaves
    // like a total of one, so 5 of 0 gives 500 and 0 of 0 gives 0 instead of dividing by zero.
    for (const Caso& c : {Caso{299, 300, 99}, Caso{0, 0, 0}, Caso{1, 3, 33}, Caso{300, 300, 100}, Caso{5, 0, 500}}) {
        EXPECT_EQ(CharacterPanel::por_cento(c.parte, c.total), c.esperado) << c.parte << "/" << c.total;
    }
    // The last of these three is an exact fit: seven steps of 52 pixels, less the gap of 4 after
    // the last cell, plus the 12 passed as second argument. A width of 20 has no room for a whole
    // cell and still yields one column.
    EXPECT_EQ(CharacterPanel::colunas_da_bolsa(300, 12), 5);
    EXPECT_EQ(CharacterPanel::colunas_da_bolsa(20, 12), 1);
    EXPECT_EQ(CharacterPanel::colunas_da_bolsa(52 * 7 - 4 + 12, 12), 7);
    // The details dialog: its width follows the screen, its list the lines.
    EXPECT_EQ(CharacterPanel::tamanho_dos_detalhes({1280, 720}, 4), (engine::Vector2{390, 114}));
    // Both limits show here: the width stops at 220 although the screen has just 200, and nine
    // lines are squeezed into a height of 32. On the large screen the list stops growing at 220,
    // however many lines it holds.
    EXPECT_EQ(CharacterPanel::tamanho_dos_detalhes({200, 250}, 9), (engine::Vector2{220, 32}));
    EXPECT_EQ(CharacterPanel::tamanho_dos_detalhes({1280, 720}, 20), (engine::Vector2{390, 220}));
}

class Janela : public ::testing::Test {
protected:
    // The panel belongs to the game's tree, so the fixture just borrows the pointer; `j` is built
    // before this body runs and must outlive every use of it.
    Janela() { painel = j.main->painel_do_personagem(); }

    bool visivel() const { return painel->is_visible(); }

    teste::JanelaDeJogo j;
    CharacterPanel* painel = nullptr;
};

TEST_F(Janela, is_made_hidden_and_bound_and_its_keys_toggle_it_from_every_page) {
    ASSERT_NE(painel, nullptr);
    EXPECT_FALSE(visivel());
    EXPECT_TRUE(painel->built());
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_INVENTARIO);

    // Hidden: the inventory key opens the inventory, the settings key the
    // settings, Escape nothing.
    j.acao(Acoes::UI_CANCEL);
    EXPECT_FALSE(visivel());
    j.acao(Acoes::TOGGLE_CONFIG);
    EXPECT_TRUE(visivel());
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_CONFIG);
    j.acao(Acoes::TOGGLE_CONFIG);
    EXPECT_FALSE(visivel());
    j.acao(Acoes::TOGGLE_INVENTORY);
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_INVENTARIO);
    j.acao(Acoes::TOGGLE_INVENTORY);
    EXPECT_FALSE(visivel());

    const Aba paginas[] = {CharacterPanel::ABA_STATUS, CharacterPanel::ABA_INVENTARIO,
                           CharacterPanel::ABA_HABILIDADES, CharacterPanel::ABA_OUTFIT,
                           CharacterPanel::ABA_CONFIG, CharacterPanel::ABA_AMIGOS};
    // Either toggle key closes the window from any page instead of switching to its own page,
    // which is why all 18 pairs of key and page are tried. The inner `acao` must also report that
    // the key was taken.
    for (std::string_view fecha : {Acoes::TOGGLE_INVENTORY, Acoes::TOGGLE_CONFIG, Acoes::UI_CANCEL}) {
        for (Aba pagina : paginas) {
            SCOPED_TRACE(std::string(fecha) + " on " + std::string(pagina));
            painel->abrir_em(pagina);
            ASSERT_TRUE(visivel());
            EXPECT_EQ(painel->aba(), pagina);
            EXPECT_TRUE(painel->pagina(pagina)->is_visible());
            EXPECT_TRUE(j.acao(fecha));
            EXPECT_FALSE(visivel());
        }
    }
    // The inventory key always opens the inventory, whatever was shown last.
    painel->abrir_em(CharacterPanel::ABA_HABILIDADES);
    j.acao(Acoes::UI_CANCEL);
    j.acao(Acoes::TOGGLE_INVENTORY);
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_INVENTARIO);
}

TEST_F(Janela, the_hubs_requests_open_their_pages_and_an_open_window_blocks_the_walk) {
    EventBus* bus = EventBus::de(*j.main);
    bus->habilidades_pedidas.emit();
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_HABILIDADES);
    bus->config_pedida.emit();
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_CONFIG);
    bus->amigos_pedidos.emit();
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_AMIGOS);
    EXPECT_TRUE(visivel());
    const engine::Vector2 antes = j.jogador->get_global_position();
    // The walk key is pressed and not released, so it stays held for the 30 frames, half a second;
    // a walk that was not blocked would have moved the body by then.
    j.p.hub->feed(j.p.hub->map().action_get_events(Acoes::MOVE_RIGHT).front());
    j.quadros(30);
    EXPECT_EQ(j.jogador->get_global_position(), antes) << "a visible window stops the walk";
}

TEST_F(Janela, follows_the_size_rule_and_the_social_page_hides_the_tabs) {
    painel->abrir_em(CharacterPanel::ABA_STATUS);
    j.quadros(1);
    engine::Control* janela = painel->janela();
    EXPECT_EQ(janela->get_position(), (engine::Vector2{280, 145}));
    EXPECT_EQ(janela->get_size(), (engine::Vector2{720, 430}));
    // The bar is reached through one of its buttons and kept, because the social page takes it out
    // of the tree without destroying it; the same node is expected back later.
    engine::Node* abas = painel->botao_da_aba(CharacterPanel::ABA_STATUS)->get_parent();

    painel->abrir_em(CharacterPanel::ABA_AMIGOS);
    j.quadros(1);
    EXPECT_EQ(janela->get_position(), (engine::Vector2{20, 12}));
    EXPECT_EQ(janela->get_size(), (engine::Vector2{1240, 696}));
    EXPECT_FALSE(abas->is_inside_tree()) << "the social page takes the tab bar out";

    painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
    j.quadros(1);
    EXPECT_EQ(janela->get_size(), (engine::Vector2{720, 430}));
    ASSERT_TRUE(abas->is_inside_tree());
    EXPECT_EQ(abas->get_index(), 1) << "back right under the header";

    // Changing the screen with the window open must be enough: the page is not opened again before
    // the new rectangle is read.
    j.gui->set_viewport_size({300, 200});
    j.quadros(1);
    EXPECT_EQ(janela->get_position(), (engine::Vector2{-10, -20}));
    EXPECT_EQ(janela->get_size(), (engine::Vector2{320, 240}));
}

TEST_F(Janela, a_second_message_replaces_the_first_and_the_line_clears_after_its_time) {
    painel->abrir_em(CharacterPanel::ABA_STATUS);
    painel->_show_message("TEXT_BACKPACK_FULL");
    EXPECT_EQ(painel->mensagem(), "Backpack full.");
    j.quadros(60);  // one second
    // The new message must restart the clock. It is still there 120 frames later, when the first
    // is 180 frames old, and gone at 151, so a message lives longer than two seconds and at most
    // 151 frames. A text that is no translation key is shown as it stands.
    painel->_show_message("Some text of the authority");
    EXPECT_EQ(painel->mensagem(), "Some text of the authority");
    j.quadros(120);  // two seconds: the first would have gone by now
    EXPECT_EQ(painel->mensagem(), "Some text of the authority");
    j.quadros(31);
    EXPECT_EQ(painel->mensagem(), "");
}

TEST_F(Janela, status_shows_the_components_with_per_cents_cut) {
    StatsComponent* stats = j.jogador->stats();
    stats->definir_level(3, 0);
    j.jogador->inventory()->add_gold(1234567);
    painel->abrir_em(CharacterPanel::ABA_STATUS);
    EXPECT_EQ(painel->valor_do_status("level")->get_text(), "3");
    EXPECT_EQ(painel->valor_do_status("hp")->get_text(),
              std::to_string(stats->health) + " / " + std::to_string(stats->max_health()));
    EXPECT_EQ(painel->valor_do_status("ouro")->get_text(), "1,234,567");
    EXPECT_EQ(painel->valor_do_status("banco")->get_text(), "0");
    const int64_t alvo = stats->experience_to_next();
    ASSERT_GT(alvo, 1);
    stats->gain_experience(alvo - 1);  // one short of the next level
    // The page was opened before the experience was gained, so it has to follow the component by
    // itself. Comparing the first character keeps digit grouping and whatever follows the number
    // out of the check.
    EXPECT_EQ(painel->valor_do_status("exp")->get_text().substr(0, 1), std::to_string(alvo - 1).substr(0, 1));
    EXPECT_EQ(painel->valor_do_status("skill_nivel_0")->get_text(), "1  ·  0%");
    EXPECT_EQ(painel->valor_do_status("skill_nivel_3")->get_text(), "1  ·  0%");
    // 299 of 300 points shows 99 per cent, never 100.
    SkillsComponent* skills = j.jogador->skills();
    const int64_t precisa = skills->points_needed(SkillsComponent::Skill::MAGIC);
    skills->train(SkillsComponent::Skill::MAGIC, precisa - 1);
    EXPECT_EQ(painel->valor_do_status("skill_nivel_2")->get_text(),
              "1  ·  " + std::to_string(CharacterPanel::por_cento(precisa - 1, precisa)) + "%");
    // The text above is compared with the result of `por_cento` itself, so this separate bound is
    // what proves that one missing point does not read as 100.
    EXPECT_LT(CharacterPanel::por_cento(precisa - 1, precisa), 100);
}

TEST_F(Janela, a_language_change_rebuilds_on_the_same_page_and_closes_its_dialogs) {
    painel->abrir_em(CharacterPanel::ABA_HABILIDADES);
    painel->_mostrar_detalhes_item(Definitions::of(j.p.tree).items().item("hp_potion"), {});
    ASSERT_TRUE(painel->has_node("ItemDetails"));
    // Kept for comparison and not to be followed afterwards, since the rebuild puts another window
    // in its place.
    engine::Control* velha = painel->janela();
    Settings::de(*j.main)->definir_idioma("pt_BR");
    j.quadros(1);
    EXPECT_TRUE(visivel());
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_HABILIDADES);
    EXPECT_NE(painel->janela(), velha);
    EXPECT_FALSE(painel->has_node("ItemDetails"));
    EXPECT_TRUE(painel->pagina(CharacterPanel::ABA_HABILIDADES)->is_visible());
    EXPECT_EQ(painel->botao_da_aba(CharacterPanel::ABA_STATUS)->get_text(), "UI_STATUS");
    Settings::de(*j.main)->definir_idioma("en");
}

TEST_F(Janela, escape_closes_the_details_dialog_before_the_window) {
    painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
    j.quadros(1);
    engine::Control* pocao = painel->celula_da_bolsa(0);
    ASSERT_NE(pocao, nullptr);
    j.clicar(*pocao, engine::MouseButton::RIGHT);
    ASSERT_TRUE(painel->has_node("ItemDetails"));
    j.acao(Acoes::UI_CANCEL);
    // The dialog is looked up again after a frame, which gives its removal time to happen.
    j.quadros(1);
    EXPECT_FALSE(painel->has_node("ItemDetails"));
    EXPECT_TRUE(visivel());
    j.acao(Acoes::UI_CANCEL);
    EXPECT_FALSE(visivel());
}

}  // namespace

/*
 * Checks how abilities are presented: the rows, kind and usage hint that AbilityTooltip derives
 * from a stance or spell, the card it builds from them, and what the slot and card widgets show
 * under a resting mouse. Abilities are mostly built in memory by two small helpers, and one is
 * loaded from the game's data to cover icon, name and description. Labels are read two ways:
 * get_text gives the raw key and get_displayed_text the translation. The locale and the file
 * system behind UiLocale are global, so the fixture sets them up before each test and undoes them
 * after it.
 */
#include "src/ui/ability_tooltip.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/translation_server.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/definitions.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "src/ui/ability_card.hpp"
#include "src/ui/ability_slot.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using Linha = AbilityTooltip::Linha;

}  // namespace

// Lets gtest print a row as text when a comparison fails. It stands outside the unnamed namespace
// because gtest finds it by argument-dependent lookup, in the global namespace where
// AbilityTooltip lives.
void PrintTo(const AbilityTooltip::Linha& l, std::ostream* os) {
    *os << l.rotulo << " = " << l.valor;
}

namespace {

// The game's own catalogues, English unless a test says otherwise.
class AbilityWidgetsTest : public engine::testing::UiTest {
protected:
    AbilityWidgetsTest() {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        // UiLocale gets the address of the member, so the data folder is added first, and the
        // reset and install that follow work against this file system.
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        UiLocale::install();
        engine::TranslationServer::set_locale("en");
    }
    ~AbilityWidgetsTest() override {
        engine::TranslationServer::set_locale("en");
        // Withdrawn while fs still exists: members are destroyed after this body, and UiLocale
        // would otherwise keep a dangling pointer into the next test.
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    engine::GameFs fs;
};

// A stance with the two bonuses in percent. A bonus of zero or below gets no row on the card.
std::shared_ptr<StanceData> postura(double armadura, double vida) {
    auto p = std::make_shared<StanceData>();
    p->display_name = "Guard";
    p->armor_bonus_percent = armadura;
    p->max_health_bonus_percent = vida;
    return p;
}

// The plainest spell, which the tests build on. It yields three rows: range "4 SQM", mana as
// TEXT_NONE because the cost is 0, and a cooldown of 1.5 shown as "1s".
std::shared_ptr<SpellData> magia() {
    auto m = std::make_shared<SpellData>();
    m->display_name = "Bolt";
    m->radius_in_tiles = 4;
    m->mana_cost = 0;
    m->cooldown = 1.5;
    return m;
}

TEST_F(AbilityWidgetsTest, card_rows_kind_and_hint_of_every_ability) {
    // Sets what it takes to bring out the full list of spell rows. The fractions check that values
    // are cut and not rounded: 3.9 seconds reads "3s" and a size of 2.7 reads "2x2 tiles". Being
    // aimed at the ground, it shows the aim range of 6 in place of the radius of 4, and a
    // different hint.
    auto nevasca = magia();
    nevasca->damage_min = 12;
    nevasca->damage_max = 18;
    nevasca->taunts = true;
    nevasca->taunt_seconds = 3.9;
    nevasca->ticks = 5;
    nevasca->mira_no_chao = true;
    nevasca->effect_size_in_tiles = 2.7;
    nevasca->alcance_da_mira = 6;
    nevasca->mana_cost = 45;
    nevasca->cooldown = 16.0;
    // damage_min is left alone: a maximum above zero is enough for the damage row, which reads "0
    // to 4".
    auto so_maximo = magia();
    so_maximo->damage_max = 4;
    so_maximo->ticks = 2;
    so_maximo->mana_cost = 7;
    // A single tick gets no hits row, while equal bounds still print as a range, "3 to 3".
    auto um_golpe = magia();
    um_golpe->damage_min = 3;
    um_golpe->damage_max = 3;
    um_golpe->ticks = 1;
    // The base type, neither stance nor spell: no rows, and the kind and hint of a spell.
    auto simples = std::make_shared<AbilityData>();

    struct Caso {
        const char* nome;
        std::shared_ptr<const AbilityData> peca;
        std::vector<Linha> linhas;
        const char* tipo;
        const char* dica;
    };
    // The expected texts are untranslated keys such as TEXT_ARMOR, since both linhas and the
    // labels' get_text hand them back raw. The order of the rows counts too, as whole vectors are
    // compared.
    const Caso casos[] = {
        {"stance with both bonuses, fractions cut",
         postura(15.7, 10.0),
         {{"TEXT_ARMOR", "+15%"}, {"TEXT_MAXIMUM_HEALTH", "+10%"}, {"TEXT_DURATION", "TEXT_UNTIL_DEACTIVATED"},
          {"TEXT_COOLDOWN", "TEXT_NONE"}},
         "TEXT_STANCE_44", "TEXT_TOGGLE_STAYS_ACTIVE_UNTIL_SWITCHED_OFF"},
        {"stance with no bonus",
         postura(0.0, -5.0),
         {{"TEXT_DURATION", "TEXT_UNTIL_DEACTIVATED"}, {"TEXT_COOLDOWN", "TEXT_NONE"}},
         "TEXT_STANCE_44", "TEXT_TOGGLE_STAYS_ACTIVE_UNTIL_SWITCHED_OFF"},
        {"stance with armour only",
         postura(8.0, 0.0),
         {{"TEXT_ARMOR", "+8%"}, {"TEXT_DURATION", "TEXT_UNTIL_DEACTIVATED"}, {"TEXT_COOLDOWN", "TEXT_NONE"}},
         "TEXT_STANCE_44", "TEXT_TOGGLE_STAYS_ACTIVE_UNTIL_SWITCHED_OFF"},
        {"spell without damage, taunt or ticks",
         magia(),
         {{"TEXT_RANGE", "4 SQM"}, {"Mana", "TEXT_NONE"}, {"TEXT_COOLDOWN", "1s"}},
         "TEXT_SPELL", "TEXT_USE_THE_SLOT_KEY"},
        {"ground-aimed spell with every row",
         nevasca,
         {{"TEXT_DAMAGE", "12 to 18"}, {"TEXT_TAUNTS_FOR", "3s"}, {"TEXT_HITS", "5 in a row"},
          {"TEXT_AREA", "2x2 tiles"}, {"TEXT_AIM_RANGE", "6 SQM"}, {"Mana", "45"}, {"TEXT_COOLDOWN", "16s"}},
         "TEXT_SPELL", "TEXT_PRESS_THE_KEY_THEN_CLICK_A_TILE"},
        {"damage from its maximum alone, two ticks",
         so_maximo,
         {{"TEXT_DAMAGE", "0 to 4"}, {"TEXT_HITS", "2 in a row"}, {"TEXT_RANGE", "4 SQM"}, {"Mana", "7"},
          {"TEXT_COOLDOWN", "1s"}},
         "TEXT_SPELL", "TEXT_USE_THE_SLOT_KEY"},
        {"one tick counts no hits",
         um_golpe,
         {{"TEXT_DAMAGE", "3 to 3"}, {"TEXT_RANGE", "4 SQM"}, {"Mana", "TEXT_NONE"}, {"TEXT_COOLDOWN", "1s"}},
         "TEXT_SPELL", "TEXT_USE_THE_SLOT_KEY"},
        {"neither stance nor spell", simples, {}, "TEXT_SPELL", "TEXT_USE_THE_SLOT_KEY"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(AbilityTooltip::linhas(*c.peca), c.linhas);
        EXPECT_EQ(AbilityTooltip::tipo(*c.peca), c.tipo);
        EXPECT_EQ(AbilityTooltip::dica_de_uso(*c.peca), c.dica);

        // The card shows the same rows, each a value row at least as wide as the card.
        auto cartao = AbilityTooltip::criar(c.peca.get());
        EXPECT_EQ(cartao->get_mouse_filter(), engine::Control::MouseFilter::IGNORE);
        std::vector<Linha> mostradas;
        // Rebuilds the list from the card itself, label first and value second, so that the nodes
        // on screen are held to the same expectation as linhas.
        for (engine::Node* n : cartao->find_children("ValueRow*")) {
            auto* linha = dynamic_cast<engine::HBoxContainer*>(n);
            // Checked before use: a node of another type matching the pattern would give a null
            // pointer here.
            ASSERT_NE(linha, nullptr);
            EXPECT_GE(linha->get_custom_minimum_size().x, AbilityTooltip::LARGURA);
            mostradas.push_back({dynamic_cast<engine::Label*>(linha->get_child(0))->get_text(),
                                 dynamic_cast<engine::Label*>(linha->get_child(1))->get_text()});
        }
        EXPECT_EQ(mostradas, c.linhas);
        const auto* dica = dynamic_cast<engine::Label*>(cartao->find_child("Hint"));
        ASSERT_NE(dica, nullptr);
        EXPECT_EQ(dica->get_text(), c.dica);
        EXPECT_EQ(dica->get_theme_font_size(), 9);
        // One rule goes with the rows, and a description brings another. These abilities have no
        // description, so the count is 1, or 0 when there are no rows.
        EXPECT_EQ(cartao->find_children("Rule*").size(), c.linhas.empty() ? 0u : 1u) << "no description here";
    }
}

TEST_F(AbilityWidgetsTest, card_header_and_description_in_the_users_language) {
    engine::TranslationServer::set_locale("pt_BR");
    // The tree needs the file system before its definitions can load an ability from the game's
    // data.
    tree.set_game_fs(fs);
    auto peca = std::dynamic_pointer_cast<const AbilityData>(
        Definitions::of(tree).loader().load("data/abilities/knight_guard"));
    ASSERT_NE(peca, nullptr);
    auto cartao = AbilityTooltip::criar(peca.get());
    {
        const engine::StyleBox s = cartao->get_theme_stylebox("panel");
        EXPECT_EQ(s.bg_color, UiKit::PANEL_DARK);
        EXPECT_EQ(s.border_color, UiKit::GOLD);
        EXPECT_DOUBLE_EQ(s.shadow_size, 10);
        EXPECT_EQ(s.content_margin, (std::array<double, 4>{12, 12, 12, 12}));
    }
    const auto* icone = dynamic_cast<engine::TextureRect*>(cartao->find_child("Icon"));
    ASSERT_NE(icone, nullptr);
    EXPECT_EQ(icone->get_texture(), peca->icon);
    EXPECT_EQ(icone->get_custom_minimum_size(), (engine::Vector2{32, 32}));
    const auto* nome = dynamic_cast<engine::Label*>(cartao->find_child("Name"));
    ASSERT_NE(nome, nullptr);
    // The displayed text is compared with the catalogue's own entry, so rewording the translation
    // does not break the test. The literal "Postura" below is what pins the language to
    // Portuguese.
    EXPECT_EQ(nome->get_displayed_text(), UiLocale::text("STANCE_KNIGHT_GUARD_NAME"));
    EXPECT_EQ(nome->get_theme_color("font_color"), UiKit::GOLD);
    const auto* tipo = dynamic_cast<engine::Label*>(cartao->find_child("Kind"));
    EXPECT_EQ(tipo->get_displayed_text(), "Postura");
    const auto* descricao = dynamic_cast<engine::Label*>(cartao->find_child("Description"));
    ASSERT_NE(descricao, nullptr);
    EXPECT_EQ(descricao->get_displayed_text(), UiLocale::text("STANCE_KNIGHT_GUARD_DESC"));
    EXPECT_TRUE(descricao->has_autowrap());
    // One for the rows and one for the description.
    EXPECT_EQ(cartao->find_children("Rule*").size(), 2u);

    auto sem_icone = magia();
    // Without an icon the node is left out altogether, not kept empty.
    EXPECT_EQ(AbilityTooltip::criar(sem_icone.get())->find_child("Icon"), nullptr);
    // A null ability still gives a card, one with no children.
    EXPECT_EQ(AbilityTooltip::criar(nullptr)->get_child_count(), 0);
}

TEST_F(AbilityWidgetsTest, ability_widgets_show_the_card_the_plain_text_or_nothing) {
    struct Caso {
        const char* nome;
        bool com_habilidade;
        const char* texto;
        enum { NADA, TEXTO, CARTAO } mostra;
    };
    // The tooltip text acts as a switch: when it is empty nothing opens, even with an ability set.
    // When it is not, the ability decides between the card and the plain text.
    const Caso casos[] = {
        {"no ability: the plain text", false, "HUD slot 1", Caso::TEXTO},
        {"an ability: its card", true, "Guard", Caso::CARTAO},
        {"an ability without a text: nothing", true, "", Caso::NADA},
    };
    auto* slot = add(std::make_unique<AbilitySlot>());
    slot->set_custom_minimum_size({40, 40});
    slot->set_position({100, 100});
    auto* carta = add(std::make_unique<AbilityCard>());
    carta->set_custom_minimum_size({40, 40});
    carta->set_position({300, 100});
    // The casts give both pointers one type, which the braced list needs to be iterated. The
    // widgets stand apart, at x 100 and 300, so the mouse is over one at a time.
    for (engine::Control* widget : {static_cast<engine::Control*>(slot), static_cast<engine::Control*>(carta)}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(widget->get_name()) + ": " + c.nome);
            std::shared_ptr<const AbilityData> habilidade = c.com_habilidade ? postura(5, 5) : nullptr;
            // The ability field is reached through the concrete type, as the loop holds plain
            // Controls.
            if (auto* s = dynamic_cast<AbilitySlot*>(widget)) {
                s->ability = habilidade;
            } else {
                dynamic_cast<AbilityCard*>(widget)->ability = habilidade;
            }
            widget->set_tooltip_text(c.texto);
            // Leaves the widget first, as {5, 5} is outside both, so that the hover begins anew
            // and the previous case's tooltip is not mistaken for this one.
            move({5, 5});
            move(widget->get_global_rect().center());
            // Long enough at rest for the tooltip to open.
            step(0.6);
            engine::Control* dica = gui->get_tooltip();
            switch (c.mostra) {
            case Caso::NADA:
                EXPECT_EQ(dica, nullptr);
                break;
            case Caso::TEXTO: {
                ASSERT_NE(dica, nullptr);
                // A plain label tooltip, not an ability card that happens to carry the text.
                EXPECT_EQ(dynamic_cast<AbilityTooltip*>(dica), nullptr);
                auto* l = dynamic_cast<engine::Label*>(dica->find_child("Text"));
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(l->get_text(), c.texto);
                break;
            }
            case Caso::CARTAO:
                ASSERT_NE(dynamic_cast<AbilityTooltip*>(dica), nullptr);
                EXPECT_NE(dica->find_child("Hint"), nullptr);
                break;
            }
        }
    }
}

}  // namespace

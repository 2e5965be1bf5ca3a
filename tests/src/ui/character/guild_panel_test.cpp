#include "src/ui/character/guild_panel.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/canvas_layer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/guild_rules.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"

namespace {

using engine::Variant;

class Guilda : public ::testing::Test {
protected:
    Guilda() {
        auto* camada = j.p.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Guilda", 20));
        auto* fundo = camada->add_child(std::make_unique<engine::Control>("Fundo"));
        fundo->set_size({800, 600});
        painel = fundo->add_child(std::make_unique<GuildPanel>());
        painel->set_size({800, 600});
        j.quadros(1);
    }

    // A reply as the server sends it, through the tree's own network.
    void responder(const Variant& r) {
        Rede* rede = Rede::de(*painel);
        ASSERT_NE(rede, nullptr);
        rede->social_respondeu.emit(r);
        j.quadros(1);
    }
    void escrever(engine::LineEdit& campo, const std::string& texto) {
        j.clicar(campo);
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::TEXT;
        e.text = texto;
        j.p.hub->feed(e);
        j.quadros(1);
    }
    static Variant sem_guilda(Variant convites = Variant::array()) {
        return {{"o_que", "guild_state"}, {"guild", Variant::object()}, {"invitations", std::move(convites)}};
    }

    teste::JanelaDeJogo j;
    GuildPanel* painel = nullptr;
};

TEST_F(Guilda, the_creation_card_checks_as_the_player_types_and_upper_cases_the_tag_in_place) {
    ASSERT_FALSE(painel->in_guild());
    ASSERT_NE(painel->name_field(), nullptr);
    EXPECT_TRUE(painel->create_button()->is_disabled()) << "an empty form cannot be sent";

    escrever(*painel->name_field(), "Lobos do Norte");
    EXPECT_TRUE(painel->create_button()->is_disabled());
    escrever(*painel->tag_field(), "ld");
    EXPECT_EQ(painel->tag_field()->get_text(), "LD");
    EXPECT_EQ(painel->tag_field()->get_caret_column(), 2u) << "the caret stays where the player typed";
    EXPECT_TRUE(painel->create_button()->is_disabled());
    escrever(*painel->tag_field(), "n");
    EXPECT_EQ(painel->tag_field()->get_text(), "LDN");
    EXPECT_FALSE(painel->create_button()->is_disabled());
}

TEST_F(Guilda, founding_asks_for_the_creation_level_before_the_confirmation) {
    escrever(*painel->name_field(), "Lobos do Norte");
    escrever(*painel->tag_field(), "ldn");
    StatsComponent* stats = j.jogador->stats();
    ASSERT_NE(stats, nullptr);
    for (const int64_t nivel : {GuildRules::MIN_CREATE_LEVEL - 1, GuildRules::MIN_CREATE_LEVEL}) {
        SCOPED_TRACE(nivel);
        stats->level = nivel;
        j.clicar(*painel->create_button());
        j.quadros(1);
        const bool pergunta = painel->confirmation() != nullptr;
        if (nivel < GuildRules::MIN_CREATE_LEVEL) {
            EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_CREATE_LEVEL"));
            EXPECT_FALSE(pergunta);
        } else {
            EXPECT_TRUE(pergunta);
        }
    }
}

TEST_F(Guilda, a_refusal_and_the_typed_form_survive_the_state_that_follows_it) {
    escrever(*painel->name_field(), "Lobos do Norte");
    escrever(*painel->tag_field(), "LDN");
    responder({{"o_que", "guild_result"}, {"ok", false}, {"error", "GUILD_ERROR_NAME_TAKEN"}});
    responder(sem_guilda());
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_NAME_TAKEN"));
    EXPECT_EQ(painel->name_field()->get_text(), "Lobos do Norte");
    EXPECT_EQ(painel->tag_field()->get_text(), "LDN");
    EXPECT_FALSE(painel->create_button()->is_disabled());

    responder({{"o_que", "guild_result"}, {"ok", false}});
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_GENERIC"));
    responder({{"o_que", "party_estado"}, {"estado", Variant::object()}});
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_GENERIC")) << "other replies change nothing";
    responder({{"o_que", "guild_result"}, {"ok", true}});
    EXPECT_EQ(painel->notice(), "");
}

TEST_F(Guilda, invitations_are_listed_and_a_guild_state_shows_the_guild) {
    Variant convites = Variant::array();
    for (int i = 1; i <= 5; ++i) {
        convites.push_back({{"guild_id", i}, {"name", "Guilda " + std::to_string(i)}, {"tag", "GLD"},
                            {"invited_by", "Ana"}});
    }
    responder(sem_guilda(convites));
    int aceitar = 0;
    for (engine::Node* n : painel->find_children("*")) {
        const auto* b = dynamic_cast<engine::Button*>(n);
        if (b && b->get_text() == UiLocale::text("GUILD_ACCEPT")) {
            ++aceitar;
        }
    }
    EXPECT_EQ(aceitar, 5);

    responder({{"o_que", "guild_state"},
               {"guild", {{"id", 1}, {"name", "Lobos do Norte"}, {"tag", "LDN"}, {"role", "leader"}}},
               {"invitations", Variant::array()}});
    EXPECT_TRUE(painel->in_guild());
    EXPECT_FALSE(painel->find_child("NoGuildContent")->as<engine::Control>()->is_visible());
}

}  // namespace

namespace {

// The no-guild view with a refused creation and two invitations, at both
// screen sizes, kept for a person to look at.
TEST(GuildPanelPicture, the_no_guild_view_with_a_refusal_at_both_sizes) {
    for (const engine::Vector2 tela : {engine::Vector2{1280, 720}, engine::Vector2{800, 600}}) {
        const std::string nome = std::to_string(static_cast<int>(tela.x)) + "x" + std::to_string(static_cast<int>(tela.y));
        SCOPED_TRACE(nome);
        teste::JanelaDeJogo j(tela, "mage", true);
        ASSERT_TRUE(j.desenhando) << j.p.erro;
        auto* camada = j.p.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Guilda", 20));
        auto* fundo = camada->add_child(std::make_unique<engine::PanelContainer>("Fundo"));
        fundo->add_theme_stylebox_override("panel", UiKit::panel_style());
        fundo->set_position({40, 40});
        fundo->set_size({tela.x - 80, tela.y - 80});
        auto* painel = fundo->add_child(std::make_unique<GuildPanel>());
        j.quadros(1);
        Variant convites = Variant::array();
        convites.push_back({{"guild_id", 4}, {"name", "Lobos do Norte"}, {"tag", "LDN"}, {"invited_by", "Ana"}});
        convites.push_back({{"guild_id", 9}, {"name", "Corvos"}, {"tag", "CRV"}, {"invited_by", "Bruno"}});
        Rede::de(*painel)->social_respondeu.emit(
            {{"o_que", "guild_result"}, {"ok", false}, {"error", "GUILD_ERROR_NAME_TAKEN"}});
        Rede::de(*painel)->social_respondeu.emit(
            {{"o_que", "guild_state"}, {"guild", Variant::object()}, {"invitations", convites}});
        painel->name_field()->set_text("Lobos do Norte");
        painel->tag_field()->set_text("LDN");
        painel->_redraw();  // as the next state would: the form is kept and checked again
        j.quadros(2);
        std::string erro;
        EXPECT_TRUE(j.foto("guild_no_guild_" + nome, &erro)) << erro;
    }
}

}  // namespace

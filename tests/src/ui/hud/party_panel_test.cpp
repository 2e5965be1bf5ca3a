// The party panel of a running solo game's HUD, fed scripted portraits and
// invitations as the mirror hands them on, and dragged through the `Gui`.
#include "src/ui/hud/party_panel.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input_event.hpp"
#include "engine/render/label2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"
#include "tests/src/ui/hud/porta_que_anota.hpp"

namespace {

using engine::InputEvent;
using engine::Variant;
using engine::Vector2;

// One member entry of a portrait. Class and activity are fixed, because the tests vary just the
// identity, level and health.
Variant membro(int64_t peer, const std::string& nome, int64_t level, int64_t vida, int64_t max) {
    return Variant{{"peer", peer}, {"nome", nome}, {"level", level}, {"classe", "guerreiro"},
                   {"vida", vida},  {"max", max},   {"ativo", false}};
}

// `eu` is the peer of the player who is looking and `lider` that of the leader. The panel shows
// the leader's buttons when both name the same peer.
Variant retrato(int64_t eu, int64_t lider, Variant membros) {
    return Variant{{"lider", lider}, {"eu", eu}, {"membros", std::move(membros)}};
}

// The kick buttons and name rows the panel shows, in order.
std::vector<std::string> linhas(const PartyPanel& painel, int* expulsar) {
    // Returns the name rows as text and counts the kick buttons through `expulsar`, which is reset
    // first so that a call never adds to an earlier count.
    std::vector<std::string> r;
    *expulsar = 0;
    for (engine::Node* n : painel.membros()->find_children("*", true)) {
        // After a rebuild the old rows can still be in the tree, waiting to be deleted. Without
        // this test for the node and its parent they would be counted along with the new ones.
        if (n->is_queued_for_deletion() || (n->get_parent() && n->get_parent()->is_queued_for_deletion())) {
            continue;
        }
        if (n->get_name() == "Nome") {
            r.push_back(dynamic_cast<engine::Label*>(n)->get_text());
        } else if (n->get_name() == "Expulsar") {
            ++*expulsar;
        }
    }
    return r;
}

struct NoGrupo : ::testing::Test, teste::JogoComHud {
    // The player is named "Eu" like member 1 in the portraits, so that the party entry and the
    // figure on screen stand for the same person.
    void SetUp() override {
        ASSERT_TRUE(comecar({800, 600}));
        auto porta_nova = std::make_unique<teste::PortaQueAnota>();
        porta = porta_nova.get();
        jogador->usar_pedidos(std::move(porta_nova));
        jogador->set_display_name("Eu");
        painel = hud->painel_do_grupo();
        ASSERT_NE(painel, nullptr);
    }
    void clicar(Vector2 onde) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    // Motion is built by hand and holds just a type and a position; a drag is a press, this event
    // and then a release.
    void mover(Vector2 onde) {
        InputEvent e;
        e.type = InputEvent::Type::MOUSE_MOTION;
        e.position = onde;
        p.hub->feed(e);
    }

    teste::PortaQueAnota* porta = nullptr;
    PartyPanel* painel = nullptr;
};

// A portrait that changes health alone must keep the rows and update the bars, while a new leader
// means a rebuild. The test tells the two apart by whether `barra_de(2)` still returns the same
// object.
TEST_F(NoGrupo, so_a_vida_move_so_as_barras) {
    EXPECT_FALSE(painel->moldura()->is_visible());  // solo: no party
    const Variant dois = Variant::array({membro(1, "Eu", 3, 50, 50), membro(2, "Bia", 4, 40, 60)});
    painel->mostrar(retrato(1, 1, dois));
    p.passos(1);
    EXPECT_TRUE(painel->moldura()->is_visible());
    EXPECT_EQ(painel->titulo()->get_text(), "Party (2/5)");
    engine::Control* barra = painel->barra_de(2);
    ASSERT_NE(barra, nullptr);
    int expulsar = 0;
    // The escapes are the UTF-8 star and middle dot. The star marks the leader's row, so it moves
    // from "Eu" to "Bia" once peer 2 leads.
    EXPECT_EQ(linhas(*painel, &expulsar),
              (std::vector<std::string>{"\xE2\x98\x85 Eu \xC2\xB7 Lv 3", "Bia \xC2\xB7 Lv 4"}));
    EXPECT_EQ(expulsar, 1);  // the leader's, never on the own row
    EXPECT_EQ(jogador->placa()->rotulo()->get_modulate(), PartyPanel::COR);

    Variant ferida = dois;
    // Only Bia's health changes, from 40 to 10 of 60. `ferida` is a separate value, and it is used
    // again below so that the next portrait differs by the leader alone.
    ferida[1]["vida"] = 10;
    painel->mostrar(retrato(1, 1, ferida));
    EXPECT_EQ(painel->barra_de(2), barra);
    EXPECT_NE(barra->get_tooltip_text().find("10 / 60"), std::string::npos);

    // The leader moves on: a rebuild, and no kick buttons for a member.
    painel->mostrar(retrato(1, 2, ferida));
    p.passos(1);
    // The old bar may be freed by now, so its address is compared but never read.
    EXPECT_NE(painel->barra_de(2), barra);
    EXPECT_EQ(linhas(*painel, &expulsar), (std::vector<std::string>{"Eu \xC2\xB7 Lv 3", "\xE2\x98\x85 Bia \xC2\xB7 Lv 4"}));
    EXPECT_EQ(expulsar, 0);

    // The party ends: frame hidden, plates back to white.
    painel->mostrar(Variant::object());
    EXPECT_FALSE(painel->moldura()->is_visible());
    EXPECT_EQ(jogador->placa()->rotulo()->get_modulate(), (engine::Color{1, 1, 1, 1}));
}

// Leadership needs both `eu` and `lider`. The portrait that lacks the two is the telling one: if
// the missing values were read as equal numbers, the player would pass for the leader.
TEST_F(NoGrupo, um_retrato_curto_nao_da_poder_de_lider) {
    const Variant dois = Variant::array({membro(1, "Eu", 3, 50, 50), membro(2, "Bia", 4, 40, 60)});
    for (const Variant& r : {Variant{{"membros", dois}}, Variant{{"eu", 1}, {"membros", dois}},
                             Variant{{"lider", 1}, {"membros", dois}}}) {
        SCOPED_TRACE(r.dump());
        painel->mostrar(r);
        p.passos(1);
        // Starts at -1, a value no count can give, so the 0 expected below has to come from
        // `linhas`.
        int expulsar = -1;
        linhas(*painel, &expulsar);
        EXPECT_EQ(expulsar, 0);
    }
}

// Only one invitation is shown at a time. A new one replaces the box and the countdown, an
// accepted one sends a single request, and one that runs out closes silently.
TEST_F(NoGrupo, o_segundo_convite_substitui_o_primeiro_e_caduca) {
    Rede& rede = *Rede::de(*hud);
    rede.social_respondeu.emit(Variant{{"o_que", "party_convite"}, {"de", "Ana"}, {"segundos", 30}});
    engine::PanelContainer* primeiro = painel->convite();
    ASSERT_NE(primeiro, nullptr);
    p.passos(60);
    rede.social_respondeu.emit(Variant{{"o_que", "party_convite"}, {"de", "Bia"}, {"segundos", 2}});
    ASSERT_NE(painel->convite(), primeiro);
    // The countdown is that of the new invitation: exactly 2 seconds, with nothing carried over
    // from the 30 of the first.
    EXPECT_DOUBLE_EQ(painel->segundos_do_convite(), 2.0);
    // The new box needs its layout before the button's rectangle can be used to aim the click.
    p.passos(2);
    auto* aceitar = dynamic_cast<engine::Button*>(painel->convite()->find_child("Aceitar", true));
    ASSERT_NE(aceitar, nullptr);
    clicar(aceitar->get_global_rect().position + aceitar->get_size() * 0.5);
    EXPECT_EQ(painel->convite(), nullptr);
    ASSERT_EQ(porta->sociais.size(), 1u);
    EXPECT_EQ(porta->sociais[0], (Variant{{"o_que", "party_aceitar"}}));

    rede.social_respondeu.emit(Variant{{"o_que", "party_convite"}, {"de", "Caio"}, {"segundos", 1}});
    // The invitation lasts one second, and 61 steps are enough for it to run out.
    p.passos(61);
    EXPECT_EQ(painel->convite(), nullptr);
    EXPECT_EQ(porta->sociais.size(), 1u);  // a lapsed invitation sends nothing
}

TEST_F(NoGrupo, arrastar_para_fora_prende_e_guarda) {
    painel->mostrar(retrato(1, 1, Variant::array({membro(1, "Eu", 3, 50, 50)})));
    p.passos(1);
    // A point 5 pixels inside the title's corner, since the title is the part of the panel that
    // starts a drag.
    const Vector2 titulo = painel->titulo()->get_global_rect().position + Vector2{5, 5};
    p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, titulo));
    EXPECT_TRUE(painel->arrastando());
    // Far outside the 800 by 600 screen on both axes, so the panel must stop at the lower right
    // corner.
    mover({2000, 2000});
    p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, {2000, 2000}));
    EXPECT_FALSE(painel->arrastando());
    const Vector2 fim = painel->get_position();
    // The whole panel stays on the screen: if it were 200 wide, its left edge would stop at 600.
    EXPECT_DOUBLE_EQ(fim.x, 800.0 - painel->get_size().x);
    EXPECT_DOUBLE_EQ(fim.y, 600.0 - painel->get_size().y);
    const Settings& s = *Settings::de(*hud);
    // Letting go of the button is enough to store the place, and what is stored is the clamped
    // position, not the mouse's.
    const Variant guardado = s.hud_windows[PartyPanel::JANELA];
    EXPECT_EQ(guardado["position"], Variant::array({fim.x, fim.y}));

    // A fresh panel (a restart) takes the stored place and minimised state.
    painel->minimizar(true);
    // A second panel in the same HUD stands in for a restart, as it shares nothing with the first
    // except the settings. It must have its place and state as soon as `add_child` returns,
    // without a step in between.
    auto outro = std::make_unique<PartyPanel>();
    PartyPanel* novo = hud->add_child(std::move(outro));
    EXPECT_EQ(novo->get_position(), fim);
    EXPECT_TRUE(novo->minimizado());
}

}  // namespace

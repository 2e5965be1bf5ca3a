// The HUD's social pieces in a running solo game: the chat box's typing
// state against the HUD's keys, the social replies as the mirror delivers
// them (the tree's real `Rede`), and the player figure's click.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/button.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "src/core/const.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/hud/caixa_de_conversa.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/manche.hpp"
#include "src/ui/hud/menu_do_jogador.hpp"
#include "src/ui/hud/world_map.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"
#include "tests/src/ui/hud/porta_que_anota.hpp"

namespace {

using engine::InputEvent;
using engine::Variant;
using engine::Vector2;

// Runs the HUD with a recording port in place of the player's own, so a test can read which social
// requests went out in porta->sociais. Replies don't come by themselves: the test emits them on
// rede, and the texts shown to the player gather in avisos. If an ASSERT in SetUp fails, the test
// body is skipped.
struct NoHudSocial : ::testing::Test, teste::JogoComHud {
    void SetUp() override {
        ASSERT_TRUE(comecar({800, 600}));
        auto porta_nova = std::make_unique<teste::PortaQueAnota>();
        // The plain pointer is taken before the move, because porta_nova is empty afterwards. The
        // port then belongs to the player's side, and porta must not be deleted here.
        porta = porta_nova.get();
        jogador->usar_pedidos(std::move(porta_nova));
        rede = Rede::de(*hud);
        ASSERT_NE(rede, nullptr);
        EventBus::de(*hud)->aviso_pedido.connect([this](const std::string& t) { avisos.push_back(t); });
    }
    // Press and release go in together so that no key stays held for the next call. The tests look
    // at the result straight away, without a step in between.
    void tecla(int scancode) {
        p.hub->feed(InputEvent::key(scancode, true));
        p.hub->feed(InputEvent::key(scancode, false));
    }
    void clicar(Vector2 onde) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    // Returns null when the group holds no Monster, so a caller that needs a figure has to check.
    Monster* um_monstro() {
        for (engine::Node* n : p.tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
            if (auto* m = dynamic_cast<Monster*>(n)) {
                return m;
            }
        }
        return nullptr;
    }

    teste::PortaQueAnota* porta = nullptr;
    Rede* rede = nullptr;
    std::vector<std::string> avisos;
};

TEST_F(NoHudSocial, as_teclas_do_hud_param_enquanto_se_escreve) {
    CaixaDeConversa& caixa = *hud->conversa();
    ASSERT_NE(hud->manche(), nullptr);
    EXPECT_EQ(jogador->input()->joystick.get(), hud->manche());
    tecla(SDL_SCANCODE_RETURN);  // "conversar"
    ASSERT_TRUE(caixa.escrevendo());
    // The map's state is remembered rather than assumed, so the check is only that typing M didn't
    // change it.
    const bool mapa = hud->mapa_do_mundo()->is_visible();
    tecla(SDL_SCANCODE_M);  // "toggle_map"
    tecla(SDL_SCANCODE_3);  // "quick_slot_1"
    EXPECT_EQ(hud->mapa_do_mundo()->is_visible(), mapa);
    // "ui_cancel" closes the field and nothing else.
    hud->menu_do_jogador()->abrir(um_monstro(), 3, {100, 100});
    tecla(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(caixa.escrevendo());
    EXPECT_TRUE(hud->menu_do_jogador()->aberto());
    // With the field closed, the second Escape is free to reach the menu: one press closes one
    // layer.
    tecla(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud->menu_do_jogador()->aberto());
}

// A monster stands in for the clicked figure; what ties the steps together is id 77, which must
// come back unchanged in the question, in the reply and in the trade invitation.
TEST_F(NoHudSocial, o_clique_na_figura_abre_o_menu_e_pergunta_quem) {
    Monster* outro = um_monstro();
    ASSERT_NE(outro, nullptr);
    EventBus::de(*hud)->jogador_clicado.emit(outro, 77, {200, 200});
    MenuDoJogador& menu = *hud->menu_do_jogador();
    EXPECT_TRUE(menu.aberto());
    ASSERT_EQ(porta->sociais.size(), 1u);
    EXPECT_EQ(porta->sociais[0], (Variant{{"o_que", "quem"}, {"id", 77}}));
    rede->social_respondeu.emit(Variant{{"o_que", "quem"}, {"id", 77}, {"nome", "Bia"}, {"level", 4}});
    EXPECT_EQ(menu.nome(), "Bia");
    // The step lets the menu be laid out before the button's rectangle is read for the click.
    p.passos(1);
    const engine::Button& trocar = *menu.botao_trocar();
    clicar(trocar.get_global_rect().position + trocar.get_size() * 0.5);
    ASSERT_EQ(porta->sociais.size(), 2u);
    EXPECT_EQ(porta->sociais[1], (Variant{{"o_que", "troca_convidar"}, {"id", 77}}));
}

TEST_F(NoHudSocial, respostas_sociais_pelo_o_que) {
    std::vector<Variant> listas;
    EventBus::de(*hud)->amigos_chegaram.connect([&](const Variant& l) { listas.push_back(l); });
    rede->social_respondeu.emit(Variant{{"o_que", "amigos"}, {"lista", Variant::array({Variant{{"nome", "Ana"}}})}});
    ASSERT_EQ(listas.size(), 1u);
    // One entry means the listeners got the list itself, with Ana in it; the whole reply would
    // have counted two, o_que and lista.
    EXPECT_EQ(listas[0].size(), 1u);
    rede->social_respondeu.emit(Variant{{"o_que", "recado"}, {"texto", "TEXT_TRADE_COMPLETE"}});
    rede->social_respondeu.emit(Variant{{"o_que", "troca_fim"}});
    // The first text came as a key and arrives translated. The second reply carries no text at
    // all, so the HUD supplies the cancelled message itself.
    EXPECT_EQ(avisos, (std::vector<std::string>{"Trade complete.", "Trade canceled."}));

    rede->social_respondeu.emit(Variant{{"o_que", "troca_convite"}, {"de", "Caio"}});
    ASSERT_TRUE(hud->convite_de_troca()->is_visible());
    EXPECT_EQ(hud->texto_do_convite()->get_text(), "Caio wants to trade with you.");
    p.passos(1);
    engine::Button* aceitar = nullptr;
    for (engine::Node* n : hud->convite_de_troca()->find_children("*", true)) {
        // The button may hold either the key or the English text, so both are accepted.
        if (auto* b = dynamic_cast<engine::Button*>(n); b && (b->get_text() == "TEXT_ACCEPT" || b->get_text() == "Accept")) {
            aceitar = b;
        }
    }
    ASSERT_NE(aceitar, nullptr);
    clicar(aceitar->get_global_rect().position + aceitar->get_size() * 0.5);
    EXPECT_FALSE(hud->convite_de_troca()->is_visible());
    // Checked first because back() on an empty vector is undefined. Only the last request matters
    // here, whatever was sent before it.
    ASSERT_FALSE(porta->sociais.empty());
    EXPECT_EQ(porta->sociais.back(), (Variant{{"o_que", "troca_aceitar"}}));
}

}  // namespace

// The player menu in a running solo game, clicked through the `Gui`.
#include "src/ui/hud/menu_do_jogador.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/core/const.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"
#include "tests/src/ui/hud/porta_que_anota.hpp"

namespace {

using engine::InputEvent;
using engine::Vector2;

// The box opens 8 pixels right of the point and centred on its height: {300, 300} with a 272 by
// 300 box gives {308, 150}. It is then held inside the margin, at most 800 - 272 - 8 = 520 across
// and 600 - 300 - 8 = 292 down. When the screen is smaller than the box those limits turn negative
// and the 8 at the top left wins.
TEST(MenuDoJogador, fica_oito_pixels_dentro_da_tela) {
    struct Caso {
        const char* nome;
        Vector2 ponto, caixa, tela, esperado;
    };
    const Caso casos[] = {
        {"no meio", {300, 300}, {272, 300}, {800, 600}, {308, 150}},
        {"borda direita", {700, 300}, {272, 300}, {800, 600}, {520, 150}},
        {"borda de baixo", {100, 590}, {272, 300}, {800, 600}, {108, 292}},
        {"em cima", {100, 20}, {272, 300}, {800, 600}, {108, 8}},
        {"tela menor que a caixa", {100, 100}, {272, 300}, {200, 150}, {8, 8}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(MenuDoJogador::posicao(c.ponto, c.caixa, c.tela), c.esperado);
    }
}

// A monster from the running map stands in for another person's body: it has no player name to
// show, so the menu has to wait for dizer_quem_e(). The player's requests go to a port that
// records them.
struct NoMenu : ::testing::Test, teste::JogoComHud {
    void SetUp() override {
        ASSERT_TRUE(comecar({800, 600}));
        auto porta_nova = std::make_unique<teste::PortaQueAnota>();
        // The pointer is kept before ownership moves to the player, so the tests can still read
        // what was recorded.
        porta = porta_nova.get();
        jogador->usar_pedidos(std::move(porta_nova));
        menu = main->ui()->add_child(std::make_unique<MenuDoJogador>());
        for (engine::Node* n : p.tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
            // The cast is stored on every pass, so if nothing in the group is a Monster the
            // pointer ends null and the ASSERT below stops the test.
            if ((monstro = dynamic_cast<Monster*>(n))) {
                break;
            }
        }
        ASSERT_NE(monstro, nullptr);
        p.passos(1);
    }
    void clicar(Vector2 onde) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    // Clicks the middle of the button's present rectangle. A step has to run after abrir() so that
    // the layout is in place.
    void apertar(const engine::Button& b) { clicar(b.get_global_rect().position + b.get_size() * 0.5); }

    teste::PortaQueAnota* porta = nullptr;
    MenuDoJogador* menu = nullptr;
    Monster* monstro = nullptr;
};

TEST_F(NoMenu, so_o_quem_do_corpo_aberto_preenche) {
    menu->abrir(monstro, 42, {400, 300});
    p.passos(1);
    EXPECT_TRUE(menu->aberto());
    EXPECT_EQ(menu->titulo()->get_text(), "...");
    EXPECT_TRUE(menu->botao_amigo()->is_disabled());
    // An answer counts if its id is the one the menu was opened with. The one for 41 is dropped,
    // and the one for 42 with an empty name leaves the friend button disabled, since there is no
    // name to send.
    menu->dizer_quem_e(41, "Outro", 9);
    EXPECT_EQ(menu->titulo()->get_text(), "...");
    menu->dizer_quem_e(42, "", 3);
    EXPECT_TRUE(menu->botao_amigo()->is_disabled());
    menu->dizer_quem_e(42, "Bia", 7);
    EXPECT_EQ(menu->titulo()->get_text(), "Bia");
    EXPECT_EQ(menu->linha_do_nivel()->get_text(), "Level 7 · nearby player");
    EXPECT_FALSE(menu->botao_amigo()->is_disabled());
    std::vector<std::string> amigos;
    menu->amigo_pedido.connect([&](const std::string& n) { amigos.push_back(n); });
    apertar(*menu->botao_amigo());
    EXPECT_EQ(amigos, std::vector<std::string>{"Bia"});
    EXPECT_FALSE(menu->aberto());
    // The click closed the menu, so an answer that comes late no longer changes the title even
    // though the id matches.
    menu->dizer_quem_e(42, "Tarde", 8);
    EXPECT_EQ(menu->titulo()->get_text(), "Bia");
}

TEST_F(NoMenu, um_jogador_se_preenche_e_os_botoes_pedem) {
    jogador->set_display_name("Caio");
    // A Player body gives its own name, with no answer needed. The point is near the bottom right
    // corner, so the box is pushed back until its edges lie 8 pixels inside the 800 by 600 screen,
    // at 792 and 592.
    menu->abrir(jogador, 5, {790, 590});
    p.passos(1);
    EXPECT_EQ(menu->titulo()->get_text(), "Caio");
    const engine::Rect2 r = menu->caixa()->get_global_rect();
    EXPECT_DOUBLE_EQ(r.position.x + r.size.x, 792.0);
    EXPECT_DOUBLE_EQ(r.position.y + r.size.y, 592.0);

    std::vector<int64_t> trocas;
    menu->trocar_pedido.connect([&](int64_t id) { trocas.push_back(id); });
    apertar(*menu->botao_trocar());
    EXPECT_EQ(trocas, std::vector<int64_t>{5});
    EXPECT_FALSE(menu->aberto());

    // The buttons use different routes. Trade emits a signal with the id, the invitation goes
    // straight to the player's port as a social request, and follow emits the body itself. The
    // menu is opened again before each one because a choice closes it.
    menu->abrir(monstro, 9, {100, 100});
    p.passos(1);
    apertar(*menu->botao_convidar());
    ASSERT_EQ(porta->sociais.size(), 1u);
    EXPECT_EQ(porta->sociais[0], (engine::Variant{{"o_que", "party_convidar"}, {"id", 9}}));

    std::vector<engine::Node*> seguidos;
    menu->seguir_pedido.connect([&](engine::Node* c) { seguidos.push_back(c); });
    menu->abrir(monstro, 9, {100, 100});
    p.passos(1);
    apertar(*menu->botao_seguir());
    EXPECT_EQ(seguidos, std::vector<engine::Node*>{monstro});
}

TEST_F(NoMenu, um_clique_no_fundo_fecha_sem_alcancar_o_mundo) {
    CombatComponent& combate = *jogador->combat();
    combate.target_changed.emit(nullptr);
    menu->abrir(monstro, 9, {100, 100});
    p.passos(1);
    int fora = 0;
    // Counts what gets past the interface. The press and the release would each add one, so zero
    // means that both were held back, and the world never took the click as a choice of target.
    p.hub->router().connect(engine::InputRouter::Stage::UNHANDLED, [&](const InputEvent&) { ++fora; });
    clicar({700, 500});
    EXPECT_FALSE(menu->aberto());
    EXPECT_EQ(fora, 0);
    EXPECT_EQ(combate.target(), nullptr);
}

}  // namespace

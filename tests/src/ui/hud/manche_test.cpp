// The on-screen stick driven by synthetic fingers and the mouse through the
// tree's input hub, in a running solo game.
#include "src/ui/hud/manche.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/input/input_event.hpp"
#include "src/game_state/game_state.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

using engine::InputEvent;
using engine::Vector2;
using engine::Vector2i;

// Sectors are 45° wide and counted clockwise from east, so the border between 0 and 1 lies at
// 22.5°. The current sector holds on past it: from 0, 30° stays and 32° leaves; from 1, centred on
// 45°, 14° stays and 13° leaves. With -1 there is no sector to hold and the nearest one is taken.
// 329° from 0 checks the hold across the 360° wrap, being 31° away and not 329°.
TEST(Manche, setores_com_histerese) {
    struct Caso {
        double graus;
        int atual, esperado;
    };
    const Caso casos[] = {
        {30.0, 0, 0},  {32.0, 0, 1},   {14.0, 1, 1},  {13.0, 1, 0},  {0.0, -1, 0},   {22.4, -1, 0},
        {22.5, -1, 1}, {90.0, -1, 2},  {270.0, -1, 6}, {337.5, -1, 0}, {350.0, 0, 0}, {329.0, 0, 0},
        {328.0, -1, 7}, {200.0, 4, 4}, {180.0, 6, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.graus << " from " << c.atual);
        EXPECT_EQ(Manche::setor_de(c.graus, c.atual), c.esperado);
    }
}

// Setup is in SetUp() and not in a constructor, because the ASSERT inside it needs a function it
// can return from. The stick gets a fixed place and size, and the centre is measured after a step;
// every point given by ponto() depends on it.
struct NoManche : ::testing::Test, teste::JogoComHud {
    void SetUp() override {
        ASSERT_TRUE(comecar({800, 600}));
        manche = hud->add_child(std::make_unique<Manche>());
        manche->set_position({300, 400});
        manche->set_size({Manche::LADO, Manche::LADO});
        p.passos(1);
        centro = manche->get_global_rect().position + manche->get_size() * 0.5;
    }
    // A point `fracao` of the travel from the centre at `graus` clockwise from east.
    Vector2 ponto(double fracao, double graus) const {
        // Screen y grows downwards, so a positive sine points down: 90° is below the centre and
        // -90° above it.
        const double r = graus * std::numbers::pi / 180.0;
        return centro + Vector2{std::cos(r), std::sin(r)} * (fracao * Manche::CURSO);
    }
    // Fingers and mouse enter through the hub, so the stick gets them by the tree's own input
    // route and not by a direct call.
    void dedo(int i, bool baixo, Vector2 onde) { p.hub->feed(InputEvent::touch(i, baixo, onde)); }
    void arrastar(int i, Vector2 onde) {
        InputEvent e;
        e.type = InputEvent::Type::SCREEN_DRAG;
        e.touch_index = i;
        e.position = onde;
        p.hub->feed(e);
    }
    void mouse(bool baixo, Vector2 onde) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, baixo, onde));
    }
    void mover_mouse(Vector2 onde) {
        InputEvent e;
        e.type = InputEvent::Type::MOUSE_MOTION;
        e.position = onde;
        p.hub->feed(e);
    }

    Manche* manche = nullptr;
    Vector2 centro;
};

// Two limits keep the step from flickering at the edge of the dead zone. A quarter of the travel
// does not start a step, half does, the same quarter then keeps it, and a fifth ends it.
TEST_F(NoManche, zona_morta_mais_dificil_de_entrar_que_de_sair) {
    mouse(true, ponto(0.25, 0));
    EXPECT_TRUE(manche->segurando());
    EXPECT_EQ(manche->passo(), (Vector2i{0, 0}));
    mover_mouse(ponto(0.5, 0));
    EXPECT_EQ(manche->passo(), (Vector2i{1, 0}));
    mover_mouse(ponto(0.25, 0));
    EXPECT_EQ(manche->passo(), (Vector2i{1, 0}));
    mover_mouse(ponto(0.2, 0));
    EXPECT_EQ(manche->passo(), (Vector2i{0, 0}));
    // Far past the pad counts as the whole travel, and steering goes on
    // outside the square until the button comes up.
    mover_mouse(ponto(5.0, -90));
    EXPECT_EQ(manche->passo(), (Vector2i{0, -1}));
    // The knob is held to the length of the travel although the pointer is five times as far away.
    EXPECT_NEAR(std::hypot(manche->punho().x, manche->punho().y), Manche::CURSO, 1e-6);
    mover_mouse(ponto(3.0, 90));
    EXPECT_EQ(manche->passo(), (Vector2i{0, 1}));
    mouse(false, ponto(3.0, 90));
    EXPECT_FALSE(manche->segurando());
    EXPECT_EQ(manche->passo(), (Vector2i{0, 0}));
}

// The same angles as in the sector table, now through a live finger: east holds at 30°, turns to
// the down-right diagonal at 32°, keeps it at 14° and is back at 13°. Each drag starts from the
// sector the one before it left.
TEST_F(NoManche, o_setor_segura_alguns_graus_alem_da_borda) {
    dedo(0, true, ponto(1.0, 0));
    const std::pair<double, Vector2i> passos[] = {
        {30.0, {1, 0}}, {32.0, {1, 1}}, {14.0, {1, 1}}, {13.0, {1, 0}},
    };
    for (const auto& [graus, passo] : passos) {
        SCOPED_TRACE(graus);
        arrastar(0, ponto(1.0, graus));
        EXPECT_EQ(manche->passo(), passo);
    }
}

TEST_F(NoManche, um_toque_captura_so_dentro_da_folga) {
    const Vector2 canto = manche->get_global_rect().position;
    // 30 pixels left of the square misses and 20 pixels captures, so the margin ends between the
    // two. The missed finger is lifted before its index is used again.
    dedo(3, true, canto + Vector2{-30, 56});
    EXPECT_FALSE(manche->segurando());
    dedo(3, false, canto + Vector2{-30, 56});
    dedo(3, true, canto + Vector2{-20, 56});
    EXPECT_TRUE(manche->segurando());
    EXPECT_EQ(manche->toque(), 3);
    EXPECT_EQ(manche->passo(), (Vector2i{-1, 0}));
    // A second finger is left alone, and lifting it changes nothing.
    dedo(0, true, ponto(1.0, 90));
    dedo(0, false, ponto(1.0, 90));
    EXPECT_TRUE(manche->segurando());
    EXPECT_EQ(manche->passo(), (Vector2i{-1, 0}));
    // The finger comes up at the corner, away from where it went down: the release goes by the
    // finger's index and not by its place.
    dedo(3, false, canto);
    EXPECT_FALSE(manche->segurando());
    EXPECT_EQ(manche->toque(), -1);
}

TEST_F(NoManche, soltam_o_foco_perdido_o_esconder_e_a_edicao) {
    // A FOCUS event with `pressed` false tells of focus lost.
    InputEvent foco;
    foco.type = InputEvent::Type::FOCUS;
    foco.pressed = false;
    struct Caso {
        const char* nome;
        std::function<void()> soltar;
    };
    GameState* estado = GameState::de(*hud);
    const Caso casos[] = {
        {"foco", [&] { p.hub->feed(foco); }},
        {"esconder", [&] { manche->hide(); }},
        {"editar", [&] {
             // After the flag is set the finger drags to 45°, which would steer down-right if the
             // stick still followed it.
             estado->editing_hud = true;
             arrastar(1, ponto(1.0, 45));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Undoes what the case before it left behind, a hidden stick or the editing flag, so that
        // the new press can be captured.
        manche->show();
        estado->editing_hud = false;
        dedo(1, true, ponto(1.0, 180));
        // Makes sure the stick was steering west, otherwise the zero step after the release would
        // prove nothing.
        ASSERT_EQ(manche->passo(), (Vector2i{-1, 0}));
        c.soltar();
        EXPECT_FALSE(manche->segurando());
        EXPECT_EQ(manche->passo(), (Vector2i{0, 0}));
        // Lifts the finger the stick has already let go, so index 1 starts the next case with a
        // new press.
        dedo(1, false, ponto(1.0, 180));
    }
    estado->editing_hud = false;
}

}  // namespace

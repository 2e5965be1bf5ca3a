/*
 * Exercises grid movement: a component reserves a cell for its parent body, takes the next cell at
 * the start of a step and then slides the drawn position after it. The fixture puts bodies on a 12
 * × 12 map and advances the tree by hand, so timings can be checked in physics steps. Occupancy is
 * read back through Grid, which ties the component's own idea of its cell to what other bodies
 * see. With the client role the same component reserves nothing and follows cells handed to
 * reconciliar_da_rede.
 */
#include "src/entities/components/movement_component.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/stats_component.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

using Celula = Grid::Celula;
using engine::Vector2;

// A small map and bodies with a movement component, stepped by hand.
class Andar : public ::testing::Test {
protected:
    // The role is set through a static call and outlives a single test, so it is put back both
    // before and after each one.
    void SetUp() override {
        Papel::definir(Papel::Qual::SOZINHO);
        engine::Log::set_sink([this](engine::LogLevel, std::string_view t) { log.emplace_back(t); });
    }
    void TearDown() override {
        Papel::definir(Papel::Qual::SOZINHO);
        // The sink captures this fixture and must be removed before the fixture is destroyed.
        engine::Log::set_sink({});
    }

    MovementComponent* corpo(const std::string& nome, Celula c) {
        auto* b = m.mapa->add_child(std::make_unique<engine::CharacterBody2D>(nome));
        // The position is set before the component is added, because the component takes and
        // reserves the cell its parent stands on as it joins.
        b->set_position(Grid::centro_de(c));
        return b->add_child(std::make_unique<MovementComponent>());
    }
    static engine::Node* dono(MovementComponent* mv) { return mv->get_parent(); }
    // A character sheet whose level gives the body `speed` (100 at level 1).
    static StatsComponent* ficha(MovementComponent* mv, int64_t speed) {
        auto* s = dono(mv)->add_child(std::make_unique<StatsComponent>());
        // Inverts speed = SPEED_BASE + level - 1. With 100 at level 1, a speed of 160 needs level
        // 61.
        s->level = speed - StatsComponent::SPEED_BASE + 1;
        return s;
    }
    void passo_fisico() { m.tree.step(engine::SceneTree::physics_delta()); }
    // Physics steps until the step ends; -1 after 2000.
    int passos_ate_parar(MovementComponent* mv) {
        // The limit turns a slide that does not end into a failed comparison instead of a hang.
        for (int n = 1; n <= 2000; ++n) {
            passo_fisico();
            if (!mv->is_moving()) {
                return n;
            }
        }
        return -1;
    }

    teste::MapaDeTeste m{12, 12};
    std::vector<std::string> log;
};

// The factor multiplies the base step time. Up to speed 100 the listed values equal 100 / speed,
// with the speed held at 1 or more: 50 gives 2.0 and 0 gives 100. Above 100 the gain flattens
// towards 1 / 1.35, about 0.741, so a base step of 0.16 s approaches 0.1185 s.
TEST(CurvaDeSpeed, the_factor_follows_the_curve_and_approaches_its_limit) {
    struct Caso {
        double speed;
        double fator;
    };
    const Caso casos[] = {
        {0, 100.0},  {50, 2.0},        {100, 1.0},        {160, 0.92784},
        {700, 0.79412}, {1000, 0.77895}, {2000, 0.76510}, {1e9, 1.0 / 1.35},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.speed);
        EXPECT_NEAR(MovementComponent::fator_de_speed(c.speed), c.fator, 5e-5);
    }
    EXPECT_EQ(MovementComponent::speed_equivalent(-5), 1.0);
    EXPECT_EQ(MovementComponent::speed_equivalent(400), 150.0);
    EXPECT_EQ(MovementComponent::speed_equivalent(1500), 300.0);
}

TEST_F(Andar, the_step_time_follows_speed_the_admin_mark_and_the_server) {
    MovementComponent* mv = corpo("Corpo", {1, 1});
    EXPECT_DOUBLE_EQ(mv->tempo_do_passo(), 0.16);  // no stats: base pace
    StatsComponent* stats = ficha(mv, 100);
    EXPECT_DOUBLE_EQ(mv->tempo_do_passo(), 0.16);
    struct Caso {
        int64_t speed;
        double tempo;
    };
    // These are the curve's factors times the base pace: 0.16 × 0.92784 = 0.14845 s and 0.16 ×
    // 0.79412 = 0.12706 s.
    for (const Caso& c : {Caso{160, 0.14845}, Caso{700, 0.12706}}) {
        SCOPED_TRACE(c.speed);
        stats->level = c.speed - StatsComponent::SPEED_BASE + 1;
        EXPECT_NEAR(mv->tempo_do_passo(), c.tempo, 5e-5);
    }
    // Back to speed 100, so that the times below come from the admin mark alone.
    stats->level = 1;
    // The mark does not use the sheet's curve, which would give about 0.125 s at 1000. The time
    // stops falling at 0.05 s, so 2000 and 10000 give the same step.
    for (const Caso& c : {Caso{1000, 0.064}, Caso{2000, 0.05}, Caso{10000, 0.05}}) {
        SCOPED_TRACE(c.speed);
        dono(mv)->set_meta("admin_speed_value", c.speed);
        EXPECT_NEAR(mv->tempo_do_passo(), c.tempo, 1e-9);
    }
    // A mark of 0 counts as no mark, and the pace returns to the sheet's 0.16 s.
    dono(mv)->set_meta("admin_speed_value", 0);
    mv->rede_tempo_do_passo = 0.2;
    EXPECT_DOUBLE_EQ(mv->tempo_do_passo(), 0.16);  // the authority ignores the server's value
    Papel::definir(Papel::Qual::CLIENTE);
    EXPECT_DOUBLE_EQ(mv->tempo_do_passo(), 0.2);
    mv->rede_tempo_do_passo = -1.0;  // not known yet: the sheet's speed as the server sent it
    stats->replicated_speed = 50;
    // Replicated speed 50 has factor 2.0, hence 0.16 × 2 = 0.32 s. The level is not consulted
    // here, since level 1 would give 0.16 s.
    EXPECT_NEAR(mv->tempo_do_passo(), 0.32, 1e-9);
    mv->rede_tempo_do_passo = 0.2;
    dono(mv)->set_meta("admin_speed_value", 2000);
    EXPECT_DOUBLE_EQ(mv->tempo_do_passo(), 0.2);  // the mark counts only on the authority
}

// A step ends on the first physics step that reaches its duration. With steps of 1/60 s, 0.16 s is
// 9.6 of them and takes 10, and 0.14845 s is 8.9 and takes 9. A diagonal lasts √2 times as long,
// 0.22627 s or 13.6 steps, and takes 14.
TEST_F(Andar, a_step_lasts_whole_physics_steps_at_every_speed) {
    struct Caso {
        const char* nome;
        std::optional<int64_t> speed;
        Celula direcao;
        int passos;
    };
    const Caso casos[] = {
        {"base", std::nullopt, {1, 0}, 10},        // 0.16 s
        {"ligeiro", 160, {0, 1}, 9},               // 0.14845 s
        {"rapido", 700, {-1, 0}, 8},               // 0.12706 s
        {"diagonal", std::nullopt, {1, 1}, 14},    // 0.22627 s
        {"direcao longa", std::nullopt, {5, 0}, 10},  // reduced to its sign
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        MovementComponent* mv = corpo(c.nome, {5, 5});
        if (c.speed) {
            ficha(mv, *c.speed);
        }
        std::vector<Celula> concluidos;
        mv->passo_concluido().connect([&](Celula cel) { concluidos.push_back(cel); });
        ASSERT_TRUE(mv->tentar_passo(c.direcao));
        // Each axis is reduced to its sign, so the direction (5, 0) leads from (5, 5) to (6, 5).
        const Celula destino = Celula{5, 5} + Celula{c.direcao.x > 0 ? 1 : (c.direcao.x < 0 ? -1 : 0),
                                                     c.direcao.y > 0 ? 1 : (c.direcao.y < 0 ? -1 : 0)};
        EXPECT_EQ(mv->celula(), destino);  // the destination is held from the first instant
        EXPECT_EQ(Grid::ocupante(m.mapa, destino), dono(mv));
        EXPECT_FALSE(mv->tentar_passo({1, 0}));  // one step at a time
        EXPECT_EQ(passos_ate_parar(mv), c.passos);
        // The signal fires once, at the end, and carries the cell arrived at.
        EXPECT_EQ(concluidos, (std::vector<Celula>{destino}));
        // The free takes effect during the next step. Without it the last case would find (6, 5)
        // still held by the body of the first one, and the listener would outlive the vector it
        // writes to.
        dono(mv)->queue_free();
        passo_fisico();
    }
}

// The reservation moves when a step begins, not when the slide ends. That lets a file of bodies
// advance together, and it settles a race in favour of the first call.
TEST_F(Andar, a_vacated_cell_is_free_at_once_and_two_racers_get_one_cell) {
    MovementComponent* a = corpo("A", {3, 3});
    MovementComponent* b = corpo("B", {5, 3});
    MovementComponent* c = corpo("C", {2, 3});
    EXPECT_EQ(Grid::ocupante(m.mapa, {3, 3}), dono(a));
    ASSERT_TRUE(a->tentar_passo({1, 0}));  // into (4, 3)
    EXPECT_EQ(Grid::ocupante(m.mapa, {3, 3}), nullptr);
    EXPECT_FALSE(b->tentar_passo({-1, 0}));  // (4, 3) is taken: the second racer is refused
    EXPECT_EQ(b->facing, Direction::LEFT);   // but turned
    EXPECT_EQ(b->celula(), (Celula{5, 3}));
    EXPECT_TRUE(c->tentar_passo({1, 0}));  // the cell A left, in the same physics step
    EXPECT_NE(a->posicao_visual(), Grid::centro_de({4, 3}));  // A is still drawn sliding out
}

TEST_F(Andar, a_diagonal_never_cuts_a_corner) {
    MovementComponent* mv = corpo("Corpo", {5, 5});
    m.parede({6, 5});
    // The target (6, 4) is itself free, so the refusals below come from the wall at (6, 5), beside
    // the diagonal. A refused step still turns the body.
    EXPECT_TRUE(Grid::livre(m.mapa, {6, 4}, dono(mv)));
    EXPECT_FALSE(mv->pode_passar({1, -1}));
    EXPECT_FALSE(mv->tentar_passo({1, -1}));
    EXPECT_EQ(mv->facing, Direction::UP);  // a diagonal faces up or down
    EXPECT_FALSE(mv->tentar_passo({1, 1}));
    EXPECT_EQ(mv->facing, Direction::DOWN);
    EXPECT_EQ(mv->celula(), (Celula{5, 5}));
    corpo("Outro", {4, 6});  // a body blocks a corner too
    // From (5, 5) this direction leads to (4, 6), the cell that Outro holds.
    EXPECT_FALSE(mv->pode_passar({-1, 1}));
    EXPECT_TRUE(mv->pode_passar({-1, -1}));
    // Standing still is not a step, so the zero direction is refused.
    EXPECT_FALSE(mv->pode_passar({0, 0}));
}

TEST_F(Andar, seating_searches_rings_row_by_row_and_keeps_the_old_cell_when_full) {
    MovementComponent* mv = corpo("Corpo", {10, 10});
    corpo("Dono", {5, 5});
    int reassentos = 0;
    mv->reassentado.connect([&] { ++reassentos; });
    // Dono holds the centre, so the search goes on to the first ring, which starts at (4, 4).
    EXPECT_TRUE(mv->assentar_perto({5, 5}));
    EXPECT_EQ(mv->celula(), (Celula{4, 4}));  // ring 1, top row, leftmost
    EXPECT_EQ(Grid::ocupante(m.mapa, {10, 10}), nullptr);
    EXPECT_EQ(reassentos, 1);
    corpo("Vizinho", {6, 4});
    EXPECT_TRUE(mv->assentar_perto({5, 5}));  // its own cell is free for itself
    EXPECT_EQ(mv->celula(), (Celula{4, 4}));

    // A cell is 48 units wide, so an offset of 20 from the centre stays inside (8, 8). The body is
    // then placed on the exact centre.
    EXPECT_TRUE(mv->assentar_em(Grid::centro_de({8, 8}) + Vector2{20, -20}));
    EXPECT_EQ(mv->celula(), (Celula{8, 8}));
    EXPECT_EQ(dono(mv)->as<engine::Node2D>()->get_global_position(), Grid::centro_de({8, 8}));

    // Every cell within one ring of (1, 1) is a wall or off the map.
    for (const Celula c : {Celula{0, 0}, Celula{1, 0}, Celula{2, 0}, Celula{0, 1}, Celula{1, 1}, Celula{2, 1},
                           Celula{0, 2}, Celula{1, 2}, Celula{2, 2}}) {
        m.parede(c);
    }
    // With the search limited to ring 1 there is no free cell. The failure leaves the cell, the
    // position and the reservation as they were.
    EXPECT_FALSE(mv->assentar_perto({1, 1}, 1));
    EXPECT_FALSE(mv->assentar({1, 1}));
    EXPECT_EQ(mv->celula(), (Celula{8, 8}));
    EXPECT_EQ(Grid::ocupante(m.mapa, {8, 8}), dono(mv));
    EXPECT_TRUE(mv->assentar_perto({1, 1}, 2));
    EXPECT_EQ(mv->celula(), (Celula{3, 0}));  // ring 2: the top row is off the map, then (3, 0)
}

// A failed seat must not leave the body without a reservation, even when desocupar has already
// released it. The old cell is tried first, then the cells around it.
TEST_F(Andar, a_body_that_gave_up_its_cell_and_fails_a_seat_holds_a_cell_again) {
    MovementComponent* mv = corpo("Corpo", {4, 4});
    m.parede({9, 9});
    mv->desocupar();
    EXPECT_EQ(Grid::ocupante(m.mapa, {4, 4}), nullptr);
    EXPECT_FALSE(mv->reservada());
    EXPECT_FALSE(mv->assentar({9, 9}));
    EXPECT_EQ(mv->celula(), (Celula{4, 4}));  // its old cell, still free
    EXPECT_EQ(Grid::ocupante(m.mapa, {4, 4}), dono(mv));

    mv->desocupar();
    corpo("Intruso", {4, 4});
    EXPECT_FALSE(mv->assentar({9, 9}));
    EXPECT_EQ(mv->celula(), (Celula{3, 3}));  // taken meanwhile: the nearest free cell
    EXPECT_EQ(Grid::ocupante(m.mapa, {3, 3}), dono(mv));

    // On another map the body holds nothing until seated there.
    teste::MapaDeTeste outro(3, 3);
    mv->usar_mapa(outro.mapa);
    EXPECT_FALSE(mv->reservada());
    EXPECT_FALSE(mv->assentar({7, 7}));  // off that map
    EXPECT_TRUE(mv->reservada());
    EXPECT_EQ(Grid::ocupante(m.mapa, {3, 3}), nullptr);  // the old map's cell is given up
    // The old cell (3, 3) does not exist on a 3 × 3 map, so the body has been given some free cell
    // there. The test asks which one instead of fixing it.
    EXPECT_EQ(Grid::ocupante(outro.mapa, mv->celula()), dono(mv));
    // The local map is destroyed at the end of this test, before the fixture's bodies, so the
    // component must stop using it first.
    mv->usar_mapa(m.mapa);
}

TEST_F(Andar, the_drawn_position_slides_back_to_the_cell) {
    MovementComponent* mv = corpo("Corpo", {2, 2});
    int avisos = 0;
    mv->apresentacao_atualizada.connect([&] { ++avisos; });
    ASSERT_TRUE(mv->tentar_passo({1, 0}));
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(mv->posicao_visual(), Grid::centro_de({2, 2}));  // still drawn where it was
    EXPECT_EQ(Grid::posicao_visual_de(dono(mv)), Grid::centro_de({2, 2}));
    // The offset is the drawn position minus the cell's: one cell to the left at the start,
    // shrinking to zero.
    EXPECT_EQ(mv->deslocamento_visual_local(), (Vector2{-48, 0}));
    m.tree.step(0.08);  // half the slide
    EXPECT_EQ(mv->posicao_visual(), (Grid::centro_de({2, 2}) + Vector2{24, 0}));
    EXPECT_TRUE(mv->is_processing());
    // 0.08 + 0.1 s passes the 0.16 s of the slide, and the drawn position stops exactly on the
    // centre without overshooting.
    m.tree.step(0.1);
    EXPECT_EQ(mv->posicao_visual(), Grid::centro_de({3, 2}));
    EXPECT_FALSE(mv->is_processing());  // the frame callback rests between slides
    EXPECT_FALSE(mv->is_moving());
    // At least one notice each for the start, the middle and the end, so whoever draws the body
    // also learns of the final position.
    EXPECT_GE(avisos, 3);
}

// The sprite has a resting offset of (0, -8). The slide is added to it and must leave it intact
// once the body arrives.
TEST_F(Andar, the_body_visual_draws_the_slide_and_the_facing) {
    MovementComponent* mv = corpo("Corpo", {2, 2});
    auto* sprite = dono(mv)->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
    sprite->set_position({0, -8});
    dono(mv)->add_child(std::make_unique<CharacterVisual>());
    ASSERT_TRUE(mv->tentar_passo({-1, 0}));
    EXPECT_EQ(sprite->get_position(), (Vector2{48, -8}));  // still drawn on the old cell
    m.tree.step(0.08);
    EXPECT_EQ(sprite->get_position(), (Vector2{24, -8}));
    m.tree.step(0.1);
    EXPECT_EQ(sprite->get_position(), (Vector2{0, -8}));
    EXPECT_EQ(mv->rumo(), Direction::LEFT);
}

// On a client the server owns the cells, so the mirror writes nothing into the grid. A
// neighbouring cell, diagonals included, is shown as a slide and anything farther as a jump, which
// reassentado reports.
TEST_F(Andar, a_client_mirrors_the_server_cells_and_never_reserves) {
    Papel::definir(Papel::Qual::CLIENTE);
    MovementComponent* mv = corpo("Espelho", {1, 1});
    EXPECT_EQ(mv->celula(), (Celula{1, 1}));
    EXPECT_EQ(Grid::ocupante(m.mapa, {1, 1}), nullptr);
    EXPECT_FALSE(mv->tentar_passo({1, 0}));  // a client never predicts
    int saltos = 0;
    mv->reassentado.connect([&] { ++saltos; });

    // The first call jumps although the cell is already (1, 1), so the signal fires once even
    // without a change of place.
    EXPECT_TRUE(mv->reconciliar_da_rede({1, 1}));  // the first one always jumps
    EXPECT_EQ(saltos, 1);
    EXPECT_FALSE(mv->is_moving());
    EXPECT_TRUE(mv->reconciliar_da_rede({1, 1}));  // the same cell again changes nothing
    EXPECT_EQ(saltos, 1);

    mv->rede_tempo_do_passo = 0.3;
    EXPECT_TRUE(mv->reconciliar_da_rede({2, 2}));  // one cell diagonally: a slide
    EXPECT_EQ(saltos, 1);
    EXPECT_TRUE(mv->is_moving());
    EXPECT_EQ(mv->posicao_visual(), Grid::centro_de({1, 1}));
    EXPECT_EQ(Grid::ocupante(m.mapa, {2, 2}), nullptr);
    m.tree.step(0.3);  // less than 0.3 × √2
    EXPECT_TRUE(mv->is_moving());
    // The diagonal takes 0.3 × √2, about 0.424 s. At 0.3 s it is still running, and at 0.43 s it
    // is over.
    m.tree.step(0.13);
    EXPECT_FALSE(mv->is_moving());
    EXPECT_EQ(mv->posicao_visual(), Grid::centro_de({2, 2}));

    EXPECT_TRUE(mv->reconciliar_da_rede({4, 2}));  // two cells: a jump
    EXPECT_EQ(saltos, 2);
    EXPECT_FALSE(mv->is_moving());
    EXPECT_EQ(mv->posicao_visual(), Grid::centro_de({4, 2}));
}

TEST_F(Andar, only_a_2d_parent_moves_and_leaving_the_tree_frees_the_cell) {
    auto* solto = m.mapa->add_child(std::make_unique<engine::Node>("Solto"));
    auto* inerte = solto->add_child(std::make_unique<MovementComponent>());
    const std::vector<std::string> esperado{
        "MovementComponent: o componente de movimento precisa ser filho de um Node2D."};
    // The whole log is compared, so the misplaced component must complain once and nothing else
    // may be logged. Afterwards it refuses every request below instead of failing.
    EXPECT_EQ(log, esperado);
    EXPECT_FALSE(inerte->tentar_passo({1, 0}));
    EXPECT_FALSE(inerte->assentar({1, 1}));
    EXPECT_EQ(inerte->posicao_visual(), (Vector2{0, 0}));

    MovementComponent* mv = corpo("Corpo", {6, 6});
    ASSERT_TRUE(mv->tentar_passo({0, 1}));
    EXPECT_EQ(Grid::ocupante(m.mapa, {6, 7}), dono(mv));
    // The body is freed in mid-step, when it holds the destination and no longer the cell it came
    // from.
    dono(mv)->queue_free();
    passo_fisico();
    EXPECT_EQ(Grid::ocupante(m.mapa, {6, 7}), nullptr);
}

}  // namespace

/*
 * Plays the short-lived combat visuals on a real scene tree and checks that each behaves for its
 * time and then removes itself. Most tests spawn an effect, hold it through a WeakRef, step the
 * physics clock and expect the handle to turn null. Spawning with a null parent is checked to
 * answer null. The last test differs: it looks at the draw commands of the flight styles and at
 * whether they keep processing.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/animated_sprite2d.hpp"
#include "src/combat/damage_number.hpp"
#include "src/combat/ground_effect.hpp"
#include "src/combat/ground_projectile.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/combat/ranged_visual.hpp"
#include "src/outfits/outfits.hpp"
#include "tests/src/combat/cena_de_combate.hpp"

namespace {

using engine::WeakRef;

class EffectsTest : public ::testing::Test, public teste::CenaDeCombate {};

TEST_F(EffectsTest, a_bola_chega_uma_vez_ou_morre_calada) {
    struct Caso {
        const char* nome;
        Grid::Celula destino;
        bool parede;
        double velocidade;
        int chegadas;
    };
    // The last row asks for speed 0, which is raised to the minimum. At about 1 px/s the ball
    // covers some 4 px in its 4 s, far short of ten cells, so it expires without arriving.
    const Caso casos[] = {
        {"chega", {6, 1}, false, 380.0, 1},
        {"parede no caminho", {6, 1}, true, 380.0, 0},
        {"lenta demais para 4 s", {11, 1}, false, 0.0, 0},  // 1 px/s at least
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each row gets its own scene, so the wall from the second row can't block the third.
        teste::CenaDeCombate cena;
        if (c.parede) {
            cena.m.parede({4, 1});
        }
        WeakRef<GroundProjectile> bola = GroundProjectile::lancar(
            cena.m.mapa, "assets/fx/fireball.png", Grid::centro_de({1, 1}), Grid::centro_de(c.destino), c.velocidade, 2.0);
        ASSERT_TRUE(bola.get());
        EXPECT_EQ(bola->get_z_index(), GroundProjectile::Z);
        EXPECT_GE(bola->velocidade(), GroundProjectile::VELOCIDADE_MINIMA);
        int chegadas = 0;
        bool no_destino = false;
        bola->chegou.connect([&] {
            ++chegadas;
            // The comparison is exact: the ball must sit on the cell's centre when it signals, not
            // just near it. Reading through the weak handle also needs the ball to be alive while
            // chegou is emitted.
            no_destino = bola->get_global_position() == Grid::centro_de(c.destino);
        });
        cena.passos(300);
        EXPECT_EQ(chegadas, c.chegadas);
        EXPECT_EQ(no_destino, c.chegadas == 1);
        // Arrived, blocked or expired, the ball must have freed itself by now.
        EXPECT_FALSE(bola.get());
    }
    EXPECT_EQ(GroundProjectile::lancar(nullptr, "", {}, {}, 1.0), nullptr);
}

TEST_F(EffectsTest, a_bola_fora_de_um_mapa_nao_encontra_paredes) {
    m.parede({4, 1});
    auto* solto = m.tree.get_root()->add_child(std::make_unique<engine::Node2D>("Solto"));
    int chegadas = 0;
    // The path crosses the same walled cell as before, but the parent is not a map, so the ball
    // gets through. The listener is attached before the first step, so it can't miss the arrival.
    GroundProjectile::lancar(solto, "", Grid::centro_de({1, 1}), Grid::centro_de({6, 1}), 1000.0)->chegou.connect(
        [&] { ++chegadas; });
    passos(60);
    EXPECT_EQ(chegadas, 1);
}

TEST_F(EffectsTest, o_efeito_no_chao_toca_uma_vez_no_seu_ritmo) {
    auto folha = std::make_shared<engine::AnimationSet>();
    folha->set_texture("assets/fx/teste.png");
    folha->set_frame_size({96, 96});
    folha->add_animation({"default", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0.0, true});  // authored speed 0, looping
    // The rate passed here has to replace the authored speed of 0, and looping has to be off for
    // this playback, or the effect would never end. Both must be done without touching folha,
    // which other users may share.
    WeakRef<GroundEffect> efeito = GroundEffect::tocar(m.mapa, folha, {100, 100}, 3.0, 24.0);
    ASSERT_TRUE(efeito.get());
    EXPECT_EQ(efeito->get_z_index(), GroundEffect::Z);
    // Scale is relative to a 48 px tile: a 96 px frame is halved, then tripled, giving 1.5.
    EXPECT_DOUBLE_EQ(efeito->sprite()->get_scale().x, 3.0 * 48 / 96);
    // The shared frames keep their loop.
    EXPECT_TRUE(folha->find("default")->loop);
    // Four frames at 24 per second: gone after about a sixth of a second.
    passos(6);
    EXPECT_TRUE(efeito.get());
    passos(8);
    EXPECT_FALSE(efeito.get());

    engine::AnimationSet vazia;
    // Unlike a null set, an empty one is not required to answer null; whatever it creates must be
    // gone after one step.
    WeakRef<GroundEffect> nada = GroundEffect::tocar(m.mapa, std::make_shared<engine::AnimationSet>(vazia), {}, 1.0);
    m.tree.step(0.0);
    EXPECT_FALSE(nada.get());
    EXPECT_EQ(GroundEffect::tocar(nullptr, folha, {}), nullptr);
    EXPECT_EQ(GroundEffect::tocar(m.mapa, nullptr, {}), nullptr);
}

TEST_F(EffectsTest, a_faisca_sem_a_animacao_nao_mostra_nada) {
    WeakRef<HitSpark> boa = HitSpark::spawn(m.mapa, {10, 10}, "fire");
    WeakRef<HitSpark> sem = HitSpark::spawn(m.mapa, {10, 10}, "gelo");
    ASSERT_TRUE(boa.get());
    EXPECT_TRUE(boa->is_playing());
    // No time passes in this step, so the second spark disappears for lack of its animation, not
    // because it played out.
    m.tree.step(0.0);
    EXPECT_FALSE(sem.get());
    passos(30);
    EXPECT_FALSE(boa.get());
    EXPECT_EQ(HitSpark::spawn(nullptr, {}, "magic"), nullptr);
}

TEST_F(EffectsTest, o_numero_sobe_e_some) {
    EXPECT_EQ(DamageNumber::spawn(nullptr, {}, 5), nullptr);
    WeakRef<DamageNumber> n = DamageNumber::spawn(m.mapa, {50, 80}, 17, "ff8f7a");
    ASSERT_TRUE(n.get());
    EXPECT_EQ(n->get_z_index(), DamageNumber::Z);
    EXPECT_EQ(n->tint(), *Outfits::parse_hex("ff8f7a"));
    // Text that isn't a colour falls back to the default tint.
    EXPECT_EQ(DamageNumber::spawn(m.mapa, {}, 1, "nao e cor")->tint(), *Outfits::parse_hex(DamageNumber::TINT));
    passos(21);  // a little over a third of the time
    // Y grows downwards, so rising means a smaller y: more than 10 px above the start at 80.
    EXPECT_LT(n->get_position().y, 80.0 - 10.0);
    EXPECT_LT(n->get_modulate().a, 0.8f);
    passos(30);
    EXPECT_FALSE(n.get());
}

TEST_F(EffectsTest, cada_estilo_de_voo_desenha_retangulos) {
    using S = RangedVisual::Style;
    for (S estilo : {S::SPIRIT, S::HEX, S::SAND, S::ARROW}) {
        SCOPED_TRACE(static_cast<int>(estilo));
        auto* v = m.mapa->add_child(std::make_unique<RangedVisual>(estilo));
        EXPECT_EQ(v->phase(), -1);
        m.tree.step(1.0 / 24.0);
        m.tree.step(1.0 / 24.0);
        // Nothing renders in a test, so the command list has to be built by hand before it is
        // read.
        v->update_draw_commands();
        ASSERT_FALSE(v->get_draw_commands().empty());
        for (const auto& cmd : v->get_draw_commands()) {
            EXPECT_EQ(cmd.kind, engine::DrawCommand::Kind::RECT);
        }
        m.tree.step(0.2);
        // After about 0.28 s in total the arrow has stopped processing, while the other styles go
        // on animating.
        EXPECT_EQ(v->is_processing(), estilo != S::ARROW);
    }
}

}  // namespace

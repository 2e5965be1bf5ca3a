/*
 * Checks the automatic attack: its rhythm, reach, line of sight, mana cost, when a target is
 * dropped, and projectiles. `Combate` sets up a player body at cell (2, 2) with a
 * `CombatComponent` and an enemy at (4, 2), and records what the component signals and what is
 * logged. The tests change one condition, advance by physics steps and compare the records. Swings
 * happen inside those steps, so setting a target has no visible hit until `passos` is called.
 */
#include "src/entities/components/combat_component.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "src/combat/projectile.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/progression_data.hpp"
#include "src/entities/components/stats_component.hpp"
#include "tests/src/combat/cena_de_combate.hpp"

namespace {

using teste::AlvoDeTeste;

// Kept apart from the gtest fixture so that table tests can build a fresh scene for each case as a
// local variable.
class Combate : public teste::CenaDeCombate {
public:
    Combate() {
        corpo = alvo({2, 2}, "Corpo", Const::GROUP_PLAYER);
        inimigo = alvo({4, 2});
        ataque = std::make_shared<AttackData>();
        // Equal bounds make each hit deal exactly 5, so the damage received also tells how many
        // hits landed.
        ataque->damage_min = ataque->damage_max = 5;
        combate = corpo->add_child(std::make_unique<CombatComponent>());
        combate->attack = ataque;
        combate->attack_performed.connect([this](engine::Node*, int64_t dano) {
            golpes_em.push_back(static_cast<int>(m.tree.get_physics_frame_count()));
            danos.push_back(dano);
        });
        combate->target_out_of_range.connect([this](bool fora) { faixa.push_back(fora); });
        combate->target_changed.connect([this](engine::Node* n) { trocas.push_back(n); });
        // The sink is global and captures `this`, so the destructor has to clear it before the
        // object goes away. With two scenes alive, the newer one receives the lines.
        engine::Log::set_sink([this](engine::LogLevel, std::string_view l) { log.emplace_back(l); });
    }
    ~Combate() { engine::Log::set_sink({}); }

    bool disse(std::string_view trecho) const {
        for (const std::string& l : log) {
            if (l.find(trecho) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    AlvoDeTeste* corpo = nullptr;
    AlvoDeTeste* inimigo = nullptr;
    std::shared_ptr<AttackData> ataque;
    CombatComponent* combate = nullptr;
    std::vector<int> golpes_em;  // physics frame of each swing
    std::vector<int64_t> danos;
    std::vector<bool> faixa;
    std::vector<engine::Node*> trocas;
    std::vector<std::string> log;
};

// The fixture is itself a `Combate`, so tests can use its members without a prefix.
class CombatComponentTest : public ::testing::Test, public Combate {};

TEST_F(CombatComponentTest, a_cadencia_segue_os_ataques_por_segundo) {
    struct Caso {
        double aps;
        int intervalo;  // steps
    };
    // At 60 steps per second, 3 attacks per second leave 20 steps between swings. A rate of 0 does
    // not divide by zero or stop the attack: it is raised to a slow minimum of one swing in 1200
    // steps, or 20 seconds.
    for (const Caso c : {Caso{1.0, 60}, Caso{2.0, 30}, Caso{3.0, 20}, Caso{0.0, 1200}}) {
        SCOPED_TRACE(c.aps);
        Combate t;
        t.ataque->attacks_per_second = c.aps;
        t.combate->set_target(t.inimigo);
        // The first swing comes on the first step, so two intervals plus one step hold exactly
        // three: for 60 steps, at steps 1, 61 and 121. Three hits of 5 make the 15 checked below.
        t.passos(2 * c.intervalo + 1);
        ASSERT_EQ(t.golpes_em.size(), 3u);
        EXPECT_EQ(t.golpes_em[1] - t.golpes_em[0], c.intervalo);
        EXPECT_EQ(t.golpes_em[2] - t.golpes_em[1], c.intervalo);
        EXPECT_EQ(t.inimigo->recebido, 15);
    }
}

TEST_F(CombatComponentTest, o_alcance_conta_casas_e_avisa_so_na_mudanca) {
    inimigo->set_position(Grid::centro_de({5, 2}));  // 3 cells: in range of 160 px
    combate->set_target(inimigo);
    passos(1);
    EXPECT_EQ(golpes_em.size(), 1u);
    EXPECT_TRUE(faixa.empty());
    // Distance is the larger of the two axis differences: from (2, 2) to (6, 5) that is max(4, 3)
    // = 4 cells, or 192 px, past the reach of 160.
    inimigo->set_position(Grid::centro_de({6, 5}));  // 4 cells
    passos(90);
    EXPECT_EQ(golpes_em.size(), 1u);
    // Ninety steps out of range give a single notice, because the signal fires on the change and
    // not on each step. The target is kept.
    EXPECT_EQ(faixa, std::vector<bool>{true});
    EXPECT_EQ(combate->target(), inimigo);
    inimigo->set_position(Grid::centro_de({3, 3}));
    passos(1);
    EXPECT_EQ(faixa, (std::vector<bool>{true, false}));
    EXPECT_EQ(golpes_em.size(), 2u);  // the cooldown ran down meanwhile
}

TEST_F(CombatComponentTest, a_parede_para_os_golpes_sem_largar_o_alvo) {
    // The wall stands on the cell between body and enemy. Blocked sight is reported through the
    // same signal as being too far away.
    m.parede({3, 2});
    combate->set_target(inimigo);
    passos(5);
    EXPECT_TRUE(golpes_em.empty());
    EXPECT_FALSE(combate->tem_linha_de_visao());
    EXPECT_EQ(combate->target(), inimigo);
    EXPECT_EQ(faixa, std::vector<bool>{true});
    // The component shares this `AttackData`, so the change works on the next step without setting
    // the target again.
    ataque->requires_line_of_sight = false;
    passos(1);
    EXPECT_EQ(golpes_em.size(), 1u);
}

TEST_F(CombatComponentTest, sem_mana_espera_e_golpeia_no_passo_em_que_basta) {
    auto nova = std::make_unique<StatsComponent>();
    nova->progression = std::make_shared<ProgressionData>();
    auto* ficha = corpo->add_child(std::move(nova));
    ficha->setup_flat(100, 20);
    // Set after `setup_flat`, which would otherwise overwrite it; 3 is short of the cost of 5.
    ficha->mana = 3;
    combate->stats = ficha;
    ataque->mana_cost = 5;
    combate->set_target(inimigo);
    passos(10);
    EXPECT_TRUE(golpes_em.empty());
    // Waiting for mana must not start the cooldown; otherwise the swing could not come on the very
    // step in which mana becomes enough.
    EXPECT_EQ(combate->cooldown_left(), 0.0);
    EXPECT_EQ(combate->target(), inimigo);
    ficha->mana = 5;
    passos(1);
    EXPECT_EQ(golpes_em.size(), 1u);
    EXPECT_EQ(ficha->mana, 0);
}

TEST_F(CombatComponentTest, alvo_que_deixa_de_valer_e_largado) {
    struct Caso {
        const char* nome;
        // A plain function pointer is enough because the lambdas capture nothing; each one gets
        // the scene it is to change.
        void (*mudar)(Combate&);
    };
    const Caso casos[] = {
        {"alvo morre", [](Combate& t) { t.inimigo->vivo = false; }},
        {"alvo liberado", [](Combate& t) { t.inimigo->queue_free(); }},
        {"alvo oculto", [](Combate& t) { t.inimigo->set_meta("admin_invisible", true); }},
        {"corpo oculto", [](Combate& t) { t.corpo->set_meta("admin_invisible", true); }},
        {"alvo em outro mapa", [](Combate& t) { t.inimigo->reparent(t.outro_mapa()); }},
        {"corpo morre", [](Combate& t) { t.corpo->vivo = false; }},
        {"sem ataque", [](Combate& t) { t.combate->attack.reset(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Combate t;
        t.combate->set_target(t.inimigo);
        t.combate->set_target(t.inimigo);  // the same target again says nothing
        t.passos(1);
        c.mudar(t);
        t.passos(1);
        EXPECT_EQ(t.combate->target(), nullptr);
        // Dropping the target is announced as a change to null, and just once. The single swing is
        // the one made before the condition changed.
        EXPECT_EQ(t.trocas, (std::vector<engine::Node*>{t.inimigo, nullptr}));
        EXPECT_EQ(t.golpes_em.size(), 1u);
    }
}

TEST_F(CombatComponentTest, so_a_autoridade_golpeia) {
    Papel::definir(Papel::Qual::CLIENTE);
    combate->set_target(inimigo);
    // Cell (9, 2) is 7 cells away, so the enemy is out of reach from the first step on.
    inimigo->set_position(Grid::centro_de({9, 2}));
    passos(5);
    EXPECT_TRUE(golpes_em.empty());
    EXPECT_EQ(faixa, std::vector<bool>{true});  // the range state still follows
}

TEST_F(CombatComponentTest, o_ataque_a_distancia_lanca_da_boca_e_treina_no_acerto) {
    ataque->projectile_scene = "src/combat/projectiles/arrow";
    ataque->impact_effect = "physical";
    // The reach is 288 px, or 6 cells, and the enemy stands 5 cells away.
    ataque->attack_range = 48 * 6;
    inimigo->set_position(Grid::centro_de({7, 2}));
    auto* skills = corpo->add_child(std::make_unique<SkillsComponent>());
    skills->target_budget = 1000;
    combate->skills = skills;
    combate->trained_skill = SkillsComponent::Skill::DISTANCE;
    auto* boca = corpo->add_child(std::make_unique<engine::Node2D>("Boca"));
    boca->set_position({10, -6});
    combate->muzzle = boca;
    combate->set_target(inimigo);
    passos(1);
    Projectile* tiro = nullptr;
    for (engine::Node* f : m.mapa->get_children()) {
        // Keeps the first projectile found among the map's children; the shot is added to the map
        // and not to the body, so it does not move along with the shooter.
        tiro = tiro ? tiro : f->as<Projectile>();
    }
    ASSERT_NE(tiro, nullptr);
    EXPECT_EQ(tiro->damage(), danos.at(0));
    EXPECT_EQ(tiro->target(), inimigo);
    EXPECT_DOUBLE_EQ(tiro->speed(), ataque->projectile_speed);
    EXPECT_EQ(tiro->impact(), "physical");
    // The shot starts at the muzzle: the centre of cell (2, 2) is 2 * 48 + 24 = 120 on both axes,
    // so it appears at (130, 114).
    EXPECT_NEAR(tiro->get_global_position().x, Grid::centro_de({2, 2}).x + 10, 1e-6);
    EXPECT_NEAR(tiro->get_global_position().y, Grid::centro_de({2, 2}).y - 6, 1e-6);
    // A ranged swing is already counted in `danos` at launch, but the damage arrives with the
    // projectile.
    EXPECT_EQ(inimigo->recebido, 0);
    passos(59);
    EXPECT_EQ(inimigo->recebido, 5);
    EXPECT_EQ(skills->training_hits(SkillsComponent::Skill::DISTANCE), 0);
    // The points must go to the skill chosen in `trained_skill`, and none to melee.
    EXPECT_GT(skills->points(SkillsComponent::Skill::DISTANCE), 0);
    EXPECT_EQ(skills->points(SkillsComponent::Skill::MELEE), 0);
}

TEST_F(CombatComponentTest, uma_cena_que_nao_e_projetil_nao_lanca_nada) {
    // The scene exists and can be built, but its root is a plain `Node2D`, so the failure comes
    // from the type and not from a missing name.
    m.tree.scene_registry().register_scene("src/combat/projectiles/pedra",
                                           [] { return std::make_unique<engine::Node2D>("Pedra"); });
    ataque->projectile_scene = "src/combat/projectiles/pedra";
    combate->set_target(inimigo);
    passos(1);
    EXPECT_TRUE(disse(CombatComponent::ERRO_DE_CENA));
    EXPECT_EQ(golpes_em.size(), 1u);
    // The failed launch still counts as a swing and starts the cooldown, so it is not tried again
    // on every step.
    EXPECT_GT(combate->cooldown_left(), 0.0);
    passos(120);
    EXPECT_EQ(inimigo->recebido, 0);
}

TEST_F(CombatComponentTest, fora_de_um_corpo_2d_nunca_ataca) {
    // The parent is an `engine::Node` without a position, so there is nothing to measure distance
    // from; the component logs this and deals no damage.
    auto* solto = m.mapa->add_child(std::make_unique<engine::Node>("Solto"));
    auto* c = solto->add_child(std::make_unique<CombatComponent>());
    c->attack = ataque;
    c->set_target(inimigo);
    passos(3);
    EXPECT_TRUE(disse("not the child of a 2D body"));
    EXPECT_EQ(inimigo->recebido, 0);
}

}  // namespace

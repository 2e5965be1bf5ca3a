// The boss in its chamber on the starting map: its cycle of sweep, vortices
// and regeneration stepped second by second with the injected clock, the
// block its blade strikes, whom it picks, and its vortices' ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/world2d/scene_registry.hpp"
#include "src/boss/anubis/anubis_boss.hpp"
#include "src/core/eventos_do_mundo.hpp"
#include "src/boss/anubis/anubis_vortex.hpp"
#include "src/core/definitions.hpp"
#include "src/core/monster_data.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "tests/src/world/masmorra_de_teste.hpp"

namespace {

using Celula = Grid::Celula;

constexpr Celula CHEFE_EM{105, 70};  // the middle of the boss chamber
constexpr double DT = 1.0 / 60.0;

// One announcement of the boss: the action's name, the scene's time when it came and the cells it
// covers.
struct Telegrafia {
    std::string acao;
    double quando;
    std::vector<Celula> casas;
};

// The boss scene placed at `onde` in place of the map's own boss; `respawn`
// (when not negative) is the seconds it stays dead.
Monster* colocar_chefe(MasmorraDeTeste& cena, Celula onde, double respawn = -1.0) {
    // The map brings its own boss, which would act and announce beside the one placed here.
    cena.sem_chefe();
    std::unique_ptr<Monster> corpo = cena.tree.scene_registry().instantiate_as<Monster>(AnubisBoss::CENA, Monster::CLASSE);
    EXPECT_TRUE(corpo);
    if (!corpo) {
        return nullptr;
    }
    if (respawn >= 0.0) {
        // The species data is swapped while the body is still outside the tree, so it enters the
        // map with the wanted respawn time. com_respawn() is given the loaded data and the
        // seconds, and the body takes its result.
        corpo->data = MasmorraDeTeste::com_respawn(
            *Definitions::of(cena.tree).loader().load_as<MonsterData>(AnubisBoss::DADOS), respawn);
    }
    corpo->set_position(Grid::centro_de(onde));
    return cena.mapa->add_child(std::move(corpo));
}

// The boss scene placed in the chamber, with what it announces recorded.
class Chefe : public ::testing::Test {
protected:
    Monster* criar(Celula onde = CHEFE_EM, double respawn = -1.0) {
        monstro = colocar_chefe(cena, onde, respawn);
        // The boss's behaviour is a child node of the monster's body: `monstro` carries health, AI
        // and combat, while `chefe` carries the cycle and its signals.
        chefe = monstro->get_node_as<AnubisBoss>(AnubisBoss::NOME);
        EXPECT_NE(chefe, nullptr);
        chefe->telegrafou.connect([this](const std::string& a, double, const std::vector<Celula>& casas) {
            feitos.push_back({a, cena.tempo, casas});
        });
        // This signal comes for each blow, also for one that hits nobody, and then `quem` is null.
        // `golpes` therefore counts swings, and `atingido` tells whether the last one found a
        // victim.
        chefe->golpeou.connect([this](engine::Node* quem, int64_t dano) {
            atingido = quem;
            dano_do_golpe = dano;
            golpes++;
        });
        return monstro;
    }
    // Keeps the boss where it stands and without its automatic attack, so
    // only its own attacks act.
    void imovel() {
        // Stopping the AI's processing is not enough, because the boss turns it on again when a
        // sweep ends. Without a behaviour and an attack, the AI and combat have nothing to carry
        // out even then. criar() must have run before.
        monstro->ai->behavior = nullptr;
        monstro->ai->set_physics_process(false);
        monstro->combat->attack = nullptr;
    }
    // Steps until the boss announces something, at most `segundos`.
    const Telegrafia* ate_anunciar(double segundos) {
        const std::size_t antes = feitos.size();
        for (double t = 0.0; t < segundos && feitos.size() == antes; t += DT) {
            cena.passo();
        }
        return feitos.size() > antes ? &feitos.back() : nullptr;
    }
    int vortices() const {
        int n = 0;
        for (engine::Node* f : cena.mapa->get_children()) {
            // A vortex that has ended stays a child until it is freed, so those queued for
            // deletion are not counted.
            n += dynamic_cast<AnubisVortex*>(f) && !f->is_queued_for_deletion() ? 1 : 0;
        }
        return n;
    }

    MasmorraDeTeste cena;
    Monster* monstro = nullptr;
    AnubisBoss* chefe = nullptr;
    std::vector<Telegrafia> feitos;
    engine::Node* atingido = nullptr;
    int64_t dano_do_golpe = 0;
    int golpes = 0;
};

TEST_F(Chefe, its_cycle_sweeps_casts_vortices_and_regenerates_on_its_cooldowns) {
    criar();
    auto* alvo = cena.jogador("Alvo", CHEFE_EM + Celula{0, 2});
    cena.passo();
    ASSERT_FALSE(chefe->inerte());
    // The sweep's cooldown starts at 2 s when the boss is made and has lost exactly one step here,
    // so a new boss does not strike at once.
    EXPECT_NEAR(chefe->recarga("slash"), 2.0 - DT, 1e-9);

    // About 2 s after it was made, the player within 3 cells draws a sweep:
    // the AI and attack held, the blade landing 4/14 s (18 steps) later.
    const Telegrafia* golpe = ate_anunciar(3.0);
    ASSERT_NE(golpe, nullptr);
    EXPECT_EQ(golpe->acao, "slash");
    EXPECT_NEAR(golpe->quando, 2.0, 2 * DT);
    // Three cells wide and two deep make six.
    EXPECT_EQ(golpe->casas.size(), 6u);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(AnubisBoss::AVISO_SLASH));
    EXPECT_EQ(chefe->fase(), AnubisBoss::Fase::VARRENDO);
    EXPECT_FALSE(monstro->ai->is_physics_processing());
    EXPECT_FALSE(monstro->combat->is_physics_processing());
    EXPECT_EQ(engine::read_text(chefe->estado(), "fase"), "slash");
    const int64_t vida_antes = alvo->stats->health;
    // 17 steps are 0.283 s, still short of 4/14 = 0.286 s; the 18th brings 0.300 s and passes it.
    for (int i = 0; i < 17; ++i) {
        cena.passo();
    }
    EXPECT_EQ(golpes, 0) << "not before the 18th step";
    cena.passo();
    ASSERT_EQ(golpes, 1);
    EXPECT_EQ(atingido, alvo);
    EXPECT_GE(dano_do_golpe, AnubisBoss::SLASH_DANO_MIN);
    EXPECT_LE(dano_do_golpe, AnubisBoss::SLASH_DANO_MAX);
    // The loss may be larger than the blow, since other damage in the same span is not ruled out;
    // it can never be smaller.
    EXPECT_GE(vida_antes - alvo->stats->health, dano_do_golpe);
    // The blow falls part of the way through the sweep. This runs out the rest of it, plus one
    // step, so that the boss is idle again and has released its AI and attack.
    cena.passar(AnubisBoss::SLASH_TOTAL - AnubisBoss::SLASH_AVISO + DT);
    EXPECT_EQ(chefe->fase(), AnubisBoss::Fase::PARADO);
    EXPECT_TRUE(monstro->ai->is_physics_processing());
    EXPECT_TRUE(monstro->combat->is_physics_processing());

    // At about 6 s, five vortices around it, none under the target, none on
    // a wall; the AI goes on while it casts.
    const Telegrafia* lancou = ate_anunciar(4.0);
    ASSERT_NE(lancou, nullptr);
    EXPECT_EQ(lancou->acao, "cast");
    EXPECT_NEAR(lancou->quando, 6.0, 2 * DT);
    ASSERT_EQ(lancou->casas.size(), 5u);
    EXPECT_EQ(vortices(), 5);
    // Taken when the cast is announced, because the player's cell at that moment is the one the
    // vortices had to avoid.
    const Celula sob_o_alvo = Grid::celula_logica_de(alvo);
    for (Celula c : lancou->casas) {
        EXPECT_NE(c, sob_o_alvo);
        EXPECT_FALSE(Grid::bloqueada_por_tile(cena.mapa, c));
        EXPECT_LE(Grid::distancia(c, Grid::celula_logica_de(monstro)), AnubisBoss::VORTEX_ESPALHAMENTO);
    }
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(AnubisBoss::AVISO_VORTICES));
    EXPECT_EQ(chefe->fase(), AnubisBoss::Fase::LANCANDO);
    EXPECT_TRUE(monstro->ai->is_physics_processing());

    // Below half its health, the regeneration at 12 s comes before all else:
    // 5 s held, ten heals of 2 % of its maximum.
    const int64_t maximo = monstro->stats->max_health();
    // The product comes before the division to keep the integer arithmetic exact enough: a maximum
    // of 1000 gives 490, under the half of 500.
    monstro->stats->health = maximo * 49 / 100;
    const Telegrafia* regen = nullptr;
    // The player is still within reach, so sweeps may be announced before the regeneration. Up to
    // four announcements are looked at, and each must come no later than the 12 s mark.
    for (int i = 0; i < 4 && (!regen || regen->acao != "regen"); ++i) {
        regen = ate_anunciar(7.0);
        ASSERT_NE(regen, nullptr);
        EXPECT_LE(regen->quando, 12.0 + 2 * DT);
    }
    ASSERT_EQ(regen->acao, "regen");
    EXPECT_NEAR(regen->quando, 12.0, 2 * DT);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(AnubisBoss::AVISO_REGEN));
    EXPECT_FALSE(monstro->ai->is_physics_processing());
    const int64_t vida = monstro->stats->health;
    cena.passar(AnubisBoss::REGEN_DURACAO);
    // Ten heals of about 2 % raise 49 % to about 69 %, so the maximum does not cut any of them
    // short and the sum can be compared exactly.
    EXPECT_EQ(monstro->stats->health - vida, 10 * AnubisBoss::cura_por_tique(maximo));
    EXPECT_EQ(chefe->fase(), AnubisBoss::Fase::PARADO);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(AnubisBoss::AVISO_VOLTA));
    EXPECT_TRUE(monstro->ai->is_physics_processing());
    // The cooldown runs from the start of the regeneration and not from its end, so the time spent
    // healing is already taken off.
    EXPECT_NEAR(chefe->recarga("regen"), AnubisBoss::REGEN_RECARGA - AnubisBoss::REGEN_DURACAO, 1e-6);
}

// On a server the warnings and the vortices go out as the world's game
// events, so a client sees what is about to hurt it.
TEST_F(Chefe, its_warnings_and_vortices_are_told_as_the_worlds_events) {
    std::vector<std::pair<engine::Node*, engine::Variant>> eventos;
    // The emitter is one static hook for the whole world. The lambda writes to the local
    // `eventos`, so it has to be removed before this function ends.
    EventosDoMundo::emissor = [&](engine::Node& origem, const engine::Variant& e) { eventos.emplace_back(&origem, e); };
    criar();
    cena.jogador("Alvo", CHEFE_EM + Celula{0, 2});
    cena.passo();
    ASSERT_NE(ate_anunciar(3.0), nullptr);
    // One sweep gives one event, with the boss's body as its origin. The event says "varrida"
    // where the local signal says "slash", so the two sets of names must not be mixed.
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0].first, monstro);
    EXPECT_EQ(engine::read_text(eventos[0].second, "tipo"), EventosDoMundo::TELEGRAFO);
    EXPECT_EQ(engine::read_text(eventos[0].second, "acao"), "varrida");
    EXPECT_EQ(engine::read_array(eventos[0].second, "celulas").size(), 6u);
    // The duration told is that of the whole sweep, including what follows the blow, not just the
    // time until the blade lands.
    EXPECT_NEAR(engine::read_real(eventos[0].second, "duracao"), AnubisBoss::SLASH_TOTAL, 1e-9);

    cena.passar(AnubisBoss::SLASH_TOTAL);
    ASSERT_NE(ate_anunciar(4.0), nullptr);
    // Index 0 is still the sweep, 1 is the warning of the cast and 2 to 6 are the vortices, each
    // sent with the vortex itself as origin.
    ASSERT_EQ(eventos.size(), 7u) << "the cast's warning and its five vortices";
    EXPECT_EQ(engine::read_text(eventos[1].second, "acao"), "vortices");
    for (std::size_t i = 2; i < eventos.size(); ++i) {
        EXPECT_EQ(engine::read_text(eventos[i].second, "tipo"), EventosDoMundo::VORTICE);
        EXPECT_NE(dynamic_cast<AnubisVortex*>(eventos[i].first), nullptr);
        EXPECT_GT(engine::read_real(eventos[i].second, "duracao"), 0.0);
    }
    eventos.clear();
    cena.passar(AnubisBoss::VORTEX_DURACAO + DT);
    int fechados = 0;
    for (const auto& [origem, e] : eventos) {
        // The boss goes on fighting while the vortices run, so its own warnings can be among these
        // events and are passed over by type.
        if (engine::read_text(e, "tipo") == EventosDoMundo::VORTICE) {
            // A duration of 0 is the sign that a vortex has closed; at its opening the value was
            // positive.
            EXPECT_EQ(engine::read_real(e, "duracao"), 0.0);
            ++fechados;
        }
    }
    EXPECT_EQ(fechados, 5) << "each vortex says when it ends";
    EventosDoMundo::emissor = nullptr;
}

TEST_F(Chefe, a_player_thirteen_cells_away_draws_nothing_special) {
    criar();
    imovel();
    cena.jogador("Longe", CHEFE_EM + Celula{13, 0});
    // Eight seconds are more than the 2 s of the sweep and the 6 s of the cast, so the silence
    // comes from the distance and not from a cooldown.
    EXPECT_EQ(ate_anunciar(8.0), nullptr);
    EXPECT_EQ(vortices(), 0);
}

TEST_F(Chefe, below_half_health_the_ready_regeneration_comes_first_at_half_it_does_not) {
    struct Caso {
        int por_cento;
        const char* primeiro;
    };
    // With everything ready and the player beside the boss, 49 % starts the regeneration. At
    // exactly 50 % it is not allowed, and the cast then goes before the sweep.
    for (const Caso& c : {Caso{49, "regen"}, Caso{50, "cast"}}) {
        SCOPED_TRACE(c.por_cento);
        // A scene of its own for each case, because the first one's boss has already spent a
        // cooldown.
        MasmorraDeTeste outra;
        Monster* m = colocar_chefe(outra, CHEFE_EM);
        auto* boss = m->get_node_as<AnubisBoss>(AnubisBoss::NOME);
        std::vector<std::string> acoes;
        boss->telegrafou.connect([&](const std::string& a, double, const std::vector<Celula>&) { acoes.push_back(a); });
        // Out of reach until every cooldown has run out, then beside it.
        auto* j = outra.jogador("Jogador", CHEFE_EM + Celula{20, 0});
        // The longest of the three waits is the regeneration's 12 s, so after 12.5 s they are all
        // over and only the order of choice is left to decide.
        outra.passar(12.5);
        ASSERT_TRUE(acoes.empty());
        m->stats->health = m->stats->max_health() * c.por_cento / 100;
        // The boss's AI is still on here, so its present cell is asked for instead of assuming
        // where it was placed.
        j->ir(Grid::celula_logica_de(m) + Celula{0, 1});
        outra.passar(0.1);
        ASSERT_FALSE(acoes.empty());
        EXPECT_EQ(acoes.front(), c.primeiro);
    }
}

TEST(AnubisBossRules, each_heal_is_two_percent_of_the_maximum_rounded_and_at_least_one) {
    struct Caso {
        int64_t maximo;
        int64_t cura;
    };
    // 125 gives 2.5 and is rounded up to 3, and 30 gives 0.6 and becomes 1. A maximum of 0 gives 0
    // and is raised to the least heal of 1.
    for (const Caso& c : {Caso{30, 1}, Caso{1000, 20}, Caso{4000, 80}, Caso{1, 1}, Caso{0, 1}, Caso{125, 3}}) {
        SCOPED_TRACE(c.maximo);
        EXPECT_EQ(AnubisBoss::cura_por_tique(c.maximo), c.cura);
    }
}

TEST(AnubisBossRules, the_blade_strikes_three_cells_wide_and_two_deep_in_front) {
    const Celula de{10, 10};
    struct Caso {
        const char* nome;
        Celula frente;
        std::vector<Celula> casas;
    };
    const Caso casos[] = {
        {"down", Grid::SUL, {{10, 11}, {11, 11}, {9, 11}, {10, 12}, {11, 12}, {9, 12}}},
        {"up", Grid::NORTE, {{10, 9}, {9, 9}, {11, 9}, {10, 8}, {9, 8}, {11, 8}}},
        {"left", Grid::OESTE, {{9, 10}, {9, 9}, {9, 11}, {8, 10}, {8, 9}, {8, 11}}},
        {"right", Grid::LESTE, {{11, 10}, {11, 11}, {11, 9}, {12, 10}, {12, 11}, {12, 9}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The vectors are compared in order too. Each row starts with its middle cell, followed by
        // the side found by swapping the x and y of the front: for west (-1, 0) that is (0, -1),
        // so (9, 10) is followed by (9, 9).
        EXPECT_EQ(AnubisBoss::casas_do_golpe(de, c.frente), c.casas);
    }
}

// The player stands in front when the sweep starts, then moves: the blow
// lands 4/14 s after the notice wherever the player is then.
TEST_F(Chefe, the_blow_lands_only_inside_the_block_in_front) {
    struct Caso {
        const char* nome;
        Celula depois;  // from the boss's cell, which faces down
        bool atingido;
    };
    const Caso casos[] = {
        {"in front", {0, 1}, true},      {"in front, side", {1, 1}, true}, {"two deep", {0, 2}, true},
        {"two deep, side", {-1, 2}, true}, {"beside", {1, 0}, false},      {"behind", {0, -1}, false},
        {"past the side", {2, 1}, false},  {"three deep", {0, 3}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        MasmorraDeTeste outra;
        Monster* m = colocar_chefe(outra, CHEFE_EM);
        // The boss must keep its cell, since the positions of the table are counted from there,
        // and without its automatic attack it cannot hurt the player by other means.
        m->ai->behavior = nullptr;
        m->combat->attack = nullptr;
        auto* boss = m->get_node_as<AnubisBoss>(AnubisBoss::NOME);
        int golpes_aqui = 0;
        engine::Node* quem = nullptr;
        boss->golpeou.connect([&](engine::Node* n, int64_t) {
            ++golpes_aqui;
            quem = n;
        });
        // Standing right below the boss both draws the sweep and makes it face down, which the
        // table takes for granted.
        auto* j = outra.jogador("Jogador", CHEFE_EM + Celula{0, 1});
        // One step past the 2 s cooldown the sweep has begun, while the blow is still more than a
        // quarter of a second away. That leaves room to move the player in between.
        outra.passar(2.0 + DT);
        ASSERT_EQ(boss->fase(), AnubisBoss::Fase::VARRENDO);
        ASSERT_EQ(m->movement->facing, Direction::DOWN);
        // Puts the player on the new cell at once, without a walk that could last past the blow. A
        // refused cell stops the test instead of measuring from the wrong place.
        ASSERT_TRUE(j->movement->assentar(CHEFE_EM + c.depois));
        outra.passar(AnubisBoss::SLASH_TOTAL);
        // The blow is reported also when it misses, so one swing is expected in every case and
        // only the victim differs.
        ASSERT_EQ(golpes_aqui, 1);
        EXPECT_EQ(quem != nullptr, c.atingido);
    }
}

TEST_F(Chefe, only_the_nearest_player_can_be_struck_and_a_wall_spares_it) {
    // A second player in the block is spared while a nearer one stands
    // outside it.
    {
        criar();
        imovel();
        auto* perto = cena.jogador("Perto", CHEFE_EM + Celula{0, 1});
        auto* longe = cena.jogador("Longe", CHEFE_EM + Celula{1, 2});
        cena.passar(2.0 + DT);
        ASSERT_EQ(chefe->fase(), AnubisBoss::Fase::VARRENDO);
        // At (-1, 0) this player is beside the boss and out of the block, but still nearer than
        // the one at (1, 2), who stands inside it.
        ASSERT_TRUE(perto->movement->assentar(CHEFE_EM + Celula{-1, 0}));
        cena.passar(AnubisBoss::SLASH_TOTAL);
        ASSERT_EQ(golpes, 1);
        // The blade checks only the nearest player against the block. It does not go on to the
        // next one when that player is outside.
        EXPECT_EQ(atingido, nullptr);
        EXPECT_EQ(longe->stats->health, longe->stats->max_health());
    }
    // The chamber's pillar at (97, 65) stands between the boss and a player
    // two cells in front.
    MasmorraDeTeste outra;
    // Checks the map before relying on it: without this pillar the player would simply be in the
    // open and the result would say nothing about walls.
    ASSERT_TRUE(Grid::bloqueada_por_tile(outra.mapa, {97, 65}));
    Monster* m = colocar_chefe(outra, {97, 64});
    m->ai->behavior = nullptr;
    m->combat->attack = nullptr;
    auto* boss = m->get_node_as<AnubisBoss>(AnubisBoss::NOME);
    engine::Node* quem = nullptr;
    int n = 0;
    boss->golpeou.connect([&](engine::Node* a, int64_t) {
        quem = a;
        ++n;
    });
    auto* j = outra.jogador("AtrasDoPilar", {97, 66});
    // Covers the 2 s of cooldown and the 0.286 s until the blow, with some time to spare.
    outra.passar(2.5 + DT);
    // The swing is still made and reported; the wall takes away its victim, not the attack.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(quem, nullptr);
    EXPECT_EQ(j->stats->health, j->stats->max_health());
}

TEST_F(Chefe, a_hidden_or_ignored_administrator_is_never_its_target) {
    criar();
    imovel();
    auto* invisivel = cena.jogador("Invisivel", CHEFE_EM + Celula{0, 1});
    invisivel->set_meta("admin_invisible", true);
    auto* ignorado = cena.jogador("Ignorado", CHEFE_EM + Celula{1, 1});
    ignorado->set_meta("admin_ignore_aggro", true);
    // In seven seconds both the sweep and the cast become ready, and both administrators are close
    // enough to draw them.
    EXPECT_EQ(ate_anunciar(7.0), nullptr) << "nobody it may notice";
    auto* jogador = cena.jogador("Jogador", CHEFE_EM + Celula{-1, 2});
    // The cooldowns ran out while there was nobody to attack, so one second is plenty once an
    // ordinary player appears.
    const Telegrafia* primeiro = ate_anunciar(1.0);
    ASSERT_NE(primeiro, nullptr);
    ASSERT_EQ(primeiro->acao, "cast");
    // The vortices spare the player it targets, not the administrators.
    for (Celula c : primeiro->casas) {
        EXPECT_NE(c, Grid::celula_logica_de(jogador));
    }
    const Telegrafia* golpe = ate_anunciar(2.0);
    ASSERT_NE(golpe, nullptr);
    ASSERT_EQ(golpe->acao, "slash");
    cena.passar(AnubisBoss::SLASH_TOTAL);
    // Both administrators stand nearer and in the same block, so they are left out before the
    // nearest player is chosen, not after.
    EXPECT_EQ(atingido, jogador);
}

TEST_F(Chefe, without_a_free_cell_in_twenty_tries_the_vortices_open_on_its_own_cell) {
    criar();
    imovel();
    const Celula junto{0, 4};  // beyond the sweep's reach
    cena.jogador("Alvo", CHEFE_EM + junto);
    // Stops just short of the cast at 6 s, so the numbers queued below are there for the vortices'
    // draws.
    cena.passar(5.9);
    // Every try lands on the target's cell, which is always refused.
    for (int i = 0; i < AnubisBoss::VORTEX_QUANTOS * AnubisBoss::VORTEX_TENTATIVAS; ++i) {
        cena.os.scripted_rng.push_int(junto.x);
        cena.os.scripted_rng.push_int(junto.y);
    }
    const Telegrafia* lancou = ate_anunciar(0.5);
    ASSERT_NE(lancou, nullptr);
    ASSERT_EQ(lancou->acao, "cast");
    EXPECT_EQ(lancou->casas, std::vector<Celula>(AnubisBoss::VORTEX_QUANTOS, CHEFE_EM));
    // An empty queue shows that exactly that many tries were made: fewer would leave numbers
    // behind.
    EXPECT_EQ(cena.os.scripted_rng.pending_ints(), 0u);
}

TEST_F(Chefe, a_vortex_ticks_eleven_times_on_a_player_in_its_circle_and_outlives_the_boss) {
    criar();
    imovel();
    // Six cells away is beyond the sweep, so the first announcement is the cast.
    cena.jogador("Alvo", CHEFE_EM + Celula{0, 6});
    const Telegrafia* lancou = ate_anunciar(7.0);
    ASSERT_NE(lancou, nullptr);
    ASSERT_EQ(lancou->acao, "cast");
    ASSERT_EQ(vortices(), 5);
    // The vortices were added to the map after the player, so the last child is one of them.
    auto* um = dynamic_cast<AnubisVortex*>(cena.mapa->get_children().back());
    ASSERT_NE(um, nullptr);
    EXPECT_DOUBLE_EQ(engine::read_real(um->estado(), "raio"), AnubisBoss::VORTEX_CASAS);
    // A player on a vortex's centre, one at its edge (96 px) and one just
    // beyond, each away from every other vortex.
    auto longe_dos_outros = [&](Celula c, Celula de_qual) {
        for (Celula v : lancou->casas) {
            if (v != de_qual && Grid::centro_de(v).distance_to(Grid::centro_de(c)) <= 2.5 * 48) {
                return false;
            }
        }
        return Grid::livre(cena.mapa, c);
    };
    JogadorDaMasmorra* dentro = nullptr;
    JogadorDaMasmorra* borda = nullptr;
    JogadorDaMasmorra* fora = nullptr;
    for (Celula v : lancou->casas) {
        for (Celula passo : Grid::CARDEAIS) {
            if (!dentro && longe_dos_outros(v, v)) {
                dentro = cena.jogador("Dentro", v);
            }
            // Two cells along one axis are exactly 96 px, the rim of the circle.
            const Celula na_borda = v + Celula{passo.x * 2, passo.y * 2};
            // Two cells along and one across: the square root of 96² + 48² is about 107 px. With a
            // step of (0, 1) the edge is at v + (0, 2) and this cell at v + (1, 2).
            const Celula alem = v + Celula{passo.x * 2 + passo.y, passo.y * 2 + passo.x};  // 107 px
            // The two outer players share one vortex, and it must be another than that of
            // `dentro`, who is placed first. The four directions are tried until both cells are
            // free and far enough from the others.
            if (!borda && !fora && dentro && Grid::celula_logica_de(dentro) != v && longe_dos_outros(na_borda, v) &&
                longe_dos_outros(alem, v)) {
                borda = cena.jogador("NaBorda", na_borda);
                fora = cena.jogador("Fora", alem);
            }
        }
    }
    // The vortices' places come from a random draw, so the search can end without room for the
    // three players; the test then stops before measuring.
    ASSERT_TRUE(dentro && borda && fora) << "the draw left no room to measure";
    // The boss dies at once: its vortices go on.
    monstro->receive_damage(monstro->stats->health, nullptr);
    ASSERT_FALSE(monstro->is_alive());
    int tiques_dentro = 0;
    int tiques_borda = 0;
    int64_t vida_dentro = dentro->stats->health;
    int64_t vida_borda = borda->stats->health;
    const int64_t vida_fora = fora->stats->health;
    double primeiro = -1.0;
    const double aberto_em = lancou->quando;
    // 660 steps are 11 s, longer than a vortex lasts, so each tick is seen and the vortices have
    // ended by the time of the last check.
    for (int i = 0; i < 11 * 60; ++i) {
        cena.passo();
        // A tick is recognised by health falling below the last value noted, which is then updated
        // so that the same loss is not counted again.
        if (dentro->stats->health < vida_dentro) {
            const int64_t dano = vida_dentro - dentro->stats->health;
            EXPECT_GE(dano, AnubisBoss::VORTEX_DANO_MIN);
            EXPECT_LE(dano, AnubisBoss::VORTEX_DANO_MAX);
            vida_dentro = dentro->stats->health;
            // Kept from the first tick only, as the time since the cast was announced.
            primeiro = primeiro < 0.0 ? cena.tempo - aberto_em : primeiro;
            ++tiques_dentro;
        }
        if (borda->stats->health < vida_borda) {
            vida_borda = borda->stats->health;
            ++tiques_borda;
        }
    }
    // A vortex waits one interval before it first hurts, so a player has time to step out after it
    // opens.
    EXPECT_NEAR(primeiro, AnubisBoss::VORTEX_INTERVALO, 2 * DT);
    EXPECT_EQ(tiques_dentro, 11);
    EXPECT_EQ(tiques_borda, 11) << "96 px is inside the circle";
    EXPECT_EQ(fora->stats->health, vida_fora);
    EXPECT_EQ(vortices(), 0) << "each ends after its 10 s";
}

TEST_F(Chefe, a_player_on_another_map_takes_no_tick) {
    MasmorraDeTeste& c = cena;
    auto vortice = std::make_unique<AnubisVortex>();
    // Built without a boss, so the first argument is null, and set up before it enters the map.
    vortice->montar(nullptr, AnubisBoss::VORTEX_CASAS, AnubisBoss::VORTEX_DURACAO, AnubisBoss::VORTEX_INTERVALO,
                    {AnubisBoss::VORTEX_DANO_MIN, AnubisBoss::VORTEX_DANO_MAX});
    AnubisVortex* v = c.mapa->add_child(std::move(vortice));
    v->set_global_position(Grid::centro_de(CHEFE_EM));
    auto* aqui = c.jogador("Aqui", CHEFE_EM);
    // A body of another map root standing at the same point.
    auto longe = std::make_unique<JogadorDaMasmorra>("Longe");
    longe->set_position(Grid::centro_de(CHEFE_EM));
    longe->stats->setup_flat(1000);
    // The second map hangs beside the first under the same parent, and its player has the same
    // coordinates as the vortex. Distance alone would hit both, so the map has to be compared as
    // well.
    auto* segundo = c.mapa->get_parent()->add_child(std::make_unique<GameMap>("Outro"));
    auto* ali = segundo->add_child(std::move(longe));
    c.passar(1.0);
    EXPECT_LT(aqui->stats->health, aqui->stats->max_health());
    EXPECT_EQ(ali->stats->health, ali->stats->max_health());
}

TEST_F(Chefe, a_boss_that_dies_during_a_sweep_fights_normally_after_its_respawn) {
    criar(CHEFE_EM, 1.0);
    cena.jogador("Alvo", CHEFE_EM + Celula{0, 1});
    const Telegrafia* golpe = ate_anunciar(3.0);
    ASSERT_NE(golpe, nullptr);
    ASSERT_EQ(golpe->acao, "slash");
    // The boss dies right after the announcement, before the blade lands, while the sweep still
    // holds its AI and its attack.
    monstro->receive_damage(monstro->stats->health, nullptr);
    cena.passo();
    // One step after the death the sweep is dropped, so it cannot carry on when the body comes
    // back.
    EXPECT_EQ(chefe->fase(), AnubisBoss::Fase::PARADO);
    const double recarga = chefe->recarga("slash");
    EXPECT_GT(recarga, 0.0) << "death does not reset the cooldowns";
    cena.passar(2.0);
    ASSERT_TRUE(monstro->is_alive());
    cena.passo();
    // These were switched off by the sweep, which never reached its usual end. If the interruption
    // did not release them, the boss would come back unable to move or attack.
    EXPECT_TRUE(monstro->ai->is_physics_processing());
    EXPECT_TRUE(monstro->combat->is_physics_processing());
    // And it sweeps again once its cooldown allows.
    const Telegrafia* outro = ate_anunciar(8.0);
    ASSERT_NE(outro, nullptr);
}

// The starting map's own boss is a body of its species carrying the boss's
// node; after a death it comes back home as that same boss and fights again.
TEST_F(Chefe, the_starting_maps_boss_comes_back_from_its_death_as_the_boss) {
    Monster* dono = nullptr;
    for (engine::Node* f : cena.mapa->get_children()) {
        auto* m = dynamic_cast<Monster*>(f);
        if (m && m->data && m->data->e_chefe) {
            // Fails if a second boss turns up, and so guarantees that `dono` is the only one.
            ASSERT_EQ(dono, nullptr) << "one boss";
            dono = m;
        }
    }
    ASSERT_NE(dono, nullptr);
    AnubisBoss* boss = dono->get_node_as<AnubisBoss>(AnubisBoss::NOME);
    ASSERT_NE(boss, nullptr);
    EXPECT_FALSE(boss->inerte());
    const Celula casa = dono->ai->home_cell();
    EXPECT_EQ(casa, CHEFE_EM);
    // The respawn time is changed on the living body, before its death, so that 1.5 s are enough
    // to see it return.
    dono->data = MasmorraDeTeste::com_respawn(*dono->data, 1.0);
    dono->receive_damage(dono->stats->health, nullptr);
    ASSERT_FALSE(dono->is_alive());
    cena.passar(1.5);
    ASSERT_TRUE(dono->is_alive());
    EXPECT_EQ(dono->movement->celula(), casa);
    // The same node is still attached: the body was revived, not replaced, so pointers and
    // connections made before the death remain good.
    EXPECT_EQ(dono->get_node_as<AnubisBoss>(AnubisBoss::NOME), boss);
    std::vector<std::string> acoes;
    // Connected after the return, so the list holds only what the boss does in its new life.
    boss->telegrafou.connect([&](const std::string& a, double, const std::vector<Celula>&) { acoes.push_back(a); });
    cena.jogador("Alvo", casa + Celula{0, 1});
    cena.passar(3.0);
    ASSERT_FALSE(acoes.empty());
    EXPECT_EQ(acoes.front(), "slash");
}

TEST_F(Chefe, it_is_inert_outside_a_monster_and_on_a_client) {
    auto solto = std::make_unique<AnubisBoss>();
    // The parent here is the map and not a Monster, so the node has no body to act with; it
    // reports that in the log and stays inert.
    AnubisBoss* sem_corpo = cena.mapa->add_child(std::move(solto));
    EXPECT_TRUE(sem_corpo->inerte());
    EXPECT_NE(std::find(cena.log.begin(), cena.log.end(), AnubisBoss::SEM_CORPO), cena.log.end());

    criar();
    imovel();
    cena.jogador("Alvo", CHEFE_EM + Celula{0, 1});
    // The role changes after the boss was made and before the first step, so it has to be looked
    // at while running and not only at creation.
    Papel::definir(Papel::Qual::CLIENTE);
    EXPECT_EQ(ate_anunciar(7.0), nullptr);
    // The cooldown still has its full 2 s after seven seconds of steps, so on a client the whole
    // cycle stands still and not just the attacks.
    EXPECT_DOUBLE_EQ(chefe->recarga("slash"), 2.0);
}

}  // namespace

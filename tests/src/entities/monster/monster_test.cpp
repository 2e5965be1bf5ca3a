/*
 * Runs monsters in a simulated scene and checks two sides of them: the body, which takes damage,
 * dies, drops loot, respawns and carries a plate, and the behaviour, which picks a player, chases,
 * flees, dashes and goes home. A test builds a species, places monsters and players on grid cells,
 * lets time pass with passar, then reads state, cell and counters. Most body tests use a species
 * without behaviour, so the monster stays on its cell; most behaviour tests start from CenaDeCaca,
 * with a wolf whose home is (5, 10). The waits are fitted to the half-second target search and the
 * 0.8 s step, so changing either shifts what a test sees.
 */
#include "src/entities/monster/monster.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/os/game_fs.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/definitions.hpp"
#include "src/core/loot_entry.hpp"
#include "src/core/loot_table.hpp"
#include "src/core/rota.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/fila_de_buscas.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "tests/src/entities/monster/cena_de_monstros.hpp"

namespace {

using teste::CenaDeMonstros;
using teste::JogadorDeCena;
using State = MonsterAI::State;

// A chance of 1 and equal minimum and maximum take the luck out of the drop: each entry gives one
// pile of exactly `quantidade`, so tests can count piles.
std::shared_ptr<LootTable> ouro_garantido(int pilhas, int64_t quantidade = 10) {
    auto t = std::make_shared<LootTable>();
    for (int i = 0; i < pilhas; ++i) {
        auto e = std::make_shared<LootEntry>();
        e->item = teste::moedas();
        e->chance = 1.0;
        e->min_quantity = e->max_quantity = quantidade;
        t->entries.push_back(e);
    }
    return t;
}

// A species without a behaviour: its body alone, standing still.
std::shared_ptr<MonsterData> parado(double vida) {
    auto d = CenaDeMonstros::especie(vida);
    d->behavior = nullptr;
    return d;
}

TEST(Monster, damage_is_clamped_credited_and_kills_once) {
    CenaDeMonstros c;
    auto d = parado(20);
    d->experience_reward = 10;
    Monster* lobo = c.monstro({5, 5}, d);
    JogadorDeCena* ana = c.jogador("Ana", {5, 7});
    int mortes = 0;
    engine::Node* matador = nullptr;
    // Counts the signal as well as keeping its argument, so a second death from the later blow
    // would show up as 2.
    lobo->died.connect([&](Monster*, engine::Node* quem) { ++mortes; matador = quem; });
    c.passar(0.1);

    EXPECT_EQ(lobo->receive_damage(0, ana), 0);
    // The return value is the health really taken: 50 against 20 left gives 20. The reward is
    // shared by damage, so an overkill must not count in full.
    EXPECT_EQ(lobo->receive_damage(50, ana), 20);
    EXPECT_EQ(lobo->receive_damage(50, ana), 0);  // the same frame: already dead
    EXPECT_EQ(mortes, 1);
    EXPECT_EQ(matador, ana);
    EXPECT_FALSE(lobo->is_alive());
    EXPECT_EQ(ana->stats->experience, 10);
    EXPECT_EQ(lobo->loot_owners(), std::vector<std::string>{"Ana"});
    EXPECT_EQ(Grid::ocupante(c.m.mapa, {5, 5}), nullptr);  // it gave its cell up
    EXPECT_FALSE(lobo->is_visible());
}

TEST(Monster, a_training_target_flashes_but_keeps_its_health) {
    CenaDeMonstros c;
    auto d = parado(30);
    d->training_target = true;
    Monster* boneco = c.monstro({5, 5}, d);
    JogadorDeCena* ana = c.jogador("Ana", {5, 6});
    c.passar(0.1);
    // The blow is still clamped and reported as 30, the full health, but nothing is subtracted and
    // nothing enters the ledger, so a target gives no experience for being hit.
    EXPECT_EQ(boneco->receive_damage(500, ana), 30);
    EXPECT_EQ(boneco->stats->health, 30);
    EXPECT_TRUE(boneco->rewards().ledger().entries().empty());
    // A red channel above 1 is the flash itself, brighter than the plain art; 0.2 s later it must
    // be back at exactly 1.
    EXPECT_GT(boneco->sprite->get_modulate().r, 1.0f);
    c.passar(0.2);
    EXPECT_EQ(boneco->sprite->get_modulate().r, 1.0f);
}

TEST(Monster, respawns_after_its_countdown_and_waits_for_a_free_home) {
    struct Caso {
        const char* nome;
        double respawn;
        // Puts a player on the monster's home cell while it is dead, which holds the respawn back
        // past its countdown.
        bool ocupar_casa;
        double antes;   // still dead this long after the death
        double depois;  // alive by then
    };
    const Caso casos[] = {
        {"0.2 becomes 0.5", 0.2, false, 0.45, 0.55},
        {"45 s", 45.0, false, 44.9, 45.1},
        {"home taken", 0.2, true, 5.0, 5.6},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        CenaDeMonstros c;
        auto d = parado(10);
        d->respawn_seconds = k.respawn;
        Monster* lobo = c.monstro({5, 5}, d);
        JogadorDeCena* ana = c.jogador("Ana", {8, 8});
        c.passar(0.1);
        lobo->receive_damage(10, ana);
        if (k.ocupar_casa) {
            // This works because the dead monster has given its cell up; the player must come
            // after the killing blow, not before.
            ana->ir({5, 5});
        }
        c.passar(k.antes);
        EXPECT_FALSE(lobo->is_alive());
        if (k.ocupar_casa) {
            ana->ir({9, 9});
        }
        // The first wait has already used `antes`, so only the difference is left. For the taken
        // home that is 0.6 s after the cell was freed, though the countdown itself ended long
        // before.
        c.passar(k.depois - k.antes);
        EXPECT_TRUE(lobo->is_alive());
        EXPECT_EQ(lobo->stats->health, 10);
        EXPECT_EQ(Grid::ocupante(c.m.mapa, {5, 5}), lobo);
        EXPECT_TRUE(lobo->rewards().ledger().entries().empty());
    }
}

// Whether the plate draws a bar, and with a fill (border, background, fill).
std::size_t tracos_da_barra(NamePlate& p) {
    // The commands are rebuilt here so that the count reflects the health of this moment and not
    // that of an earlier drawing.
    p.update_draw_commands();
    return p.get_draw_commands().size();
}

TEST(Monster, its_plate_shows_its_name_and_a_bar_that_follows_its_health_through_death_and_respawn) {
    CenaDeMonstros c;
    auto d = parado(40);
    d->respawn_seconds = 1.0;
    Monster* lobo = c.monstro({5, 5}, d);
    JogadorDeCena* ana = c.jogador("Ana", {5, 7});
    std::vector<std::pair<int64_t, int64_t>> avisos;
    lobo->health_changed.connect([&](int64_t atual, int64_t maximo) { avisos.emplace_back(atual, maximo); });
    c.passar(0.1);
    NamePlate& placa = *lobo->plate;
    EXPECT_EQ(placa.rotulo()->get_text(), "Lobo");
    EXPECT_TRUE(placa.is_visible());
    EXPECT_DOUBLE_EQ(placa.fracao_de_vida(), 1.0);
    EXPECT_EQ(tracos_da_barra(placa), 3u) << "a full bar from the start";

    lobo->receive_damage(30, ana);
    EXPECT_DOUBLE_EQ(placa.fracao_de_vida(), 0.25);
    EXPECT_EQ(tracos_da_barra(placa), 3u);
    lobo->receive_damage(10, ana);
    EXPECT_DOUBLE_EQ(placa.fracao_de_vida(), 0.0);
    EXPECT_FALSE(placa.is_visible());
    // The respawn is set to 1 s, above the half-second minimum, so 1.1 s is just enough for the
    // monster to be back.
    c.passar(1.1);
    ASSERT_TRUE(lobo->is_alive());
    EXPECT_TRUE(placa.is_visible());
    EXPECT_DOUBLE_EQ(placa.fracao_de_vida(), 1.0);
    // One notice for each change and no repeats: 40 - 30 = 10, then 10 - 10 = 0, then the refill
    // at respawn.
    const std::vector<std::pair<int64_t, int64_t>> esperados = {{10, 40}, {0, 40}, {40, 40}};
    EXPECT_EQ(avisos, esperados) << "relayed from the sheet";
}

TEST(Monster, its_plate_floats_over_its_head_however_tall_or_scaled_its_art) {
    struct Caso {
        const char* especie;
        double topo;  // the frame's top as drawn, from the definition's art
        int tamanho;
    };
    const Caso casos[] = {
        {"data/monsters/rat", -16 - 48 / 2.0, 11},
        {"data/monsters/skeleton", -16 - 48 / 2.0, 11},
        {"data/monsters/dragon", -32 * 2 - 96 * 2 / 2.0, 11},
        {"data/monsters/anubis", 0.0, 15},  // its own art and the boss's larger name
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.especie);
        CenaDeMonstros c;
        engine::GameFs fs;
        // The species are loaded by path from the game's own data, so the data folder has to be on
        // the tree before the loader is asked.
        ASSERT_TRUE(fs.add_base(QUORIM_GAME_DATA_DIR));
        c.m.tree.set_game_fs(fs);
        auto d = Definitions::of(c.m.tree).loader().load_as<MonsterData>(k.especie);
        ASSERT_NE(d, nullptr);
        Monster* m = c.monstro({5, 5}, d);
        c.passar(0.1);
        const auto& set = m->sprite->get_sprite_frames();
        ASSERT_NE(set, nullptr);
        const double escala = std::max(1.0, d->escala_do_sprite);
        // A `topo` of 0 in the table means the top is worked out from the species' own data. The
        // frame is centred on its offset, so its top is the offset less half the height, both
        // scaled: for the dragon -32 * 2 - 96 * 2 / 2 = -160.
        const double topo = k.topo != 0.0 ? k.topo : d->sprite_offset.y * escala - set->get_frame_size().y * escala / 2;
        EXPECT_EQ(m->plate->tamanho, k.tamanho);
        // Altura is measured from the monster's origin and fundo from the plate's, so their sum is
        // the plate's lower edge over the monster. With y pointing down, a smaller number is
        // higher: for the rat -40 - 10 = -50.
        EXPECT_DOUBLE_EQ(m->plate->altura() + m->plate->fundo(), topo - NamePlate::FOLGA)
            << "the plate's lowest edge 10 px over the art";
        EXPECT_DOUBLE_EQ(m->plate->get_global_position().y, m->get_global_position().y + m->plate->altura());
    }
}

TEST(Monster, loot_falls_on_free_neighbours_and_is_reserved_to_the_top_contributor) {
    struct Caso {
        const char* nome;
        int pilhas;
        // The order matters as well as the cells. With the north walled off eight cells are free,
        // so the ninth and tenth piles start over at (5, 5) and (5, 6).
        std::vector<Grid::Celula> esperadas;
    };
    // A wall north of the monster at (5, 5): its cell, then south, west, ...
    const Caso casos[] = {
        {"three piles", 3, {{5, 5}, {5, 6}, {4, 5}}},
        {"ten piles wrap", 10, {{5, 5}, {5, 6}, {4, 5}, {6, 5}, {4, 4}, {6, 4}, {4, 6}, {6, 6}, {5, 5}, {5, 6}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        CenaDeMonstros c;
        c.m.parede({5, 4});
        auto d = parado(10);
        d->loot_table = ouro_garantido(k.pilhas);
        Monster* lobo = c.monstro({5, 5}, d);
        JogadorDeCena* ana = c.jogador("Ana", {9, 9});
        JogadorDeCena* bia = c.jogador("Bia", {9, 10});
        c.passar(0.1);
        // Ana's 6 of 10 health outweighs Bia's 4, so the reservation goes by total damage and not
        // by who struck last.
        lobo->receive_damage(6, ana);
        lobo->receive_damage(4, bia);  // the last blow, but less damage
        std::vector<Grid::Celula> onde;
        for (ItemDrop* p : c.lista_de_pilhas()) {
            onde.push_back(p->celula());
            EXPECT_EQ(p->loot_owners, std::vector<std::string>{"Ana"});
            EXPECT_FALSE(p->can_collect(bia));
            EXPECT_TRUE(p->can_collect(ana));
            // The moment protected_until itself already counts as expired, so anyone may collect
            // from then on.
            EXPECT_TRUE(p->can_collect(bia, p->protected_until));
        }
        EXPECT_EQ(onde, k.esperadas);
    }
}

TEST(Monster, an_unhurt_monster_drops_unreserved_loot) {
    CenaDeMonstros c;
    auto d = parado(10);
    d->loot_table = ouro_garantido(1);
    Monster* lobo = c.monstro({5, 5}, d);
    JogadorDeCena* ana = c.jogador("Ana", {9, 9});
    c.passar(0.1);
    // Without an attacker there is nobody to credit: the monster still dies and drops, but the
    // pile has no owners and the player nearby earns nothing.
    lobo->receive_damage(10, nullptr);
    const std::vector<ItemDrop*> pilhas = c.lista_de_pilhas();
    ASSERT_EQ(pilhas.size(), 1u);
    EXPECT_TRUE(pilhas[0]->loot_owners.empty());
    EXPECT_TRUE(pilhas[0]->can_collect(ana));
    EXPECT_EQ(ana->stats->experience, 0);
}

TEST(Monster, a_drop_scene_that_makes_no_pile_stops_the_loot) {
    CenaDeMonstros c;
    // The scene exists and builds a node, but of a plain type that is not a pile. The loot has to
    // give up on it while the death itself still completes.
    c.m.tree.scene_registry().register_scene("cenas/errada", [] { return std::make_unique<engine::Node2D>("X"); });
    auto d = parado(10);
    d->loot_table = ouro_garantido(2);
    Monster* lobo = c.monstro({5, 5}, d);
    lobo->drop_scene = "cenas/errada";
    c.passar(0.1);
    lobo->receive_damage(10, nullptr);
    EXPECT_EQ(c.pilhas(), 0);
    EXPECT_FALSE(lobo->is_alive());
}

// --- AI

// A species whose behaviour is the default one changed by `ajustar`.
template <class F>
std::shared_ptr<MonsterData> afinada(F&& ajustar) {
    // Each call makes a new behaviour object, so a change made for one test does not reach the
    // default values another starts from.
    auto d = CenaDeMonstros::especie(100);
    auto b = std::make_shared<MonsterBehaviorData>();
    ajustar(*b);
    d->behavior = b;
    return d;
}

struct CenaDeCaca : CenaDeMonstros {
    explicit CenaDeCaca(std::shared_ptr<MonsterData> d = especie(100)) {
        lobo = monstro({5, 10}, std::move(d));
        // Lets the wolf settle at home with nobody in sight. A player added afterwards is noticed
        // at the next target search, up to half a second later, which is why many tests wait 0.5
        // or 0.6 s.
        passar(0.05);
    }
    Monster* lobo = nullptr;
    // The cell changes when a step begins, not when it ends, so this may already name the next
    // cell while the body is still on its way.
    Grid::Celula onde() const { return lobo->movement->celula(); }
};

TEST(MonsterAI, notices_within_sight_chases_and_stands_to_fight) {
    CenaDeCaca c;
    JogadorDeCena* ana = c.jogador("Ana", {14, 10});  // 9 cells: out of sight
    c.passar(1.0);
    EXPECT_EQ(c.lobo->ai->state, State::IDLE);
    ana->ir({13, 10});  // 8 cells
    c.passar(0.6);
    EXPECT_EQ(c.lobo->ai->state, State::CHASE);
    EXPECT_EQ(c.onde(), (Grid::Celula{6, 10}));  // the first step starts at once
    EXPECT_NEAR(c.lobo->movement->duracao_do_passo, 0.8, 1e-9);
    // From (6, 10) to (12, 10) there are six cells more at 0.8 s each; it halts there because (13,
    // 10) is the player's.
    c.passar(6 * 0.8);
    EXPECT_EQ(c.onde(), (Grid::Celula{12, 10}));  // next to its player, fighting
    EXPECT_EQ(c.lobo->combat->target(), ana);
}

TEST(MonsterAI, goes_home_past_its_leash_ignoring_players) {
    CenaDeCaca c;
    JogadorDeCena* ana = c.jogador("Ana", {5, 11});
    c.passar(0.6);
    // Thirteen cells is one past the default leash of twelve. Bia stands two cells away, so only
    // the leash can explain why she is not chased.
    c.lobo->movement->assentar({18, 10});  // 13 cells from home
    JogadorDeCena* bia = c.jogador("Bia", {18, 12});
    c.passar(0.6);
    EXPECT_EQ(c.lobo->ai->state, State::RETURN);
    EXPECT_EQ(c.lobo->combat->target(), nullptr);
    (void)ana;
    (void)bia;
    c.passar(13 * 0.8 + 1.0);
    EXPECT_EQ(c.onde(), (Grid::Celula{5, 10}));
    c.passar(0.6);
    // Which state follows is left open, because Ana still stands beside the home cell and may draw
    // the wolf straight into a new chase.
    EXPECT_NE(c.lobo->ai->state, State::RETURN);
}

TEST(MonsterAI, a_taken_home_still_counts_as_home) {
    CenaDeCaca c;
    c.lobo->movement->assentar({10, 10});
    c.passar(0.1);
    EXPECT_EQ(c.lobo->ai->state, State::RETURN);
    JogadorDeCena* intruso = c.jogador("Intruso", {5, 10});
    intruso->set_meta("admin_ignore_aggro", true);  // stands there, never a target
    c.passar(6 * 0.8);
    EXPECT_EQ(c.onde(), (Grid::Celula{6, 10}));
    // The wolf can get no nearer than the cell beside its home. If that did not count as arriving,
    // it would stay in RETURN and go on ignoring players.
    EXPECT_EQ(c.lobo->ai->state, State::IDLE);
    // And it fights again.
    JogadorDeCena* ana = c.jogador("Ana", {9, 10});
    c.passar(0.6);
    EXPECT_EQ(c.lobo->ai->state, State::CHASE);
    EXPECT_EQ(c.lobo->combat->target(), ana);
}

TEST(MonsterAI, keeps_its_player_unless_a_newcomer_is_much_closer) {
    struct Caso {
        const char* nome;
        Grid::Celula nova;
        bool troca;
    };
    const Caso casos[] = {
        {"5 against 6 cells", {6, 15}, false},
        {"4 against 6 cells", {6, 14}, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // At this speed a step takes 48 s, so the wolf's cell and its distances to both players
        // hold still while it chooses.
        auto d = afinada([](MonsterBehaviorData& b) { b.move_speed = 0.01; });  // stays put while choosing
        CenaDeCaca c(d);
        // Its first step, 48 s long, takes it to (6, 10) at once.
        JogadorDeCena* ana = c.jogador("Ana", {12, 10});
        c.passar(0.6);
        ASSERT_EQ(c.onde(), (Grid::Celula{6, 10}));
        ASSERT_EQ(c.lobo->ai->current_player(), ana);
        JogadorDeCena* bia = c.jogador("Bia", k.nova);
        c.passar(0.6);
        // From (6, 10) Ana is 6 cells away. One cell nearer is not enough for Bia to take her
        // place, two cells are; this keeps the wolf from swapping between players at nearly equal
        // distance.
        EXPECT_EQ(c.lobo->ai->current_player(), k.troca ? bia : ana);
    }
}

TEST(MonsterAI, retaliates_beyond_sight_for_six_seconds) {
    auto d = afinada([](MonsterBehaviorData& b) {
        b.move_speed = 0.01;
        // The leash is put far out so that it cannot end the chase; what ends it must be the
        // retaliation running out.
        b.leash_radius = 2000.0;
    });
    d->max_health = 1000;
    CenaDeCaca c(d);
    JogadorDeCena* ana = c.jogador("Ana", {15, 10});  // 10 cells
    c.passar(0.6);
    EXPECT_EQ(c.lobo->ai->state, State::IDLE);
    c.lobo->receive_damage(1, ana);
    c.passar(0.1);
    EXPECT_EQ(c.lobo->ai->state, State::CHASE);
    c.passar(5.8);
    EXPECT_EQ(c.lobo->ai->state, State::CHASE);
    // The waits since the blow add up to 0.1 + 5.8 = 5.9 s, still chasing, and then to 6.2 s, past
    // the six seconds.
    c.passar(0.3);
    EXPECT_NE(c.lobo->ai->state, State::CHASE);
}

TEST(MonsterAI, flees_low_on_health_within_its_leash) {
    auto d = afinada([](MonsterBehaviorData& b) {
        b.flee_below = 0.3;
    });
    CenaDeCaca c(d);
    JogadorDeCena* ana = c.jogador("Ana", {7, 10});
    // This leaves 30 of 100, exactly the 0.3 of flee_below, so the threshold itself already counts
    // as low. The flight starts within 0.05 s, without waiting for the next target search.
    c.lobo->receive_damage(70, ana);
    c.passar(0.05);
    EXPECT_EQ(c.lobo->ai->state, State::FLEE);
    // Seen from Ana at (7, 10), the cells (4, 9) and (4, 11) are equally far, so the fixed order
    // of the directions decides between them.
    EXPECT_EQ(c.onde(), (Grid::Celula{4, 9}));  // the farthest neighbour, first in order
    EXPECT_NEAR(c.lobo->movement->duracao_do_passo, 0.8 / 1.35, 1e-9);
    c.passar(30.0);
    // Thirty seconds is time for some fifty fleeing steps, so without the leash it would be able
    // to run much farther than twelve cells.
    EXPECT_LE(Grid::distancia(c.onde(), {5, 10}), 12);
}

TEST(MonsterAI, kites_inside_its_comfort_band) {
    auto d = afinada([](MonsterBehaviorData& b) {
        b.comfort_distance = 96.0;  // 2 cells
        b.preferred_distance = 144.0;
    });
    CenaDeCaca c(d);
    JogadorDeCena* ana = c.jogador("Ana", {6, 10});
    c.passar(0.5);  // the next search
    EXPECT_EQ(c.lobo->ai->state, State::KITE);
    EXPECT_EQ(c.onde(), (Grid::Celula{4, 9}));
    c.passar(0.8);
    // At (4, 9) the wolf is two cells from Ana, the comfort distance itself. Starting and stopping
    // at different distances keeps it from flipping between states at the edge of the band.
    EXPECT_EQ(c.lobo->ai->state, State::KITE);  // 2 cells: kiting holds one cell farther
    ana->ir({9, 10});
    c.passar(0.85);
    EXPECT_EQ(c.lobo->ai->state, State::CHASE);
}

TEST(MonsterAI, dashes_then_cools_down) {
    auto d = afinada([](MonsterBehaviorData& b) {
        b.dash_range = 240.0;  // 5 cells
    });
    CenaDeCaca c(d);
    c.jogador("Ana", {9, 10});
    c.passar(0.5);
    EXPECT_EQ(c.lobo->ai->state, State::DASH);
    // A dash covers its cell at three times the normal speed, about 0.27 s, so the 0.3 s wait
    // below sees it finished.
    EXPECT_NEAR(c.lobo->movement->duracao_do_passo, 0.8 / 3.0, 1e-9);
    EXPECT_EQ(c.lobo->combat->target(), nullptr);  // a dashing monster does not attack
    c.passar(0.3);
    EXPECT_EQ(c.lobo->ai->state, State::CHASE);
    // The cooldown has to be running once the dash is over, or the wolf, still in range, would
    // dash again at once.
    EXPECT_GT(c.lobo->ai->dash_cooldown_left(), 2.5);
}

TEST(MonsterAI, a_taunt_draws_it_even_while_going_home) {
    CenaDeCaca c;
    c.lobo->movement->assentar({18, 10});
    c.passar(0.1);
    EXPECT_EQ(c.lobo->ai->state, State::RETURN);
    JogadorDeCena* ana = c.jogador("Ana", {20, 10});
    c.lobo->ai->provocar(ana, 3.0);
    c.passar(0.05);
    EXPECT_EQ(c.lobo->ai->state, State::CHASE);
    EXPECT_EQ(c.lobo->combat->target(), ana);
    // The taunt was for 3 s and only a moment has passed, so the change of state comes from the
    // hiding. The wolf is still beyond its leash and turns for home again.
    ana->set_meta("admin_invisible", true);  // a hidden taunter ends it at once
    c.passar(0.05);
    EXPECT_EQ(c.lobo->ai->state, State::RETURN);
}

TEST(MonsterAI, a_blocked_route_is_planned_again_within_a_fifth_of_a_second) {
    CenaDeCaca c;
    for (int y = 0; y < 20; ++y) {
        if (y != 10 && y != 12) {
            // The wall leaves two gaps, at y = 10 straight ahead and at y = 12, so once the first
            // is blocked there is still one way round.
            c.m.parede({7, y});
        }
    }
    JogadorDeCena* ana = c.jogador("Ana", {9, 10});
    c.passar(0.5);
    ASSERT_EQ(c.lobo->ai->state, State::CHASE);
    ASSERT_EQ(c.onde(), (Grid::Celula{6, 10}));  // its step ends 0.8 s after it began
    // The body is put in the gap after the route through it was planned, while the wolf is still
    // in its first step; it finds the cell taken only when it tries to enter it.
    JogadorDeCena* muro = c.jogador("Muro", {7, 10});  // blocks the gap
    muro->set_meta("admin_ignore_aggro", true);
    c.passar(1.0);  // within 0.2 s of the blocked step it went round
    // One cell down from (6, 10) is on the way to the gap at (7, 12), which shows that a new route
    // was made instead of waiting for the old one to clear.
    EXPECT_EQ(c.onde(), (Grid::Celula{6, 11}));
    (void)ana;
}

// A node that runs `fazer` in its physics step, in its place in the tree order.
class NoPasso final : public engine::Node {
public:
    explicit NoPasso(std::function<void()> f) : engine::Node("NoPasso"), fazer(std::move(f)) {}
    void _physics_process(double) override { fazer(); }
    // Runs in the middle of a physics step, which lets a test move a player after one monster has
    // had its turn and before the next has.
    std::function<void()> fazer;
};

TEST(MonsterAI, a_waiting_monster_notices_a_player_who_walks_into_sight_by_its_next_search) {
    CenaDeCaca c;
    JogadorDeCena* ana = c.jogador("Ana", {16, 10});  // 11 cells
    c.passar(2.0);  // waiting at its post for several searches
    ASSERT_EQ(c.lobo->ai->state, State::IDLE);
    // Walks in step by step, one cell each 0.2 s; the monster looks again
    // every half second.
    ana->movement->duracao_do_passo = 0.2;
    // Negative means she has not come into sight yet; from then on it adds up the time the wolf
    // takes to react.
    double desde_que_entrou = -1.0;
    // The cap of 150 steps is 2.5 s, so a wolf that never reacts fails the checks below and does
    // not hang the test.
    for (int i = 0; i < 150 && c.lobo->ai->state == State::IDLE; ++i) {
        if (!ana->movement->is_moving() && ana->movement->celula().x > 12) {
            ana->movement->tentar_passo({-1, 0});
        }
        // Looked at before time passes, because her cell changes as soon as her step begins: the
        // clock starts with the step that brings her to 8 cells.
        if (desde_que_entrou < 0.0 && Grid::distancia(c.onde(), ana->movement->celula()) <= 8) {
            desde_que_entrou = 0.0;
        }
        c.passar(1.0 / 60);
        if (desde_que_entrou >= 0.0) {
            desde_que_entrou += 1.0 / 60;
        }
    }
    EXPECT_EQ(c.lobo->ai->state, State::CHASE);
    EXPECT_EQ(c.lobo->ai->current_player(), ana);
    EXPECT_GE(desde_que_entrou, 0.0);
    EXPECT_LE(desde_que_entrou, MonsterAI::REPENSAR_O_ALVO + 2.0 / 60);  // one search period, to the step
}

TEST(MonsterAI, a_waiting_monster_wakes_at_once_for_a_taunt_or_a_blow) {
    // Twelve cells would be at the edge of the default leash, so it is widened to leave the taunt
    // or the blow as the one thing that matters.
    auto d = afinada([](MonsterBehaviorData& b) { b.leash_radius = 2000.0; });
    d->max_health = 1000;
    struct Caso {
        const char* nome;
        bool provoca;
    };
    for (const Caso& k : {Caso{"taunted", true}, Caso{"struck", false}}) {
        SCOPED_TRACE(k.nome);
        CenaDeCaca c(d);
        JogadorDeCena* ana = c.jogador("Ana", {17, 10});  // 12 cells: out of sight
        c.passar(1.3);
        ASSERT_EQ(c.lobo->ai->state, State::IDLE);
        if (k.provoca) {
            c.lobo->ai->provocar(ana, 3.0);
        } else {
            c.lobo->receive_damage(1, ana);
        }
        // A single physics step, much shorter than the half second between searches, so the wolf
        // has to be woken by the event itself.
        c.passar(1.0 / 60);
        EXPECT_EQ(c.lobo->ai->state, State::CHASE);
    }
}

TEST(MonsterAI, a_dash_cools_down_while_the_monster_waits_at_its_post) {
    auto d = afinada([](MonsterBehaviorData& b) {
        b.dash_range = 240.0;  // 5 cells
        // Long enough to be still running after the dash, the walk back and the 4 s wait, or there
        // would be nothing left to measure.
        b.dash_cooldown = 10.0;
    });
    CenaDeCaca c(d);
    JogadorDeCena* ana = c.jogador("Ana", {9, 10});
    c.passar(0.5);
    ASSERT_EQ(c.lobo->ai->state, State::DASH);
    ana->ir({28, 2});  // gone from its sight
    c.passar(4.0);
    ASSERT_EQ(c.lobo->ai->state, State::IDLE);
    ASSERT_EQ(c.onde(), c.lobo->ai->home_cell());
    const double resta = c.lobo->ai->dash_cooldown_left();
    ASSERT_GT(resta, 1.0);
    c.passar(1.0);
    // One second of waiting must take one second off, so the countdown has to go on even in the
    // steps where an idle monster does little else.
    EXPECT_NEAR(c.lobo->ai->dash_cooldown_left(), resta - 1.0, 1e-6);
}

// Two monsters search in the same physics step; between them a player jumps
// next to the second: the second sees it where it stands now.
// A player on `onde` with a body that monsters ignore on each of the eight
// cells around: no route reaches it, and each search for one uses up the
// monsters' bound.
JogadorDeCena* emparedado(CenaDeMonstros& c, Grid::Celula onde) {
    // All eight neighbours are needed, since monsters also step diagonally and one open corner
    // would give a route.
    for (Grid::Celula passo : Grid::TODAS) {
        c.jogador("Muro", onde + passo)->set_meta("admin_ignore_aggro", true);
    }
    return c.jogador("Preso", onde);
}

TEST(MonsterAI, an_unreachable_target_is_not_searched_for_again_until_something_moves) {
    struct Caso {
        const char* nome;
        std::function<void(CenaDeCaca&, JogadorDeCena&)> mudar;
        // True where the change could open a way: the wolf or its target moved, or the solids did.
        // A body elsewhere moving is not such a sign, or a crowd would set off searches all the
        // time.
        bool busca;  // searches again at once
    };
    const Caso casos[] = {
        {"nothing moves", [](CenaDeCaca&, JogadorDeCena&) {}, false},
        {"a body beside the walls moves", [](CenaDeCaca& c, JogadorDeCena&) { c.jogador("Outro", {12, 3})->ir({12, 4}); },
         false},
        {"the monster is moved", [](CenaDeCaca& c, JogadorDeCena&) { c.lobo->movement->assentar({5, 11}); }, true},
        {"the target walks out", [](CenaDeCaca&, JogadorDeCena& preso) { preso.ir({9, 14}); }, true},
        {"a solid is set", [](CenaDeCaca& c, JogadorDeCena&) {
             // The solid is far from both the wolf and the cage; a change of solids anywhere on
             // the map is enough to drop the memory.
             Grid::definir_solido(c.m.mapa, {20, 2}, c.m.corpo("Portao", {20, 2}), true);
         }, true},
        {"the map's solids are announced changed", [](CenaDeCaca& c, JogadorDeCena&) { Rota::esquecer(c.m.mapa); },
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        CenaDeCaca c;
        JogadorDeCena* preso = emparedado(c, {9, 10});
        c.passar(0.6);
        ASSERT_EQ(c.lobo->ai->state, State::CHASE);
        ASSERT_EQ(c.lobo->ai->buscas(), 1);
        EXPECT_TRUE(c.lobo->ai->sabe_inalcancavel());
        // Well past a route's lifetime: it stands, facing its target, and
        // does not search again.
        c.passar(2.5);
        // The count is still the one search made when the player was noticed: being unable to
        // reach her does not make the wolf ask again or give up the chase.
        EXPECT_EQ(c.lobo->ai->buscas(), 1);
        EXPECT_EQ(c.onde(), (Grid::Celula{5, 10}));
        EXPECT_EQ(c.lobo->ai->state, State::CHASE);
        EXPECT_EQ(c.lobo->movement->facing, Direction::RIGHT);
        caso.mudar(c, *preso);
        c.passar(0.05);
        EXPECT_EQ(c.lobo->ai->buscas(), caso.busca ? 2 : 1);
    }
    // Unwatched bodies may open a way: the memory runs out after a while.
    CenaDeCaca c;
    emparedado(c, {9, 10});
    c.passar(0.6);
    // The memory runs from the search, which came late in the first 0.6 s, so this stops just
    // short of its end and the 0.3 s below goes past it.
    c.passar(MonsterAI::LEMBRAR_INALCANCAVEL - 0.2);
    EXPECT_EQ(c.lobo->ai->buscas(), 1);
    c.passar(0.3);
    EXPECT_EQ(c.lobo->ai->buscas(), 2);
}

TEST(MonsterAI, searches_wanted_in_one_step_are_spread_over_the_next_in_order) {
    CenaDeMonstros c(30, 30);
    auto especie = CenaDeMonstros::especie(100);
    // Without an attack, being near a player has no effect but the search itself, so the counters
    // are all that changes.
    especie->attack = nullptr;
    std::vector<Monster*> lobos;
    const Grid::Celula centro{15, 15};
    for (int y = centro.y - 5; y <= centro.y + 5; ++y) {
        for (int x = centro.x - 5; x <= centro.x + 5; ++x) {
            // Keeping three cells away leaves room for the ring of bodies around the centre, and
            // taking every third cell spaces the wolves out. They are added in the order in which
            // they will ask for a turn.
            if (Grid::distancia({x, y}, centro) >= 3 && (x + y) % 3 == 0 && lobos.size() < 20) {
                lobos.push_back(c.monstro({x, y}, especie, "Lobo" + std::to_string(lobos.size())));
            }
        }
    }
    ASSERT_EQ(lobos.size(), 20u);
    c.passar(0.1);
    // The target is out of reach on purpose: each wolf searches once, remembers the failure and
    // stands still, so a counter above 1 would mean a turn wasted.
    emparedado(c, centro);
    // They all notice the player in the same step, at their next target search.
    auto feitas = [&] {
        std::vector<int64_t> v;
        for (Monster* l : lobos) {
            v.push_back(l->ai->buscas());
        }
        return v;
    };
    const double dt = engine::SceneTree::physics_delta();
    int passos = 0;
    // Stops right after the step in which the first wolf notices the player, so the first group
    // has already searched when the counting begins. The limit of 60 steps is one second, twice
    // the search period.
    while (lobos.front()->ai->state != State::CHASE && passos++ < 60) {
        c.passar(dt);
    }
    ASSERT_EQ(lobos.front()->ai->state, State::CHASE);
    const int por = FilaDeBuscas::POR_PASSO;
    std::vector<int64_t> esperado(lobos.size(), 0);
    // With 20 wolves and 8 turns a step this makes three rounds: 0 to 7, 8 to 15 and 16 to 19. The
    // min below keeps the last round from running past the end.
    for (std::size_t vez = 0; vez * por < lobos.size(); ++vez) {
        SCOPED_TRACE(vez);
        for (std::size_t i = vez * por; i < std::min(lobos.size(), (vez + 1) * por); ++i) {
            esperado[i] = 1;
        }
        EXPECT_EQ(feitas(), esperado) << "the first in line, no more than the share of one step";
        for (std::size_t i = 0; i < lobos.size(); ++i) {
            EXPECT_EQ(lobos[i]->ai->state, State::CHASE);
            EXPECT_EQ(lobos[i]->movement->is_moving(), false) << "a monster waiting its turn stands";
        }
        c.passar(dt);
    }
    // Everyone had exactly one turn, and the queue must be empty again: a wolf that has been
    // served may not go on holding a place.
    EXPECT_EQ(feitas(), std::vector<int64_t>(lobos.size(), 1));
    EXPECT_EQ(FilaDeBuscas::of(c.m.tree).esperando(), 0);
}

TEST(MonsterAI, a_player_seated_during_a_step_is_seen_where_it_stands_by_the_searches_after) {
    CenaDeMonstros c(40, 20);
    auto especie = CenaDeMonstros::especie(100);
    especie->attack = nullptr;  // looks, never strikes
    Monster* primeiro = c.monstro({3, 10}, especie, "Primeiro");
    bool perto = false;
    JogadorDeCena* ana = nullptr;
    // Added between the two monsters, so in each step it runs after the first has looked and
    // before the second does. Both lambdas hold `ana` by reference and do nothing until she
    // exists.
    c.m.mapa->add_child(std::make_unique<NoPasso>([&] {
        if (ana) {
            ana->ir(perto ? Grid::Celula{33, 10} : Grid::Celula{20, 2});
        }
    }));
    Monster* segundo = c.monstro({36, 10}, especie, "Segundo");
    // Before the first monster every step, the player goes back out of
    // everyone's sight.
    c.m.mapa->move_child(c.m.mapa->add_child(std::make_unique<NoPasso>([&] {
        if (ana) {
            // At (20, 2) she is 17 cells from the first monster and 16 from the second, out of
            // sight for both. Moving this node to index 0 makes every step begin there.
            ana->ir({20, 2});
        }
    })), 0);
    ana = c.jogador("Ana", {20, 2});
    c.passar(0.1);
    perto = true;
    c.passar(1.0);
    EXPECT_EQ(primeiro->ai->state, State::IDLE);
    // She is at (33, 10), three cells away, only from the middle node's turn on. Positions kept
    // from the start of the step would still have her at (20, 2), and this monster would stay
    // idle.
    EXPECT_EQ(segundo->ai->state, State::CHASE);
    EXPECT_EQ(segundo->ai->current_player(), ana);
}

}  // namespace

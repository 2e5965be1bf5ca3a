/*
 * Drives PvpState through attacks, kills, expiry, snapshots and saves, with each moment passed in
 * by hand so that no test waits on a clock. One state stands for one player; aggression and killed
 * also take the other player's state and may change both. Deadlines are absolute seconds built on
 * T0, while the green, defence and revenge lists are keyed by the other player's name. The queries
 * take the time as well, because a mark ends when it is asked about, with no tick in between.
 */
#include "src/combat/pvp_state.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/variant.hpp"

namespace {

using engine::Variant;
constexpr double T0 = 1'700'000'000.0;

// Each side starts blank until a case prepares it. The names passed here must match the keys the
// cases write, or a prepared "Bia" entry would justify nothing.
struct Par {
    PvpState a;  // attacker or killer, "Ana"
    PvpState v;  // victim, "Bia"
    void agredir(double t) { a.aggression(v, "Ana", "Bia", t); }
    bool matar(double t) { return a.killed(v, "Ana", "Bia", t); }
};

// What makes an attack or a kill justified, and what it does to each side.
struct CasoAgressao {
    const char* nome;
    // Runs on a fresh pair before the attack or kill under test; a plain function pointer is
    // enough because the lambdas capture nothing.
    void (*preparar)(Par&);
    int pk_do_agressor;
    bool verde_do_agressor;    // a hunter's green entry for the victim
    bool defesa_da_vitima;     // the victim may fight back
};
// Row order matters, since the justified-kill test picks its cases by index. In the last row the
// defence ends at T0, the very moment of the attack, and already counts as over: a right holds
// while now is before its end.
const CasoAgressao AGRESSOES[] = {
    {"an innocent victim marks the attacker white", [](Par&) {}, PvpState::WHITE, false, true},
    {"a marked victim gives the hunter a green skull",
     [](Par& p) {
         p.v.pk = PvpState::RED;
         p.v.pk_until = T0 + 500;
     },
     PvpState::NONE, true, true},
    {"a marked attacker on a marked victim stays as it is",
     [](Par& p) {
         p.v.pk = PvpState::WHITE;
         p.v.pk_until = T0 + 500;
         p.a.pk = PvpState::YELLOW;
         p.a.pk_until = T0 + 500;
     },
     PvpState::YELLOW, false, true},
    {"revenge justifies", [](Par& p) { p.a.revenge["Bia"] = T0 + 100; }, PvpState::NONE, false, false},
    {"defence justifies", [](Par& p) { p.a.defense["Bia"] = T0 + 10; }, PvpState::NONE, false, false},
    {"a victim that hunted the attacker justifies", [](Par& p) { p.v.green["Ana"] = T0 + 10; }, PvpState::NONE,
     false, false},
    {"an expired defence no longer justifies", [](Par& p) { p.a.defense["Bia"] = T0; }, PvpState::WHITE, false,
     true},
};

// The fight timer runs 60 seconds for both sides in every row, justified or not; skull, green
// entry and defence depend on what was prepared.
TEST(PvpState, aggression_marks_hunts_and_defends_by_the_matrix) {
    for (const CasoAgressao& c : AGRESSOES) {
        SCOPED_TRACE(c.nome);
        Par p;
        c.preparar(p);
        p.agredir(T0);
        EXPECT_EQ(p.a.pk, c.pk_do_agressor);
        EXPECT_EQ(p.a.green.contains("Bia"), c.verde_do_agressor);
        EXPECT_EQ(p.v.defense.contains("Ana"), c.defesa_da_vitima);
        EXPECT_DOUBLE_EQ(p.a.combat_until, T0 + 60);
        EXPECT_DOUBLE_EQ(p.v.combat_until, T0 + 60);
        // The white rows alone get a fresh mark whose end can be checked: the NONE rows have none,
        // and the yellow one came with its own T0 + 500.
        if (c.pk_do_agressor == PvpState::WHITE) {
            EXPECT_GE(p.a.pk_until, T0 + 60);
        }
    }
}

TEST(PvpState, fighting_back_renews_the_defence_and_a_green_skull_lasts_the_fight) {
    Par p;
    p.a.defense["Bia"] = T0 + 5;
    p.agredir(T0 + 1);
    // Four seconds of defence were left when Ana struck at T0 + 1; the strike moves the end to 1 +
    // 60 = 61.
    EXPECT_DOUBLE_EQ(p.a.defense["Bia"], T0 + 61);

    PvpState cacador;
    PvpState alvo;
    alvo.pk = PvpState::RED;
    alvo.pk_until = T0 + 9999;
    cacador.aggression(alvo, "Caio", "Dan", T0);
    cacador.engage(T0 + 30);  // the fight goes on
    // engage names no opponent, yet the hunt for Dan is extended with the fight: 30 + 60 = 90. The
    // end itself is excluded, so the skull is green at T0 + 80 and gone at T0 + 90.
    EXPECT_DOUBLE_EQ(cacador.green["Dan"], T0 + 90);
    EXPECT_EQ(cacador.skull(T0 + 80), PvpState::GREEN);
    EXPECT_FALSE(cacador.criminal(T0 + 80));
    EXPECT_EQ(cacador.skull(T0 + 90), PvpState::NONE);
}

// One killer climbs the ladder with ten seconds between kills. killed returns true on the step
// into black, so the fourth kill gives true and the fifth, already black, gives false.
TEST(PvpState, unjustified_kills_raise_the_skull_and_only_ever_extend_it) {
    struct Degrau {
        int pk;
        double duracao;
        bool entrou_em_negra;
    };
    const Degrau degraus[] = {{PvpState::WHITE, 600, false},
                              {PvpState::YELLOW, 900, false},
                              {PvpState::RED, 1800, false},
                              {PvpState::BLACK, 3600, true},
                              {PvpState::BLACK, 3600, false}};
    PvpState killer;
    double t = T0;
    int64_t n = 0;
    for (const Degrau& d : degraus) {
        SCOPED_TRACE(++n);
        PvpState vitima;
        EXPECT_EQ(killer.killed(vitima, "Ana", "Bia", t), d.entrou_em_negra);
        EXPECT_EQ(killer.kills, n);
        EXPECT_EQ(killer.pk, d.pk);
        // For the fourth kill t is T0 + 30, so the black mark must reach at least T0 + 3630.
        EXPECT_GE(killer.pk_until, t + d.duracao);
        EXPECT_DOUBLE_EQ(vitima.revenge["Ana"], t + 300);
        t += 10;
    }
    // A shorter mark never shortens a longer one.
    killer.pk_until = T0 + 100'000;
    PvpState outra;
    // Counted from this kill at T0 + 50, 3600 seconds would end at T0 + 3650; the later end
    // already set has to win.
    killer.killed(outra, "Ana", "Eva", t);
    EXPECT_DOUBLE_EQ(killer.pk_until, T0 + 100'000);
}

TEST(PvpState, justified_kills_change_nothing) {
    // Picks the marked victim, revenge, defence and the victim that hunted the killer. A row
    // inserted earlier in AGRESSOES shifts these indexes.
    const CasoAgressao* casos[] = {&AGRESSOES[1], &AGRESSOES[3], &AGRESSOES[4], &AGRESSOES[5]};
    for (const CasoAgressao* c : casos) {
        SCOPED_TRACE(c->nome);
        Par p;
        c->preparar(p);
        const int antes = p.a.pk;
        EXPECT_FALSE(p.matar(T0));
        EXPECT_EQ(p.a.pk, antes);
        EXPECT_EQ(p.a.kills, 0);
        // A justified kill must not hand the victim a right of revenge either, or the two could
        // trade kills without end.
        EXPECT_FALSE(p.v.revenge.contains("Ana"));
    }
}

TEST(PvpState, a_white_attacker_who_kills_its_innocent_victim_counts_one_kill) {
    Par p;
    p.agredir(T0);
    // The attack has already made Ana white with no kill counted. The kill adds the first one,
    // keeps the skull white and restarts its 600 seconds from T0 + 5.
    EXPECT_FALSE(p.matar(T0 + 5));
    EXPECT_EQ(p.a.kills, 1);
    EXPECT_EQ(p.a.pk, PvpState::WHITE);
    EXPECT_GE(p.a.pk_until, T0 + 605);
}

TEST(PvpState, a_mark_stays_while_its_bearer_fights_and_then_ends_with_its_kills) {
    PvpState s;
    s.pk = PvpState::YELLOW;
    s.kills = 2;
    s.pk_until = T0 + 10;
    // The mark alone would end at T0 + 10, but the fight holds it up until T0 + 50, so 30 seconds
    // are left at T0 + 20.
    s.combat_until = T0 + 50;
    Variant snap = s.snapshot(T0 + 20);
    EXPECT_EQ(snap["skull"], PvpState::YELLOW);
    EXPECT_DOUBLE_EQ(snap["pk_left"].get<double>(), 30.0);  // the later of the two ends
    EXPECT_TRUE(s.criminal(T0 + 49));
    EXPECT_FALSE(s.criminal(T0 + 50));
    // Nothing but queries ran since kills was set to 2, so asking after the end is what clears the
    // count.
    EXPECT_EQ(s.kills, 0);
}

TEST(PvpState, the_snapshot_keeps_its_key_order_and_only_the_personal_one_lists_revenge) {
    PvpState s;
    s.mode = PvpState::PK_ONLY;
    s.revenge["Bia"] = T0 + 40;
    s.combat_until = T0 + 5;
    Variant plain = s.snapshot(T0);
    std::string chaves;
    for (const auto& [k, v] : plain.items()) {
        chaves += k + " ";
    }
    EXPECT_EQ(chaves, "mode pk skull kills pk_left combat_left ");
    // Five seconds of combat remain, but combat alone must not show as time left on a mark.
    EXPECT_DOUBLE_EQ(plain["pk_left"].get<double>(), 0.0);  // no mark
    Variant pessoal = s.snapshot(T0, true);
    EXPECT_DOUBLE_EQ(pessoal["revenge"]["Bia"].get<double>(), 40.0);
    EXPECT_EQ(pessoal["mode"], PvpState::PK_ONLY);
}

TEST(PvpState, a_client_answers_from_the_replica) {
    PvpState s;
    s.pk = PvpState::NONE;
    // The local pk says NONE, so the answers below can come from the replica alone. Its revenge
    // entry holds seconds left, not an absolute end.
    s.replica = Variant{{"pk", 3}, {"skull", 3}, {"combat_left", 12.0}, {"revenge", {{"Bia", 4.0}}}};
    EXPECT_EQ(s.skull(T0), PvpState::RED);
    EXPECT_TRUE(s.criminal(T0));
    EXPECT_TRUE(s.has_revenge("Bia", T0));
    EXPECT_FALSE(s.has_revenge("Caio", T0));
}

TEST(PvpState, a_save_keeps_remaining_time_and_loads_in_mode_off) {
    PvpState s;
    s.mode = PvpState::ON;
    s.pk = PvpState::RED;
    s.kills = 3;
    s.pk_until = T0 + 100;
    s.combat_until = T0 + 20;
    s.green["Bia"] = T0 + 30;
    s.defense["Caio"] = T0 - 1;  // already over: not saved
    s.revenge["Dan"] = T0 + 200;
    const Variant salvo = s.to_save_at(T0);
    EXPECT_DOUBLE_EQ(salvo["pk_remaining"].get<double>(), 100.0);
    EXPECT_TRUE(salvo["defense_remaining"].empty());

    const double um_dia_depois = T0 + 86'400;
    PvpState r;
    // Set to ON first, so that OFF afterwards proves the load resets the mode.
    r.mode = PvpState::ON;
    r.from_save_at(salvo, um_dia_depois);
    EXPECT_EQ(r.mode, PvpState::OFF);
    EXPECT_EQ(r.pk, PvpState::RED);
    EXPECT_EQ(r.kills, 3);
    // The saved 100 seconds start again from the load time, so a day offline uses up none of them.
    EXPECT_DOUBLE_EQ(r.pk_until, um_dia_depois + 100);
    EXPECT_DOUBLE_EQ(r.combat_until, um_dia_depois + 20);
    EXPECT_DOUBLE_EQ(r.green["Bia"], um_dia_depois + 30);
    EXPECT_DOUBLE_EQ(r.revenge["Dan"], um_dia_depois + 200);
    EXPECT_TRUE(r.defense.empty());
}

// A remaining time of -30 is read as 0, which puts the end at T0; the mark is then already over,
// and its two kills go with it.
TEST(PvpState, loading_clamps_and_reads_older_absolute_records) {
    struct Caso {
        const char* nome;
        Variant dados;
        int pk;
        int64_t kills;
        double pk_until;
    };
    const Caso casos[] = {
        {"pk above black", {{"pk", 7}, {"pk_remaining", 50.0}}, PvpState::BLACK, 0, T0 + 50},
        {"negative pk and kills", {{"pk", -1}, {"kills", -4}}, PvpState::NONE, 0, 0.0},
        {"negative remaining counts as none", {{"pk", 2}, {"kills", 2}, {"pk_remaining", -30.0}}, PvpState::NONE, 0,
         T0},
        {"older absolute time kept", {{"pk", 1}, {"kills", 1}, {"pk_until", T0 + 999}}, PvpState::WHITE, 1, T0 + 999},
        {"the new key wins over the old",
         {{"pk", 1}, {"kills", 1}, {"pk_until", T0 + 999}, {"pk_remaining", 10.0}},
         PvpState::WHITE,
         1,
         T0 + 10},
        {"wrong types read as absent", {{"pk", "x"}, {"kills", Variant::array()}}, PvpState::NONE, 0, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PvpState s;
        // A leftover replica would go on answering in place of the loaded fields, so loading has
        // to drop it.
        s.replica = Variant{{"skull", 1}};
        s.from_save_at(c.dados, T0);
        EXPECT_EQ(s.pk, c.pk);
        EXPECT_EQ(s.kills, c.kills);
        EXPECT_DOUBLE_EQ(s.pk_until, c.pk_until);
        EXPECT_TRUE(s.replica.empty());
    }
    PvpState antigo;
    // Keys without the _remaining suffix hold absolute ends: T0 + 70 is kept as it stands, not
    // added to the load time.
    antigo.from_save_at(Variant{{"revenge", {{"Bia", T0 + 70}}}, {"green", {{"Caio", T0 - 5}}}}, T0);
    EXPECT_DOUBLE_EQ(antigo.revenge["Bia"], T0 + 70);
    EXPECT_TRUE(antigo.green.empty());  // expired on load
}

}  // namespace

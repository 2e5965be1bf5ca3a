/*
 * Checks who may attack whom, which cells are protected, how the combat lock holds a fighter
 * outside protection, and how a victim's gold is split. Regras supplies two players between whom
 * an attack is allowed, so a test changes a condition and reads the answer from PvpRules. Textos
 * loads the real message catalogues where refusal texts are compared, and ViagensEmCombate carries
 * the lock over to gates and stairs. Time comes from a manual clock, and the Papel role is global,
 * so Regras sets it on the way in and restores it on the way out.
 */
#include "src/combat/pvp_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/papel.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/gates/world_stairs.hpp"
#include "tests/src/combat/jogador_de_teste.hpp"
#include "tests/src/core/mapa_de_teste.hpp"
#include "tests/src/world/mundo_de_teste.hpp"

namespace {

using engine::Variant;
using teste::JogadorDeTeste;
using Celula = Grid::Celula;

// A zone of protection is cells x 0..3, y 0..3 of a 10 × 10 map; two
// players of level 30 in mode ON stand outside it.
struct Regras {
    Regras() {
        Papel::definir(Papel::Qual::SOZINHO);
        mapa.tree.set_os(os);
        // x, y, w and h count cells, so x 0 with w 4 covers 0 to 3. The neighbouring region starts
        // at x 4 with pz false, which gives tests a cell that lies in a region and is still
        // unprotected.
        mapa.mapa->set_meta("zonas", Variant::array({Variant{{"nome", "vila"}, {"x", 0}, {"y", 0}, {"w", 4},
                                                              {"h", 4}, {"pz", true}},
                                                     Variant{{"nome", "campo"}, {"x", 4}, {"y", 0}, {"w", 6},
                                                              {"h", 10}, {"pz", false}}}));
        ana = jogador("Ana", {6, 6});
        bia = jogador("Bia", {7, 6});
    }
    ~Regras() { Papel::definir(Papel::Qual::SOZINHO); }
    Regras(const Regras&) = delete;
    Regras& operator=(const Regras&) = delete;

    JogadorDeTeste* jogador(const char* nome, Celula c) {
        auto* j = mapa.tree.get_root()->add_child(std::make_unique<JogadorDeTeste>(nome));
        j->movimento->usar_mapa(mapa.mapa);
        j->movimento->colocar(c);
        j->estado.mode = PvpState::ON;
        return j;
    }
    double agora() const { return os.manual_clock.unix_time(); }

    engine::FakeOs os;
    teste::MapaDeTeste mapa{10, 10};
    JogadorDeTeste* ana = nullptr;
    JogadorDeTeste* bia = nullptr;
};

// The shipped catalogues, so refusals read as players see them.
struct Textos {
    Textos() {
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
    }
    // UiLocale was given a pointer to the member fs, so it is detached here, before fs is
    // destroyed. As in the constructor, reset comes after the switch.
    ~Textos() {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    Textos(const Textos&) = delete;
    Textos& operator=(const Textos&) = delete;
    engine::GameFs fs;
};

TEST(PvpRules, refusal_answers_the_first_rule_that_applies) {
    Textos textos;
    // Most expected answers come from the same catalogue as the actual ones, so a catalogue that
    // failed to load could make them agree on wrong text. One literal check rules that out.
    ASSERT_EQ(UiLocale::source("TEXT_YOU_CANNOT_ATTACK_YOURSELF"), "You cannot attack yourself.");
    struct Caso {
        const char* nome;
        std::function<void(Regras&)> preparar;
        std::string resposta;
        bool contra_si = false;
    };
    const std::string nivel = "PvP unlocks at level 20.";
    const Caso casos[] = {
        {"an invisible attacker", [](Regras& r) { r.ana->set_meta("admin_invisible", true); },
         UiLocale::source("TEXT_TARGET_UNAVAILABLE")},
        {"an invisible victim before anything else", [](Regras& r) {
             r.bia->set_meta("admin_invisible", true);
             r.bia->vivo = false;
         },
         UiLocale::source("TEXT_TARGET_UNAVAILABLE")},
        {"oneself", [](Regras&) {}, UiLocale::source("TEXT_YOU_CANNOT_ATTACK_YOURSELF"), true},
        {"a dead victim", [](Regras& r) { r.bia->vivo = false; }, UiLocale::source("TEXT_TARGET_UNAVAILABLE")},
        {"a dead attacker", [](Regras& r) { r.ana->vivo = false; }, UiLocale::source("TEXT_TARGET_UNAVAILABLE")},
        {"another map", [](Regras& r) { r.bia->movimento->usar_mapa(r.mapa.paredes); },
         UiLocale::source("TEXT_THE_TARGET_IS_ON_ANOTHER_MAP")},
        {"a victim of level 19", [](Regras& r) { r.bia->nivel = 19; }, nivel},
        {"an attacker of level 19 against one of 25", [](Regras& r) {
             r.ana->nivel = 19;
             // The victim's 25 is above the limit, so the refusal can only come from the
             // attacker's own level.
             r.bia->nivel = 25;
         },
         nivel},
        {"the victim in a protection zone", [](Regras& r) { r.bia->movimento->colocar({1, 1}); },
         UiLocale::source("TEXT_PVP_IS_NOT_ALLOWED_IN_A_PROTECTION_ZONE")},
        {"the attacker in a protection zone", [](Regras& r) { r.ana->movimento->colocar({3, 3}); },
         UiLocale::source("TEXT_PVP_IS_NOT_ALLOWED_IN_A_PROTECTION_ZONE")},
        {"the attacker's mode OFF", [](Regras& r) { r.ana->estado.mode = PvpState::OFF; },
         UiLocale::source("TEXT_PVP_IS_OFF_SELECT_THE_SWORDS_ON_THE_HUD")},
        {"PK only against an innocent", [](Regras& r) { r.ana->estado.mode = PvpState::PK_ONLY; },
         UiLocale::source("TEXT_PK_ONLY_THIS_PLAYER_IS_NOT_A_PK")},
        {"PK only against a marked player", [](Regras& r) {
             r.ana->estado.mode = PvpState::PK_ONLY;
             r.bia->estado.pk = PvpState::WHITE;
             r.bia->estado.pk_until = r.agora() + 10;
         },
         ""},
        {"PK only against a mark that ran out", [](Regras& r) {
             r.ana->estado.mode = PvpState::PK_ONLY;
             r.bia->estado.pk = PvpState::WHITE;
             // pk still says WHITE, but the deadline is a second past, so the player counts as
             // innocent again.
             r.bia->estado.pk_until = r.agora() - 1;
         },
         UiLocale::source("TEXT_PK_ONLY_THIS_PLAYER_IS_NOT_A_PK")},
        {"a victim in mode OFF can be attacked", [](Regras& r) { r.bia->estado.mode = PvpState::OFF; }, ""},
        {"everything in order", [](Regras&) {}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Regras r;
        c.preparar(r);
        EXPECT_EQ(PvpRules::refusal(r.ana, c.contra_si ? r.ana : r.bia), c.resposta);
        EXPECT_EQ(PvpRules::allowed(r.ana, c.contra_si ? r.ana : r.bia), c.resposta.empty());
    }
}

TEST(PvpRules, only_the_attackers_mode_counts_against_every_skull_and_victim_mode) {
    Textos textos;
    const std::string desligado = UiLocale::source("TEXT_PVP_IS_OFF_SELECT_THE_SWORDS_ON_THE_HUD");
    const std::string so_pk = UiLocale::source("TEXT_PK_ONLY_THIS_PLAYER_IS_NOT_A_PK");
    struct Caso {
        int modo;
        int skull;  // the victim's
        bool permitido;
    };
    using S = PvpState;
    // Each row runs against the victim's three modes, 18 * 3 = 54 combinations, and the answer
    // must not depend on that mode.
    const Caso casos[] = {
        {S::OFF, S::NONE, false},    {S::OFF, S::WHITE, false},    {S::OFF, S::YELLOW, false},
        {S::OFF, S::RED, false},     {S::OFF, S::BLACK, false},    {S::OFF, S::GREEN, false},
        {S::PK_ONLY, S::NONE, false}, {S::PK_ONLY, S::WHITE, true}, {S::PK_ONLY, S::YELLOW, true},
        {S::PK_ONLY, S::RED, true},  {S::PK_ONLY, S::BLACK, true}, {S::PK_ONLY, S::GREEN, false},  // green is no crime
        {S::ON, S::NONE, true},      {S::ON, S::WHITE, true},      {S::ON, S::YELLOW, true},
        {S::ON, S::RED, true},       {S::ON, S::BLACK, true},      {S::ON, S::GREEN, true},
    };
    for (const Caso& c : casos) {
        for (const int modo_da_vitima : {S::OFF, S::PK_ONLY, S::ON}) {
            SCOPED_TRACE("attacker mode " + std::to_string(c.modo) + ", victim skull " + std::to_string(c.skull) +
                         ", victim mode " + std::to_string(modo_da_vitima));
            Regras r;
            r.ana->estado.mode = c.modo;
            r.bia->estado.mode = modo_da_vitima;
            if (c.skull == S::GREEN) {
                r.bia->estado.green["Caio"] = r.agora() + 30;
            } else if (c.skull != S::NONE) {
                r.bia->estado.pk = c.skull;
                r.bia->estado.pk_until = r.agora() + 30;
            }
            // Confirms the setup produced the intended skull; otherwise a wrong mark could pass as
            // a right refusal.
            ASSERT_EQ(r.bia->estado.skull(r.agora()), c.skull);
            // A refusal's text follows the attacker's mode: OFF gives desligado, and otherwise it
            // is so_pk, as for PK_ONLY against a green skull.
            const std::string esperado = c.permitido ? "" : c.modo == S::OFF ? desligado : so_pk;
            EXPECT_EQ(PvpRules::refusal(r.ana, r.bia), esperado);
        }
    }
}

TEST(PvpRules, only_hits_between_two_players_are_ever_refused) {
    Regras r;
    // OFF refuses Bia, so the permissions below come from one side not being a player. A null
    // attacker is let through as well.
    r.ana->estado.mode = PvpState::OFF;
    engine::Node2D* monstro = r.mapa.corpo("Monstro", {6, 7});
    EXPECT_FALSE(PvpRules::allowed(r.ana, r.bia));
    EXPECT_TRUE(PvpRules::allowed(r.ana, monstro));
    EXPECT_TRUE(PvpRules::allowed(monstro, r.ana));
    EXPECT_TRUE(PvpRules::allowed(nullptr, r.ana));
}

TEST(PvpRules, a_client_judges_criminals_and_the_lock_from_the_replica) {
    Regras r;
    Papel::definir(Papel::Qual::CLIENTE);
    r.ana->estado.mode = PvpState::PK_ONLY;
    // Bia's own pk is left untouched, so the permission can only come from the mark in her
    // replica.
    r.bia->estado.replica = Variant{{"pk", 2}, {"skull", 2}, {"combat_left", 0.0}};
    EXPECT_EQ(PvpRules::refusal(r.ana, r.bia), "");
    r.ana->estado.combat_until = r.agora() + 100;  // the authority's field is not read on a client
    EXPECT_FALSE(PvpRules::locked(r.ana));
    r.ana->estado.replica = Variant{{"combat_left", 3.5}};
    EXPECT_TRUE(PvpRules::locked(r.ana));
}

TEST(PvpRules, protection_covers_pz_regions_in_the_maps_own_cells_or_a_whole_protected_map) {
    Regras r;
    EXPECT_TRUE(PvpRules::protected_cell(r.mapa.mapa, {0, 0}));
    EXPECT_TRUE(PvpRules::protected_cell(r.mapa.mapa, {3, 3}));
    EXPECT_FALSE(PvpRules::protected_cell(r.mapa.mapa, {4, 3}));  // a region without "pz"
    EXPECT_FALSE(PvpRules::protected_cell(r.mapa.mapa, {-1, 0}));
    EXPECT_FALSE(PvpRules::protected_cell(nullptr, {0, 0}));
    r.mapa.mapa->set_position({48.0 * 10, 0.0});  // the map moved ten cells right
    EXPECT_FALSE(PvpRules::protected_cell(r.mapa.mapa, {0, 0}));
    // Cells are asked in world terms: {10, 0} minus the ten-cell shift is the map's own {0, 0},
    // inside the region, while world {0, 0} now lies at {-10, 0}.
    EXPECT_TRUE(PvpRules::protected_cell(r.mapa.mapa, {10, 0}));
    // {10, 0} was protected a moment ago, so the false below shows that metadata of the wrong type
    // counts as no regions.
    r.mapa.mapa->set_meta("zonas", "not a list");
    EXPECT_FALSE(PvpRules::protected_cell(r.mapa.mapa, {10, 0}));

    GameMap cidade;
    EXPECT_FALSE(PvpRules::protected_cell(&cidade, {50, 50}));
    cidade.protection_zone = true;
    EXPECT_TRUE(PvpRules::protected_cell(&cidade, {50, 50}));
}

TEST(PvpRules, a_locked_fighter_cannot_walk_into_protection_but_moves_freely_inside_it) {
    Regras r;
    r.ana->movimento->colocar({4, 1});
    // Grid::livre applies the protection rule to the mover, so the cell is first shown to be free:
    // the later refusal is then due to the lock and not to a wall.
    EXPECT_TRUE(Grid::livre(r.mapa.mapa, {3, 1}, r.ana));
    r.ana->estado.engage(r.agora());
    EXPECT_TRUE(PvpRules::locked(r.ana));
    EXPECT_FALSE(PvpRules::may_enter(r.ana, r.mapa.mapa, {3, 1}));
    EXPECT_FALSE(Grid::livre(r.mapa.mapa, {3, 1}, r.ana));
    EXPECT_TRUE(Grid::livre(r.mapa.mapa, {5, 1}, r.ana));
    r.ana->vivo = false;  // only the living are held
    EXPECT_TRUE(Grid::livre(r.mapa.mapa, {3, 1}, r.ana));
    r.ana->vivo = true;

    // The lock is still on. Already standing in protection, Ana may step to another protected
    // cell, so the rule holds back the crossing from outside and not movement inside.
    r.ana->movimento->colocar({2, 2});
    EXPECT_TRUE(PvpRules::in_pz(r.ana));
    EXPECT_TRUE(Grid::livre(r.mapa.mapa, {1, 1}, r.ana));

    r.os.manual_clock.set_unix_time(r.agora() + 60);  // the lock ran out
    // She is put outside again, since from {2, 2} the step would be allowed with or without the
    // lock.
    r.ana->movimento->colocar({4, 1});
    EXPECT_FALSE(PvpRules::locked(r.ana));
    EXPECT_TRUE(Grid::livre(r.mapa.mapa, {3, 1}, r.ana));
}

TEST(PvpRulesOuro, split_gold_destroys_a_share_by_the_victims_skull) {
    struct Caso {
        int64_t ouro;
        int skull;
        int64_t destruido;
        int64_t solto;
    };
    // For gold of zero or more the two parts add up to it: red's 20% of 999 is 199.8, cut to 199,
    // and 800 falls. Negative gold counts as nothing, and the unknown skull 42 destroys nothing.
    // INT64_MAX * 30 would overflow, so the expected value divides by 100 first; for 999 that way
    // gives 9 * 30 + 99 * 30 / 100 = 270 + 29 = 299.
    const Caso casos[] = {
        {999, PvpState::NONE, 0, 999},       {999, PvpState::WHITE, 99, 900}, {999, PvpState::GREEN, 99, 900},
        {999, PvpState::YELLOW, 149, 850},   {999, PvpState::RED, 199, 800},  {999, PvpState::BLACK, 299, 700},
        {0, PvpState::BLACK, 0, 0},          {-50, PvpState::RED, 0, 0},      {999, 42, 0, 999},
        {INT64_MAX, PvpState::BLACK, INT64_MAX / 100 * 30 + INT64_MAX % 100 * 30 / 100,
         INT64_MAX - (INT64_MAX / 100 * 30 + INT64_MAX % 100 * 30 / 100)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.ouro) + " skull " + std::to_string(c.skull));
        const auto [destruido, solto] = PvpRules::split_gold(c.ouro, c.skull);
        EXPECT_EQ(destruido, c.destruido);
        EXPECT_EQ(solto, c.solto);
    }
}

// The travel map with its arrival cells inside a protection zone.
class ViagensEmCombate : public ::testing::Test {
protected:
    void SetUp() override {
        mapa = m.diretor->load_map(MundoDeTeste::VIAGEM);
        ASSERT_NE(mapa, nullptr);
        // Covers x 6 to 8 and y 1 to 4, which takes in both arrivals, {7, 4} and {8, 2}, and
        // leaves the start {5, 5} outside.
        mapa->set_meta("zonas", Variant::array({Variant{{"x", 6}, {"y", 1}, {"w", 3}, {"h", 4}, {"pz", true}}}));
        jogador = m.tree.get_root()->add_child(std::make_unique<JogadorDeTeste>());
        jogador->movimento->usar_mapa(mapa);
        jogador->movimento->colocar({5, 5});
        m.passo();
    }
    // Places the player straight on the cell and runs two frames, in which a gate or stairs there
    // can act. The cell read afterwards is therefore the arrival if the trip happened, or c if it
    // was refused.
    void ir(Celula c) {
        jogador->movimento->colocar(c);
        m.passo();
        m.passo();
    }

    MundoDeTeste m;
    GameMap* mapa = nullptr;
    JogadorDeTeste* jogador = nullptr;
};

TEST_F(ViagensEmCombate, gates_and_stairs_refuse_a_locked_fighter) {
    jogador->estado.engage(m.os.manual_clock.unix_time());
    ir({2, 5});  // onto "Portao", whose arrival (7, 4) is protected
    EXPECT_EQ(jogador->movimento->celula(), (Celula{2, 5}));
    // Asking the gate directly is refused too, so the lock does not depend on the player stepping
    // onto it.
    EXPECT_FALSE(mapa->get_node_as<MapGate>("Portao")->transfer_player(jogador));
    ir({1, 6});  // onto the stairs, whose arrival (8, 2) is protected
    EXPECT_EQ(jogador->movimento->celula(), (Celula{1, 6}));
    // A refused trip leaves the player's ongoing actions alone.
    EXPECT_EQ(jogador->cancelamentos, 0);

    m.os.manual_clock.set_unix_time(m.os.manual_clock.unix_time() + 61);
    // The refused player still stands on the stairs at {1, 6}, so the test moves him off before he
    // enters that cell again.
    ir({5, 5});
    ir({1, 6});
    EXPECT_EQ(jogador->movimento->celula(), (Celula{8, 2}));
    ir({2, 5});
    EXPECT_EQ(jogador->movimento->celula(), (Celula{7, 4}));
}

}  // namespace

/*
 * Checks how the experience for a monster is split at its death and who owns its loot. Hits go in
 * through record; settle then shares the reward by damage, pays it out and returns the names that
 * own the loot. The scene supplies a monster node, players with stats and a party room whose
 * records the tests fill in and read back. Parties, players who have left and hits that have aged
 * out each get a test.
 */
#include "src/entities/monster/kill_rewards.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/parties/parties.hpp"
#include "tests/src/entities/monster/cena_de_monstros.hpp"
#include "tests/src/parties/sala_de_teste.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::Node;
using teste::CenaDeMonstros;
using teste::JogadorDeCena;

using teste::SalaDeTeste;

struct CenaDeCredito : CenaDeMonstros {
    CenaDeCredito() {
        auto p = std::make_unique<Parties>();
        auto s = std::make_unique<SalaDeTeste>();
        // The raw pointer is taken before the room is moved into Parties, so the tests can still
        // fill it and read it.
        sala = s.get();
        p->usar_sala(std::move(s));
        parties = m.tree.add_singleton(std::move(p));
        monstro_no = m.mapa->add_child(std::make_unique<engine::Node2D>("Lobo"));
    }
    // The hook is static and a test's lambda captures locals by reference, so it must not stay set
    // after the scene ends. Clearing it also lets the next table case start with no store.
    ~CenaDeCredito() { KillRewards::creditar_ausente = {}; }
    // Adds a player the party code can find: the room maps the peer to the body, and the body to a
    // living, named record.
    JogadorDeCena* par(std::string_view nome, int peer, Grid::Celula c) {
        JogadorDeCena* j = jogador(nome, c);
        sala->corpos[peer] = j;
        Parties::Ficha f;
        f.vivo = true;
        f.nome = std::string(nome);
        sala->fichas[j] = f;
        return j;
    }
    Parties* parties = nullptr;
    SalaDeTeste* sala = nullptr;
    Node* monstro_no = nullptr;
};

TEST(KillRewards, solo_players_share_by_damage) {
    CenaDeCredito c;
    JogadorDeCena* a = c.jogador("A", {1, 1});
    JogadorDeCena* b = c.jogador("B", {2, 1});
    JogadorDeCena* d = c.jogador("D", {3, 1});
    KillRewards k;
    k.record(*c.monstro_no, a, 1, 100);
    k.record(*c.monstro_no, b, 1, 99);
    k.record(*c.monstro_no, d, 1, 98);
    k.record(*c.monstro_no, c.monstro_no, 50, 97);  // not a player: never counted
    k.record(*c.monstro_no, nullptr, 50, 97);
    // Equal damage splits 10 into 3 each with one point over. That point goes to A, the first to
    // hit, and so does the tie for the loot.
    EXPECT_EQ(k.settle(*c.monstro_no, 10), std::vector<std::string>{"A"});
    EXPECT_EQ(a->stats->experience, 4);
    EXPECT_EQ(b->stats->experience, 3);
    EXPECT_EQ(d->stats->experience, 3);
    EXPECT_TRUE(k.settle(*c.monstro_no, 10).empty());  // once a life
    EXPECT_EQ(a->stats->experience, 4);
}

TEST(KillRewards, a_party_counts_as_one_and_its_members_own_the_loot) {
    CenaDeCredito c;
    JogadorDeCena* m1 = c.par("M1", 1, {1, 1});
    JogadorDeCena* m2 = c.par("M2", 2, {2, 1});
    JogadorDeCena* s = c.par("S", 3, {3, 1});
    // The two maps must agree: group 1 lists peers 1 and 2, and each of those peers points back to
    // group 1.
    c.parties->grupos[1] = {1, 2};
    c.parties->grupo_de = {{1, 1}, {2, 1}};
    KillRewards k;
    for (JogadorDeCena* j : {m1, m2}) {
        c.parties->registrar(j, 30);
        k.record(*c.monstro_no, j, 30, 1000);
    }
    k.record(*c.monstro_no, s, 50, 1000);
    // Alone, each member's 30 is below the 50 of S, but together they hold 60 of 110 damage. So
    // the party takes the loot, and S earns 110 * 50 / 110 = 50.
    const std::vector<std::string> donos = k.settle(*c.monstro_no, 110);
    EXPECT_EQ(donos, (std::vector<std::string>{"M1", "M2"}));
    EXPECT_EQ(s->stats->experience, 50);
    int64_t do_grupo = 0;
    for (const auto& [corpo, ganhos] : c.sala->ganhos) {
        for (const int64_t xp : ganhos) {
            do_grupo += xp;
        }
    }
    EXPECT_GE(do_grupo, 60);  // the party's pool, with its bonus
}

TEST(KillRewards, an_absent_contributor_is_credited_only_on_the_server) {
    struct Caso {
        const char* nome;
        Papel::Qual papel;
        bool instalado;  // the server's store is there to credit
        bool guarda;
        std::vector<std::string> creditos;
        bool falha;  // the loss is logged
    };
    const Caso casos[] = {
        {"stored", Papel::Qual::SERVIDOR, true, true, {"Fora:67"}, false},
        {"the store refuses", Papel::Qual::SERVIDOR, true, false, {"Fora:67"}, true},
        {"no store to credit", Papel::Qual::SERVIDOR, false, false, {}, true},
        {"a solo game keeps no absent players", Papel::Qual::SOZINHO, true, true, {}, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        CenaDeCredito c;
        engine::testing::LogCapture log;
        std::vector<std::string> creditos;
        if (caso.instalado) {
            KillRewards::creditar_ausente = [&](Node&, const std::string& nome, int64_t xp) {
                creditos.push_back(nome + ":" + std::to_string(xp));
                return caso.guarda;
            };
        }
        JogadorDeCena* fora = c.jogador("Fora", {1, 1});
        JogadorDeCena* b = c.jogador("B", {2, 1});
        KillRewards k;
        k.record(*c.monstro_no, b, 1, 100);
        k.record(*c.monstro_no, fora, 2, 99);
        fora->queue_free();
        // queue_free only marks the node; the step that follows deletes it, so the player is
        // really gone when the reward is settled.
        c.passar(1.0 / 60.0);
        Papel::definir(caso.papel);
        // Two thirds of 100 round down to 66 and one third to 33; the point left over goes to
        // Fora, hence 67.
        EXPECT_EQ(k.settle(*c.monstro_no, 100), std::vector<std::string>{"Fora"});
        EXPECT_EQ(creditos, caso.creditos);
        EXPECT_EQ(b->stats->experience, 33);
        EXPECT_EQ(log.said({KillRewards::FALHA_AO_CREDITAR}), caso.falha);
    }
}

TEST(KillRewards, a_hit_older_than_the_time_out_earns_nothing) {
    CenaDeCredito c;
    JogadorDeCena* a = c.jogador("A", {1, 1});
    JogadorDeCena* b = c.jogador("B", {2, 1});
    KillRewards k;
    k.record(*c.monstro_no, a, 90, 100);
    c.os.manual_clock.advance_ms(60000);
    k.record(*c.monstro_no, b, 5, 10);
    c.os.manual_clock.advance_ms(60000);  // A's hit is now 120 s old
    // B's hit is 60 s old and still counts, so B takes the whole 10 instead of 5 parts in 95.
    EXPECT_EQ(k.settle(*c.monstro_no, 10), std::vector<std::string>{"B"});
    EXPECT_EQ(a->stats->experience, 0);
    EXPECT_EQ(b->stats->experience, 10);
}

}  // namespace

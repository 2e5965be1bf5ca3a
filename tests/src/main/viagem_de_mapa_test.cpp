/*
 * Moves a player between maps and checks where the player ends up. The fixture loads one map,
 * connects its gates and registers a local player. Each test then either steps the player onto a
 * gate or calls ao_viajar directly, and steps the tree, because a trip is only noted at the call
 * and runs at the end of the frame. Failed loads and unknown gates are recognised by the exact
 * line they leave in the log.
 */
#include "src/main/viagem_de_mapa.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "src/world/gates/map_gate.hpp"
#include "tests/src/world/corpo_de_teste.hpp"
#include "tests/src/world/mundo_de_teste.hpp"

namespace {

using Celula = Grid::Celula;

class Viajar : public ::testing::Test {
protected:
    void SetUp() override {
        mapa = m.diretor->load_map(MundoDeTeste::VIAGEM);
        ASSERT_NE(mapa, nullptr);
        viagem = m.tree.get_root()->add_child(std::make_unique<ViagemDeMapa>());
        viagem->conectar_portoes(*mapa);
        viagem->conectar_portoes(*mapa);  // twice is once
        jogador = m.tree.get_root()->add_child(std::make_unique<CorpoDeTeste>());
        jogador->movimento->usar_mapa(mapa);
        jogador->movimento->colocar({5, 5});
        m.estado->register_local_player(jogador);
        m.passo();
    }
    // Counts exact matches of the whole line, so the tests can tell one failed load from two.
    int erros(const std::string& texto) const { return static_cast<int>(std::count(m.log.begin(), m.log.end(), texto)); }

    MundoDeTeste m;
    GameMap* mapa = nullptr;
    ViagemDeMapa* viagem = nullptr;
    CorpoDeTeste* jogador = nullptr;
};

TEST_F(Viajar, a_map_that_does_not_load_ends_the_trip_and_the_gate_keeps_working) {
    const std::string falha = "Main: falha ao carregar src/world/maps/teste/outro";
    jogador->movimento->colocar({9, 2});  // onto "PortaoLonge", whose map does not exist
    m.passo();
    m.passo();
    // One entry onto the gate logs one failure, although the player still stands on it during the
    // second step.
    EXPECT_EQ(erros(falha), 1);
    EXPECT_FALSE(viagem->em_viagem());
    EXPECT_EQ(m.diretor->current_map(), mapa);
    EXPECT_EQ(jogador->movimento->celula(), (Celula{9, 2}));
    // Off the gate and on again: the gate is heard again.
    jogador->movimento->colocar({8, 3});
    m.passo();
    jogador->movimento->colocar({9, 2});
    m.passo();
    m.passo();
    EXPECT_EQ(erros(falha), 2);
}

TEST_F(Viajar, a_trip_seats_the_player_at_the_named_gate_and_takes_one_at_a_time) {
    viagem->ao_viajar(MundoDeTeste::VIAGEM, "Chegada");
    viagem->ao_viajar("src/world/maps/teste/outro", "Entrada");  // during the trip: dropped
    EXPECT_TRUE(viagem->em_viagem());
    m.tree.step(0.0);  // the trip runs at the end of the frame
    GameMap* novo = m.diretor->current_map();
    ASSERT_NE(novo, nullptr);
    // The destination is the path that is already loaded, yet the trip ends on a new map object.
    EXPECT_NE(novo, mapa);
    EXPECT_EQ(jogador->movimento->mapa(), novo);
    EXPECT_EQ(jogador->movimento->celula(), (Celula{7, 4}));
    EXPECT_EQ(jogador->cancelamentos, 1);
    EXPECT_TRUE(viagem->em_viagem());
    m.passo();  // one physics step later the trip is over
    EXPECT_FALSE(viagem->em_viagem());
    // Had the second request been queued instead of dropped, its load would have failed and left
    // this line.
    EXPECT_EQ(erros("Main: falha ao carregar src/world/maps/teste/outro"), 0);

    // The next check compares the whole log, so earlier lines have to go.
    m.log.clear();
    viagem->ao_viajar(MundoDeTeste::VIAGEM, "Nenhum");
    m.tree.step(0.0);
    EXPECT_EQ(m.log, (std::vector<std::string>{"Main: portao 'Nenhum' nao existe em src/world/maps/teste/viagem"}));
    EXPECT_EQ(jogador->movimento->celula(), (Celula{1, 1}));  // the spawn point
}

TEST_F(Viajar, no_trip_without_a_local_player) {
    // SetUp registered a player; the reset takes it away, and ao_viajar must then refuse to start.
    m.estado->reset();
    viagem->ao_viajar(MundoDeTeste::VIAGEM, "Chegada");
    EXPECT_FALSE(viagem->em_viagem());
}

}  // namespace

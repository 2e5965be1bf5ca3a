#include "src/world/gates/map_gate.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/world/gates/boat_dock.hpp"
#include "src/world/gates/world_stairs.hpp"
#include "tests/src/world/corpo_de_teste.hpp"
#include "tests/src/world/mundo_de_teste.hpp"

namespace {

using Celula = Grid::Celula;

// The travel map loaded, with a player body in the main scene (not in the map).
class Viagens : public ::testing::Test {
protected:
    void SetUp() override {
        mapa = m.diretor->load_map(MundoDeTeste::VIAGEM);
        ASSERT_NE(mapa, nullptr);
        jogador = m.tree.get_root()->add_child(std::make_unique<CorpoDeTeste>());
        jogador->movimento->usar_mapa(mapa);
        jogador->movimento->colocar({5, 5});
        m.passo();
    }
    Celula onde() const { return jogador->movimento->celula(); }
    void ir(Celula c) {
        jogador->movimento->colocar(c);
        m.passo();  // the areas notice at the start of the next physics step
        m.passo();
    }

    MundoDeTeste m;
    GameMap* mapa = nullptr;
    CorpoDeTeste* jogador = nullptr;
};

TEST_F(Viagens, a_gate_with_a_landing_moves_the_player_to_its_arrival_cell) {
    ir({2, 5});  // onto "Portao"
    EXPECT_EQ(onde(), (Celula{7, 4}));  // "Chegada" at (7, 6), two cells below its arrival
    EXPECT_EQ(jogador->cancelamentos, 1);
}

TEST_F(Viagens, a_busy_landing_keeps_the_player_where_it_is) {
    auto* outro = m.tree.get_root()->add_child(std::make_unique<CorpoDeTeste>("Outro", "npc"));
    outro->movimento->usar_mapa(mapa);
    outro->movimento->colocar({7, 4});
    ir({2, 5});
    EXPECT_EQ(onde(), (Celula{2, 5}));
    EXPECT_EQ(jogador->cancelamentos, 0);
}

TEST_F(Viagens, a_gate_waits_for_the_step_to_end_and_travels_only_if_still_on_it) {
    jogador->movimento->movendo = true;
    ir({2, 5});
    EXPECT_EQ(onde(), (Celula{2, 5}));  // mid-step: not yet
    jogador->movimento->movendo = false;
    jogador->movimento->passo_concluido().emit(jogador->movimento->celula());
    m.passo();
    EXPECT_EQ(onde(), (Celula{7, 4}));

    // Walked on past the gate before the step ended: no trip.
    ir({2, 5});
    jogador->movimento->colocar({5, 5});
    jogador->movimento->movendo = true;
    ir({2, 5});
    jogador->movimento->colocar({4, 5});
    m.passo();
    jogador->movimento->movendo = false;
    jogador->movimento->passo_concluido().emit(jogador->movimento->celula());
    m.passo();
    EXPECT_EQ(onde(), (Celula{4, 5}));
}

TEST_F(Viagens, a_gate_to_another_map_announces_the_trip_and_an_unset_one_warns) {
    std::vector<std::string> viagens;
    auto* longe = mapa->get_node_as<MapGate>("PortaoLonge");
    ASSERT_NE(longe, nullptr);
    longe->traveled.connect([&](const std::string& a, const std::string& b) { viagens.push_back(a + "#" + b); });
    ir({9, 2});
    EXPECT_EQ(viagens, (std::vector<std::string>{"src/world/maps/teste/outro#Entrada"}));
    m.log.clear();
    ir({9, 4});  // "PortaoVazio"
    EXPECT_EQ(m.log, (std::vector<std::string>{"MapGate 'PortaoVazio': destino nao configurado."}));
}

TEST_F(Viagens, gates_do_nothing_on_a_client_or_for_the_dead) {
    Papel::definir(Papel::Qual::CLIENTE);
    ir({2, 5});
    EXPECT_EQ(onde(), (Celula{2, 5}));
    Papel::definir(Papel::Qual::SOZINHO);
    jogador->vivo = false;
    auto* portao = mapa->get_node_as<MapGate>("Portao");
    EXPECT_FALSE(portao->transfer_player(jogador));
    EXPECT_FALSE(mapa->get_node_as<MapGate>("Chegada")->transfer_player(jogador));  // no landing
}

TEST_F(Viagens, travel_cells_are_solid_for_monsters_only) {
    auto* monstro = m.tree.get_root()->add_child(std::make_unique<CorpoDeTeste>("Rato", "monster"));
    // The gate with a landing and its own arrival cell; both stairs and the arrival cell inside the map.
    const Celula celulas[] = {{2, 5}, {2, 3}, {1, 6}, {8, 0}, {8, 2}};
    for (const Celula& c : celulas) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_FALSE(Grid::livre(mapa, c, monstro));
        EXPECT_TRUE(Grid::livre(mapa, c, jogador));
    }
    EXPECT_TRUE(Grid::livre(mapa, {9, 2}, monstro));  // a gate without a landing marks nothing
    EXPECT_TRUE(Grid::linha_livre(mapa, {0, 5}, {4, 5}));  // sight passes
}

TEST_F(Viagens, stairs_move_a_player_standing_on_them) {
    ir({1, 6});
    EXPECT_EQ(onde(), (Celula{8, 2}));  // the pair at (8, 0) plus its offset (0, 2)
    auto* escada = mapa->get_node_as<WorldStairs>("Escada");
    EXPECT_FALSE(escada->travel(jogador));  // no longer on the stairs' cell
}

TEST_F(Viagens, a_dock_rests_between_uses_and_lands_on_the_nearest_free_cell) {
    auto* outro = m.tree.get_root()->add_child(std::make_unique<CorpoDeTeste>("Outro", "npc"));
    outro->movimento->usar_mapa(mapa);
    outro->movimento->colocar({5, 0});  // the dock's destination is taken
    ir({0, 7});
    const Celula chegou = onde();
    EXPECT_EQ(Grid::distancia(chegou, {5, 0}), 1);
    ir({0, 7});  // back on the dock within 1.2 s
    EXPECT_EQ(onde(), (Celula{0, 7}));
    for (int i = 0; i < 80; ++i) {
        m.passo();
    }
    jogador->movimento->colocar({0, 6});
    m.passo();  // off the dock
    auto* cais = mapa->get_node_as<BoatDock>("Cais");
    ASSERT_NE(cais, nullptr);
    EXPECT_EQ(cais->descanso_restante(), 0.0);
    EXPECT_FALSE(cais->overlaps_body(jogador));
    ir({0, 7});
    EXPECT_EQ(Grid::distancia(onde(), {5, 0}), 1);
}

}  // namespace

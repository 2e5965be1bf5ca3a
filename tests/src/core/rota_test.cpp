/*
 * Checks the route search over grid maps built with MapaDeTeste. A route lists the cells to step
 * on, without the start and with the destination, and is empty when there is no way or no step to
 * take. The tests go from open floor and fixed tie-breaks to occupied cells, the search bound,
 * walls, holes and gates. The last one repeats a long search under different conditions and
 * expects the same cells each time.
 */
#include "src/core/rota.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/core/selective_solid.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

using engine::Node;
using engine::Node2D;
using Celula = Grid::Celula;
using Caminho = std::vector<Celula>;
using teste::MapaDeTeste;

bool passos_ortogonais(Celula de, const Caminho& rota) {
    for (Celula c : rota) {
        // The second condition turns down a step that changes both axes. Moving de along makes
        // each cell compare with the one before it; an empty route passes.
        if (Grid::distancia(de, c) != 1 || (c.x != de.x && c.y != de.y)) {
            return false;
        }
        de = c;
    }
    return true;
}

TEST(Rota, rotas_em_chao_aberto) {
    MapaDeTeste m(6, 6);
    struct Caso { const char* nome; Celula de; Celula para; Caminho esperado; };
    const Caso casos[] = {
        {"a mesma celula", {2, 2}, {2, 2}, {}},
        {"em linha", {0, 0}, {2, 0}, {{1, 0}, {2, 0}}},
        {"diagonal vai primeiro a leste", {0, 0}, {1, 1}, {{1, 0}, {1, 1}}},
        {"para cima", {3, 3}, {3, 1}, {{3, 2}, {3, 1}}},
        {"fora do retangulo pintado", {0, 0}, {6, 0}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Rota::achar(m.mapa, c.de, c.para), c.esperado);
    }
    const Caminho longa = Rota::achar(m.mapa, {0, 5}, {5, 0});
    // Five columns plus five rows, with no detour.
    EXPECT_EQ(longa.size(), 10u) << "a shortest route";
    EXPECT_TRUE(passos_ortogonais({0, 5}, longa));
    EXPECT_EQ(longa, Rota::achar(m.mapa, {0, 5}, {5, 0})) << "the same world gives the same route";
    EXPECT_TRUE(Rota::achar(nullptr, {0, 0}, {1, 0}).empty());
}

// The search order is part of the contract: routes through the same open
// floor must come out cell for cell the same.
TEST(Rota, desempates_fixos) {
    MapaDeTeste m(4, 4);
    // Both routes here finish their sideways steps before they go up or down.
    EXPECT_EQ(Rota::achar(m.mapa, {0, 0}, {2, 2}), (Caminho{{1, 0}, {2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(Rota::achar(m.mapa, {3, 3}, {1, 2}), (Caminho{{2, 3}, {1, 3}, {1, 2}}));
}

TEST(Rota, corpos_e_destino) {
    MapaDeTeste m(5, 1);
    Node2D* eu = m.corpo("Eu", {0, 0});
    Node2D* alvo = m.corpo("Alvo", {4, 0});
    // This node only stands on the cell and never claims it through Grid::ocupar, so the routes
    // below pass straight through {2, 0}.
    Node2D* outro = m.corpo("Outro", {2, 0});
    ASSERT_TRUE(Grid::ocupar(m.mapa, {0, 0}, eu));
    ASSERT_TRUE(Grid::ocupar(m.mapa, {4, 0}, alvo));

    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {4, 0}, eu).empty()) << "destination held by another body";
    EXPECT_EQ(Rota::achar(m.mapa, {0, 0}, {4, 0}, eu, Rota::TETO_DE_BUSCA, alvo),
              (Caminho{{1, 0}, {2, 0}, {3, 0}, {4, 0}}))
        << "unless that body is passed as alem";
    // The walker's own cell never blocks it, even in the middle of its route.
    Grid::liberar(m.mapa, {0, 0}, eu);
    // The walker now holds a cell ahead of the start that is passed in, so the same corridor is
    // open to it and closed to outro.
    ASSERT_TRUE(Grid::ocupar(m.mapa, {2, 0}, eu));
    EXPECT_EQ(Rota::achar(m.mapa, {0, 0}, {3, 0}, eu).size(), 3u);
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {3, 0}, outro).empty()) << "a body across the corridor";
}

TEST(Rota, teto_de_busca) {
    MapaDeTeste m(4, 1);
    // The bound counts expanded cells, and the destination must be expanded as well. In this
    // corridor a route of n steps therefore needs a bound of n + 1: 2 for one step, 4 for three.
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {1, 0}, nullptr, 1).empty()) << "only the start is expanded";
    EXPECT_EQ(Rota::achar(m.mapa, {0, 0}, {1, 0}, nullptr, 2).size(), 1u);
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {3, 0}, nullptr, 3).empty());
    EXPECT_EQ(Rota::achar(m.mapa, {0, 0}, {3, 0}, nullptr, 4).size(), 3u);
}

TEST(Rota, obstaculos) {
    // A wall across the map with one gap, then a solid gate in a corridor.
    MapaDeTeste m(7, 5);
    for (int y = 0; y < 5; ++y) {
        if (y != 4) {
            m.parede({3, y});
        }
    }
    const Caminho rota = Rota::achar(m.mapa, {0, 0}, {6, 0});
    // Four down, six across and four up make 14.
    EXPECT_EQ(rota.size(), 14u) << "down to the gap and back up";
    EXPECT_TRUE(passos_ortogonais({0, 0}, rota));
    // The gap is seven steps from the start, so it sits at index 6.
    EXPECT_EQ(rota[6], (Celula{3, 4}));
    m.parede({3, 4});
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {6, 0}).empty()) << "a closed wall";
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {3, 1}).empty()) << "a wall as destination";
    m.buraco({3, 4});
    // With the wall tile gone as well, the missing ground is the only thing left that blocks this
    // cell.
    m.paredes->erase_cell({3, 4});
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {6, 0}).empty()) << "a hole blocks like a wall";

    // The ground comes back so that from here on only the solids placed on the gap decide who
    // passes.
    m.base->set_cell({3, 4}, 0, MapaDeTeste::CHAO);
    auto* portao = m.mapa->add_child(std::make_unique<teste::PortaoDeTeste>());
    Grid::definir_solido(m.mapa, {3, 4}, portao, true);
    Node2D* jogador = m.corpo("Jogador", {0, 0});
    Node2D* monstro = m.corpo("Monstro", {0, 0});
    // Group membership is what sets this body apart from jogador, which is otherwise the same kind
    // of node.
    monstro->add_to_group(Const::GROUP_MONSTER);
    EXPECT_EQ(Rota::achar(m.mapa, {0, 0}, {6, 0}, jogador).size(), 14u) << "a gate lets players pass";
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {6, 0}, monstro).empty()) << "and stops monsters";
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {3, 4}, monstro).empty());
    Node2D* npc = m.corpo("Npc", {3, 4});
    // The gate is still there; this second solid is a plain node without SoParaMonstros, so it
    // blocks players too.
    Grid::definir_solido(m.mapa, {3, 4}, npc, true);
    EXPECT_TRUE(Rota::achar(m.mapa, {0, 0}, {6, 0}, jogador).empty()) << "a non-player character stops everyone";
    Rota::esquecer(m.mapa);
}

// How a search keeps its tables (the tree's, a detached map's own, kept from
// an earlier search), how wide its open-list entries are (a bound above the
// packed entries' reach) and how it reads the terrain (a long search reads
// whole rows) never change a route.
TEST(Rota, a_mesma_rota_por_qualquer_caminho_da_busca) {
    MapaDeTeste m(160, 120);
    for (int x = 20; x < 160; x += 20) {
        for (int y = 0; y < 120; ++y) {
            // Each wall has one gap, at a height that changes from wall to wall: row 35 at x = 20,
            // row 65 at x = 40.
            if (y != (x * 7) % 110 + 5) {
                m.parede({x, y});
            }
        }
    }
    // Scattered single blocks make the search work around them. They stand on rows ending in 2 or
    // 7 while the gaps are on rows ending in 5, so they never plug a gap.
    for (int y = 2; y < 120; y += 5) {
        for (int x = 2 + y % 3; x < 160; x += 4) {
            m.parede({x, y});
        }
    }
    const Celula de{1, 60};
    const Celula para{155, 3};
    const Caminho rota = Rota::achar(m.mapa, de, para);
    ASSERT_GT(rota.size(), 160u);
    EXPECT_TRUE(passos_ortogonais(de, rota));
    EXPECT_EQ(rota.back(), para);
    // Its different endpoints would expose values left over from the long search, and the repeat
    // below would expose those left by this one.
    EXPECT_EQ(Rota::achar(m.mapa, {5, 5}, {9, 9}).size(), 8u) << "a short search between two long ones";
    EXPECT_EQ(Rota::achar(m.mapa, de, para), rota) << "tables kept from earlier searches";
    // The bound of 1048576 is far above the 19200 cells of the map, so it cannot cut the search
    // short.
    EXPECT_EQ(Rota::achar(m.mapa, de, para, nullptr, 1 << 20), rota) << "wide entries";
    std::unique_ptr<Node> solto = m.tree.get_root()->remove_child(m.mapa);
    ASSERT_EQ(solto->get_tree(), nullptr);
    EXPECT_EQ(Rota::achar(solto.get(), de, para), rota) << "a map outside any tree";
    // The map must go back before the test ends: solto would be destroyed before m, whose
    // destructor still uses the mapa pointer.
    m.tree.get_root()->add_child(std::move(solto));
}

}  // namespace

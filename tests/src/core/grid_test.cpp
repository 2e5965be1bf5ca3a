/*
 * Checks the cell grid on which terrain, solid objects and moving bodies meet. Most tests build a
 * small MapaDeTeste, paint tiles or register bodies and solids on it, then put questions to Grid,
 * which keeps its tables per map. Three separate sources can close a cell: a tile, a solid and an
 * occupant. Grid::livre weighs all three for the body that asks, whereas Grid::linha_livre looks
 * at tiles and solids and lets occupants through. Later tests compare the bulk and line queries
 * with the answer for single cells.
 */
#include "src/core/grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/os/game_fs.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/caminhante.hpp"
#include "src/core/raiz_do_mapa.hpp"
#include "src/core/rota.hpp"
#include "src/core/selective_solid.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

using engine::Node;
using engine::Node2D;
using engine::Vector2;
using Celula = Grid::Celula;
using teste::MapaDeTeste;

TEST(Grid, conversoes) {
    struct Caso { const char* nome; Vector2 ponto; Celula celula; };
    // Cells are 48 units wide and the division rounds down, not towards zero: -1 lies in cell -1,
    // and -48.1 / 48 is just below -1, so it lies in cell -2. A border belongs to the cell after
    // it, so 48.0 gives 1. NaN has to be caught before the conversion, because turning it into an
    // int is undefined in C++.
    const Caso casos[] = {
        {"origem", {0, 0}, {0, 0}},
        {"um pixel antes da origem", {-1, -1}, {-1, -1}},
        {"borda de baixo", {47.9, 48.0}, {0, 1}},
        {"negativo exato", {-48, -48}, {-1, -1}},
        {"negativo alem", {-48.1, 95.9}, {-2, 1}},
        {"NaN", {0.0 / 0.0 * 0.0, 10}, {0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Grid::celula_de(c.ponto), c.celula);
    }
    EXPECT_EQ(Grid::centro_de({0, 0}), (Vector2{24, 24}));
    // The centre is the cell's corner plus 24: -48 + 24 = -24 and 96 + 24 = 120.
    EXPECT_EQ(Grid::centro_de({-1, 2}), (Vector2{-24, 120}));
    EXPECT_EQ(Grid::celula_de(Grid::centro_de({-7, 9})), (Celula{-7, 9}));
}

TEST(Grid, distancia_e_passo_cardeal) {
    struct Caso { const char* nome; Celula de; Celula para; int distancia; Celula passo; };
    // The distance is the longer of the two axis differences, so {3, -5} is 5 away. The step is
    // one cell along that longer axis, here {0, -1}, and x wins when both are equal.
    const Caso casos[] = {
        {"mesma celula", {4, 4}, {4, 4}, 0, {0, 0}},
        {"vizinho diagonal", {0, 0}, {1, 1}, 1, {1, 0}},
        {"chebyshev", {0, 0}, {3, -5}, 5, {0, -1}},
        {"empate vai para x", {0, 0}, {2, 2}, 2, {1, 0}},
        {"mais vertical", {0, 0}, {1, -3}, 3, {0, -1}},
        {"para oeste", {0, 0}, {-2, 1}, 2, {-1, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Grid::distancia(c.de, c.para), c.distancia);
        EXPECT_EQ(Grid::passo_cardeal_para(c.de, c.para), c.passo);
    }
}

TEST(Grid, passos_nomeados_em_ordem) {
    EXPECT_EQ(Grid::CARDEAIS, (std::array<Celula, 4>{Celula{0, -1}, {0, 1}, {-1, 0}, {1, 0}}));
    EXPECT_EQ(Grid::DIAGONAIS, (std::array<Celula, 4>{Celula{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}));
    // The full list is the four cardinal steps followed by the four diagonals. The comparison is
    // by position, so reordering the steps fails here even if the set stays the same.
    EXPECT_EQ(Grid::TODAS, (std::array<Celula, 8>{Celula{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}));
}

TEST(Grid, mapa_de_um_no_e_seu_chao) {
    MapaDeTeste m(3, 3);
    Node2D* corpo = m.corpo("Corpo", {1, 1});
    // A plain Node with no position of its own, one level deeper, so finding its map takes a walk
    // up through the parents.
    Node* neto = corpo->add_child(std::make_unique<Node>("Neto"));
    Node2D solto("Solto");
    EXPECT_EQ(Grid::mapa_de(neto), m.mapa);
    EXPECT_EQ(Grid::mapa_ancestral(m.mapa), m.mapa);
    EXPECT_EQ(Grid::mapa_de(&solto), nullptr);
    EXPECT_EQ(Grid::mapa_de(nullptr), nullptr);
    EXPECT_TRUE(Grid::mesmo_mapa(corpo, neto));
    EXPECT_FALSE(Grid::mesmo_mapa(corpo, &solto));
    EXPECT_FALSE(Grid::mesmo_mapa(corpo, nullptr));
    // The key of a map is its instance id, and 0 is kept for no map.
    EXPECT_EQ(Grid::chave_de(m.mapa), m.mapa->get_instance_id());
    EXPECT_EQ(Grid::chave_de(nullptr), 0u);
    EXPECT_EQ(Grid::celula_logica_de(corpo), (Celula{1, 1}));
    EXPECT_EQ(Grid::celula_logica_de(nullptr), (Celula{0, 0}));
    EXPECT_EQ(Grid::posicao_visual_de(corpo), (Vector2{72, 72}));

    // "Base" wins over "Ground"; without it "Ground" is the ground.
    engine::TileMapLayer* ground = m.camada("Ground");
    EXPECT_EQ(Grid::chao_de(m.mapa), m.base);
    // Layers are looked up by their present name, so renaming one takes its role as ground away at
    // once.
    m.base->set_name("Velha");
    EXPECT_EQ(Grid::chao_de(m.mapa), ground);
    ground->set_name("Outra");
    EXPECT_EQ(Grid::chao_de(m.mapa), nullptr);
    EXPECT_TRUE(Grid::bloqueada_por_tile(m.mapa, {1, 1}));  // no ground at all
    EXPECT_FALSE(Grid::dentro_do_mapa(m.mapa, {1, 1}));
}

// A map root that offers its ground layer, as the world's map scene does.
class RaizDeTeste final : public Node2D, public RaizDoMapa {
public:
    RaizDeTeste() : Node2D("Raiz") {}
    engine::TileMapLayer* get_ground_layer() const override { return chao; }

    // Not owned here: the layer belongs to the tree as a child of the root. Null means that the
    // root names no ground.
    engine::TileMapLayer* chao = nullptr;
};

// A body whose own rules keep it out of one column of cells.
class CorpoComRegras final : public Node2D, public Caminhante {
public:
    CorpoComRegras() : Node2D("ComRegras") {}
    // Refuses any cell when there is no map, and otherwise just the one column.
    bool pode_pisar(const Node* mapa, Celula c) const override { return mapa && c.x != coluna_proibida; }

    int coluna_proibida = 1;
};

TEST(Grid, a_map_root_and_a_body_answer_for_themselves) {
    RaizDeTeste raiz;  // outside any tree, so in no group
    Node* filho = raiz.add_child(std::make_unique<Node>("Filho"));
    EXPECT_EQ(Grid::mapa_ancestral(filho), &raiz);
    // The root answers null and has no child called Base or Ground to fall back on.
    EXPECT_EQ(Grid::chao_de(&raiz), nullptr);
    raiz.chao = raiz.add_child(std::make_unique<engine::TileMapLayer>("Campo"));
    EXPECT_EQ(Grid::chao_de(&raiz), raiz.chao) << "the ground the root names, whatever its name";
    auto* base = raiz.add_child(std::make_unique<engine::TileMapLayer>("Base"));
    EXPECT_EQ(Grid::chao_de(&raiz), base) << "a layer called Base still wins";

    MapaDeTeste m(3, 3);
    auto* com_regras = m.mapa->add_child(std::make_unique<CorpoComRegras>());
    Node2D* outro = m.corpo("Outro", {2, 2});
    struct Caso { const char* nome; Celula c; const Node* quem; bool livre; };
    // A body's own rules can only take cells away. Column 1 is closed to com_regras but open to
    // outro, while {2, 1} passes the column rule and still stays closed because of the wall.
    const Caso casos[] = {
        {"its rules allow the cell", {0, 1}, com_regras, true},
        {"its rules keep it out", {1, 1}, com_regras, false},
        {"another body is not asked", {1, 1}, outro, true},
        {"its rules never free a wall", {2, 1}, com_regras, false},
    };
    // The wall may come after the table, which holds only expectations; Grid is first asked about
    // these cells in the loop below.
    m.parede({2, 1});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Grid::livre(m.mapa, c.c, c.quem), c.livre);
    }
}

TEST(Grid, cache_de_camadas_segue_os_filhos) {
    MapaDeTeste m(2, 2);
    EXPECT_EQ(Grid::camadas_de(m.mapa), (std::vector<engine::TileMapLayer*>{m.base, m.paredes}));
    // A child that is not a tile layer must not show up in the list, which otherwise follows the
    // order of the children.
    m.mapa->add_child(std::make_unique<Node2D>("NaoCamada"));
    engine::TileMapLayer* nova = m.camada("Nova");
    EXPECT_EQ(Grid::camadas_de(m.mapa), (std::vector<engine::TileMapLayer*>{m.base, m.paredes, nova}));
    // A wall tile blocks only on a layer whose collision is switched on, so this has to be set for
    // the check below to hold.
    nova->set_collision_enabled(true);
    nova->set_cell({1, 1}, 0, MapaDeTeste::PAREDE);
    EXPECT_TRUE(Grid::bloqueada_por_tile(m.mapa, {1, 1}));
    // Swapping a layer for another keeps the child count but not the list.
    std::unique_ptr<Node> fora = m.mapa->remove_child(nova);
    // The removed layer stays alive in fora, so the new one cannot be given the same address, and
    // comparing pointers really tells the two apart.
    engine::TileMapLayer* troca = m.camada("Troca");
    EXPECT_EQ(Grid::camadas_de(m.mapa), (std::vector<engine::TileMapLayer*>{m.base, m.paredes, troca}));
    EXPECT_FALSE(Grid::bloqueada_por_tile(m.mapa, {1, 1}));
    EXPECT_TRUE(Grid::camadas_de(nullptr).empty());
}

TEST(Grid, ocupacao) {
    MapaDeTeste m(4, 4);
    Node2D* a = m.corpo("A", {0, 0});
    Node2D* b = m.corpo("B", {1, 0});
    Node2D* admin = m.corpo("Admin", {2, 0});
    admin->set_meta("admin_invisible", true);

    EXPECT_TRUE(Grid::ocupar(m.mapa, {1, 1}, a));
    EXPECT_FALSE(Grid::ocupar(m.mapa, {1, 1}, b)) << "one body per cell";
    EXPECT_TRUE(Grid::ocupar(m.mapa, {1, 1}, a)) << "the holder may occupy again";
    Grid::liberar(m.mapa, {1, 1}, b);
    EXPECT_EQ(Grid::ocupante(m.mapa, {1, 1}), a) << "only the holder releases";
    EXPECT_TRUE(Grid::ocupar(m.mapa, {1, 1}, admin)) << "invisible administrators always succeed";
    EXPECT_TRUE(Grid::ocupar(m.mapa, {3, 3}, admin));
    EXPECT_EQ(Grid::ocupante(m.mapa, {3, 3}), nullptr) << "and hold nothing";
    EXPECT_FALSE(Grid::ocupar(m.mapa, {2, 2}, nullptr));

    // Releases by the map's key instead of its node, so the caller needs to keep only the number.
    Grid::liberar_em(Grid::chave_de(m.mapa), {1, 1}, a);
    EXPECT_EQ(Grid::ocupante(m.mapa, {1, 1}), nullptr);

    // A freed body stops holding its cell at once.
    EXPECT_TRUE(Grid::ocupar(m.mapa, {2, 2}, b));
    // Deletion is only queued here and happens in the step. The table must then answer null rather
    // than hand out a pointer to the destroyed b, and the cell can be taken again.
    b->queue_free();
    m.tree.step(0.0);
    EXPECT_EQ(Grid::ocupante(m.mapa, {2, 2}), nullptr);
    EXPECT_TRUE(Grid::ocupar(m.mapa, {2, 2}, a));

    // Tables are per map: the same cell of another map is free.
    MapaDeTeste outro(4, 4);
    EXPECT_EQ(Grid::ocupante(outro.mapa, {2, 2}), nullptr);
    // Forgetting the map also drops the hold that a still had, although a itself is alive.
    Grid::esquecer_tudo(m.mapa);
    EXPECT_EQ(Grid::ocupante(m.mapa, {2, 2}), nullptr);
}

TEST(Grid, solidos) {
    MapaDeTeste m(4, 4);
    Node2D* npc = m.corpo("Npc", {1, 1});
    auto* portao = m.mapa->add_child(std::make_unique<teste::PortaoDeTeste>());
    Node2D* monstro = m.corpo("Monstro", {0, 0});
    monstro->add_to_group(Const::GROUP_MONSTER);
    Node2D* jogador = m.corpo("Jogador", {0, 1});

    Grid::definir_solido(m.mapa, {1, 1}, npc, true);
    Grid::definir_solido(m.mapa, {2, 2}, portao, true);
    struct Caso { const char* nome; Celula c; const Node* exceto; bool bloqueia; };
    // The third value is the one who asks, and null stands for a line of sight. A plain solid
    // stops everyone but itself. The gate decides by asker: it stops the monster and lets both the
    // player and sight through.
    const Caso casos[] = {
        {"celula sem dono", {3, 3}, nullptr, false},
        {"npc bloqueia todos", {1, 1}, jogador, true},
        {"npc bloqueia a visao", {1, 1}, nullptr, true},
        {"npc nunca bloqueia a si", {1, 1}, npc, false},
        {"portao fecha para monstros", {2, 2}, monstro, true},
        {"portao abre para jogadores", {2, 2}, jogador, false},
        {"portao nao bloqueia a visao", {2, 2}, nullptr, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Grid::bloqueada_por_objeto(m.mapa, c.c, c.exceto), c.bloqueia);
    }

    // Two owners of one cell: the cell stays solid until both are gone.
    Node2D* porta = m.corpo("Porta", {1, 1});
    Grid::definir_solido(m.mapa, {1, 1}, porta, true);
    // Clears only the claim of npc. The claim of porta on the same cell remains, so a single flag
    // per cell would not be enough.
    Grid::definir_solido(m.mapa, {1, 1}, npc, false);
    EXPECT_TRUE(Grid::bloqueada_por_objeto(m.mapa, {1, 1}));
    // Two stages are checked: between queue_free and the step the owner still exists but no longer
    // blocks, and after the step it is gone, so the table must not read it.
    porta->queue_free();
    EXPECT_FALSE(Grid::bloqueada_por_objeto(m.mapa, {1, 1})) << "queued for deletion no longer blocks";
    m.tree.step(0.0);
    EXPECT_FALSE(Grid::bloqueada_por_objeto(m.mapa, {1, 1})) << "a freed owner stops counting";
}

TEST(Grid, tile_bloqueia) {
    MapaDeTeste m(3, 1);
    m.parede({0, 0});
    m.paredes->set_cell({1, 0}, 0, MapaDeTeste::SO_JOGADOR);
    const engine::TileData* parede = m.paredes->get_cell_tile_data({0, 0});
    EXPECT_TRUE(Grid::tile_bloqueia(*m.paredes, parede));
    EXPECT_FALSE(Grid::tile_bloqueia(*m.paredes, m.paredes->get_cell_tile_data({1, 0}))) << "no WORLD bit";
    EXPECT_FALSE(Grid::tile_bloqueia(*m.paredes, m.base->get_cell_tile_data({0, 0}))) << "no polygon";
    EXPECT_FALSE(Grid::tile_bloqueia(*m.paredes, nullptr));
    // The wall's data is passed with a layer that has no tile set. There is then nothing to say
    // which physics layer carries the WORLD bit, so the tile does not block.
    engine::TileMapLayer sem_tile_set;
    EXPECT_FALSE(Grid::tile_bloqueia(sem_tile_set, parede));
    m.paredes->set_collision_enabled(false);
    EXPECT_FALSE(Grid::tile_bloqueia(*m.paredes, parede)) << "collision switch off";
    EXPECT_FALSE(Grid::bloqueada_por_tile(m.mapa, {0, 0}));
    // Custom data plays no part.
    m.tile_set->get_source(0)->get_tile_data(MapaDeTeste::CHAO)->set_custom_data("role", "WALL");
    EXPECT_FALSE(Grid::bloqueada_por_tile(m.mapa, {2, 0}));
}

TEST(Grid, terreno_atraves_das_transformacoes) {
    MapaDeTeste m(4, 4);
    m.parede({2, 1});
    m.buraco({3, 3});
    EXPECT_TRUE(Grid::bloqueada_por_tile(m.mapa, {2, 1}));
    EXPECT_TRUE(Grid::bloqueada_por_tile(m.mapa, {3, 3})) << "a hole in the ground blocks";
    EXPECT_TRUE(Grid::bloqueada_por_tile(m.mapa, {-1, 0})) << "beyond the painted ground";
    EXPECT_FALSE(Grid::bloqueada_por_tile(m.mapa, {1, 1}));
    // Without a map no tile blocks, yet no cell counts as inside either, as the last check of this
    // group shows.
    EXPECT_FALSE(Grid::bloqueada_por_tile(nullptr, {1, 1}));
    EXPECT_TRUE(Grid::dentro_do_mapa(m.mapa, {3, 3})) << "a hole stays inside the painted rectangle";
    EXPECT_FALSE(Grid::dentro_do_mapa(m.mapa, {4, 0}));
    EXPECT_FALSE(Grid::dentro_do_mapa(nullptr, {0, 0}));

    // A wall layer moved one cell right and drawn at twice the size covers
    // global cells (3..4, 2..3) with its cell (1, 1).
    engine::TileMapLayer* grande = m.camada("Grande");
    grande->set_position({48, 0});
    grande->set_scale({2, 2});
    grande->set_cell({1, 1}, 0, MapaDeTeste::PAREDE);
    // The centre of the global cell is carried into the layer. For {3, 2} it is (168, 120); taking
    // off the offset gives (120, 120), halving gives (60, 60), and that lies in cell {1, 1}. For
    // {2, 2} the same steps give (36, 60), which is cell {0, 1}.
    EXPECT_EQ(Grid::casa_na_camada(*grande, {3, 2}), (engine::Vector2i{1, 1}));
    EXPECT_EQ(Grid::casa_na_camada(*grande, {2, 2}), (engine::Vector2i{0, 1}));
    EXPECT_TRUE(Grid::bloqueada_por_tile(m.mapa, {3, 2}));
    EXPECT_FALSE(Grid::bloqueada_por_tile(m.mapa, {2, 2}));
    // The whole map moved: cells are global, the layers follow their map.
    m.mapa->set_position({-96, 0});
    // A shift of -96 is two cells to the left. The wall painted at {2, 1} now answers at {0, 1},
    // and the ground covers columns -2 to 1, so {2, 0} falls outside.
    EXPECT_TRUE(Grid::bloqueada_por_tile(m.mapa, {0, 1}));
    EXPECT_TRUE(Grid::dentro_do_mapa(m.mapa, {-2, 0}));
    EXPECT_FALSE(Grid::dentro_do_mapa(m.mapa, {2, 0}));
}

// A block read at once answers cell for cell as the single test does,
// through holes, the edge of the ground, tiles without the WORLD bit and a
// transformed layer.
TEST(Grid, terreno_de_um_bloco_de_uma_vez) {
    MapaDeTeste m(6, 5);
    m.parede({2, 1});
    m.parede({5, 4});
    m.buraco({3, 3});
    m.paredes->set_cell({1, 0}, 0, MapaDeTeste::SO_JOGADOR);
    engine::TileMapLayer* grande = m.camada("Grande");
    grande->set_position({48, 0});
    grande->set_scale({2, 2});
    grande->set_cell({1, 1}, 0, MapaDeTeste::PAREDE);
    // From {-3, -2} a side of 12 reaches column 8 and row 9, so the block overlaps the 6 by 5
    // ground and sticks out past each of its edges.
    constexpr int LADO = 12;
    for (const Node* mapa : {static_cast<const Node*>(m.mapa), static_cast<const Node*>(nullptr)}) {
        const Grid::Vista v(mapa);
        // Filled with -1, which equals neither answer, so a cell that the call leaves unwritten
        // fails the comparison.
        std::vector<int8_t> bloco(LADO * LADO, -1);
        v.bloqueadas_por_tile({-3, -2}, LADO, LADO, bloco.data());
        int bloqueadas = 0;
        for (int y = 0; y < LADO; ++y) {
            for (int x = 0; x < LADO; ++x) {
                const Celula c{x - 3, y - 2};
                SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
                // The block is stored row by row: cell {0, 0} is at x 3 and y 2, which is index 2
                // * 12 + 3 = 27.
                EXPECT_EQ(bloco[static_cast<std::size_t>(y * LADO + x)], v.bloqueada_por_tile(c) ? 1 : 0);
                bloqueadas += v.bloqueada_por_tile(c) ? 1 : 0;
            }
        }
        // Outside the ground lie 144 - 30 = 114 cells. Inside, the two walls block 2 and the
        // enlarged tile covers 4, one of which is also the hole, so 6 are added for a total of
        // 120. The tile without the WORLD bit adds none. This count keeps two equally wrong
        // answers from passing as agreement.
        EXPECT_EQ(bloqueadas, mapa ? LADO * LADO - 6 * 5 + 6 : 0);
    }
}

// Whoever kept a stamp learns whether a solid changed since.
TEST(Grid, versao_dos_solidos) {
    MapaDeTeste m(4, 4);
    MapaDeTeste outro(4, 4);
    Node2D* npc = m.corpo("Npc", {1, 1});
    std::vector<uint64_t> vistas{Grid::versao_dos_solidos(m.mapa)};
    // Compares the stamp with all the earlier ones, not just the last. A stamp that returned to an
    // old value would count as unchanged here, so the test also shows that values are not reused.
    auto mudou = [&] {
        const uint64_t v = Grid::versao_dos_solidos(m.mapa);
        const bool nova = std::find(vistas.begin(), vistas.end(), v) == vistas.end();
        vistas.push_back(v);
        return nova;
    };
    Grid::definir_solido(m.mapa, {1, 1}, npc, true);
    EXPECT_TRUE(mudou()) << "a solid set";
    Grid::definir_solido(outro.mapa, {1, 1}, npc, true);
    EXPECT_FALSE(mudou()) << "another map";
    Grid::definir_solido(m.mapa, {2, 2}, npc, false);
    EXPECT_FALSE(mudou()) << "clearing what was not there";
    Grid::definir_solido(m.mapa, {1, 1}, npc, false);
    EXPECT_TRUE(mudou()) << "a solid cleared";
    // Nothing is set or cleared here; the call alone has to move the stamp, for a solid whose
    // answer changes while it stays in place.
    Grid::solidos_mudaram(m.mapa);
    EXPECT_TRUE(mudou()) << "a change announced";
    Grid::esquecer_tudo(m.mapa);
    EXPECT_TRUE(mudou()) << "the map forgotten: an old stamp never comes back";
    EXPECT_EQ(Grid::versao_dos_solidos(nullptr), 0u);
}

TEST(Grid, livre_em_ordem) {
    MapaDeTeste m(4, 4);
    m.parede({1, 0});
    Node2D* a = m.corpo("A", {0, 0});
    Node2D* b = m.corpo("B", {2, 2});
    Node2D* admin = m.corpo("Admin", {3, 3});
    admin->set_meta("admin_invisible", true);
    Node2D* npc = m.corpo("Npc", {3, 0});
    ASSERT_TRUE(Grid::ocupar(m.mapa, {0, 0}, a));
    ASSERT_TRUE(Grid::ocupar(m.mapa, {2, 2}, b));
    Grid::definir_solido(m.mapa, {3, 0}, npc, true);
    // Makes b both occupant and solid in {2, 2}. The administrator may pass through a body, as the
    // row for {0, 0} shows, but is stopped here by the solid, while b is held back by neither of
    // its own claims.
    Grid::definir_solido(m.mapa, {2, 2}, b, true);

    struct Caso { const char* nome; Celula c; const Node* quem; bool livre; };
    const Caso casos[] = {
        {"chao aberto", {1, 1}, a, true},
        {"ocupada por outro", {2, 2}, a, false},
        {"a propria celula", {0, 0}, a, true},
        {"sem ninguem, ocupada", {0, 0}, nullptr, false},
        {"admin passa corpos, nao solidos", {2, 2}, admin, false},
        {"admin invisivel na celula de a", {0, 0}, admin, true},
        {"parede", {1, 0}, a, false},
        {"npc", {3, 0}, a, false},
        {"fora do mapa", {4, 1}, a, false},
        {"o proprio solido", {2, 2}, b, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Grid::livre(m.mapa, c.c, c.quem), c.livre);
    }
    EXPECT_TRUE(Grid::livre(nullptr, {99, 99}, a)) << "with no map only bodies count";
}

// Which cells a line tests: for each cell of the box around the line, a wall
// there blocks the line exactly when the walk tests that cell.
std::vector<Celula> celulas_testadas(Celula de, Celula para) {
    std::vector<Celula> testadas;
    // The box is one cell wider than the line on each side, so a walk that strays outside the span
    // is caught as well.
    const int x0 = std::min(de.x, para.x) - 1;
    const int x1 = std::max(de.x, para.x) + 1;
    const int y0 = std::min(de.y, para.y) - 1;
    const int y1 = std::max(de.y, para.y) + 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // A new map for each candidate, so it holds a single wall and a blocked line can only
            // be due to that cell.
            MapaDeTeste m(1, 1);
            for (int yy = y0; yy <= y1; ++yy) {
                for (int xx = x0; xx <= x1; ++xx) {
                    // The ground is painted under the whole box, because an unpainted cell blocks
                    // just as a wall does and would hide which cell was tested.
                    m.base->set_cell({xx, yy}, 0, MapaDeTeste::CHAO);
                }
            }
            m.parede({x, y});
            if (!Grid::linha_livre(m.mapa, de, para)) {
                testadas.push_back({x, y});
            }
        }
    }
    return testadas;
}

TEST(Grid, linha_de_visao_testa_as_celulas_do_segmento) {
    struct Caso { const char* nome; Celula de; Celula para; std::vector<Celula> testadas; };
    // The starting cell is never tested, and the destination is. Where the line passes exactly
    // through a corner, both cells beside it count: from {0, 0} to {3, 1} it leaves {1, 0} at the
    // corner shared with {2, 1}, so {2, 0} and {1, 1} are tested too. Either of them alone is
    // enough to block.
    const Caso casos[] = {
        {"diagonal pelos cantos", {0, 0}, {2, 2}, {{1, 0}, {2, 1}, {0, 1}, {1, 1}, {2, 2}, {1, 2}}},
        {"rasa com um canto", {0, 0}, {3, 1}, {{1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 1}}},
        {"horizontal", {0, 0}, {3, 0}, {{1, 0}, {2, 0}, {3, 0}}},
        {"vertical para cima", {0, 0}, {0, -2}, {{0, -2}, {0, -1}}},
        {"ingreme para oeste", {0, 0}, {-1, 3}, {{0, 1}, {-1, 1}, {0, 2}, {-1, 2}, {-1, 3}}},
        {"a mesma celula", {1, 1}, {1, 1}, {}},
    };
    auto em_linhas = [](std::vector<Celula> v) {
        // The collector scans by y and then by x, so the expected cells are put in that order and
        // the table may list them as the line meets them.
        std::sort(v.begin(), v.end(), [](Celula a, Celula b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return v;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(celulas_testadas(c.de, c.para), em_linhas(c.testadas));
    }
}

TEST(Grid, linha_de_visao) {
    MapaDeTeste m(5, 5);
    auto* npc = m.corpo("Npc", {1, 3});
    Grid::definir_solido(m.mapa, {1, 3}, npc, true);
    auto* portao = m.mapa->add_child(std::make_unique<teste::PortaoDeTeste>());
    Grid::definir_solido(m.mapa, {3, 1}, portao, true);
    Node2D* corpo = m.corpo("Corpo", {2, 0});
    ASSERT_TRUE(Grid::ocupar(m.mapa, {2, 0}, corpo));
    m.parede({2, 2});
    m.parede({4, 4});
    m.buraco({0, 4});

    struct Caso { const char* nome; Celula de; Celula para; bool ignorar; bool livre; };
    // The flag forgives the destination cell and nothing else. From {1, 2} to {2, 3} the line
    // touches a corner whose neighbours are the wall {2, 2} and the solid {1, 3}, so it stays
    // blocked. From {4, 0} to {6, 0} the cell {5, 0} in between already lies beyond the ground.
    const Caso casos[] = {
        {"corpos nunca escondem", {0, 0}, {4, 0}, false, true},
        {"npc esconde", {0, 3}, {2, 3}, false, false},
        {"portao nao esconde", {3, 0}, {3, 2}, false, true},
        {"parede no destino", {4, 2}, {4, 4}, false, false},
        {"parede no destino ignorada", {4, 2}, {4, 4}, true, true},
        {"parede no destino, cantos livres", {1, 1}, {2, 2}, true, true},
        {"parede ao lado do ultimo canto", {1, 2}, {2, 3}, true, false},
        {"buraco no destino ignorado", {0, 2}, {0, 4}, true, true},
        {"buraco no destino", {0, 3}, {0, 4}, false, false},
        {"fora do chao", {4, 0}, {6, 0}, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Grid::linha_livre(m.mapa, c.de, c.para, c.ignorar), c.livre);
    }
    EXPECT_TRUE(Grid::linha_livre(nullptr, {0, 0}, {9, 9}));
}

// The terrain of a map authored in Tiled: walls (also mirrored), a tile that
// collides only on a layer without the WORLD bit, and a hole in the ground.
TEST(Grid, terreno_de_um_mapa_do_tiled) {
    engine::GameFs fs;
    ASSERT_TRUE(fs.add_base(QUORIM_WORLD2D_FIXTURES));
    engine::SceneRegistry registro(fs);
    for (const char* classe : {"MapaDeTeste", "Gatilho", "Marcador"}) {
        // The map's object classes are given a factory that returns a bare Node2D, which is enough
        // because the checks below concern terrain and routes, not the objects.
        registro.register_object_class(classe, [](const engine::TiledObject&, std::string&) {
            return std::make_unique<Node2D>();
        });
    }
    std::string erro;
    std::unique_ptr<Node> raiz = registro.instantiate("src/world/maps/teste/campo", &erro);
    ASSERT_TRUE(raiz) << erro;
    struct Caso { Celula c; bool bloqueada; };
    const Caso casos[] = {{{1, 1}, false}, {{3, 0}, true}, {{3, 1}, true}, {{0, 2}, false}, {{3, 2}, true}, {{4, 0}, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.c.x << "," << c.c.y);
        EXPECT_EQ(Grid::bloqueada_por_tile(raiz.get(), c.c), c.bloqueada);
    }
    EXPECT_TRUE(Grid::dentro_do_mapa(raiz.get(), {3, 2}));
    EXPECT_FALSE(Grid::linha_livre(raiz.get(), {0, 0}, {3, 0}));
    // Four is two steps along each axis, with the starting cell left out of the count.
    EXPECT_EQ(Rota::achar(raiz.get(), {0, 0}, {2, 2}).size(), 4u);
    // The map's entries are dropped while its node still exists; raiz destroys it at the end of
    // the scope.
    Grid::esquecer_tudo(raiz.get());
}

}  // namespace

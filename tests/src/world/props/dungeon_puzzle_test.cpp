// The dungeon of the starting map, played through: the braziers break the
// seal over the stairs, the sarcophagi's guardians open the chamber door, the
// lever by the altar takes a player back; and what resets: a respawned
// guardian counts again, a reloaded map starts closed.
#include <gtest/gtest.h>

#include "src/core/eventos_do_mundo.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/world2d/static_body_2d.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/rota.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/props/adereco.hpp"
#include "src/world/props/alavanca.hpp"
#include "src/world/props/brasero.hpp"
#include "src/world/props/porta_da_camara.hpp"
#include "src/world/props/sarcofago.hpp"
#include "src/world/props/selo.hpp"
#include "tests/src/world/masmorra_de_teste.hpp"

namespace {

using Celula = Grid::Celula;
using engine::Vector2i;

constexpr Celula BRASEIROS[] = {{96, 24}, {102, 24}, {109, 24}, {116, 24}};
constexpr Celula SELO{105, 46};
constexpr Celula ESCADA{105, 47};
constexpr Celula CHEGADA_NA_CAMARA{106, 61};
constexpr Celula CHEGADA_DA_ESCADA{105, 49};
constexpr Celula VAO[] = {{105, 56}, {106, 56}};
constexpr Celula ANTES_DA_PORTA{106, 53};
constexpr Celula DEPOIS_DA_PORTA{106, 59};
constexpr Celula SALA_DOS_SARCOFAGOS{99, 28};
constexpr Celula LAJE{103, 84};
constexpr Celula JUNTO_DA_ALAVANCA{102, 83};
constexpr Vector2i SELO_FECHADO{38, 2};
constexpr Vector2i PORTA_FECHADA{29, 3};
constexpr Vector2i SARCOFAGO_FECHADO{35, 4};
constexpr Vector2i SARCOFAGO_ABERTO{36, 4};

class Puzzle : public ::testing::Test {
protected:
    Puzzle() {
        cena.sem_monstros();
        achar();
    }

    void achar() {
        selo = cena.mapa->get_node_as<Selo>("SeloDaEscada");
        porta = cena.mapa->get_node_as<PortaDaCamara>("PortaDaCamara");
        oeste = cena.mapa->get_node_as<Sarcofago>("SarcofagoOeste");
        leste = cena.mapa->get_node_as<Sarcofago>("SarcofagoLeste");
        alavanca = cena.mapa->get_node_as<Alavanca>("AlavancaDoAltar");
        escada = cena.mapa->get_node_as<MapGate>("EscadaDoSelo");
        braseiros.clear();
        for (int i = 1; i <= 4; ++i) {
            braseiros.push_back(cena.mapa->get_node_as<Brasero>("Braseiro" + std::to_string(i)));
        }
    }
    Vector2i peca(Celula c) const {
        auto* objetos = cena.mapa->get_node_as<engine::TileMapLayer>("Objects");
        return objetos->get_cell_atlas_coords(c);
    }
    // Walks a player onto a cell (a seat, then one step so areas see it).
    void ir(JogadorDaMasmorra* j, Celula c) {
        ASSERT_TRUE(j->movement->assentar(c)) << c.x << "," << c.y;
        cena.passo();
        cena.passo();
    }
    // Puts the guardian down as the player would, and lets the frame end.
    void derrubar(Sarcofago* s, JogadorDaMasmorra* quem) {
        Monster* g = s->guardiao_desperto();
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->is_alive());
        g->receive_damage(g->stats->health, quem);
        cena.passo();
    }
    // A guardian that comes back after a second instead of its species' time.
    void guardiao_rapido(Sarcofago* s) {
        s->guardiao = MasmorraDeTeste::com_respawn(*s->guardiao, 1.0);
    }
    // No walker may enter (a prop's solid answers nobody), and no line of
    // sight passes.
    bool fechado_para_todos(Celula c) const {
        return !Grid::livre(cena.mapa, c) && Grid::bloqueada_por_objeto(cena.mapa, c) &&
               !Grid::linha_livre(cena.mapa, c + Celula{0, -1}, c + Celula{0, 1});
    }
    std::size_t avisos_de(const std::string& texto) const {
        return static_cast<std::size_t>(std::count(cena.avisos.begin(), cena.avisos.end(), texto));
    }

    MasmorraDeTeste cena;
    Selo* selo = nullptr;
    PortaDaCamara* porta = nullptr;
    Sarcofago* oeste = nullptr;
    Sarcofago* leste = nullptr;
    Alavanca* alavanca = nullptr;
    MapGate* escada = nullptr;
    std::vector<Brasero*> braseiros;
};

TEST_F(Puzzle, the_props_stand_closed_when_the_map_loads) {
    ASSERT_NE(selo, nullptr);
    ASSERT_NE(porta, nullptr);
    ASSERT_NE(oeste, nullptr);
    ASSERT_NE(leste, nullptr);
    ASSERT_NE(alavanca, nullptr);
    ASSERT_NE(escada, nullptr);
    EXPECT_TRUE(cena.log.empty()) << cena.log.front();
    EXPECT_EQ(selo->braseiros().size(), 4u);
    EXPECT_EQ(porta->sarcofagos().size(), 2u);
    for (Brasero* b : braseiros) {
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->esta_aceso());
        EXPECT_EQ(b->get_node_as<engine::CanvasItem>(Brasero::ARTE)->get_modulate(), Brasero::COR_APAGADO);
    }
    // The sealed cell and the locked doorway stop players, monsters, routes
    // and lines of sight alike.
    EXPECT_EQ(peca(SELO), SELO_FECHADO);
    EXPECT_TRUE(fechado_para_todos(SELO));
    EXPECT_FALSE(escada->is_monitoring());
    EXPECT_NE(selo->get_node_or_null(Selo::TRANCA), nullptr);
    for (Celula c : VAO) {
        EXPECT_EQ(peca(c), PORTA_FECHADA);
        EXPECT_TRUE(fechado_para_todos(c));
    }
    EXPECT_NE(porta->get_node_or_null("TrancaDaCamara0"), nullptr);
    EXPECT_NE(porta->get_node_or_null("TrancaDaCamara1"), nullptr);
    EXPECT_TRUE(Rota::achar(cena.mapa, ANTES_DA_PORTA, DEPOIS_DA_PORTA).empty());
    EXPECT_EQ(peca(Grid::celula_de(oeste->get_position())), SARCOFAGO_FECHADO);
    EXPECT_EQ(peca(LAJE), (Vector2i{42, 3}));
    EXPECT_EQ(peca(Grid::celula_de(alavanca->get_position())), (Vector2i{30, 7}));
    EXPECT_FALSE(alavanca->is_monitoring()) << "stepping on a lever never travels";
    EXPECT_EQ(cena.tree.get_nodes_in_group(Adereco::GRUPO).size(), 4u + 1u + 2u + 1u);
}

TEST_F(Puzzle, its_full_solution_from_the_braziers_to_the_lever) {
    auto* heroi = cena.jogador("Heroi", CHEGADA_DA_ESCADA);
    int mudancas = 0;
    // On a server each change also goes out as the world's game event.
    int contados = 0;
    EventosDoMundo::emissor = [&](engine::Node& origem, const engine::Variant& e) {
        const auto* adereco = dynamic_cast<const Adereco*>(&origem);
        if (engine::read_text(e, "tipo") == EventosDoMundo::PROP && adereco &&
            engine::read_dict(e, "estado") == adereco->estado()) {
            ++contados;
        }
    };
    for (engine::Node* n : cena.tree.get_nodes_in_group(Adereco::GRUPO)) {
        dynamic_cast<Adereco*>(n)->estado_mudou.connect([&](engine::Node*) { ++mudancas; });
    }

    // While sealed, the stairs do nothing.
    ir(heroi, ESCADA);
    EXPECT_EQ(Grid::celula_logica_de(heroi), ESCADA);

    // Three braziers count up; stepping on a lit one again changes nothing.
    for (int i = 0; i < 3; ++i) {
        ir(heroi, BRASEIROS[i]);
        EXPECT_TRUE(braseiros[static_cast<std::size_t>(i)]->esta_aceso());
        EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(Selo::AVISO_ACESO, {i + 1, 4}));
    }
    EXPECT_EQ(braseiros[0]->get_node_as<engine::CanvasItem>(Brasero::ARTE)->get_modulate(), Brasero::COR_ACESO);
    const std::size_t avisos = cena.avisos.size();
    ir(heroi, BRASEIROS[2] + Celula{0, 1});
    ir(heroi, BRASEIROS[2]);
    EXPECT_EQ(cena.avisos.size(), avisos);
    EXPECT_FALSE(selo->esta_aberto());
    EXPECT_EQ(engine::read_int(selo->estado(), "acesos"), 3);

    // The fourth breaks the seal: its cell and the stairs open.
    ir(heroi, BRASEIROS[3]);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(Selo::AVISO_ABRIU));
    EXPECT_TRUE(selo->esta_aberto());
    EXPECT_TRUE(engine::read_bool(selo->estado(), "aberto"));
    EXPECT_EQ(peca(SELO), (Vector2i{-1, -1})) << "its open tile (0, 0) erases the cell";
    EXPECT_TRUE(Grid::livre(cena.mapa, SELO));
    EXPECT_TRUE(escada->is_monitoring());
    EXPECT_EQ(selo->get_node_or_null(Selo::TRANCA), nullptr);

    // Down the stairs, into the chamber, past the locked door.
    ir(heroi, ESCADA);
    cena.passo();
    EXPECT_EQ(Grid::celula_logica_de(heroi), CHEGADA_NA_CAMARA);

    // Back up; the sarcophagi wake their guardians, whose falls open the door.
    ASSERT_TRUE(heroi->movement->assentar(SALA_DOS_SARCOFAGOS));
    oeste->interact(heroi);
    EXPECT_EQ(peca(Grid::celula_de(oeste->get_position())), SARCOFAGO_ABERTO);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(Sarcofago::AVISO_DESPERTA));
    Monster* mumia = oeste->guardiao_desperto();
    ASSERT_NE(mumia, nullptr);
    EXPECT_EQ(Grid::celula_de(mumia->get_global_position()), (Grid::celula_de(oeste->get_position()) + Celula{0, 1}));
    EXPECT_FALSE(oeste->esta_resolvido());
    cena.passo();
    derrubar(oeste, heroi);
    EXPECT_TRUE(oeste->esta_resolvido());
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(PortaDaCamara::AVISO_CAIU, {1, 2}));
    EXPECT_FALSE(porta->esta_aberta());
    int aberturas = 0;
    porta->aberta.connect([&] { ++aberturas; });
    leste->interact(heroi);
    cena.passo();
    derrubar(leste, heroi);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(PortaDaCamara::AVISO_ABRIU));
    EXPECT_TRUE(porta->esta_aberta());
    EXPECT_EQ(aberturas, 1);
    for (Celula c : VAO) {
        EXPECT_EQ(peca(c), (Vector2i{-1, -1}));
        EXPECT_TRUE(Grid::livre(cena.mapa, c));
    }
    EXPECT_TRUE(Grid::linha_livre(cena.mapa, ANTES_DA_PORTA, DEPOIS_DA_PORTA));
    EXPECT_FALSE(Rota::achar(cena.mapa, ANTES_DA_PORTA, DEPOIS_DA_PORTA).empty());
    EXPECT_EQ(porta->get_node_or_null("TrancaDaCamara0"), nullptr);

    // The lever by the altar works only from its slab, and takes the player
    // to the foot of the stairs.
    ASSERT_TRUE(heroi->movement->assentar(JUNTO_DA_ALAVANCA));
    alavanca->interact(heroi);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(Alavanca::AVISO_FORA_DA_LAJE));
    EXPECT_EQ(Grid::celula_logica_de(heroi), JUNTO_DA_ALAVANCA);
    ASSERT_TRUE(heroi->movement->assentar(LAJE));
    alavanca->interact(heroi);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(Alavanca::AVISO_ABRIU));
    EXPECT_EQ(Grid::celula_logica_de(heroi), CHEGADA_DA_ESCADA);

    // Every change was announced for the replication: four braziers, the
    // seal's three counts and its opening, two sarcophagi opened and
    // resolved, the door's count and its opening.
    EXPECT_EQ(mudancas, 4 + 3 + 1 + 4 + 2);
    EXPECT_EQ(contados, mudancas);
    EventosDoMundo::emissor = nullptr;
}

TEST_F(Puzzle, a_used_sarcophagus_only_says_so_and_a_respawned_guardian_counts_again) {
    auto* heroi = cena.jogador("Heroi", SALA_DOS_SARCOFAGOS);
    guardiao_rapido(oeste);
    guardiao_rapido(leste);
    oeste->interact(heroi);
    Monster* guardiao = oeste->guardiao_desperto();
    const std::size_t avisos = cena.avisos.size();
    const std::size_t filhos = cena.mapa->get_children().size();
    oeste->interact(heroi);
    EXPECT_EQ(cena.avisos.size(), avisos + 1);
    EXPECT_EQ(cena.avisos.back(), MasmorraDeTeste::texto(Sarcofago::AVISO_JA_ABERTO));
    EXPECT_EQ(oeste->guardiao_desperto(), guardiao);
    EXPECT_EQ(cena.mapa->get_children().size(), filhos) << "no second guardian";
    cena.passo();
    derrubar(oeste, heroi);
    const std::string um_de_dois = MasmorraDeTeste::texto(PortaDaCamara::AVISO_CAIU, {1, 2});
    EXPECT_EQ(avisos_de(um_de_dois), 1u);

    // Its guardian is an ordinary monster: back at its home after its
    // respawn time, and its next fall repeats the door's count.
    cena.passar(2.0);
    ASSERT_TRUE(oeste->guardiao_desperto()->is_alive());
    derrubar(oeste, heroi);
    EXPECT_EQ(avisos_de(um_de_dois), 2u);
    EXPECT_FALSE(porta->esta_aberta());

    // Once every sarcophagus is resolved, each later fall opens it again.
    int aberturas = 0;
    porta->aberta.connect([&] { ++aberturas; });
    leste->interact(heroi);
    cena.passo();
    derrubar(leste, heroi);
    EXPECT_EQ(aberturas, 1);
    cena.passar(2.0);
    derrubar(oeste, heroi);
    EXPECT_EQ(aberturas, 2);
    EXPECT_EQ(avisos_de(MasmorraDeTeste::texto(PortaDaCamara::AVISO_ABRIU)), 2u);
    for (Celula c : VAO) {
        EXPECT_EQ(peca(c), (Vector2i{-1, -1}));
        EXPECT_TRUE(Grid::livre(cena.mapa, c));
    }
}

TEST_F(Puzzle, a_freshly_loaded_map_starts_with_every_prop_closed) {
    auto* heroi = cena.jogador("Heroi", SALA_DOS_SARCOFAGOS);
    for (Celula c : BRASEIROS) {
        ir(heroi, c);
    }
    oeste->interact(heroi);
    ASSERT_TRUE(selo->esta_aberto());
    ASSERT_TRUE(oeste->esta_aberto());

    cena.diretor->unload_current_map();
    cena.passo();
    cena.carregar();
    cena.sem_monstros();
    achar();
    ASSERT_NE(selo, nullptr);
    EXPECT_FALSE(selo->esta_aberto());
    EXPECT_TRUE(fechado_para_todos(SELO));
    EXPECT_EQ(peca(SELO), SELO_FECHADO);
    EXPECT_FALSE(escada->is_monitoring());
    for (Brasero* b : braseiros) {
        EXPECT_FALSE(b->esta_aceso());
    }
    EXPECT_FALSE(oeste->esta_aberto());
    EXPECT_EQ(peca(Grid::celula_de(oeste->get_position())), SARCOFAGO_FECHADO);
    EXPECT_FALSE(porta->esta_aberta());
    for (Celula c : VAO) {
        EXPECT_TRUE(fechado_para_todos(c));
    }
}

}  // namespace

// The starting map's contract: it loads cleanly with the game's classes, its
// regions name every area, its gates, stairs and docks come in working pairs,
// its characters have their definitions, and everything a player must get to
// is reachable on foot, through a gate, down the stairs or by boat from the
// spawn point, and its monsters stand in the wild where a player can find
// and fight them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/tile_data.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "src/boss/anubis/anubis_boss.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/loot_entry.hpp"
#include "src/core/loot_table.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/npc_data.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/boat_dock.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/gates/world_stairs.hpp"
#include "src/world/props/alavanca.hpp"
#include "src/world/world_classes.hpp"

namespace {

using engine::Variant;
using Celula = Grid::Celula;

// The map's path as load_map takes it, without an extension. The gates of this map name the same
// path as their target.
constexpr const char* MUNDO = "src/world/maps/mundo/mundo";
// The atlas coordinate of the torch tile, not a cell of the map.
constexpr engine::Vector2i TOCHA{41, 2};

struct Mundo : ::testing::Test {
    Mundo() {
        fs.add_base(QUORIM_GAME_DATA_DIR);  // the authored data and maps, and the drawn art
        // UiLocale keeps this pointer beyond the fixture's life unless it is taken back, which the
        // destructor does.
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        tree.set_os(os);
        tree.set_game_fs(fs);
        // The map's scene names its nodes by class, so the classes have to be registered before
        // load_map builds them.
        registrar_classes_do_mundo(tree.scene_registry());
        tree.add_singleton(std::make_unique<EventBus>());
        tree.add_singleton(std::make_unique<GameState>());
        diretor = tree.add_singleton(std::make_unique<SceneDirector>());
        // The director needs a container to put the map in, so this too comes before the load.
        diretor->set_map_container(tree.get_root()->add_child(std::make_unique<engine::Node>("MapContainer")));
        // Installed before the load so that its warnings and errors are kept. The text arrives as
        // a view and is copied into avisos, since the view need not outlive the call.
        engine::Log::set_sink([this](engine::LogLevel nivel, std::string_view m) {
            if (nivel != engine::LogLevel::INFO) {
                avisos.emplace_back(m);
            }
        });
        mapa = diretor->load_map(MUNDO);
        // One physics step lets the nodes finish settling, such as monsters taking their cells,
        // before a test looks at them.
        tree.step(engine::SceneTree::physics_delta());
    }
    ~Mundo() override {
        // The sink writes to avisos, which is declared after the tree and so destroyed before it.
        // Without this line, a message logged while the tree is torn down would reach a dead
        // vector.
        engine::Log::set_sink({});
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    // Collects the nodes of type T in the map's whole subtree, the map included, with a stack
    // instead of recursion. Types derived from T match too, so asking for MapGate also returns
    // each Alavanca. The last child is visited first, so don't rely on the order.
    template <class T>
    std::vector<T*> todos() const {
        std::vector<T*> saida;
        std::vector<engine::Node*> pilha{mapa};
        while (!pilha.empty()) {
            engine::Node* n = pilha.back();
            pilha.pop_back();
            if (auto* t = dynamic_cast<T*>(n)) {
                saida.push_back(t);
            }
            for (engine::Node* f : n->get_children()) {
                pilha.push_back(f);
            }
        }
        return saida;
    }

    // Gives the first role other than GROUND found in the map's layers, in the order Grid lists
    // them, and GROUND when there is none. Cells without a tile and roles that are missing, empty
    // or not text are passed over.
    std::string papel_em(Celula c) const {
        for (engine::TileMapLayer* camada : Grid::camadas_de(mapa)) {
            const engine::TileData* dado = camada->get_cell_tile_data(Grid::casa_na_camada(*camada, c));
            if (dado && dado->get_custom_data("role").is_string() && !dado->get_custom_data("role").get<std::string>().empty()) {
                const std::string papel = dado->get_custom_data("role").get<std::string>();
                // GROUND does not end the search, because a floor tile may lie under a door or
                // another object on a further layer.
                if (papel != "GROUND") {
                    return papel;
                }
            }
        }
        return "GROUND";
    }

    // Open to a player's feet; monsters roam, so the cell one holds now counts as open.
    bool pisavel(Celula c) const {
        engine::Node* quem = Grid::ocupante(mapa, c);
        // The occupant is passed as the one body to ignore, but only if it is a Monster. An Npc on
        // the cell gets no such exception, and on an empty cell the cast of null simply gives
        // null.
        return Grid::livre(mapa, c, dynamic_cast<Monster*>(quem) ? quem : nullptr);
    }

    // Every cell a player can stand on from the spawn point. The chamber
    // door counts as open: the dungeon's puzzle opens it.
    std::set<std::pair<int, int>> alcancaveis() const {
        // Maps the cell where a player steps on a gate, stairs or a dock to the cell where it
        // comes out.
        std::map<std::pair<int, int>, Celula> saltos;
        // Levers are gates as well, so they add their jumps here in the same way.
        for (MapGate* g : todos<MapGate>()) {
            saltos[{Grid::celula_de(g->get_global_position()).x, Grid::celula_de(g->get_global_position()).y}] =
                Grid::celula_de(g->arrival_position());
        }
        for (WorldStairs* s : todos<WorldStairs>()) {
            // The destination is a path looked up from the stairs themselves. Stairs whose partner
            // is not found add no jump, and what lies beyond them then shows up as unreachable.
            if (auto* par = s->get_node_as<WorldStairs>(s->destination)) {
                saltos[{s->celula().x, s->celula().y}] = par->celula_de_chegada();
            }
        }
        for (BoatDock* d : todos<BoatDock>()) {
            const Celula c = Grid::celula_de(d->get_global_position());
            saltos[{c.x, c.y}] = Grid::celula_de(d->destino);
        }
        std::set<std::pair<int, int>> vistos;
        // A breadth-first walk. The spawn cell is taken as reached without asking whether it is
        // open.
        std::deque<Celula> fila{Grid::celula_de(mapa->get_spawn_position())};
        vistos.insert({fila.front().x, fila.front().y});
        while (!fila.empty()) {
            const Celula c = fila.front();
            fila.pop_front();
            // Steps go in four directions only, so two areas that touch just at a corner count as
            // separate.
            std::vector<Celula> proximas{{c.x + 1, c.y}, {c.x - 1, c.y}, {c.x, c.y + 1}, {c.x, c.y - 1}};
            // A jump is one more neighbour of its cell: it is usable only once that cell is
            // reached, and its landing must pass the same test as an ordinary step.
            if (auto it = saltos.find({c.x, c.y}); it != saltos.end()) {
                proximas.push_back(it->second);
            }
            for (Celula p : proximas) {
                // The map bounds are checked before the role is read, so layers are not asked
                // about cells outside the map.
                const bool anda = pisavel(p) || (Grid::dentro_do_mapa(mapa, p) && papel_em(p) == "DOOR");
                // The insert reports whether the cell is new, so a cell enters the queue at most
                // once and gates that lead to each other cannot loop for ever.
                if (anda && vistos.insert({p.x, p.y}).second) {
                    fila.push_back(p);
                }
            }
        }
        return vistos;
    }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    SceneDirector* diretor = nullptr;
    GameMap* mapa = nullptr;
    std::vector<std::string> avisos;
};

bool tem(const std::set<std::pair<int, int>>& s, Celula c) {
    return s.count({c.x, c.y}) > 0;
}

// For things that fill their own cell, such as characters: a player never stands on them, so a
// reachable cell on one of the four sides is what counts.
bool ao_lado(const std::set<std::pair<int, int>>& s, Celula c) {
    return tem(s, {c.x + 1, c.y}) || tem(s, {c.x - 1, c.y}) || tem(s, {c.x, c.y + 1}) || tem(s, {c.x, c.y - 1});
}

TEST_F(Mundo, loads_cleanly_with_its_fields) {
    ASSERT_NE(mapa, nullptr);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(avisos.empty()) << avisos.front();
    EXPECT_NE(mapa->get_ground_layer(), nullptr);
    EXPECT_TRUE(mapa->get_camera_bounds().has_area());
    EXPECT_NE(mapa->get_spawn_position(), mapa->get_respawn_position()) << "the respawn marker is its own";
    Variant cidade = mapa->region_at(mapa->get_spawn_position());
    EXPECT_EQ(engine::read_text(cidade, "trilha"), "cidade");
    EXPECT_TRUE(engine::read_bool(cidade, "pz"));
    EXPECT_TRUE(engine::read_bool(mapa->region_at(mapa->get_respawn_position()), "pz"));
}

TEST_F(Mundo, regions_name_every_area_and_each_has_ground_to_stand_on) {
    ASSERT_NE(mapa, nullptr);
    // Computed once for the whole test, because each call walks the map again from the spawn
    // point.
    const std::set<std::pair<int, int>> livres = alcancaveis();
    const Variant zonas = mapa->get_meta("zonas", Variant::array());
    ASSERT_TRUE(zonas.is_array());
    std::set<std::string> trilhas;
    bool subterranea = false;
    for (const Variant& z : zonas) {
        const std::string nome = engine::read_text(z, "nome");
        SCOPED_TRACE(nome);
        EXPECT_FALSE(nome.empty());
        EXPECT_FALSE(engine::read_text(z, "trilha").empty());
        trilhas.insert(engine::read_text(z, "trilha"));
        // One region with a negative floor is enough to show that the map has an underground.
        subterranea = subterranea || engine::read_int(z, "floor") < 0;
        EXPECT_GT(engine::read_int(z, "w"), 0);
        EXPECT_GT(engine::read_int(z, "h"), 0);
        // Some cell of the region is reachable and the region is the one
        // found there (an earlier region does not hide it whole).
        bool achada = false;
        // The inner break leaves just the row; the condition on achada ends the outer loop as
        // well.
        for (int64_t y = engine::read_int(z, "y"); y < engine::read_int(z, "y") + engine::read_int(z, "h") && !achada; ++y) {
            for (int64_t x = engine::read_int(z, "x"); x < engine::read_int(z, "x") + engine::read_int(z, "w"); ++x) {
                const Celula c{static_cast<int>(x), static_cast<int>(y)};
                // region_at gives one region for a point, so where two overlap the name tells
                // which one won. A region hidden at each of its reachable cells fails here even
                // though its rectangle is sound.
                if (tem(livres, c) && engine::read_text(mapa->region_at(Grid::centro_de(c)), "nome") == nome) {
                    achada = true;
                    break;
                }
            }
        }
        EXPECT_TRUE(achada) << "no reachable cell of the region";
    }
    EXPECT_TRUE(subterranea);
    // The tracks the game has music for, each used.
    EXPECT_EQ(trilhas, (std::set<std::string>{"cidade", "campo", "ruinas"}));
    // Names go into a set, so the count below is 0 or 1 and two regions may share a name.
    std::set<std::string> nomes;
    for (const Variant& z : zonas) {
        nomes.insert(engine::read_text(z, "nome"));
    }
    for (const char* area : {"Quorim", "Floresta", "Deserto", "Ilha", "Lago", "Masmorra", "Camara do chefe", "Campos"}) {
        EXPECT_EQ(nomes.count(area), 1u) << area;
    }
    // Every reachable cell lies in some region.
    for (const auto& [x, y] : livres) {
        // Asserts instead of expecting, so a gap in the regions stops at the first cell and does
        // not print a line for each cell of a large area.
        ASSERT_FALSE(mapa->region_at(Grid::centro_de({x, y})).empty()) << x << "," << y;
    }
}

TEST_F(Mundo, gates_stairs_and_docks_come_in_working_pairs) {
    ASSERT_NE(mapa, nullptr);
    const std::set<std::pair<int, int>> livres = alcancaveis();
    const std::vector<MapGate*> portoes = todos<MapGate>();
    EXPECT_GE(portoes.size(), 2u);
    for (MapGate* g : portoes) {
        SCOPED_TRACE(g->get_name());
        EXPECT_EQ(g->target_map, MUNDO);
        // This case comes first because a lever has no partner that points back, and the checks
        // below would fail on it. Only its target and its landing are tested.
        if (dynamic_cast<Alavanca*>(g)) {
            // A lever only sends: its landing is some other gate's.
            ASSERT_NE(g->get_node_as<MapGate>(g->world_destination), nullptr);
            EXPECT_TRUE(Grid::livre(mapa, Grid::celula_de(g->get_node_as<MapGate>(g->world_destination)->arrival_position())));
            continue;
        }
        // The partner is looked up by name from the map. Further down the same node has to be
        // found from the gate through world_destination, so the two ways of naming it cannot drift
        // apart.
        auto* par = mapa->get_node_as<MapGate>(g->target_gate);
        ASSERT_NE(par, nullptr);
        // Together with the loop over all gates this makes the pairing mutual: if A names B, then
        // B must name A.
        EXPECT_EQ(par->target_gate, g->get_name());
        EXPECT_EQ(g->get_node_as<MapGate>(g->world_destination), par);
        // The gate itself must be reached on foot or by another jump, while its landing only has
        // to be free.
        EXPECT_TRUE(tem(livres, Grid::celula_de(g->get_global_position())));
        EXPECT_TRUE(Grid::livre(mapa, Grid::celula_de(g->arrival_position())));
    }
    const std::vector<WorldStairs*> escadas = todos<WorldStairs>();
    EXPECT_EQ(escadas.size(), 2u);
    bool desce = false;
    for (WorldStairs* s : escadas) {
        SCOPED_TRACE(s->get_name());
        auto* par = s->get_node_as<WorldStairs>(s->destination);
        ASSERT_NE(par, nullptr);
        // Following the destination twice has to end at the stairs it began with.
        EXPECT_EQ(par->get_node_as<WorldStairs>(par->destination), s);
        EXPECT_TRUE(tem(livres, s->celula()));
        EXPECT_TRUE(Grid::livre(mapa, s->celula_de_chegada()));
        // Reads the floor at the other end, so of the two stairs it is the one above ground that
        // makes this true.
        desce = desce || engine::read_int(mapa->region_at(Grid::centro_de(par->celula())), "floor") < 0;
    }
    EXPECT_TRUE(desce) << "the stairs lead underground";
    const std::vector<BoatDock*> cais = todos<BoatDock>();
    EXPECT_EQ(cais.size(), 2u);
    for (BoatDock* d : cais) {
        SCOPED_TRACE(d->get_name());
        // A dock whose destino was left at the zero vector would send its passengers to the map's
        // corner.
        EXPECT_NE(d->destino, engine::Vector2{});
        EXPECT_TRUE(tem(livres, Grid::celula_de(d->get_global_position())));
        EXPECT_TRUE(Grid::livre(mapa, Grid::celula_de(d->destino)));
    }
}

TEST_F(Mundo, town_characters_have_their_definitions_and_can_be_reached) {
    ASSERT_NE(mapa, nullptr);
    const std::set<std::pair<int, int>> livres = alcancaveis();
    int mercadores = 0;
    int banqueiros = 0;
    for (Npc* npc : todos<Npc>()) {
        SCOPED_TRACE(npc->get_name());
        // Asserted because the lines below read through this pointer; the same is done for
        // monsters.
        ASSERT_NE(npc->data, nullptr);
        EXPECT_EQ(npc->get_parent(), mapa) << "characters are direct children of the map";
        EXPECT_FALSE(npc->data->greeting.empty());
        mercadores += npc->data->is_merchant() ? 1 : 0;
        banqueiros += npc->data->is_banker() ? 1 : 0;
        const Celula c = Grid::celula_de(npc->get_global_position());
        // The character's own cell is occupied, so the test asks for a reachable neighbour from
        // which a player can talk to it.
        EXPECT_TRUE(ao_lado(livres, c));
        EXPECT_TRUE(engine::read_bool(mapa->region_at(npc->get_global_position()), "pz"));
    }
    EXPECT_GE(mercadores, 1);
    // Exactly one banker, whereas merchants may be several.
    EXPECT_EQ(banqueiros, 1);
}

TEST_F(Mundo, the_dungeon_is_lit_by_torches) {
    ASSERT_NE(mapa, nullptr);
    auto* objetos = mapa->get_node_as<engine::TileMapLayer>("Objects");
    ASSERT_NE(objetos, nullptr);
    int tochas = 0;
    for (engine::Vector2i c : objetos->get_used_cells()) {
        if (objetos->get_cell_atlas_coords(c) == TOCHA) {
            ++tochas;
            // The layer's cell is used directly as a cell of the map, which holds as long as the
            // Objects layer shares the map's grid and has no offset.
            EXPECT_LT(engine::read_int(mapa->region_at(Grid::centro_de(c)), "floor"), 0);
        }
    }
    EXPECT_GE(tochas, 8);
}

// Every monster is a creature of the wild at a strength that fits where it
// stands: on a reachable cell of its own, which is its home and where it
// comes back, outside every protection zone and clear of the cells where
// players arrive; a fighter with an attack and loot that includes gold, the
// weak ones near town; many species over the map, some underground, and a
// training target in the training field.
TEST_F(Mundo, monsters_stand_in_the_wild_where_players_can_reach_them) {
    ASSERT_NE(mapa, nullptr);
    const std::set<std::pair<int, int>> livres = alcancaveis();
    const Celula spawn = Grid::celula_de(mapa->get_spawn_position());
    // Holds each cell where a player may appear: both markers, the landings of gates and stairs,
    // and where boats put in.
    std::vector<Celula> chegadas{spawn, Grid::celula_de(mapa->get_respawn_position())};
    for (MapGate* g : todos<MapGate>()) {
        chegadas.push_back(Grid::celula_de(g->arrival_position()));
    }
    for (WorldStairs* s : todos<WorldStairs>()) {
        chegadas.push_back(s->celula_de_chegada());
    }
    for (BoatDock* d : todos<BoatDock>()) {
        chegadas.push_back(Grid::celula_de(d->destino));
    }
    // Measured as the larger of the two axis distances and it must be exceeded: from an arrival at
    // (10, 10) a monster at (14, 12) is 4 away and fails, one at (15, 10) passes.
    constexpr int FOLGA_DA_CHEGADA = 4;   // cells between an arrival and the nearest monster
    // This one adds the two axes and includes the limit: 10 columns and 14 rows make 24, which is
    // still near town.
    constexpr int PERTO_DA_CIDADE = 24;   // cells from the spawn point, by steps
    constexpr int64_t FRACO = 100;        // the most health a monster near town has
    const std::vector<Monster*> monstros = todos<Monster>();
    ASSERT_GE(monstros.size(), 60u);
    std::set<std::string> especies;
    std::set<std::pair<int, int>> casas;
    bool subterraneo = false;
    bool boneco_no_campo = false;
    for (Monster* m : monstros) {
        SCOPED_TRACE(m->get_name());
        ASSERT_NE(m->data, nullptr);
        const MonsterData& d = *m->data;
        especies.insert(d.id);
        const Celula casa = m->ai->home_cell();
        // The fixture has run one step, and even so the monster must not have left its home.
        EXPECT_EQ(m->movement->celula(), casa) << "stands on its own home cell";
        // The insert fails on a cell already taken, so two monsters with the same home are
        // reported at the second one.
        EXPECT_TRUE(casas.insert({casa.x, casa.y}).second) << "shares its home";
        // The monster standing there does not hide its own cell, because pisavel ignores monsters.
        EXPECT_TRUE(tem(livres, casa)) << "at " << casa.x << "," << casa.y;
        const Variant regiao = mapa->region_at(Grid::centro_de(casa));
        EXPECT_FALSE(engine::read_bool(regiao, "pz")) << "in " << engine::read_text(regiao, "nome");
        subterraneo = subterraneo || engine::read_int(regiao, "floor") < 0;
        for (Celula c : chegadas) {
            EXPECT_GT(std::max(std::abs(c.x - casa.x), std::abs(c.y - casa.y)), FOLGA_DA_CHEGADA)
                << "next to the arrival " << c.x << "," << c.y;
        }
        // A training target has passed the checks of place above, and is spared those of
        // behaviour, attack, loot and health, which a dummy need not have.
        if (d.training_target) {
            boneco_no_campo = boneco_no_campo || engine::read_text(regiao, "nome") == "Campo de treino";
            continue;
        }
        EXPECT_NE(m->ai->behavior, nullptr);
        EXPECT_NE(m->combat->attack, nullptr);
        ASSERT_NE(d.loot_table, nullptr);
        bool ouro = false;
        for (const auto& entrada : d.loot_table->entries) {
            // An entry may be null or carry no item, so both are checked before asking whether it
            // is a currency. One such entry is enough.
            ouro = ouro || (entrada && entrada->item && entrada->item->is_currency());
        }
        EXPECT_TRUE(ouro) << "drops gold";
        if (std::abs(casa.x - spawn.x) + std::abs(casa.y - spawn.y) <= PERTO_DA_CIDADE) {
            EXPECT_LE(d.max_health, FRACO) << d.id << " near town";
        }
    }
    EXPECT_GE(especies.size(), 30u);
    EXPECT_TRUE(subterraneo) << "the dungeon has its monsters";
    EXPECT_TRUE(boneco_no_campo) << "a training target in the training field";
}

// The boss is the map's one boss, made from its species' own scene so its
// body carries the boss's node, and it waits in the boss chamber, which a
// player can walk to from the spawn point.
TEST_F(Mundo, the_boss_stands_in_its_chamber_reachable_from_the_spawn) {
    ASSERT_NE(mapa, nullptr);
    std::vector<Monster*> chefes;
    for (Monster* m : todos<Monster>()) {
        // Monsters without data are passed over here and not reported; the test above is the one
        // that fails on them.
        if (m->data && m->data->e_chefe) {
            chefes.push_back(m);
        }
    }
    // Stops the test if there is none or more than one, since front() below needs exactly this.
    ASSERT_EQ(chefes.size(), 1u);
    Monster* chefe = chefes.front();
    // A boss placed from another scene could carry the same data and still lack the node that runs
    // its fight, so both the scene's path and the node are checked.
    EXPECT_EQ(chefe->data->spawn_scene, AnubisBoss::CENA);
    EXPECT_NE(chefe->get_node_as<AnubisBoss>(AnubisBoss::NOME), nullptr) << "the body carries the boss's node";
    const Celula casa = chefe->ai->home_cell();
    const Variant regiao = mapa->region_at(Grid::centro_de(casa));
    EXPECT_EQ(engine::read_text(regiao, "nome"), "Camara do chefe");
    EXPECT_LT(engine::read_int(regiao, "floor"), 0);
    // The way into the chamber relies on alcancaveis treating doors as open; a closed door alone
    // does not fail this check.
    EXPECT_TRUE(tem(alcancaveis(), casa)) << "at " << casa.x << "," << casa.y;
}

}  // namespace

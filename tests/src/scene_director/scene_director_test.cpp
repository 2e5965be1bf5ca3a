/*
 * Loads maps through SceneDirector and checks that a failed load changes nothing, that a good one
 * replaces the old map and announces the new, and that a client drops the monsters a map brings
 * along. Scenes built in code are registered under a path and then loaded like the shipped ones. A
 * replaced map leaves the tree at once but is freed when the frame ends, so tests call step to see
 * the final state.
 */
#include "src/scene_director/scene_director.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/node2d.hpp"
#include "src/core/const.hpp"
#include "src/entities/monster/monster.hpp"
#include "tests/src/world/mundo_de_teste.hpp"

namespace {

// A map built in code with monsters at several depths, one of them carrying a
// monster of its own, and a plain node that merely joined the group "monster".
std::unique_ptr<engine::Node> mapa_com_monstros() {
    auto mapa = std::make_unique<GameMap>("Toca");
    auto monstro = [](const char* nome) { return std::make_unique<Monster>(nome); };
    mapa->add_child(monstro("Lobo"));
    // In the group but not of type Monster: removing by group would take this node too, and the
    // client test expects it to stay.
    mapa->add_child(std::make_unique<engine::Node2D>("Isca"))->add_to_group(Const::GROUP_MONSTER);
    engine::Node* grupo = mapa->add_child(std::make_unique<engine::Node2D>("Bando"));
    grupo->add_child(std::make_unique<engine::Node2D>("Arvore"))->add_child(monstro("Aranha"));
    engine::Node* chefe = grupo->add_child(monstro("Chefe"));
    // A monster below a monster, so removing Chefe takes Servo with it. Code that strips from a
    // list gathered beforehand has to cope with that.
    chefe->add_child(monstro("Servo"));
    return mapa;
}

// Names come in the order of find_children, which goes down each branch first: Aranha, below
// Arvore, is listed before Chefe. The type decides, so Isca is left out.
std::vector<std::string> monstros(engine::Node* mapa) {
    std::vector<std::string> nomes;
    for (engine::Node* n : mapa->find_children("*")) {
        if (dynamic_cast<Monster*>(n)) {
            nomes.push_back(n->get_name());
        }
    }
    return nomes;
}

TEST(SceneDirector, a_failed_load_leaves_the_previous_map_in_place) {
    MundoDeTeste m;
    // A valid scene whose root is not a GameMap, for the second way a load can fail.
    m.tree.scene_registry().register_scene("cenas/nao_mapa", [] { return std::make_unique<engine::Node2D>("X"); });
    GameMap* antes = m.diretor->load_map(MundoDeTeste::VIAGEM);
    ASSERT_NE(antes, nullptr);
    const std::size_t bodies = antes->get_child_count();
    m.log.clear();
    EXPECT_EQ(m.diretor->load_map("src/world/maps/teste/nao_existe"), nullptr);
    EXPECT_EQ(m.diretor->load_map("cenas/nao_mapa"), nullptr);
    // Lets a frame end, so that a map wrongly queued for freeing would be gone before the checks.
    m.tree.step(0.0);
    EXPECT_EQ(m.log, (std::vector<std::string>{"SceneDirector: mapa inexistente: src/world/maps/teste/nao_existe",
                                               "SceneDirector: cena não é GameMap: cenas/nao_mapa"}));
    EXPECT_EQ(m.diretor->current_map(), antes);
    EXPECT_EQ(m.diretor->current_map_path(), MundoDeTeste::VIAGEM);
    EXPECT_EQ(static_cast<std::size_t>(antes->get_child_count()), bodies);
    EXPECT_TRUE(antes->is_inside_tree());

    // A director by itself, with no container to put a map in. It must refuse even a path that
    // loaded fine above.
    SceneDirector sem_container;
    m.log.clear();
    EXPECT_EQ(sem_container.load_map(MundoDeTeste::VIAGEM), nullptr);
    EXPECT_EQ(m.log, (std::vector<std::string>{"SceneDirector: container de mapa nao definido."}));
}

TEST(SceneDirector, loading_replaces_the_map_and_tells_the_hub) {
    MundoDeTeste m;
    m.tree.scene_registry().register_scene("cenas/toca", mapa_com_monstros);
    std::vector<GameMap*> carregados;
    m.bus->map_loaded.connect([&](GameMap* g) { carregados.push_back(g); });
    GameMap* primeiro = m.diretor->load_map(MundoDeTeste::VIAGEM);
    // Tells whether the map still exists without keeping it alive, which the raw pointer cannot
    // do.
    engine::WeakRef<GameMap> fraco = primeiro;
    GameMap* segundo = m.diretor->load_map("cenas/toca");
    ASSERT_NE(segundo, nullptr);
    // Both pointers may be compared because the first map is not freed until the step below.
    EXPECT_EQ(carregados, (std::vector<GameMap*>{primeiro, segundo}));
    EXPECT_FALSE(primeiro->is_inside_tree());  // detached now, freed at the end of the frame
    EXPECT_TRUE(fraco);
    m.tree.step(0.0);
    EXPECT_FALSE(fraco);
    EXPECT_EQ(m.container->get_child_count(), 1);
    m.diretor->unload_current_map();
    m.diretor->unload_current_map();  // nothing loaded: nothing happens
    EXPECT_EQ(m.diretor->current_map(), nullptr);
    EXPECT_EQ(m.diretor->current_map_path(), "");
}

TEST(SceneDirector, a_client_strips_the_maps_own_monsters) {
    struct Caso {
        Papel::Qual papel;
        std::vector<std::string> esperados;
    };
    const Caso casos[] = {
        {Papel::Qual::SOZINHO, {"Lobo", "Aranha", "Chefe", "Servo"}},
        {Papel::Qual::SERVIDOR, {"Lobo", "Aranha", "Chefe", "Servo"}},
        {Papel::Qual::CLIENTE, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.papel));
        // A new world for each role, so no row starts with a map from the one before.
        MundoDeTeste m;
        m.tree.scene_registry().register_scene("cenas/toca", mapa_com_monstros);
        // Has to precede the load, since the role decides what is stripped as the map comes in.
        Papel::definir(c.papel);
        GameMap* mapa = m.diretor->load_map("cenas/toca");
        ASSERT_NE(mapa, nullptr);
        EXPECT_EQ(monstros(mapa), c.esperados);
        EXPECT_NE(mapa->get_node_or_null("Bando/Arvore"), nullptr);  // everything else stays
        EXPECT_NE(mapa->get_node_or_null("Isca"), nullptr);
    }
}

}  // namespace

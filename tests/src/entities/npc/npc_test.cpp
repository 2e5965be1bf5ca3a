/*
 * Puts characters on a small map and checks how the sensor on a player's body finds, chooses and
 * addresses them. The fixture records what the sensor, the event bus and the log report, so a test
 * acts, steps the physics and then compares whole histories, which catches a change told twice as
 * well as one never told. The sensor knows nothing of a zone until physics steps have run, so
 * tests place characters first, step, and only then expect a target. Log sink, locale and the
 * locale's file source outlive a single test, so the fixture puts them back each time.
 */
#include "src/entities/npc/npc.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/label2d.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/world2d/area_2d.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tiled_object.hpp"
#include "src/core/npc_data.hpp"
#include "src/entities/components/interaction_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/world_classes.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

using Celula = Grid::Celula;
using engine::Vector2;

// A 12 × 12 map over the shipped data, the event hub, and a player body with
// its movement and interaction sensor at (5, 5).
class Conversa : public ::testing::Test {
protected:
    void SetUp() override {
        dados.add_base(QUORIM_SOURCE_DIR);
        m.tree.set_game_fs(dados);
        UiLocale::set_game_fs(&dados);
        UiLocale::reset();
        // The sink holds a pointer to this fixture, so it must be removed before the fixture dies.
        // The text is copied because a string_view need not outlive the call.
        engine::Log::set_sink([this](engine::LogLevel, std::string_view t) { log.emplace_back(t); });
        bus = m.tree.add_singleton(std::make_unique<EventBus>());
        bus->npc_interacted.connect([this](engine::Node* alvo, engine::Node* quem) {
            anunciados.emplace_back(alvo, quem);
        });
        jogador = m.mapa->add_child(std::make_unique<engine::CharacterBody2D>("Jogador"));
        jogador->set_position(Grid::centro_de({5, 5}));
        mv = jogador->add_child(std::make_unique<MovementComponent>());
        sensor = jogador->add_child(std::make_unique<InteractionComponent>());
        sensor->target_changed.connect([this](engine::Node* alvo) { alvos.push_back(alvo); });
    }
    // UiLocale was given the address of a member, so it has to let go of it here, while that
    // member still exists. English is set again because one test switches to pt_BR and others
    // compare English names.
    void TearDown() override {
        engine::Log::set_sink({});
        engine::TranslationServer::set_locale("en");
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    // A character placed anywhere inside `c`, as a map object would be.
    Npc* npc(const std::string& nome, Celula c, const char* dados_do_npc = "data/npcs/elder") {
        auto novo = std::make_unique<Npc>(nome);
        // The property goes in before the node joins the map, since the definition is loaded when
        // the character becomes ready. A null pointer leaves it without one.
        if (dados_do_npc) {
            novo->set_property("data", dados_do_npc);
        }
        // The point is off the centre by (-20, 13), so a character later found exactly on the
        // centre must have aligned itself to its cell.
        novo->set_position(Grid::centro_de(c) + Vector2{-20, 13});
        return m.mapa->add_child(std::move(novo));
    }
    void passo() { m.tree.step(engine::SceneTree::physics_delta()); }

    engine::GameFs dados;
    teste::MapaDeTeste m{12, 12};
    std::vector<std::string> log;
    EventBus* bus = nullptr;
    engine::CharacterBody2D* jogador = nullptr;
    MovementComponent* mv = nullptr;
    InteractionComponent* sensor = nullptr;
    // Each value carried by target_changed, in order; a null entry means that the target was lost.
    std::vector<engine::Node*> alvos;
    // The character addressed comes first in a pair, the body that spoke to it second.
    std::vector<std::pair<engine::Node*, engine::Node*>> anunciados;
};

TEST_F(Conversa, a_character_stands_on_its_cell_blocks_it_and_shows_its_definition) {
    Npc* anciao = npc("Anciao", {7, 5});
    EXPECT_EQ(anciao->get_global_position(), Grid::centro_de({7, 5}));
    EXPECT_TRUE(anciao->is_in_group(Const::GROUP_NPC));
    EXPECT_FALSE(Grid::livre(m.mapa, {7, 5}, jogador));
    EXPECT_FALSE(Grid::linha_livre(m.mapa, {6, 5}, {8, 5}));  // sight too
    EXPECT_EQ(anciao->get_collision_layer(), Const::WORLD);
    EXPECT_EQ(anciao->zone->get_collision_layer(), Const::INTERACTABLE);
    // With an empty mask the zone detects nothing itself; it is only there to be found by the
    // sensor.
    EXPECT_EQ(anciao->zone->get_collision_mask(), 0u);
    ASSERT_NE(anciao->data, nullptr);
    EXPECT_EQ(anciao->sprite->get_texture(), "assets/sprites/npcs/elder.png");
    EXPECT_EQ(anciao->sprite->get_position(), anciao->data->sprite_offset);
    EXPECT_EQ(anciao->display_name(), "Village Elder");
    EXPECT_EQ(anciao->name_label->get_text(), "Village Elder");
    EXPECT_FALSE(anciao->prompt_label->is_visible());
    EXPECT_FALSE(anciao->prompt_label->get_text().empty());
    anciao->set_prompt_visible(true);
    EXPECT_TRUE(anciao->prompt_label->is_visible());
    // Checked before the next character is made, because that one logs a message on purpose.
    EXPECT_TRUE(log.empty());

    // Without a definition it still blocks and answers, under its node's name.
    Npc* mudo = npc("Mudo", {3, 3}, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Npc: nenhum NpcData atribuido."}));
    EXPECT_FALSE(Grid::livre(m.mapa, {3, 3}, jogador));
    EXPECT_EQ(mudo->display_name(), "Mudo");
    std::vector<engine::Node*> ouvidos;
    mudo->interacted.connect([&](Npc* quem_fala, engine::Node* quem) {
        EXPECT_EQ(quem_fala, mudo);
        ouvidos.push_back(quem);
    });
    mudo->interact(jogador);
    EXPECT_EQ(ouvidos, (std::vector<engine::Node*>{jogador}));
}

TEST_F(Conversa, the_name_follows_the_language) {
    auto* settings = m.tree.add_singleton(std::make_unique<Settings>());
    Npc* anciao = npc("Anciao", {7, 5});
    Npc* mudo = npc("Mudo", {3, 3}, nullptr);
    EXPECT_EQ(anciao->name_label->get_text(), "Village Elder");
    // Both characters already exist when the language changes, so the labels have to be refreshed
    // by the change itself and not just filled in at creation.
    const std::string prompt = anciao->prompt_label->get_text();
    ASSERT_TRUE(settings->definir_idioma("pt_BR"));
    EXPECT_EQ(anciao->name_label->get_text(), "Ancião da Vila");
    EXPECT_EQ(anciao->display_name(), "Ancião da Vila");
    EXPECT_NE(anciao->prompt_label->get_text(), prompt);
    EXPECT_EQ(mudo->display_name(), "Mudo");
}

TEST_F(Conversa, the_target_is_the_nearest_reachable_character_and_changes_are_told_once) {
    Npc* leste = npc("Leste", {6, 5});
    Npc* sul = npc("Sul", {5, 6});
    passo();
    passo();
    // Equal distances: the zone that entered first.
    EXPECT_EQ(sensor->nearest(), leste);
    // A single entry after two steps shows that an unchanged target is not announced again.
    EXPECT_EQ(alvos, (std::vector<engine::Node*>{leste}));
    // Only the sensor moves, not the body: the distance to the south centre shrinks by 10 while
    // the one to the east grows slightly, which breaks the tie.
    sensor->set_position({0, 10});  // the sensor nearer to the south one
    passo();
    EXPECT_EQ(sensor->target(), sul);
    passo();
    EXPECT_EQ(alvos, (std::vector<engine::Node*>{leste, sul}));
    sensor->set_position({});

    // Walked away: no target any more, told once.
    ASSERT_TRUE(mv->assentar({1, 1}));
    passo();
    passo();
    EXPECT_EQ(sensor->target(), nullptr);
    EXPECT_EQ(alvos, (std::vector<engine::Node*>{leste, sul, nullptr}));
}

TEST_F(Conversa, a_character_behind_a_corner_or_two_cells_away_is_no_target) {
    npc("Canto", {6, 6});
    // Cell (6, 6) is diagonal to the body at (5, 5). A wall on just one of the two cells beside
    // that diagonal leaves the character out of reach.
    m.parede({6, 5});
    Npc* longe = npc("Longe", {5, 3});
    // A zone larger than the reach still leaves it two cells away.
    longe->zone->add_child(std::make_unique<engine::CollisionShape2D>("Grande", engine::Shape2D::rectangle({300, 300})));
    passo();
    passo();
    EXPECT_EQ(sensor->nearest(), nullptr);
    EXPECT_TRUE(alvos.empty());
    EXPECT_FALSE(sensor->try_interact(jogador, longe));  // named, but out of reach
    EXPECT_TRUE(anunciados.empty());
}

TEST_F(Conversa, an_interaction_checks_reach_and_is_announced) {
    Npc* anciao = npc("Anciao", {5, 4});
    int ouvidos = 0;
    anciao->interacted.connect([&](Npc*, engine::Node*) { ++ouvidos; });
    EXPECT_FALSE(sensor->try_interact(jogador));  // nothing entered yet
    passo();
    passo();
    EXPECT_TRUE(sensor->try_interact(jogador));
    EXPECT_EQ(ouvidos, 1);
    EXPECT_EQ(anunciados, (std::vector<std::pair<engine::Node*, engine::Node*>>{{anciao, jogador}}));
    // Naming the character goes through the same reach check as using the current target, and
    // passes here because it stands one cell away.
    EXPECT_TRUE(sensor->try_interact(jogador, anciao));
    EXPECT_FALSE(sensor->can_interact(nullptr));
    EXPECT_FALSE(sensor->can_interact(jogador));  // offers no interaction
}

TEST_F(Conversa, a_map_object_of_class_npc_loads_its_definition_when_ready) {
    engine::SceneRegistry registro(dados);
    registrar_classes_do_mundo(registro);
    const auto* fabrica = registro.get_object_factory(Npc::CLASSE);
    ASSERT_NE(fabrica, nullptr);
    engine::TiledObject objeto;
    objeto.name = "Banqueiro";
    objeto.class_name = Npc::CLASSE;
    objeto.properties = {{"data", "data/npcs/banker"}};
    std::string erro;
    std::unique_ptr<engine::Node> no = (*fabrica)(objeto, erro);
    ASSERT_NE(no, nullptr) << erro;
    // The raw pointer stays usable after the unique_ptr is moved into the map, which owns the node
    // from then on.
    auto* banqueiro = dynamic_cast<Npc*>(no.get());
    ASSERT_NE(banqueiro, nullptr);
    EXPECT_EQ(banqueiro->data, nullptr);  // not before it is ready
    m.mapa->add_child(std::move(no));
    ASSERT_NE(banqueiro->data, nullptr);
    EXPECT_TRUE(banqueiro->data->is_banker());
    EXPECT_EQ(banqueiro->get_name(), "Banqueiro");

    // An unknown property key makes the factory return null and name the key in the error, so a
    // misspelt map object is reported instead of standing there without a definition.
    objeto.properties = {{"dados", "data/npcs/banker"}};
    EXPECT_EQ((*fabrica)(objeto, erro), nullptr);
    EXPECT_NE(erro.find("'dados'"), std::string::npos);
}

}  // namespace

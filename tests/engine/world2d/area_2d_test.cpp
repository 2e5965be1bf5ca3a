#include "engine/world2d/area_2d.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "engine/world2d/static_body_2d.hpp"

namespace engine {
namespace {

constexpr uint32_t JOGADOR = 2;
constexpr uint32_t MONSTRO = 4;

template <class T>
T* com_forma(Node* pai, std::string_view nome, Vector2 pos, Shape2D forma, uint32_t layer) {
    T* o = pai->add_child(std::make_unique<T>(nome));
    o->set_position(pos);
    o->set_collision_layer(layer);
    o->add_child(std::make_unique<CollisionShape2D>("Forma", forma));
    return o;
}

// Records what an area says, as "+Nome" and "-Nome".
struct Registro {
    std::vector<std::string> eventos;
    void ouvir(Area2D& area) {
        area.body_entered.connect([this](Node2D* n) { eventos.push_back("+" + n->get_name()); });
        area.body_exited.connect([this](Node2D* n) { eventos.push_back("-" + n->get_name()); });
        area.area_entered.connect([this](Area2D* a) { eventos.push_back("+area " + a->get_name()); });
        area.area_exited.connect([this](Area2D* a) { eventos.push_back("-area " + a->get_name()); });
    }
};

class Area2DTest : public ::testing::Test {
protected:
    void passo() { tree.step(SceneTree::physics_delta()); }

    // Before the tree: freeing the tree at the end still tells the areas'
    // listeners that their bodies left.
    Registro r;
    SceneTree tree;
    Node* mundo = tree.get_root()->add_child(std::make_unique<Node2D>("Mundo"));
};

TEST_F(Area2DTest, entradas_e_saidas_na_ordem) {
    // A 48 px gate watching players only.
    auto* portao = com_forma<Area2D>(mundo, "Portao", {24, 24}, Shape2D::rectangle({48, 48}), 0);
    portao->set_collision_mask(JOGADOR);
    r.ouvir(*portao);
    auto* a = com_forma<CharacterBody2D>(mundo, "A", {200, 24}, Shape2D::rectangle({40, 40}), JOGADOR);
    auto* b = com_forma<CharacterBody2D>(mundo, "B", {200, 24}, Shape2D::circle(10), JOGADOR);
    auto* bicho = com_forma<CharacterBody2D>(mundo, "Bicho", {24, 24}, Shape2D::circle(10), MONSTRO);
    passo();
    EXPECT_TRUE(r.eventos.empty()) << "monsters are not watched";

    // Both enter in the same step: tree order. Merely touching is no overlap.
    b->set_position({24, 24});
    a->set_position({24 + 43, 24});
    passo();
    EXPECT_EQ(r.eventos, (std::vector<std::string>{"+A", "+B"}));
    EXPECT_EQ(portao->get_overlapping_bodies(), (std::vector<Node2D*>{a, b}));
    EXPECT_TRUE(portao->overlaps_body(a));
    EXPECT_FALSE(portao->overlaps_body(bicho));
    a->set_position({24 + 44, 24});  // edges meet at x = 48
    passo();
    EXPECT_EQ(r.eventos.back(), "-A");
    passo();
    EXPECT_EQ(r.eventos.size(), 3u) << "nothing changed, nothing said";

    // B re-enters after A: exits keep entry order.
    a->set_position({24, 24});
    passo();
    b->set_position({300, 300});
    a->set_position({300, 300});
    passo();
    EXPECT_EQ(r.eventos, (std::vector<std::string>{"+A", "+B", "-A", "+A", "-B", "-A"}));
    EXPECT_FALSE(portao->has_overlapping_bodies());

    // A paused tree keeps the area quiet until it runs again.
    tree.set_pause(true);
    a->set_position({24, 24});
    passo();
    EXPECT_EQ(r.eventos.size(), 6u);
    tree.set_pause(false);
    passo();
    EXPECT_EQ(r.eventos.back(), "+A");
}

TEST_F(Area2DTest, quem_sai_da_arvore_sai_enquanto_existe) {
    auto* zona = com_forma<Area2D>(mundo, "Zona", {0, 0}, Shape2D::circle(30), 0);
    zona->set_collision_mask(JOGADOR);
    auto* a = com_forma<CharacterBody2D>(mundo, "A", {0, 0}, Shape2D::rectangle({10, 10}), JOGADOR);
    auto* parede = com_forma<StaticBody2D>(mundo, "Parede", {10, 0}, Shape2D::rectangle({10, 10}), JOGADOR);
    passo();
    std::vector<std::string> sairam;
    zona->body_exited.connect([&](Node2D* n) { sairam.push_back(n->get_name()); });
    a->queue_free();
    tree.step(0.0);
    EXPECT_EQ(sairam, (std::vector<std::string>{"A"}));
    EXPECT_EQ(zona->get_overlapping_bodies(), (std::vector<Node2D*>{parede}));

    // A disabled shape takes the body out; switching monitoring off forgets everything.
    mundo->get_node_as<StaticBody2D>("Parede")->get_node_as<CollisionShape2D>("Forma")->set_disabled(true);
    passo();
    EXPECT_EQ(sairam.back(), "Parede");
    zona->set_monitoring(false);
    EXPECT_FALSE(zona->has_overlapping_bodies());

    // An area that leaves the tree forgets its overlaps without signals.
    zona->set_monitoring(true);
    auto* c = com_forma<CharacterBody2D>(mundo, "C", {0, 0}, Shape2D::rectangle({10, 10}), JOGADOR);
    passo();
    ASSERT_TRUE(zona->overlaps_body(c));
    const std::size_t antes = sairam.size();
    std::unique_ptr<Node> fora = mundo->remove_child(zona);
    EXPECT_EQ(sairam.size(), antes);
    EXPECT_FALSE(zona->has_overlapping_bodies());
}

TEST_F(Area2DTest, areas_entre_si_e_um_handler_que_libera) {
    auto* sensor = com_forma<Area2D>(mundo, "Sensor", {0, 0}, Shape2D::rectangle({20, 20}), JOGADOR);
    sensor->set_collision_mask(64);
    auto* balcao = com_forma<Area2D>(mundo, "Balcao", {15, 0}, Shape2D::rectangle({20, 20}), 64);
    auto* oculto = com_forma<Area2D>(mundo, "Oculto", {0, 0}, Shape2D::rectangle({20, 20}), 64);
    oculto->set_monitorable(false);
    r.ouvir(*sensor);
    passo();
    EXPECT_EQ(r.eventos, (std::vector<std::string>{"+area Balcao"}));
    EXPECT_TRUE(sensor->overlaps_area(balcao));
    EXPECT_FALSE(sensor->overlaps_area(oculto));

    // A handler may free the body it is told about; the next step goes on.
    auto* moeda = com_forma<CharacterBody2D>(mundo, "Moeda", {0, 0}, Shape2D::circle(4), 32);
    auto* outra = com_forma<CharacterBody2D>(mundo, "Outra", {0, 0}, Shape2D::circle(4), 32);
    sensor->set_collision_mask(32);
    std::vector<std::string> pegas;
    sensor->body_entered.connect([&](Node2D* n) {
        pegas.push_back(n->get_name());
        n->queue_free();
    });
    passo();
    passo();
    EXPECT_EQ(pegas, (std::vector<std::string>{"Moeda", "Outra"}));
    EXPECT_TRUE(sensor->get_overlapping_bodies().empty());
    (void)moeda;
    (void)outra;
}

TEST(CollisionShape2D, escala_e_formas) {
    Node2D pai("Pai");
    pai.set_position({100, 0});
    pai.set_scale({2, 2});
    auto* r = pai.add_child(std::make_unique<CollisionShape2D>("R", Shape2D::rectangle({10, 20})));
    r->set_position({5, 5});
    EXPECT_EQ(r->get_global_bounds(), (Rect2{{100, -10}, {20, 40}}));
    CollisionShape2D circulo("C", Shape2D::circle(5));
    circulo.set_position({125, 20});
    EXPECT_FALSE(r->overlaps(circulo));  // 5 px from the right edge: touching
    circulo.set_position({124, 20});
    EXPECT_TRUE(r->overlaps(circulo));
    circulo.set_position({124, 34});  // near the corner, but outside the radius
    EXPECT_FALSE(r->overlaps(circulo));
    CollisionShape2D outro("D", Shape2D::circle(3));
    outro.set_position({124, 41});
    EXPECT_TRUE(circulo.overlaps(outro));
}

}  // namespace
}  // namespace engine

/*
 * Builds small scenes for monster tests: a map, a fake system with a manual clock, monsters,
 * ground items and a simple player body. CenaDeMonstros gives the system to the tree and registers
 * the monster and drop scenes, then its helpers add bodies as children of the map and return plain
 * pointers that the map's tree owns. passar moves the clock and the physics by the same steps, so
 * timers and movement agree.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/os/fake_os.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/const.hpp"
#include "src/core/corpo.hpp"
#include "src/core/item_data.hpp"
#include "src/core/monster_behavior_data.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/papel.hpp"
#include "src/core/progression_data.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace teste {

// A player body for monster scenes: grid movement, a flat sheet, a backpack
// and a name.
class JogadorDeCena final : public engine::CharacterBody2D, public Corpo, public JogadorPvp {
public:
    // The component pointers refer to children owned by this body and are valid as long as it is.
    explicit JogadorDeCena(std::string_view nome) : engine::CharacterBody2D(nome) {
        set_collision_layer(Const::PLAYER);
        add_to_group(Const::GROUP_PLAYER);
        add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({40, 40})));
        stats = add_child(std::make_unique<StatsComponent>("Stats"));
        stats->progression = std::make_shared<ProgressionData>();
        // A flat sheet takes its 100 health from no class, and level() below answers 1 whatever
        // the sheet says.
        stats->setup_flat(100);
        movement = add_child(std::make_unique<MovementComponent>());
        mochila = add_child(std::make_unique<InventoryComponent>());
    }

    bool is_alive() const override { return stats->health > 0; }
    void cancelar_acoes() override {}
    PvpState& pvp() override { return estado; }
    std::string display_name() const override { return get_name(); }
    int64_t level() const override { return 1; }
    InventoryComponent* inventario() override { return mochila; }

    void ir(Grid::Celula c) { movement->assentar(c); }

    StatsComponent* stats;
    MovementComponent* movement;
    InventoryComponent* mochila;
    PvpState estado;
};

// Makes a new object on each call, so two calls give distinct items with the same id.
inline std::shared_ptr<ItemData> moedas() {
    auto ouro = std::make_shared<ItemData>();
    ouro->id = "gold";
    ouro->kind = ItemData::Kind::CURRENCY;
    return ouro;
}

// A small open map with the monster and ground-item scenes, a manual clock
// stepped with the physics, and helpers to place bodies.
class CenaDeMonstros {
public:
    CenaDeMonstros(int w = 30, int h = 20) : m(w, h) {
        m.tree.set_os(os);
        Monster::registrar_cena(m.tree.scene_registry());
        ItemDrop::registrar(m.tree.scene_registry());
        Papel::definir(Papel::Qual::SOZINHO);
    }
    // The role is global. Putting it back keeps a test that switched to server or client from
    // affecting the next one.
    ~CenaDeMonstros() { Papel::definir(Papel::Qual::SOZINHO); }

    // Returns fresh data with default behavior and attack that a test may change before placing
    // the monster. The health loses its fraction, so 30.7 becomes 30.
    static std::shared_ptr<MonsterData> especie(double vida = 30) {
        auto d = std::make_shared<MonsterData>();
        d->display_name = "Lobo";
        d->max_health = static_cast<int64_t>(vida);
        d->behavior = std::make_shared<MonsterBehaviorData>();
        d->attack = std::make_shared<AttackData>();
        return d;
    }
    Monster* monstro(Grid::Celula c, std::shared_ptr<const MonsterData> d, std::string_view nome = "Lobo") {
        auto n = std::make_unique<Monster>(nome);
        // Data and position are set before add_child, so the monster already has both when it
        // enters the tree.
        n->data = std::move(d);
        n->set_position(Grid::centro_de(c));
        return m.mapa->add_child(std::move(n));
    }
    JogadorDeCena* jogador(std::string_view nome, Grid::Celula c) {
        auto j = std::make_unique<JogadorDeCena>(nome);
        j->set_position(Grid::centro_de(c));
        return m.mapa->add_child(std::move(j));
    }
    // Steps the tree and the clock together.
    void passar(double segundos) {
        const double dt = engine::SceneTree::physics_delta();
        // Time is rounded up to whole steps: with a step of 0.25, 0.5 s takes two and 0.6 s takes
        // three. The small margin keeps rounding error summed in t from adding a step.
        for (double t = 0.0; t + 1e-9 < segundos; t += dt) {
            // The clock moves first, so nodes stepped next read the time at the end of the step.
            os.manual_clock.advance_us(static_cast<int64_t>(std::llround(dt * 1e6)));
            m.tree.step(dt);
        }
    }
    int pilhas() const {
        int n = 0;
        for (engine::Node* f : m.mapa->get_children()) {
            // A drop queued for deletion is still a child until it is freed, so it is left out of
            // the count.
            n += f->is<ItemDrop>() && !f->is_queued_for_deletion() ? 1 : 0;
        }
        return n;
    }
    // Applies the same filter as pilhas, in child order. The pointers hold only until the drops
    // are freed, so take a new list after stepping.
    std::vector<ItemDrop*> lista_de_pilhas() const {
        std::vector<ItemDrop*> v;
        for (engine::Node* f : m.mapa->get_children()) {
            if (auto* p = dynamic_cast<ItemDrop*>(f); p && !p->is_queued_for_deletion()) {
                v.push_back(p);
            }
        }
        return v;
    }

    // Declared before m so that it is destroyed after it: the tree inside m was given this system.
    engine::FakeOs os;
    MapaDeTeste m;
};

}  // namespace teste

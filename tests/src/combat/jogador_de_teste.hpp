/*
 * Builds a player for combat tests out of the parts the PvP rules read: a physics body on the
 * player layer and group, with movement, backpack and worn set as child nodes. The constructor
 * assembles the children, and the overrides hand back plain public fields, so a test changes life,
 * level or PvP state by assignment and the rules see it on their next call.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/world2d/character_body_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/const.hpp"
#include "src/core/corpo.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "tests/src/world/corpo_de_teste.hpp"

namespace teste {

// A player body for the PvP rules: the world tests' body with a PvP state,
// a name, a level, a backpack and a worn set.
class JogadorDeTeste final : public engine::CharacterBody2D, public Corpo, public JogadorPvp {
public:
    explicit JogadorDeTeste(std::string_view nome = "Ana", int64_t nivel_ = 30) : engine::CharacterBody2D(nome) {
        set_collision_layer(Const::PLAYER);
        add_to_group(Const::GROUP_PLAYER);
        add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({40, 40})));
        // add_child takes ownership through the unique_ptr and hands back a raw pointer, so these
        // three pointers are borrowed and last no longer than the body's children.
        movimento = add_child(std::make_unique<MovimentoDeTeste>());
        mochila = add_child(std::make_unique<InventoryComponent>());
        vestidos = add_child(std::make_unique<EquipmentComponent>());
        nivel = nivel_;
    }

    bool is_alive() const override { return vivo; }
    void cancelar_acoes() override { ++cancelamentos; }
    PvpState& pvp() override { return estado; }
    std::string display_name() const override { return get_name(); }
    int64_t level() const override { return nivel; }
    InventoryComponent* inventario() override { return mochila; }
    EquipmentComponent* equipamento() override { return vestidos; }

    MovimentoDeTeste* movimento;
    InventoryComponent* mochila;
    EquipmentComponent* vestidos;
    PvpState estado;
    int64_t nivel = 30;
    bool vivo = true;
    int cancelamentos = 0;
};

}  // namespace teste

#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.hpp"
#include "src/core/caminhante.hpp"

class EquipmentComponent;
class InventoryComponent;
class PvpState;

// What the PvP rules ask of a player body: its PvP state, the name the books
// and the journal know it by, its level and whether it lives, and, for a
// death at another player's hand, its backpack and worn set. The player body
// offers it; the rules find it on a node by a cast, so a node without it is
// no player to them (a monster, a missile, nobody). Through it the grid keeps
// a living fighter under the combat lock out of protection zones.
class JogadorPvp : public Caminhante {
public:
    ~JogadorPvp() override = default;

    // The PvP rules' `may_enter` for this body while it lives; a dead body is
    // carried, never refused.
    bool pode_pisar(const engine::Node* mapa, engine::Vector2i celula) const override;

    virtual PvpState& pvp() = 0;
    virtual std::string display_name() const = 0;
    virtual int64_t level() const = 0;
    virtual bool is_alive() const = 0;
    // Null for a body that carries nothing (a mirrored one).
    virtual InventoryComponent* inventario() { return nullptr; }
    virtual EquipmentComponent* equipamento() { return nullptr; }
};

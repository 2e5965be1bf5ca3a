#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "src/core/corpo.hpp"
#include "src/core/salvavel.hpp"

// What the server core asks of the body it makes for a chosen character: the
// player scene's root offers it, and a root without it is no player body.
class CorpoDoJogador : public Corpo, public Salvavel {
public:
    // A body driven by its remote player: not locally controlled, no camera.
    virtual void preparar_no_servidor() = 0;
    // Applies `data/classes/<id>`; false, changing nothing, when it does not exist.
    virtual bool aplicar_classe(std::string_view id) = 0;
    virtual std::string classe() const = 0;
    // The name the books know it by, shown on its name plate.
    virtual void definir_nome(const std::string& nome) = 0;
    virtual std::string nome() const = 0;

    // The starter kit, and whether the restored body is still as a new
    // character's: level 1, no experience, no ability in its loadout,
    // nothing worn and an empty backpack.
    virtual void dar_kit_inicial() = 0;
    virtual bool virgem() const = 0;
    virtual bool kit_inicial_recebido() const = 0;
    virtual void marcar_kit_inicial() = 0;

    // Placement on the current map: at or near its spawn position, or on the
    // nearest free cell around `casa` (up to 8 rings).
    virtual void colocar_no_spawn() = 0;
    virtual void colocar_perto(engine::Vector2i casa) = 0;
    // Back to life on the nearest free cell around the respawn point, full
    // health and mana, no target, route or following.
    virtual void renascer() = 0;

    // Map scene path of the map it stands on ("" when none) and its cell.
    virtual std::string mapa() const = 0;
    virtual engine::Vector2i casa() const = 0;
    virtual int64_t level() const = 0;
    // Experience within the level.
    virtual int64_t xp() const = 0;
    // The skills block of its record.
    virtual engine::Variant pericias() const = 0;

    virtual engine::Variant outfit() const = 0;
    virtual bool set_outfit(const engine::Variant& outfit) = 0;
    virtual void set_pvp_mode(int mode) = 0;
    // Drops a combat target that is a player; the PvP mode no longer allows it.
    virtual void esquecer_alvo_jogador() = 0;
    virtual void set_guild_tag(const std::string& tag) = 0;

    // Emitted when its health reaches 0.
    virtual engine::Signal<>& morreu() = 0;
};

#pragma once

#include <cstdint>
#include <string_view>

// The numbers and names every part of the game shares: the cell size, the
// physics layer bits and the node groups.
struct Const final {
    Const() = delete;

    static constexpr int TILE_SIZE = 48;  // pixels per side of a cell

    enum PhysicsLayer : uint32_t {
        WORLD = 1,          // walls, solid scenery and non-player characters; the only bit that makes a tile block
        PLAYER = 2,         // player bodies; gates, stairs, docks and ground items watch it
        MONSTER = 4,
        PLAYER_HIT = 8,     // reserved: nothing uses it
        MONSTER_HIT = 16,   // reserved: nothing uses it
        PICKUP = 32,        // ground items
        INTERACTABLE = 64,  // interaction zones; the player's interaction sensor watches it
        PROJECTILE = 128,   // reserved: nothing uses it
    };

    static constexpr std::string_view GROUP_PLAYER = "player";
    static constexpr std::string_view GROUP_MONSTER = "monster";
    static constexpr std::string_view GROUP_MAP = "map";
    static constexpr std::string_view GROUP_NPC = "npc";
    static constexpr std::string_view GROUP_GATE = "gate";
};

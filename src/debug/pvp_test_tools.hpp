#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Os;
}  // namespace engine

class Player;

// A shortcut that lifts a player to level 20 for PvP tests. It is a
// development aid: enabled only in a development build ("dev_run"), only on
// the authority, and only with "--pvp-test" or "pvp-test.cfg" in the user
// data folder holding [testing] pvp_level_shortcut=true. Nothing in the game
// calls it, so no request can reach it.
struct PvpTestTools final {
    PvpTestTools() = delete;

    static constexpr const char* CONFIG = "pvp-test.cfg";
    static constexpr const char* ARGUMENTO = "--pvp-test";
    static constexpr int64_t LEVEL = 20;

    static bool enabled(const engine::Os& os);
    // A localisation key: "TEST_PVP_READY" when the player now stands at
    // level 20 with no experience toward the next, else the refusal.
    static std::string apply(const engine::Os& os, Player* player);
};

/*
 * Lifts a test player straight to LEVEL by granting the missing experience. apply() asks enabled()
 * first, then checks the player, and answers with a text key for each outcome; only TEST_PVP_READY
 * means that something changed.
 */
#include "src/debug/pvp_test_tools.hpp"

#include "engine/os/config_file.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/core/papel.hpp"
#include "src/core/progression_data.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"

bool PvpTestTools::enabled(const engine::Os& os) {
    // A release build, or any build's client, never grants levels.
    if (!Papel::manda() || !os.has_feature("dev_run")) {
        return false;
    }
    if (os.has_user_arg(ARGUMENTO)) {
        return true;
    }
    const std::filesystem::path pasta = os.user_data_dir();
    engine::ConfigFile cfg;
    // No data folder, no file or a file that fails to load all count as disabled.
    if (pasta.empty() || !engine::files::exists(pasta / CONFIG) || !cfg.load(pasta / CONFIG)) {
        return false;
    }
    return cfg.get_value("testing", "pvp_level_shortcut", false) == true;
}

std::string PvpTestTools::apply(const engine::Os& os, Player* player) {
    if (!enabled(os)) {
        return "TEST_PVP_DISABLED";
    }
    StatsComponent* stats = player ? player->stats() : nullptr;
    if (!player || !stats || !player->is_alive()) {
        return "TEXT_TARGET_UNAVAILABLE";
    }
    if (stats->level >= LEVEL) {
        return "TEST_PVP_ALREADY_READY";
    }
    if (PvpRules::locked(player)) {
        return "TEST_PVP_IN_COMBAT";
    }
    if (!stats->progression) {
        return "TEST_PVP_DISABLED";
    }
    // Experience already held is subtracted from the sum of the remaining levels' costs: two
    // levels short, at 100 and 150 with 30 held, gives -30 + 100 + 150 = 220.
    int64_t falta = -stats->experience;
    for (int64_t nivel = stats->level; nivel < LEVEL; ++nivel) {
        falta += stats->progression->experience_to_next(nivel);
    }
    stats->gain_experience(falta);
    return "TEST_PVP_READY";
}

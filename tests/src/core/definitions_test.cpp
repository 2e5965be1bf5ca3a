/*
 * Checks the rules and progression that Definitions shares across one SceneTree. Definitions::of
 * gives the tree's single instance, which reads its records through the tree's game fs and hands
 * out the same object on each call. An absent file is reported and replaced by defaults, and a bad
 * entry in the list of bands costs only that entry.
 */
#include "src/core/definitions.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "src/core/progression_data.hpp"
#include "src/core/world_rules.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::testing::DataFolder;

TEST(Definitions, one_instance_per_tree_with_shared_rules) {
    DataFolder data;
    data.write("data/world/rules.json", R"({"type": "WorldRules", "party_max_members": 3})");
    engine::SceneTree arvore;
    // The folder is attached before the first call to Definitions::of, so the records are read
    // from here.
    arvore.set_game_fs(data.fs);

    Definitions& definicoes = Definitions::of(arvore);
    EXPECT_EQ(&definicoes, &Definitions::of(arvore));
    EXPECT_EQ(arvore.get_singleton(Definitions::NAME), &definicoes);
    auto regras = definicoes.world_rules();
    EXPECT_EQ(regras->party_max_members, 3);
    // The loader returns the very object world_rules gave, so reading the record by path does not
    // create a second set of rules.
    EXPECT_EQ(regras, definicoes.loader().load("data/world/rules"));
    // A run-time change of the clock's speed is seen by every holder.
    regras->world_time_scale = 2.0;
    EXPECT_DOUBLE_EQ(Definitions::of(arvore).world_rules()->world_time_scale, 2.0);
}

TEST(Definitions, missing_files_give_the_defaults) {
    DataFolder data;
    engine::testing::LogCapture log;
    engine::SceneTree arvore;
    arvore.set_game_fs(data.fs);
    Definitions& definicoes = Definitions::of(arvore);

    auto regras = definicoes.world_rules();
    ASSERT_NE(regras, nullptr);
    // The fallback is kept as well: a fresh default object per call would lose any change made to
    // the rules at run time.
    EXPECT_EQ(regras, definicoes.world_rules());
    EXPECT_DOUBLE_EQ(regras->world_time_scale, 0.25);
    EXPECT_DOUBLE_EQ(regras->base_day_seconds, 480.0);
    EXPECT_EQ(regras->party_max_members, 5);
    EXPECT_EQ(regras->party_xp_distance, 18);
    EXPECT_DOUBLE_EQ(regras->party_activity_seconds, 30.0);
    EXPECT_EQ(regras->party_min_damage, 1);
    EXPECT_DOUBLE_EQ(regras->party_max_level_ratio, 2.0);
    EXPECT_DOUBLE_EQ(regras->party_invite_seconds, 30.0);
    EXPECT_EQ(regras->party_invite_distance, 8);
    EXPECT_EQ(WorldRules::GOLD_PACK_MAX, 500);
    EXPECT_DOUBLE_EQ(regras->loot_protection_time, 30.0);
    EXPECT_DOUBLE_EQ(regras->damage_contribution_timeout, 120.0);
    EXPECT_EQ(regras->pvp_min_level, 20);
    EXPECT_DOUBLE_EQ(regras->pvp_combat_seconds, 60.0);
    EXPECT_DOUBLE_EQ(regras->pvp_aggression_seconds, 60.0);
    EXPECT_DOUBLE_EQ(regras->pvp_white_kill_seconds, 600.0);
    EXPECT_DOUBLE_EQ(regras->pvp_yellow_seconds, 900.0);
    EXPECT_DOUBLE_EQ(regras->pvp_red_seconds, 1800.0);
    EXPECT_DOUBLE_EQ(regras->pvp_black_seconds, 3600.0);
    EXPECT_DOUBLE_EQ(regras->pvp_revenge_seconds, 300.0);

    auto progressao = definicoes.progression();
    ASSERT_NE(progressao, nullptr);
    EXPECT_EQ(progressao, definicoes.progression());
    EXPECT_EQ(progressao->base_experience, 225);
    EXPECT_EQ(progressao->faixas.size(), 5u);
    EXPECT_DOUBLE_EQ(progressao->death_penalty, 0.05);
    EXPECT_EQ(progressao->level_cap, 100000);
    EXPECT_TRUE(log.said({"data/world/rules.json"}));
}

TEST(Definitions, bad_bands_are_dropped_with_a_report) {
    DataFolder data;
    engine::testing::LogCapture log;
    // The ceilings must rise from band to band. After 10, the 5 is dropped as too low, the bare
    // text and the pair with a text as its second value are dropped as malformed, and 40 is kept.
    // Two bands remain, with three reports.
    data.write("data/balance/progression.json", R"({"type": "ProgressionData",
        "faixas": [[10, 1.5], "x", [5, 2.0], [20, "y"], [40, 2.0]]})");
    engine::SceneTree arvore;
    arvore.set_game_fs(data.fs);
    auto progressao = Definitions::of(arvore).progression();
    ASSERT_EQ(progressao->faixas.size(), 2u);
    EXPECT_DOUBLE_EQ(progressao->faixas[1].teto, 40.0);
    EXPECT_EQ(log.lines.size(), 3u) << ::testing::PrintToString(log.lines);
}

}  // namespace

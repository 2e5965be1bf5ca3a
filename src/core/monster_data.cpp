/*
 * Reads a monster species by key: plain values go straight into its fields, while loot, behaviour
 * and attack are references to definitions of their own.
 */
#include "src/core/monster_data.hpp"

#include <array>
#include <string_view>

#include "src/core/attack_data.hpp"
#include "src/core/definition_reader.hpp"
#include "src/core/loot_table.hpp"
#include "src/core/monster_behavior_data.hpp"

void MonsterData::read_fields(DefinitionReader& reader) {
    reader.text("id", id);
    reader.text("display_name", display_name);
    reader.text("spawn_scene", spawn_scene);
    reader.integer("max_health", max_health);
    reader.boolean("training_target", training_target);
    reader.integer("experience_reward", experience_reward);
    reader.real("respawn_seconds", respawn_seconds);
    // These three pointers start out null, so code using a species must allow for one without
    // loot, behaviour or attack.
    reader.reference("loot_table", loot_table);
    reader.reference("behavior", behavior);
    reader.reference("attack", attack);
    reader.text("sprite_frames", sprite_frames);
    // Stored as a plain int in Direction's numbering, starting as DOWN.
    reader.facing("sprite_faces", sprite_faces);
    reader.point("sprite_offset", sprite_offset);
    reader.point("body_size", body_size);
    reader.real("escala_do_sprite", escala_do_sprite);
    reader.boolean("e_chefe", e_chefe);
}

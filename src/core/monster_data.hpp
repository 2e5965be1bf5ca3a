#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/vector2.hpp"
#include "src/core/definition.hpp"
#include "src/core/direction.hpp"

class AttackData;
class LootTable;
class MonsterBehaviorData;

// A monster species: its stats, loot, AI tuning, attack and look.
class MonsterData final : public Definition {
public:
    static constexpr const char* TYPE = "MonsterData";

    // Facings as the grid numbers them (`Facing` of `Direction`).

    void read_fields(DefinitionReader& reader) override;

    std::string id;
    std::string display_name;
    std::string spawn_scene;  // "" is the standard monster scene
    int64_t max_health = 30;
    bool training_target = false;
    int64_t experience_reward = 10;
    double respawn_seconds = 45.0;
    std::shared_ptr<const LootTable> loot_table;
    std::shared_ptr<const MonsterBehaviorData> behavior;
    std::shared_ptr<const AttackData> attack;
    std::string sprite_frames;  // game path of the body's animation set
    int sprite_faces = Direction::DOWN;
    engine::Vector2 sprite_offset{0.0, -16.0};
    engine::Vector2 body_size;
    double escala_do_sprite = 1.0;
    bool e_chefe = false;
};

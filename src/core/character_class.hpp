#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/rect2.hpp"
#include "src/core/definition.hpp"
#include "src/core/direction.hpp"

class AbilityData;
class AttackData;
class EquipmentData;
class StanceData;

// A playable class ("knight", "archer", "mage"): its stats, look and kit.
class CharacterClass final : public Definition {
public:
    static constexpr const char* TYPE = "CharacterClass";

    // Facings as the grid numbers them (`Facing` of `Direction`).

    // The stance first (when set), then the spells in order.
    std::vector<std::shared_ptr<const AbilityData>> habilidades_oferecidas() const;

    void read_fields(DefinitionReader& reader) override;

    std::string id;
    std::string display_name;
    std::string role;
    std::string weapon;      // the weapon category it wields
    std::string main_skill;  // "Magic", "Distance", anything else melee
    bool can_use_shield = false;
    std::string description;
    std::shared_ptr<const AttackData> basic_attack;
    int64_t base_health = 100;
    int64_t health_per_level = 8;
    int64_t base_mana = 50;
    int64_t mana_per_level = 5;
    double health_regen = 0.5;
    double mana_regen = 0.8;
    std::string sprite_frames;  // game path of the body's animation set
    int sprite_faces = Direction::RIGHT;
    double sprite_scale = 1.0;
    std::string portrait;  // game path of the class card's picture
    // Head rectangles in fractions of the frame picture, keyed by
    // "animation:frame", an animation name or a facing suffix.
    std::map<std::string, engine::Rect2, std::less<>> menu_head_regions;
    std::shared_ptr<const StanceData> stance;
    std::vector<std::shared_ptr<const AbilityData>> abilities;
    std::shared_ptr<const EquipmentData> starting_weapon;
    bool playable = false;
};

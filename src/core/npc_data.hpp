#pragma once

#include <memory>
#include <string>

#include "engine/core/vector2.hpp"
#include "src/core/definition.hpp"

class ShopData;

// A placed non-player character: a villager, a merchant with a shop or a banker.
class NpcData final : public Definition {
public:
    static constexpr const char* TYPE = "NpcData";

    enum class Role { VILLAGER = 0, MERCHANT = 1, BANKER = 2 };

    // Buying and selling happen only with a merchant that has a shop.
    bool is_merchant() const { return role == Role::MERCHANT && shop != nullptr; }
    bool is_banker() const { return role == Role::BANKER; }

    void read_fields(DefinitionReader& reader) override;

    std::string display_name;
    Role role = Role::VILLAGER;
    std::string sprite;  // game path of the picture
    engine::Vector2 sprite_offset{0.0, -20.0};
    std::string greeting;
    std::shared_ptr<const ShopData> shop;
};

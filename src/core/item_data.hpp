#pragma once

#include <cstdint>
#include <string>

#include "src/core/definition.hpp"

// The base of every item: what a backpack slot, the bank, a ground drop, a
// trade offer and a shop deal in. Items are told apart by identity; `id` is
// their key in saves and on the wire.
class ItemData : public Definition {
public:
    static constexpr const char* TYPE = "ItemData";

    // Only CURRENCY changes behaviour; consumables and equipment are told
    // apart by their definition class.
    enum class Kind { MATERIAL = 0, CONSUMABLE = 1, EQUIPMENT = 2, CURRENCY = 3 };

    bool is_currency() const { return kind == Kind::CURRENCY; }

    void read_fields(DefinitionReader& reader) override;

    std::string id;
    std::string display_name;
    std::string description;
    Kind kind = Kind::MATERIAL;
    std::string icon;  // game path of the picture
    bool stackable = false;
    int64_t max_stack = 1;
    int64_t value = 1;  // base price, shops derive theirs from it
};

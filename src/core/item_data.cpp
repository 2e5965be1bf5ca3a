/*
 * Fills an item's fields from a definition, each under its own key.
 */
#include "src/core/item_data.hpp"

#include <array>
#include <string_view>

#include "src/core/definition_reader.hpp"

namespace {
// Listed in the order of Kind's values, 0 to 3; a new kind needs its name at the matching
// position.
constexpr std::array<std::string_view, 4> KIND_NAMES = {"MATERIAL", "CONSUMABLE", "EQUIPMENT", "CURRENCY"};
}

void ItemData::read_fields(DefinitionReader& reader) {
    reader.text("id", id);
    reader.text("display_name", display_name);
    reader.text("description", description);
    reader.enumeration("kind", KIND_NAMES, kind);
    reader.text("icon", icon);
    reader.boolean("stackable", stackable);
    reader.integer("max_stack", max_stack);
    reader.integer("value", value);
}

/*
 * Fills an NpcData from a definition reader, one call per field, matching the role against a fixed
 * list of names.
 */
#include "src/core/npc_data.hpp"

#include <array>
#include <string_view>

#include "src/core/definition_reader.hpp"
#include "src/core/shop_data.hpp"

namespace {
// Same order as the values of Role, 0 to 2.
constexpr std::array<std::string_view, 3> ROLE_NAMES = {"VILLAGER", "MERCHANT", "BANKER"};
}

void NpcData::read_fields(DefinitionReader& reader) {
    reader.text("display_name", display_name);
    reader.enumeration("role", ROLE_NAMES, role);
    reader.text("sprite", sprite);
    reader.point("sprite_offset", sprite_offset);
    reader.text("greeting", greeting);
    reader.reference("shop", shop);
}

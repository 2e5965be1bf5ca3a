/*
 * Reads the four texts that abilities share; their defaults are empty strings.
 */
#include "src/core/ability_data.hpp"

#include "src/core/definition_reader.hpp"

void AbilityData::read_fields(DefinitionReader& reader) {
    reader.text("id", id);
    reader.text("display_name", display_name);
    reader.text("description", description);
    reader.text("icon", icon);
}

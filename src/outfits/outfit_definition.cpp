/*
 * Reads an outfit's fields from its definition and answers which classes may wear it.
 */
#include "src/outfits/outfit_definition.hpp"

#include <algorithm>

#include "src/core/definition_reader.hpp"

// The match is exact and case-sensitive; an empty allowed_classes list admits no class.
bool OutfitDefinition::allows(std::string_view class_id) const {
    return std::find(allowed_classes.begin(), allowed_classes.end(), class_id) != allowed_classes.end();
}

void OutfitDefinition::read_fields(DefinitionReader& reader) {
    reader.text("id", id);
    reader.texts("allowed_classes", allowed_classes);
    reader.boolean("starter", starter);
    reader.boolean("freely_available", freely_available);
    reader.text("frames", frames);
    reader.text("mask", mask);
    reader.texts("channels", channels);
}

/*
 * Draws a drop's quantity from the entry's bounds and reads its fields by key; the chance is only
 * stored here, and LootTable::roll tests it.
 */
#include "src/core/loot_entry.hpp"

#include "engine/os/rng.hpp"
#include "src/core/definition_reader.hpp"
#include "src/core/item_data.hpp"

int64_t LootEntry::roll_quantity(engine::Rng& rng) const {
    return rng.randi_range(min_quantity, max_quantity);
}

void LootEntry::read_fields(DefinitionReader& reader) {
    reader.reference("item", item);
    reader.real("chance", chance);
    reader.integer("min_quantity", min_quantity);
    reader.integer("max_quantity", max_quantity);
}

/*
 * Turns the table's entries into a list of item and quantity pairs, drawing the chance first and
 * the quantity only for entries that pass.
 */
#include "src/core/loot_table.hpp"

#include "engine/os/rng.hpp"
#include "src/core/definition_reader.hpp"
#include "src/core/item_data.hpp"
#include "src/core/loot_entry.hpp"

std::vector<LootTable::Drop> LootTable::roll(engine::Rng& rng) const {
    std::vector<Drop> drops;
    for (const auto& entrada : entries) {
        // Skipped before any draw, so an empty entry does not advance the generator.
        if (!entrada || !entrada->item) {
            continue;
        }
        // Skipped only when the draw is above the chance: chance 1 always drops.
        if (rng.randf() > entrada->chance) {
            continue;
        }
        const int64_t quantidade = entrada->roll_quantity(rng);
        // With bounds 0 and 2, a quantity of 0 adds no drop even though the chance passed.
        if (quantidade > 0) {
            drops.emplace_back(entrada->item, quantidade);
        }
    }
    return drops;
}

void LootTable::read_fields(DefinitionReader& reader) {
    reader.references("entries", entries);
}

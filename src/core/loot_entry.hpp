#pragma once

#include <cstdint>
#include <memory>

#include "src/core/definition.hpp"

namespace engine {
class Rng;
}
class ItemData;

// One line of a loot table: an item, its chance and its quantity range.
class LootEntry final : public Definition {
public:
    static constexpr const char* TYPE = "LootEntry";

    // Uniform between the bounds, both included, in either order.
    int64_t roll_quantity(engine::Rng& rng) const;

    void read_fields(DefinitionReader& reader) override;

    std::shared_ptr<const ItemData> item;  // none: the entry is skipped
    double chance = 0.5;
    int64_t min_quantity = 1;
    int64_t max_quantity = 1;
};

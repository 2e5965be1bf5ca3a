#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "src/core/definition.hpp"

namespace engine {
class Rng;
}
class ItemData;
class LootEntry;

// What a monster drops. Each entry is rolled on its own, in list order, so a
// table may drop several items or none.
class LootTable final : public Definition {
public:
    static constexpr const char* TYPE = "LootTable";

    using Drop = std::pair<std::shared_ptr<const ItemData>, int64_t>;

    // Draws from `rng`, the monster's own generator, never a global one.
    std::vector<Drop> roll(engine::Rng& rng) const;

    void read_fields(DefinitionReader& reader) override;

    std::vector<std::shared_ptr<const LootEntry>> entries;
};

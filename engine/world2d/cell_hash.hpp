#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/vector2.hpp"

namespace engine {

// Hash of a cell for the per-cell tables. Neighbouring cells differ in their
// low bits, so the two halves are mixed before they reach the buckets.
struct CellHash {
    std::size_t operator()(Vector2i c) const {
        uint64_t k = (static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) | static_cast<uint32_t>(c.y);
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
};

}  // namespace engine

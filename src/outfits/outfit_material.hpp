#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/color.hpp"

// The parameters of the outfit recolour for one outfit value: the region mask
// and, per channel in order, the palette colour (none for a channel that keeps
// the frames' own colours) and its switch (1.0 on, 0.0 off).
struct OutfitMaterial {
    static constexpr int CHANNELS = 4;

    std::string shader;       // scene path of the recolour shader
    std::string region_mask;  // game path of the outfit's mask
    std::array<std::optional<engine::Color>, CHANNELS> colors;  // "color_1" .. "color_4"
    std::array<float, CHANNELS> enabled{};

    bool operator==(const OutfitMaterial&) const = default;
};

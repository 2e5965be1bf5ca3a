#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/variant.hpp"
#include "src/outfits/outfit_material.hpp"

class DefinitionLoader;
class OutfitDefinition;
class OutfitSprite;

// The outfit catalogue and its palette, read once from
// data/outfits/catalog.json: {"colors": [{"hex": "RRGGBB[AA]"}], "outfits":
// [definition paths]}. It decides a class's starting outfit and checks every
// outfit value that arrives from a save, a client or the server: {"id": text,
// "colors": four whole numbers, each -1 (the frames' own colours) or a palette
// index}. A missing or broken catalogue is reported once and leaves the
// catalogue empty, under which every outfit value is invalid.
class Outfits final {
public:
    static constexpr std::string_view CATALOG_PATH = "data/outfits/catalog.json";
    static constexpr std::string_view SHADER = "src/outfits/outfit";
    static constexpr int CHANNELS = OutfitMaterial::CHANNELS;

    explicit Outfits(DefinitionLoader& loader);
    Outfits(const Outfits&) = delete;
    Outfits& operator=(const Outfits&) = delete;

    // Reads the catalogue on the first call only, even when it turns out
    // empty; every other operation calls it first.
    void install();

    // {"id", "colors": [-1, -1, -1, -1]} of the first starter outfit (in
    // catalogue order) that the class may wear; {} without one.
    engine::Variant default_for(std::string_view class_id);
    // Whether `value` is an outfit value this class may wear.
    bool valid(const engine::Variant& value, std::string_view class_id);
    // A new recolour material for a valid value; none when the value names no
    // outfit of the catalogue, so an unchecked value never reaches a missing one.
    std::optional<OutfitMaterial> material(const engine::Variant& value);
    // Dresses a sprite in a valid value: the outfit's frames (only swapped
    // when they differ), the recolour when some channel has a colour, and
    // nearest-pixel drawing. False, and the sprite untouched, when the value
    // names no outfit of the catalogue.
    bool apply(OutfitSprite& sprite, const engine::Variant& value);

    // In catalogue order; none for an unknown id.
    const std::vector<std::shared_ptr<const OutfitDefinition>>& definitions();
    std::shared_ptr<const OutfitDefinition> definition(std::string_view id);
    // The "colors" list as read, and the colour of each entry (a bad "hex" is
    // reported and reads as opaque white, keeping the later indices in place).
    const engine::Variant& palette();
    const std::vector<engine::Color>& palette_colors();

    // "RRGGBB" or "RRGGBBAA", with or without a leading "#".
    static std::optional<engine::Color> parse_hex(std::string_view hex);

private:
    void _read_palette(const engine::Variant& cores);
    void _read_outfits(const engine::Variant& caminhos);
    OutfitMaterial _material_for(const OutfitDefinition& roupa, const engine::Variant& value) const;

    DefinitionLoader& _loader;
    bool _installed = false;
    std::vector<std::shared_ptr<const OutfitDefinition>> _definitions;
    engine::Variant _palette = engine::Variant::array();
    std::vector<engine::Color> _palette_colors;
};

#pragma once

#include <optional>
#include <string>

#include "src/outfits/outfit_material.hpp"

// What dressing a body needs of its animated sprite. The body adapts its own
// sprite to this, so the catalogue stays free of drawing code and a test can
// dress a fake.
class OutfitSprite {
public:
    virtual ~OutfitSprite() = default;

    // Game path of the animation set on show ("" for none).
    virtual std::string sprite_frames() const = 0;
    virtual void set_sprite_frames(const std::string& frames) = 0;
    // None takes any recolour off, so the frames show their own colours.
    virtual void set_outfit_material(std::optional<OutfitMaterial> material) = 0;
    // Pixel art is drawn nearest-pixel, never smoothed.
    virtual void set_nearest_filter() = 0;
};

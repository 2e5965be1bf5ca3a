#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/vector2.hpp"
#include "engine/render/pixel_buffer.hpp"

namespace engine {

class GameFs;
class SpriteBase;

// Decodes PNG and SVG pictures from bytes or to a file. Client side only: the
// dedicated server never decodes a picture.
std::optional<PixelBuffer> decode_image(std::string_view bytes, std::string* erro = nullptr);
bool save_png(const PixelBuffer& image, const std::filesystem::path& path, std::string* erro = nullptr);

// Decoded pictures by game path, kept for the life of the store, so reading a
// pixel's opacity (hit tests) or recolouring a sheet decodes each file once.
// A picture that cannot be read is reported once and remembered as missing.
class ImageStore final {
public:
    explicit ImageStore(const GameFs& fs);
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    // Null when the picture is missing or not a picture.
    const PixelBuffer* get(std::string_view game_path);
    // Opacity 0 to 1 of one pixel; 0 outside the picture or without it.
    double alpha_at(std::string_view game_path, int x, int y);
    // Opacity of the frame a sprite shows now at a point of the sprite's
    // local frame (`to_local` of a world point), undoing its centring,
    // offset and mirroring; 0 outside the frame.
    double sprite_alpha_at(const SpriteBase& sprite, Vector2 local);

private:
    const GameFs& _fs;
    std::map<std::string, std::optional<PixelBuffer>, std::less<>> _images;
};

}  // namespace engine

#pragma once

#include <optional>
#include <string_view>

#include "engine/core/vector2.hpp"

namespace engine {

class GameFs;

// The size of a picture read from its file header only, so every role (the
// dedicated server too) can lay out sprites without decoding an image or
// having a GPU. PNG is read from its header; SVG from the width and height
// of its root element. Nothing, when the file is missing or not understood.
std::optional<Vector2i> read_image_size(const GameFs& fs, std::string_view game_path);
std::optional<Vector2i> image_size_from_bytes(std::string_view bytes);

}  // namespace engine

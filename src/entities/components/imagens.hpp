#pragma once

#include <functional>
#include <string_view>

#include "engine/core/node.hpp"

namespace engine {
struct PixelBuffer;
}  // namespace engine

// The decoded pictures of the game files, for the few rules that read
// pixels (the head hit of the player menu, trimming the skull icons). A
// global singleton: the client installs a reader over its renderer's image
// store; without it (the dedicated server, a test without pictures) nothing
// is decoded and those rules fall back to what needs no pixels.
class Imagens final : public engine::Node {
public:
    static constexpr std::string_view NAME = "Imagens";
    using Leitor = std::function<const engine::PixelBuffer*(std::string_view game_path)>;

    explicit Imagens(Leitor leitor) : engine::Node(NAME), _leitor(std::move(leitor)) {}

    // The decoded picture at a game path in the node's tree; null without a
    // reader or a readable picture.
    static const engine::PixelBuffer* de(const engine::Node* node, std::string_view game_path);

private:
    Leitor _leitor;
};

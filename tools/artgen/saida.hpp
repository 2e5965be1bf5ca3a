#pragma once

#include <filesystem>
#include <string>

#include "engine/render/pixel_buffer.hpp"

namespace artgen {

// Writes generated files under the game data folder, each only when its
// bytes changed, so running the generator on every build leaves untouched
// files (and whatever depends on their dates) alone.
class Saida {
public:
    explicit Saida(std::filesystem::path raiz) : _raiz(std::move(raiz)) {}

    bool png(const std::string& game_path, const engine::PixelBuffer& p);
    bool file(const std::string& game_path, const std::string& bytes);

    int written() const { return _written; }
    int unchanged() const { return _unchanged; }
    int failed() const { return _failed; }

private:
    std::filesystem::path _raiz;
    int _written = 0;
    int _unchanged = 0;
    int _failed = 0;
};

// The PNG file of a picture, in memory.
std::string encode_png(const engine::PixelBuffer& p);

}  // namespace artgen

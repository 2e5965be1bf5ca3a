#pragma once

#include <optional>
#include <string>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"

namespace engine {
class Sprite2D;
struct PixelBuffer;
}  // namespace engine

// The skull pictures of the PvP marks, cut from a five-column sheet (white,
// yellow, red, green, black). Each is its column trimmed to its pixels of
// opacity 0.5 or more, scaled to `SKULL_SIZE` nearest-pixel. Trimming needs
// the decoded sheet; without it (the dedicated server) the whole column is
// the picture, which is already `SKULL_SIZE`.
class PvpIcons final {
public:
    static constexpr engine::Vector2i SKULL_SIZE{18, 22};
    static constexpr const char* FOLHA = "assets/pksystem.png";
    static constexpr int COLUNAS = 5;

    struct Figura {
        std::string textura;
        engine::Rect2 regiao;   // in the sheet's pixels
        engine::Vector2 escala;  // so the region is drawn at SKULL_SIZE
    };

    PvpIcons() = delete;

    // The sheet column of a skull kind; an unknown kind takes column 0.
    static int coluna(int kind);
    // None for NONE; `folha` is the decoded sheet, when there is one.
    static std::optional<Figura> skull(int kind, const engine::PixelBuffer* folha = nullptr);
    // Shows the picture on a sprite (nearest-pixel); false, and hidden, for NONE.
    static bool aplicar(engine::Sprite2D& sprite, int kind);
};

#pragma once

#include <optional>
#include <string>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"

namespace engine {
class Sprite2D;
struct PixelBuffer;
}  // namespace engine

// The PvP pictures: the skulls of the marks, cut from a five-column sheet
// (white, yellow, red, green, black), and the swords of the PvP button, one
// per mode, from a three-column sheet (off, PK only, on). A column spans
// floor(width × c / n) to floor(width × (c + 1) / n); its picture is the
// column trimmed to its pixels of opacity 0.5 or more (the whole column when
// it has none), scaled to the icon size nearest-pixel. Trimming needs the
// decoded sheet; without it (the dedicated server) the column is taken at
// the icon size, which is what the sheets are drawn at. The answer for a
// kind is the same every time, so callers may keep it.
class PvpIcons final {
public:
    static constexpr engine::Vector2i SKULL_SIZE{18, 22};
    static constexpr const char* FOLHA = "assets/pksystem.png";
    static constexpr int COLUNAS = 5;
    static constexpr engine::Vector2i SWORD_SIZE{28, 28};
    static constexpr const char* FOLHA_DAS_ESPADAS = "assets/swordpvp.png";
    static constexpr int COLUNAS_DAS_ESPADAS = 3;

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
    // The sword of a PvP mode; a mode outside 0..2 is clamped into it.
    static Figura sword(int mode, const engine::PixelBuffer* folha = nullptr);
    // Shows the picture on a sprite (nearest-pixel); false, and hidden, for NONE.
    static bool aplicar(engine::Sprite2D& sprite, int kind);

private:
    static Figura _cortar(const char* caminho, int coluna, int colunas, engine::Vector2i tamanho,
                          const engine::PixelBuffer* folha);
};

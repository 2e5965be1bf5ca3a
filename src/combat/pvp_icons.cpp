/*
 * Cuts skull and sword pictures out of sheets laid out in equal columns. `skull` and `sword`
 * choose a column, `_cortar` turns it into a region and a scale, trimming it through `aparar` when
 * decoded pixels are at hand, and `aplicar` puts the skull on a sprite.
 */
#include "src/combat/pvp_icons.hpp"

#include <algorithm>

#include "engine/render/pixel_buffer.hpp"
#include "engine/render/sprite2d.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/entities/components/imagens.hpp"

namespace {

constexpr double OPACO = 0.5;

// The box of the opaque pixels inside `celula`; the cell itself when none is.
engine::Rect2 aparar(const engine::PixelBuffer& folha, const engine::Rect2& celula) {
    const int x0 = static_cast<int>(celula.position.x);
    const int y0 = static_cast<int>(celula.position.y);
    const int w = static_cast<int>(celula.size.x);
    const int h = static_cast<int>(celula.size.y);
    // The box starts inside out, so the first opaque pixel sets all four edges. For a cell at x 10
    // and 5 wide, `minx` starts at 15 and `maxx` at 9; if they stay crossed, no pixel was opaque.
    int minx = x0 + w;
    int miny = y0 + h;
    int maxx = x0 - 1;
    int maxy = y0 - 1;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (folha.alpha_at(x, y) >= OPACO) {
                minx = std::min(minx, x);
                miny = std::min(miny, y);
                maxx = std::max(maxx, x);
                maxy = std::max(maxy, y);
            }
        }
    }
    if (maxx < minx) {
        return celula;
    }
    // Both edges are inclusive, hence the 1: opaque pixels from x 12 to 14 make a width of 3.
    return {{static_cast<double>(minx), static_cast<double>(miny)},
            {static_cast<double>(maxx - minx + 1), static_cast<double>(maxy - miny + 1)}};
}

}  // namespace

int PvpIcons::coluna(int kind) {
    switch (kind) {
        case PvpState::WHITE: return 0;
        case PvpState::YELLOW: return 1;
        case PvpState::RED: return 2;
        case PvpState::GREEN: return 3;
        case PvpState::BLACK: return 4;
        default: return 0;
    }
}

PvpIcons::Figura PvpIcons::_cortar(const char* caminho, int c, int colunas, engine::Vector2i icone,
                                   const engine::PixelBuffer* folha) {
    const engine::Vector2 tamanho{static_cast<double>(icone.x), static_cast<double>(icone.y)};
    engine::Rect2 regiao{{c * tamanho.x, 0.0}, tamanho};
    // A sheet at least as wide as its column count gives each column one pixel or more, so the
    // division by the region size below never meets zero.
    if (folha && folha->width >= colunas && folha->height > 0) {
        // Multiplying before dividing makes neighbouring columns share an edge, with no gap or
        // overlap. A sheet 92 wide with 5 columns puts column 1 at 18 to 36 and column 2 at 36 to
        // 55.
        const int x0 = folha->width * c / colunas;
        const int x1 = folha->width * (c + 1) / colunas;
        regiao = aparar(*folha, {{static_cast<double>(x0), 0.0},
                                 {static_cast<double>(x1 - x0), static_cast<double>(folha->height)}});
    }
    // Each axis scales on its own: a trimmed skull of 12 by 11 gets 1.5 by 2 to fill 18 by 22, so
    // its proportions can change.
    return Figura{caminho, regiao, {tamanho.x / regiao.size.x, tamanho.y / regiao.size.y}};
}

std::optional<PvpIcons::Figura> PvpIcons::skull(int kind, const engine::PixelBuffer* folha) {
    if (kind == PvpState::NONE) {
        return std::nullopt;
    }
    return _cortar(FOLHA, coluna(kind), COLUNAS, SKULL_SIZE, folha);
}

PvpIcons::Figura PvpIcons::sword(int mode, const engine::PixelBuffer* folha) {
    return _cortar(FOLHA_DAS_ESPADAS, std::clamp(mode, 0, COLUNAS_DAS_ESPADAS - 1), COLUNAS_DAS_ESPADAS, SWORD_SIZE,
                   folha);
}

bool PvpIcons::aplicar(engine::Sprite2D& sprite, int kind) {
    const auto figura = skull(kind, Imagens::de(&sprite, FOLHA));
    // Set in both directions, so a sprite hidden for NONE shows again when a later kind has a
    // picture.
    sprite.set_visible(figura.has_value());
    if (!figura) {
        return false;
    }
    sprite.set_texture(figura->textura);
    sprite.set_region_enabled(true);
    sprite.set_region_rect(figura->regiao);
    sprite.set_scale(figura->escala);
    sprite.set_texture_filter(engine::CanvasItem::TextureFilter::NEAREST);
    return true;
}

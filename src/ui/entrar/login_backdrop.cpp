/*
 * Draws an image scaled to cover the control, with small embers drifting over it. `_process` adds
 * up time and queues a redraw once per `INTERVALO`; `_draw` works each ember out from its index
 * and `_tempo`, so no ember has stored state. With reduced effects the clock stops and the embers
 * are left out.
 */
#include "src/ui/entrar/login_backdrop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/image_info.hpp"
#include "src/settings/settings.hpp"

namespace {

constexpr engine::Color BRASA{0.86f, 0.62f, 0.29f, 1.0f};
constexpr double LADO_DA_BRASA = 2.0;

// A floating-point modulo that is never negative.
double dentro(double valor, double limite) {
    // A control without size would otherwise make `fmod` return NaN.
    if (limite <= 0.0) {
        return 0.0;
    }
    const double r = std::fmod(valor, limite);
    return r < 0.0 ? r + limite : r;
}

}  // namespace

LoginBackdrop::LoginBackdrop(std::string_view name) : engine::Control(name) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_texture_filter(TextureFilter::NEAREST);
}

// Embers rise at 2, 3 or 4 pixels a second by index, and `dentro` brings one that passes the top
// back in at the bottom: -5 in a height of 100 becomes 95. Opacity swings between 0.12 and 0.30.
LoginBackdrop::Brasa LoginBackdrop::brasa(int i, double t, engine::Vector2 tamanho) {
    const double x = i * 137.0 + std::sin(t * 0.16 + i) * 8.0;
    const double y = i * 71.0 - t * (2.0 + (i % 3));
    Brasa b;
    b.posicao = {std::round(dentro(x, tamanho.x)), std::round(dentro(y, tamanho.y))};
    b.opacidade = static_cast<float>(0.12 + 0.18 * (std::sin(t * 0.7 + i) + 1.0) * 0.5);
    return b;
}

engine::Rect2 LoginBackdrop::cobrir(engine::Vector2 tamanho, engine::Vector2 imagem) {
    if (imagem.x <= 0.0 || imagem.y <= 0.0) {
        return {};
    }
    // The larger ratio leaves no gap: a 400x200 image in 800x600 has ratios 2 and 3, so it becomes
    // 1200x600 with its corner at -200, and the clipping set in `_draw` cuts the sides.
    const double escala = std::max(tamanho.x / imagem.x, tamanho.y / imagem.y);
    const engine::Vector2 extensao = imagem * escala;
    const engine::Vector2 canto = (tamanho - extensao) * 0.5;
    return {{std::round(canto.x), std::round(canto.y)}, extensao};
}

void LoginBackdrop::_enter_tree() {
    engine::Control::_enter_tree();
    set_process(true);
}

bool LoginBackdrop::_reduzido() const {
    const Settings* settings = Settings::de(*this);
    return settings && settings->reduzir_efeitos;
}

void LoginBackdrop::_process(double delta) {
    if (_reduzido()) {
        return;
    }
    _tempo += delta;
    _desde_o_desenho += delta;
    if (_desde_o_desenho >= INTERVALO) {
        _desde_o_desenho = 0.0;
        queue_redraw();
    }
}

void LoginBackdrop::_draw() {
    const engine::Vector2 tamanho = get_size();
    set_clip_contents(true);
    if (engine::SceneTree* tree = get_tree()) {
        if (const std::optional<engine::Vector2i> imagem = engine::read_image_size(tree->game_fs(), WORLD)) {
            draw_texture_rect_region(WORLD, cobrir(tamanho, {static_cast<double>(imagem->x), static_cast<double>(imagem->y)}),
                                     {}, TINTA);
        }
    }
    if (_reduzido()) {
        return;
    }
    for (int i = 0; i < BRASAS; ++i) {
        const Brasa b = brasa(i, _tempo, tamanho);
        engine::Color cor = BRASA;
        cor.a = b.opacidade;
        draw_rect({b.posicao, {LADO_DA_BRASA, LADO_DA_BRASA}}, cor);
    }
}

/*
 * Computes the picture's rectangle in control units from the control's size and its transform on
 * screen, then draws the texture into it. `_process` compares the current screen scale with the
 * last one seen and asks for a redraw when they differ. The picture's size is read again at each
 * draw, so nothing is drawn while the size can't be read.
 */
#include "src/ui/entrar/login_portrait.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/image_info.hpp"

LoginPortrait::LoginPortrait(std::string_view name) : engine::Control(name) {}

engine::Rect2 LoginPortrait::retangulo(engine::Vector2 tamanho, engine::Vector2 imagem, engine::Vector2 escala,
                                       engine::Vector2 origem) {
    // These four values are divided by below; zero or less gives an empty rectangle instead.
    if (imagem.x <= 0.0 || imagem.y <= 0.0 || escala.x <= 0.0 || escala.y <= 0.0) {
        return {};
    }
    const engine::Vector2 sala{tamanho.x * escala.x, tamanho.y * escala.y};
    // A 100x100 control at scale 1.5 has 150x150 screen pixels; a 64x64 picture gives 2.34,
    // floored to 2. It then spans 128/1.5 = 85.33 units, starting at 7.33.
    const double fator = std::max(1.0, std::floor(std::min(sala.x / imagem.x, sala.y / imagem.y)));
    const engine::Vector2 extensao{imagem.x * fator / escala.x, imagem.y * fator / escala.y};
    const engine::Vector2 canto = (tamanho - extensao) * 0.5;
    // Rounded on screen, so the picture sits on the screen's pixel grid.
    const engine::Vector2 na_tela{std::round(origem.x + canto.x * escala.x), std::round(origem.y + canto.y * escala.y)};
    return {{(na_tela.x - origem.x) / escala.x, (na_tela.y - origem.y) / escala.y}, extensao};
}

void LoginPortrait::_enter_tree() {
    engine::Control::_enter_tree();
    set_mouse_filter(MouseFilter::IGNORE);
    set_texture_filter(TextureFilter::NEAREST);
    set_process(true);
    queue_redraw();
}

engine::Vector2 LoginPortrait::_escala_de_tela() const {
    // The length of each axis vector is its scale, whatever the rotation.
    const engine::Transform2D t = get_screen_transform();
    return {std::hypot(t.x.x, t.x.y), std::hypot(t.y.x, t.y.y)};
}

void LoginPortrait::_process(double) {
    // The window's size changes the interface's scale: redraw on it.
    const engine::Vector2 escala = _escala_de_tela();
    if (escala != _ultima_escala) {
        _ultima_escala = escala;
        queue_redraw();
    }
}

void LoginPortrait::_draw() {
    engine::SceneTree* tree = get_tree();
    if (texture.empty() || !tree) {
        return;
    }
    const std::optional<engine::Vector2i> imagem = engine::read_image_size(tree->game_fs(), texture);
    if (!imagem) {
        return;
    }
    draw_texture_rect_region(texture, _retangulo_na_tela({static_cast<double>(imagem->x), static_cast<double>(imagem->y)}),
                             {});
}

engine::Rect2 LoginPortrait::_retangulo_na_tela(engine::Vector2 imagem) const {
    return retangulo(get_size(), imagem, _escala_de_tela(), get_screen_transform().origin);
}

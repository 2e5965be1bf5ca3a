#pragma once

#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"
#include "engine/ui/control.hpp"

// The login screen's backdrop: the world picture scaled to cover the
// control, darkened, with 14 embers rising slowly over it. It redraws at
// most 20 times a second; with reduced effects on, it draws no embers and
// redraws only when its size changes. It lets the mouse through.
class LoginBackdrop final : public engine::Control {
public:
    static constexpr const char* WORLD = "assets/ui/login/world.png";
    static constexpr int BRASAS = 14;
    static constexpr double INTERVALO = 0.05;
    static constexpr engine::Color TINTA{0.48f, 0.43f, 0.40f, 1.0f};

    struct Brasa {
        engine::Vector2 posicao;  // rounded to whole pixels
        float opacidade = 0.0f;
    };

    explicit LoginBackdrop(std::string_view name = "LoginBackdrop");

    // Ember `i` at animation time `t` in a control of `tamanho`.
    static Brasa brasa(int i, double t, engine::Vector2 tamanho);
    // The picture of `imagem` pixels covering a control of `tamanho`, centred.
    static engine::Rect2 cobrir(engine::Vector2 tamanho, engine::Vector2 imagem);

    double tempo() const { return _tempo; }

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;
    void _on_resized() override { queue_redraw(); }

private:
    bool _reduzido() const;

    double _tempo = 0.0;
    double _desde_o_desenho = 0.0;
};

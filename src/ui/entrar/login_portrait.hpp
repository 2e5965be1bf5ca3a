#pragma once

#include <string>
#include <string_view>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"
#include "engine/ui/control.hpp"

// A pixel-art picture shown at the largest whole magnification that fits
// the control on screen (never below 1), centred and aligned to the
// screen's pixel grid, so each texture pixel covers whole screen pixels
// however the interface is scaled. A control smaller than the picture shows
// it at magnification 1, overflowing. It lets the mouse through.
class LoginPortrait : public engine::Control {
public:
    explicit LoginPortrait(std::string_view name = "LoginPortrait");

    // Where the picture goes, in the control's own units: a control of
    // `tamanho`, a picture of `imagem` pixels, `escala` the screen's pixels
    // per control unit on each axis and `origem` the control's top left on
    // screen.
    static engine::Rect2 retangulo(engine::Vector2 tamanho, engine::Vector2 imagem, engine::Vector2 escala,
                                   engine::Vector2 origem = {});

    // The game path of the picture; empty draws nothing.
    std::string texture;

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;
    void _on_resized() override { queue_redraw(); }

    // The screen's pixels per control unit on each axis.
    engine::Vector2 _escala_de_tela() const;
    // Where a picture of `imagem` pixels goes in this control as it sits on screen.
    engine::Rect2 _retangulo_na_tela(engine::Vector2 imagem) const;

private:

    engine::Vector2 _ultima_escala;
};

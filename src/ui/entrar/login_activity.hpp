#pragma once

#include <string_view>

#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"

// The login screen's busy spinner: an arc that turns in the middle of the
// control while `busy` is set, and is hidden otherwise. It lets the mouse
// through and redraws only while it turns.
class LoginActivity final : public engine::Control {
public:
    static constexpr double RAIO = 7.0;
    static constexpr double VOLTA = 0.72;  // of a full turn
    static constexpr int PONTOS = 24;
    static constexpr double LARGURA = 2.0;
    static constexpr double VELOCIDADE = 3.0;  // radians a second

    explicit LoginActivity(std::string_view name = "LoginActivity");

    double angulo() const { return _angulo; }

    bool busy = false;
    engine::Color cor = engine::Color::rgba8(0xc6, 0xa7, 0x5a);

private:
    void _process(double delta) override;
    void _draw() override;

    double _angulo = 0.0;
};

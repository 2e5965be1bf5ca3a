#pragma once

#include <string_view>

#include "engine/render/node2d.hpp"

// The drawn picture of a ranged shot in flight, about 25 px long, in the
// projectile's own frame with the flight along +x (the projectile turns it).
// It is made of filled axis-aligned rectangles at whole pixels and cycles
// through four phases, twelve changes a second; "Arrow" stays still. It
// changes nothing in the world.
class RangedVisual final : public engine::Node2D {
public:
    enum class Style { SPIRIT = 0, HEX = 1, SAND = 2, ARROW = 3 };
    static constexpr double FASES_POR_SEGUNDO = 12.0;
    static constexpr int FASES = 4;

    explicit RangedVisual(Style style = Style::SPIRIT, std::string_view name = "FlightVisual");

    Style style() const { return _style; }
    // -1 before the first drawing.
    int phase() const { return _fase; }

private:
    void _process(double delta) override;
    void _draw() override;
    void _retangulo(int x, int y, int w, int h, engine::Color cor);
    void _spirit();
    void _hex();
    void _sand();
    void _arrow();

    Style _style;
    double _passado = 0.0;
    int _fase = -1;
};

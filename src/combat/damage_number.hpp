#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/render/node2d.hpp"

// A floating number where a body took damage: it rises and fades out, then
// frees itself. It changes nothing in the world.
class DamageNumber final : public engine::Node2D {
public:
    static constexpr double RISE = 38.0;      // pixels
    static constexpr double DURATION = 0.7;   // seconds
    static constexpr int FONT_SIZE = 14;
    static constexpr int Z = 200;             // above almost everything
    static constexpr std::string_view TINT = "f2e2c4";
    static constexpr double LARGURA = 40.0;   // the label's width, text centred
    static constexpr double ALTURA = 8.0;     // the label's top is this far above the point
    static constexpr float SOMBRA = 0.9f;     // opacity of the black shadow, offset (1, 1)

    DamageNumber(int64_t value, engine::Color tint);

    // Nothing without a parent; a colour that does not read keeps the default.
    static DamageNumber* spawn(engine::Node* parent, engine::Vector2 world_position, int64_t value,
                               std::string_view tint = TINT);

    int64_t value() const { return _value; }
    engine::Color tint() const { return _tint; }

private:
    void _enter_tree() override;
    void _process(double delta) override;

    int64_t _value;
    engine::Color _tint;
    engine::Vector2 _inicio;
    double _passado = 0.0;
    bool _montado = false;
};

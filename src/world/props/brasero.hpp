#pragma once

#include <memory>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/world2d/area_2d.hpp"
#include "src/world/props/adereco.hpp"

namespace engine {
class Sprite2D;
}  // namespace engine

// A brazier: a trigger area that lights, once and for good, when a player's
// body enters it, tinting its picture "Arte" from dark to bright (above 1,
// which brightens). The seal placed beside it listens to `aceso`.
class Brasero final : public engine::Area2D, public Adereco {
public:
    static constexpr const char* CLASSE = "Brasero";
    static constexpr const char* ARTE = "Arte";
    static constexpr engine::Color COR_APAGADO{0.3f, 0.31f, 0.36f, 1.0f};
    static constexpr engine::Color COR_ACESO{1.3f, 1.18f, 0.92f, 1.0f};

    static constexpr const char* PINTURA = "assets/tiles/mundo.png";
    static constexpr engine::Vector2i QUADRO{37, 2};  // the lit brazier of the tile atlas

    explicit Brasero(std::string_view name = CLASSE);

    // The picture of the map's braziers: the atlas's lit brazier, which the
    // tint darkens while unlit.
    static std::unique_ptr<engine::Sprite2D> arte_padrao();

    bool esta_aceso() const { return _aceso; }
    // {"aceso": bool}.
    engine::Variant estado() const override;

    engine::Signal<Brasero*> aceso;

private:
    void _ready() override;
    void _on_body_entered(engine::Node2D* body);
    void _tingir();

    bool _aceso = false;
};

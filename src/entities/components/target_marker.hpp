#pragma once

#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"

// Marks the cell of a player's current target with a pulsing square, in
// world coordinates, under the plates and over the ground. It hides by
// itself once the target is gone.
class TargetMarker final : public engine::Node2D {
public:
    static constexpr engine::Color COR{0.86f, 0.2f, 0.16f};
    static constexpr double BORDA = 3.0;
    static constexpr double MIOLO = 0.2;
    static constexpr double PULSO = 1.1;
    static constexpr int ORDEM = 40;

    explicit TargetMarker(std::string_view name = "TargetMarker");

    // Follows a new target; none hides the marker.
    void seguir(engine::Node* alvo);

    engine::Node* alvo() const { return _alvo.get(); }
    double fase() const { return _fase; }
    double brilho() const;

private:
    void _process(double delta) override;
    void _draw() override;

    engine::WeakRef<engine::Node> _alvo;
    double _fase = 0.0;
};

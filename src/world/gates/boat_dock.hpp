#pragma once

#include <string_view>

#include "engine/core/vector2.hpp"
#include "engine/world2d/area_2d.hpp"

// A dock: a 48 × 48 trigger area that seats a player body at the free cell
// nearest to `destino` (within 8 rings), then rests for 1.2 s. It acts in
// every role: on a client it moves the local body at once and the server's
// next frames confirm the cell. A `destino` of (0, 0) turns it off.
class BoatDock : public engine::Area2D {
public:
    static constexpr const char* CLASSE = "BoatDock";
    static constexpr double LADO = 48.0;
    static constexpr double DESCANSO = 1.2;
    static constexpr int ANEIS = 8;

    explicit BoatDock(std::string_view name = "BoatDock");

    bool set_property(std::string_view name, const engine::Variant& value) override;
    double descanso_restante() const { return _descanso; }

    engine::Vector2 destino;

private:
    void _process(double delta) override;
    void _on_body_entered(engine::Node2D* body);

    double _descanso = 0.0;
};

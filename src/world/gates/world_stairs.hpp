#pragma once

#include <string>
#include <string_view>

#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/world2d/area_2d.hpp"
#include "src/core/grid.hpp"
#include "src/core/selective_solid.hpp"
#include "src/world/gates/espera_de_passo.hpp"
#include "src/world/gates/marcas_solidas.hpp"

// Stairs: a 36 × 36 trigger area that moves a living player standing on its
// cell to its paired stairs' cell plus that pair's `arrival_offset` (in
// cells). Authority only. Its cell and its arrival cell are solid for monsters.
class WorldStairs : public engine::Area2D, public SoParaMonstros {
public:
    static constexpr const char* CLASSE = "WorldStairs";
    static constexpr double LADO = 36.0;

    explicit WorldStairs(std::string_view name = "WorldStairs");

    bool set_property(std::string_view name, const engine::Variant& value) override;

    Grid::Celula celula() const { return Grid::celula_de(get_global_position()); }
    Grid::Celula celula_de_chegada() const;
    bool travel(engine::Node* player);

    std::string destination;
    engine::Vector2i arrival_offset{0, 2};

private:
    void _ready() override;
    void _exit_tree() override;
    void _on_body_entered(engine::Node2D* body);
    void _viajar_depois(engine::Node& body);

    EsperaDePasso _espera;
    MarcasSolidas _solidos;
};

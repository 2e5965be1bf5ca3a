#pragma once

#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/world2d/area_2d.hpp"
#include "src/core/grid.hpp"
#include "src/core/selective_solid.hpp"
#include "src/world/gates/espera_de_passo.hpp"
#include "src/world/gates/marcas_solidas.hpp"

namespace engine {
struct TiledObject;
}  // namespace engine

// A gate: a trigger area watching players. With a landing gate in the same
// map (`world_destination`) it moves a player there; otherwise it announces a
// trip to `target_gate` of the map `target_map` (heard in a solo game). Both
// targets must be set for it to act at all. It acts only on the authority.
// With a landing, its own cell and its arrival cell are solid for monsters.
class MapGate : public engine::Area2D, public SoParaMonstros {
public:
    static constexpr const char* CLASSE = "MapGate";

    explicit MapGate(std::string_view name = "MapGate");

    bool set_property(std::string_view name, const engine::Variant& value) override;

    engine::Vector2 arrival_position() const { return get_global_position() + arrival_offset; }
    bool transfer_player(engine::Node* player);

    std::string target_map;
    std::string target_gate;
    engine::Vector2 arrival_offset{0.0, -96.0};
    std::string world_destination;

    engine::Signal<const std::string&, const std::string&> traveled;

protected:
    // A travel point built on the gate (a lever) runs the gate's own set-up first.
    void _ready() override;
    void _exit_tree() override;

private:
    void _on_body_entered(engine::Node2D* body);
    void _tratar(engine::Node& body);

    EsperaDePasso _espera;
    MarcasSolidas _solidos;
};

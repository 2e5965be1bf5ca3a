/*
 * Carries a player who enters the area to a free cell near the destination, then ignores entries
 * until a countdown run by _process reaches zero.
 */
#include "src/world/gates/boat_dock.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/movimento.hpp"
#include "src/world/gates/vetor_de_propriedade.hpp"
#include "src/world/gates/viagem.hpp"

BoatDock::BoatDock(std::string_view name) : engine::Area2D(name) {
    set_collision_layer(0);
    set_collision_mask(Const::PLAYER);
    add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({LADO, LADO})));
    body_entered.connect([this](engine::Node2D* body) { _on_body_entered(body); }, this);
}

bool BoatDock::set_property(std::string_view name, const engine::Variant& value) {
    return name == "destino" && ler_vetor(value, destino);
}

void BoatDock::_process(double delta) {
    _descanso = std::max(0.0, _descanso - delta);
}

void BoatDock::_on_body_entered(engine::Node2D* body) {
    // The rest belongs to the dock, not to a body, so another player entering during it is not
    // carried either.
    if (_descanso > 0.0 || destino == engine::Vector2{} || !body || !body->is_in_group(Const::GROUP_PLAYER)) {
        return;
    }
    Movimento* m = Viagem::movimento_de(body);
    if (!m) {
        return;
    }
    // A crowded landing leaves the body on the dock with the cell it holds.
    if (!m->assentar_perto(Grid::celula_de(destino), ANEIS)) {
        engine::Log::warning("BoatDock '" + get_name() + "': nenhuma casa livre perto do destino.");
        return;
    }
    // The rest starts only after a successful landing; a refused one leaves the dock ready for the
    // next entry.
    _descanso = DESCANSO;
    if (engine::Camera2D* camera = Viagem::camera_de(*body)) {
        // The body jumped, so smoothing is reset to keep the camera from gliding across the
        // distance between.
        camera->reset_smoothing();
    }
}

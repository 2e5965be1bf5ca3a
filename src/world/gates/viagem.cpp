/*
 * Looks up a body's movement and camera, and asks its Corpo, where it is one, to cancel actions or
 * say whether it lives.
 */
#include "src/world/gates/viagem.hpp"

#include "engine/world2d/camera_2d.hpp"
#include "src/core/corpo.hpp"
#include "src/core/grid.hpp"
#include "src/core/movimento.hpp"

Movimento* Viagem::movimento_de(engine::Node* body) {
    return dynamic_cast<Movimento*>(Grid::movimento_de(body));
}

engine::Camera2D* Viagem::camera_de(engine::Node& body) {
    // Only direct children are looked at, and the first camera found wins.
    for (engine::Node* filho : body.get_children()) {
        if (auto* camera = dynamic_cast<engine::Camera2D*>(filho)) {
            return camera;
        }
    }
    return nullptr;
}

void Viagem::cancelar(engine::Node& body) {
    // A node that is not a Corpo has no actions to drop and is left alone.
    if (auto* c = dynamic_cast<Corpo*>(&body)) {
        c->cancelar_acoes();
    }
}

bool Viagem::vivo(engine::Node& body) {
    auto* c = dynamic_cast<Corpo*>(&body);
    return !c || c->is_alive();
}

/*
 * Ties a one-time callback to the end of a body's step, with a set of ids keeping a single wait
 * per body.
 */
#include "src/world/gates/espera_de_passo.hpp"

#include "src/core/movimento.hpp"

bool EsperaDePasso::esperar(engine::Node& dono, engine::Node& body, Movimento& movimento,
                            std::function<void(engine::Node&)> depois) {
    const engine::ObjectId id = body.get_instance_id();
    if (!_ids.insert(id).second) {
        return false;
    }
    movimento.passo_concluido().connect_once(
        [this, id, depois = std::move(depois)](Movimento::Celula) {
            // The id goes first, so that `depois` may itself start a new wait for this body.
            _ids.erase(id);
            if (auto* b = dynamic_cast<engine::Node*>(engine::Object::from_instance_id(id))) {
                depois(*b);
            }
        },
        &dono);
    return true;
}

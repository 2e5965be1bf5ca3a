#pragma once

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "src/core/eventos_do_mundo.hpp"

namespace engine {
class Node;
}  // namespace engine

// A dungeon prop with a state every process must agree on (a brazier lit, a
// seal broken, a sarcophagus opened, the chamber door open). Each process
// runs its own copy of the props, so this is the one place a server reads
// to tell its clients: `estado` answers the state now, and `estado_mudou`
// fires, with the prop, after every change, once the state is consistent.
// Props are members of the group GRUPO.
class Adereco {
public:
    static constexpr const char* GRUPO = "dungeon_prop";

    virtual ~Adereco() = default;

    virtual engine::Variant estado() const = 0;

    engine::Signal<engine::Node*> estado_mudou;

protected:
    // After every change: tells this process's listeners and, on a server,
    // the players on the map, so a client's copy of the prop agrees.
    void mudou(engine::Node& eu) {
        estado_mudou.emit(&eu);
        EventosDoMundo::emitir(eu, engine::Variant{{"tipo", EventosDoMundo::PROP}, {"estado", estado()}});
    }
};

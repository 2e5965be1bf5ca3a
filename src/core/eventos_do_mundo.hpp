#pragma once

#include <functional>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"

// Game events that the world makes beside those of bodies: what a client
// must see so that nothing hurts or blocks it unseen. The world emits them
// with its own node as the origin; the server core installs `emissor` and
// sends each to the players concerned. In a solo game and on a client there
// is no emitter and emitting does nothing.
//
// Every game event is a dictionary keyed "tipo", sent by `evento_jogo`:
//   "estado_inicial" {"quadro": a whole frame's bytes}      to the peer that became ready
//   "ataque"  {"id": attacker, "alvo": target id, 0 when gone} to peers within 30 cells, same map
//   "magia"   {"id": caster, "magia": spell id, "centro": cell} to peers within 30 cells, same map
//   "flecha"  {"id": caster, "magia": spell id, "alvo": target id} to peers within 30 cells, same map
//   "recusa"  {"texto": English source of a refusal or result, "i18n"} to the asking peer
//   "npc"     {"caminho": the character's node path below the current map} to the interacting peer
//   "fala"    {"id": speaker, "texto": the cleaned line}      to every hearer
//   "evento_global" {"categoria": "GLOBAL_ANNOUNCEMENT" with "text" and "duration",
//                    or "GLOBAL_EVENT_BLACK_SKULL" with "player"} to every peer with a body
// and the world's own, below.
class EventosDoMundo final {
public:
    // A blow about to land, shown before it does: {"id": the striker's
    // entity id (set by the server), "acao": what is coming ("varrida" for
    // the boss's sweep, "vortices" for its vortex cast, "regenerar"),
    // "celulas": the cells it strikes (may be empty), "duracao": seconds
    // until it lands}. To peers within 30 cells on the same map.
    static constexpr const char* TELEGRAFO = "telegrafo";
    // A damaging vortex on the ground: {"vortice": the vortex's object
    // identity number (set by the server), "centro": its cell, "raio": its
    // radius in cells, "duracao": seconds it still lasts, 0 when it ends}.
    // To peers within 30 cells on the same map.
    static constexpr const char* VORTICE = "vortice";
    // The state of a dungeon prop (a lever, brazier, seal, sarcophagus or
    // door): {"caminho": its node path below the current map (set by the
    // server), "estado": what the prop says of itself}. To every peer on the
    // same map, and again with the initial world of a peer that arrives.
    static constexpr const char* PROP = "prop";

    using Emissor = std::function<void(engine::Node& origem, const engine::Variant& evento)>;

    EventosDoMundo() = delete;

    static void emitir(engine::Node& origem, const engine::Variant& evento) {
        if (emissor) {
            emissor(origem, evento);
        }
    }

    static inline Emissor emissor;
};

#pragma once

#include <cstdint>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"

class GameMap;

// The global signal hub: the world, the client mirror and the interface tell
// each other what happened through it without knowing each other. It holds no
// state; listeners run at once, in the order they connected.
class EventBus final : public engine::Node {
public:
    static constexpr const char* NOME = "EventBus";

    EventBus();

    // The hub of the tree `node` is in, or null outside a game tree.
    static EventBus* de(const engine::Node& node);

    engine::Signal<GameMap*> map_loaded;
    engine::Signal<engine::Node*> player_spawned;
    engine::Signal<engine::Node*, engine::Vector2> player_moved;
    engine::Signal<engine::Node*, engine::Node*> npc_interacted;  // interacted node, acting body
    engine::Signal<engine::Node*, int64_t, engine::Vector2> jogador_clicado;  // body, entity id, drawn point on screen
    engine::Signal<const engine::Variant&> amigos_chegaram;
    engine::Signal<bool> ui_modal_changed;
    engine::Signal<> hud_edit_requested;
    engine::Signal<> config_pedida;
    engine::Signal<> amigos_pedidos;
    engine::Signal<> habilidades_pedidas;
    // A localisation key, an English source text or a translated text.
    engine::Signal<const std::string&> aviso_pedido;
    engine::Signal<const engine::Variant&> global_event;
};

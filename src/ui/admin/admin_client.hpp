#pragma once

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/input/input_router.hpp"

namespace engine {
class InputHub;
}  // namespace engine

class AdminPanel;

// The administration tools of a networked client: the panel key, the world
// click that inspects or places a waiting request, the requests themselves
// and the routing of their answers. It lives under the HUD, where it makes
// its one `AdminPanel` beside itself on the first answer that needs it.
//
// Requests go through the local player's door as social requests
// {"o_que": "admin", …}; answers come back from the transport's social
// replies. In a solo game or on the server it takes no input at all. When
// the server is lost the panel is freed and nothing waits for a click.
class AdminClient final : public engine::Node {
public:
    static constexpr const char* NOME = "AdminClient";
    static constexpr const char* ACESSO_NEGADO = "Acesso negado.";
    // Above the player's own world clicks, which would walk or attack.
    static constexpr int PRIORIDADE_DO_CLIQUE = 10;

    AdminClient();

    // Sends `request` with "o_que": "admin"; nothing without a local player.
    void send(engine::Variant request);

    AdminPanel* panel() const;
    bool inspecting() const { return _inspecting; }
    const engine::Variant& tile_request() const { return _tile_request; }
    // The next left click in the world is inspected.
    void inspect_next_click() { _inspecting = true; }
    // The next left click in the world sends `request` with its cell.
    void wait_for_tile(const engine::Variant& request) { _tile_request = request; }

private:
    void _enter_tree() override;
    void _exit_tree() override;
    void _ready() override;

    void _on_input(const engine::InputEvent& e);
    bool _clique_no_mundo(const engine::InputEvent& e);
    void _on_rede_social_respondeu(const engine::Variant& data);
    void _on_rede_desconectado();
    AdminPanel& _criar_painel();

    engine::WeakRef<AdminPanel> _panel;
    bool _inspecting = false;
    engine::Variant _tile_request = engine::Variant::object();
    engine::WeakRef<engine::InputHub> _hub;
    engine::InputRouter::Connection _tecla = 0;
    engine::InputRouter::Connection _clique = 0;
};

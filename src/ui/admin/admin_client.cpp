/*
 * Joins the admin panel to the input router, the world and the network. The panel key asks the
 * server to open, and the panel is created or shown when the answer arrives, not at the key press.
 * Requests leave through `send`; a world click first completes a waiting tile request or builds an
 * inspection. Answers come back through `_on_rede_social_respondeu`, which creates, opens or
 * updates the panel, or falls back to a notice. Panel and hub are held weakly, so each use checks
 * that they still exist.
 */
#include "src/ui/admin/admin_client.hpp"

#include <memory>
#include <utility>

#include "engine/input/input_hub.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/acoes.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/controle_local.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/admin/admin_panel.hpp"

using engine::Variant;

AdminClient::AdminClient() : Node(NOME) {}

AdminPanel* AdminClient::panel() const { return _panel.get(); }

void AdminClient::_enter_tree() {
    engine::InputHub* hub = engine::InputHub::of(*this);
    if (!hub) {
        return;
    }
    _hub = hub;
    engine::InputRouter& router = hub->router();
    // The panel key goes before the interface, so a focused field never keeps it.
    _tecla = router.connect(engine::InputRouter::Stage::INPUT, [this](const engine::InputEvent& e) { _on_input(e); },
                            this);
    _clique = router.connect(
        engine::InputRouter::Stage::UNHANDLED,
        [this](const engine::InputEvent& e) {
            // The event is marked handled only when the click was used, so ordinary clicks still
            // go on to the player's own handler.
            if (_clique_no_mundo(e)) {
                if (engine::InputHub* h = _hub.get()) {
                    h->router().set_input_as_handled();
                }
            }
        },
        this, PRIORIDADE_DO_CLIQUE);
}

void AdminClient::_exit_tree() {
    if (engine::InputHub* hub = _hub.get()) {
        hub->router().disconnect(_tecla);
        hub->router().disconnect(_clique);
    }
    _hub.reset();
    _tecla = _clique = 0;
}

void AdminClient::_ready() {
    if (Rede* rede = Rede::de(*this)) {
        rede->social_respondeu.connect([this](const Variant& d) { _on_rede_social_respondeu(d); }, this);
        rede->desconectado.connect([this] { _on_rede_desconectado(); }, this);
    }
}

void AdminClient::send(Variant request) {
    // The request was taken by value, so this marker does not end up in the copy the panel keeps
    // for a repeat.
    request["o_que"] = "admin";
    GameState* estado = GameState::de(*this);
    auto* corpo = dynamic_cast<ControleLocal*>(estado ? estado->local_player() : nullptr);
    if (PedidosDoJogador* porta = corpo ? corpo->pedidos() : nullptr) {
        porta->pedir_social(request);
    }
}

// --- input

void AdminClient::_on_input(const engine::InputEvent& e) {
    engine::InputHub* hub = _hub.get();
    if (!hub || Papel::atual() != Papel::Qual::CLIENTE ||
        !hub->input().is_action_event_pressed(e, Acoes::ADMIN_PANEL)) {
        return;
    }
    if (AdminPanel* p = panel(); p && p->is_visible()) {
        p->hide();
    } else {
        send(Variant{{"action", "open"}});  // the panel opens with the answer
    }
    hub->router().set_input_as_handled();
}

bool AdminClient::_clique_no_mundo(const engine::InputEvent& e) {
    const bool esperando = _inspecting || !_tile_request.empty();
    if (!esperando || Papel::atual() != Papel::Qual::CLIENTE || e.type != engine::InputEvent::Type::MOUSE_BUTTON ||
        !e.pressed || e.button != engine::MouseButton::LEFT) {
        return false;
    }
    engine::Vector2 ponto = e.position;
    GameState* estado = GameState::de(*this);
    auto* jogador = dynamic_cast<Player*>(estado ? estado->local_player() : nullptr);
    if (const engine::Camera2D* cam = jogador ? jogador->camera() : nullptr) {
        // The event is in screen coordinates; undoing the camera's canvas transform gives the
        // world point the grid needs. Without a camera the point is used as it is.
        ponto = cam->get_canvas_transform().affine_inverse().xform(ponto);
    }
    const Grid::Celula celula = Grid::celula_de(ponto);
    // A waiting tile request wins over inspection. The clicked cell replaces any x and y it
    // already carries, and both kinds of waiting end with this one click.
    Variant pedido = _tile_request.empty() ? Variant{{"action", "inspect"}} : _tile_request;
    pedido["x"] = static_cast<int64_t>(celula.x);
    pedido["y"] = static_cast<int64_t>(celula.y);
    _tile_request = Variant::object();
    if (AdminPanel* p = panel()) {
        // The panel gets the completed request before it is sent, so a confirmation can repeat it
        // with the same cell.
        p->set_last_request(pedido);
    }
    _inspecting = false;
    send(std::move(pedido));
    return true;
}

// --- answers

AdminPanel& AdminClient::_criar_painel() {
    Node* casa = get_parent() ? get_parent() : this;
    auto* p = casa->add_child(std::make_unique<AdminPanel>(*this));
    _panel = p;
    return *p;
}

void AdminClient::_on_rede_social_respondeu(const Variant& data) {
    if (engine::read_text(data, "o_que") != "admin") {
        return;
    }
    if (engine::has_field(data, "confirm") && !panel()) {
        _criar_painel();  // shown with no page, so that its dialog can be
    }
    // A role together with ok marks the answer that opens the panel; the whole answer becomes the
    // catalog its pages read.
    if (engine::read_bool(data, "ok") && engine::has_field(data, "role")) {
        AdminPanel& p = panel() ? *panel() : _criar_painel();
        p.open(data);
        return;
    }
    if (AdminPanel* p = panel()) {
        if (engine::has_field(data, "command_request")) {
            // Must come before `response`, which writes the confirmation into the last request.
            p->set_last_request(engine::read_dict(data, "command_request"));
        }
        p->response(data);
        return;
    }
    if (EventBus* bus = EventBus::de(*this)) {
        bus->aviso_pedido.emit(engine::read_text(data, "message", ACESSO_NEGADO));
    }
}

void AdminClient::_on_rede_desconectado() {
    _inspecting = false;
    // A request made for the lost server must not go to the next one.
    _tile_request = Variant::object();
    if (AdminPanel* p = panel()) {
        p->queue_free();
    }
    // Cleared at once, as the panel itself lives on until the deferred free; a later answer then
    // makes a new one instead of reviving it.
    _panel.reset();
}

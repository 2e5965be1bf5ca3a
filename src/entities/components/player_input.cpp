/*
 * Answers which neighbouring cell a body wants to step to next, without moving it. passo_desejado
 * goes by priority: blocking states first, then keys, the joystick and at last the stored route.
 * Routes come from clicks, from andar_ate or from a followed body; on the authority they are
 * planned here and kept in _caminho together with _alvo, _mapa_do_caminho and _seguindo_clique,
 * which must change together. Without authority only the destination cell is sent out.
 */
#include "src/entities/components/player_input.hpp"

#include <climits>
#include <cstdint>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/render/canvas_item.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/acoes.hpp"
#include "src/core/papel.hpp"
#include "src/core/rota.hpp"
#include "src/entities/components/controle_local.hpp"
#include "src/entities/components/fonte_de_passo.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Node;
using engine::Vector2;

namespace {

// Whether a node in the tree shows: a canvas item when visible in the tree,
// a screen layer while it is shown (a window on a layer of its own hides the
// layer), anything else while it is in the tree at all.
bool visivel(const Node& n) {
    if (!n.is_inside_tree() || n.is_queued_for_deletion()) {
        return false;
    }
    if (const auto* camada = dynamic_cast<const engine::CanvasLayer*>(&n)) {
        return camada->is_visible();
    }
    const auto* item = dynamic_cast<const engine::CanvasItem*>(&n);
    return !item || item->is_visible_in_tree();
}

int64_t quadrado(int64_t v) {
    return v * v;
}

}  // namespace

PlayerInput::PlayerInput(std::string_view name) : engine::Node(name) {}

// The wanted step.

PlayerInput::Celula PlayerInput::passo_desejado(Celula atual) {
    if (controle_local && _editando_hud()) {
        cancel_click_target();
        return {0, 0};
    }
    // Runs before the map and window checks, so a route planned here is still subject to them.
    // Testing the id lets a follow whose target has died get in and be cleared.
    if (controle_local && _seguido.id() != 0) {
        _atualizar_seguimento();
    }
    // Cells of a route mean nothing on another map. This check also holds for bodies without local
    // control.
    if (!caminho_e_deste_mapa(Grid::mapa_de(_corpo()))) {
        cancel_click_target();
    }
    if (controle_local && (_janela_bloqueando() || _texto_focado())) {
        // Only the route goes; the follow stays, and a new route is planned once the target
        // changes cell.
        cancel_click_target();
        return {0, 0};
    }
    if (controle_local) {
        if (const Celula teclas = _passo_das_teclas(); teclas != Celula{0, 0}) {
            // The route is kept but no longer followed.
            _seguindo_clique = false;
            parar_de_seguir();
            return teclas;
        }
        if (const Celula manche = _passo_do_joystick(); manche != Celula{0, 0}) {
            _seguindo_clique = false;
            return manche;
        }
    }
    return _passo_da_rota(atual);
}

PlayerInput::Celula PlayerInput::_passo_da_rota(Celula atual) {
    if (!_seguindo_clique) {
        return {0, 0};
    }
    if (Grid::celula_de(_alvo) == atual) {
        cancel_click_target();
        return {0, 0};
    }
    // Cells leave the route only once the body stands on them. With (5, 5), (6, 5) stored and the
    // body on (5, 5), the first is dropped and the step is (1, 0).
    while (!_caminho.empty() && _caminho.front() == atual) {
        _caminho.pop_front();
    }
    if (_caminho.empty()) {
        cancel_click_target();
        return {0, 0};
    }
    if (Grid::distancia(_caminho.front(), atual) != 1) {
        // Moved off its route (a seat, a gate, stairs): it does not walk back.
        cancel_click_target();
        return {0, 0};
    }
    // Asking again from the same cell gives the same step, so a step refused by a passing body is
    // simply tried again.
    return _caminho.front() - atual;
}

bool PlayerInput::_editando_hud() const {
    const GameState* estado = GameState::de(*this);
    return estado && estado->editing_hud;
}

bool PlayerInput::_janela_bloqueando() const {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return false;
    }
    for (Node* janela : tree->get_nodes_in_group(GRUPO_QUE_BLOQUEIA)) {
        if (visivel(*janela)) {
            return true;
        }
    }
    return false;
}

bool PlayerInput::_texto_focado() const {
    engine::SceneTree* tree = get_tree();
    const auto* gui = tree ? dynamic_cast<const engine::Gui*>(tree->get_first_node_in_group(engine::Gui::GROUP)) : nullptr;
    return gui && gui->is_text_field_focused();
}

PlayerInput::Celula PlayerInput::_passo_das_teclas() const {
    const engine::InputHub* hub = _hub.get();
    if (!hub) {
        return {0, 0};
    }
    const engine::Input& in = hub->input();
    auto tecla = [&in](std::string_view acao) { return in.is_action_pressed(acao) ? 1 : 0; };
    // Opposite keys cancel out, as 1 - 1 = 0, and one key on each axis makes a diagonal.
    return {tecla(Acoes::MOVE_RIGHT) - tecla(Acoes::MOVE_LEFT), tecla(Acoes::MOVE_DOWN) - tecla(Acoes::MOVE_UP)};
}

PlayerInput::Celula PlayerInput::_passo_do_joystick() const {
    Node* no = joystick.get();
    const auto* fonte = dynamic_cast<const FonteDePasso*>(no);
    // The cast of a null pointer is null, so this one test covers a missing joystick as well as
    // one of the wrong type.
    if (!fonte || !visivel(*no)) {
        return {0, 0};
    }
    const Celula p = fonte->passo();
    // Only neighbour steps count, whatever the control reports.
    return {p.x > 0 ? 1 : (p.x < 0 ? -1 : 0), p.y > 0 ? 1 : (p.y < 0 ? -1 : 0)};
}

// Following a body.

void PlayerInput::seguir_corpo(Node* corpo) {
    // Asking for the body already followed ends the follow, so the same call works as a toggle.
    if (!corpo || corpo->is_queued_for_deletion() || corpo == _seguido.get() || corpo == _corpo()) {
        parar_de_seguir();
        return;
    }
    _seguido = corpo;
    // Forgetting the last seen cell makes the next update treat the target as moved and plan a
    // route.
    _visto = NAO_VISTO;
}

void PlayerInput::parar_de_seguir() {
    _seguido.reset();
    _visto = NAO_VISTO;
}

void PlayerInput::_atualizar_seguimento() {
    Node* alvo = _seguido.get();
    Node* corpo = _corpo();
    if (!alvo || alvo->is_queued_for_deletion() || !Grid::mesmo_mapa(corpo, alvo)) {
        parar_de_seguir();
        return;
    }
    const Celula dele = Grid::celula_logica_de(alvo);
    if (Grid::distancia(dele, Grid::celula_logica_de(corpo)) <= 1) {
        // Beside the target no route is needed; noting its cell means planning resumes only when
        // it moves away.
        _visto = dele;
        return;
    }
    // A search runs once per cell the target enters, not on each call, and a failed one does not
    // repeat its notice while the target stands still.
    if (dele == _visto) {
        return;
    }
    _visto = dele;
    _ir_ate_o_corpo(*alvo);
}

bool PlayerInput::_ir_ate_o_corpo(Node& alvo) {
    // The followed body holds its cell, so the route ends on a free cell
    // beside it: planned through its cell here, or chosen beside it for the
    // server, which plans the rest.
    Node* corpo = _corpo();
    Node* mapa = Grid::mapa_de(corpo);
    const Celula dele = Grid::celula_logica_de(&alvo);
    const Celula minha = Grid::celula_logica_de(corpo);
    if (!Papel::manda()) {
        Celula melhor = dele;
        int64_t menor = INT64_MAX;
        for (const Celula passo : Grid::TODAS) {
            const Celula c = dele + passo;
            const int64_t d = quadrado(c.x - static_cast<int64_t>(minha.x)) + quadrado(c.y - static_cast<int64_t>(minha.y));
            // The nearest free cell wins by squared distance: from (4, 10) to a target on (10,
            // 10), (9, 10) scores 25 and (9, 9) scores 26. Ties keep the first found, and with
            // none free the target's own cell is sent.
            if (d < menor && Grid::livre(mapa, c, corpo)) {
                melhor = c;
                menor = d;
            }
        }
        _alvo = Grid::centro_de(melhor);
        _enviar(melhor);
        return true;
    }
    std::vector<Celula> rota = Rota::achar(mapa, minha, dele, corpo, Rota::TETO_DE_BUSCA, &alvo);
    // The last cell is the target's own and is dropped; calling pop_back on an empty vector would
    // be undefined.
    if (!rota.empty()) {
        rota.pop_back();
    }
    if (rota.empty()) {
        cancel_click_target();
        return _nao_alcancou();
    }
    // Has to be the cell where the route really ends, since _passo_da_rota compares it with the
    // body's cell to detect arrival.
    _alvo = Grid::centro_de(rota.back());
    _caminho.assign(rota.begin(), rota.end());
    _mapa_do_caminho = mapa;
    _seguindo_clique = true;
    return true;
}

// Routes.

bool PlayerInput::andar_ate(Vector2 ponto) {
    return _pedir_rota(ponto);
}

bool PlayerInput::_pedir_rota(Vector2 ponto) {
    Node* corpo = _corpo();
    _alvo = ponto;
    const Celula destino = Grid::celula_de(ponto);
    if (!Papel::manda()) {
        _enviar(destino);
        // True here means that the request went out, not that the place can be reached.
        return true;
    }
    if (!seguir_ate(Grid::mapa_de(corpo), corpo, destino, Grid::celula_logica_de(corpo))) {
        return _nao_alcancou();
    }
    return true;
}

bool PlayerInput::seguir_ate(Node* mapa, Node* walker, Celula destino, Celula inicio) {
    _alvo = Grid::centro_de(destino);
    const std::vector<Celula> rota = Rota::achar(mapa, inicio, destino, walker);
    _caminho.assign(rota.begin(), rota.end());
    // A failed search also replaces the earlier route, so the body stops instead of carrying on to
    // its old destination.
    _seguindo_clique = !_caminho.empty();
    _mapa_do_caminho = _seguindo_clique ? mapa : nullptr;
    return _seguindo_clique;
}

bool PlayerInput::_nao_alcancou() {
    if (EventBus* bus = EventBus::de(*this)) {
        bus->aviso_pedido.emit(UiLocale::source(NAO_ALCANCA));
    }
    // The constant answer lets callers return this call directly; without a bus the failure is
    // silent.
    return false;
}

void PlayerInput::_enviar(Celula destino) {
    // A callback set from outside takes precedence over the body's own request port; with neither,
    // the request is dropped.
    if (enviar_andar) {
        enviar_andar(destino);
        return;
    }
    auto* corpo = dynamic_cast<ControleLocal*>(_corpo());
    if (PedidosDoJogador* porta = corpo ? corpo->pedidos() : nullptr) {
        porta->andar(destino);
    }
}

void PlayerInput::cancel_click_target() {
    // _alvo keeps its old value, which is not read for steps while this flag is off. The follow is
    // not ended here.
    _seguindo_clique = false;
    _caminho.clear();
    _mapa_do_caminho.reset();
}

bool PlayerInput::caminho_e_deste_mapa(const Node* mapa) const {
    // An empty route fits whatever map is asked about, so a body without one is never cancelled
    // for changing maps.
    return _caminho.empty() || _mapa_do_caminho.get() == mapa;
}

// Clicks.

void PlayerInput::_enter_tree() {
    engine::InputHub* hub = engine::InputHub::of(*this);
    _hub = hub;
    if (hub) {
        _conexao = hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_input(e); }, this);
    }
}

void PlayerInput::_exit_tree() {
    if (engine::InputHub* hub = _hub.get()) {
        // The connected lambda holds this object's pointer, so it must be gone from the router
        // before the object can be.
        hub->router().disconnect(_conexao);
    }
    _hub.reset();
    _conexao = 0;
}

void PlayerInput::_on_input(const engine::InputEvent& event) {
    engine::InputHub* hub = _hub.get();
    if (!controle_local || !hub || _editando_hud() || !hub->input().is_action_event_pressed(event, Acoes::MOVE_TO_POINT)) {
        return;
    }
    // Marked before the handler runs, so the click goes no further even when no route is found.
    hub->router().set_input_as_handled();
    const Vector2 ponto = _ponto_no_mundo(event.position);
    // A handler that answers true has used the click up; false lets it become a walk.
    if (click_handler && click_handler(ponto)) {
        return;
    }
    _pedir_rota(ponto);
}

Vector2 PlayerInput::_ponto_no_mundo(Vector2 tela) const {
    // The body's following camera decides what the window shows.
    if (Node* corpo = _corpo()) {
        for (Node* filho : corpo->get_children()) {
            if (const auto* camera = dynamic_cast<const engine::Camera2D*>(filho)) {
                // The camera maps world to screen, so its inverse is needed: if it shifts the
                // world by -100, screen x 50 is world x 150. Without a camera the screen point is
                // used as it is.
                return camera->get_canvas_transform().affine_inverse().xform(tela);
            }
        }
    }
    return tela;
}

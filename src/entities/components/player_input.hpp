#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/input/input_router.hpp"
#include "src/core/grid.hpp"

namespace engine {
class InputHub;
struct InputEvent;
}  // namespace engine

// Answers, every physics step, which one-cell step its player body wants to
// take: in a fixed order of precedence, nothing while the HUD is edited, a
// window of "blocking_ui" is shown or a text field has the focus; else the
// keys, the on-screen joystick, or the next cell of a route toward a clicked
// point. A locally controlled player can also follow another body, walking up
// to a free cell beside it. A click on the world goes to `click_handler`
// first; what it declines becomes a route: planned here on the authority,
// asked of the server through its body's door on a client. A cancelled route
// never resumes by itself. Server-side bodies are not locally controlled:
// they only follow the routes the server plans for their walk intents.
class PlayerInput final : public engine::Node {
public:
    using Celula = Grid::Celula;

    static constexpr const char* NOME = "input";
    // The cell of a followed body not seen yet.
    static constexpr Celula NAO_VISTO{9999, 9999};
    static constexpr const char* GRUPO_QUE_BLOQUEIA = "blocking_ui";
    static constexpr const char* NAO_ALCANCA = "TEXT_CANNOT_REACH_THAT_LOCATION";

    explicit PlayerInput(std::string_view name = NOME);

    // The wanted step from `atual`: a neighbour step or (0, 0).
    Celula passo_desejado(Celula atual);
    // Walks to a world point as a click would.
    bool andar_ate(engine::Vector2 ponto);
    // Plans a route on `mapa` and follows it; false, and no route, when none is found.
    bool seguir_ate(engine::Node* mapa, engine::Node* walker, Celula destino, Celula inicio);

    // Following another body; the same body again, or none, stops it.
    void seguir_corpo(engine::Node* corpo);
    void parar_de_seguir();
    engine::Node* seguindo() const { return _seguido.get(); }

    void cancel_click_target();
    bool is_following_click() const { return _seguindo_clique; }
    int casas_no_caminho() const { return static_cast<int>(_caminho.size()); }
    // The cells left on the click route, next first.
    const std::deque<Celula>& caminho() const { return _caminho; }
    // True when there is no route or it was planned on `mapa`.
    bool caminho_e_deste_mapa(const engine::Node* mapa) const;

    bool controle_local = false;
    // Takes a world point and answers whether it used the click.
    std::function<bool(engine::Vector2)> click_handler;
    // The on-screen joystick (a node offering `FonteDePasso`), set by the HUD.
    engine::WeakRef<engine::Node> joystick;
    // How a client sends a walk intent; its body's door unless a test sets it.
    std::function<void(Celula)> enviar_andar;

private:
    void _enter_tree() override;
    void _exit_tree() override;
    void _on_input(const engine::InputEvent& event);

    engine::Node* _corpo() const { return get_parent(); }
    bool _editando_hud() const;
    bool _janela_bloqueando() const;
    bool _texto_focado() const;
    Celula _passo_das_teclas() const;
    Celula _passo_do_joystick() const;
    Celula _passo_da_rota(Celula atual);
    void _atualizar_seguimento();
    bool _pedir_rota(engine::Vector2 ponto);
    bool _ir_ate_o_corpo(engine::Node& alvo);
    bool _nao_alcancou();
    void _enviar(Celula destino);
    engine::Vector2 _ponto_no_mundo(engine::Vector2 tela) const;

    engine::Vector2 _alvo;
    bool _seguindo_clique = false;
    std::deque<Celula> _caminho;
    engine::WeakRef<engine::Node> _mapa_do_caminho;
    engine::WeakRef<engine::Node> _seguido;
    Celula _visto = NAO_VISTO;
    engine::WeakRef<engine::InputHub> _hub;
    engine::InputRouter::Connection _conexao = 0;
};

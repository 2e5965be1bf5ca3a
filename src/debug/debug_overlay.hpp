#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/input_router.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
struct InputEvent;
class Label;
class PanelContainer;
}  // namespace engine

class GridDebug;
class Player;

// The developers' screen, hidden until "debug_toggle" (Shift+F1): the local
// player's position, movement, target, route, the cell under the pointer and
// the character's numbers, over the grid overlay. While it shows, F2 and F3
// give experience and F4 damage to the local player's own components, in
// whatever role the process plays (on a client only the local copy
// changes). Hidden, it computes and draws nothing. It keeps running while
// the game is paused.
class DebugOverlay final : public engine::CanvasLayer {
public:
    static constexpr int CAMADA = 100;
    static constexpr double MARGIN = 9.0;
    static constexpr double TOPO = 120.0;
    static constexpr float OPACIDADE = 0.85f;
    static constexpr int TAMANHO_DO_TEXTO = 12;
    static constexpr double DEBUG_XP_FRACTION = 0.25;
    static constexpr int64_t DEBUG_DAMAGE = 10;
    static constexpr double REFRESCO = 0.1;  // seconds between two rebuilds of the text
    static constexpr const char* TITULO = "QUORIM - DEBUG (Shift+F1)";

    DebugOverlay();

    bool mostrando() const { return is_visible(); }
    // The panel's text as it was last rebuilt.
    const std::string& texto() const { return _texto; }
    // The lines the text would show now.
    std::vector<std::string> linhas() const;
    GridDebug* grade() const { return _grade; }

private:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

    void _on_input(const engine::InputEvent& event);
    void _refrescar();
    Player* _jogador() const;
    void _linhas_do_ponteiro(std::vector<std::string>& linhas, const Player& jogador) const;

    GridDebug* _grade = nullptr;
    engine::PanelContainer* _painel = nullptr;
    engine::Label* _rotulo = nullptr;
    engine::InputRouter::Connection _conexao = 0;
    std::string _texto;
    double _ate_refrescar = 0.0;
    int _quadros = 0;
    double _tempo_dos_quadros = 0.0;
    int _fps = 0;
};

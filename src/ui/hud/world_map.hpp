#pragma once

#include "engine/core/color.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class Control;
class InputEvent;
class Label;
}  // namespace engine
class MiniMap;

// The full-screen map window of the HUD: the minimap's picture of the whole
// map at a zoom of the player's choice, panned by dragging, with region
// names, gates, villagers and the player. It owns no map data: everything
// comes from the minimap it was handed. Hidden at start; every opening
// fits the view again two frames later, once the layout has settled, and
// each opening and closing tells `ui_modal_changed`. While it shows, its
// window (in the group that stops walking) keeps the player still. It
// redraws only when fitted, centred, zoomed or dragged.
class WorldMap final : public engine::CanvasLayer {
public:
    static constexpr const char* NOME = "WorldMap";
    static constexpr int CAMADA = 40;
    static constexpr double ZOOM_MINIMO = 0.1;
    static constexpr double ZOOM_MAXIMO = 16.0;
    static constexpr double PASSO_DO_ZOOM = 1.25;
    static constexpr double ZOOM_INICIAL = 4.0;
    static constexpr double MARGEM = 40.0;
    static constexpr double AJUSTE = 0.94;
    static constexpr int QUADROS_ATE_AJUSTAR = 2;
    static constexpr double NOME_DA_REGIAO_DESDE_L = 75.0;
    static constexpr double NOME_DA_REGIAO_DESDE_A = 50.0;
    static constexpr double NOMES_DESDE_O_ZOOM = 4.0;
    static constexpr engine::Color COR_FUNDO{0.04f, 0.04f, 0.05f, 1.0f};

    WorldMap();

    void usar(MiniMap* minimapa, engine::Node* jogador);
    bool alternar();
    void fechar();
    void centrar_no_jogador();
    // "TEXT_SHOW_ALL": the whole area in about 94 % of the surface.
    void ajustar();
    // Multiplies the zoom by `fator`, within the limits; false when it
    // stayed (and nothing was redrawn).
    bool mudar_zoom(double fator);
    // Moves the view as a drag of `movimento` pixels does.
    void arrastar(engine::Vector2 movimento);

    bool aberto() const;
    double zoom() const { return _zoom; }
    engine::Vector2 centro() const { return _centro; }
    engine::Control* superficie() const { return _superficie; }
    const engine::Label* titulo() const { return _titulo; }
    // How many times the surface was redrawn, for the "only on change" rule.
    int desenhos() const { return _desenhos; }

private:
    void _ready() override;
    void _process(double delta) override;
    void _on_input(const engine::InputEvent& event);
    void _on_superficie_gui_input(const engine::InputEvent& event);
    void _desenhar();
    void _prender_o_centro();
    void _redesenhar();
    void _atualizar_titulo();
    engine::Vector2 _canto() const;

    engine::WeakRef<MiniMap> _minimapa;
    engine::WeakRef<engine::Node> _jogador;
    engine::Control* _janela = nullptr;
    engine::Control* _superficie = nullptr;
    engine::Label* _titulo = nullptr;
    double _zoom = ZOOM_INICIAL;
    engine::Vector2 _centro;
    bool _arrastando = false;
    int _ajustar_em = -1;
    int _desenhos = 0;
};

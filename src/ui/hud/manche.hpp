#pragma once

#include <array>

#include "engine/core/vector2.hpp"
#include "engine/ui/control.hpp"
#include "src/entities/components/fonte_de_passo.hpp"

namespace engine {
struct InputEvent;
}  // namespace engine

// The on-screen stick: a finger's (or the mouse's) pull on a round pad turns
// into one of the eight grid steps. The dead zone is harder to enter than
// to leave and a held sector reaches a few degrees past its border, so a
// thumb resting near a boundary does not zigzag. It only reports a step
// (`passo`, read by the player's input while the stick is visible); it
// pushes nothing. Touches are taken before the interface sees them, so a
// finger on the stick never also presses what lies under it; a touch the
// stick does not capture goes on to the interface as usual. Focus loss,
// hiding and editing the HUD release it.
class Manche final : public engine::Control, public FonteDePasso {
public:
    static constexpr double LADO = 112.0;
    static constexpr double PUNHO = 24.0;
    static constexpr double CURSO = LADO / 2.0 - PUNHO / 2.0;  // 44: the knob's longest travel
    static constexpr double FOLGA_DE_TOQUE = 28.0;
    static constexpr double ZONA_MORTA = 0.3;
    static constexpr double SAIDA_DA_ZONA_MORTA = 0.7;
    static constexpr double HISTERESE_GRAUS = 9.0;
    static constexpr const char* DICA = "TEXT_DRAG_TO_MOVE";
    static constexpr std::array<engine::Vector2i, 8> PASSOS = {{
        {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1},
    }};

    Manche();

    engine::Vector2i passo() const override;
    void reset_input();

    // The sector of `graus` (clockwise from east) given the held one (-1: none).
    static int setor_de(double graus, int atual);

    engine::Vector2 direcao;

    bool segurando() const { return _segurando; }
    int toque() const { return _toque; }
    int setor() const { return _setor; }
    engine::Vector2 punho() const { return _punho; }

private:
    engine::Vector2 _get_minimum_size() const override { return {LADO, LADO}; }
    void _ready() override;
    void _draw() override;
    void _gui_input(const engine::InputEvent& event) override;
    void _on_entrada(const engine::InputEvent& event);
    void _mover_para(engine::Vector2 local);
    bool _editando() const;

    bool _segurando = false;
    int _toque = -1;
    int _setor = -1;
    engine::Vector2 _punho;
};

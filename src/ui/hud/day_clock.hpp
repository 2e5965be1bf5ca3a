#pragma once

#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/time_of_day/time_of_day.hpp"

namespace engine {
class Control;
class Label;
}  // namespace engine

// The HUD's small clock of the world's hour: the phase of the day by name
// and colour, the hour as hh:mm (minutes cut, never rounded up) and a disc
// that fills clockwise from 12 o'clock over the 24 hours. It only shows
// what `TimeOfDay` holds, on every hour change and language change.
class DayClock final : public engine::PanelContainer {
public:
    static constexpr const char* NOME = "DayClock";
    static constexpr double LADO = 132.0;
    static constexpr double ALTURA = 34.0;
    static constexpr double RAIO = 11.0;
    static constexpr engine::Color MANHA = engine::Color::rgba8(0xff, 0xd4, 0x79);
    static constexpr engine::Color TARDE = engine::Color::rgba8(0xff, 0x9a, 0x5c);
    static constexpr engine::Color NOITE = engine::Color::rgba8(0x7f, 0x8f, 0xd6);
    static constexpr int PASSOS_POR_VOLTA = 48;
    static constexpr int SEGMENTOS_DO_ARO = 32;

    DayClock();

    static engine::Color cor_de(TimeOfDay::Fase fase);
    // "hh:mm" of an hour in [0, 24).
    static std::string texto_da_hora(double h);
    // The steps of the disc's sector; 0 when no sector is drawn.
    static int passos_do_setor(double h);

    void mostrar(double h);
    const engine::Label* rotulo_da_fase() const { return _fase; }
    const engine::Label* rotulo_da_hora() const { return _hora; }

private:
    void _ready() override;
    void _desenhar_disco();
    double _hora_atual() const;

    engine::Control* _disco = nullptr;
    engine::Label* _fase = nullptr;
    engine::Label* _hora = nullptr;
};

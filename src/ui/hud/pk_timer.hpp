#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/label.hpp"

// The HUD's countdown of the player's own skull: shown while the player has
// one with time left, as mm:ss, or hh:mm:ss from an hour up. It reads the
// PvP snapshot of the local player (the server's copy on a client) every
// 0.1 s of frame time, shown or not.
class PkTimer final : public engine::Label {
public:
    static constexpr const char* NOME = "PkTimer";
    static constexpr double INTERVALO = 0.1;

    PkTimer();

    void refresh();
    static std::string format_time(int64_t seconds);

private:
    void _process(double delta) override;

    double _proxima = 0.0;
};

/*
 * Turns the local player's PvP snapshot into a countdown label. Frame time drives the polling, and
 * each poll hides the label or gives it the formatted time.
 */
#include "src/ui/hud/pk_timer.hpp"

#include <cmath>
#include <cstdio>

#include "src/game_state/game_state.hpp"
#include "src/ui/hud/pvp_button.hpp"
#include "src/ui/ui_kit.hpp"

PkTimer::PkTimer() : engine::Label(NOME) {
    set_mouse_filter(MouseFilter::IGNORE);
    add_theme_color_override("font_color", UiKit::GOLD);
    set_auto_translate(false);
    set_visible(false);
}

// Negative input counts as zero. 3599 gives "59:59" and 3600 gives "01:00:00".
std::string PkTimer::format_time(int64_t seconds) {
    const int64_t s = std::max<int64_t>(0, seconds);
    char texto[32];
    if (s >= 3600) {
        std::snprintf(texto, sizeof texto, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    } else {
        std::snprintf(texto, sizeof texto, "%02lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    }
    return texto;
}

void PkTimer::_process(double delta) {
    _proxima -= delta;
    // Starts at zero, so the first frame already refreshes.
    if (_proxima <= 0.0) {
        _proxima = INTERVALO;
        refresh();
    }
}

void PkTimer::refresh() {
    const engine::Variant estado = PvpButton::estado_do_jogador(*this);
    if (estado.is_null()) {
        set_visible(false);
        return;
    }
    // Rounding up keeps "00:01" on screen through the last fraction of a second; the label hides
    // once nothing is left.
    const auto segundos = static_cast<int64_t>(std::ceil(engine::read_real(estado, "pk_left")));
    const bool mostra = engine::read_int(estado, "pk") != 0 && segundos > 0;
    set_visible(mostra);
    if (mostra) {
        // Text is set only when it differs, as several polls fall within one second.
        if (const std::string t = format_time(segundos); t != get_text()) {
            set_text(t);
        }
    }
}

/*
 * Turns a drag on a round pad into one of eight steps, polled through `passo`. Finger events
 * arrive through the router and mouse events through `_gui_input`; both end in `_mover_para`,
 * which updates knob, direction and sector together, or in `reset_input`, which clears them.
 * `_segurando` says the pad is held and `_toque` by which finger, -1 during a mouse hold, so
 * neither input takes over the other's hold.
 */
#include "src/ui/hud/manche.hpp"

#include <cmath>
#include <numbers>

#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "src/game_state/game_state.hpp"
#include "src/ui/ui_kit.hpp"

using engine::InputEvent;
using engine::Vector2;

namespace {

constexpr double GRAUS_POR_SETOR = 45.0;
constexpr double RAIO = Manche::LADO / 2.0 - 2.0;
constexpr engine::Color DISCO{0.0f, 0.0f, 0.0f, 0.35f};
constexpr engine::Color BORDA{1.0f, 1.0f, 1.0f, 0.22f};
constexpr engine::Color ANEL{1.0f, 1.0f, 1.0f, 0.10f};
constexpr engine::Color PUNHO_CHEIO{1.0f, 1.0f, 1.0f, 0.30f};
constexpr engine::Color PUNHO_PARADO{1.0f, 1.0f, 1.0f, 0.55f};

}  // namespace

Manche::Manche() : engine::Control("Manche") {
    set_custom_minimum_size({LADO, LADO});
    set_tooltip_text(DICA);
    set_mouse_filter(MouseFilter::STOP);
}

// Both checks matter: `_setor` is -1 at rest, which is no valid index, and `direcao` is public, so
// zeroing it from outside also stops the step.
engine::Vector2i Manche::passo() const {
    if (_setor < 0 || (direcao.x == 0.0 && direcao.y == 0.0)) {
        return {0, 0};
    }
    return PASSOS[static_cast<std::size_t>(_setor)];
}

// A held sector wins while the angle is within 22.5 + 9 = 31.5 degrees of its centre. Held in
// sector 0, 31 degrees stays 0 while 32 rounds to 1; with nothing held, 23 degrees is already 1.
int Manche::setor_de(double graus, int atual) {
    if (atual >= 0) {
        double distancia = std::fmod(std::fabs(graus - atual * GRAUS_POR_SETOR), 360.0);
        // The shorter way round: 350 degrees against sector 0 is 10 apart, not 350.
        if (distancia > 180.0) {
            distancia = 360.0 - distancia;
        }
        if (distancia <= GRAUS_POR_SETOR / 2.0 + HISTERESE_GRAUS) {
            return atual;
        }
    }
    const auto k = static_cast<int>(std::round(graus / GRAUS_POR_SETOR));
    // Rounding can reach 8, as 350 / 45 does, and that wraps to 0; adding 8 brings a negative
    // remainder into range.
    return ((k % 8) + 8) % 8;
}

void Manche::reset_input() {
    _segurando = false;
    _toque = -1;
    _setor = -1;
    _punho = {};
    direcao = {};
    queue_redraw();
}

void Manche::_ready() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().connect(
            engine::InputRouter::Stage::INPUT, [this](const InputEvent& e) { _on_entrada(e); }, this);
    }
    visibility_changed.connect(
        [this] {
            if (!is_visible_in_tree()) {
                reset_input();
            }
        },
        this);
}

bool Manche::_editando() const {
    const GameState* estado = GameState::de(*this);
    return estado && estado->editing_hud;
}

void Manche::_mover_para(Vector2 local) {
    Vector2 puxao = local - get_size() * 0.5;
    const double comprimento = std::hypot(puxao.x, puxao.y);
    if (comprimento > CURSO) {
        puxao = puxao * (CURSO / comprimento);
    }
    _punho = puxao;
    const double forca = std::min(comprimento, CURSO) / std::max(1.0, CURSO);
    // Read before `direcao` is overwritten below, as it picks the threshold: from rest the pull
    // must reach 0.3 of 44, or 13.2 pixels; once moving, it stops only under 0.21, or 9.24 pixels.
    const bool parado = direcao.x == 0.0 && direcao.y == 0.0;
    const double limiar = parado ? ZONA_MORTA : ZONA_MORTA * SAIDA_DA_ZONA_MORTA;
    if (forca < limiar) {
        direcao = {};
        // Forgetting the sector lets the next pull take the nearest one, without favouring the
        // old.
        _setor = -1;
    } else {
        direcao = puxao * (1.0 / std::hypot(puxao.x, puxao.y));
        const double graus = std::atan2(puxao.y, puxao.x) * 180.0 / std::numbers::pi;
        _setor = setor_de(graus < 0.0 ? graus + 360.0 : graus, _setor);
    }
    queue_redraw();
}

void Manche::_on_entrada(const InputEvent& event) {
    if (event.type == InputEvent::Type::FOCUS) {
        if (!event.pressed && _segurando) {
            reset_input();  // the player switched away: stop at once
        }
        return;
    }
    if (_editando()) {
        if (_segurando) {
            reset_input();
        }
        return;
    }
    if (!is_visible_in_tree()) {
        return;
    }
    engine::InputHub* hub = engine::InputHub::of(*this);
    const Vector2 local = event.position - get_global_position();
    if (event.type == InputEvent::Type::SCREEN_TOUCH && event.pressed) {
        // At a size of 112 the touch area runs from -28 to 140 on both axes, a square around the
        // round pad.
        const engine::Rect2 area{{-FOLGA_DE_TOQUE, -FOLGA_DE_TOQUE},
                                 get_size() + Vector2{2 * FOLGA_DE_TOQUE, 2 * FOLGA_DE_TOQUE}};
        if (_toque >= 0 || _segurando || !area.has_point(local)) {
            return;
        }
        _toque = event.touch_index;
        _segurando = true;
        _mover_para(local);
    } else if (event.type == InputEvent::Type::SCREEN_DRAG && _toque >= 0 && event.touch_index == _toque) {
        _mover_para(local);
    } else if (event.type == InputEvent::Type::SCREEN_TOUCH && _toque >= 0 && event.touch_index == _toque) {
        reset_input();
    } else {
        // Events of other fingers leave here, before anything marks them as handled.
        return;
    }
    if (hub) {
        hub->router().set_input_as_handled();
    }
}

void Manche::_gui_input(const InputEvent& event) {
    if (_editando()) {
        return;
    }
    if (event.type == InputEvent::Type::MOUSE_BUTTON && event.button == engine::MouseButton::LEFT) {
        accept_event();
        // A stick already held (by a finger) ignores the button.
        if (event.pressed && !_segurando) {
            _segurando = true;
            _mover_para(event.position);
        } else if (!event.pressed && _segurando && _toque < 0) {
            reset_input();
        }
    } else if (event.type == InputEvent::Type::MOUSE_MOTION && _segurando && _toque < 0) {
        accept_event();
        _mover_para(event.position);
    }
}

void Manche::_draw() {
    const Vector2 centro = get_size() * 0.5;
    draw_circle(centro, RAIO, DISCO);
    draw_circle(centro, RAIO, BORDA, false, 2.0);
    draw_circle(centro, RAIO * ZONA_MORTA, ANEL, false, 1.0);
    // Asking `passo` keeps the gold rim in line with the step actually reported.
    const bool ativo = passo() != engine::Vector2i{0, 0};
    draw_circle(centro + _punho, PUNHO, PUNHO_CHEIO);
    draw_circle(centro + _punho, PUNHO, ativo ? UiKit::GOLD : PUNHO_PARADO, false, 2.0);
}

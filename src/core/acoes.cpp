/*
 * Registers the default keys, mouse button and touch for the game's named actions. `instalar`
 * passes each one through `acao`, which skips names already in the map, so a repeated call adds
 * nothing. All the defaults of an action must therefore stand in one `acao` call, as a second call
 * with the same name is ignored.
 */
#include "src/core/acoes.hpp"

#include <initializer_list>

#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"

namespace {

// Physical keys as the platform numbers them (SDL scancodes), so the game
// needs no SDL header.
namespace tecla {
// A scancode stands for a place on the keyboard, not the letter printed there, so W, A, S and D
// keep their shape on other layouts.
constexpr int A = 4;
constexpr int D = 7;
constexpr int E = 8;
constexpr int I = 12;
constexpr int M = 16;
constexpr int O = 18;
constexpr int S = 22;
constexpr int W = 26;
constexpr int UM = 30;
constexpr int DOIS = 31;
constexpr int TRES = 32;
constexpr int QUATRO = 33;
constexpr int ENTER = 40;
constexpr int ESCAPE = 41;
constexpr int ESPACO = 44;
constexpr int F1 = 58;
constexpr int F10 = 67;
constexpr int DIREITA = 79;
constexpr int ESQUERDA = 80;
constexpr int BAIXO = 81;
constexpr int CIMA = 82;
constexpr int ENTER_NUMERICO = 88;
}  // namespace tecla

engine::InputEvent com_shift(engine::InputEvent e) {
    e.shift = true;
    return e;
}

void acao(engine::InputMap& mapa, std::string_view nome, std::initializer_list<engine::InputEvent> ligacoes) {
    // An action that is present but has no bindings is also left alone, so a cleared one does not
    // get its defaults back.
    if (mapa.has_action(nome)) {
        return;
    }
    mapa.add_action(nome);
    for (const engine::InputEvent& e : ligacoes) {
        mapa.action_add_event(nome, e);
    }
}

}  // namespace

void Acoes::instalar(engine::InputMap& mapa) {
    using engine::InputEvent;
    acao(mapa, MOVE_TO_POINT,
         {InputEvent::mouse_button(engine::MouseButton::LEFT), InputEvent::touch(-1, true, {})});
    acao(mapa, MOVE_UP, {InputEvent::key(tecla::W), InputEvent::key(tecla::CIMA)});
    acao(mapa, MOVE_DOWN, {InputEvent::key(tecla::S), InputEvent::key(tecla::BAIXO)});
    acao(mapa, MOVE_LEFT, {InputEvent::key(tecla::A), InputEvent::key(tecla::ESQUERDA)});
    acao(mapa, MOVE_RIGHT, {InputEvent::key(tecla::D), InputEvent::key(tecla::DIREITA)});
    acao(mapa, INTERACT, {InputEvent::key(tecla::E)});
    acao(mapa, ABILITY_SLOT_1, {InputEvent::key(tecla::UM)});
    acao(mapa, ABILITY_SLOT_2, {InputEvent::key(tecla::DOIS)});
    acao(mapa, UI_CANCEL, {InputEvent::key(tecla::ESCAPE)});
    acao(mapa, ADMIN_PANEL, {InputEvent::key(tecla::F10)});
    acao(mapa, QUICK_SLOT_1, {InputEvent::key(tecla::TRES)});
    acao(mapa, QUICK_SLOT_2, {InputEvent::key(tecla::QUATRO)});
    acao(mapa, TOGGLE_INVENTORY, {InputEvent::key(tecla::I)});
    acao(mapa, TOGGLE_MAP, {InputEvent::key(tecla::M)});
    acao(mapa, CONVERSAR, {InputEvent::key(tecla::ENTER)});
    acao(mapa, TOGGLE_CONFIG, {InputEvent::key(tecla::O)});
    acao(mapa, DEBUG_TOGGLE, {com_shift(InputEvent::key(tecla::F1))});
    // `acao` checks names and not keys, so keys may be shared: ENTER also serves CONVERSAR, and
    // the side arrows below also serve movement.
    acao(mapa, UI_ACCEPT,
         {InputEvent::key(tecla::ENTER), InputEvent::key(tecla::ENTER_NUMERICO), InputEvent::key(tecla::ESPACO)});
    acao(mapa, UI_LEFT, {InputEvent::key(tecla::ESQUERDA)});
    acao(mapa, UI_RIGHT, {InputEvent::key(tecla::DIREITA)});
}

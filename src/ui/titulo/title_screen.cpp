/*
 * Shows the opening menu, reports one choice through a signal and then removes itself. Each button
 * is made by `_botao`, which ties it either to a signal or, when given none, to the settings
 * window. `tem_save` is read only while the menu is built, on the first entry into the tree, so it
 * has to be set before that.
 */
#include "src/ui/titulo/title_screen.hpp"

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/ui/config/config_panel.hpp"
#include "src/ui/ui_kit.hpp"

namespace {

constexpr double LARGURA_DO_BOTAO = 220.0;
constexpr double ALTURA_DO_BOTAO = 34.0;
constexpr int FONTE_DO_BOTAO = 14;

}  // namespace

TitleScreen::TitleScreen() : engine::CanvasLayer(NOME, CAMADA) {}

void TitleScreen::_enter_tree() {
    engine::CanvasLayer::_enter_tree();
    if (!_montada) {
        _montada = true;
        _montar();
    }
}

void TitleScreen::_montar() {
    engine::VBoxContainer* coluna = UiKit::centered_frame(*this, 16.0, true, 0.0);
    coluna->add_theme_constant_override("separation", 10);
    coluna->add_child(UiKit::label("QUORIM", 28, UiKit::GOLD))->set_name("Title");
    if (tem_save) {
        coluna->add_child(UiKit::label("TEXT_A_SAVED_GAME_WAS_FOUND", 12, UiKit::TEXT))->set_name("SavedGame");
        _botao(*coluna, "TEXT_CONTINUE", &continuar);
    }
    _botao(*coluna, "TEXT_NEW_GAME", &nova_partida);
    _botao(*coluna, "TEXT_PLAY_ONLINE", &jogar_online);
    // With no signal this button leaves the choice open, and the menu stays.
    _botao(*coluna, CONFIGURACAO, nullptr);
    if (tem_save) {
        coluna->add_child(UiKit::label(AVISO, 10, UiKit::WARN))->set_name("Warning");
    }
}

void TitleScreen::_botao(engine::VBoxContainer& coluna, const std::string& texto, engine::Signal<>* sinal) {
    std::unique_ptr<engine::Button> botao = UiKit::action_button(
        texto,
        [this, sinal] {
            if (!sinal) {
                _abrir_configuracao();
                return;
            }
            // One choice only: the screen is on its way out.
            if (_escolhida) {
                return;
            }
            // Set before the signal goes out, so a listener that triggers another button cannot
            // bring about a second choice.
            _escolhida = true;
            sinal->emit();
            // The freeing is queued because this code runs inside the press of a button that the
            // screen owns.
            queue_free();
        },
        false, ALTURA_DO_BOTAO);
    // The node is named after the text passed in, so "TEXT_NEW_GAME" finds its button in any
    // language.
    botao->set_name(texto);
    botao->set_custom_minimum_size({LARGURA_DO_BOTAO, ALTURA_DO_BOTAO});
    botao->add_theme_font_size_override("font_size", FONTE_DO_BOTAO);
    if (!sinal) {
        botao->set_auto_translate(false);
    }
    coluna.add_child(std::move(botao));
}

void TitleScreen::_abrir_configuracao() {
    // One window at a time: it blocks the screen beneath until it closes.
    if (!get_node_or_null(ConfigPanel::NOME)) {
        add_child(std::make_unique<ConfigPanel>());
    }
}

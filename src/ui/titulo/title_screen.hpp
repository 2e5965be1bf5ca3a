#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class Button;
class VBoxContainer;
}  // namespace engine

// A title menu: continue a saved game, start a new one, play online, or
// open the settings. It only shows the choices and says which was made;
// after a choice it frees itself at the end of the frame. Nothing in the
// game opens it yet: an opener sets `tem_save` before adding it and
// decides what each signal leads to.
class TitleScreen final : public engine::CanvasLayer {
public:
    static constexpr const char* NOME = "TitleScreen";
    static constexpr int CAMADA = 40;
    static constexpr const char* AVISO = "TEXT_STARTING_OVER_DELETES_THE_SAVED_GAME";
    // The settings button's caption is fixed, not a key.
    static constexpr const char* CONFIGURACAO = "Configuracao";

    TitleScreen();

    // Read once, when the screen builds itself on entering the tree.
    bool tem_save = false;

    engine::Signal<> continuar;
    engine::Signal<> nova_partida;
    engine::Signal<> jogar_online;

private:
    void _enter_tree() override;

    void _montar();
    void _botao(engine::VBoxContainer& coluna, const std::string& texto, engine::Signal<>* sinal);
    void _abrir_configuracao();

    bool _montada = false;
    bool _escolhida = false;
};

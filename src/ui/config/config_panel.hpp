#pragma once

#include <map>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class HSlider;
class Label;
class CheckBox;
}  // namespace engine

// The small settings window of the screens before the game: a volume slider
// per audio bus and the full-screen switch. Its opener adds it as a child;
// it dims and blocks everything beneath, keeps working while the game is
// paused, and changes apply at once but reach the file only when it closes
// (the close button or an untaken "ui_cancel"), after which it frees itself.
class ConfigPanel final : public engine::CanvasLayer {
public:
    static constexpr const char* NOME = "ConfigPanel";
    static constexpr int CAMADA = 45;
    static constexpr double MARGEM = 16.0;
    static constexpr int ESPACO = 10;
    static constexpr double LARGURA_MINIMA = 420.0;
    static constexpr double PASSO = 0.05;
    static constexpr double ALTURA_DO_SLIDER = 20.0;
    static inline const std::map<std::string, std::string> LEGENDAS = {
        {"Master", "TEXT_MASTER_VOLUME"}, {"SFX", "TEXT_SOUND_EFFECTS"}, {"Musica", "TEXT_MUSIC"}};

    ConfigPanel();

    // Saves the settings, announces the closing and frees the window at the
    // end of the frame; again changes nothing.
    void fechar_tela();
    engine::Signal<> fechado;

    // "TEXT_MUTED" at the silence, else the rounded percentage ("15%").
    static std::string texto_do_volume(double valor);
    // The rounded percentage alone ("15%", "0%").
    static std::string por_cento(double valor);

    engine::HSlider* slider(const std::string& barramento) const;
    engine::Label* valor(const std::string& barramento) const;
    engine::CheckBox* tela_cheia() const { return _tela_cheia; }

private:
    void _ready() override;
    void _exit_tree() override;
    void _montar();
    void _on_slider_value_changed(const std::string& barramento, double valor);

    std::map<std::string, engine::HSlider*> _sliders;
    std::map<std::string, engine::Label*> _valores;
    engine::CheckBox* _tela_cheia = nullptr;
    engine::InputRouter::Connection _conexao = 0;
    bool _fechado = false;
};

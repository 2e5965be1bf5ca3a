/*
 * Builds a modal settings layer and ties its controls to `Settings`. `_ready` creates the
 * controls, listens for the cancel action and emits `ui_modal_changed` with true; the close button
 * and the cancel action both lead to `fechar_tela`, which saves and emits false. The settings,
 * event bus, input hub and audio director are looked up where they are used, and a step whose
 * service is absent is skipped. Sliders and value labels are kept by bus name for the callbacks
 * and accessors.
 */
#include "src/ui/config/config_panel.hpp"

#include <cmath>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "src/audio_director/audio_director.hpp"
#include "src/core/acoes.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_kit.hpp"

ConfigPanel::ConfigPanel() : engine::CanvasLayer(NOME, CAMADA) {
    set_process_mode(ProcessMode::ALWAYS);
}

std::string ConfigPanel::texto_do_volume(double valor) {
    // At or below the silence level the result is a text key, not a percentage.
    if (valor <= Settings::SILENCIO) {
        return "TEXT_MUTED";
    }
    return por_cento(valor);
}

std::string ConfigPanel::por_cento(double valor) {
    // Rounded because the product can land just under a whole number: 0.29 * 100 is 28.999... in a
    // double, which a plain cast would show as 28%.
    return engine::format_printf("%d%%", {static_cast<int64_t>(std::lround(valor * 100.0))});
}

// Null for a bus that has no slider; `find` avoids adding an empty entry.
engine::HSlider* ConfigPanel::slider(const std::string& barramento) const {
    const auto it = _sliders.find(barramento);
    return it == _sliders.end() ? nullptr : it->second;
}

engine::Label* ConfigPanel::valor(const std::string& barramento) const {
    const auto it = _valores.find(barramento);
    return it == _valores.end() ? nullptr : it->second;
}

void ConfigPanel::_ready() {
    _montar();
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        _conexao = hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED,
            [this, hub](const engine::InputEvent& e) {
                // The node lives on until its queued free runs, so `_fechado` keeps a second
                // cancel in that gap from being consumed here.
                if (!_fechado && hub->input().is_action_event_pressed(e, Acoes::UI_CANCEL)) {
                    hub->router().set_input_as_handled();
                    fechar_tela();
                }
            },
            this);
    }
    if (EventBus* bus = EventBus::de(*this)) {
        bus->ui_modal_changed.emit(true);
    }
}

// The handler captures `this` and the hub, so it must not stay connected once the panel has left
// the tree.
void ConfigPanel::_exit_tree() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().disconnect(_conexao);
    }
    _conexao = 0;
}

void ConfigPanel::_montar() {
    Settings* settings = Settings::de(*this);
    engine::VBoxContainer* coluna = UiKit::centered_frame(*this, MARGEM, true, LARGURA_MINIMA);
    coluna->add_theme_constant_override("separation", ESPACO);
    coluna->add_child(UiKit::title("TEXT_SETTINGS_471"));
    // A bus added to `BARRAMENTOS` also needs an entry in `LEGENDAS` and `VOLUMES_PADRAO`: `at`
    // throws on a missing key, the latter only when there are no settings.
    for (const char* bus : Settings::BARRAMENTOS) {
        const std::string nome = bus;
        const double atual = settings ? settings->volumes[nome] : Settings::VOLUMES_PADRAO.at(nome);
        auto grupo = std::make_unique<engine::VBoxContainer>(std::string("Grupo") + bus);
        grupo->add_theme_constant_override("separation", 2);
        auto linha = std::make_unique<engine::HBoxContainer>("Linha");
        auto legenda = UiKit::label(LEGENDAS.at(nome), 13, UiKit::TEXT, false);
        legenda->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        linha->add_child(std::move(legenda));
        auto valor_ = UiKit::label(texto_do_volume(atual), 13, UiKit::GOLD, false);
        valor_->set_horizontal_alignment(engine::Label::HAlign::RIGHT);
        // `add_child` takes ownership and hands back the pointer, so the maps only borrow controls
        // that the tree owns.
        _valores[nome] = linha->add_child(std::move(valor_));
        grupo->add_child(std::move(linha));
        auto slider_ = std::make_unique<engine::HSlider>("Slider");
        slider_->set_theme(UiKit::game_theme());
        slider_->set_min(0.0);
        slider_->set_max(1.0);
        slider_->set_step(PASSO);
        slider_->set_custom_minimum_size({0.0, ALTURA_DO_SLIDER});
        // Set silently and before connecting, so opening the window neither writes the volumes
        // back nor plays the click.
        slider_->set_value_no_signal(atual);
        slider_->value_changed.connect([this, nome](double v) { _on_slider_value_changed(nome, v); }, this);
        _sliders[nome] = grupo->add_child(std::move(slider_));
        coluna->add_child(std::move(grupo));
    }
    coluna->add_child(UiKit::rule());
    auto tela = UiKit::toggle("TEXT_FULLSCREEN", settings && settings->tela_cheia, [this](bool ligada) {
        if (Settings* s = Settings::de(*this)) {
            s->definir_tela_cheia(ligada);
        }
    });
    tela->add_theme_font_size_override("font_size", 14);
    _tela_cheia = coluna->add_child(std::move(tela));
    coluna->add_child(UiKit::rule());
    coluna->add_child(UiKit::action_button("TEXT_CLOSE", [this] { fechar_tela(); }, true, 34.0));
    coluna->add_child(UiKit::label("TEXT_ESC_TO_CLOSE_330", 10, UiKit::DIM, true));
}

// Applies the volume first, then updates the label, then clicks. The label is used without a null
// check, which holds because `_montar` stores one for each bus before connecting its slider.
void ConfigPanel::_on_slider_value_changed(const std::string& barramento, double v) {
    if (Settings* s = Settings::de(*this)) {
        s->definir_volume(barramento, v);
    }
    _valores[barramento]->set_text(texto_do_volume(v));
    // The music's own slider stays quiet: a click would sound over the track it sets.
    if (barramento != "Musica") {
        if (AudioDirector* diretor = AudioDirector::de(*this)) {
            diretor->tocar("clique");
        }
    }
}

// The flag goes up first, so a listener that calls back in returns at once. Saving comes before
// `fechado`, so its listeners run after the settings were written. The free is queued because the
// call may come from this panel's own button or input handler, which must still return into a live
// object.
void ConfigPanel::fechar_tela() {
    if (_fechado) {
        return;
    }
    _fechado = true;
    if (Settings* s = Settings::de(*this)) {
        s->salvar();
    }
    if (EventBus* bus = EventBus::de(*this)) {
        bus->ui_modal_changed.emit(false);
    }
    fechado.emit();
    queue_free();
}

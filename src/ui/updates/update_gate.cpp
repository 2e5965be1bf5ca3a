/*
 * Shows the update screen: a centred panel with a status line, a detail line, a progress bar and
 * up to three buttons. It does no updating itself; its owner reports progress through `set_status`
 * and the outcome through `show_result` or `show_ready`, and hears the player's choice through the
 * signals the buttons emit. `_ready` builds the widgets and only then sets the first status. Until
 * `_built` is set, those three calls return without effect, because the widgets they write to do
 * not exist yet.
 */
#include "src/ui/updates/update_gate.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/color.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

// The screen's own palette: the interface kit's colours of the same names
// are other values.
const engine::Color BG = engine::Color::rgba8(0x10, 0x0d, 0x10);
const engine::Color PANEL = engine::Color::rgba8(0x19, 0x14, 0x18);
const engine::Color BORDER = engine::Color::rgba8(0x40, 0x30, 0x39);
const engine::Color GOLD = engine::Color::rgba8(0xc8, 0xa6, 0x50);
const engine::Color TEXT = engine::Color::rgba8(0xec, 0xe6, 0xdd);
const engine::Color MUTED = engine::Color::rgba8(0xa3, 0x98, 0x90);
const engine::Color BUTTON = engine::Color::rgba8(0x21, 0x1a, 0x1f);
const engine::Color BUTTON_HOVER = engine::Color::rgba8(0x30, 0x24, 0x2a);

constexpr double PANEL_WIDTH = 440;
constexpr double PANEL_MIN_WIDTH = 280;
constexpr double SCREEN_MARGIN = 36;
constexpr double PANEL_HEIGHT = 250;
constexpr double DEFAULT_SCREEN_WIDTH = 800;  // without an interface to ask

// Creates a child of type T and hands it to `pai`, which owns it from then on. The pointer
// returned is only borrowed.
template <class T, class... A>
T* por(engine::Node* pai, A&&... args) {
    return pai->add_child(std::make_unique<T>(std::forward<A>(args)...));
}

engine::Label* rotulo(engine::Node* pai, const char* nome, engine::FontFace face, int tamanho, engine::Color cor) {
    auto* l = por<engine::Label>(pai, nome);
    l->set_auto_translate(false);  // texts are resolved once, when set
    l->add_theme_font_override("font", face);
    l->add_theme_font_size_override("font_size", tamanho);
    l->add_theme_color_override("font_color", cor);
    l->set_horizontal_alignment(engine::Label::HAlign::CENTER);
    return l;
}

// The caption is resolved here, once, in the language active when the screen is built. Automatic
// translation is off so that the finished text is not treated as a key again. The button starts
// hidden and waits for `_show_buttons`.
engine::Button* botao(engine::Node* pai, const char* nome, const char* chave) {
    auto* b = por<engine::Button>(pai, nome, UiLocale::text(chave));
    b->set_auto_translate(false);
    b->set_custom_minimum_size({112, 42});
    b->add_theme_font_override("font", engine::FontFace::SANS);
    b->add_theme_font_size_override("font_size", 17);
    engine::StyleBox normal = engine::StyleBox::make_flat(BUTTON, 0);
    normal.set_border_width_all(1);
    normal.border_color = GOLD;
    normal.corner_radius = 3;
    normal.content_margin[engine::SIDE_LEFT] = 12;
    normal.content_margin[engine::SIDE_RIGHT] = 12;
    // Copied after `normal` is complete, so border, corners and margins are the same and the
    // button does not change size under the pointer; only the fill differs.
    engine::StyleBox sob = normal;
    sob.bg_color = BUTTON_HOVER;
    b->add_theme_stylebox_override("normal", normal);
    b->add_theme_stylebox_override("hover", sob);
    b->add_theme_stylebox_override("pressed", sob);
    b->add_theme_stylebox_override("focus", engine::StyleBox::make_empty());
    b->add_theme_color_override("font_color", TEXT);
    b->add_theme_color_override("font_hover_color", GOLD);
    b->add_theme_color_override("font_pressed_color", GOLD);
    b->hide();
    return b;
}

}  // namespace

// The registry keeps a factory, so a new gate is made whenever the scene is requested.
void UpdateGate::registrar_cena(engine::SceneRegistry& registry) {
    registry.register_scene(CENA, [] { return std::make_unique<UpdateGate>(); });
}

UpdateGate::UpdateGate() : engine::CanvasLayer(NOME, LAYER) {}

UpdateGate::~UpdateGate() = default;

engine::Label* UpdateGate::status_label() const { return _status.get(); }
engine::Label* UpdateGate::detail_label() const { return _detail.get(); }
engine::ProgressBar* UpdateGate::progress_bar() const { return _bar.get(); }
engine::Button* UpdateGate::retry_button() const { return _retry.get(); }
engine::Button* UpdateGate::continue_button() const { return _continue.get(); }
engine::Button* UpdateGate::get_app_button() const { return _get_app.get(); }

void UpdateGate::_ready() {
    // Must come first: `set_status` ignores calls made before the widgets are built.
    _build();
    set_status("UPDATER_CHECKING");
}

void UpdateGate::_build() {
    auto* fundo = por<engine::ColorRect>(this, "Fundo", BG);
    fundo->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FULL_RECT);
    auto* centro = por<engine::CenterContainer>(this, "Centro");
    centro->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FULL_RECT);

    // Sized once for the screen it opens on.
    const engine::Gui* gui = fundo->get_gui();
    // Without an interface to ask, the default of 800 leads to the full panel width.
    const double largura_da_tela = gui ? gui->get_viewport_size().x : DEFAULT_SCREEN_WIDTH;
    auto* painel = por<engine::PanelContainer>(centro, "Painel");
    // The width follows the screen less its margin, held between 280 and 440. A screen 800 wide
    // gives 764, cut to 440; 360 gives 324; 300 gives 264, raised to 280.
    painel->set_custom_minimum_size(
        {std::min(PANEL_WIDTH, std::max(PANEL_MIN_WIDTH, largura_da_tela - SCREEN_MARGIN)), PANEL_HEIGHT});
    engine::StyleBox estilo = engine::StyleBox::make_flat(PANEL, 0);
    estilo.set_border_width_all(2);
    estilo.border_color = BORDER;
    estilo.corner_radius = 4;
    estilo.content_margin = {26, 24, 26, 24};
    painel->add_theme_stylebox_override("panel", estilo);

    auto* coluna = por<engine::VBoxContainer>(painel, "Coluna");
    coluna->add_theme_constant_override("separation", 14);
    auto* titulo = rotulo(coluna, "Titulo", engine::FontFace::TITLE, 38, GOLD);
    titulo->set_text("QUORIM");
    auto* regua = por<engine::ColorRect>(coluna, "Regua", BORDER);
    regua->set_custom_minimum_size({0, 2});
    auto* status = rotulo(coluna, "Status", engine::FontFace::SANS, 21, TEXT);
    // Translated messages differ in length, so the line wraps instead of widening the panel, and
    // the minimum height keeps the rows below steady for texts that fit in it.
    status->set_autowrap(true);
    status->set_custom_minimum_size({0, 44});
    _status = status;
    _detail = rotulo(coluna, "Detalhe", engine::FontFace::SANS, 16, MUTED);
    auto* barra = por<engine::ProgressBar>(coluna, "Barra");
    barra->set_custom_minimum_size({0, 16});
    barra->set_show_percentage(false);
    engine::StyleBox trilho = engine::StyleBox::make_flat(BUTTON, 0);
    trilho.set_border_width_all(1);
    trilho.border_color = BORDER;
    trilho.corner_radius = 3;
    engine::StyleBox cheio = engine::StyleBox::make_flat(GOLD, 0);
    cheio.corner_radius = 3;
    barra->add_theme_stylebox_override("background", trilho);
    barra->add_theme_stylebox_override("fill", cheio);
    // Hidden until `set_status` reports a stage that uses it.
    barra->hide();
    _bar = barra;
    auto* linha = por<engine::HBoxContainer>(coluna, "Botoes");
    linha->set_alignment(engine::BoxContainer::Alignment::CENTER);
    linha->add_theme_constant_override("separation", 10);
    _retry = botao(linha, "Retry", "UPDATER_RETRY");
    _continue = botao(linha, "Continue", "UPDATER_CONTINUE");
    _get_app = botao(linha, "GetApp", "UPDATER_GET_APP");
    _retry->pressed.connect([this] { retry_requested.emit(); }, this);
    _continue->pressed.connect([this] { continue_requested.emit(); }, this);
    // Reads `_app_url` when pressed, not when connected, so it sends the address from the latest
    // `show_result`.
    _get_app->pressed.connect([this] { app_download_requested.emit(_app_url); }, this);
    // Last on purpose: the public methods take this flag as proof that all the widgets exist.
    _built = true;
}

// Chooses the look of the detail line and bar from the key itself, not from the translated text,
// so renaming one of the compared keys has to be done here too. Keys not named below show the
// message alone. The byte counts matter only while downloading.
void UpdateGate::set_status(const std::string& key, int64_t downloaded, int64_t total) {
    if (!_built) {
        return;
    }
    _status->set_text(UiLocale::text(key));
    engine::ProgressBar* barra = _bar.get();
    if (key == "UPDATER_DOWNLOADING" && total > 0) {
        char detalhe[64];
        // `snprintf` is bounded by the buffer and ends the text with a null, so very large counts
        // would be cut short, not overrun it.
        std::snprintf(detalhe, sizeof detalhe, "%.1f / %.1f MiB", static_cast<double>(downloaded) / MIB,
                      static_cast<double>(total) / MIB);
        _detail->set_text(detalhe);
        // Leaves the indeterminate state that an earlier call without a total may have set. The
        // maximum goes in before the value, so the value is set against the current total: 50 of
        // 200 fills a quarter.
        barra->set_indeterminate(false);
        barra->set_max(static_cast<double>(total));
        barra->set_value(static_cast<double>(downloaded));
        barra->show();
    } else if (key == "UPDATER_DOWNLOADING") {
        _detail->set_text(UiLocale::text("UPDATER_PREPARING_DOWNLOAD"));
        barra->set_indeterminate(true);
        barra->show();
    } else if (key == "UPDATER_VERIFYING") {
        _detail->set_text("");
        barra->set_indeterminate(true);
        barra->show();
    } else {
        _detail->set_text("");
        // Reset even though the bar is being hidden, so it does not reappear in the indeterminate
        // state.
        barra->set_indeterminate(false);
        barra->hide();
    }
}

// Ends an attempt with a message and choices. Retry is offered in every case, continuing only if
// the caller allows it, and the app download only when there is an address to send.
void UpdateGate::show_result(const std::string& message_key, bool may_continue, const std::string& app_url) {
    if (!_built) {
        return;
    }
    _show_end(message_key);
    // Stored before its button is shown, so a press cannot send an earlier address.
    _app_url = app_url;
    _show_buttons(true, may_continue, !app_url.empty());
}

// Ends with a message and no buttons, since nothing is left for the player to choose.
void UpdateGate::show_ready(const std::string& message_key) {
    if (!_built) {
        return;
    }
    _show_end(message_key);
    _show_buttons(false, false, false);
}

// Shared by both endings: clears the traces of progress so that old counts do not stand beside the
// final message. It does not check `_built`; its callers already have.
void UpdateGate::_show_end(const std::string& message_key) {
    _status->set_text(UiLocale::text(message_key));
    _detail->set_text("");
    _bar->set_indeterminate(false);
    _bar->hide();
}

// Sets all three buttons at once, so none stays visible from an earlier result.
void UpdateGate::_show_buttons(bool retry, bool go_on, bool get_app) {
    _retry->set_visible(retry);
    _continue->set_visible(go_on);
    _get_app->set_visible(get_app);
}

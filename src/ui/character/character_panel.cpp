/*
 * Builds and drives the character window: a shade over the screen and, inside it, a clipped window
 * with header, tab bar, page area and footer. Nothing exists on screen until bind gives it a
 * player; the node tree is then built once and kept, and opening, closing and changing page only
 * switch visibility. Signals of the player's components lead to _refresh, which writes the current
 * values into the built controls. Keys arrive through two router handlers, and a request to close
 * goes through _guard_outfit before _mostrar hides the window. A language change drops the tree
 * and builds it again on the same page.
 */
#include "src/ui/character/character_panel.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/acoes.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/character/outfit_editor.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr float OPACIDADE_DA_SOMBRA = 0.38F;
constexpr double ALTURA_DO_FECHAR = 28.0;
constexpr int FONTE_DA_MARCA = 24;
constexpr int FONTE_DA_IDENTIDADE = 15;
constexpr int FONTE_DA_MENSAGEM = 13;
constexpr int FONTE_DA_DICA = 12;
constexpr int FONTE_DO_MENU = 14;
constexpr double LARGURA_DO_MENU = 210.0;
constexpr double VAO_DO_MENU = 18.0;
// Input handlers of windows run before the player's own keys in the same
// stage, whatever order they were connected in.
constexpr int PRIORIDADE_DAS_JANELAS = 10;

// The pages in the order the page area holds them.
constexpr std::string_view ORDEM_DAS_PAGINAS[] = {
    CharacterPanel::ABA_INVENTARIO, CharacterPanel::ABA_STATUS, CharacterPanel::ABA_HABILIDADES,
    CharacterPanel::ABA_CONFIG,     CharacterPanel::ABA_AMIGOS, CharacterPanel::ABA_OUTFIT,
};

// One tab button: the id of the page it opens and the text key of its caption.
struct Aba {
    std::string_view id;
    const char* legenda;
};
// Left-to-right order of the tab bar, separate from the order of the pages. ABA_AMIGOS has a page
// but no entry here, so it is reached through abrir_em and not by a tab.
constexpr Aba ABAS[] = {
    {CharacterPanel::ABA_STATUS, "UI_STATUS"},        {CharacterPanel::ABA_INVENTARIO, "UI_INVENTORY"},
    {CharacterPanel::ABA_HABILIDADES, "UI_ABILITIES"}, {CharacterPanel::ABA_OUTFIT, "OUTFIT_TITLE"},
    {CharacterPanel::ABA_CONFIG, "TEXT_SETTINGS"},
};

}  // namespace

CharacterPanel::CharacterPanel() : engine::CanvasLayer("CharacterPanel", CAMADA) {}

CharacterPanel::~CharacterPanel() = default;

// The factory yields a panel without a player, so whoever instantiates the scene still has to call
// bind before abrir_em has any effect.
void CharacterPanel::registrar_cena(engine::SceneRegistry& registry) {
    registry.register_scene(CENA, [] { return std::make_unique<CharacterPanel>(); });
}

// Packs the loose arguments into one array Variant, the form UiLocale::text takes; with no
// arguments the array is empty.
std::string CharacterPanel::_texto(std::string_view chave, std::initializer_list<engine::Variant> args) {
    engine::Variant lista = engine::Variant::array();
    for (const engine::Variant& a : args) {
        lista.push_back(a);
    }
    return UiLocale::text(chave, lista);
}

void CharacterPanel::_enter_tree() {
    engine::CanvasLayer::_enter_tree();
    // Membership is permanent while in the tree, open or closed.
    add_to_group(PlayerInput::GRUPO_QUE_BLOQUEIA);
    if (Settings* settings = Settings::de(*this)) {
        settings->idioma_mudou.connect([this] { _on_settings_idioma_mudou(); }, this);
    }
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        // Two stages are needed: INPUT lets a key capture take its key early, while UNHANDLED gets
        // only what nobody else has used, so opening and closing keys do not compete with a
        // focused control.
        _entrada = hub->router().connect(
            engine::InputRouter::Stage::INPUT, [this](const engine::InputEvent& e) { _on_input(e); }, this,
            PRIORIDADE_DAS_JANELAS);
        _sem_dono = hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_unhandled_input(e); },
            this, PRIORIDADE_DAS_JANELAS);
    }
    // Calls set_visible directly and not _mostrar, so starting hidden does not run the closing
    // work of _on_visibility_changed.
    set_visible(false);
}

void CharacterPanel::_exit_tree() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().disconnect(_entrada);
        hub->router().disconnect(_sem_dono);
    }
    engine::CanvasLayer::_exit_tree();
}

// Inventory and equipment are required, and a player lacking either is refused with an error and
// leaves the previous fields as they were. _player must be set before _build, which returns at
// once without it.
void CharacterPanel::bind(Player* player) {
    if (!player || !player->inventory() || !player->equipment()) {
        engine::Log::error(JOGADOR_INVALIDO);
        return;
    }
    _player = player;
    _inventory = player->inventory();
    _equipment = player->equipment();
    _build();
    _ligar_jogador();
    _refresh();
}

// Relies on bind having checked inventory and equipment, so those are used without a test. Stats
// and skills are optional, and a player without them simply gives fewer refresh triggers.
void CharacterPanel::_ligar_jogador() {
    Player* p = _player.get();
    const auto refresh = [this] { _refresh(); };
    _inventory->changed.connect(refresh, this);
    _inventory->gold_changed.connect([this](int64_t) { _refresh(); }, this);
    _equipment->changed.connect(refresh, this);
    // The piece is ignored; only the reason for the refusal reaches the message line.
    _equipment->rejected.connect(
        [this](const EquipmentComponent::Piece&, const std::string& motivo) { _show_message(motivo); }, this);
    if (StatsComponent* stats = p->stats()) {
        stats->health_changed.connect([this](int64_t, int64_t) { _refresh(); }, this);
        stats->mana_changed.connect([this](int64_t, int64_t) { _refresh(); }, this);
        stats->experience_changed.connect([this](int64_t, int64_t) { _refresh(); }, this);
    }
    if (SkillsComponent* skills = p->skills()) {
        skills->changed.connect(refresh, this);
    }
}

// Opens the window on a page, or just changes page when it is already open. Showing comes first,
// so the outfit editor has been reset by _on_visibility_changed before its page can appear.
void CharacterPanel::abrir_em(std::string_view aba) {
    if (!_player.get()) {
        return;
    }
    _build();
    if (!is_visible()) {
        _mostrar(true);
    }
    _trocar_aba(aba);
}

void CharacterPanel::_mostrar(bool visivel) {
    // Asking for the current state does nothing, so the closing work, which includes saving the
    // settings, runs once per real change.
    if (visivel == is_visible()) {
        return;
    }
    set_visible(visivel);
    _on_visibility_changed();
}

void CharacterPanel::_on_visibility_changed() {
    if (!_built) {
        return;
    }
    // Unsaved colours never outlive a closed window, and a reopened page
    // starts from what the character wears.
    if (_outfit && !_outfit->pending() && (!is_visible() || !_outfit->dirty())) {
        // Closing with unsaved colours reverts them, and so does opening with none. Colours still
        // dirty at opening are kept, and while the editor is pending neither case touches it.
        _outfit->revert();
    }
    // Everything below is for closing only.
    if (is_visible()) {
        return;
    }
    // A menu of the window's never outlives it over the world.
    if (engine::PopupMenu* menu = _menu_de_acoes.get()) {
        menu->hide_popup();
    }
    // Keys reach the capture only while the window is visible, so one left running would take a
    // key at the next opening.
    _terminar_captura();
    // What the settings page changed without saving is kept now.
    if (Settings* settings = Settings::de(*this)) {
        settings->salvar();
    }
}

// --- building

void CharacterPanel::_build() {
    if (_built || !_player.get()) {
        return;
    }
    // Set before the work and not after it: _trocar_aba at the end calls _refresh, which does
    // nothing while this is false.
    _built = true;
    auto sombra = std::make_unique<engine::ColorRect>("Sombra", engine::Color{0, 0, 0, OPACIDADE_DA_SOMBRA});
    sombra->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    // The shade stops the mouse, so clicks beside the window do not fall through to what lies
    // beneath.
    sombra->set_mouse_filter(engine::Control::MouseFilter::STOP);
    // add_child takes ownership and returns the plain pointer. The fields filled this way only
    // observe, which is why _rebuild_language has to null them.
    _shade = add_child(std::move(sombra));
    // The shade fills the screen, so its resize is the signal that the window must be placed
    // again.
    _shade->resized.connect([this] { _layout_window(); }, this);

    // The window keeps the size the rule gives it even where its contents
    // need more (a tiny screen): what does not fit is cut off, not squeezed.
    auto janela = std::make_unique<engine::Control>("Janela");
    janela->set_clip_contents(true);
    janela->set_mouse_filter(engine::Control::MouseFilter::STOP);
    _window = _shade->add_child(std::move(janela));
    auto painel = std::make_unique<engine::PanelContainer>("Painel");
    painel->set_theme(UiKit::game_theme());
    painel->add_theme_stylebox_override("panel", UiKit::panel_style(UiKit::PANEL, UiKit::BORDER_FORTE, 1, 8));
    painel->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    auto margem = std::make_unique<engine::MarginContainer>();
    margem->set_margin_all(UiKit::SPACE_MD);
    auto coluna = std::make_unique<engine::VBoxContainer>("Coluna");
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    // Taken now because the chained add_child calls below move coluna away and leave it null.
    _main_column = coluna.get();
    _window->add_child(std::move(painel))->add_child(std::move(margem))->add_child(std::move(coluna));

    _main_column->add_child(_build_cabecalho());
    // The bar becomes child 1, right after the header. _trocar_aba puts it back at that index.
    _main_tab_bar = _main_column->add_child(_build_tabs());

    auto area = std::make_unique<engine::ScrollContainer>("Paginas");
    area->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::AUTO);
    area->set_vertical_scroll_mode(engine::ScrollContainer::ScrollMode::AUTO);
    area->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    auto paginas = std::make_unique<engine::VBoxContainer>();
    paginas->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    paginas->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    engine::VBoxContainer* dentro = area->add_child(std::move(paginas));
    _main_column->add_child(std::move(area));
    for (std::string_view id : ORDEM_DAS_PAGINAS) {
        std::unique_ptr<engine::Control> pagina = id == ABA_INVENTARIO    ? _build_inventario()
                                                  : id == ABA_STATUS      ? _build_status()
                                                  : id == ABA_HABILIDADES ? _build_habilidades()
                                                  : id == ABA_CONFIG      ? _build_config()
                                                  : id == ABA_AMIGOS      ? _build_amigos()
                                                  : id == ABA_OUTFIT      ? _build_outfit()
                                                                          : _pagina_vazia(id);
        pagina->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        pagina->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
        // All pages stay in the same column and keep their state; _trocar_aba shows one and hides
        // the rest.
        _abas[std::string(id)] = dentro->add_child(std::move(pagina));
    }
    _main_column->add_child(UiKit::rule());
    _main_column->add_child(_build_rodape());

    // Placed twice: at once, so the window already has a rectangle, and again in the deferred
    // call, which reads the shade's size as it is by then.
    call_deferred([this] { _layout_window(); });
    _layout_window();
    // Applies the current tab to the new tree: hides the other pages, styles the buttons, takes
    // the bar out for the friends page and fills in the values.
    _trocar_aba(_aba);
}

std::unique_ptr<engine::Control> CharacterPanel::_build_cabecalho() {
    auto linha = std::make_unique<engine::HBoxContainer>("Cabecalho");
    auto marca = UiKit::label("QUORIM", FONTE_DA_MARCA, UiKit::GOLD, false);
    marca->set_auto_translate(false);
    marca->add_theme_font_override("font", UiKit::TITLE);
    linha->add_child(std::move(marca));
    auto identidade = UiKit::label("", FONTE_DA_IDENTIDADE, UiKit::TEXT_SECONDARY, false);
    // The text holds the player's name, which must appear as it is even if it happens to equal a
    // text key.
    identidade->set_auto_translate(false);
    identidade->set_horizontal_alignment(engine::Label::HAlign::RIGHT);
    // Taking all the spare width pushes the close button to the right edge.
    identidade->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    identidade->set_vertical_alignment(engine::Label::VAlign::CENTER);
    _identity = linha->add_child(std::move(identidade));
    // Goes through _request_close, so unsaved colours hold up the close here just as they do with
    // the keys.
    auto fechar = UiKit::action_button("×", [this] { _request_close(); }, false, ALTURA_DO_FECHAR);
    fechar->set_name("Fechar");
    linha->add_child(std::move(fechar));
    return linha;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_rodape() {
    auto linha = std::make_unique<engine::HBoxContainer>("Rodape");
    auto mensagem = UiKit::label("", FONTE_DA_MENSAGEM, UiKit::WARN, false);
    mensagem->set_autowrap(true);
    // Expands even while empty, which keeps the closing hint at the right whether or not a message
    // is showing.
    mensagem->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    _message = linha->add_child(std::move(mensagem));
    linha->add_child(UiKit::label("TEXT_ESC_TO_CLOSE", FONTE_DA_DICA, UiKit::DIM, false));
    return linha;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_tabs() {
    auto barra = std::make_unique<engine::HBoxContainer>("Abas");
    barra->set_alignment(engine::BoxContainer::Alignment::CENTER);
    barra->add_theme_constant_override("separation", 0);
    for (const Aba& a : ABAS) {
        // Styled from _aba, so a bar built again after a language change starts with the right tab
        // lit.
        auto botao = UiKit::tab_button(a.legenda, a.id == _aba);
        botao->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        const std::string id(a.id);
        botao->pressed.connect([this, id] { _trocar_aba(id); }, this);
        _botoes[id] = barra->add_child(std::move(botao));
    }
    return barra;
}

std::unique_ptr<engine::Control> CharacterPanel::_pagina_vazia(std::string_view nome) {
    return std::make_unique<engine::VBoxContainer>(nome);
}

std::unique_ptr<engine::Control> CharacterPanel::_build_outfit() {
    auto pagina = std::make_unique<OutfitEditor>(_player.get());
    // The page container owns the editor. This second pointer lets closing and the language change
    // ask about its unsaved state.
    _outfit = pagina.get();
    return pagina;
}

// --- pages and size

void CharacterPanel::_trocar_aba(std::string_view nome) {
    // _build passes _aba itself, so nome may view the very string being assigned; the temporary
    // copies the text before the old one is overwritten.
    _aba = std::string(nome);
    const bool social = _aba == ABA_AMIGOS;
    if (social) {
        _ao_mostrar_amigos();
    }
    for (auto& [id, pagina] : _abas) {
        // An id that matches no page hides them all.
        pagina->set_visible(id == _aba);
    }
    for (auto& [id, botao] : _botoes) {
        _estilizar_aba(*botao, id == _aba);
    }
    if (_main_column && _main_tab_bar) {
        // The friends page has no tab bar. The bar is detached rather than hidden, and
        // _tab_bar_fora owns it meanwhile, so _main_tab_bar and the pointers in _botoes stay
        // valid.
        if (social && !_tab_bar_fora) {
            std::unique_ptr<engine::Node> barra = _main_column->remove_child(_main_tab_bar);
            // The cast holds because this node is the Control that _build_tabs returned.
            _tab_bar_fora.reset(static_cast<engine::Control*>(barra.release()));
        } else if (!social && _tab_bar_fora) {
            engine::Control* barra = _main_column->add_child(std::move(_tab_bar_fora));
            // add_child appends: with header, pages, rule and footer at 0 to 3 the bar lands at 4,
            // and moving it to 1 puts it back under the header.
            _main_column->move_child(barra, 1);
            barra->set_visible(true);
        }
    }
    // The window's rectangle depends on whether the friends page is shown, so a change of page
    // needs a new layout.
    call_deferred([this] { _layout_window(); });
    _layout_window();
    _refresh();
}

// The button itself is kept, so its pressed connection and its entry in _botoes remain; only three
// style boxes and the font colour are replaced.
void CharacterPanel::_estilizar_aba(engine::Button& botao, bool ativa) {
    // The looks of a tab in that state come from a fresh tab button, so a
    // restyled tab looks exactly like a new one.
    std::unique_ptr<engine::Button> modelo = UiKit::tab_button(botao.get_text(), ativa);
    for (const char* estado : {"normal", "hover", "pressed"}) {
        botao.add_theme_stylebox_override(estado, modelo->get_theme_stylebox(estado));
    }
    botao.add_theme_color_override("font_color", modelo->get_theme_color("font_color"));
}

void CharacterPanel::_layout_window() {
    // A resize or a deferred call can arrive when there is no window, for instance after
    // _rebuild_language has nulled the pointers.
    if (!_window || !_shade) {
        return;
    }
    const engine::Rect2 r = retangulo_da_janela(_shade->get_size(), _aba == ABA_AMIGOS);
    _window->set_position(r.position);
    _window->set_size(r.size);
    // Has to follow set_size, since the reflow is for the window's new dimensions.
    _reflow_bolsa();
}

engine::Control* CharacterPanel::janela() const { return _window; }

// Null for an unknown id, and for any id before the window is built.
engine::Control* CharacterPanel::pagina(std::string_view aba) const {
    auto it = _abas.find(aba);
    return it == _abas.end() ? nullptr : it->second;
}

// Null as well for ABA_AMIGOS, which has a page but no button.
engine::Button* CharacterPanel::botao_da_aba(std::string_view aba) const {
    auto it = _botoes.find(aba);
    return it == _botoes.end() ? nullptr : it->second;
}

// --- refresh and the message line

void CharacterPanel::_refresh() {
    Player* p = _player.get();
    // Signals also arrive while the window is hidden, and the controls are updated then too; only
    // a missing tree or player stops it.
    if (!_built || !p) {
        return;
    }
    const StatsComponent* stats = p->stats();
    // A player without stats is shown as level 1.
    _identity->set_text(engine::format_printf("%s   ·   Lv.%d", {p->display_name(), stats ? stats->level : 1}));
    _refresh_inventario();
    _refresh_status();
    _refresh_habilidades();
}

// A new message replaces the old one and restarts the full display time. Before the window is
// built the text is dropped, not queued.
void CharacterPanel::_show_message(const std::string& text) {
    if (!_built || !_message) {
        return;
    }
    _message->set_text(UiLocale::render(text));
    _message_left = UiKit::MESSAGE_TIME;
}

std::string CharacterPanel::mensagem() const { return _message ? _message->get_text() : std::string(); }

// Takes the result of a request as it comes: an empty string means there is nothing to report and
// leaves the current message alone.
void CharacterPanel::_avisar(const std::string& recusa) {
    if (!recusa.empty()) {
        _show_message(recusa);
    }
}

void CharacterPanel::_process(double delta) {
    if (_message_left > 0.0) {
        // Clamping gives exactly 0.0, which makes the equality test below reliable: with 0.010
        // left and a delta of 0.016 the result is 0.0, and the text is cleared once. This runs
        // before the visibility test, so messages also expire while the window is closed.
        _message_left = std::max(0.0, _message_left - delta);
        if (_message_left == 0.0 && _message) {
            _message->set_text("");
        }
    }
    if (!is_visible() || !_built || !_player.get()) {
        return;
    }
    _ui_tick += delta;
    // The tick restarts from zero and drops any excess, so the interval is a minimum between
    // refreshes; time spent hidden does not count.
    if (_ui_tick >= INTERVALO_DAS_HABILIDADES) {
        _ui_tick = 0.0;
        _refresh_habilidades();
    }
}

// Opens a menu with the title as a separator and one entry per action. The labels go into the
// menu, while the callbacks travel in the handler connected to it.
void CharacterPanel::_popup_acoes(const std::string& titulo, std::vector<Acao> acoes, const engine::Vector2* anchor) {
    auto menu = std::make_unique<engine::PopupMenu>("Acoes");
    menu->set_theme(UiKit::game_theme());
    menu->add_theme_font_size_override("font_size", FONTE_DO_MENU);
    menu->add_theme_stylebox_override("panel", UiKit::panel_style(UiKit::PANEL, UiKit::BORDER_FORTE));
    menu->add_theme_constant_override("v_separation", VAO_DO_MENU);
    menu->add_separator(titulo);
    for (const Acao& a : acoes) {
        menu->add_item(a.first);
    }
    menu->set_free_on_close(true);
    engine::PopupMenu* m = add_child(std::move(menu));
    // Only one action menu is tracked, so the previous one is hidden before the field moves on to
    // the new one.
    if (engine::PopupMenu* anterior = _menu_de_acoes.get()) {
        anterior->hide_popup();
    }
    _menu_de_acoes = m;
    // The entry's index counts the title's separator.
    m->index_pressed.connect(
        [lista = std::move(acoes)](int i) {
            // With two actions, index 1 runs lista[0] and index 2 runs lista[1]; 0, the title, and
            // anything above 2 are ignored.
            if (i >= 1 && static_cast<std::size_t>(i) <= lista.size()) {
                lista[static_cast<std::size_t>(i - 1)].second();
            }
        },
        m);
    const engine::InputHub* hub = engine::InputHub::of(*this);
    // A given anchor wins, then the mouse position; without an input hub the menu opens at the
    // origin.
    const engine::Vector2 onde = anchor ? *anchor : hub ? hub->input().get_mouse_position() : engine::Vector2{};
    m->popup(onde, {LARGURA_DO_MENU, 0.0});
}

// --- closing and input

void CharacterPanel::_request_close() {
    _guard_outfit([this] { _mostrar(false); });
}

// With nothing unsaved or pending, fechar runs at once. Otherwise the editor receives it, so the
// window can still be open when this returns, and callers must not assume it has closed.
void CharacterPanel::_guard_outfit(std::function<void()> fechar) {
    if (!_outfit || (!_outfit->dirty() && !_outfit->pending())) {
        fechar();
        return;
    }
    // Brings the editor's page forward first, so the player sees what the pending question is
    // about.
    _trocar_aba(ABA_OUTFIT);
    _outfit->request_close(std::move(fechar));
}

void CharacterPanel::_on_input(const engine::InputEvent& event) {
    // A running key capture sees its keys before any control or the game.
    if (is_visible() && _tratar_tecla_nova(event)) {
        if (engine::InputHub* hub = engine::InputHub::of(*this)) {
            hub->router().set_input_as_handled();
        }
    }
}

void CharacterPanel::_on_unhandled_input(const engine::InputEvent& event) {
    engine::InputHub* hub = engine::InputHub::of(*this);
    if (!hub || !_player.get()) {
        return;
    }
    // Comes before the actions below: a key being captured may already be bound to one of them,
    // and would otherwise close the window instead of being recorded.
    if (is_visible() && _tratar_tecla_nova(event)) {
        hub->router().set_input_as_handled();
        return;
    }
    const engine::Input& entrada = hub->input();
    // The action menu sits in the interface's overlay and takes no keys:
    // Escape closes it before it closes the window beneath.
    engine::PopupMenu* menu = _menu_de_acoes.get();
    if (is_visible() && menu && menu->is_open() && entrada.is_action_event_pressed(event, Acoes::UI_CANCEL)) {
        menu->hide_popup();
        hub->router().set_input_as_handled();
        return;
    }
    if (entrada.is_action_event_pressed(event, Acoes::TOGGLE_INVENTORY)) {
        // Closes whatever page is showing, not just the inventory. The event counts as handled
        // even if the outfit editor holds the window open.
        if (is_visible()) {
            _request_close();
        } else {
            abrir_em(ABA_INVENTARIO);
        }
        hub->router().set_input_as_handled();
        return;
    }
    // Tested only while open; with the window closed these two actions pass on unhandled to other
    // listeners.
    if (is_visible() && (entrada.is_action_event_pressed(event, Acoes::UI_CANCEL) ||
                         entrada.is_action_event_pressed(event, Acoes::TOGGLE_CONFIG))) {
        _request_close();
        hub->router().set_input_as_handled();
    }
}

// --- language

void CharacterPanel::_on_settings_idioma_mudou() { _rebuild_language(); }

void CharacterPanel::_rebuild_language() {
    // An unbuilt window needs nothing here, since the first _build will already use the new
    // language.
    if (!_built) {
        return;
    }
    std::optional<OutfitEditor::Estado> outfit;
    if (_outfit) {
        // Must be taken before the children are freed, because the editor is among them.
        outfit = _outfit->take_state();
    }
    _outfit = nullptr;
    for (engine::Node* filho : get_children()) {
        // queue_free puts off the destruction, so a control of this window whose own handler led
        // here is not destroyed while it is still running.
        filho->queue_free();  // the window, and every dialog and popup made as its child
    }
    // On the friends page the bar is detached and the loop above does not reach it. If it were
    // kept, _trocar_aba would take it for the new bar and leave the new one in the window.
    _tab_bar_fora.reset();
    _abas.clear();
    _botoes.clear();
    _status.clear();
    _shade = nullptr;
    _window = nullptr;
    _main_column = nullptr;
    _main_tab_bar = nullptr;
    _identity = nullptr;
    _message = nullptr;
    _message_left = 0.0;
    _esquecer_inventario();
    _esquecer_habilidades();
    _esquecer_config();
    // Without this _build would return at once. Visibility, _aba and the player's signal
    // connections are untouched, so an open window stays open on its page and _ligar_jogador must
    // not run again.
    _built = false;
    _build();
    // If the player is gone, _build made nothing and _outfit is still null, so the saved state is
    // dropped.
    if (_outfit && outfit) {
        _outfit->restore_state(std::move(*outfit));
    }
}

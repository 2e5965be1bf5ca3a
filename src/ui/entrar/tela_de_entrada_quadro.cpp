// The login screen's frame: the backdrop, the header, the hero column, the
// entry panel and the footer around each phase, the screen's layout and the
// looks of its controls.
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/utf8.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/os.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/character_class.hpp"
#include "src/rede/cliente/entrada.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/config/config_panel.hpp"
#include "src/ui/entrar/login_activity.hpp"
#include "src/ui/entrar/login_backdrop.hpp"
#include "src/ui/entrar/login_portrait.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Color;
using engine::StyleBox;

namespace {

// Short local names for the shared palette. The tables below mix them with the screen's own BONE,
// MUTED and BLOOD, so a colour changed in UiKit changes here too.
constexpr Color GOLD = UiKit::GOLD;
constexpr Color OK = UiKit::OK;
constexpr Color PANEL = UiKit::PANEL;
constexpr Color PANEL_DARK = UiKit::PANEL_DARK;
constexpr Color PANEL_SECONDARY = UiKit::PANEL_SECONDARY;
constexpr Color BORDER = UiKit::BORDER;
constexpr Color BORDER_FORTE = UiKit::BORDER_FORTE;
constexpr Color TEXT_SECONDARY = UiKit::TEXT_SECONDARY;
constexpr engine::FontFace TITLE = UiKit::TITLE;

// Paths of pictures handed to texture controls and to button icons as plain strings; nothing is
// loaded on these lines.
constexpr const char* VINHETA = "assets/ui/login/vignette.png";
constexpr const char* MARCA_GOOGLE = "assets/ui/login/google-g.png";
constexpr const char* ENGRENAGEM = "assets/ui/engrenagem.png";
constexpr const char* INSTAGRAM = "assets/ui/instagram.svg";
constexpr const char* DISCORD = "assets/ui/discord.svg";
constexpr const char* SECAO_DA_COMUNIDADE = "comunidade";

// These two heights keep the scrolled content clear of the header and the footer. In a root 720
// high the content runs from 84 to 662, and the footer, placed by its own offsets in `_frame`,
// from 672 to 712. Change them together with those offsets.
constexpr double TOPO_DO_CONTEUDO = 84.0;
constexpr double BASE_DO_CONTEUDO = 58.0;
constexpr double MARGEM_LATERAL = 36.0;
constexpr double MARGEM_MINIMA = 28.0;
constexpr double LARGURA_DO_CONTEUDO = 1040.0;
// The narrowest root width at which the hero column is still shown. The declared minimums need 300
// + 44 + 344 = 688, and two side margins of 28 bring that to 744, so 760 leaves a little to spare.
constexpr double LARGURA_DO_HEROI = 760.0;
constexpr double FADE_DO_CABECALHO = 0.18;
constexpr double FADE_DO_CONTEUDO = 0.22;

constexpr Color BRANCO{1, 1, 1, 1};
constexpr Color TEXTO_GOOGLE = Color::rgba8(0x1f, 0x1f, 0x1f);
constexpr Color TRANSPARENTE{0, 0, 0, 0};

// The order here is a contract: index i of this list, of each look table and of CORES_DO_TEXTO
// must mean the same state, since `vestir` walks all three with one counter.
const char* const ESTADOS[] = {"normal", "hover", "pressed", "focus", "disabled"};

// One row of a look table. `largura` comes last and has a default, so a row of three values gets a
// border 1 wide and only the focus rows spell out 2.
struct Aparencia {
    Color texto;
    Color fundo;
    Color borda;
    double largura = 1.0;
};

// The five looks of an action button: normal, under the pointer, pressed, focused, disabled.
const Aparencia COMUM[] = {
    {TelaDeEntrada::BONE, PANEL_SECONDARY, BORDER},
    {TelaDeEntrada::BONE, Color::rgba8(0x32, 0x15, 0x17), TelaDeEntrada::BLOOD},
    {TelaDeEntrada::BONE, Color::rgba8(0x5e, 0x0c, 0x11), TelaDeEntrada::BLOOD},
    {TelaDeEntrada::BONE, TRANSPARENTE, GOLD, 2.0},
    {TEXT_SECONDARY, PANEL_SECONDARY, BORDER},
};
// Rows in the same state order as COMUM. The text stays dark because the fills are light; only the
// disabled row falls back to the same colours as an ordinary button.
const Aparencia GOOGLE[] = {
    {TEXTO_GOOGLE, BRANCO, Color::rgba8(0x74, 0x77, 0x75)},
    {TEXTO_GOOGLE, Color::rgba8(0xf2, 0xf2, 0xf2), TelaDeEntrada::BLOOD},
    {TEXTO_GOOGLE, Color::rgba8(0xe8, 0xe8, 0xe8), TelaDeEntrada::BLOOD},
    {TEXTO_GOOGLE, TRANSPARENTE, GOLD, 2.0},
    {TEXT_SECONDARY, PANEL_SECONDARY, BORDER},
};
// Kept parallel to ESTADOS: entry 0 is the text colour of "normal", entry 4 that of "disabled".
const char* const CORES_DO_TEXTO[] = {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color",
                                      "font_disabled_color"};

// A box look: that fill and border on all four sides, margins 12 across and
// 8 down, square corners, no shadow.
StyleBox caixa(Color fundo, Color borda, double largura = 1.0) {
    StyleBox s;
    s.bg_color = fundo;
    s.border_color = borda;
    s.set_border_width_all(largura);
    s.content_margin = {12, 8, 12, 8};
    return s;
}

// Writes a full set of looks over the theme's. The parameter is a reference to an array of exactly
// five, so a table with a row too many or too few does not compile. Later helpers override single
// states on top of this, so it has to run first.
void vestir(engine::Button& botao, const Aparencia (&looks)[5]) {
    for (int i = 0; i < 5; ++i) {
        botao.add_theme_stylebox_override(ESTADOS[i], caixa(looks[i].fundo, looks[i].borda, looks[i].largura));
        botao.add_theme_color_override(CORES_DO_TEXTO[i], looks[i].texto);
    }
    // A sixth text colour with no row of its own: a button both pressed and under the pointer
    // takes the pressed colour.
    botao.add_theme_color_override("font_hover_pressed_color", looks[2].texto);
}

// Stretches a control over its whole parent and hands the same pointer back, so it can wrap an
// `add_child` call. The offsets are zeroed after the anchors, which puts each edge exactly on the
// parent's; callers that need an inset set their offsets afterwards, as the content does.
engine::Control* cheio(engine::Control* c) {
    c->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    for (engine::Side lado : {engine::SIDE_LEFT, engine::SIDE_TOP, engine::SIDE_RIGHT, engine::SIDE_BOTTOM}) {
        c->set_offset(lado, 0.0);
    }
    return c;
}

// Turns a locale code into the short text of the language list: "pt_BR" gives "PT-BR". A locale
// with no case here is still listed, under its raw code.
std::string rotulo_do_idioma(const std::string& locale) {
    if (locale == "pt_BR") {
        return "PT-BR";
    }
    if (locale == "en") {
        return "EN";
    }
    if (locale == "es") {
        return "ES";
    }
    return locale;
}

}  // namespace

// Reads the deployment's settings and always returns a usable object. Outside the tree, or with no
// such file, the result is empty and nothing is logged; a file that cannot be read or parsed also
// gives an empty result, but with a warning.
engine::ConfigFile TelaDeEntrada::_implantacao() const {
    engine::ConfigFile cfg;
    engine::SceneTree* tree = get_tree();
    if (!tree || !tree->game_fs().exists(IMPLANTACAO)) {
        return cfg;
    }
    std::string erro;
    const std::optional<std::string> texto = tree->game_fs().read(IMPLANTACAO, &erro);
    // The order matters: `parse` dereferences `texto`, so it may only run once the read has given
    // a value. Both steps write to the same `erro`, so the warning carries the reason of whichever
    // failed.
    if (!texto || !cfg.parse(*texto, &erro)) {
        engine::Log::warning(std::string("TelaDeEntrada: ") + IMPLANTACAO + ": " + erro);
        // A fresh object rather than `cfg`, so nothing a failed parse may have stored in it gets
        // out.
        return engine::ConfigFile();
    }
    return cfg;
}

// Builds the whole view from nothing around an empty entry column. `_phase`, `_classes` and
// `_projeto` must already hold their values, because the captions, the hero cards and the links
// are made from them here and are not refreshed later by this method.
void TelaDeEntrada::_frame(const std::string& step, const std::string& heading) {
    if (engine::Control* velho = _root.get()) {
        // Hidden and out of the way at once, so the new view is the only
        // one shown; freed at the end of the frame, since its button may be
        // the one whose press is being handled.
        velho->set_name("LoginRootOld");
        velho->hide();
        velho->queue_free();
    }
    // The old controls stay alive until the end of the frame, so their weak references would still
    // resolve. Clearing them all now keeps later code from writing to the hidden view, and leaves
    // null whatever the new phase does not create. The deletion's dialog and timer are left alone
    // because they do not belong to the view. A new reference to a control of the view needs its
    // reset here too.
    _hero.reset();
    _content_margin.reset();
    _coluna.reset();
    _language.reset();
    _presentation_cards.clear();
    _heading.reset();
    _step_label.reset();
    _recado.reset();
    _button.reset();
    _cancel.reset();
    _activity.reset();
    _google_icon.reset();
    _first_visit.reset();
    _cards.clear();
    _class_row.reset();
    _chosen.reset();
    _chosen_art.reset();
    _chosen_label.reset();
    _name_section.reset();
    _name_field.reset();
    _character_buttons.clear();

    // A copy of the game's theme, not the shared object: the font size and colours set below would
    // otherwise change every other user of that theme.
    auto tema = std::make_shared<engine::Theme>(*UiKit::game_theme());
    tema->set_default_font_size(18);
    tema->set_font("font", "", UiKit::BODY);
    tema->set_color("font_color", "Label", BONE);
    tema->set_color("font_color", "LineEdit", BONE);
    auto* raiz = add_child(std::make_unique<engine::Control>("LoginRoot"));
    cheio(raiz);
    raiz->set_theme(tema);
    raiz->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    _root = raiz;

    // The backdrop and then the vignette go in before any other child, so they lie beneath the
    // header, the content and the footer.
    cheio(raiz->add_child(std::make_unique<LoginBackdrop>()));
    auto* vinheta = raiz->add_child(std::make_unique<engine::TextureRect>("Vignette", VINHETA));
    cheio(vinheta);
    vinheta->set_expand(true);
    vinheta->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
    vinheta->set_texture_filter(engine::CanvasItem::TextureFilter::LINEAR);
    vinheta->set_mouse_filter(engine::Control::MouseFilter::IGNORE);

    // The header.
    auto* cabecalho = raiz->add_child(std::make_unique<engine::HBoxContainer>("Header"));
    cabecalho->set_anchors_preset(engine::Control::LayoutPreset::TOP_WIDE);
    cabecalho->set_offset(engine::SIDE_LEFT, MARGEM_LATERAL);
    // Offsets are measured from the anchored edge, so an inset from the right is negative: in a
    // root 1280 wide the header spans 36 to 1244.
    cabecalho->set_offset(engine::SIDE_RIGHT, -MARGEM_LATERAL);
    cabecalho->set_offset(engine::SIDE_TOP, 14);
    cabecalho->add_theme_constant_override("separation", 12);
    engine::Label* logo = _label(*cabecalho, "QUORIM", 44, BLOOD);
    logo->set_name("Logo");
    // Most labels here carry a translation key as their text; this one is a literal name and must
    // not be looked up.
    logo->set_auto_translate(false);
    logo->set_autowrap(false);
    logo->add_theme_font_override("font", TITLE);
    logo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    const engine::ConfigFile& projeto = _projeto;
    // A missing entry, or one that is not text, becomes an empty string, and `_abrir_pagina`
    // ignores that. The handlers below capture the addresses by value because they outlive this
    // call.
    const std::string instagram = engine::as_text(projeto.get_value(SECAO_DA_COMUNIDADE, "instagram", "")).value_or("");
    const std::string discord = engine::as_text(projeto.get_value(SECAO_DA_COMUNIDADE, "discord", "")).value_or("");
    _header_icon(*cabecalho, INSTAGRAM, [this, instagram] { _abrir_pagina(instagram); })->set_tooltip_text("Instagram");
    _header_icon(*cabecalho, DISCORD, [this, discord] { _abrir_pagina(discord); })->set_tooltip_text("Discord");
    engine::Button* engrenagem = _header_icon(*cabecalho, ENGRENAGEM, [this] {
        // One window at a time: it blocks the screen beneath until it closes.
        if (!get_node_or_null(ConfigPanel::NOME)) {
            // Added to the screen itself and not to the view's root, so the name lookup above
            // finds it and a change of phase does not take it down with the old view.
            add_child(std::make_unique<ConfigPanel>());
        }
    });
    engrenagem->set_name("SettingsButton");
    engrenagem->set_tooltip_text("UI_SETTINGS");
    auto* idiomas = cabecalho->add_child(std::make_unique<engine::OptionButton>("LanguageList"));
    idiomas->set_auto_translate(false);
    idiomas->set_custom_minimum_size({76, 40});
    idiomas->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    idiomas->add_theme_stylebox_override("normal", caixa(PANEL_DARK, BORDER));
    // `_idiomas` is a member and outlives each list, so it is emptied before refilling. The loop
    // then adds one entry to both per locale, which keeps a list index equal to an index into
    // `_idiomas`.
    _idiomas.clear();
    const engine::Variant locales = engine::read_dict(UiLocale::manifest(), "locales");
    for (auto it = locales.begin(); it != locales.end(); ++it) {
        idiomas->add_item(rotulo_do_idioma(it.key()));
        _idiomas.push_back(it.key());
    }
    idiomas->item_selected.connect(
        [this](int indice) {
            Settings* settings = Settings::de(*this);
            // The index is checked before the cast to an unsigned type; a -1 for "nothing
            // selected" would otherwise become a huge position.
            if (settings && indice >= 0 && indice < static_cast<int>(_idiomas.size())) {
                settings->definir_idioma(_idiomas[static_cast<std::size_t>(indice)]);
            }
        },
        this);
    _language = idiomas;
    // Has to come after the loop and after `_language` is set, since it searches the first and
    // selects in the second.
    _selecionar_idioma();

    // The content: the hero column beside the entry panel, in a vertical scroll.
    auto* conteudo = raiz->add_child(std::make_unique<engine::MarginContainer>("Content"));
    cheio(conteudo);
    conteudo->set_offset(engine::SIDE_TOP, TOPO_DO_CONTEUDO);
    conteudo->set_offset(engine::SIDE_BOTTOM, -BASE_DO_CONTEUDO);
    conteudo->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    _content_margin = conteudo;
    auto* rolagem = conteudo->add_child(std::make_unique<engine::ScrollContainer>("Scroll"));
    // With no sideways scrolling the row must fit the width it is given, which is why `_layout`
    // hides the hero on narrow roots.
    rolagem->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    auto* fila = rolagem->add_child(std::make_unique<engine::HBoxContainer>("ContentRow"));
    fila->add_theme_constant_override("separation", 44);
    fila->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    fila->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);

    auto* heroi = fila->add_child(std::make_unique<engine::VBoxContainer>("Hero"));
    heroi->set_custom_minimum_size({300, 0});
    heroi->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    heroi->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    heroi->add_theme_constant_override("separation", 12);
    _hero = heroi;
    _label(*heroi, "TEXT_2D_MMORPG_PERSISTENT_WORLD", 12, GOLD);
    _label(*heroi, "LOGIN_YOUR_LEGEND", 58, BONE)->add_theme_font_override("font", TITLE);
    _label(*heroi, "LOGIN_WORLD_SUBTITLE", 19, TEXT_SECONDARY);
    auto* apresentacao = heroi->add_child(std::make_unique<engine::HBoxContainer>("PresentationCards"));
    apresentacao->add_theme_constant_override("separation", 8);
    for (const std::shared_ptr<const CharacterClass>& classe : _classes) {
        // The hero's cards only present the classes: the handler is empty, and the lines below
        // take away the keyboard focus and the hand cursor that `_novo_botao` gives every button.
        engine::Button* carta = _tertiary(*apresentacao, UiLocale::class_name_for(classe->id), [] {});
        carta->set_name("PresentationCard_" + classe->id);
        // `class_name_for` has already produced the text to show, so it must not be taken for a
        // key. The tooltip, in contrast, is a key built from the id: an id "abc" gives
        // "LOGIN_CLASS_ABC".
        carta->set_auto_translate(false);
        carta->set_custom_minimum_size({100, 103});
        carta->set_focus_mode(engine::Control::FocusMode::NONE);
        carta->set_default_cursor_shape(engine::Control::CursorShape::ARROW);
        carta->set_tooltip_text("LOGIN_CLASS_" + engine::utf8::to_upper(classe->id));
        carta->set_meta("class_id", classe->id);
        StyleBox vazio = StyleBox::make_empty();
        // The top margin pushes the name below the picture, which ends at 2 + 72 = 74. The hover
        // look repeats the same margins so that the name does not move under the pointer.
        vazio.content_margin = {0, 76, 0, 0};
        StyleBox leve = caixa(Color{0.09f, 0.055f, 0.055f, 0.5f}, Color{0.76f, 0.6f, 0.33f, 0.28f});
        leve.content_margin = {0, 76, 0, 0};
        carta->add_theme_stylebox_override("normal", vazio);
        carta->add_theme_stylebox_override("focus", StyleBox::make_empty());
        carta->add_theme_stylebox_override("disabled", vazio);
        carta->add_theme_stylebox_override("hover", leve);
        carta->add_theme_stylebox_override("pressed", leve);
        auto* arte = carta->add_child(std::make_unique<LoginPortrait>());
        // A button is no container and does not arrange its children, so the picture is placed by
        // hand: 10 + 80 + 10 fills the card's minimum width of 100.
        arte->set_position({10, 2});
        arte->set_size({80, 72});
        arte->texture = _portrait(*classe);
        _presentation_cards.emplace_back(carta);
    }

    auto* painel = fila->add_child(std::make_unique<engine::PanelContainer>("EntryPanel"));
    painel->set_custom_minimum_size({344, 0});
    painel->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    StyleBox olhar = caixa(Color::rgba8(0x10, 0x0c, 0x0d, 0xf2), BORDER_FORTE);
    olhar.border_width[engine::SIDE_TOP] = 2;
    olhar.content_margin = {22, 22, 22, 18};
    olhar.shadow_size = 12;
    olhar.shadow_color = {0, 0, 0, 0.25f};
    painel->add_theme_stylebox_override("panel", olhar);
    auto* coluna = painel->add_child(std::make_unique<engine::VBoxContainer>("EntryColumn"));
    coluna->add_theme_constant_override("separation", 14);
    _coluna = coluna;
    // Every phase after the sign-in gets the caption saying so. This and the heading size below
    // read `_phase`, so a caller that changed it after `_frame` would get the previous phase's
    // frame.
    if (_phase != CONTA) {
        _label(*coluna, "LOGIN_AUTHENTICATED", 13, OK)->set_name("AuthenticatedCaption");
    }
    _step_label = _label(*coluna, step, 12, GOLD);
    _step_label->set_name("StepCaption");
    _heading = _label(*coluna, heading, _phase == CRIAR ? 28 : 32, BONE);
    _heading->set_name("Heading");
    _heading->add_theme_font_override("font", TITLE);
    coluna->add_child(UiKit::rule());

    // The footer.
    auto* rodape = raiz->add_child(std::make_unique<engine::HBoxContainer>("Footer"));
    rodape->set_anchors_preset(engine::Control::LayoutPreset::BOTTOM_WIDE);
    rodape->set_offset(engine::SIDE_LEFT, MARGEM_LATERAL);
    rodape->set_offset(engine::SIDE_RIGHT, -MARGEM_LATERAL);
    // Both offsets count up from the bottom edge: the footer starts 48 above it and ends 8 above
    // it, which makes it 40 high.
    rodape->set_offset(engine::SIDE_TOP, -48);
    rodape->set_offset(engine::SIDE_BOTTOM, -8);
    rodape->add_theme_constant_override("separation", 20);
    engine::Label* legenda = _label(*rodape, engine::as_text(projeto.get_value(SECAO_DA_COMUNIDADE, "legenda", "")).value_or(""), 13, MUTED);
    legenda->set_name("FooterCaption");
    legenda->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    legenda->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    // The wiki address is asked for at each press, unlike the two community links, which are fixed
    // when the header is built.
    _tertiary(*rodape, "TEXT_EXPLORE_THE_WIKI", [this] { _abrir_pagina(UiLocale::wiki_url()); })->set_name("WikiButton");
    _tertiary(*rodape, "TEXT_EXIT", [this] { _ao_sair(); })->set_name("ExitButton");

    raiz->resized.connect([this] { _layout(); }, this);
    // A second layout pass once the current work is done, when the root's size may differ from the
    // one the direct call below sees. The weak reference covers a root freed in the meantime;
    // since the root is the screen's child, a live root also means `this` is still there to be
    // used.
    call_deferred([this, fraco = engine::WeakRef<engine::Control>(raiz)] {
        if (fraco.get()) {
            _layout();
        }
    });
    _layout();
    const Settings* settings = Settings::de(*this);
    // The fade runs when effects are not reduced, and also when no settings are found. Otherwise
    // both parts simply keep their full opacity.
    if (!settings || !settings->reduzir_efeitos) {
        for (auto [parte, segundos] : {std::pair<engine::Control*, double>{cabecalho, FADE_DO_CABECALHO},
                                       std::pair<engine::Control*, double>{fila, FADE_DO_CONTEUDO}}) {
            // Set at once, before the tween's first step, or the part would flash at full opacity
            // and then vanish. The tween holds it weakly because another phase may replace the
            // view before the fade ends.
            parte->set_opacity(0.0f);
            engine::WeakRef<engine::Control> alvo = parte;
            parte->create_tween()->tween_method<double>(
                [alvo](double a) {
                    if (engine::Control* c = alvo.get()) {
                        c->set_opacity(static_cast<float>(a));
                    }
                },
                0.0, 1.0, segundos);
        }
    }
}

// Fits the side margins and the hero to the root's present width. It runs at build time, deferred,
// and on every resize, so it must tolerate a view that is missing or half built and simply returns
// then.
void TelaDeEntrada::_layout() {
    engine::Control* raiz = _root.get();
    engine::Control* heroi = _hero.get();
    engine::MarginContainer* conteudo = _content_margin.get();
    if (!raiz || !heroi || !conteudo) {
        return;
    }
    const double largura = raiz->get_size().x;
    // Centres a content 1040 wide, in whole pixels, but never with margins under 28. A width of
    // 1280 gives 120; 1365 gives 162.5, floored to 162; 800 gives -120, so 28 is used.
    const double margem = std::max(MARGEM_MINIMA, std::floor((largura - LARGURA_DO_CONTEUDO) * 0.5));
    conteudo->add_theme_constant_override("margin_left", margem);
    conteudo->add_theme_constant_override("margin_right", margem);
    heroi->set_visible(largura >= LARGURA_DO_HEROI);
}

// The parent owns the label; the pointer returned is only for further dressing and stays valid as
// long as the parent keeps it.
engine::Label* TelaDeEntrada::_label(engine::Control& onde_, const std::string& texto, int tamanho, Color cor) {
    // Dressed before it joins its parent: every change of a placed control
    // lays its containers out again.
    auto rotulo = std::make_unique<engine::Label>("", texto);
    rotulo->set_autowrap(true);
    rotulo->add_theme_font_size_override("font_size", tamanho);
    rotulo->add_theme_color_override("font_color", cor);
    return onde_.add_child(std::move(rotulo));
}

// Builds and places in one step. When a button needs more dressing, `_novo_botao` gives it
// unplaced, so that the changes are made before the parent has to lay it out.
engine::Button* TelaDeEntrada::_action(engine::Control& onde_, const std::string& texto,
                                       std::function<void()> ao_apertar, bool google) {
    return onde_.add_child(_novo_botao(texto, std::move(ao_apertar), google));
}

// The base of every button made here: common size, cursor, focus and looks, to which the Google
// variant adds a taller box, a mark and an activity sign. The caller owns the result until it is
// given to a parent.
std::unique_ptr<engine::Button> TelaDeEntrada::_novo_botao(const std::string& texto, std::function<void()> ao_apertar,
                                                           bool google) {
    auto botao = std::make_unique<engine::Button>("", texto);
    botao->set_custom_minimum_size({0, 40});
    botao->set_default_cursor_shape(engine::Control::CursorShape::POINTING_HAND);
    botao->set_focus_mode(engine::Control::FocusMode::ALL);
    botao->add_theme_font_size_override("font_size", 17);
    vestir(*botao, google ? GOOGLE : COMUM);
    botao->pressed.connect(std::move(ao_apertar), this);
    if (!google) {
        return botao;
    }
    botao->set_name("GoogleButton");
    botao->set_custom_minimum_size({0, 48});
    for (const char* estado : {"normal", "hover", "pressed", "disabled"}) {
        // A copy is changed and put back, so the colours set by `vestir` stay. The left margin of
        // 42 leaves 9 between the mark, which ends at 13 + 20 = 33, and the text.
        StyleBox s = botao->get_theme_stylebox(estado);
        s.content_margin[engine::SIDE_LEFT] = 42;
        botao->add_theme_stylebox_override(estado, s);
    }
    auto marca = std::make_unique<engine::TextureRect>("GoogleMark", MARCA_GOOGLE);
    marca->set_expand(true);
    marca->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
    // Centred by hand in the 48 high button: 14 above, 20 of picture, 14 below.
    marca->set_position({13, 14});
    marca->set_size({20, 20});
    marca->set_texture_filter(engine::CanvasItem::TextureFilter::LINEAR);
    marca->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    // The button owns both children, and the members only watch them. As there is one pair of
    // members, they follow the last Google button built since `_frame` cleared them.
    _google_icon = botao->add_child(std::move(marca));
    auto giro = std::make_unique<LoginActivity>();
    giro->set_position({10, 14});
    giro->set_size({20, 20});
    giro->cor = GOLD;
    _activity = botao->add_child(std::move(giro));
    return botao;
}

engine::Button* TelaDeEntrada::_tertiary(engine::Control& onde_, const std::string& texto,
                                         std::function<void()> ao_apertar) {
    return onde_.add_child(_novo_terciario(texto, std::move(ao_apertar)));
}

// An action button that looks like plain text at rest: only the normal look loses its fill and
// border, while hover, pressed, focus and disabled keep those of COMUM.
std::unique_ptr<engine::Button> TelaDeEntrada::_novo_terciario(const std::string& texto,
                                                               std::function<void()> ao_apertar) {
    std::unique_ptr<engine::Button> botao = _novo_botao(texto, std::move(ao_apertar));
    StyleBox vazio = StyleBox::make_empty();
    // The margins are read before the normal look is replaced. Keeping them at 12 and 8 holds the
    // text still when the hover box appears; an empty box on its own would not carry them.
    vazio.content_margin = botao->get_theme_stylebox("normal").content_margin;
    botao->add_theme_stylebox_override("normal", vazio);
    botao->add_theme_color_override("font_color", MUTED);
    botao->set_custom_minimum_size({0, 32});
    return botao;
}

engine::Button* TelaDeEntrada::_header_icon(engine::Control& onde_, const std::string& icone,
                                            std::function<void()> ao_apertar) {
    std::unique_ptr<engine::Button> botao = _novo_terciario("", std::move(ao_apertar));
    botao->set_custom_minimum_size({40, 40});
    botao->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    botao->set_icon(icone, 24);
    for (const char* estado : ESTADOS) {
        StyleBox s = botao->get_theme_stylebox(estado);
        // The same margin in all five states keeps the icon in place. It also makes the sizes
        // meet: 40 less 8 on each side leaves exactly the 24 of the icon.
        s.set_content_margin_all(8);
        botao->add_theme_stylebox_override(estado, s);
    }
    return onde_.add_child(std::move(botao));
}

std::string TelaDeEntrada::_portrait(const CharacterClass& classe) const {
    if (!classe.portrait.empty()) {
        return classe.portrait;
    }
    // TODO: frame 0 of the class's "idle_down" animation, once an animation
    // set can name one frame's region for a plain picture control.
    return {};
}

// Changes the resting look and the alignment only, so the button must already be dressed by
// `_novo_botao`, whose other four looks remain.
void TelaDeEntrada::_vestir_personagem(engine::Button& botao) {
    botao.add_theme_stylebox_override("normal", caixa(PANEL_SECONDARY, GOLD));
    botao.set_alignment(engine::Button::Align::LEFT);
}

// Two strengths of red over an already dressed button. With `excluir` it gets large white text on
// a dark red box that lights up under the pointer; without it, just a solid red resting look,
// everything else staying as it was.
void TelaDeEntrada::_vestir_destrutivo(engine::Button& botao, bool excluir) {
    if (excluir) {
        botao.add_theme_font_size_override("font_size", 22);
        botao.add_theme_stylebox_override("normal", caixa(Color::rgba8(0x35, 0x17, 0x19), BLOOD));
        botao.add_theme_stylebox_override("hover", caixa(BLOOD, Color::rgba8(0xe5, 0x6b, 0x70), 2));
        botao.add_theme_color_override("font_color", BRANCO);
        botao.add_theme_color_override("font_hover_color", BRANCO);
        return;
    }
    botao.add_theme_stylebox_override("normal", caixa(BLOOD, BLOOD));
}

void TelaDeEntrada::_vestir_carta(engine::Button& carta) {
    for (const char* estado : ESTADOS) {
        // The comparison goes through `string_view` because the entries are bare pointers, and
        // `==` on those would compare addresses. Only the resting look is new; the rest are the
        // card's own, with all five given the same top margin of 72 so that the text stays put
        // between states.
        StyleBox s = std::string_view(estado) == "normal" ? caixa(PANEL_SECONDARY, BORDER) : carta.get_theme_stylebox(estado);
        s.content_margin[engine::SIDE_TOP] = 72;
        carta.add_theme_stylebox_override(estado, s);
    }
}

void TelaDeEntrada::_vestir_campo(engine::LineEdit& campo) {
    campo.add_theme_stylebox_override("normal", caixa(PANEL_DARK, BORDER_FORTE));
    campo.add_theme_stylebox_override("focus", caixa(PANEL, BLOOD, 2));
}

// Takes the shared game theme itself, not the copy with changed fonts made in `_frame`. Only the
// confirming button's resting look turns red.
void TelaDeEntrada::_vestir_dialogo(engine::ConfirmationDialog& dialogo) {
    dialogo.set_theme(UiKit::game_theme());
    dialogo.get_ok_button().add_theme_stylebox_override("normal", caixa(BLOOD, BLOOD));
}

void TelaDeEntrada::_selecionar_idioma() {
    engine::OptionButton* lista = _language.get();
    const Settings* settings = Settings::de(*this);
    if (!lista) {
        return;
    }
    const std::string atual = settings ? settings->idioma() : UiLocale::locale();
    const auto achado = std::find(_idiomas.begin(), _idiomas.end(), atual);
    // The position found in `_idiomas` is also the list index: with "pt_BR", "en", "es" in that
    // order, "en" selects 1. A language not on the list selects -1, that is no entry, rather than
    // showing a wrong one.
    lista->select(achado == _idiomas.end() ? -1 : static_cast<int>(achado - _idiomas.begin()));
}

void TelaDeEntrada::_abrir_pagina(const std::string& endereco) {
    // Fixed addresses of the deployment only, and only web ones: the opener
    // never runs a shell.
    engine::SceneTree* tree = get_tree();
    if (!tree || !(endereco.starts_with("https://") || endereco.starts_with("http://"))) {
        return;
    }
    tree->os().open_url(endereco);
}

void TelaDeEntrada::_ao_sair() {
    // Set before the transport is shut down, so that anything run in answer to the shutdown
    // already sees it. The transport may still be null here, and leaving must work then too.
    _switching = true;
    if (_transporte) {
        _transporte->desligar();
    }
    if (engine::SceneTree* tree = get_tree()) {
        tree->quit(0);
    }
}

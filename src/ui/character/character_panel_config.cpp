// The settings page of the character window: language and logout, video,
// volumes, the HUD's layout, and the bindings of the rebindable actions with
// the capture of a new key or mouse button. The page keeps no preference of
// its own: every control reads and writes `Settings`, and what `Settings`
// does not save by itself reaches the file when the window hides.
#include "src/ui/character/character_panel.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "src/core/acoes.hpp"
#include "src/core/papel.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/config/config_panel.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr double LARGURA_DA_NAVEGACAO = 136.0;
constexpr int FONTE_DO_ROTULO = 15;
constexpr int FONTE_DA_NOTA = 14;
constexpr double LARGURA_DA_LEGENDA = 130.0;
constexpr double ALTURA_DO_SLIDER = 24.0;
// On a slider from 0 to 1 this step makes each notch one percent, so a value of 0.37 is 37 notches
// from the left.
constexpr double PASSO_DO_VOLUME = 0.01;
constexpr engine::Vector2 TAMANHO_DO_BOTAO_DE_TECLA = {120.0, 26.0};
constexpr engine::Vector2 TAMANHO_DA_PERGUNTA = {360.0, 0.0};  // the question on one or two lines

// A bus without an entry gives an empty legend. The pointer belongs to the string inside the map,
// so it holds only as long as that entry is left alone.
const char* legenda_do_barramento(const std::string& barramento) {
    const auto it = ConfigPanel::LEGENDAS.find(barramento);
    return it == ConfigPanel::LEGENDAS.end() ? "" : it->second.c_str();
}

// The manifest's locale keys, in its order: item i of the language list.
std::vector<std::string> locales_do_manifesto() {
    // The keys are collected anew on each call. The list's construction and `_escolher_idioma`
    // both call this, so an index picked in the list means the same locale in both places as long
    // as the manifest keeps its order.
    std::vector<std::string> chaves;
    const engine::Variant locais = engine::read_dict(UiLocale::manifest(), "locales");
    for (auto it = locais.begin(); it != locais.end(); ++it) {
        chaves.push_back(it.key());
    }
    return chaves;
}

// A linear search that compares the text of the action's name. What comes back is a translation
// key, not finished text: the row's label gets it as it is, while `_propor_atalho` translates it
// before putting it in a message. An action outside the table gives an empty string.
const char* nome_da_acao(std::string_view acao) {
    for (const Settings::Atalho& a : Settings::ATALHOS_CONFIGURAVEIS) {
        if (acao == a.acao) {
            return a.nome;
        }
    }
    return "";
}

std::unique_ptr<engine::Label> rotulo(std::string chave) {
    return UiKit::label(std::move(chave), FONTE_DO_ROTULO, UiKit::TEXT, false);
}

// Wraps, so a long translation grows downwards instead of widening the page.
std::unique_ptr<engine::Label> nota(std::string chave) {
    auto l = UiKit::label(std::move(chave), FONTE_DA_NOTA, UiKit::DIM, false);
    l->set_autowrap(true);
    return l;
}

// With automatic translation off, whoever fills the list must pass finished text: "TEXT_CURRENT"
// and "TEXT_UNLIMITED" go through `UiLocale::text` first, while language names, sizes and numbers
// go in as they are.
std::unique_ptr<engine::OptionButton> lista(std::string_view nome) {
    auto l = std::make_unique<engine::OptionButton>(nome);
    l->set_theme(UiKit::game_theme());
    l->set_auto_translate(false);  // its items are written in the language shown
    return l;
}

}  // namespace

// --- building

std::unique_ptr<engine::Control> CharacterPanel::_build_config() {
    // Builds all the categories at once, side by side with their navigation, and then shows one of
    // them. Later changes of category only switch visibility, so the controls of a hidden page
    // keep their state.
    auto pagina = std::make_unique<engine::HBoxContainer>(ABA_CONFIG);
    pagina->add_theme_constant_override("separation", UiKit::SPACE_XL);
    auto navegacao = std::make_unique<engine::VBoxContainer>("Categorias");
    navegacao->set_custom_minimum_size({LARGURA_DA_NAVEGACAO, 0.0});
    navegacao->add_theme_constant_override("separation", UiKit::SPACE_XS);
    auto conteudo = std::make_unique<engine::VBoxContainer>("Conteudo");
    conteudo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);

    using Construtor = std::unique_ptr<engine::Control> (CharacterPanel::*)();
    // Builder i makes the page of category i, so the two arrays must keep the same order. A
    // category added without a builder here would leave a null member pointer at the end, which
    // the loop below would then call.
    static constexpr std::array<Construtor, CATEGORIAS_DE_CONFIG.size()> CONSTRUTORES = {
        &CharacterPanel::_build_config_geral, &CharacterPanel::_build_config_graficos,
        &CharacterPanel::_build_config_audio, &CharacterPanel::_build_config_jogo,
        &CharacterPanel::_build_config_controles};
    for (std::size_t i = 0; i < CATEGORIAS_DE_CONFIG.size(); ++i) {
        // A copy of its own for each turn of the loop, because the button's callback captures it
        // and runs long after the loop is over.
        const std::string chave = CATEGORIAS_DE_CONFIG[i];
        auto botao = UiKit::tab_button(chave, chave == _config_category);
        botao->set_name("Categoria_" + chave);
        botao->set_alignment(engine::Button::Align::LEFT);
        botao->pressed.connect([this, chave] { _select_config(chave); }, this);
        // The tree owns the button; the map keeps the plain pointer that `add_child` returns.
        // `_esquecer_config` drops these pointers along with those of the pages, volumes and keys.
        _config_buttons[chave] = navegacao->add_child(std::move(botao));

        std::unique_ptr<engine::Control> corpo = (this->*CONSTRUTORES[i])();
        corpo->set_name("Pagina_" + chave);
        corpo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        // The builder has already filled the page, so the heading lands at the end and is then
        // moved to the top. The inner `add_child` runs first, since its result is the argument of
        // `move_child`.
        corpo->move_child(corpo->add_child(UiKit::section(chave)), 0);
        _config_pages[chave] = conteudo->add_child(std::move(corpo));
    }
    pagina->add_child(std::move(navegacao));
    pagina->add_child(std::move(conteudo));
    // Comes last because it walks both maps: called before they are filled, it would leave every
    // page visible at once.
    _select_config(_config_category);
    return pagina;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_config_geral() {
    auto pagina = std::make_unique<engine::VBoxContainer>();
    pagina->add_theme_constant_override("separation", UiKit::SPACE_SM);
    Settings* settings = Settings::de(*this);
    pagina->add_child(rotulo("SETTINGS_LANGUAGE"));
    auto idiomas = lista("Idiomas");
    for (const char* nome : IDIOMAS) {
        idiomas->add_item(nome);
    }
    const std::vector<std::string> locais = locales_do_manifesto();
    const auto atual = std::find(locais.begin(), locais.end(), settings ? settings->idioma() : "");
    // The manifest may hold more locales than there are names in `IDIOMAS`. A current locale past
    // the last name has no item to select, so the list is left without a selection made here. With
    // three names, position 2 is selected and position 3 is not.
    if (atual != locais.end() && atual - locais.begin() < static_cast<std::ptrdiff_t>(IDIOMAS.size())) {
        idiomas->select(static_cast<int>(atual - locais.begin()));
    }
    // Connected after the selection above, so building the page cannot itself count as a choice of
    // language.
    idiomas->item_selected.connect([this](int i) { _escolher_idioma(i); }, this);
    pagina->add_child(std::move(idiomas));
    pagina->add_child(nota("TEXT_CHANGES_APPLY_IMMEDIATELY"));
    // Solo, there is no account to go back to.
    if (Papel::atual() == Papel::Qual::CLIENTE) {
        pagina->add_child(UiKit::rule());
        pagina->add_child(nota("LOGOUT_DESCRIPTION"));
        // The button exists only for a client, and `_deslogar` checks the role again before it
        // sends anything.
        auto sair = UiKit::action_button("LOGOUT_CHARACTER", [this] { _deslogar(); });
        sair->set_name("Deslogar");
        pagina->add_child(std::move(sair));
    }
    return pagina;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_config_graficos() {
    auto pagina = std::make_unique<engine::VBoxContainer>();
    pagina->add_theme_constant_override("separation", UiKit::SPACE_SM);
    Settings* settings = Settings::de(*this);
    // Without `Settings` the toggle starts off. The callback looks `Settings` up again at each
    // change instead of keeping the pointer from construction, as the other toggles here do too.
    auto cheia = UiKit::toggle("TEXT_FULLSCREEN", settings && settings->tela_cheia, [this](bool ligada) {
        if (Settings* s = Settings::de(*this)) {
            s->definir_tela_cheia(ligada);
        }
    });
    cheia->set_name("TelaCheia");
    pagina->add_child(std::move(cheia));

    pagina->add_child(rotulo("TEXT_WINDOW_RESOLUTION"));
    auto tamanhos = lista("Tamanhos");
    // Item 0 stands for the present size, which moves every entry of `TAMANHOS_DE_JANELA` one
    // place down: entry i is item i + 1.
    tamanhos->add_item(UiLocale::text("TEXT_CURRENT"));
    int escolhido = 0;
    for (std::size_t i = 0; i < TAMANHOS_DE_JANELA.size(); ++i) {
        const engine::Vector2i t = TAMANHOS_DE_JANELA[i];
        tamanhos->add_item(engine::format_printf("%d × %d", {t.x, t.y}));
        // If the saved resolution equals entry 2, item 3 is selected, and `_escolher_tamanho(3)`
        // leads back to entry 2. A resolution that matches no entry leaves item 0 selected.
        if (settings && settings->resolucao == t) {
            escolhido = static_cast<int>(i) + 1;
        }
    }
    tamanhos->select(escolhido);
    tamanhos->item_selected.connect([this](int i) { _escolher_tamanho(i); }, this);
    pagina->add_child(std::move(tamanhos));

    // Starts on when there is no `Settings`, unlike the other toggles of this page and the next,
    // which start off.
    auto vsync = UiKit::toggle("VSync", !settings || settings->vsync, [this](bool ligada) {
        if (Settings* s = Settings::de(*this)) {
            // `vsync` is a plain field, so writing it is not enough: `aplicar_video` has to
            // follow. The resolution and the frame limit work the same way, while full screen goes
            // through a single setter.
            s->vsync = ligada;
            s->aplicar_video();
        }
    });
    vsync->set_name("VSync");
    pagina->add_child(std::move(vsync));

    pagina->add_child(rotulo("TEXT_FPS_LIMIT"));
    auto limites = lista("LimitesDeFps");
    for (std::size_t i = 0; i < Settings::LIMITES_DE_FPS.size(); ++i) {
        const int limite = Settings::LIMITES_DE_FPS[i];
        // A limit of 0 means no limit and is written as a word; the other limits are shown as
        // their number.
        limites->add_item(limite == 0 ? UiLocale::text("TEXT_UNLIMITED") : std::to_string(limite));
        // Here item i is entry i, with no extra item at the top, so the index needs no shift in
        // either direction. A saved limit outside the table selects nothing.
        if (settings && settings->limite_fps == limite) {
            limites->select(static_cast<int>(i));
        }
    }
    limites->item_selected.connect([this](int i) { _escolher_limite_de_fps(i); }, this);
    pagina->add_child(std::move(limites));
    return pagina;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_config_audio() {
    auto pagina = std::make_unique<engine::VBoxContainer>();
    pagina->add_theme_constant_override("separation", UiKit::SPACE_SM);
    // One control for each bus, in the order of `BARRAMENTOS`. The name goes on to be the key for
    // the default, the saved volume, the legend and the value label.
    for (const char* bus : Settings::BARRAMENTOS) {
        pagina->add_child(_controle_de_volume(bus));
    }
    return pagina;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_config_jogo() {
    auto pagina = std::make_unique<engine::VBoxContainer>();
    pagina->add_theme_constant_override("separation", UiKit::SPACE_SM);
    Settings* settings = Settings::de(*this);
    auto editar = UiKit::action_button("HUD_EDIT", [this] { _edit_hud(); });
    editar->set_name("EditarHud");
    pagina->add_child(std::move(editar));
    // Only opens the question; the layout is emptied in the dialog's `confirmed` callback.
    auto restaurar = UiKit::action_button("HUD_RESET", [this] { _confirm_reset_hud(); });
    restaurar->set_name("RestaurarHud");
    pagina->add_child(std::move(restaurar));
    auto joystick = UiKit::toggle("TEXT_ON_SCREEN_JOYSTICK", settings && settings->joystick, [this](bool ligado) {
        if (Settings* s = Settings::de(*this)) {
            s->definir_joystick(ligado);
        }
    });
    joystick->set_name("Joystick");
    pagina->add_child(std::move(joystick));
    auto efeitos = UiKit::toggle("TEXT_REDUCE_LIGHT_FLICKER", settings && settings->reduzir_efeitos, [this](bool ligado) {
        if (Settings* s = Settings::de(*this)) {
            s->reduzir_efeitos = ligado;  // its readers take it up on their next frame
        }
    });
    efeitos->set_name("ReduzirEfeitos");
    pagina->add_child(std::move(efeitos));
    return pagina;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_config_controles() {
    auto pagina = std::make_unique<engine::VBoxContainer>();
    pagina->add_theme_constant_override("separation", UiKit::SPACE_XS);
    pagina->add_child(nota("TEXT_CLICK_A_BINDING_TO_CHANGE_IT_ESC_CANCELS"));
    for (const Settings::Atalho& a : Settings::ATALHOS_CONFIGURAVEIS) {
        // The row files its button under the action's name, which is how the capture later finds
        // the button to write on.
        pagina->add_child(_linha_de_tecla(a.acao));
    }
    auto restaurar = UiKit::action_button("TEXT_RESTORE_DEFAULT_BINDINGS", [this] { _restaurar_teclas(); });
    restaurar->set_name("RestaurarTeclas");
    pagina->add_child(std::move(restaurar));
    return pagina;
}

std::unique_ptr<engine::Control> CharacterPanel::_controle_de_volume(const std::string& barramento) {
    // `at` throws for a bus that has no default, so a name added to `BARRAMENTOS` needs an entry
    // in `VOLUMES_PADRAO` as well. A volume held by `Settings` then takes the default's place.
    double atual = Settings::VOLUMES_PADRAO.at(barramento);
    if (const Settings* settings = Settings::de(*this)) {
        if (const auto it = settings->volumes.find(barramento); it != settings->volumes.end()) {
            atual = it->second;
        }
    }
    auto controle = std::make_unique<engine::VBoxContainer>("Volume_" + barramento);
    controle->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    auto linha = UiKit::value_row(legenda_do_barramento(barramento), UiKit::TEXT, LARGURA_DA_LEGENDA);
    linha->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // Relies on the order of the children in `value_row`: the caption is child 0 and the value is
    // child 1, which must be a `Label`. A change to that row has to be matched here.
    auto* valor = dynamic_cast<engine::Label*>(linha->get_child(1));
    // The text is a finished percentage, not a key to look up.
    valor->set_auto_translate(false);
    valor->set_text(ConfigPanel::por_cento(atual));
    _volumes[barramento] = valor;
    controle->add_child(std::move(linha));

    auto slider = std::make_unique<engine::HSlider>("Slider");
    slider->set_theme(UiKit::game_theme());
    slider->set_min(0.0);
    slider->set_max(1.0);
    slider->set_step(PASSO_DO_VOLUME);
    slider->set_custom_minimum_size({0.0, ALTURA_DO_SLIDER});
    slider->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // Set after the range and the step, and without the signal, so showing the stored volume does
    // not write it back to `Settings`.
    slider->set_value_no_signal(atual);
    slider->value_changed.connect(
        [this, barramento](double v) {
            // The bus name is captured by value, since the parameter is a reference that ends with
            // this method.
            if (Settings* s = Settings::de(*this)) {
                s->definir_volume(barramento, v);
            }
            // The label is looked up at every change instead of being captured, so once
            // `_esquecer_config` has emptied the map, a slider still alive does not write to an
            // old label.
            if (auto it = _volumes.find(barramento); it != _volumes.end()) {
                it->second->set_text(ConfigPanel::por_cento(v));
            }
        },
        this);
    controle->add_child(std::move(slider));
    return controle;
}

std::unique_ptr<engine::Control> CharacterPanel::_linha_de_tecla(const std::string& acao) {
    auto linha = std::make_unique<engine::HBoxContainer>("Linha_" + acao);
    linha->add_theme_constant_override("separation", UiKit::SPACE_SM);
    linha->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    auto nome = UiKit::label(nome_da_acao(acao), FONTE_DA_NOTA, UiKit::TEXT_SECONDARY, false);
    nome->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    nome->set_vertical_alignment(engine::Label::VAlign::CENTER);
    linha->add_child(std::move(nome));
    // Starts with no text because the binding's name comes from `Settings` below. The action is
    // copied into the callback, which outlives the parameter.
    auto botao = UiKit::action_button("", [this, acao] { _comecar_captura(acao); });
    botao->set_name("Tecla_" + acao);
    botao->set_auto_translate(false);  // a key's name, or a text already translated
    botao->set_custom_minimum_size(TAMANHO_DO_BOTAO_DE_TECLA);
    botao->set_tooltip_text("TEXT_CLICK_AND_PRESS_A_KEY_OR_MOUSE_BUTTON");
    if (Settings* s = Settings::de(*this)) {
        // Two steps: the action gives its stored binding, and the binding gives a name for the
        // player. Without `Settings` the button stays blank.
        botao->set_text(s->nome_do_atalho(s->atalho_de(acao)));
    }
    _botoes_de_tecla[acao] = linha->add_child(std::move(botao));
    return linha;
}

// --- what the controls do

void CharacterPanel::_select_config(std::string_view categoria) {
    // The view may point into `_config_category` itself, as it does when `_build_config` calls, so
    // the text is copied before that member is assigned.
    std::string chave(categoria);
    const engine::Variant& aliases = UiLocale::aliases();
    // Another name for a category is replaced by the one it stands for. The lookup is done once,
    // so an alias must lead straight to a category and not to a second alias. An empty answer
    // means the name is no alias.
    if (const std::string alvo = engine::read_text(aliases, chave); !alvo.empty()) {
        chave = alvo;
    }
    _config_category = chave;
    // Changing category gives up a capture in progress. Otherwise the next key pressed on another
    // page would still become a binding.
    _terminar_captura();
    // A name that matches no category hides every page, and the loop after this one then styles
    // every tab as not chosen.
    for (auto& [id, pagina] : _config_pages) {
        pagina->set_visible(id == _config_category);
    }
    for (auto& [id, botao] : _config_buttons) {
        _estilizar_aba(*botao, id == _config_category);
    }
}

void CharacterPanel::_escolher_idioma(int indice) {
    const std::vector<std::string> locais = locales_do_manifesto();
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // number.
    if (indice < 0 || static_cast<std::size_t>(indice) >= locais.size()) {
        return;
    }
    Settings* settings = Settings::de(*this);
    const std::string idioma = locais[static_cast<std::size_t>(indice)];
    // Choosing the language already in use stops here and spares the rebuild.
    if (!settings || idioma == settings->idioma()) {
        return;
    }
    // The change rebuilds every page, this list included, so it waits until
    // the list's own input event is over.
    call_deferred([this, idioma] {
        // By the time this runs the calling method has returned, so the locale was captured by
        // value and `Settings` is looked up afresh.
        if (Settings* s = Settings::de(*this)) {
            s->definir_idioma(idioma);
        }
    });
}

void CharacterPanel::_escolher_tamanho(int indice) {
    Settings* settings = Settings::de(*this);
    if (!settings || indice <= 0 || static_cast<std::size_t>(indice) > TAMANHOS_DE_JANELA.size()) {
        return;  // item 0 keeps the size the window has
    }
    // Undoes the shift made by item 0: item 1 is entry 0. This is also why the test above uses `>`
    // and not `>=`: with five sizes the valid items are 1 to 5.
    settings->resolucao = TAMANHOS_DE_JANELA[static_cast<std::size_t>(indice - 1)];
    settings->aplicar_video();
}

void CharacterPanel::_escolher_limite_de_fps(int indice) {
    Settings* settings = Settings::de(*this);
    if (!settings || indice < 0 || static_cast<std::size_t>(indice) >= Settings::LIMITES_DE_FPS.size()) {
        return;
    }
    // The index is used directly, so the upper bound above is strict: with five limits the valid
    // items are 0 to 4.
    settings->limite_fps = Settings::LIMITES_DE_FPS[static_cast<std::size_t>(indice)];
    settings->aplicar_video();
}

void CharacterPanel::_deslogar() {
    // The main scene goes back to the character list when the server confirms.
    if (Player* p = _player.get(); p && Papel::atual() == Papel::Qual::CLIENTE) {
        // Only a request. Nothing changes in this window until the answer comes.
        p->pedidos()->pedir_conta(engine::Variant{{"o_que", "deslogar"}});
    }
}

void CharacterPanel::_edit_hud() {
    // Unsaved colours ask first, on the outfit page; the editing waits for the answer.
    _guard_outfit([this] {
        // The window hides before the signal goes out, so the HUD is uncovered when its editing
        // starts.
        _mostrar(false);
        if (EventBus* bus = EventBus::de(*this)) {
            bus->hud_edit_requested.emit();
        }
    });
}

void CharacterPanel::_confirm_reset_hud() {
    if (engine::ConfirmationDialog* aberto = _confirmacao_do_hud.get()) {
        // At most one question stays open: a second click on the button discards the earlier
        // dialog and asks again. It is freed later by the queue, and the weak reference is pointed
        // at the new dialog below.
        aberto->queue_free();
    }
    auto* dialogo = add_child(std::make_unique<engine::ConfirmationDialog>("ConfirmarRestauroDoHud"));
    dialogo->set_theme(UiKit::game_theme());
    // The dialog frees itself when it closes, whichever answer is given, so nobody here has to
    // delete it.
    dialogo->set_free_on_close(true);
    dialogo->set_text(UiLocale::text("HUD_RESET_CONFIRM"));
    dialogo->set_ok_button_text(UiLocale::text("HUD_RESTORE"));
    dialogo->set_cancel_button_text(UiLocale::text("TEXT_CANCEL"));
    dialogo->confirmed.connect(
        [this] {
            Settings* s = Settings::de(*this);
            if (!s) {
                return;
            }
            // The HUD windows' own places are another list and stay.
            s->hud_layout = engine::Variant::object();
            // Saved explicitly, and before the signal, so those who react to `hud_layout_changed`
            // find the empty layout both in memory and in the file.
            s->salvar();
            s->hud_layout_changed.emit();
        },
        this);
    // Weak because the dialog's life ends on its own: after that, `get` gives null here and in
    // `confirmacao_do_hud`.
    _confirmacao_do_hud = engine::WeakRef<engine::ConfirmationDialog>(dialogo);
    dialogo->popup_centered(TAMANHO_DA_PERGUNTA);
}

void CharacterPanel::_restaurar_teclas() {
    // Ends a pending capture first, so that a key pressed after the restore is not taken as a new
    // binding.
    _terminar_captura();
    if (Settings* s = Settings::de(*this)) {
        s->restaurar_atalho();
    }
    // Needed even after `_terminar_captura`, which redraws only when a capture was pending, and
    // did so with the bindings from before the restore.
    _redesenhar_teclas();
    _show_message("TEXT_BINDINGS_RESTORED");
}

// --- the capture of a new binding

void CharacterPanel::_comecar_captura(const std::string& acao) {
    // Only one action waits at a time. If another button was already waiting, this puts its
    // binding's name back. It must come before the prompt below, because it rewrites every button
    // and would wipe the prompt out.
    _redesenhar_teclas();
    _esperando_tecla = acao;
    if (auto it = _botoes_de_tecla.find(acao); it != _botoes_de_tecla.end()) {
        it->second->set_text(UiLocale::text("TEXT_PRESS_A_KEY"));
    }
    _show_message("TEXT_PRESS_A_KEY_OR_MOUSE_BUTTON_ESC_CANCELS");
}

void CharacterPanel::_terminar_captura() {
    // With no capture pending this does nothing, so callers need not check first.
    if (_esperando_tecla.empty()) {
        return;
    }
    _esperando_tecla.clear();
    _redesenhar_teclas();
}

// True means the event was used up by the capture; false leaves it to the rest of the input
// handling. `_esperando_tecla` is the whole state of the capture: an empty name means that no
// action is waiting.
bool CharacterPanel::_tratar_tecla_nova(const engine::InputEvent& evento) {
    if (_esperando_tecla.empty() || !evento.pressed) {
        return false;  // releases never bind, so the click that started the capture does not end it
    }
    if (evento.type == engine::InputEvent::Type::KEY) {
        // The repeats of a key held down do not bind, and the capture goes on waiting for a fresh
        // press.
        if (evento.echo) {
            return false;
        }
        // Escape by what it means to the game, wherever the keyboard has it.
        const engine::InputHub* hub = engine::InputHub::of(*this);
        // Tested before the key is proposed, so whatever key cancels in the interface ends the
        // capture and cannot be bound from this page.
        if (hub && hub->input().is_action_event_pressed(evento, Acoes::UI_CANCEL)) {
            _terminar_captura();
            _show_message("TEXT_BINDING_UNCHANGED");
            return true;
        }
        _propor_atalho(Settings::compor(Settings::Tipo::TECLA, evento.scancode));
        return true;
    }
    if (evento.type != engine::InputEvent::Type::MOUSE_BUTTON) {
        return false;
    }
    const int botao = static_cast<int>(evento.button);
    // Covers the wheel's directions as one range, which depends on their values being consecutive
    // from `WHEEL_UP` to `WHEEL_RIGHT`.
    if (botao >= static_cast<int>(engine::MouseButton::WHEEL_UP) &&
        botao <= static_cast<int>(engine::MouseButton::WHEEL_RIGHT)) {
        // The turn of the wheel is used up, but `_esperando_tecla` is untouched: the player can go
        // on and press something else.
        _show_message("TEXT_THE_MOUSE_WHEEL_CANNOT_BE_BOUND_HERE");
        return true;
    }
    // The other buttons are accepted, the left one included, so a click anywhere that reaches this
    // method during a capture is taken as the new binding.
    _propor_atalho(Settings::compor(Settings::Tipo::MOUSE, botao));
    return true;
}

void CharacterPanel::_propor_atalho(const std::string& atalho) {
    // Takes the action and ends the capture in one step, so no path out of here leaves it waiting,
    // not even a refusal.
    const std::string acao = std::exchange(_esperando_tecla, std::string());
    Settings* s = Settings::de(*this);
    if (!s) {
        _redesenhar_teclas();
        return;
    }
    // An empty answer means the binding was accepted; otherwise the answer is the reason to show.
    const std::string recusa = s->definir_atalho(acao, atalho);
    _show_message(recusa.empty() ? UiLocale::text("TEXT_S_IS_NOW_S",
                                                  engine::Variant::array({engine::TranslationServer::translate(
                                                                              nome_da_acao(acao)),
                                                                          s->nome_do_atalho(atalho)}))
                                 : recusa);
    // Runs after a refusal too: the button still shows the prompt, and this gives it back the name
    // of the binding in force.
    _redesenhar_teclas();
}

void CharacterPanel::_redesenhar_teclas() {
    Settings* s = Settings::de(*this);
    if (!s) {
        return;
    }
    // Every button is written from `Settings`, so the prompt of a waiting one is overwritten as
    // well.
    for (auto& [acao, botao] : _botoes_de_tecla) {
        botao->set_text(s->nome_do_atalho(s->atalho_de(acao)));
    }
}

// Drops the plain pointers to controls before they can go stale. The capture is cleared directly,
// not through `_terminar_captura`, which would write on those buttons. `_config_category` is kept,
// so a rebuilt page opens on the same category.
void CharacterPanel::_esquecer_config() {
    _esperando_tecla.clear();
    _config_pages.clear();
    _config_buttons.clear();
    _volumes.clear();
    _botoes_de_tecla.clear();
}

// --- what the tests and the frame look up

engine::Control* CharacterPanel::pagina_de_config(std::string_view categoria) const {
    auto it = _config_pages.find(categoria);
    return it == _config_pages.end() ? nullptr : it->second;
}

engine::Button* CharacterPanel::botao_de_config(std::string_view categoria) const {
    auto it = _config_buttons.find(categoria);
    return it == _config_buttons.end() ? nullptr : it->second;
}

engine::Button* CharacterPanel::botao_de_tecla(std::string_view acao) const {
    auto it = _botoes_de_tecla.find(acao);
    return it == _botoes_de_tecla.end() ? nullptr : it->second;
}

engine::ConfirmationDialog* CharacterPanel::confirmacao_do_hud() const { return _confirmacao_do_hud.get(); }

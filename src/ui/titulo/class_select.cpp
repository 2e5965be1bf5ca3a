/*
 * Loads the class definitions, lays out one card per loaded class and turns keys and clicks into a
 * new selection or a `class_chosen` signal. The widgets are built on the first entry into the
 * tree, while the input connection is made on each entry and dropped on exit. Keys and clicks
 * share `_index`: `_selecionar` moves it and repaints the cards, and `_confirm` reads it.
 * `_classes` and `_cards` are filled in the same order, so one index serves both.
 */
#include "src/ui/titulo/class_select.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/acoes.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

std::unique_ptr<engine::Label> rotulo(std::string texto, int tamanho, engine::Color cor) {
    std::unique_ptr<engine::Label> l = UiKit::label(std::move(texto), tamanho, cor, true);
    // Text ignores the mouse, so a click on a card's label reaches the card itself.
    l->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return l;
}

// An already composed text: shown as it is, in the language it was composed in.
std::unique_ptr<engine::Label> composto(std::string texto, int tamanho, engine::Color cor) {
    std::unique_ptr<engine::Label> l = rotulo(std::move(texto), tamanho, cor);
    l->set_auto_translate(false);
    return l;
}

engine::StyleBox caixa(engine::Color fundo, engine::Color borda, double largura) {
    engine::StyleBox s;
    s.bg_color = fundo;
    s.border_color = borda;
    s.set_border_width_all(largura);
    s.corner_radius = 2;
    // These 12 units on each side are the 24 that `_make_card` takes off the card's width for the
    // description, so the two change together.
    s.set_content_margin_all(12);
    return s;
}

}  // namespace

ClassSelect::ClassSelect() : engine::Control("ClassSelect") {}

ClassSelect::~ClassSelect() = default;

engine::PanelContainer* ClassSelect::card(int i) const {
    // The range is tested before the cast, because a negative index would turn into a huge
    // unsigned one. The handles are weak, so a card that has been freed gives null too.
    return i >= 0 && i < static_cast<int>(_cards.size()) ? _cards[static_cast<std::size_t>(i)].get() : nullptr;
}

void ClassSelect::_enter_tree() {
    engine::Control::_enter_tree();
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        // Held weakly, so `_exit_tree` can disconnect from this same hub and skip that step if the
        // hub has gone first.
        _hub = hub;
        _conexao = hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_input(e); }, this);
    }
    // The connection above is renewed on each entry, but a second `_montar` would append the
    // classes and cards again.
    if (!_montada) {
        _montada = true;
        _montar();
    }
}

void ClassSelect::_exit_tree() {
    if (engine::InputHub* hub = _hub.get()) {
        hub->router().disconnect(_conexao);
    }
    // Cleared so that `_on_input` and a later exit find no hub, should the next entry not provide
    // one.
    _hub.reset();
    _conexao = 0;
    engine::Control::_exit_tree();
}

void ClassSelect::_montar() {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // The definitions are reached through the tree, which is why building waits for `_enter_tree`
    // instead of happening in the constructor.
    DefinitionLoader& carregador = Definitions::of(*get_tree()).loader();
    for (std::string_view caminho : CLASS_PATHS) {
        std::shared_ptr<const CharacterClass> classe = carregador.load_as<CharacterClass>(caminho, "ClassSelect");
        // A class that fails to load is logged and left out, so positions in `_classes` can differ
        // from those in CLASS_PATHS. Without the mage, the archer has index 1 instead of 2.
        if (!classe) {
            engine::Log::error(engine::format_printf("Classe nao encontrada: %s", {std::string(caminho)}));
            continue;
        }
        _classes.push_back(std::move(classe));
    }
    auto fundo = std::make_unique<engine::ColorRect>("Background");
    fundo->set_color(COLOR_BACKGROUND);
    fundo->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    add_child(std::move(fundo));

    auto coluna = std::make_unique<engine::VBoxContainer>("Column");
    coluna->set_alignment(engine::BoxContainer::Alignment::CENTER);
    coluna->add_theme_constant_override("separation", 4);
    coluna->add_child(rotulo("QUORIM", 33, COLOR_GOLD));
    coluna->add_child(rotulo("TEXT_CHOOSE_YOUR_CLASS", 16, COLOR_TEXT));
    // An empty control serves as a spacer, 9 units tall; another stands below the cards.
    coluna->add_child(std::make_unique<engine::Control>())->set_custom_minimum_size({0, 9});
    auto fila = std::make_unique<engine::HBoxContainer>("Cards");
    fila->set_alignment(engine::BoxContainer::Alignment::CENTER);
    fila->add_theme_constant_override("separation", 18);
    for (std::size_t i = 0; i < _classes.size(); ++i) {
        // The row owns the card and only a weak handle is kept. The number passed in is the card's
        // place in `_classes`, which its click handler sends back.
        _cards.emplace_back(fila->add_child(_make_card(*_classes[i], static_cast<int>(i))));
    }
    coluna->add_child(std::move(fila));
    coluna->add_child(std::make_unique<engine::Control>())->set_custom_minimum_size({0, 9});
    // Not translated again, because `_confirm` fills it with a sentence that is already
    // translated.
    engine::Label* mensagem = coluna->add_child(composto("", 13, COLOR_GOLD));
    mensagem->set_name("Message");
    _message = mensagem;
    coluna->add_child(rotulo("TEXT_ARROWS_TO_CHOOSE_ENTER_TO_CONFIRM", 13, COLOR_DIM));
    add_child(std::move(coluna))->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);

    // The first playable class starts selected: if only the second could be played, this would be
    // 1. With none playable it stays 0, on a locked card, and with none loaded `_confirm` stops at
    // its range test.
    int primeira = 0;
    for (std::size_t i = 0; i < _classes.size(); ++i) {
        if (_classes[i]->playable) {
            primeira = static_cast<int>(i);
            break;
        }
    }
    _index = primeira;
    _refresh();
}

std::unique_ptr<engine::PanelContainer> ClassSelect::_make_card(const CharacterClass& classe, int i) {
    const bool travada = !classe.playable;
    auto carta = std::make_unique<engine::PanelContainer>("Card_" + classe.id);
    carta->set_custom_minimum_size(CARD_SIZE);
    // The card takes the mouse while its column, portrait and labels ignore it, so one handler
    // gets the clicks on all of them.
    carta->set_mouse_filter(MouseFilter::STOP);
    carta->gui_input.connect([this, i](const engine::InputEvent& e) { _on_card_input(i, e); }, this);
    auto coluna = std::make_unique<engine::VBoxContainer>();
    coluna->add_theme_constant_override("separation", 3);
    coluna->set_mouse_filter(MouseFilter::IGNORE);

    auto retrato = std::make_unique<engine::TextureRect>("Portrait", classe.portrait);
    retrato->set_expand(true);
    retrato->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    retrato->set_custom_minimum_size(PORTRAIT_SIZE);
    retrato->set_mouse_filter(MouseFilter::IGNORE);
    if (travada) {
        retrato->set_opacity(OPACIDADE_TRAVADA);
    }
    coluna->add_child(std::move(retrato));
    coluna->add_child(composto(UiLocale::resource_text(&classe, "display_name", classe.display_name), 21,
                               travada ? COLOR_DIM : COLOR_GOLD));
    coluna->add_child(composto(UiLocale::resource_text(&classe, "role", classe.role), 13, travada ? COLOR_DIM : COLOR_TEXT));
    coluna->add_child(composto(UiLocale::text("TEXT_WEAPON_S", engine::Variant::array({classe.weapon})), 12, COLOR_DIM));
    coluna->add_child(composto(UiLocale::text("TEXT_SKILL_S", engine::Variant::array({classe.main_skill})), 12, COLOR_DIM));
    std::unique_ptr<engine::Label> descricao =
        composto(UiLocale::resource_text(&classe, "description", classe.description), 12, COLOR_DIM);
    descricao->set_autowrap(true);
    descricao->set_custom_minimum_size({CARD_SIZE.x - 24, 0});
    coluna->add_child(std::move(descricao));
    if (travada) {
        coluna->add_child(rotulo("TEXT_COMING_SOON", 15, COLOR_GOLD))->set_name("ComingSoon");
    }
    carta->add_child(std::move(coluna));
    return carta;
}

void ClassSelect::_selecionar(int i) {
    _index = i;
    _refresh();
}

void ClassSelect::_refresh() {
    // A notice about a locked class names the class that was confirmed, so it goes away when the
    // selection is set again.
    if (engine::Label* m = _message.get()) {
        m->set_text("");
    }
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        if (engine::PanelContainer* c = _cards[i].get()) {
            const bool escolhida = static_cast<int>(i) == _index;
            // Each card is given its full look on every pass, so the previously selected card
            // needs no separate undoing.
            c->add_theme_stylebox_override("panel", escolhida ? caixa(COLOR_CARD_SELECTED, COLOR_GOLD, 2)
                                                              : caixa(COLOR_CARD, COLOR_CARD_SELECTED, 1));
        }
    }
}

void ClassSelect::_confirm() {
    // This also covers an empty list, where `_index` is 0 and the size is 0.
    if (_index < 0 || _index >= static_cast<int>(_classes.size())) {
        return;
    }
    const CharacterClass& classe = *_classes[static_cast<std::size_t>(_index)];
    // A locked class can be selected like the others; it is refused only here, with a message and
    // no signal.
    if (!classe.playable) {
        if (engine::Label* m = _message.get()) {
            m->set_text(UiLocale::text("TEXT_S_IS_NOT_AVAILABLE_YET",
                                       engine::Variant::array({UiLocale::resource_text(&classe, "display_name",
                                                                                       classe.display_name)})));
        }
        return;
    }
    // Listeners receive a reference to an object that `_classes` keeps alive, not a share in its
    // ownership.
    class_chosen.emit(classe);
}

void ClassSelect::_on_input(const engine::InputEvent& evento) {
    engine::InputHub* hub = _hub.get();
    // The test for an empty list also protects the remainders below, where n would be 0.
    if (!hub || _classes.empty() || !is_visible_in_tree() || !evento.pressed) {
        return;
    }
    const int n = static_cast<int>(_classes.size());
    const engine::InputMap& mapa = hub->map();
    if (mapa.event_is_action(evento, Acoes::UI_RIGHT)) {
        _selecionar((_index + 1) % n);
    } else if (mapa.event_is_action(evento, Acoes::UI_LEFT)) {
        // Adding n first keeps the remainder from going negative. With 3 classes, left from 0
        // gives (0 + 3 - 1) % 3 = 2, and right from 2 gives 3 % 3 = 0.
        _selecionar((_index + n - 1) % n);
    } else if (mapa.event_is_action(evento, Acoes::UI_ACCEPT)) {
        _confirm();
    } else {
        // Other presses leave before the event is marked as handled, so they stay available to
        // other listeners.
        return;
    }
    hub->router().set_input_as_handled();
}

void ClassSelect::_on_card_input(int i, const engine::InputEvent& evento) {
    if (!UiKit::is_left_click(evento)) {
        return;
    }
    accept_event();
    // The class selected when the screen opens already counts, so a single click on its card
    // confirms it.
    if (i == _index) {
        _confirm();
    } else {
        _selecionar(i);
    }
}

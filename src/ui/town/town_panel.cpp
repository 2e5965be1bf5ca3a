/*
 * Provides the frame, slot grids, message line and open and close steps that the town windows
 * share. A derived panel builds itself with `_montar`, `_grade` and `_rodape`, fills its content
 * in `_redraw`, and may release its state in `_ao_fechar`. The panel enters the tree hidden and
 * stays connected to the input router until it leaves, so being closed only means being invisible.
 */
#include "src/ui/town/town_panel.hpp"

#include <algorithm>
#include <utility>

#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/acoes.hpp"
#include "src/core/item_data.hpp"
#include "src/entities/components/item_holder.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/ui/pintura.hpp"
#include "src/ui/quorim_item_slot.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr int FONTE_DA_MENSAGEM = 11;
constexpr int FONTE_DA_DICA = 10;
constexpr double VAO_DA_GRADE = 4.0;
// Before the player's own "interact", which would talk to the banker again.
constexpr int PRIORIDADE_DAS_JANELAS = 10;

}  // namespace

TownPanel::TownPanel(std::string_view name) : engine::CanvasLayer(name, CAMADA) {}

TownPanel::~TownPanel() = default;

Player* TownPanel::jogador() const { return _player.get(); }

void TownPanel::_enter_tree() {
    engine::CanvasLayer::_enter_tree();
    add_to_group(PlayerInput::GRUPO_QUE_BLOQUEIA);
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        _sem_dono = hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_unhandled_input(e); },
            this, PRIORIDADE_DAS_JANELAS);
    }
    set_visible(false);
}

// The router's handler captures `this`, so it is disconnected before the panel leaves the tree;
// otherwise later input would still reach a removed panel.
void TownPanel::_exit_tree() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().disconnect(_sem_dono);
    }
    engine::CanvasLayer::_exit_tree();
}

engine::VBoxContainer& TownPanel::_montar(std::unique_ptr<engine::Control> titulo) {
    engine::VBoxContainer& coluna = *UiKit::centered_frame(*this, MARGEM, true);
    auto cabecalho = std::make_unique<engine::HBoxContainer>("Cabecalho");
    // The title takes all the spare width, which pushes the close button to the end of the header.
    titulo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    cabecalho->add_child(std::move(titulo));
    cabecalho->add_child(UiKit::botao_fechar([this] { close(); }));
    coluna.add_child(std::move(cabecalho));
    return coluna;
}

engine::Label& TownPanel::_rodape(engine::VBoxContainer& coluna, const std::string& dica) {
    auto mensagem = UiKit::label("", FONTE_DA_MENSAGEM, UiKit::WARN, false);
    mensagem->set_name("Mensagem");
    // `_show_message` stores text that is already rendered, so the label must not translate it
    // again.
    mensagem->set_auto_translate(false);
    mensagem->set_autowrap(true);
    // Until this is set, `_show_message` does nothing and `mensagem` answers an empty string.
    _message = coluna.add_child(std::move(mensagem));
    coluna.add_child(UiKit::label(dica, FONTE_DA_DICA, UiKit::DIM, false));
    return *_message;
}

std::unique_ptr<engine::Control> TownPanel::_grade(Grade& g, int colunas, std::function<void(int64_t)> clique) {
    auto grade = std::make_unique<engine::GridContainer>("Grade");
    grade->set_columns(colunas);
    grade->add_theme_constant_override("h_separation", VAO_DA_GRADE);
    grade->add_theme_constant_override("v_separation", VAO_DA_GRADE);
    // Stored in the grid because `_pintar` passes the same handler on for the boxes added later.
    g.clique = [clique = std::move(clique)](const engine::InputEvent& e, int i) {
        if (UiKit::is_left_click(e)) {
            clique(i);
        }
    };
    // The first box is made here; `ajustar_slots` grows the grid from it.
    std::unique_ptr<QuorimItemSlot> primeira = UiKit::slot_box();
    // Captures the grid by reference, so `g` must outlive the box and stay at the same address;
    // the panels keep theirs as members.
    primeira->gui_input.connect([&g](const engine::InputEvent& e) { g.clique(e, 0); }, this);
    // A slot box holds its icon as child 0 and its count as child 1. Both lists must grow
    // together, as `_pintar` uses one index for the two.
    g.icones.push_back(dynamic_cast<engine::TextureRect*>(primeira->get_child(0)));
    g.contadores.push_back(dynamic_cast<engine::Label*>(primeira->get_child(1)));
    grade->add_child(std::move(primeira));
    g.grade = grade.get();
    return UiKit::grade_rolavel(std::move(grade), ALTURA_DA_GRADE);
}

void TownPanel::_pintar(Grade& g, const ItemHolder& dono, int64_t total) {
    UiKit::ajustar_slots(g.icones, g.contadores, static_cast<int>(total), g.clique);
    // Runs over the boxes that exist and not over `total`; a box with no slot behind it is painted
    // empty.
    for (std::size_t i = 0; i < g.icones.size(); ++i) {
        const ItemStack* s = dono.slot_at(static_cast<int64_t>(i));
        const bool cheio = s && !s->empty();
        Pintura::textura(*g.icones[i], cheio ? s->item->icon : std::string());
        // A single item shows no number: a quantity of 1 leaves the count blank, and 20 shows
        // "20".
        g.contadores[i]->set_text(cheio && s->quantity > 1 ? std::to_string(s->quantity) : std::string());
        if (auto* caixa = dynamic_cast<engine::Control*>(g.icones[i]->get_parent())) {
            Pintura::aspecto(*caixa, cheio);
        }
    }
}

engine::Control* TownPanel::_caixa(const Grade& g, int64_t indice) {
    // Negative indices are rejected before the cast, which would turn -1 into a huge unsigned
    // value. With 10 boxes, 0 to 9 are valid.
    if (indice < 0 || indice >= static_cast<int64_t>(g.icones.size())) {
        return nullptr;
    }
    return dynamic_cast<engine::Control*>(g.icones[static_cast<std::size_t>(indice)]->get_parent());
}

void TownPanel::_abrir() {
    // Painted before it is shown, so the window does not appear with old contents.
    _redraw();
    set_visible(true);
    if (EventBus* bus = EventBus::de(*this)) {
        bus->ui_modal_changed.emit(true);
    }
}

void TownPanel::close() {
    set_visible(false);
    // Runs before the event, so listeners find the panel hidden and its state already released.
    _ao_fechar();
    if (EventBus* bus = EventBus::de(*this)) {
        bus->ui_modal_changed.emit(false);
    }
}

void TownPanel::_show_message(const std::string& text, bool ok) {
    if (!_message) {
        return;
    }
    // Callers pass either a text key or a sentence already filled in, and both go through
    // `render`.
    _message->set_text(UiLocale::render(text));
    _message->add_theme_color_override("font_color", ok ? UiKit::OK : UiKit::WARN);
    _ok = ok;
    // A new message replaces the current one and gets the full time again.
    _message_left = UiKit::MESSAGE_TIME;
}

std::string TownPanel::mensagem() const { return _message ? _message->get_text() : std::string(); }

void TownPanel::_process(double delta) {
    if (_message_left <= 0.0) {
        return;
    }
    // Clamping makes the exact comparison with 0.0 below dependable: 0.01 left and a step of 0.016
    // gives 0.0, not -0.006. The text is cleared once, and later frames return at the top. `_ok`
    // keeps the last message's value.
    _message_left = std::max(0.0, _message_left - delta);
    if (_message_left == 0.0 && _message) {
        _message->set_text("");
    }
}

void TownPanel::_on_unhandled_input(const engine::InputEvent& event) {
    engine::InputHub* hub = engine::InputHub::of(*this);
    // A hidden panel still receives input, and must neither close again nor swallow the key.
    if (!hub || !is_visible()) {
        return;
    }
    const engine::Input& entrada = hub->input();
    if (entrada.is_action_event_pressed(event, Acoes::UI_CANCEL) ||
        entrada.is_action_event_pressed(event, Acoes::INTERACT)) {
        close();
        hub->router().set_input_as_handled();
    }
}

/*
 * Shows a small menu about one nearby player, with portrait, name, level and a column of actions.
 * `abrir` stores the target and shows placeholders, and `dizer_quem_e` fills in the name and
 * level, either at once from a `Player` body or when called later with the same id. While the menu
 * is open, `_process` places the box again each frame. The action buttons take what they need from
 * the stored target, call `fechar`, and only then emit a signal or act through the local player.
 */
#include "src/ui/hud/menu_do_jogador.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/acoes.hpp"
#include "src/core/character_class.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/game_state/game_state.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Control;
using engine::Vector2;

namespace {

constexpr const char* SEM_NOME = "...";

// Null when there is no game state or its local player is not a `Player`, so callers must check.
Player* jogador_local(const engine::Node& no) {
    const GameState* estado = GameState::de(no);
    return estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr;
}

}  // namespace

MenuDoJogador::MenuDoJogador() : engine::CanvasLayer("MenuDoJogador", CAMADA) {
    auto fundo = std::make_unique<Control>("Fundo");
    fundo->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    // Background and box both stop the mouse, so a click beside the box lands on the background,
    // whose handler can close the menu.
    fundo->set_mouse_filter(Control::MouseFilter::STOP);
    fundo->gui_input.connect([this](const engine::InputEvent& e) { _on_fundo_gui_input(e); }, this);
    _fundo = add_child(std::move(fundo));

    auto caixa = std::make_unique<engine::PanelContainer>("Caixa");
    caixa->add_theme_stylebox_override("panel", UiKit::panel_style(UiKit::PANEL, UiKit::BORDER_FORTE));
    caixa->set_custom_minimum_size({LARGURA, 0.0});
    caixa->set_mouse_filter(Control::MouseFilter::STOP);
    auto coluna = std::make_unique<engine::VBoxContainer>("Coluna");
    coluna->add_theme_constant_override("separation", UiKit::SPACE_XS);

    auto cabeca = std::make_unique<engine::HBoxContainer>("Cabeca");
    cabeca->add_theme_constant_override("separation", UiKit::SPACE_SM);
    auto retrato = std::make_unique<engine::TextureRect>("Retrato");
    retrato->set_custom_minimum_size({RETRATO, RETRATO});
    retrato->set_expand(true);
    _retrato = cabeca->add_child(std::move(retrato));
    auto textos = std::make_unique<engine::VBoxContainer>("Textos");
    textos->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto titulo = UiKit::label(SEM_NOME, FONTE_DO_NOME, UiKit::GOLD, false);
    titulo->add_theme_font_override("font", UiKit::BOLD);
    titulo->set_ellipsis(true);
    titulo->set_auto_translate(false);  // a name
    titulo->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    _titulo = textos->add_child(std::move(titulo));
    auto nivel = UiKit::label("", FONTE_DO_NIVEL, UiKit::DIM, false);
    // The texts set later already come through `UiLocale::text`, so they must not be translated a
    // second time.
    nivel->set_auto_translate(false);
    _nivel = textos->add_child(std::move(nivel));
    cabeca->add_child(std::move(textos));
    coluna->add_child(std::move(cabeca));
    coluna->add_child(UiKit::rule());

    // Holds `coluna` by reference, so every button must be made before `coluna` is moved into the
    // box.
    auto botao = [&](const char* chave, std::function<void()> acao, bool destaque = false) {
        auto b = UiKit::action_button(chave, std::move(acao), destaque, ALTURA_DO_BOTAO);
        return coluna->add_child(std::move(b));
    };
    _atacar = botao("TEXT_ATTACK_461", [this] { _on_atacar(); });
    _trocar = botao("TEXT_TRADE", [this] {
        // Copied first because `fechar` sets `_id` to 0; emitted last, so listeners find the menu
        // already closed.
        const int64_t id = _id;
        fechar();
        trocar_pedido.emit(id);
    }, true);
    _convidar = botao("TEXT_INVITE_TO_PARTY", [this] { _on_convidar(); });
    _seguir = botao("TEXT_FOLLOW", [this] {
        engine::Node* corpo = _corpo.get();
        fechar();
        seguir_pedido.emit(corpo);
    });
    _amigo = botao("TEXT_ADD_FRIEND", [this] {
        const std::string nome = _nome;
        fechar();
        if (!nome.empty()) {
            amigo_pedido.emit(nome);
        }
    });
    _fechar = botao("TEXT_CLOSE", [this] { fechar(); });
    caixa->add_child(std::move(coluna));
    _caixa = add_child(std::move(caixa));
    set_visible(false);
    set_process(false);
}

void MenuDoJogador::_ready() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_input(e); }, this);
    }
}

// Puts the box to the right of the point, centred on its height, then pulls it back on screen.
// With a margin of 8, say, a 200 by 260 box opened at (790, 300) on an 800 by 600 screen goes to x
// = 592, not 798, and y = 170. The inner `max` keeps the upper bound from falling below the lower,
// which `std::clamp` requires; a box too big for the screen sits at the margin.
Vector2 MenuDoJogador::posicao(Vector2 ponto, Vector2 caixa, Vector2 tela) {
    return {std::clamp(ponto.x + MARGEM, MARGEM, std::max(MARGEM, tela.x - caixa.x - MARGEM)),
            std::clamp(ponto.y - caixa.y / 2.0, MARGEM, std::max(MARGEM, tela.y - caixa.y - MARGEM))};
}

void MenuDoJogador::abrir(engine::Node* corpo, int64_t id, Vector2 onde) {
    _corpo = corpo;
    _id = id;
    _onde = onde;
    _nome.clear();
    _titulo->set_text(SEM_NOME);
    _nivel->set_text(UiLocale::text("TEXT_NEARBY_PLAYER"));
    _retrato->set_texture("");
    _amigo->set_disabled(true);
    set_visible(true);
    set_process(true);
    // Comes after `_id` is set and the menu is shown, since `dizer_quem_e` ignores a closed menu
    // or another id. For any other body the placeholders stay and adding a friend stays disabled
    // until a name is supplied.
    if (auto* p = dynamic_cast<Player*>(corpo)) {
        if (p->character_class_data && !p->character_class_data->portrait.empty()) {
            _retrato->set_texture(p->character_class_data->portrait);
        }
        dizer_quem_e(id, p->display_name(), p->level());
    }
    _posicionar();
}

void MenuDoJogador::dizer_quem_e(int64_t id, const std::string& nome, int64_t level) {
    // Drops late answers: if the menu was opened for player 7 and then for 9, details arriving for
    // 7 must not overwrite those of 9.
    if (!aberto() || id != _id) {
        return;
    }
    _nome = nome;
    _titulo->set_text(nome);
    _nivel->set_text(UiLocale::text("TEXT_LEVEL_D_NEARBY_PLAYER", engine::Variant::array({level})));
    _amigo->set_disabled(nome.empty());
}

// Clears the target but leaves `_nome` and the shown texts, which the next `abrir` resets.
void MenuDoJogador::fechar() {
    set_visible(false);
    set_process(false);
    _corpo = nullptr;
    _id = 0;
}

void MenuDoJogador::_process(double) { _posicionar(); }

void MenuDoJogador::_posicionar() {
    Vector2 tela = _fundo->get_size();
    // Sizes may still be zero before the first layout, so the viewport and the box's minimum size
    // stand in. If no screen size is found either, `posicao` falls back to the margin corner.
    if (tela.x <= 0.0 || tela.y <= 0.0) {
        engine::SceneTree* tree = get_tree();
        if (auto* gui = tree ? dynamic_cast<engine::Gui*>(tree->get_first_node_in_group(engine::Gui::GROUP)) : nullptr) {
            tela = gui->get_viewport_size();
        }
    }
    Vector2 tamanho = _caixa->get_size();
    if (tamanho.x <= 0.0 || tamanho.y <= 0.0) {
        tamanho = _caixa->get_combined_minimum_size();
    }
    _caixa->set_position(posicao(_onde, tamanho, tela));
}

void MenuDoJogador::_on_fundo_gui_input(const engine::InputEvent& event) {
    if (event.type == engine::InputEvent::Type::MOUSE_BUTTON) {
        // Accepted for every mouse button, not just the left one that closes the menu, so other
        // buttons are consumed here too.
        _fundo->accept_event();
        if (UiKit::is_left_click(event)) {
            fechar();
        }
    }
}

void MenuDoJogador::_on_input(const engine::InputEvent& event) {
    engine::InputHub* hub = engine::InputHub::of(*this);
    // A closed menu leaves the cancel key unhandled for others; an open one consumes it, so one
    // press does not also cancel something else.
    if (!aberto() || !hub || !hub->input().is_action_event_pressed(event, Acoes::UI_CANCEL)) {
        return;
    }
    fechar();
    hub->router().set_input_as_handled();
}

void MenuDoJogador::_on_atacar() {
    // Read before `fechar` clears it. The menu closes even when the body or the local player is
    // missing, and then nothing is aimed at.
    engine::Node* corpo = _corpo.get();
    Player* eu = jogador_local(*this);
    fechar();
    if (corpo && eu) {
        eu->mirar(corpo);
    }
}

void MenuDoJogador::_on_convidar() {
    const int64_t id = _id;
    Player* eu = jogador_local(*this);
    fechar();
    if (eu && eu->pedidos()) {
        eu->pedidos()->pedir_social(engine::Variant{{"o_que", "party_convidar"}, {"id", id}});
    }
}

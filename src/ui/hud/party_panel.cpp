/*
 * Shows the player's party as a small window that can be dragged and minimized, with a row and a
 * life bar for each member and, when one arrives, an invitation box. Network replies come in
 * through `_on_social()`: a party portrait goes to `Parties`, whose `mudou` signal brings it to
 * `mostrar()`, while an invitation opens its box directly. `mostrar()` compares a signature of the
 * portrait with the last one, then either rebuilds the rows or just refreshes the bars. Requests
 * leave through the local player's `pedidos()`, and rows change when a new portrait arrives.
 * Position and minimized state are kept in `Settings`.
 */
#include "src/ui/hud/party_panel.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/render/label2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/core/const.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/game_state/game_state.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Control;
using engine::Variant;
using engine::Vector2;

namespace {

constexpr const char* MINIMIZAR = "\xE2\x80\x94";  // —
constexpr const char* RESTAURAR = "+";
constexpr const char* EXPULSAR = "\xC3\x97";  // ×
constexpr const char* ESTRELA = "\xE2\x98\x85 ";  // ★
// As a tint, white multiplies by one, so it gives a name plate back its own colours.
constexpr engine::Color BRANCO{1.0f, 1.0f, 1.0f, 1.0f};

// The alias table's word, or the word itself.
std::string pela_tabela(const char* palavra) { return UiLocale::render(palavra); }

}  // namespace

// Builds the fixed pieces while the panel is still outside the tree; whatever needs a service
// found through the tree waits for `_ready()`. Each `add_child()` takes ownership and returns the
// raw pointer kept in the member, so those pointers live as long as the children do.
PartyPanel::PartyPanel() : engine::BoxContainer(true, "PartyPanel") {
    set_custom_minimum_size({LARGURA, 0.0});
    set_position(POSICAO_PADRAO);
    add_theme_constant_override("separation", UiKit::SPACE_XS);
    // The panel's own box lets the mouse through; the title and the buttons take it for
    // themselves.
    set_mouse_filter(Control::MouseFilter::IGNORE);

    auto moldura = std::make_unique<engine::PanelContainer>("Moldura");
    moldura->add_theme_stylebox_override("panel", UiKit::panel_style());
    auto coluna = std::make_unique<engine::VBoxContainer>("Coluna");
    coluna->add_theme_constant_override("separation", 2);
    auto cabeca = std::make_unique<engine::HBoxContainer>("Cabeca");
    auto titulo = UiKit::label("", FONTE + 1, UiKit::GOLD, false);
    titulo->set_name("Titulo");
    // `mostrar()` sets a text already translated and filled with the member count, so it must not
    // be looked up again.
    titulo->set_auto_translate(false);
    titulo->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    titulo->set_mouse_filter(Control::MouseFilter::STOP);
    titulo->set_default_cursor_shape(Control::CursorShape::MOVE);
    titulo->gui_input.connect([this](const engine::InputEvent& e) { _on_titulo_gui_input(e); }, this);
    _titulo = cabeca->add_child(std::move(titulo));
    // The handler reads `_minimizado` at the moment of the press, so the one button both minimizes
    // and restores.
    auto botao = UiKit::action_button(MINIMIZAR, [this] { minimizar(!_minimizado); }, false, BOTAO);
    botao->set_custom_minimum_size({BOTAO, BOTAO});
    botao->set_auto_translate(false);
    botao->set_tooltip_text("PARTY_MINIMIZE");
    _minimizar = cabeca->add_child(std::move(botao));
    coluna->add_child(std::move(cabeca));
    _membros = coluna->add_child(std::make_unique<engine::VBoxContainer>("Membros"));
    _membros->add_theme_constant_override("separation", 2);
    moldura->add_child(std::move(coluna));
    _moldura = add_child(std::move(moldura));
    _moldura->hide();
}

// The saved position and state are restored before the first portrait is drawn, and the last
// `_ajustar()` brings a position saved on a larger screen back into view.
void PartyPanel::_ready() {
    if (Settings* s = Settings::de(*this)) {
        const Variant guardado = engine::read_dict(s->hud_windows, JANELA);
        const Variant pos = engine::read_array(guardado, "position");
        // Both coordinates must be finite numbers: NaN compares false with everything, so it would
        // pass unchanged through the clamp in `_prender()`.
        if (pos.size() == 2 && pos[0].is_number() && pos[1].is_number() && std::isfinite(pos[0].get<double>()) &&
            std::isfinite(pos[1].get<double>())) {
            set_position({pos[0].get<double>(), pos[1].get<double>()});
        }
        _minimizado = engine::read_bool(guardado, "minimized");
        // Replaying the last portrait is enough to translate the rows, because the signature
        // includes the language and therefore differs.
        s->idioma_mudou.connect([this] { mostrar(_retrato); }, this);
    }
    if (Parties* partes = Parties::de(*this)) {
        partes->mudou.connect([this](const Variant& r) { mostrar(r); }, this);
    }
    if (Rede* rede = Rede::de(*this)) {
        rede->social_respondeu.connect([this](const Variant& r) { _on_social(r); }, this);
    }
    // The drag is followed at the router's input stage and not on the title, since the pointer can
    // leave the title while the button is held.
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().connect(
            engine::InputRouter::Stage::INPUT, [this](const engine::InputEvent& e) { _on_entrada(e); }, this);
    }
    _membros->set_visible(!_minimizado);
    _minimizar->set_text(_minimizado ? RESTAURAR : MINIMIZAR);
    const Parties* partes = Parties::de(*this);
    mostrar(partes ? partes->estado_cliente : Variant::object());
    _ajustar();
}

void PartyPanel::_on_social(const Variant& resposta) {
    const std::string o_que = engine::read_text(resposta, "o_que");
    if (o_que == "party_estado") {
        if (Parties* partes = Parties::de(*this)) {
            partes->receber(engine::read_dict(resposta, "estado"));
        }
    } else if (o_que == "party_convite") {
        convidar(resposta);
    }
}

// Covers what the rows are built from: language, own peer, leader, and each member's peer, name
// and level, in order. Life, maximum and activity are left out on purpose: life going from 80 to
// 75 gives the same text and just moves a bar, while level 9 becoming 10 gives a new one and
// rebuilds. A new field shown in a row must be added here, or its changes will not appear.
std::string PartyPanel::assinatura(const Variant& retrato, std::string_view lingua) {
    Variant lista = Variant::array({engine::read_int(retrato, "eu"), engine::read_int(retrato, "lider")});
    for (const Variant& m : engine::read_array(retrato, "membros")) {
        lista.push_back(Variant::array(
            {engine::read_int(m, "peer"), engine::read_text(m, "nome"), engine::read_int(m, "level")}));
    }
    return std::string(lingua) + lista.dump();
}

void PartyPanel::mostrar(const Variant& retrato) {
    // Anything but an object counts as no party, which hides the frame below. The conditional
    // yields a copy, so a caller may pass `_retrato` itself, as the language handler does.
    _retrato = retrato.is_object() ? retrato : Variant::object();
    const Variant membros = engine::read_array(_retrato, "membros");
    _moldura->set_visible(!_retrato.empty());
    _titulo->set_text(UiLocale::text("TEXT_PARTY_D_5", Variant::array({static_cast<int64_t>(membros.size())})));
    const std::string nova = assinatura(_retrato, UiLocale::locale());
    // Same rows: keeping them spares the buttons from being replaced under the pointer at every
    // change of life.
    if (nova == _assinatura) {
        _atualizar_barras(_retrato);
        return;
    }
    _assinatura = nova;
    _reconstruir(_retrato);
    _ajustar();
}

void PartyPanel::_reconstruir(const Variant& retrato) {
    // The map borrows pointers to the bars about to be freed, so it is emptied first.
    _barras.clear();
    // Queued, never deleted here: a row's own button may be the one pressed.
    for (engine::Node* filho : _membros->get_children()) {
        if (auto* c = dynamic_cast<Control*>(filho)) {
            // A queued row stays a child for a while; hiding it keeps it from showing beside the
            // new ones.
            c->hide();
        }
        filho->queue_free();
    }
    // Runs before the early return so that leaving the party also takes the tint off the plates.
    _tingir_placas(retrato);
    if (retrato.empty()) {
        return;
    }
    // The leader's controls need both peers present: a short portrait shows none.
    const bool sou_lider = engine::has_field(retrato, "eu") && engine::has_field(retrato, "lider") &&
                           engine::read_int(retrato, "eu") == engine::read_int(retrato, "lider");
    const int64_t eu = engine::read_int(retrato, "eu");
    const int64_t lider = engine::read_int(retrato, "lider");
    for (const Variant& m : engine::read_array(retrato, "membros")) {
        const int64_t peer = engine::read_int(m, "peer");
        const std::string nome = engine::read_text(m, "nome");
        auto linha = std::make_unique<engine::HBoxContainer>("Linha");
        // A leader named Ana at level 12 reads "★ Ana · Lv 12"; another member has no star.
        auto rotulo = UiKit::label((peer == lider ? ESTRELA : "") + nome + " \xC2\xB7 Lv " +
                                       std::to_string(engine::read_int(m, "level")),
                                   FONTE, COR, false);
        rotulo->set_name("Nome");
        rotulo->set_auto_translate(false);
        rotulo->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        rotulo->set_mouse_filter(Control::MouseFilter::PASS);
        rotulo->set_tooltip_text(peer == lider ? "TEXT_LEADER" : "TEXT_MEMBER");
        linha->add_child(std::move(rotulo));
        // The leader can expel the others but gets no such button on the own row.
        if (sou_lider && peer != eu) {
            // `peer` is captured by value because the handler runs long after this loop has ended.
            auto expulsar = UiKit::action_button(EXPULSAR, [this, peer] {
                _pedir(Variant{{"o_que", "party_expulsar"}, {"peer", peer}});
            }, false, EXPULSAR_LADO);
            expulsar->set_name("Expulsar");
            expulsar->set_custom_minimum_size({EXPULSAR_LADO, EXPULSAR_LADO});
            expulsar->set_auto_translate(false);
            expulsar->set_tooltip_text(UiLocale::text("TEXT_KICK_S", Variant::array({nome})));
            linha->add_child(std::move(expulsar));
        }
        _membros->add_child(std::move(linha));
        auto barra = UiKit::bar(UiKit::HEALTH, UiKit::HEALTH_BACK, 0.0, ALTURA_DA_VIDA, 1);
        barra->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        // Bars start empty and are found by peer when `_atualizar_barras()` fills them after the
        // loop.
        _barras[peer] = _membros->add_child(std::move(barra));
    }
    _atualizar_barras(retrato);
    _membros->add_child(UiKit::action_button("TEXT_LEAVE_PARTY", [this] { _pedir(Variant{{"o_que", "party_sair"}}); },
                                             false, BOTAO));
}

// Changes the bars in place; a member without a bar is skipped.
void PartyPanel::_atualizar_barras(const Variant& retrato) {
    for (const Variant& m : engine::read_array(retrato, "membros")) {
        const auto it = _barras.find(engine::read_int(m, "peer"));
        if (it == _barras.end()) {
            continue;
        }
        const int64_t vida = engine::read_int(m, "vida");
        // The maximum is at least 1, so the bar always has a range: 0 of 0 is shown as 0 of 1.
        const int64_t maximo = std::max<int64_t>(1, engine::read_int(m, "max"));
        UiKit::set_bar(*it->second, vida, maximo, "");
        const std::string estado = UiLocale::text(engine::read_bool(m, "ativo") ? "TEXT_IN_COMBAT"
                                                                               : "TEXT_NO_RECENT_ACTIVITY");
        it->second->set_tooltip_text(UiLocale::text("TEXT_D_D_HP_S", Variant::array({vida, maximo, estado})));
    }
}

// The pointer is borrowed and good until the next rebuild; null for a peer without a row.
engine::Control* PartyPanel::barra_de(int64_t peer) const {
    const auto it = _barras.find(peer);
    return it == _barras.end() ? nullptr : it->second;
}

// Matches players to members by displayed name and sets both cases, so a former member goes back
// to white. It uses the tree unchecked: a portrait that changes the rows may be shown only while
// the panel is inside the tree.
void PartyPanel::_tingir_placas(const Variant& retrato) {
    std::vector<std::string> nomes;
    for (const Variant& m : engine::read_array(retrato, "membros")) {
        nomes.push_back(engine::read_text(m, "nome"));
    }
    for (engine::Node* n : get_tree()->get_nodes_in_group(Const::GROUP_PLAYER)) {
        auto* p = dynamic_cast<Player*>(n);
        NamePlate* placa = p ? p->placa() : nullptr;
        if (!placa) {
            continue;
        }
        const bool membro = std::find(nomes.begin(), nomes.end(), p->display_name()) != nomes.end();
        // Through the labels' tint: the plate's own style sets their colour.
        for (engine::Label2D* l : {placa->rotulo(), placa->rotulo_do_nivel()}) {
            if (l) {
                l->set_modulate(membro ? COR : BRANCO);
            }
        }
    }
}

// A newer invitation replaces the open one, and its countdown starts afresh.
void PartyPanel::convidar(const Variant& convite) {
    _fechar_convite();
    auto painel = std::make_unique<engine::PanelContainer>("Convite");
    painel->add_theme_stylebox_override("panel", UiKit::panel_style(UiKit::PANEL, UiKit::GOLD));
    auto coluna = std::make_unique<engine::VBoxContainer>("Coluna");
    coluna->add_child(UiKit::label("TEXT_PARTY_INVITE", FONTE + 1, UiKit::TEXT));
    auto de = UiKit::label(engine::read_text(convite, "de"), FONTE + 2, UiKit::GOLD);
    de->set_name("De");
    de->set_auto_translate(false);  // a name
    coluna->add_child(std::move(de));
    auto botoes = std::make_unique<engine::HBoxContainer>("Botoes");
    botoes->add_theme_constant_override("separation", UiKit::SPACE_SM);
    auto aceitar = UiKit::action_button(pela_tabela("Aceitar"), [this] {
        // Closing just queues the box for deletion, so this button and its handler still exist
        // when the request is sent.
        _fechar_convite();
        _pedir(Variant{{"o_que", "party_aceitar"}});
    }, true, BOTAO);
    aceitar->set_name("Aceitar");
    aceitar->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    botoes->add_child(std::move(aceitar));
    auto recusar = UiKit::action_button(pela_tabela("Recusar"), [this] {
        _fechar_convite();
        _pedir(Variant{{"o_que", "party_recusar"}});
    }, false, BOTAO);
    recusar->set_name("Recusar");
    recusar->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    botoes->add_child(std::move(recusar));
    coluna->add_child(std::move(botoes));
    painel->add_child(std::move(coluna));
    // Added to the panel and not to the frame, which is hidden while the player has no party.
    _convite = add_child(std::move(painel));
    _segundos = engine::read_real(convite, "segundos", SEGUNDOS_DO_CONVITE);
    _ajustar();
}

// Clearing the pointer at once stops the countdown and makes a second call do nothing, even though
// the box is freed later.
void PartyPanel::_fechar_convite() {
    if (_convite) {
        _convite->hide();
        _convite->queue_free();  // its own button may be the one pressed
        _convite = nullptr;
        _ajustar();
    }
}

// Counts down the open invitation. With 0.3 seconds left, a frame of 0.5 closes it; no refusal is
// sent.
void PartyPanel::_process(double delta) {
    if (!_convite) {
        return;
    }
    _segundos -= delta;
    if (_segundos <= 0.0) {
        _fechar_convite();  // the server lets it lapse after the same time
    }
}

// The request is dropped silently when there is no local player or it has no `pedidos()`.
void PartyPanel::_pedir(Variant pedido) {
    const GameState* estado = GameState::de(*this);
    auto* p = estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr;
    if (p && p->pedidos()) {
        p->pedidos()->pedir_social(pedido);
    }
}

// Visibility changes before `_ajustar()`, which measures the panel again. The explicit save is
// needed because `_ajustar()` saves just when the position moved.
void PartyPanel::minimizar(bool sim) {
    _minimizado = sim;
    _membros->set_visible(!sim);
    _minimizar->set_text(sim ? RESTAURAR : MINIMIZAR);
    _minimizar->set_tooltip_text(sim ? "PARTY_RESTORE" : "PARTY_MINIMIZE");
    _ajustar();
    _guardar();
}

// The screen size comes from the `Gui` when the tree has one, otherwise from the parent's area.
Vector2 PartyPanel::_tela() const {
    engine::SceneTree* tree = get_tree();
    auto* gui = tree ? dynamic_cast<engine::Gui*>(tree->get_first_node_in_group(engine::Gui::GROUP)) : nullptr;
    return gui ? gui->get_viewport_size() : get_parent_area_size();
}

// Keeps the whole panel on screen at whole pixels: 200 wide on a screen of 800, an x of 750
// becomes 600. The inner maximum keeps the upper limit from falling below the lower one, which
// `std::clamp` requires; a panel larger than the screen sits at 0.
void PartyPanel::_prender() {
    const Vector2 tela = _tela();
    const Vector2 tamanho = get_size();
    const Vector2 p = get_position();
    set_position({std::round(std::clamp(p.x, 0.0, std::max(0.0, tela.x - tamanho.x))),
                  std::round(std::clamp(p.y, 0.0, std::max(0.0, tela.y - tamanho.y)))});
}

// Shrinks or grows the panel to its content, then clamps it, in that order because the clamp uses
// the new size. On a screen 600 high, a panel at y 500 that grows to 150 moves up to 450, and the
// move is saved.
void PartyPanel::_ajustar() {
    const Vector2 antes = get_position();
    set_size(get_combined_minimum_size());
    _prender();
    if (is_inside_tree() && get_position() != antes) {
        _guardar();
    }
}

void PartyPanel::_guardar() {
    if (Settings* s = Settings::de(*this)) {
        s->save_hud_window(JANELA, get_position(), _minimizado);
    }
}

void PartyPanel::_on_titulo_gui_input(const engine::InputEvent& event) {
    if (UiKit::is_left_click(event) && event.pressed) {
        _arrastando = true;
        // The pointer's distance from the panel's corner. With the panel at (100, 50), the title
        // at (108, 56) and a press at (10, 4) inside it, this is (18, 10); a pointer later at
        // (318, 210) puts the panel at (300, 200).
        _desvio = _titulo->get_global_position() + event.position - get_position();
        _titulo->accept_event();
    }
}

void PartyPanel::_on_entrada(const engine::InputEvent& event) {
    if (!_arrastando) {
        return;
    }
    engine::InputHub* hub = engine::InputHub::of(*this);
    // When the window loses focus the release may never arrive, so the drag ends here and the
    // position reached is saved. The event is left unhandled for other listeners.
    if (event.type == engine::InputEvent::Type::FOCUS && !event.pressed) {
        _arrastando = false;
        _guardar();
        return;
    }
    if (event.type == engine::InputEvent::Type::MOUSE_MOTION) {
        const Vector2 p = event.position - _desvio;
        // Each motion is clamped but not saved; the settings are written once, when the drag ends.
        set_position({std::round(p.x), std::round(p.y)});
        _prender();
    } else if (event.type == engine::InputEvent::Type::MOUSE_BUTTON && event.button == engine::MouseButton::LEFT &&
               !event.pressed) {
        _arrastando = false;
        _prender();
        _guardar();
    } else {
        // Keys and other buttons pass on untouched during a drag; the motion and the release that
        // belong to it are marked as handled below.
        return;
    }
    if (hub) {
        hub->router().set_input_as_handled();
    }
}

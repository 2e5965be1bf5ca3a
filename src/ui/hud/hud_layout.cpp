/*
 * Places registered parts of the HUD from saved fractions of the free screen space, and runs the
 * mode in which the player drags them around. Registration captures a part's default anchors;
 * apply_layout later puts each live part at its saved fraction, pushed clear of the fixed groups,
 * or back at that default. While editing, a draft stands in for the stored layout: a press on a
 * handle starts a drag, motion on the input stage goes through move_component into the draft, and
 * the draft is applied at once. Saving hands the draft to Settings, while reverting drops it.
 */
#include "src/ui/hud/hud_layout.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/core/acoes.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/player/player.hpp"
#include "src/game_state/game_state.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/hud/manche.hpp"
#include "src/ui/ui_kit.hpp"

namespace {

using engine::Control;
using engine::Rect2;
using engine::Vector2;

constexpr engine::Color COR_RESERVADO{0.8f, 0.35f, 0.2f, 0.5f};
constexpr engine::Color COR_ALCA{0.15f, 0.12f, 0.05f, 0.25f};
constexpr double SOMBRA_DA_LEGENDA = 2.0;
constexpr double SOMBRA_DA_BARRA = 10.0;
constexpr double MARGEM_DA_BARRA = 10.0;
constexpr double ESPACO_DOS_BOTOES = 8.0;
constexpr double ALINHADO = 1.0;  // how near two edges are to count as aligned
constexpr int FONTE_DO_TITULO = 14;
constexpr int FONTE_DA_DICA = 11;
constexpr int FONTE_DA_LEGENDA = 11;
// Handlers on the input stage that run before this one would see keys meant
// for nobody while the layout is edited.
constexpr int PRIORIDADE_DA_ENTRADA = 100;
// The id under which the movement stick must be registered for _mostrar_manche to find it.
constexpr const char* MANCHE = "joystick";
// Followed by the part's id in capitals to form the caption's key, so "joystick" gives
// "HUD_PART_JOYSTICK".
constexpr const char* PREFIXO_DA_LEGENDA = "HUD_PART_";

// Strict overlap: rectangles that only touch do not overlap.
bool sobrepoe(const Rect2& a, const Rect2& b) { return a.intersects(b); }

// std::clamp needs baixo to be no greater than alto on both axes; available never returns a
// negative size, which keeps that true for constrain.
Vector2 prender(Vector2 p, Vector2 baixo, Vector2 alto) {
    return {std::clamp(p.x, baixo.x, alto.x), std::clamp(p.y, baixo.y, alto.y)};
}

// The candidate nearest `valor` strictly within `SNAP`; the earlier wins a tie.
double encaixar(double valor, const std::vector<double>& candidatos) {
    // Starting from the value itself means that a value with no candidate in reach comes back
    // unchanged.
    double melhor = valor;
    double distancia = HudLayout::SNAP;
    for (const double c : candidatos) {
        if (const double d = std::abs(c - valor); d < distancia) {
            distancia = d;
            melhor = c;
        }
    }
    return melhor;
}

// The lambda takes unsigned char because std::toupper is undefined for negative char values.
std::string maiusculas(std::string texto) {
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return texto;
}

}  // namespace

// The full-screen child is there to be measured: _tela reads its size, and its resize asks for a
// new pass over the layout. It ignores the mouse so that it does not take clicks from what lies
// behind it.
HudLayout::HudLayout() : engine::CanvasLayer(NOME, CAMADA) {
    auto observador = std::make_unique<Control>("Tela");
    observador->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    observador->set_mouse_filter(Control::MouseFilter::IGNORE);
    observador->resized.connect([this] { _pedir_aplicar(); }, this);
    _observador = add_child(std::move(observador));
}

HudLayout::~HudLayout() = default;

void HudLayout::_ready() {
    if (Settings* s = Settings::de(*this)) {
        s->hud_layout_changed.connect([this] { apply_layout(); }, this);
        // The overlay's texts are renewed by building it again. The draft is not touched, so moves
        // made before the language change are kept.
        s->idioma_mudou.connect(
            [this] {
                if (_editando) {
                    _construir_overlay();
                }
            },
            this);
    }
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().connect(
            engine::InputRouter::Stage::INPUT, [this](const engine::InputEvent& e) { _on_entrada(e); }, this,
            PRIORIDADE_DA_ENTRADA);
    }
}

void HudLayout::_exit_tree() {
    // The player must not stay frozen by an editor that is gone.
    if (_editando) {
        if (GameState* estado = GameState::de(*this)) {
            estado->editing_hud = false;
        }
    }
    engine::CanvasLayer::_exit_tree();
}

// Call this while the control still has its default placement: the anchors, offsets and growth
// directions read here are what _restaurar puts back later. An unknown or repeated id is logged
// and ignored, leaving the first registration in force.
void HudLayout::register_part(const std::string& id, Control& control) {
    if (std::find(IDS.begin(), IDS.end(), id) == IDS.end() || _parte(id)) {
        engine::Log::error("HudLayout: unknown or repeated part id " + id);
        return;
    }
    Parte parte{id, &control, {}, {}, {}};
    for (int lado = 0; lado < 4; ++lado) {
        const auto s = static_cast<engine::Side>(lado);
        parte.padrao.ancoras[static_cast<std::size_t>(lado)] = control.get_anchor(s);
        parte.padrao.deslocamentos[static_cast<std::size_t>(lado)] = control.get_offset(s);
    }
    parte.padrao.horizontal = control.get_h_grow_direction();
    parte.padrao.vertical = control.get_v_grow_direction();
    // A part that changes size also changes its free space, so the same fraction gives another
    // corner, and it may now reach into a fixed group.
    control.resized.connect([this] { _pedir_aplicar(); }, this);
    _partes.push_back(std::move(parte));
}

const HudLayout::Parte* HudLayout::_parte(std::string_view id) const {
    for (const Parte& p : _partes) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// Null both for an id that was not registered and for a part whose control is gone, so callers
// need one check for the two cases.
Control* HudLayout::part(std::string_view id) const {
    const Parte* p = _parte(id);
    return p ? p->controle.get() : nullptr;
}

// Handles belong to the editing overlay, and _largar_overlay resets them, so this is null outside
// editing even for a registered part.
Control* HudLayout::handle(std::string_view id) const {
    const Parte* p = _parte(id);
    return p ? p->alca.get() : nullptr;
}

Control* HudLayout::caption(std::string_view id) const {
    const Parte* p = _parte(id);
    return p ? p->legenda.get() : nullptr;
}

Vector2 HudLayout::_tela() const { return _observador->get_size(); }

// Accepts an array of exactly two finite numbers; anything else, such as [0.5], yields nothing and
// sends the part to its default. The finite check matters because NaN would pass through
// std::clamp into the offsets. The range is not checked here: apply_layout clamps to 0..1.
std::optional<Vector2> HudLayout::fracao_de(const engine::Variant& layout, std::string_view id) {
    const engine::Variant* valor = engine::field(layout, id);
    if (!valor || !valor->is_array() || valor->size() != 2) {
        return std::nullopt;
    }
    const std::optional<double> x = engine::as_real((*valor)[0]);
    const std::optional<double> y = engine::as_real((*valor)[1]);
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) {
        return std::nullopt;
    }
    return Vector2{*x, *y};
}

// Gathers a burst of resizes into a single deferred pass. Requests made while apply_layout is
// running are dropped, because moving the parts can itself raise resized, and each pass would then
// queue another.
void HudLayout::_pedir_aplicar() {
    if (_na_fila || _aplicando) {
        return;
    }
    _na_fila = true;
    call_deferred([this] {
        _na_fila = false;
        apply_layout();
    });
}

void HudLayout::apply_layout() {
    if (_aplicando) {
        return;
    }
    _aplicando = true;
    const Settings* s = Settings::de(*this);
    const engine::Variant vazio = engine::Variant::object();
    // The draft wins while editing, then the stored layout; without settings, an empty object
    // sends the parts to their defaults. It is a named local because the reference bound here must
    // stay valid through the loop.
    const engine::Variant& valores = _editando ? _rascunho : (s ? s->hud_layout : vazio);
    for (Parte& parte : _partes) {
        Control* c = parte.controle.get();
        if (!c) {
            continue;
        }
        if (const std::optional<Vector2> f = fracao_de(valores, parte.id)) {
            const Vector2 livre = available(*c);
            // The fraction is of the free space, not of the screen: 0 touches the near margin and
            // 1 puts the part's far edge at the far margin. With 800 free, 0.25 puts the left edge
            // 200 past the margin.
            const Vector2 ponto{MARGEM + std::clamp(f->x, 0.0, 1.0) * livre.x,
                                MARGEM + std::clamp(f->y, 0.0, 1.0) * livre.y};
            _colocar(parte, constrain(*c, ponto));
        } else {
            _restaurar(parte);
        }
    }
    // Handles copy the rectangles of their parts, so they are refreshed only after the parts have
    // been placed.
    _atualizar_alcas();
    _aplicando = false;
}

// Rewrites the placement as plain offsets from the parent's top-left corner, whatever edges the
// default was tied to.
void HudLayout::_colocar(Parte& parte, Vector2 canto) {
    Control& c = *parte.controle.get();
    // A part placed by its two edges keeps the span its default gave it;
    // one sized by its content keeps growing with it.
    const auto vao = [&](engine::Side a, engine::Side b, double atual) {
        // With both default anchors equal, the offsets alone give the span: offsets 10 and 210
        // give 200, even if the part measures 230 now. With different anchors the span depends on
        // the parent, so the current size is used.
        const auto ia = static_cast<std::size_t>(a);
        const auto ib = static_cast<std::size_t>(b);
        return parte.padrao.ancoras[ia] == parte.padrao.ancoras[ib]
                   ? parte.padrao.deslocamentos[ib] - parte.padrao.deslocamentos[ia]
                   : atual;
    };
    // Both spans are read before the anchors change, since the current size may depend on the
    // anchors rewritten below.
    const double largura = vao(engine::SIDE_LEFT, engine::SIDE_RIGHT, c.get_size().x);
    const double altura = vao(engine::SIDE_TOP, engine::SIDE_BOTTOM, c.get_size().y);
    for (int lado = 0; lado < 4; ++lado) {
        c.set_anchor(static_cast<engine::Side>(lado), 0.0);
    }
    // Growing towards the end keeps the chosen corner still when the content needs more than the
    // span.
    c.set_h_grow_direction(Control::GrowDirection::END);
    c.set_v_grow_direction(Control::GrowDirection::END);
    c.set_offset(engine::SIDE_LEFT, canto.x);
    c.set_offset(engine::SIDE_TOP, canto.y);
    c.set_offset(engine::SIDE_RIGHT, canto.x + largura);
    c.set_offset(engine::SIDE_BOTTOM, canto.y + altura);
}

// Anchors, offsets and growth go back together because _colocar overwrites all three; an offset
// captured against an anchor of 1 means another place under an anchor of 0.
void HudLayout::_restaurar(Parte& parte) {
    Control& c = *parte.controle.get();
    for (int lado = 0; lado < 4; ++lado) {
        c.set_anchor(static_cast<engine::Side>(lado), parte.padrao.ancoras[static_cast<std::size_t>(lado)]);
        c.set_offset(static_cast<engine::Side>(lado), parte.padrao.deslocamentos[static_cast<std::size_t>(lado)]);
    }
    c.set_h_grow_direction(parte.padrao.horizontal);
    c.set_v_grow_direction(parte.padrao.vertical);
}

// The room in which the part's corner can move between the margins. A part 200 wide on a screen of
// 1280 would have 1060 if the margin were 10. A part too large for the screen gets 0, which pins
// it to the near margin.
Vector2 HudLayout::available(const Control& part) const {
    const Vector2 livre = _tela() - part.get_size() - Vector2{2 * MARGEM, 2 * MARGEM};
    return {std::max(0.0, livre.x), std::max(0.0, livre.y)};
}

// Hidden groups reserve nothing. The rectangles are global, while the points that constrain
// returns become offsets inside the part's parent, so the two agree when that parent starts at the
// screen's origin.
std::vector<Rect2> HudLayout::_reservados() const {
    std::vector<Rect2> areas;
    for (const engine::WeakRef<Control>& g : fixed) {
        if (const Control* c = g.get(); c && c->is_visible_in_tree()) {
            areas.push_back(c->get_global_rect());
        }
    }
    return areas;
}

// Returns the corner nearest to the wish that this search finds inside the margins and clear of
// the fixed groups. It only calculates; the caller moves the part.
Vector2 HudLayout::constrain(const Control& part, Vector2 point) const {
    const Vector2 baixo{MARGEM, MARGEM};
    const Vector2 alto = baixo + available(part);
    const Vector2 tamanho = part.get_size();
    Vector2 p = prender(point, baixo, alto);
    const std::vector<Rect2> areas = _reservados();
    // Pushing out of one group can push into another; three passes settle
    // every layout the HUD has, and a point left overlapping stays put.
    for (int passo = 0; passo < 3; ++passo) {
        for (const Rect2& reservado : areas) {
            const Rect2 area = reservado.grow(FOLGA);
            if (!sobrepoe({p, tamanho}, area)) {
                continue;
            }
            // The four ways out place the part flush against one side of the grown area, which is
            // enough because touching is not overlapping.
            const Vector2 candidatos[] = {
                {area.end().x, p.y},
                {area.position.x - tamanho.x, p.y},
                {p.x, area.end().y},
                {p.x, area.position.y - tamanho.y},
            };
            std::optional<Vector2> melhor;
            double distancia = std::numeric_limits<double>::infinity();
            for (const Vector2& candidato : candidatos) {
                // Clamping can push a way out back into the area, hence the second overlap test.
                // Take a margin of 10, an area from (100, 0) to (200, 50) and a 40 by 20 part at
                // (170, 10): right costs 30, left 110, below 40, and above is clamped back to y 10
                // and rejected, so the part goes to (200, 10).
                const Vector2 c = prender(candidato, baixo, alto);
                const double d = (c - p).length_squared();
                if (!sobrepoe({c, tamanho}, area) && d < distancia) {
                    distancia = d;
                    melhor = c;
                }
            }
            if (melhor) {
                p = *melhor;
            }
        }
    }
    // Rounding also absorbs the small error of storing a corner as a fraction and calculating it
    // back.
    return {std::round(p.x), std::round(p.y)};
}

void HudLayout::begin() {
    GameState* estado = GameState::de(*this);
    // A second call must not replace a draft that already holds moves.
    if (_editando) {
        return;
    }
    _editando = true;
    if (estado) {
        estado->editing_hud = true;
    }
    const Settings* s = Settings::de(*this);
    // The draft has to be an object, since move_component writes into it by part id; a stored
    // value of another kind is replaced by an empty one.
    _rascunho = s && s->hud_layout.is_object() ? s->hud_layout : engine::Variant::object();
    // The stick is shown even if the player has it switched off, so that it can be placed. This
    // comes before the overlay is built because handles take their visibility from their parts.
    _mostrar_manche(true);
    // Orders given before editing must not keep steering the character behind the overlay. A
    // missing player is fine: the cast of null gives null.
    if (auto* jogador = dynamic_cast<Player*>(estado ? estado->local_player() : nullptr)) {
        if (PlayerInput* entrada = jogador->input()) {
            entrada->cancel_click_target();
            entrada->parar_de_seguir();
        }
    }
    _construir_overlay();
}

void HudLayout::_mostrar_manche(bool visivel) {
    if (auto* manche = dynamic_cast<Manche*>(part(MANCHE))) {
        manche->reset_input();
        manche->set_visible(visivel);
    }
}

// Takes the wished top-left corner in screen coordinates. Snapping comes first and constrain last,
// so staying clear of the fixed groups wins over lining up with a neighbour.
void HudLayout::move_component(const std::string& id, Vector2 point) {
    const Parte* parte = _parte(id);
    Control* c = parte ? parte->controle.get() : nullptr;
    if (!_editando || !c) {
        return;
    }
    const Vector2 tela = _tela();
    const Vector2 tamanho = c->get_size();
    std::vector<double> xs{MARGEM, tela.x - tamanho.x - MARGEM};
    std::vector<double> ys{MARGEM, tela.y - tamanho.y - MARGEM};
    for (const Parte& outra : _partes) {
        const Control* o = outra.controle.get();
        if (!o || o == c) {
            continue;
        }
        const Rect2 r = o->get_global_rect();
        // Each candidate is a position for the moving part's left edge: left edges level, right
        // edges level, just after the neighbour, just before it. For a neighbour from 100 to 300
        // and a part 50 wide, these are 100, 250, 300 + VAO and 50 - VAO. The next line does the
        // same for the top edge.
        xs.insert(xs.end(), {r.position.x, r.end().x - tamanho.x, r.end().x + VAO, r.position.x - tamanho.x - VAO});
        ys.insert(ys.end(), {r.position.y, r.end().y - tamanho.y, r.end().y + VAO, r.position.y - tamanho.y - VAO});
    }
    const Vector2 canto = constrain(*c, {encaixar(point.x, xs), encaixar(point.y, ys)});
    const Vector2 livre = available(*c);
    // The inverse of the calculation in apply_layout: 200 past the margin with 800 free is stored
    // as 0.25. The floor of 1 prevents a division by zero when the part has no room to move.
    _rascunho[id] = engine::Variant::array(
        {(canto.x - MARGEM) / std::max(1.0, livre.x), (canto.y - MARGEM) / std::max(1.0, livre.y)});
    apply_layout();
}

void HudLayout::save_layout() {
    if (!_editando) {
        return;
    }
    if (Settings* s = Settings::de(*this)) {
        // The draft must be stored before _terminar, which empties it.
        s->hud_layout = _rascunho;
        s->salvar();
    }
    _terminar();
}

// Nothing needs undoing in Settings, because moves touch only the draft; leaving the mode applies
// the stored layout again.
void HudLayout::revert() {
    if (_editando) {
        _terminar();
    }
}

// Empties the draft but stays in editing, so the defaults can still be adjusted, saved or
// reverted.
void HudLayout::use_defaults() {
    if (!_editando) {
        return;
    }
    _rascunho = engine::Variant::object();
    apply_layout();
}

void HudLayout::_terminar() {
    _arrastando.clear();
    // Must be cleared before apply_layout below, which would otherwise read the emptied draft and
    // show the defaults instead of the stored layout.
    _editando = false;
    if (GameState* estado = GameState::de(*this)) {
        estado->editing_hud = false;
    }
    const Settings* s = Settings::de(*this);
    // Gives the stick back the visibility the player chose; without settings it is hidden.
    _mostrar_manche(s && s->joystick);
    _largar_overlay();
    _rascunho = engine::Variant::object();
    apply_layout();
}

void HudLayout::_largar_overlay() {
    if (Control* velho = _overlay.get()) {
        // Freed at the end of the frame (a toolbar button may be the caller);
        // out of sight and out of the blocking group at once.
        velho->hide();
        velho->remove_from_group(GRUPO_QUE_BLOQUEIA);
        velho->queue_free();
    }
    // The old nodes live until the end of the frame, so the references are dropped now to keep
    // later calls from reaching the outgoing handles.
    _overlay.reset();
    _barra.reset();
    for (Parte& p : _partes) {
        p.alca.reset();
        p.legenda.reset();
    }
}

// Also serves as a rebuild, since any previous overlay is released first. The overlay stops the
// mouse so that clicks do not reach the HUD or the game behind it.
void HudLayout::_construir_overlay() {
    _largar_overlay();
    auto overlay = std::make_unique<Control>("Edicao");
    overlay->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    overlay->set_mouse_filter(Control::MouseFilter::STOP);
    overlay->add_to_group(GRUPO_QUE_BLOQUEIA);
    Control* o = overlay.get();
    // The raw pointer is sound because the signal belongs to the very overlay it points to.
    overlay->draw.connect([this, o] { _desenhar(*o); }, this);

    for (Parte& parte : _partes) {
        auto alca = std::make_unique<engine::Panel>("Alca_" + parte.id);
        alca->add_theme_stylebox_override("panel", UiKit::panel_style(COR_ALCA, UiKit::GOLD, 1.0, 0.0, 0.0));
        alca->set_default_cursor_shape(Control::CursorShape::MOVE);
        // The handler keeps a copy of the id and looks the part up again on each event, so it does
        // not depend on where the entry is stored.
        const std::string id = parte.id;
        alca->gui_input.connect([this, id](const engine::InputEvent& e) { _on_alca_gui_input(id, e); }, this);
        auto legenda = std::make_unique<engine::PanelContainer>("Legenda");
        engine::StyleBox estilo = UiKit::panel_style(UiKit::PANEL, UiKit::GOLD, 1.0, SOMBRA_DA_LEGENDA);
        estilo.set_content_margin_all(3.0);
        legenda->add_theme_stylebox_override("panel", estilo);
        // The caption and its text ignore the mouse so that a press on them reaches the handle
        // beneath.
        legenda->set_mouse_filter(Control::MouseFilter::IGNORE);
        auto texto = UiKit::label(PREFIXO_DA_LEGENDA + maiusculas(parte.id), FONTE_DA_LEGENDA, UiKit::GOLD);
        texto->set_mouse_filter(Control::MouseFilter::IGNORE);
        legenda->add_child(std::move(texto));
        // The caption joins the handle before the handle is moved into the overlay, as alca is
        // empty after that move.
        parte.legenda = alca->add_child(std::move(legenda));
        parte.alca = overlay->add_child(std::move(alca));
    }

    auto barra = std::make_unique<engine::PanelContainer>("Ferramentas");
    engine::StyleBox estilo = UiKit::panel_style(UiKit::PANEL, UiKit::GOLD, 1.0, SOMBRA_DA_BARRA);
    estilo.set_content_margin_all(MARGEM_DA_BARRA);
    barra->add_theme_stylebox_override("panel", estilo);
    // Both side anchors sit at the middle and growth goes both ways, so the bar stays centred
    // whatever the length of its texts.
    barra->set_anchor(engine::SIDE_LEFT, 0.5);
    barra->set_anchor(engine::SIDE_RIGHT, 0.5);
    barra->set_offset(engine::SIDE_TOP, TOPO_DA_BARRA);
    barra->set_offset(engine::SIDE_BOTTOM, TOPO_DA_BARRA);
    barra->set_h_grow_direction(Control::GrowDirection::BOTH);
    auto coluna = std::make_unique<engine::VBoxContainer>();
    coluna->add_theme_constant_override("separation", 4.0);
    coluna->add_child(UiKit::label("HUD_EDITING", FONTE_DO_TITULO, UiKit::GOLD));
    coluna->add_child(UiKit::label("HUD_DRAG_HINT", FONTE_DA_DICA, UiKit::TEXT));
    auto botoes = std::make_unique<engine::HBoxContainer>();
    botoes->add_theme_constant_override("separation", ESPACO_DOS_BOTOES);
    botoes->set_alignment(engine::BoxContainer::Alignment::CENTER);
    botoes->add_child(UiKit::action_button(SALVAR, [this] { save_layout(); }, true))->set_name(SALVAR);
    botoes->add_child(UiKit::action_button(REVERTER, [this] { revert(); }))->set_name(REVERTER);
    botoes->add_child(UiKit::action_button(PADRAO, [this] { use_defaults(); }))->set_name(PADRAO);
    coluna->add_child(std::move(botoes));
    barra->add_child(std::move(coluna));
    _barra = overlay->add_child(std::move(barra));
    _overlay = add_child(std::move(overlay));
    // Comes last because it does nothing until _overlay is set.
    _atualizar_alcas();
}

void HudLayout::_atualizar_alcas() {
    Control* overlay = _overlay.get();
    if (!_editando || !overlay) {
        return;
    }
    const std::vector<Rect2> areas = _reservados();
    for (Parte& parte : _partes) {
        Control* c = parte.controle.get();
        Control* alca = parte.alca.get();
        Control* legenda = parte.legenda.get();
        if (!c || !alca || !legenda) {
            continue;
        }
        const Rect2 r = c->get_global_rect();
        // A part that is not on screen cannot be grabbed.
        alca->set_visible(c->is_visible_in_tree());
        alca->set_position(r.position);
        alca->set_size(r.size);
        // The caption goes above the part if there is room there, otherwise at its top edge. If
        // that spot would cover a fixed group, it moves inside the part instead. The offset is
        // relative to the handle, hence the sum with the part's position for the test.
        double y = r.position.y >= LEGENDA_DESDE ? -LEGENDA_ACIMA : 0.0;
        const Rect2 onde{{r.position.x, r.position.y + y}, legenda->get_size()};
        if (std::any_of(areas.begin(), areas.end(), [&](const Rect2& a) { return sobrepoe(onde, a); })) {
            y = LEGENDA_DENTRO;
        }
        legenda->set_position({0.0, y});
    }
    // The outlines and guides are drawn by hand in _desenhar, so they need a redraw when parts
    // move or a drag ends.
    overlay->queue_redraw();
}

// Only left edges and top edges are compared, and each line spans both parts. With the dragged
// part from (100, 300) to (150, 340) and another from (101, 50) to (200, 90), the left edges
// differ by 1, so a vertical line runs at x 101 from y 50 to y 340.
std::vector<HudLayout::Guia> HudLayout::guias() const {
    std::vector<Guia> linhas;
    const Control* arrastada = part(_arrastando);
    if (!_editando || !arrastada) {
        return linhas;
    }
    const Rect2 d = arrastada->get_global_rect();
    for (const Parte& parte : _partes) {
        const Control* o = parte.controle.get();
        if (!o || o == arrastada || !o->is_visible_in_tree()) {
            continue;
        }
        const Rect2 r = o->get_global_rect();
        if (std::abs(r.position.x - d.position.x) <= ALINHADO) {
            linhas.push_back({{r.position.x, std::min(r.position.y, d.position.y)},
                              {r.position.x, std::max(r.end().y, d.end().y)}});
        }
        if (std::abs(r.position.y - d.position.y) <= ALINHADO) {
            linhas.push_back({{std::min(r.position.x, d.position.x), r.position.y},
                              {std::max(r.end().x, d.end().x), r.position.y}});
        }
    }
    return linhas;
}

void HudLayout::_desenhar(Control& overlay) {
    for (const Rect2& area : _reservados()) {
        overlay.draw_rect(area.grow(CONTORNO), COR_RESERVADO, false, 1.0);
    }
    // Guides as one-pixel rectangles: crisp on whole pixels.
    for (const Guia& g : guias()) {
        // A guide has no thickness of its own: a vertical one of 0 by 290 is drawn as 1 by 290.
        const Vector2 tamanho{std::max(1.0, g.para.x - g.de.x), std::max(1.0, g.para.y - g.de.y)};
        overlay.draw_rect({g.de, tamanho}, UiKit::GOLD, true);
    }
}

// Only starts the drag; motion and release are followed in _on_entrada, so the drag goes on when
// the pointer leaves the handle.
void HudLayout::_on_alca_gui_input(const std::string& id, const engine::InputEvent& event) {
    Control* c = part(id);
    Control* alca = handle(id);
    if (!_editando || !c || !alca || !UiKit::is_left_click(event) || !event.pressed) {
        return;
    }
    _arrastando = id;
    // The distance from the part's corner to the pointer, kept so that the grabbed point stays
    // under it. A press at (310, 205) on a part at (300, 200) gives (10, 5), and motion to (400,
    // 300) then asks for the corner (390, 295).
    _desvio = alca->get_global_position() + event.position - c->get_global_position();
    alca->accept_event();
    _atualizar_alcas();
}

void HudLayout::_on_entrada(const engine::InputEvent& event) {
    engine::InputHub* hub = engine::InputHub::of(*this);
    if (!_editando || !hub) {
        return;
    }
    using Tipo = engine::InputEvent::Type;
    if (event.type == Tipo::KEY || event.type == Tipo::TEXT) {
        // Nothing typed reaches the game, the HUD or a window while editing.
        hub->router().set_input_as_handled();
        if (hub->input().is_action_event_pressed(event, Acoes::UI_CANCEL)) {
            revert();
        }
        return;
    }
    // With no drag under way, mouse events pass on untouched, which is how the handles and the
    // toolbar buttons receive their clicks.
    if (_arrastando.empty()) {
        return;
    }
    if (event.type == Tipo::MOUSE_BUTTON && event.button == engine::MouseButton::LEFT && !event.pressed) {
        // The release goes on to the interface, which ends its hold on the
        // handle that took the press (and the handle takes it, so nothing
        // behind sees it).
        _arrastando.clear();
        _atualizar_alcas();
        return;
    }
    if (event.type == Tipo::FOCUS && !event.pressed) {
        // The part stays where the last motion put it, and editing goes on.
        _arrastando.clear();  // the release may never come
        _atualizar_alcas();
        return;
    }
    if (event.type == Tipo::MOUSE_MOTION) {
        move_component(_arrastando, event.position - _desvio);
    }
    // During a drag the remaining events, such as motion and other mouse buttons, stop here.
    hub->router().set_input_as_handled();
}

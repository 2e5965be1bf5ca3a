/*
 * Builds and runs the full-screen map window. The view is just a centre, in cells, and a zoom, in
 * pixels per cell; buttons, wheel and drag change these two and queue a redraw, and `_desenhar`
 * projects the minimap's picture and markers through them. Opening starts a short frame countdown
 * that ends in `ajustar`, while closing cancels it. The minimap and the player are held weakly and
 * tested at each use, so `usar` may be given null for either.
 */
#include "src/ui/hud/world_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/utf8.hpp"
#include "engine/render/node2d.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/core/acoes.hpp"
#include "src/core/grid.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr engine::Color SOMBRA{0.0f, 0.0f, 0.0f, 0.55f};
constexpr engine::Color PRETO{0.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color PRETO_90{0.0f, 0.0f, 0.0f, 0.9f};
constexpr double MARGEM_INTERNA = 10.0;
constexpr double ESPACO = 6.0;
constexpr double ESPACO_DOS_BOTOES = 12.0;
constexpr int FONTE_DO_TITULO = 16;
constexpr int FONTE_DA_LEGENDA = 11;
constexpr int FONTE_DA_REGIAO = 11;
constexpr int FONTE_DO_NOME = 12;
constexpr int CONTORNO = 4;
// Pixel offsets from a region's top-left corner and from a point's centre to where the name is
// drawn. They do not grow with the zoom.
const engine::Vector2 BASE_DO_NOME_DA_REGIAO{5, 14};
const engine::Vector2 BASE_DO_NOME{7, 4};
constexpr double RECUO_DO_NOME = 10.0;

// Widens cells to doubles so that halves survive: a size of 5 times 0.5 gives 2.5.
engine::Vector2 vetor(engine::Vector2i v) { return {static_cast<double>(v.x), static_cast<double>(v.y)}; }

}  // namespace

WorldMap::WorldMap() : engine::CanvasLayer(NOME, CAMADA) {
    auto janela = std::make_unique<engine::Control>("Janela");
    janela->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    janela->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    // The window, not the layer, is what shows and hides, so it is what
    // tells the player's input that a window is in the way.
    janela->add_to_group(PlayerInput::GRUPO_QUE_BLOQUEIA);
    janela->set_visible(false);
    _janela = add_child(std::move(janela));

    auto sombra = std::make_unique<engine::ColorRect>("Sombra", SOMBRA);
    sombra->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    _janela->add_child(std::move(sombra));

    auto moldura = std::make_unique<engine::PanelContainer>("Moldura");
    moldura->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    // The anchors span the whole screen, so positive offsets on the left and top and negative ones
    // on the right and bottom inset the frame by the same margin. A 1280x720 screen leaves it
    // 1200x640.
    for (engine::Side lado : {engine::SIDE_LEFT, engine::SIDE_TOP}) {
        moldura->set_offset(lado, MARGEM);
    }
    for (engine::Side lado : {engine::SIDE_RIGHT, engine::SIDE_BOTTOM}) {
        moldura->set_offset(lado, -MARGEM);
    }
    moldura->add_theme_stylebox_override("panel", UiKit::panel_style(UiKit::PANEL_DARK, UiKit::BORDER_FORTE));
    moldura->set_theme(UiKit::game_theme());
    auto margens = std::make_unique<engine::MarginContainer>();
    margens->set_margin_all(MARGEM_INTERNA);
    auto coluna = std::make_unique<engine::VBoxContainer>();
    coluna->add_theme_constant_override("separation", ESPACO);

    auto cabeca = std::make_unique<engine::HBoxContainer>();
    auto titulo = UiKit::label("UI_WORLD_MAP", FONTE_DO_TITULO, UiKit::GOLD);
    titulo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    _titulo = cabeca->add_child(std::move(titulo));
    cabeca->add_child(UiKit::action_button("TEXT_CLOSE", [this] { fechar(); }));
    coluna->add_child(std::move(cabeca));
    coluna->add_child(UiKit::rule());

    auto superficie = std::make_unique<engine::Control>("Superficie");
    // Takes the height left over by the title row, the buttons and the legends, so its size is
    // known only after layout; this is why the fit on opening is delayed.
    superficie->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // Zoomed in, the picture is larger than the surface, and without clipping it would cover the
    // title and the buttons.
    superficie->set_clip_contents(true);
    superficie->set_mouse_filter(engine::Control::MouseFilter::STOP);
    _superficie = coluna->add_child(std::move(superficie));
    _superficie->draw.connect([this] { _desenhar(); }, this);
    _superficie->gui_input.connect([this](const engine::InputEvent& e) { _on_superficie_gui_input(e); }, this);

    auto botoes = std::make_unique<engine::HBoxContainer>();
    botoes->set_alignment(engine::BoxContainer::Alignment::CENTER);
    botoes->add_theme_constant_override("separation", ESPACO_DOS_BOTOES);
    // The inverse of the "+" step, 0.8 against 1.25, so one press of each brings the zoom back
    // unless a limit was hit.
    botoes->add_child(UiKit::action_button("-", [this] { mudar_zoom(1.0 / PASSO_DO_ZOOM); }));
    botoes->add_child(UiKit::action_button("+", [this] { mudar_zoom(PASSO_DO_ZOOM); }));
    botoes->add_child(UiKit::action_button("TEXT_SHOW_ALL", [this] { ajustar(); }));
    botoes->add_child(UiKit::action_button("TEXT_MY_CHARACTER", [this] { centrar_no_jogador(); }));
    coluna->add_child(std::move(botoes));
    coluna->add_child(UiKit::label("TEXT_YOU_GOLD_PASSAGES_GREEN_NPCS_AND_SERVICES", FONTE_DA_LEGENDA, UiKit::TEXT));
    coluna->add_child(UiKit::label("TEXT_DRAG_TO_EXPLORE_WHEEL_TO_ZOOM_ESC_TO_CLOSE", FONTE_DA_LEGENDA, UiKit::DIM));

    margens->add_child(std::move(coluna));
    moldura->add_child(std::move(margens));
    _janela->add_child(std::move(moldura));
}

void WorldMap::_ready() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        // Before the HUD's own handler, so a "toggle_map" that closes the
        // window does not open it again.
        hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_input(e); }, this, 1);
    }
    if (Settings* s = Settings::de(*this)) {
        s->idioma_mudou.connect([this] { _atualizar_titulo(); }, this);
    }
}

// Neither title nor view changes here; both wait for the fit that follows an opening.
void WorldMap::usar(MiniMap* minimapa, engine::Node* jogador) {
    _minimapa = minimapa;
    _jogador = jogador;
    _redesenhar();
}

bool WorldMap::aberto() const { return _janela->is_visible(); }

// Returns the new state. Any drag is dropped both ways, so a button released while the window was
// hidden cannot leave the map stuck to the pointer.
bool WorldMap::alternar() {
    const bool abrir = !aberto();
    _janela->set_visible(abrir);
    _arrastando = false;
    _ajustar_em = abrir ? QUADROS_ATE_AJUSTAR : -1;
    if (EventBus* bus = EventBus::de(*this)) {
        // Sent after the visibility changes, so a listener asking `aberto` gets the new answer.
        bus->ui_modal_changed.emit(abrir);
    }
    return abrir;
}

void WorldMap::fechar() {
    // Closing a closed window does nothing, which keeps listeners from hearing a second closing.
    if (!aberto()) {
        return;
    }
    _janela->set_visible(false);
    _arrastando = false;
    _ajustar_em = -1;
    if (EventBus* bus = EventBus::de(*this)) {
        bus->ui_modal_changed.emit(false);
    }
}

void WorldMap::_process(double delta) {
    (void)delta;
    // Counts 2, 1, 0 and fits on the second frame. At -1 the first test fails and the counter is
    // left alone.
    if (_ajustar_em > 0 && --_ajustar_em == 0) {
        _ajustar_em = -1;
        if (aberto()) {
            ajustar();
        }
    }
}

// Without a minimap or a map area the old view stays, and the divisions below are not reached.
void WorldMap::ajustar() {
    const MiniMap* mini = _minimapa.get();
    if (!mini || !mini->area_do_mapa().has_area()) {
        return;
    }
    const engine::Rect2i area = mini->area_do_mapa();
    const engine::Vector2 s = _superficie->get_size();
    // The tighter axis decides, so the whole map fits. An 800x600 surface and a 200x100 area give
    // min(4, 6) = 4, times 0.94, a zoom of 3.76.
    _zoom = std::clamp(AJUSTE * std::min(s.x / area.size.x, s.y / area.size.y), ZOOM_MINIMO, ZOOM_MAXIMO);
    _centro = vetor(area.position) + vetor(area.size) * 0.5;
    _atualizar_titulo();
    _redesenhar();
}

// The centre cell is held, so zooming works about the middle of the surface and not about the
// pointer.
bool WorldMap::mudar_zoom(double fator) {
    const double novo = std::clamp(_zoom * fator, ZOOM_MINIMO, ZOOM_MAXIMO);
    // Exact comparison is enough because the clamp returns the limit itself: at 16 a step in asks
    // for 20, gets 16 and reports no change.
    if (novo == _zoom) {
        return false;
    }
    _zoom = novo;
    _prender_o_centro();
    _redesenhar();
    return true;
}

// Keeps the zoom and does not clamp the centre, so a player outside the map area can still be
// centred until the next drag or effective zoom pulls the view back.
void WorldMap::centrar_no_jogador() {
    if (const auto* corpo = dynamic_cast<const engine::Node2D*>(_jogador.get())) {
        // Half a cell is added to aim at the middle of the player's cell rather than its corner.
        _centro = vetor(Grid::celula_de(corpo->get_global_position())) + engine::Vector2{0.5, 0.5};
    } else if (const MiniMap* mini = _minimapa.get()) {
        const engine::Rect2i a = mini->area_do_mapa();
        _centro = vetor(a.position + engine::Vector2i{a.size.x / 2, a.size.y / 2});
    }
    _redesenhar();
}

void WorldMap::arrastar(engine::Vector2 movimento) {
    // Pixels become cells through the zoom, and the sign is reversed so the map follows the
    // pointer: 40 pixels to the right at zoom 4 move the centre 10 cells to the left.
    _centro = _centro - movimento / _zoom;
    _prender_o_centro();
    _redesenhar();
}

// Limits the centre, not the edges of the view, to the map area. Empty background may therefore
// show around the picture, but the map cannot be dragged wholly out of sight.
void WorldMap::_prender_o_centro() {
    const MiniMap* mini = _minimapa.get();
    if (!mini || mini->area_do_mapa().size.x <= 0) {
        return;
    }
    const engine::Rect2i a = mini->area_do_mapa();
    _centro.x = std::clamp(_centro.x, static_cast<double>(a.position.x), static_cast<double>(a.end().x));
    _centro.y = std::clamp(_centro.y, static_cast<double>(a.position.y), static_cast<double>(a.end().y));
}

void WorldMap::_atualizar_titulo() {
    if (const MiniMap* mini = _minimapa.get()) {
        _titulo->set_text(engine::utf8::to_upper(mini->nome_do_mapa));
    }
}

void WorldMap::_redesenhar() { _superficie->queue_redraw(); }

void WorldMap::_on_input(const engine::InputEvent& event) {
    engine::InputHub* hub = engine::InputHub::of(*this);
    // While closed, the event passes untouched, which leaves the map key free to open the window
    // elsewhere.
    if (!hub || !aberto()) {
        return;
    }
    const engine::Input& entrada = hub->input();
    if (entrada.is_action_event_pressed(event, Acoes::UI_CANCEL) ||
        entrada.is_action_event_pressed(event, Acoes::TOGGLE_MAP)) {
        fechar();
        hub->router().set_input_as_handled();
    }
}

void WorldMap::_on_superficie_gui_input(const engine::InputEvent& event) {
    using T = engine::InputEvent::Type;
    if (event.type == T::MOUSE_BUTTON) {
        if (event.button == engine::MouseButton::LEFT) {
            // Press and release both arrive here, so the same line starts and ends a drag.
            _arrastando = event.pressed;
        } else if (event.pressed && event.button == engine::MouseButton::WHEEL_UP) {
            mudar_zoom(PASSO_DO_ZOOM);
        } else if (event.pressed && event.button == engine::MouseButton::WHEEL_DOWN) {
            mudar_zoom(1.0 / PASSO_DO_ZOOM);
        }
        _superficie->accept_event();
    } else if (event.type == T::MOUSE_MOTION && _arrastando) {
        arrastar(event.relative);
        _superficie->accept_event();
    }
}

// Finds the surface pixel where the area's top-left cell falls. With an 800x600 surface, centre
// (110, 60), area origin (10, 10) and zoom 4, it is (400 - 400, 300 - 200) = (0, 100).
engine::Vector2 WorldMap::_canto() const {
    const MiniMap* mini = _minimapa.get();
    const engine::Vector2 origem = mini ? vetor(mini->area_do_mapa().position) : engine::Vector2{};
    return _superficie->get_size() * 0.5 - (_centro - origem) * _zoom;
}

// Paints from back to front: background, picture, region names, gates, points and lastly the
// player, so later marks cover earlier ones.
void WorldMap::_desenhar() {
    ++_desenhos;
    engine::Control& s = *_superficie;
    s.draw_rect({{0, 0}, s.get_size()}, COR_FUNDO);
    const MiniMap* mini = _minimapa.get();
    if (!mini || !mini->textura_do_mapa()) {
        return;
    }
    const engine::Rect2i area = mini->area_do_mapa();
    const engine::Vector2 canto = _canto();
    // Maps a cell to a surface pixel. With the corner at (0, 100), origin (10, 10) and zoom 4,
    // cell (20, 10) lands at (40, 100).
    auto na_tela = [&](engine::Vector2 celula) { return canto + (celula - vetor(area.position)) * _zoom; };
    mini->desenhar_imagem_em(s, {canto, vetor(area.size) * _zoom});
    for (const engine::Variant& z : mini->zonas) {
        const engine::Vector2 tam = engine::Vector2{static_cast<double>(engine::read_int(z, "w")),
                                                    static_cast<double>(engine::read_int(z, "h"))} * _zoom;
        // The region's size on screen decides, so names appear as the view zooms in. At zoom 4, a
        // 20x12 region measures 80x48 and is skipped for its height.
        if (tam.x < NOME_DA_REGIAO_DESDE_L || tam.y < NOME_DA_REGIAO_DESDE_A) {
            continue;
        }
        const engine::Vector2 p = na_tela({static_cast<double>(engine::read_int(z, "x")),
                                           static_cast<double>(engine::read_int(z, "y"))});
        // The width limit leaves 5 pixels free on each side of the region, matching the name's
        // left offset.
        s.draw_string(p + BASE_DO_NOME_DA_REGIAO, UiLocale::render(engine::read_text(z, "nome")), FONTE_DA_REGIAO,
                      UiKit::GOLD, tam.x - RECUO_DO_NOME, CONTORNO, PRETO);
    }
    for (const engine::Vector2i& g : mini->portoes()) {
        const engine::Vector2 p = na_tela(vetor(g));
        // Marker sizes are in pixels, so they stay readable at any zoom; the larger black shape
        // beneath forms an outline.
        s.draw_rect({p - engine::Vector2{3, 3}, {6, 6}}, PRETO);
        s.draw_rect({p - engine::Vector2{2, 2}, {4, 4}}, MiniMap::COR_PORTAO);
    }
    for (const MiniMap::Ponto& ponto : mini->pontos_de_interesse) {
        const engine::Vector2 p = na_tela(vetor(ponto.celula) + engine::Vector2{0.5, 0.5});
        s.draw_circle(p, 4.0, PRETO);
        s.draw_circle(p, 2.5, MiniMap::COR_DOS_PONTOS);
        if (_zoom >= NOMES_DESDE_O_ZOOM) {
            s.draw_string(p + BASE_DO_NOME, ponto.nome, FONTE_DO_NOME, UiKit::TEXT, -1.0, CONTORNO, PRETO);
        }
    }
    // The cross is skipped when the player is gone or is not a `Node2D`.
    if (const auto* corpo = dynamic_cast<const engine::Node2D*>(_jogador.get())) {
        const engine::Vector2 p =
            na_tela(vetor(Grid::celula_de(corpo->get_global_position())) + engine::Vector2{0.5, 0.5});
        // The wide dark pass goes first, so the thin coloured cross keeps a dark edge over any map
        // colour.
        for (const auto& [largura, cor] : {std::pair{3.0, PRETO_90}, std::pair{1.0, MiniMap::COR_JOGADOR}}) {
            s.draw_line(p - engine::Vector2{6, 0}, p + engine::Vector2{6, 0}, cor, largura);
            s.draw_line(p - engine::Vector2{0, 6}, p + engine::Vector2{0, 6}, cor, largura);
        }
    }
}

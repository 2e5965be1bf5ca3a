/*
 * Runs the developer screen from two sources, input events and frames. The toggle switches
 * visibility and frame processing together; while they are on, frames are counted and the text is
 * rebuilt every REFRESCO seconds from linhas(), after which the grid overlay gets the same player
 * and map. The shortcuts change the player's stats and zero _ate_refrescar, so the next frame
 * shows the result. Player, map and game state are looked up again at each use, so a map change or
 * an absent player needs no notification here.
 */
#include "src/debug/debug_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "src/core/acoes.hpp"
#include "src/core/character_class.hpp"
#include "src/core/grid.hpp"
#include "src/debug/grid_debug.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/game_state/game_state.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/world/game_map/game_map.hpp"

namespace {

// Physical keys (the platform's scancodes) of the developer shortcuts.
constexpr int F2 = 59;
constexpr int F3 = 60;
constexpr int F4 = 61;
constexpr int COLUNAS_DO_ATLAS = 57;  // a tile's number is row × 57 + column

// Cells print as whole numbers, such as (3, 4); the overload below prints pixel points with one
// decimal.
std::string par(engine::Vector2i v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

std::string par(engine::Vector2 v) {
    return engine::format_printf("(%.1f, %.1f)", {v.x, v.y});
}

const char* verdade(bool v) {
    return v ? "true" : "false";
}

// DOWN shares the default branch, so a value outside the named directions also reads as DOWN.
const char* nome_do_rumo(Direction::Facing f) {
    switch (f) {
    case Direction::UP:
        return "UP";
    case Direction::LEFT:
        return "LEFT";
    case Direction::RIGHT:
        return "RIGHT";
    default:
        return "DOWN";
    }
}

}  // namespace

DebugOverlay::DebugOverlay() : engine::CanvasLayer("DebugOverlay", CAMADA) {
    // ALWAYS lets the node work while the tree is paused, and set_process(false) keeps it idle
    // until the toggle. Input arrives through the router connection and not through _process, so
    // the toggle is still heard while idle.
    set_process_mode(ProcessMode::ALWAYS);
    set_process(false);
    set_visible(false);
    _grade = add_child(std::make_unique<GridDebug>());
    auto painel = std::make_unique<engine::PanelContainer>("Painel");
    painel->set_position({MARGIN, TOPO});
    painel->set_opacity(OPACIDADE);
    painel->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto margem = std::make_unique<engine::MarginContainer>("Margem");
    for (const char* lado : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
        margem->add_theme_constant_override(lado, 4.0);
    }
    auto rotulo = std::make_unique<engine::Label>("Texto");
    rotulo->add_theme_font_size_override("font_size", TAMANHO_DO_TEXTO);
    // The text is already final; it must not be looked up as a translation key.
    rotulo->set_auto_translate(false);
    // The raw pointer is taken as the label goes to its parent. Moving the parents' unique_ptrs
    // afterwards does not move the nodes themselves, so _rotulo stays valid for as long as the
    // tree keeps the label.
    _rotulo = margem->add_child(std::move(rotulo));
    painel->add_child(std::move(margem));
    _painel = add_child(std::move(painel));
}

void DebugOverlay::_enter_tree() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        // At the UNHANDLED stage the overlay sees only what earlier stages left over. The callback
        // captures this, so the connection's id is kept for _exit_tree to undo it.
        _conexao = hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_input(e); }, this);
    }
}

void DebugOverlay::_exit_tree() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().disconnect(_conexao);
    }
    // Cleared so that an old id is not kept; entering the tree again makes a new connection.
    _conexao = 0;
}

// Null when there is no game state, no local player, or a local player that is not a Player;
// callers must test the result.
Player* DebugOverlay::_jogador() const {
    GameState* estado = GameState::de(*this);
    return estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr;
}

void DebugOverlay::_on_input(const engine::InputEvent& e) {
    engine::InputHub* hub = engine::InputHub::of(*this);
    if (!hub) {
        return;
    }
    // Tested before the visibility check below, because this is the one key that must also work
    // while the screen is hidden.
    if (hub->input().is_action_event_pressed(e, Acoes::DEBUG_TOGGLE)) {
        const bool mostrar = !mostrando();
        set_visible(mostrar);
        set_process(mostrar);
        _ate_refrescar = 0.0;  // the next frame rebuilds the text
        hub->router().set_input_as_handled();
        return;
    }
    Player* jogador = _jogador();
    StatsComponent* stats = jogador ? jogador->stats() : nullptr;
    // Only a fresh press counts: the release, or the repeats of a held key, would otherwise grant
    // experience or damage again.
    if (!mostrando() || !stats || e.type != engine::InputEvent::Type::KEY || !e.pressed || e.echo) {
        return;
    }
    if (e.scancode == F2) {
        // A quarter of the level's requirement, cut to a whole number: 1000 gives 250, while 3
        // gives 0.75, cut to 0 and raised to 1 so that the key always grants something.
        const auto quarto = static_cast<int64_t>(static_cast<double>(stats->experience_to_next()) * DEBUG_XP_FRACTION);
        stats->gain_experience(std::max<int64_t>(1, quarto));
    } else if (e.scancode == F3) {
        // Grants just what the level still lacks: with 1000 required and 400 held, 600. The floor
        // of 0 keeps a surplus from turning into a negative gain.
        stats->gain_experience(std::max<int64_t>(0, stats->experience_to_next() - stats->experience));
    } else if (e.scancode == F4) {
        stats->take_damage(DEBUG_DAMAGE);
    } else {
        // Other keys leave without being marked as handled, so later listeners can still use them.
        return;
    }
    _ate_refrescar = 0.0;
    hub->router().set_input_as_handled();
}

void DebugOverlay::_process(double delta) {
    ++_quadros;
    _tempo_dos_quadros += delta;
    // The rate is averaged over at least a second: 99 frames in 1.1 s show 90. Dividing by the
    // measured time, not by 1, keeps the overshoot of the last frame from inflating the figure.
    if (_tempo_dos_quadros >= 1.0) {
        _fps = static_cast<int>(std::lround(_quadros / _tempo_dos_quadros));
        _quadros = 0;
        _tempo_dos_quadros = 0.0;
    } else if (_fps == 0 && delta > 0.0) {
        // Until the first full second has passed, one frame's length gives an estimate, so 0.02 s
        // shows 50. A zero delta is skipped to avoid dividing by it.
        _fps = static_cast<int>(std::lround(1.0 / delta));
    }
    _ate_refrescar -= delta;
    if (_ate_refrescar <= 0.0) {
        _refrescar();
        // Restarted from the full interval instead of added to the remainder, so one long frame
        // causes a single rebuild and not a burst of them.
        _ate_refrescar = REFRESCO;
    }
}

void DebugOverlay::_refrescar() {
    const std::vector<std::string> todas = linhas();
    _texto.clear();
    for (const std::string& l : todas) {
        // The separator goes in only once there is text, so the panel has no blank first line and
        // no trailing break.
        _texto += (_texto.empty() ? "" : "\n") + l;
    }
    _rotulo->set_text(_texto);
    SceneDirector* diretor = SceneDirector::de(*this);
    // Either argument may be null; the grid then draws nothing.
    _grade->usar(_jogador(), diretor ? diretor->current_map() : nullptr);
}

// Built from live state without touching the label, so it can be called at any time, even while
// hidden; the FPS figure is then the last one measured. Missing pieces become "-", 0 or "false"
// instead of dropping the line, except for the movement, pointer and stats lines, which need their
// source.
std::vector<std::string> DebugOverlay::linhas() const {
    std::vector<std::string> l;
    l.emplace_back(TITULO);
    l.push_back(engine::format_printf("FPS: %d", {_fps}));
    SceneDirector* diretor = SceneDirector::de(*this);
    const GameMap* mapa = diretor ? diretor->current_map() : nullptr;
    l.push_back("Mapa: " + (mapa ? mapa->get_display_name() : std::string("-")));
    GameState* estado = GameState::de(*this);
    const bool com_classe = estado && estado->selected_class;
    l.push_back("Classe: " + (com_classe ? estado->selected_class->display_name : std::string("-")));
    const Player* jogador = _jogador();
    // Everything below reads the player, so without one the list ends here, after title, FPS, map
    // and class.
    if (!jogador) {
        l.emplace_back("Player: ausente");
        return l;
    }
    const engine::Vector2 pos = jogador->get_global_position();
    l.push_back(engine::format_printf("Pos: %.0f, %.0f", {pos.x, pos.y}));
    const engine::Vector2i casa = jogador->current_tile();
    l.push_back(engine::format_printf("Tile: %d, %d", {casa.x, casa.y}));
    const MovementComponent* movimento = jogador->movement();
    if (movimento) {
        l.push_back("Lógica: " + par(movimento->celula()) + " | Render: " + par(movimento->posicao_visual()));
        l.push_back(engine::format_printf("Passo: %s | %.3fs",
                                          {verdade(movimento->is_moving()), movimento->duracao_deste_passo()}));
    }
    const CombatComponent* combate = jogador->combat();
    const engine::Node* alvo = combate ? combate->target() : nullptr;
    l.push_back(std::string("Alvo: ") + (alvo ? alvo->get_name() : "-") + " | LOS: " +
                verdade(combate && combate->tem_linha_de_visao()));
    const PlayerInput* entrada = jogador->input();
    l.push_back(engine::format_printf("Rota: %d células", {entrada ? entrada->casas_no_caminho() : 0}));
    // _linhas_do_ponteiro walks the map's children without a null test of its own, so it may be
    // called only with a map loaded.
    if (mapa) {
        _linhas_do_ponteiro(l, *jogador);
    }
    const CharacterVisual* visual = jogador->visual();
    l.push_back(std::string("Facing: ") + nome_do_rumo(visual ? visual->facing : Direction::DOWN));
    // "teclado" is also the answer when the player has no input component.
    l.push_back(std::string("Modo: ") + (entrada && entrada->is_following_click() ? "clique" : "teclado"));
    if (const StatsComponent* s = jogador->stats()) {
        l.push_back(engine::format_printf("Lv %d  HP %d/%d  MP %d/%d",
                                          {s->level, s->health, s->max_health(), s->mana, s->max_mana()}));
        l.push_back(engine::format_printf("XP %d / %d", {s->experience, s->experience_to_next()}));
    }
    l.emplace_back("F2 +XP   F3 +Level   F4 dano");
    l.emplace_back("Vermelho: sólido | Amarelo: ocupação");
    l.emplace_back("Ciano: posição/rota | Rosa: alvo");
    return l;
}

void DebugOverlay::_linhas_do_ponteiro(std::vector<std::string>& l, const Player& jogador) const {
    SceneDirector* diretor = SceneDirector::de(*this);
    GameMap* mapa = diretor ? diretor->current_map() : nullptr;
    engine::InputHub* hub = engine::InputHub::of(*this);
    engine::Vector2 ponteiro = hub ? hub->input().get_mouse_position() : engine::Vector2{};
    if (const engine::Camera2D* camera = jogador.camera()) {
        // The pointer comes in screen pixels; the inverse of the camera's transform turns it into
        // a world point, which the grid needs. Without a camera the two are taken as equal.
        ponteiro = camera->get_canvas_transform().affine_inverse().xform(ponteiro);
    }
    const Grid::Celula casa = Grid::celula_de(ponteiro);
    l.push_back("Mouse: " + par(casa) + " | Livre: " + verdade(Grid::livre(mapa, casa, &jogador)));
    if (const engine::TileMapLayer* chao = Grid::chao_de(mapa)) {
        // A layer may number its cells differently from the grid, so the cell is converted for
        // each layer before it is read.
        const engine::Vector2i c = Grid::casa_na_camada(*chao, casa);
        l.push_back(engine::format_printf("Base: fonte %d | atlas %s",
                                          {chao->get_cell_source_id(c), par(chao->get_cell_atlas_coords(c))}));
    }
    for (engine::Node* filho : mapa->get_children()) {
        const auto* camada = dynamic_cast<const engine::TileMapLayer*>(filho);
        const engine::TileSet* tiles = camada ? camada->get_tile_set() : nullptr;
        // Keeps only tile layers whose tile set defines the "role" data; a negative index means it
        // has none, and reading the role further down relies on it.
        if (!tiles || tiles->get_custom_data_layer_by_name("role") < 0) {
            continue;
        }
        const engine::Vector2i c = Grid::casa_na_camada(*camada, casa);
        const engine::TileData* dado = camada->get_cell_tile_data(c);
        // A negative source id marks an empty cell, which has no tile to report.
        if (camada->get_cell_source_id(c) < 0 || !dado) {
            continue;
        }
        const engine::Vector2i atlas = camada->get_cell_atlas_coords(c);
        // Atlas row 2, column 5 gives 2 × 57 + 5 = 119.
        l.push_back(engine::format_printf("%s: ID %d (%s) %s",
                                          {camada->get_name(), atlas.y * COLUNAS_DO_ATLAS + atlas.x, par(atlas),
                                           engine::variant_to_text(dado->get_custom_data("role"))}));
    }
}

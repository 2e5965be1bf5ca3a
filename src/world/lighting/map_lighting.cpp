/*
 * Builds and updates the lights of one map from the clock, the local player's moves and the frame
 * time. Set-up keeps the map, creates the tint node, lights the torches and connects the signals.
 * After that, clock changes and floor changes both end in one tint recomputation, which also
 * rescales the player's light, while the flicker runs separately each frame over the torch list.
 * Nodes are held through weak references, so a vanished one is skipped. The node must be in the
 * scene tree before set-up, because the texture check goes through the tree's file system.
 */
#include "src/world/lighting/map_lighting.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/canvas_modulate.hpp"
#include "engine/render/point_light2d.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/settings/settings.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/world/game_map/game_map.hpp"

namespace {

constexpr int64_t FASES = 628;  // phases in hundredths of a radian, [0, 6.27]

bool existe(const engine::Node& no, std::string_view caminho) {
    engine::SceneTree* tree = no.get_tree();
    return tree && tree->game_fs().exists(caminho);
}

}  // namespace

MapLighting::MapLighting(std::string_view name) : engine::Node2D(name) {}

double MapLighting::fase_da_tocha(engine::Vector2i celula) {
    // Two large odd multipliers spread neighbouring cells far apart.
    const auto x = static_cast<uint64_t>(static_cast<int64_t>(celula.x));
    const auto y = static_cast<uint64_t>(static_cast<int64_t>(celula.y));
    const uint64_t h = (x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL);
    // Clearing the top bit keeps the signed value non-negative, so the remainder stays in 0..627;
    // cell (0, 0) hashes to 0 and gets phase 0.
    const auto mistura = static_cast<int64_t>((h ^ (h >> 29)) & 0x7FFFFFFFFFFFFFFFULL);
    return static_cast<double>(mistura % FASES) / 100.0;
}

double MapLighting::energia_da_tocha(double t, double fase, bool reduzir_efeitos) {
    if (reduzir_efeitos) {
        return 1.0;
    }
    const double k = t * VELOCIDADE_DO_TREMOR + fase;
    // The weights add up to 1, so the tremor stays within -1..1 and the energy within 0.86..1.14.
    // The 1.7 ratio keeps the two waves from moving in step.
    const double tremor = 0.6 * std::sin(k) + 0.4 * std::sin(1.7 * k);
    return 1.0 + TREMOR * tremor;
}

// Call once per node: a repeat keeps the existing tint node but appends a second light for every
// torch.
void MapLighting::montar(GameMap* mapa, bool segue_o_ceu) {
    _segue_o_ceu = segue_o_ceu;
    _mapa = mapa;
    if (EventBus* bus = EventBus::de(*this)) {
        bus->player_moved.connect(
            [this](engine::Node* jogador, engine::Vector2 posicao) { _on_event_bus_player_moved(jogador, posicao); },
            this);
    }
    if (!_ceu) {
        _ceu = add_child(std::make_unique<engine::CanvasModulate>("Ceu"));
    }
    if (mapa) {
        _acender_tochas(*mapa);
    }
    // Tints at once, so the map does not wait for the next hora_mudou.
    _atualizar_tinta();
    if (TimeOfDay* relogio = TimeOfDay::de(*this); relogio && _segue_o_ceu) {
        relogio->hora_mudou.connect([this](double) { _atualizar_tinta(); }, this);
    }
}

void MapLighting::_acender_tochas(GameMap& mapa) {
    auto* objetos = mapa.get_node_as<engine::TileMapLayer>(CAMADA_DE_OBJETOS);
    if (!objetos) {
        return;
    }
    if (!existe(*this, TEXTURA_TOCHA)) {
        engine::Log::warning("MapLighting: textura de tocha ausente.");
        return;
    }
    for (const engine::Vector2i celula : objetos->get_used_cells()) {
        if (objetos->get_cell_atlas_coords(celula) != TOCHA) {
            continue;
        }
        auto luz = std::make_unique<engine::PointLight2D>("Tocha");
        luz->set_texture(TEXTURA_TOCHA);
        luz->set_color(COR_TOCHA);
        luz->set_texture_scale(ESCALA_TOCHA);
        luz->set_energy(1.0);
        engine::PointLight2D* feita = add_child(std::move(luz));
        // Placed after add_child, since a global position depends on the parent's transform.
        feita->set_global_position(objetos->to_global(objetos->map_to_local(celula)));
        _tochas.push_back({feita, fase_da_tocha(celula)});
    }
}

void MapLighting::seguir(engine::Node* jogador) {
    if (!jogador || !existe(*this, TEXTURA_JOGADOR)) {
        return;
    }
    auto* luz = jogador->get_node_as<engine::PointLight2D>(NOME_DA_LUZ);
    if (!luz) {
        luz = jogador->add_child(std::make_unique<engine::PointLight2D>(NOME_DA_LUZ));
    }
    luz->set_texture(TEXTURA_JOGADOR);
    luz->set_color(COR_JOGADOR);
    luz->set_texture_scale(1.0);
    // Only a start value: the tint update below scales it, or leaves it as it is when montar has
    // not made the tint node yet.
    luz->set_energy(ENERGIA_JOGADOR);
    _luz_do_jogador = luz;
    _atualizar_tinta();
}

engine::Color MapLighting::tinta() const {
    const engine::CanvasModulate* ceu = _ceu.get();
    return ceu ? ceu->get_color() : engine::Color{};
}

void MapLighting::_atualizar_tinta() {
    engine::CanvasModulate* ceu = _ceu.get();
    if (!ceu) {
        return;
    }
    engine::Color cor;
    if (!_segue_o_ceu || _subterraneo) {
        cor = ESCURO_FECHADO;
    } else if (const TimeOfDay* relogio = TimeOfDay::de(*this)) {
        cor = relogio->cor_do_ceu();
    }
    ceu->set_color(cor);
    if (engine::PointLight2D* luz = _luz_do_jogador.get()) {
        // The brightest channel decides how much light is left to add: ESCURO_FECHADO peaks at
        // 0.67, giving 0.7 * 0.33 = 0.231, while white gives 0.
        const double claro = std::max({cor.r, cor.g, cor.b});
        luz->set_energy(ENERGIA_JOGADOR * (1.0 - claro));
    }
}

void MapLighting::_on_event_bus_player_moved(engine::Node* jogador, engine::Vector2 posicao) {
    const GameState* estado = GameState::de(*this);
    const GameMap* mapa = _mapa.get();
    if (!jogador || !estado || jogador != estado->local_player() || !mapa) {
        return;
    }
    const engine::Variant regiao = mapa->region_at(posicao);
    const engine::Variant* andar = engine::field(regiao, "floor");
    // A region without a readable floor counts as 0, above ground; only a negative floor is
    // underground.
    const double nivel = andar ? engine::as_real(*andar).value_or(0.0) : 0.0;
    const bool embaixo = nivel < 0.0;
    // Recomputes on a crossing, such as floor 0 to -1, and not on every step.
    if (embaixo != _subterraneo) {
        _subterraneo = embaixo;
        _atualizar_tinta();
    }
}

void MapLighting::_process(double delta) {
    if (_tochas.empty()) {
        return;
    }
    _tempo += delta;
    // Read each frame, so turning effects down steadies the torches at 1.0 without a reload.
    const Settings* ajustes = Settings::de(*this);
    const bool reduzir = ajustes && ajustes->reduzir_efeitos;
    for (const Tocha& t : _tochas) {
        if (engine::PointLight2D* luz = t.luz.get()) {
            luz->set_energy(energia_da_tocha(_tempo, t.fase, reduzir));
        }
    }
}

/*
 * Moves the local player to another map when a gate reports a journey. conectar_portoes links a
 * map's gates to ao_viajar, which claims the single trip slot and defers the work to _viajar. That
 * loads the map, seats the player, resets the camera and connects the new map's gates, so the
 * chain goes on from map to map. _em_viagem guards the whole span, from the signal to the next
 * physics step or a failed load.
 */
#include "src/main/viagem_de_mapa.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/grid.hpp"
#include "src/core/movimento.hpp"
#include "src/game_state/game_state.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/gates/viagem.hpp"

ViagemDeMapa::ViagemDeMapa() : engine::Node("ViagemDeMapa") {}

void ViagemDeMapa::conectar_portoes(GameMap& mapa) {
    for (engine::Node* filho : mapa.get_children()) {
        auto* portao = dynamic_cast<MapGate*>(filho);
        // The mark lives on the gate itself, so calling this again for the same map doesn't
        // connect a gate twice and start two trips from one signal.
        if (!portao || portao->has_meta("_viagem_conectada")) {
            continue;
        }
        portao->set_meta("_viagem_conectada", true);
        portao->traveled.connect([this](const std::string& m, const std::string& p) { ao_viajar(m, p); }, this);
    }
}

void ViagemDeMapa::ao_viajar(const std::string& mapa, const std::string& portao) {
    GameState* estado = GameState::de(*this);
    if (_em_viagem || !estado || !estado->local_player()) {
        return;
    }
    // Set before deferring, so a second gate signal arriving ahead of _viajar is dropped. The
    // strings are captured by value because the deferred call runs after the references may have
    // ended.
    _em_viagem = true;
    call_deferred([this, mapa, portao] { _viajar(mapa, portao); });
}

void ViagemDeMapa::_viajar(const std::string& caminho, const std::string& nome_do_portao) {
    SceneDirector* diretor = SceneDirector::de(*this);
    GameMap* mapa = diretor ? diretor->load_map(caminho) : nullptr;
    if (!mapa) {
        engine::Log::error("Main: falha ao carregar " + caminho);
        // The trip ends here: the old map is still loaded and its gates work.
        _em_viagem = false;
        return;
    }
    // Looked up again, because the player seen in ao_viajar may be gone by the time the deferred
    // call runs.
    engine::Node* jogador = GameState::de(*this) ? GameState::de(*this)->local_player() : nullptr;
    if (jogador) {
        MapGate* chegada = nullptr;
        for (engine::Node* filho : mapa->get_children()) {
            if (auto* p = dynamic_cast<MapGate*>(filho); p && p->get_name() == nome_do_portao) {
                chegada = p;
                break;
            }
        }
        engine::Vector2 ponto;
        if (chegada) {
            ponto = chegada->arrival_position();
        } else {
            engine::Log::warning("Main: portao '" + nome_do_portao + "' nao existe em " + caminho);
            ponto = mapa->get_spawn_position();
        }
        if (Movimento* m = Viagem::movimento_de(jogador)) {
            // The movement must know the new map before a cell on it is searched for.
            m->usar_mapa(mapa);
            _assentar(*m, ponto, *mapa, caminho);
        }
        if (engine::Camera2D* camera = Viagem::camera_de(*jogador)) {
            camera->set_limits(mapa->get_camera_bounds());
            camera->reset_smoothing();
        }
        Viagem::cancelar(*jogador);
    }
    conectar_portoes(*mapa);
    // Gate signals raised by the arrival itself are still dropped until this step.
    get_tree()->on_next_physics_step([this] { _em_viagem = false; }, this);
}

void ViagemDeMapa::_assentar(Movimento& m, engine::Vector2 ponto, GameMap& mapa, const std::string& caminho) {
    // A crowded arrival falls back to the spawn point; a player seated
    // nowhere would stand on the new map without a cell of its own.
    if (m.assentar_perto(Grid::celula_de(ponto), ANEIS) ||
        m.assentar_perto(Grid::celula_de(mapa.get_spawn_position()), ANEIS)) {
        return;
    }
    engine::Log::warning("Main: nenhuma casa livre para o jogador em " + caminho);
}

#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "engine/core/vector2.hpp"

class GameMap;
class Movimento;

// A solo game's trip to another map, started by a gate's `traveled`: load the
// map, seat the local player at the named gate's arrival (or at the spawn
// point when the map has no such gate), and end the trip one physics step
// later. An arrival without a free cell within 8 rings seats the player near
// the spawn point instead. One trip at a time: a gate signal during a trip is dropped. A trip
// whose map does not load ends at once, leaving the player where it was and
// every gate working.
class ViagemDeMapa final : public engine::Node {
public:
    static constexpr int ANEIS = 8;

    ViagemDeMapa();

    // Connects every gate directly under the map root to the trip, once.
    void conectar_portoes(GameMap& mapa);
    void ao_viajar(const std::string& mapa, const std::string& portao);
    bool em_viagem() const { return _em_viagem; }

private:
    void _viajar(const std::string& caminho, const std::string& portao);
    void _assentar(Movimento& m, engine::Vector2 ponto, GameMap& mapa, const std::string& caminho);

    bool _em_viagem = false;
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/os/rng.hpp"

namespace engine::testing {

// One direction of a simulated network: each datagram is lost, duplicated or
// held back by a random delay (so later ones overtake it), all from a seed,
// so every run of a test sees the same weather.
class SimLink {
public:
    struct Weather {
        double loss = 0.0;
        double duplicate = 0.0;
        int64_t max_delay_ms = 0;
    };

    SimLink(Weather w, uint64_t seed) : _w(w), _rng(seed) {}

    void put(const std::string& datagram, int64_t now_ms) {
        if (_rng.chance(_w.loss)) {
            return;
        }
        const int copias = _rng.chance(_w.duplicate) ? 2 : 1;
        for (int i = 0; i < copias; ++i) {
            _voo.push_back({now_ms + _rng.randi_range(0, _w.max_delay_ms), datagram});
        }
    }

    // Datagrams due by now, in the order they land.
    std::vector<std::string> take(int64_t now_ms) {
        std::vector<std::string> out;
        std::vector<Voo> resto;
        for (Voo& v : _voo) {
            if (v.chega <= now_ms) {
                out.push_back(std::move(v.dados));
            } else {
                resto.push_back(std::move(v));
            }
        }
        _voo.swap(resto);
        return out;
    }

private:
    struct Voo {
        int64_t chega;
        std::string dados;
    };
    Weather _w;
    Rng _rng;
    std::vector<Voo> _voo;
};

}  // namespace engine::testing

/*
 * Keeps the bus volumes in dB, turns them into linear gains, and maps game paths to backend
 * handles. A player gets a handle from `sound`, multiplies `bus_gain` by its own volume and drives
 * the backend itself. Bus setters only store the value and emit `volumes_changed`, so a new volume
 * is heard once a player computes its gain again. Handles stay loaded until the server is
 * destroyed.
 */
#include "engine/audio/audio_server.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/os/game_fs.hpp"

namespace engine {

// A null backend becomes `SilentAudio`, so `_backend` can be used without checks. `fs` is held by
// reference and must outlive the server.
AudioServer::AudioServer(std::unique_ptr<AudioBackend> backend, const GameFs& fs)
    : Node(NAME), _backend(backend ? std::move(backend) : std::make_unique<SilentAudio>()), _fs(fs) {
    // "Master" must stay first: `bus_gain` takes the front bus as the master.
    _buses = {{MASTER}, {SFX}, {MUSICA}};
    set_process_mode(ProcessMode::ALWAYS);
}

// Music stops before its data is unloaded. Paths that failed to load are kept as 0 and skipped.
AudioServer::~AudioServer() {
    _backend->stop_music();
    for (const auto& [caminho, s] : _sounds) {
        if (s) {
            _backend->unload(s);
        }
    }
}

int AudioServer::get_bus_index(std::string_view name) const {
    for (std::size_t i = 0; i < _buses.size(); ++i) {
        if (_buses[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string AudioServer::get_bus_name(int index) const {
    return index >= 0 && index < get_bus_count() ? _buses[static_cast<std::size_t>(index)].name : std::string{};
}

// NaN is tested apart because `std::clamp` would let it through.
bool AudioServer::set_bus_volume_db(int index, double db) {
    if (index < 0 || index >= get_bus_count() || std::isnan(db)) {
        return false;
    }
    _buses[static_cast<std::size_t>(index)].volume_db = std::clamp(db, MIN_DB, MAX_DB);
    volumes_changed.emit();
    return true;
}

double AudioServer::get_bus_volume_db(int index) const {
    return index >= 0 && index < get_bus_count() ? _buses[static_cast<std::size_t>(index)].volume_db : 0.0;
}

bool AudioServer::set_bus_mute(int index, bool mudo) {
    if (index < 0 || index >= get_bus_count()) {
        return false;
    }
    _buses[static_cast<std::size_t>(index)].mute = mudo;
    volumes_changed.emit();
    return true;
}

bool AudioServer::is_bus_mute(int index) const {
    return index >= 0 && index < get_bus_count() && _buses[static_cast<std::size_t>(index)].mute;
}

// With "SFX" and "Master" both at -6 dB the gain is about 0.501 × 0.501 = 0.25. Index 0 returns
// its own gain alone, or "Master" would count twice.
double AudioServer::bus_gain(int index) const {
    if (index < 0 || index >= get_bus_count()) {
        index = 0;  // an unknown bus plays on "Master", as a typo should not silence a sound
    }
    const Bus& bus = _buses[static_cast<std::size_t>(index)];
    const Bus& master = _buses.front();
    if (bus.mute || master.mute) {
        return 0.0;
    }
    const double g = db_to_linear(bus.volume_db);
    return index == 0 ? g : g * db_to_linear(master.volume_db);
}

AudioBackend::Sound AudioServer::sound(std::string_view game_path, bool as_music) {
    if (auto it = _sounds.find(game_path); it != _sounds.end()) {
        return it->second;
    }
    AudioBackend::Sound s = 0;
    std::string motivo;
    if (const auto bytes = _fs.read(game_path, &motivo)) {
        s = _backend->load(*bytes, as_music);
        if (!s) {
            motivo = "not a sound";
        }
    }
    if (!s) {
        Log::warning("Audio: cannot read sound \"" + std::string(game_path) + "\": " + motivo);
    }
    // Failures are stored too, so a missing file is neither read nor reported again.
    _sounds.emplace(std::string(game_path), s);
    return s;
}

// -20 dB gives 0.1; MIN_DB and below give exactly 0 instead of 0.0001.
double AudioServer::db_to_linear(double db) {
    return db <= MIN_DB ? 0.0 : std::pow(10.0, db / 20.0);
}

double AudioServer::linear_to_db(double linear) {
    return linear <= 0.0 ? MIN_DB : std::max(MIN_DB, 20.0 * std::log10(linear));
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/node.hpp"

namespace engine {

class GameFs;

// The mixing model: buses "Master", "SFX" and "Musica", each with a volume
// in dB and a mute switch; a sound on a bus plays at its own volume × its
// bus × "Master". Changing a bus reaches the sounds already playing on the
// next frame. Sounds are read through the game files and decoded once per
// path. Lives as the tree singleton `NAME`; without it (the dedicated
// server) players stay silent. The device is a backend given at creation.
class AudioServer final : public Node {
public:
    static constexpr const char* NAME = "AudioServer";
    static constexpr const char* MASTER = "Master";
    static constexpr const char* SFX = "SFX";
    static constexpr const char* MUSICA = "Musica";
    static constexpr double MIN_DB = -80.0;  // counts as silence
    static constexpr double MAX_DB = 24.0;

    AudioServer(std::unique_ptr<AudioBackend> backend, const GameFs& fs);
    ~AudioServer() override;

    AudioBackend& backend() { return *_backend; }

    int get_bus_count() const { return static_cast<int>(_buses.size()); }
    // -1 when there is no such bus.
    int get_bus_index(std::string_view name) const;
    std::string get_bus_name(int index) const;
    // Volumes are clamped to MIN_DB..MAX_DB; NaN is refused. False for an unknown bus.
    bool set_bus_volume_db(int index, double db);
    double get_bus_volume_db(int index) const;
    bool set_bus_mute(int index, bool mudo);
    bool is_bus_mute(int index) const;
    // The linear gain a sound at 0 dB on this bus plays at, "Master" included.
    double bus_gain(int index) const;

    // Decoded once per path; 0 when missing or not a sound (reported once).
    AudioBackend::Sound sound(std::string_view game_path, bool as_music = false);

    static double db_to_linear(double db);
    static double linear_to_db(double linear);

    Signal<> volumes_changed;

private:
    struct Bus {
        std::string name;
        double volume_db = 0.0;
        bool mute = false;
    };

    std::unique_ptr<AudioBackend> _backend;
    const GameFs& _fs;
    std::vector<Bus> _buses;
    std::map<std::string, AudioBackend::Sound, std::less<>> _sounds;
};

}  // namespace engine

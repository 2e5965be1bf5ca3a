#pragma once

#include <string>
#include <string_view>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class AudioServer;

// Plays a short sound (a game path) on a bus, at its own volume in dB on
// top of the bus's. `finished` fires when a playing sound ends by itself.
// Without an audio server in the tree it does nothing, so the same scenes
// run on the dedicated server.
class AudioStreamPlayer : public Node {
public:
    explicit AudioStreamPlayer(std::string_view name = {});

    void set_stream(std::string path) { _stream = std::move(path); }
    const std::string& get_stream() const { return _stream; }
    void set_bus(std::string bus) { _bus = std::move(bus); }
    const std::string& get_bus() const { return _bus; }
    void set_volume_db(double db) { _volume_db = db; }
    double get_volume_db() const { return _volume_db; }

    // False when nothing could start (no server, no such sound).
    bool play();
    void stop();
    bool is_playing() const;

    Signal<> finished;

protected:
    void _process(double delta) override;
    void _exit_tree() override { stop(); }
    AudioServer* _server() const;
    double _gain() const;

private:
    std::string _stream;
    std::string _bus = "Master";
    double _volume_db = 0.0;
    AudioBackend::Voice _voice = 0;
    double _applied_gain = -1.0;
};

// The music: one track at a time on the "Musica" bus, looping, with fades.
// A fade-in starts the track silent and raises it to full over the given
// seconds; a fade-out lowers it and then stops it. Starting another track
// replaces the one playing (the device has one music stream).
class MusicPlayer final : public Node {
public:
    explicit MusicPlayer(std::string_view name = {});

    void set_bus(std::string bus) { _bus = std::move(bus); }
    void set_volume_db(double db) { _volume_db = db; }
    double get_volume_db() const { return _volume_db; }

    bool play(const std::string& track, double fade_in = 0.0, bool loop = true);
    void stop(double fade_out = 0.0);
    bool is_playing() const { return !_track.empty(); }
    const std::string& get_track() const { return _track; }
    // The fade's share of the volume now, 0 to 1.
    double get_fade() const { return _fade; }

protected:
    void _process(double delta) override;
    void _exit_tree() override { stop(); }

private:
    AudioServer* _server() const;
    void _apply();

    std::string _bus = "Musica";
    double _volume_db = 0.0;
    std::string _track;
    double _fade = 1.0;
    double _fade_speed = 0.0;  // per second; negative while fading out
};

}  // namespace engine

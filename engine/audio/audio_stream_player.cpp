/*
 * Plays sounds and music for scene nodes through the `AudioServer` singleton, looked up again at
 * each use. `play` resolves a path to a backend handle and starts it; `_process` then notices the
 * end of a sound, follows volume changes and moves the music's fade. For music, `play` and `stop`
 * set `_fade` and `_fade_speed`, and `_process` steps them.
 */
#include "engine/audio/audio_stream_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {

namespace {

AudioServer* servidor_de(const Node& n) {
    SceneTree* tree = n.get_tree();
    return tree ? tree->get_singleton_as<AudioServer>(AudioServer::NAME) : nullptr;
}

}  // namespace

AudioStreamPlayer::AudioStreamPlayer(std::string_view name) : Node(name) {
    set_process(true);
}

AudioServer* AudioStreamPlayer::_server() const {
    return servidor_de(*this);
}

// An unknown bus name gives index -1, which `bus_gain` treats as "Master".
double AudioStreamPlayer::_gain() const {
    AudioServer* s = _server();
    return s ? s->bus_gain(s->get_bus_index(_bus)) * AudioServer::db_to_linear(_volume_db) : 0.0;
}

bool AudioStreamPlayer::play() {
    AudioServer* s = _server();
    if (!s || _stream.empty()) {
        return false;
    }
    const AudioBackend::Sound som = s->sound(_stream);
    if (!som) {
        return false;
    }
    // Stopping comes after the sound is found, so a failed `play` leaves the current voice
    // running.
    stop();
    _applied_gain = _gain();
    _voice = s->backend().play(som, _applied_gain);
    return true;
}

// Clearing `_voice` makes `_process` return early, so a manual stop does not emit `finished`.
void AudioStreamPlayer::stop() {
    if (AudioServer* s = _server(); s && _voice) {
        s->backend().stop(_voice);
    }
    _voice = 0;
}

bool AudioStreamPlayer::is_playing() const {
    AudioServer* s = _server();
    return s && _voice && s->backend().is_playing(_voice);
}

void AudioStreamPlayer::_process(double) {
    if (!_voice) {
        return;
    }
    AudioServer* s = _server();
    if (!s) {
        _voice = 0;
        return;
    }
    if (!s->backend().is_playing(_voice)) {
        // Cleared before the signal, so a handler that calls `play` keeps its new voice.
        _voice = 0;
        finished.emit();
        return;
    }
    // The same volumes compute the same gain, so an exact comparison is enough to skip needless
    // backend calls.
    if (const double g = _gain(); g != _applied_gain) {
        s->backend().set_gain(_voice, g);
        _applied_gain = g;
    }
}

MusicPlayer::MusicPlayer(std::string_view name) : Node(name) {
    set_process(true);
    set_process_mode(ProcessMode::ALWAYS);  // music goes on while the game is paused
}

AudioServer* MusicPlayer::_server() const {
    return servidor_de(*this);
}

bool MusicPlayer::play(const std::string& track, double fade_in, bool loop) {
    AudioServer* s = _server();
    if (!s) {
        return false;
    }
    const AudioBackend::Sound m = s->sound(track, true);
    if (!m) {
        return false;
    }
    // Zero, negative, infinite or NaN times start at full volume. A fade-in of 2 s starts at 0 and
    // rises by 0.5 per second.
    const bool suave = std::isfinite(fade_in) && fade_in > 0.0;
    _fade = suave ? 0.0 : 1.0;
    _fade_speed = suave ? 1.0 / fade_in : 0.0;
    _track = track;
    const double g = s->bus_gain(s->get_bus_index(_bus)) * AudioServer::db_to_linear(_volume_db) * _fade;
    return s->backend().play_music(m, loop, g);
}

// A timed stop only sets the speed: from a fade of 0.5 over 2 s it is -0.25 per second. The track
// stays set, so `is_playing` holds until `_process` reaches zero.
void MusicPlayer::stop(double fade_out) {
    if (_track.empty()) {
        return;
    }
    if (std::isfinite(fade_out) && fade_out > 0.0 && _fade > 0.0) {
        _fade_speed = -_fade / fade_out;
        return;
    }
    if (AudioServer* s = _server()) {
        s->backend().stop_music();
    }
    _track.clear();
    _fade = 1.0;
    _fade_speed = 0.0;
}

void MusicPlayer::_apply() {
    if (AudioServer* s = _server()) {
        s->backend().set_music_gain(s->bus_gain(s->get_bus_index(_bus)) * AudioServer::db_to_linear(_volume_db) *
                                    _fade);
    }
}

void MusicPlayer::_process(double delta) {
    if (_track.empty()) {
        return;
    }
    if (_fade_speed != 0.0) {
        // The clamp makes a long frame land exactly on 0 or 1, which the tests below rely on.
        _fade = std::clamp(_fade + _fade_speed * delta, 0.0, 1.0);
        if (_fade_speed < 0.0 && _fade <= 0.0) {
            // Without a fade time this stops at once, clears the track and resets the fade.
            stop();
            return;
        }
        if (_fade_speed > 0.0 && _fade >= 1.0) {
            _fade_speed = 0.0;
        }
    }
    _apply();
}

}  // namespace engine

/*
 * Hands out handles without decoding anything and records what was asked, refusing to play handles
 * that are not loaded.
 */
#include "engine/audio/audio_backend.hpp"

namespace engine {

AudioBackend::Sound SilentAudio::load(std::string_view bytes, bool as_music) {
    if (bytes.empty()) {
        return 0;
    }
    const Sound s = _next++;
    _loaded[s] = as_music;
    return s;
}

// A known sound is counted, yet the voice is 0 because nothing starts.
AudioBackend::Voice SilentAudio::play(Sound sound, double gain) {
    if (!_loaded.count(sound)) {
        return 0;
    }
    ++_plays;
    _last_gain = gain;
    return 0;
}

bool SilentAudio::play_music(Sound music, bool, double gain) {
    if (!_loaded.count(music)) {
        return false;
    }
    _music = music;
    _music_gain = gain;
    return true;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// The device side of audio: decoded sounds by handle, short sounds on voices
// and one music stream. Gains are linear, 0 to 1, already combined from the
// buses. `SilentAudio` stands in where no device exists (the dedicated
// server, CI): it accepts everything and plays nothing.
class AudioBackend {
public:
    using Sound = uint64_t;  // 0: none
    using Voice = uint64_t;  // 0: none

    virtual ~AudioBackend() = default;

    virtual bool is_silent() const = 0;
    // Decodes WAV or Ogg bytes; 0 when they are not a sound.
    virtual Sound load(std::string_view bytes, bool as_music) = 0;
    virtual void unload(Sound sound) = 0;

    virtual Voice play(Sound sound, double gain) = 0;
    virtual void set_gain(Voice voice, double gain) = 0;
    virtual void stop(Voice voice) = 0;
    virtual bool is_playing(Voice voice) const = 0;

    // One music stream at a time; starting another replaces it.
    virtual bool play_music(Sound music, bool loop, double gain) = 0;
    virtual void set_music_gain(double gain) = 0;
    virtual void stop_music() = 0;
    virtual bool is_music_playing() const = 0;
};

// Plays nothing, remembering what it was asked so tests can look: voices
// end at once, music plays until stopped.
class SilentAudio final : public AudioBackend {
public:
    bool is_silent() const override { return true; }
    Sound load(std::string_view bytes, bool as_music) override;
    void unload(Sound sound) override { _loaded.erase(sound); }
    Voice play(Sound sound, double gain) override;
    void set_gain(Voice, double) override {}
    void stop(Voice) override {}
    bool is_playing(Voice) const override { return false; }
    bool play_music(Sound music, bool loop, double gain) override;
    void set_music_gain(double gain) override { _music_gain = gain; }
    void stop_music() override { _music = 0; }
    bool is_music_playing() const override { return _music != 0; }

    int plays() const { return _plays; }
    double last_gain() const { return _last_gain; }
    Sound current_music() const { return _music; }
    double music_gain() const { return _music_gain; }

private:
    std::map<Sound, bool> _loaded;
    Sound _next = 1;
    int _plays = 0;
    double _last_gain = 0.0;
    Sound _music = 0;
    double _music_gain = 0.0;
};

}  // namespace engine

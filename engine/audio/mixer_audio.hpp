#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Sound through SDL_mixer: short sounds on mixing channels, music on its
// stream. A voice is a channel plus the play's serial, so a stale voice never
// touches the sound that took its channel since.
class MixerAudio final : public AudioBackend {
public:
    static constexpr int CHANNELS = 32;

    // The real device, or silence (logged) when there is none, so the client
    // always has audio to talk to.
    static std::unique_ptr<AudioBackend> open();
    ~MixerAudio() override;

    bool is_silent() const override { return false; }
    Sound load(std::string_view bytes, bool as_music) override;
    void unload(Sound sound) override;
    Voice play(Sound sound, double gain) override;
    void set_gain(Voice voice, double gain) override;
    void stop(Voice voice) override;
    bool is_playing(Voice voice) const override;
    bool play_music(Sound music, bool loop, double gain) override;
    void set_music_gain(double gain) override;
    void stop_music() override;
    bool is_music_playing() const override;

private:
    struct Loaded {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        std::string bytes;  // music streams read their bytes while playing
    };

    MixerAudio() = default;
    int _channel_of(Voice voice) const;

    std::map<Sound, Loaded> _sounds;
    std::vector<uint64_t> _channel_serial = std::vector<uint64_t>(CHANNELS, 0);
    Sound _next = 1;
    uint64_t _serial = 1;
};

}  // namespace engine

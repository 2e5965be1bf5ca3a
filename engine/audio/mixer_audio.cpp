/*
 * Drives SDL_mixer: `open` brings up the device or falls back to `SilentAudio`, and the destructor
 * takes it down in reverse. `load` stores either a decoded chunk or a music stream under a handle,
 * and the play methods accept only the matching kind. Each play gets a fresh serial, recorded for
 * its channel and packed into the voice, which the voice methods check through `_channel_of`
 * before touching the channel.
 */
#include "engine/audio/mixer_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr int SAMPLE_RATE = 44100;
// 1024 / 44100 is about 23 ms of sound per buffer.
constexpr int CHUNK_SAMPLES = 1024;

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. Gains above 1, as from a bus over 0 dB, play
// at full volume.
int volume_sdl(double gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0, 1.0) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<AudioBackend> MixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("Audio: no audio device, playing silence: ") + SDL_GetError());
        return std::make_unique<SilentAudio>();
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(SAMPLE_RATE, MIX_DEFAULT_FORMAT, 2, CHUNK_SAMPLES) != 0) {
        Log::warning(std::string("Audio: cannot open the audio device, playing silence: ") + Mix_GetError());
        // Undoes the earlier steps before falling back, so no audio subsystem stays open behind
        // the silent backend.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentAudio>();
    }
    Mix_AllocateChannels(CHANNELS);
    // The constructor is private, out of reach of `std::make_unique`.
    return std::unique_ptr<AudioBackend>(new MixerAudio());
}

// Playback halts first, as channels and the stream still read the loaded data, and that data is
// freed before the mixer closes.
MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [id, l] : _sounds) {
        if (l.chunk) {
            Mix_FreeChunk(l.chunk);
        }
        if (l.music) {
            Mix_FreeMusic(l.music);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();  // the last one out frees SDL's own state
    }
}

AudioBackend::Sound MixerAudio::load(std::string_view bytes, bool as_music) {
    Loaded l;
    // SDL reads this memory without copying it, so the bytes need an owner that lasts as long as
    // the source.
    l.bytes.assign(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(l.bytes.data(), static_cast<int>(l.bytes.size()));
    // Empty input ends here, as SDL makes no source of size zero.
    if (!rw) {
        return 0;
    }
    if (as_music) {
        // The 1 hands `rw` over to SDL_mixer, which closes it.
        l.music = Mix_LoadMUS_RW(rw, 1);
    } else {
        // Closed here: SDL_mixer does not free the source of a sound it cannot read.
        l.chunk = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
        l.bytes.clear();  // a chunk is decoded whole
    }
    if (!l.chunk && !l.music) {
        return 0;
    }
    const Sound s = _next++;
    _sounds.emplace(s, std::move(l));
    return s;
}

void MixerAudio::unload(Sound sound) {
    const auto it = _sounds.find(sound);
    if (it == _sounds.end()) {
        return;
    }
    if (it->second.chunk) {
        // Channels that hold this chunk are halted before its samples are freed.
        for (int c = 0; c < CHANNELS; ++c) {
            if (Mix_GetChunk(c) == it->second.chunk) {
                Mix_HaltChannel(c);
            }
        }
        Mix_FreeChunk(it->second.chunk);
    }
    if (it->second.music) {
        Mix_FreeMusic(it->second.music);
    }
    _sounds.erase(it);
}

// Splits a voice back into channel and serial. Serial 5 on channel 3 is 5 × 32 + 3 = 163; once
// serial 6 takes that channel, 163 gives -1. Voice 0 is tested apart because it would match
// channel 0 before its first play, whose serial is 0.
int MixerAudio::_channel_of(Voice voice) const {
    const int c = static_cast<int>(voice % CHANNELS);
    return voice != 0 && _channel_serial[static_cast<std::size_t>(c)] == voice / CHANNELS ? c : -1;
}

AudioBackend::Voice MixerAudio::play(Sound sound, double gain) {
    const auto it = _sounds.find(sound);
    if (it == _sounds.end() || !it->second.chunk) {
        return 0;
    }
    // -1 asks for a free channel and 0 means no repeats.
    const int c = Mix_PlayChannel(-1, it->second.chunk, 0);
    if (c < 0 || c >= CHANNELS) {
        return 0;  // every channel busy: this sound is dropped
    }
    Mix_Volume(c, volume_sdl(gain));
    const uint64_t serial = _serial++;
    _channel_serial[static_cast<std::size_t>(c)] = serial;
    return serial * CHANNELS + static_cast<uint64_t>(c);
}

void MixerAudio::set_gain(Voice voice, double gain) {
    if (const int c = _channel_of(voice); c >= 0) {
        Mix_Volume(c, volume_sdl(gain));
    }
}

void MixerAudio::stop(Voice voice) {
    if (const int c = _channel_of(voice); c >= 0) {
        Mix_HaltChannel(c);
    }
}

bool MixerAudio::is_playing(Voice voice) const {
    const int c = _channel_of(voice);
    return c >= 0 && Mix_Playing(c) != 0;
}

bool MixerAudio::play_music(Sound music, bool loop, double gain) {
    const auto it = _sounds.find(music);
    if (it == _sounds.end() || !it->second.music) {
        return false;
    }
    // Set before starting, so the track does not begin at the previous volume.
    Mix_VolumeMusic(volume_sdl(gain));
    // Here 1 means play once, unlike the repeat count of `Mix_PlayChannel`.
    return Mix_PlayMusic(it->second.music, loop ? -1 : 1) == 0;
}

void MixerAudio::set_music_gain(double gain) {
    Mix_VolumeMusic(volume_sdl(gain));
}

void MixerAudio::stop_music() {
    Mix_HaltMusic();
}

bool MixerAudio::is_music_playing() const {
    return Mix_PlayingMusic() != 0;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A 16-bit PCM WAV file of interleaved samples, as our sound tools write
// and SDL_mixer reads.
std::string encode_wav(const std::vector<int16_t>& samples, int sample_rate, int channels = 1);

}  // namespace engine

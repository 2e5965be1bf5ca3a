/*
 * Writes a 44-byte header and then the samples, lowest byte first whatever the machine's own byte
 * order.
 */
#include "engine/audio/wav.hpp"

namespace engine {

namespace {

void u32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFFu);
    }
}

void u16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFFu);
    s += static_cast<char>((v >> 8) & 0xFFu);
}

}  // namespace

// `samples` counts the values of all channels together. 100 mono samples make 200 data bytes, a
// RIFF size of 236 (it leaves out its first 8 bytes) and a file of 244.
std::string encode_wav(const std::vector<int16_t>& samples, int sample_rate, int channels) {
    const auto dados = static_cast<uint32_t>(samples.size() * 2);
    const auto canais = static_cast<uint16_t>(channels);
    const auto taxa = static_cast<uint32_t>(sample_rate);
    std::string s;
    s.reserve(44 + dados);
    s += "RIFF";
    u32(s, 36 + dados);
    s += "WAVEfmt ";
    u32(s, 16);
    u16(s, 1);  // PCM
    u16(s, canais);
    u32(s, taxa);
    u32(s, taxa * canais * 2);
    u16(s, static_cast<uint16_t>(canais * 2));
    u16(s, 16);
    s += "data";
    u32(s, dados);
    for (int16_t v : samples) {
        u16(s, static_cast<uint16_t>(v));
    }
    return s;
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// `count` bytes from the system's cryptographic generator, fit for keys,
// tokens and identifiers that must not be guessed; empty when the generator
// fails (never a weaker fallback).
std::optional<std::vector<uint8_t>> secure_random_bytes(std::size_t count);

}  // namespace engine

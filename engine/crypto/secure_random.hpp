#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// `count` bytes from the system's cryptographic generator, for salts, keys
// and tokens (the seeded `Rng` is for gameplay only). Empty when the
// generator fails: a caller never falls back to weaker bytes.
std::optional<std::string> secure_random_bytes(std::size_t count);

}  // namespace engine

#include "engine/crypto/secure_random.hpp"

#include <climits>

#include <openssl/rand.h>

namespace engine {

std::optional<std::vector<uint8_t>> secure_random_bytes(std::size_t count) {
    if (count > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(count);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine

/*
 * Fills a string through OpenSSL's RAND_bytes. Its count is an int, so larger requests are refused
 * before allocating; a count of zero succeeds with an empty string.
 */
#include "engine/crypto/secure_random.hpp"

#include <openssl/rand.h>

#include <limits>

namespace engine {

std::optional<std::string> secure_random_bytes(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    std::string bytes(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine

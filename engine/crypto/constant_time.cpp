/*
 * Compares lengths first, then lets CRYPTO_memcmp read all the bytes without stopping at a
 * difference.
 */
#include "engine/crypto/constant_time.hpp"

#include <openssl/crypto.h>

namespace engine {

bool constant_time_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine

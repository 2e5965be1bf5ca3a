/*
 * Rewrites standard Base64 text into its URL-safe form, for given bytes or for fresh random ones.
 */
#include "src/rede/base64url.hpp"

#include <optional>

#include "engine/crypto/base64.hpp"
#include "engine/crypto/secure_random.hpp"

std::string base64url(std::string_view bytes) {
    std::string t = engine::base64_encode(bytes);
    // One input byte encodes as four characters ending in "==", so two come off; three bytes leave
    // none.
    while (!t.empty() && t.back() == '=') {
        t.pop_back();
    }
    for (char& c : t) {
        if (c == '+') {
            c = '-';
        } else if (c == '/') {
            c = '_';
        }
    }
    return t;
}

std::string segredo_base64url(std::size_t bytes) {
    std::optional<std::string> aleatorios = engine::secure_random_bytes(bytes);
    return aleatorios ? base64url(*aleatorios) : std::string();
}

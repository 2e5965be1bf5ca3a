/*
 * Converts between bytes and Base64 text with OpenSSL's block functions. Decoding first passes the
 * text through padding_of, which rejects malformed text and supplies the count needed to cut the
 * output to its real length.
 */
#include "engine/crypto/base64.hpp"

#include <openssl/evp.h>

#include <limits>

namespace engine {

namespace {

bool in_alphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// How many "=" end the text, or -1 when the text is not well formed.
int padding_of(std::string_view text) {
    if (text.size() % 4 != 0) {
        return -1;
    }
    int padding = 0;
    while (padding < 2 && !text.empty() && text[text.size() - 1 - static_cast<std::size_t>(padding)] == '=') {
        ++padding;
    }
    for (std::size_t i = 0; i + static_cast<std::size_t>(padding) < text.size(); ++i) {
        if (!in_alphabet(text[i])) {
            return -1;
        }
    }
    return padding;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    // The bound keeps the encoded length, four characters for each three bytes, within the int
    // that the library returns. Oversized input gives the same empty string as empty input.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4 * 3)) {
        return {};
    }
    // Rounds up to whole groups: 5 bytes make 2 groups, so 8 characters. The library's closing NUL
    // lands on the string's own terminator.
    std::string saida(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(saida.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    saida.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return saida;
}

std::optional<std::string> base64_decode(std::string_view text) {
    const int padding = padding_of(text);
    if (padding < 0 || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    if (text.empty()) {
        return std::string();
    }
    std::string saida(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(saida.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // Also catches the library's -1, as padding is never negative here. "TQ==" decodes to 3 bytes,
    // and taking off 2 leaves 1.
    if (n < padding) {
        return std::nullopt;
    }
    // The block decoder counts the padding as zero bytes.
    saida.resize(static_cast<std::size_t>(n - padding));
    return saida;
}

}  // namespace engine

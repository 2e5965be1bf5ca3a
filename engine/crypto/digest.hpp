#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Digests over bytes held in strings. Results are raw bytes unless the name
// says hex; none throws.

// The 32-byte SHA-256 digest.
std::string sha256(std::string_view data);
// The same digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view data);

// The SHA-256 of a whole file as 64 lower-case hexadecimal digits, read in
// pieces of `piece_bytes`, so a file of any size costs one piece of memory.
// Empty when the file cannot be opened or read to its end.
std::optional<std::string> sha256_file_hex(const std::filesystem::path& path, std::size_t piece_bytes = 1 << 20);

// PBKDF2 with HMAC-SHA-256 (RFC 8018): `length` bytes derived from the
// password and salt. Empty when `iterations` or `length` is below 1 or the
// library fails. It costs `iterations` HMACs per 32 bytes, on the caller's thread.
std::optional<std::string> pbkdf2_hmac_sha256(std::string_view password, std::string_view salt, int iterations,
                                              std::size_t length);

}  // namespace engine

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Base64 with the URL-safe alphabet ("-" and "_") and no padding: the form of
// every verifier, challenge, state and nonce the Google sign-in passes
// between the player's machine, the browser and the server.
std::string base64url(std::string_view bytes);

// The base64url text of `bytes` fresh secure random bytes; empty when the
// system's generator fails (no weaker fallback).
std::string segredo_base64url(std::size_t bytes);

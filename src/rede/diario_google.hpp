#pragma once

#include <filesystem>
#include <string_view>

#include "engine/os/clock.hpp"

// Appends one line, "YYYY-MM-DDTHH:MM:SS categoria" in local time, to a
// sign-in diagnostics log ("google-auth-client.log" and its server
// siblings). Only categories are ever written: never a code, verifier, token
// or address, so the logs can be shared when a sign-in goes wrong. A line
// that cannot be written is skipped; the sign-in never waits on the log.
void anotar_diario_google(const std::filesystem::path& arquivo, const engine::Clock& relogio,
                          std::string_view categoria);

#pragma once

#include <array>
#include <string_view>

#include "engine/core/variant.hpp"

// The administration's chat commands: a chat line that begins with one of
// NAMES becomes a request of the administration service, or a usage error
// when its words do not fit. The line's first blank-delimited run, lower-
// cased, is the command word; a longer word such as "/godmode" is no command
// and stays chat. A name with blanks is written in double quotes. Anyone may
// type them: the service's permission check refuses those without a role.
// Static and pure.
class AdminCommands final {
public:
    static constexpr std::array<std::string_view, 13> NAMES = {"/admin", "/invisible", "/god",   "/tp",  "/tphere",
                                                               "/spawn", "/give",      "/gold",  "/level", "/xp",
                                                               "/heal",  "/skull",     "/kick"};

    AdminCommands() = delete;

    // {} for a line that is no command; {"error": usage text} for a command
    // whose words do not fit; otherwise the request {"o_que": "admin",
    // "action", ...}. An integer word beyond 64 bits gets the usage text: it
    // is no integer anyone could mean.
    static engine::Variant parse(std::string_view text);
};

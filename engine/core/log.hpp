#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { INFO, WARNING, ERROR };

// The console diagnostics. Callers begin a message with their module's name
// and a colon ("Rede: peer 3 entrou"); a message never carries a secret.
// Errors and warnings go to stderr, progress lines to stdout. A test may
// install a sink to read what was said.
class Log final {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view mensagem);
    static void warning(std::string_view mensagem);
    static void error(std::string_view mensagem);

    // Replaces the console with `sink` until reset with an empty one.
    static void set_sink(Sink sink);
};

}  // namespace engine

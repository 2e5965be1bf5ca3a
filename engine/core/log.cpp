/*
 * Passes each message under one lock to the installed sink, or else to stdout for info and stderr
 * for the rest.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex lock;
    Log::Sink sink;
};

// Built on first use, so logging works even during static initialization.
LogState& estado() {
    static LogState s;
    return s;
}

void escrever(LogLevel nivel, std::string_view mensagem) {
    LogState& s = estado();
    // Held while the sink runs, so a sink must not log or call `set_sink`: the mutex is not
    // recursive.
    std::lock_guard guarda(s.lock);
    if (s.sink) {
        s.sink(nivel, mensagem);
        return;
    }
    std::FILE* saida = nivel == LogLevel::INFO ? stdout : stderr;
    const char* prefixo = nivel == LogLevel::ERROR ? "ERROR: " : nivel == LogLevel::WARNING ? "WARNING: " : "";
    // The precision bounds the text, as a `string_view` need not end in a zero.
    std::fprintf(saida, "%s%.*s\n", prefixo, static_cast<int>(mensagem.size()), mensagem.data());
    std::fflush(saida);
}

}  // namespace

void Log::info(std::string_view mensagem) {
    escrever(LogLevel::INFO, mensagem);
}

void Log::warning(std::string_view mensagem) {
    escrever(LogLevel::WARNING, mensagem);
}

void Log::error(std::string_view mensagem) {
    escrever(LogLevel::ERROR, mensagem);
}

void Log::set_sink(Sink sink) {
    LogState& s = estado();
    std::lock_guard guarda(s.lock);
    s.sink = std::move(sink);
}

}  // namespace engine

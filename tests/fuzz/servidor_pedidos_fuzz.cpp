// libFuzzer target: any bytes as a sequence of calls two signed-in players
// send the dedicated server, run through its real handlers and world in one
// process with no socket. No crash, no sanitizer report, and the world's gold
// and items add up after every call but where a call that succeeded says
// they change.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/core/log.hpp"
#include "tests/fuzz/servidor_sob_pedidos.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Refused requests are logged on every run.
    static servidor_sob_pedidos::Conteudo* const CONTEUDO = [] {
        engine::Log::set_sink([](engine::LogLevel, std::string_view) {});
        return new servidor_sob_pedidos::Conteudo;  // lives as long as the process
    }();
    servidor_sob_pedidos::ServidorSobPedidos servidor(*CONTEUDO);
    const std::string falha = servidor.rodar(std::span<const uint8_t>(data, size));
    // QUORIM_FUZZ_RELATO=1 tells, while replaying an input, what each call got back.
    static const bool RELATAR = std::getenv("QUORIM_FUZZ_RELATO") != nullptr;
    if (RELATAR) {
        std::fprintf(stderr, "%s", servidor.relato().c_str());
    }
    if (!falha.empty()) {
        std::fprintf(stderr, "%s\n", falha.c_str());
        std::abort();
    }
    return 0;
}

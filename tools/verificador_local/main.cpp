// The local verifier stand-in for development: serves the verifier calls,
// the fake authorization endpoint and the fake app-login page on 127.0.0.1
// until stopped by SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "tools/verificador_local/verificador_local.hpp"

namespace {

// A volatile sig_atomic_t is a type that a signal handler may portably write, and volatile makes
// the loop in main read it again on each pass.
volatile std::sig_atomic_t g_parar = 0;

// Sets the flag and nothing else, since locking or printing is not allowed in a signal handler.
// The real shutdown runs in main after the loop.
void _on_sinal(int) {
    g_parar = 1;
}

void _uso() {
    std::fprintf(stderr,
                 "uso: quorim_verificador_local [--porta=N] [--client-id=ID] [--sub=S] [--email=E]\n"
                 "       [--email-nao-verificado] [--negar] [--falha=500|lento|grande|nao_json|sem_sub]\n");
}

}  // namespace

int main(int argc, char** argv) {
    VerificadorLocal::Configuracao c;
    // Kept as a long until the range check below. Narrowed to 16 bits first, 70000 would wrap to
    // 4464 and pass as a valid port.
    long porta = VerificadorLocal::PORTA_PADRAO;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Returns what follows the prefix, so "--sub=abc" gives "abc". Call it only after
        // starts_with has matched the same prefix.
        const auto valor = [&a](std::string_view prefixo) { return std::string(a.substr(prefixo.size())); };
        if (a.starts_with("--porta=")) {
            porta = std::strtol(valor("--porta=").c_str(), nullptr, 10);
        } else if (a.starts_with("--client-id=")) {
            c.client_id = valor("--client-id=");
        } else if (a.starts_with("--sub=")) {
            c.identidade.sub = valor("--sub=");
        } else if (a.starts_with("--email=")) {
            c.identidade.email = valor("--email=");
        } else if (a == "--email-nao-verificado") {
            c.identidade.email_verified = false;
        } else if (a == "--negar") {
            c.negar = true;
        } else if (a.starts_with("--falha=")) {
            c.falha = VerificadorLocal::falha_de(valor("--falha="));
        } else {
            _uso();
            return 2;
        }
    }
    if (porta < 0 || porta > 65535) {
        _uso();
        return 2;
    }
    VerificadorLocal verificador(c);
    if (!verificador.ouvir(static_cast<uint16_t>(porta))) {
        std::fprintf(stderr, "quorim_verificador_local: a porta %ld está ocupada\n", porta);
        return 1;
    }
    std::signal(SIGINT, _on_sinal);
    std::signal(SIGTERM, _on_sinal);
    // Prints the port the verifier reports, not the one requested.
    std::printf("quorim_verificador_local: ouvindo em 127.0.0.1:%u\n", static_cast<unsigned>(verificador.porta()));
    // Standard output is normally fully buffered when piped, so without the flush a process
    // waiting for this line would not see it while the verifier runs.
    std::fflush(stdout);
    while (!g_parar) {
        ::pause();
    }
    verificador.parar();
    return 0;
}

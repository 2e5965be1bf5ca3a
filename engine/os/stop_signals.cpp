#include "engine/os/stop_signals.hpp"

#include <signal.h>

#include <initializer_list>

namespace engine {

namespace {

// Written by the handler and read by the main loop: the one kind of object a
// handler may set.
volatile sig_atomic_t recebido = 0;

extern "C" void ao_sinal_de_parada(int sinal) { recebido = sinal; }

}  // namespace

void install_stop_signals() {
    recebido = 0;
    struct sigaction acao {};
    acao.sa_handler = ao_sinal_de_parada;
    sigemptyset(&acao.sa_mask);
    // Back to the default action once delivered, so a second signal ends the
    // process; restarted calls keep a blocked read from failing with EINTR.
    acao.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int sinal : {SIGINT, SIGTERM}) {
        sigaction(sinal, &acao, nullptr);
    }
}

int stop_signal_received() { return recebido; }

}  // namespace engine

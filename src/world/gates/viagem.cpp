#include "src/world/gates/viagem.hpp"

#include "src/core/corpo.hpp"
#include "src/core/grid.hpp"
#include "src/core/movimento.hpp"
#include "src/core/papel.hpp"

Movimento* Viagem::movimento_de(engine::Node* body) {
    return dynamic_cast<Movimento*>(Grid::movimento_de(body));
}

Corpo* Viagem::corpo_de(engine::Node* body) {
    return dynamic_cast<Corpo*>(body);
}

bool Viagem::manda() {
    return Papel::manda();
}

void Viagem::cancelar(engine::Node& body) {
    if (Corpo* c = corpo_de(&body)) {
        c->cancelar_acoes();
    }
}

bool Viagem::vivo(engine::Node& body) {
    Corpo* c = corpo_de(&body);
    return !c || c->is_alive();
}

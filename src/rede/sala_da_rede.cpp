/*
 * Passes the peer list, body look-ups and notices on to the `Rede` found from `_dono`; without
 * one, reads come back empty and notices are dropped.
 */
#include "src/rede/sala_da_rede.hpp"

#include "src/rede/rede.hpp"

std::vector<int> SalaDaRede::peers() const {
    const Rede* rede = Rede::de(_dono);
    return rede ? rede->peers() : std::vector<int>{};
}

engine::Node* SalaDaRede::corpo_de(int peer) const {
    const Rede* rede = Rede::de(_dono);
    return rede ? rede->corpo_de(peer) : nullptr;
}

void SalaDaRede::avisar(int peer, const engine::Variant& o_que) {
    if (Rede* rede = Rede::de(_dono)) {
        rede->avisar_social(peer, o_que);
    }
}

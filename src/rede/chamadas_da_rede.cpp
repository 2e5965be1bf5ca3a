/*
 * Keeps the call table and the handler rows in step, deriving each call's permitted sender from
 * its receiver.
 */
#include "src/rede/chamadas_da_rede.hpp"

engine::RpcMode ChamadasDaRede::modo_de(Receptor receptor) {
    switch (receptor) {
        case Receptor::CLIENTE:
        case Receptor::ESPELHO: return engine::RpcMode::AUTHORITY;
        case Receptor::SERVIDOR:
        case Receptor::PORTA: return engine::RpcMode::ANY_PEER;
    }
    return engine::RpcMode::ANY_PEER;
}

bool ChamadasDaRede::declarar(Linha linha) {
    if (!linha.receber) {
        return false;
    }
    // The table is asked first, so a refused row never enters `_linhas`.
    if (!_tabela.declare({linha.nome, modo_de(linha.receptor), linha.entrega, linha.canal, linha.args})) {
        return false;
    }
    _linhas.push_back(std::move(linha));
    return true;
}

// The pointer aims into `_linhas`, so a later successful `declarar` may invalidate it.
const ChamadasDaRede::Linha* ChamadasDaRede::linha(std::string_view nome) const {
    for (const Linha& l : _linhas) {
        if (l.nome == nome) {
            return &l;
        }
    }
    return nullptr;
}

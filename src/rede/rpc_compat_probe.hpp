#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"

// A check client kept apart from the game: joined to a server on this
// machine, it walks the first steps of the sign-in over the real transport
// and ends the process with a code the operator reads. 0: the server gave the
// challenge and refused an empty code at "google"; 1: it refused elsewhere;
// 2: nothing came within `PRAZO`; 3: the attempt could not start. It needs the
// `Rede` singleton in its tree.
class RpcCompatProbe final : public engine::Node {
public:
    static constexpr double PRAZO = 12.0;
    static constexpr const char* HOST = "127.0.0.1";
    static constexpr const char* REDIRECIONAMENTO = "http://127.0.0.1:50158";
    static constexpr std::size_t TAMANHO_DO_NONCE = 43;

    explicit RpcCompatProbe(int porta);

private:
    void _ready() override;
    void _on_rede_conectado();
    void _on_rede_conta_respondeu(const engine::Variant& o_que);
    void _sair(int codigo);

    int _porta;
};

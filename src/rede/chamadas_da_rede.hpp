#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/net/rpc_table.hpp"

class Rede;

// The remote calls of the game, one row per call: its name, who sends and who
// receives it, its channel and transfer, its argument types (with their caps
// and the defaults of trailing arguments) and the handler that receives it.
// The call table the transport checks arrivals against is made from the same
// rows, so a call cannot be declared without a handler nor handled without a
// declaration. A row is where later limits of an argument go too: the row
// carries the transport's own argument description.
class ChamadasDaRede final {
public:
    // Who receives a call, and so which way it travels.
    enum class Receptor {
        CLIENTE,  // sent by the server; heard wherever it arrives
        ESPELHO,  // sent by the server; heard only where this process is not the authority
        SERVIDOR,  // sent by a client; acted on only by the authority, only for a peer in the peer table
        PORTA,     // sent by a client; acted on by the authority even for a peer not yet in the table
    };
    using Receber = std::function<void(Rede& rede, int peer, const engine::Variant& args)>;

    struct Linha {
        std::string nome;
        Receptor receptor = Receptor::SERVIDOR;
        int canal = 0;
        engine::RpcTransfer entrega = engine::RpcTransfer::RELIABLE;
        std::vector<engine::RpcArg> args;
        Receber receber;
    };

    // False, with nothing declared, for a row without a handler or one the
    // call table refuses (a repeated name, a channel out of range, a default
    // before a required argument).
    bool declarar(Linha linha);

    const Linha* linha(std::string_view nome) const;
    const std::vector<Linha>& linhas() const { return _linhas; }
    const engine::RpcTable& tabela() const { return _tabela; }

    static engine::RpcMode modo_de(Receptor receptor);

private:
    std::vector<Linha> _linhas;
    engine::RpcTable _tabela;
};

#pragma once

class PedidosDoJogador;

// What a player body tells the parts that send its requests to the server:
// whether this process steers it, whether its first own details have
// arrived (before that the server would not know what to apply them to),
// and the door its requests go through.
class ControleLocal {
public:
    virtual ~ControleLocal() = default;

    virtual bool controle_local() const = 0;
    virtual bool rede_pronto() const = 0;
    // Null for a body that has no door: nothing it does is asked of anyone.
    virtual PedidosDoJogador* pedidos() { return nullptr; }
};

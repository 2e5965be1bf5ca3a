#pragma once

// What a player body tells the parts that send its requests to the server:
// whether this process steers it, and whether its first own details have
// arrived (before that the server would not know what to apply them to).
class ControleLocal {
public:
    virtual ~ControleLocal() = default;

    virtual bool controle_local() const = 0;
    virtual bool rede_pronto() const = 0;
};

#pragma once

// The role of this process. Only the transport changes it: SERVIDOR once it
// hosts, CLIENTE once it is connected to a server, SOZINHO again when it shuts
// down or loses the server. Every change to the world asks `manda` first.
class Papel final {
public:
    enum class Qual { SOZINHO, SERVIDOR, CLIENTE };

    Papel() = delete;

    static Qual atual() { return _atual; }
    static void definir(Qual papel) { _atual = papel; }

    // Whether this process is the authority over the world.
    static bool manda() { return _atual != Qual::CLIENTE; }
    static bool em_rede() { return _atual != Qual::SOZINHO; }

private:
    // Process-wide by design: one process plays one role at a time.
    static inline Qual _atual = Qual::SOZINHO;
};

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vector2.hpp"
#include "src/rede/interesse.hpp"

// The text rules that client and server share for what players say: the
// cleaning of a line, the length kept of it and how far it is heard. Pure.
class Conversa final {
public:
    using Celula = engine::Vector2i;

    // One peer that may hear a line, where its body stands.
    struct Candidato {
        int peer = 0;
        Celula casa;
    };

    // Characters kept of a line; the chat box reads it too.
    static constexpr std::size_t LIMITE = 200;
    // Hearing range in cells, the same as what a player sees.
    static constexpr int ALCANCE = Interesse::RAIO;

    Conversa() = delete;

    // The line as others may read it: valid UTF-8, no blanks around it, no
    // control characters (C0, DEL and C1, tabs and line breaks included), no
    // bidirectional controls and no zero-width characters, at most LIMITE
    // characters. Those go before anything is counted, so a line cannot reach
    // its cap with invisible characters nor show other people's words turned
    // around. "" when nothing is left.
    static std::string limpar(std::string_view texto);

    // The peers of `candidatos` whose cell lies within `alcance` of `casa`
    // (Chebyshev, boundary included), in list order.
    static std::vector<int> quem_ouve(Celula casa, const std::vector<Candidato>& candidatos, int alcance = ALCANCE);
};

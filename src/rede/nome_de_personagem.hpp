#pragma once

#include <cstddef>
#include <string_view>

// The rule a character's name keeps, the same on both sides of the wire: the
// server refuses a name that breaks it, and the login screen keeps its
// create button off until the typed name keeps it. After trimming, 3 to 20
// characters; a letter first, then letters, digits and "_", with words
// apart by single blanks.
class NomeDePersonagem final {
public:
    static constexpr std::size_t MINIMO = 3;
    static constexpr std::size_t MAXIMO = 20;

    static bool valido(std::string_view nome);
};

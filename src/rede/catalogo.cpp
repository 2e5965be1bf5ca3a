#include "src/rede/catalogo.hpp"

static_assert(Catalogo::ESPECIES.size() < Catalogo::NENHUMA, "a species byte must stay apart from NENHUMA");
static_assert(Catalogo::ESPECIES.size() == Catalogo::PRIMEIRA_CLASSE + 3, "three classes close the table");

std::string_view Catalogo::caminho_de(int64_t indice) {
    if (indice < 0 || indice >= static_cast<int64_t>(ESPECIES.size())) {
        return {};
    }
    return ESPECIES[static_cast<std::size_t>(indice)];
}

int Catalogo::indice_de(std::string_view caminho) {
    for (std::size_t i = 0; i < ESPECIES.size(); ++i) {
        if (ESPECIES[i] == caminho) {
            return static_cast<int>(i);
        }
    }
    return NENHUMA;
}

bool Catalogo::e_classe(int64_t indice) {
    return indice >= PRIMEIRA_CLASSE && indice < static_cast<int64_t>(ESPECIES.size());
}

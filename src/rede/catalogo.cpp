#include "src/rede/catalogo.hpp"

#include <unordered_map>

static_assert(Catalogo::ESPECIES.size() < Catalogo::NENHUMA, "a species byte must stay apart from NENHUMA");
static_assert(Catalogo::ESPECIES.size() == Catalogo::PRIMEIRA_CLASSE + 3, "three classes close the table");

std::string_view Catalogo::caminho_de(int64_t indice) {
    if (indice < 0 || indice >= static_cast<int64_t>(ESPECIES.size())) {
        return {};
    }
    return ESPECIES[static_cast<std::size_t>(indice)];
}

int Catalogo::indice_de(std::string_view caminho) {
    // Hashed once: the entity source asks this of every body twenty times a
    // second. A path listed twice keeps its first place.
    static const std::unordered_map<std::string_view, int> lugares = [] {
        std::unordered_map<std::string_view, int> m;
        for (std::size_t i = 0; i < ESPECIES.size(); ++i) {
            m.emplace(ESPECIES[i], static_cast<int>(i));
        }
        return m;
    }();
    auto achado = lugares.find(caminho);
    return achado == lugares.end() ? NENHUMA : achado->second;
}

bool Catalogo::e_classe(int64_t indice) {
    return indice >= PRIMEIRA_CLASSE && indice < static_cast<int64_t>(ESPECIES.size());
}

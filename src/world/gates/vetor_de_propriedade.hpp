#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"

// A vector from a map property: [x, y] or {"x", "y"} (Tiled has no vector
// type, so maps write it as JSON text, which the loader parses).
inline bool ler_vetor(const engine::Variant& v, engine::Vector2& saida) {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        saida = {v[0].get<double>(), v[1].get<double>()};
        return true;
    }
    if (v.is_object() && engine::has_field(v, "x") && engine::has_field(v, "y")) {
        saida = {engine::read_real(v, "x"), engine::read_real(v, "y")};
        return true;
    }
    return false;
}

// A cell (or atlas coordinates) from a map property: a vector of whole numbers.
inline bool ler_celula(const engine::Variant& v, engine::Vector2i& saida) {
    engine::Vector2 lido;
    if (!ler_vetor(v, lido) || lido.x != std::floor(lido.x) || lido.y != std::floor(lido.y) ||
        std::abs(lido.x) > 1e6 || std::abs(lido.y) > 1e6) {
        return false;
    }
    saida = {static_cast<int>(lido.x), static_cast<int>(lido.y)};
    return true;
}

// A list of cells: [[x, y], ...]; one bad cell refuses the whole list.
inline bool ler_celulas(const engine::Variant& v, std::vector<engine::Vector2i>& saida) {
    if (!v.is_array()) {
        return false;
    }
    std::vector<engine::Vector2i> lidas;
    for (const engine::Variant& item : v) {
        engine::Vector2i c;
        if (!ler_celula(item, c)) {
            return false;
        }
        lidas.push_back(c);
    }
    saida = std::move(lidas);
    return true;
}

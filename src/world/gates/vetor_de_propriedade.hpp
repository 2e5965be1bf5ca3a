#pragma once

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

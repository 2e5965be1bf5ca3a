#pragma once

#include "engine/core/vector2.hpp"

namespace engine {
class Node;
}  // namespace engine

// What the grid asks of a body's own rules before it calls a cell free for
// that body: whether it may step there at all (a fighter may be kept out of
// some cells). A body that does not offer it goes wherever the cell is free;
// the grid finds it on the body by a cast.
class Caminhante {
public:
    virtual ~Caminhante() = default;

    // `celula` is a global cell of `mapa`.
    virtual bool pode_pisar(const engine::Node* mapa, engine::Vector2i celula) const = 0;
};

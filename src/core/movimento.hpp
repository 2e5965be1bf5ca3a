#pragma once

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"

// What the world asks of a body's grid movement: whether a step is under way,
// the cell it holds (during a step already the destination), seating it in a
// cell, and the end of each step. The body's movement component offers it;
// the grid finds that component among the body's children.
class Movimento {
public:
    using Celula = engine::Vector2i;

    virtual ~Movimento() = default;

    // The map the body walks (a body lives outside the map scene).
    virtual engine::Node* mapa() const = 0;
    virtual void definir_mapa(engine::Node* mapa) = 0;
    virtual bool is_moving() const = 0;
    virtual Celula celula() const = 0;
    // Seats the body exactly in `c`; false, and nothing moved, when it is not free.
    virtual bool assentar(Celula c) = 0;
    // Seats the body in the free cell nearest to `c`, within `aneis` rings;
    // false, and nothing moved, when there is none.
    virtual bool assentar_em(Celula c, int aneis) = 0;
    virtual engine::Signal<>& passo_concluido() = 0;
};

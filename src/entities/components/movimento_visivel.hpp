#pragma once

#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "src/core/direction.hpp"

// What the body visuals read of a body's grid movement: the facing, whether
// a step (or a client's slide) is under way, and the drawn offset from the
// logical position, with a signal whenever that offset changes. The movement
// component offers it; the visuals find it among the body's children.
class MovimentoVisivel {
public:
    virtual ~MovimentoVisivel() = default;

    virtual Direction::Facing rumo() const = 0;
    virtual bool andando() const = 0;
    // In the body's own coordinates.
    virtual engine::Vector2 deslocamento_desenhado() const = 0;
    virtual engine::Signal<>& apresentacao() = 0;
};

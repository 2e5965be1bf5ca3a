#pragma once

#include <cstdint>

namespace engine {
class Node;
}  // namespace engine

// What the damage gate asks of a body that can be hurt: it takes an amount
// from a source (none for a hit without one), applies its own reductions and
// credits, and answers what it really took (0 when it took none). Whether it
// lives is asked through `Corpo`. Only players and monsters offer it.
class Ferivel {
public:
    virtual ~Ferivel() = default;

    virtual int64_t receive_damage(int64_t amount, engine::Node* source) = 0;
};

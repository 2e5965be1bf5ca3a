#pragma once

namespace engine {
class Node;
}  // namespace engine

// What a taunt asks of a body's AI: to chase `quem` for a while. A monster's
// AI offers it; a body without one is not taunted.
class Provocavel {
public:
    virtual ~Provocavel() = default;

    virtual void provocar(engine::Node* quem, double segundos) = 0;
};

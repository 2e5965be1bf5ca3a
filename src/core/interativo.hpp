#pragma once

namespace engine {
class Node;
}  // namespace engine

// Something a player can talk to or use (a non-player character, a lever, a
// sarcophagus). It owns an interaction zone: a trigger area on the
// INTERACTABLE layer that is its direct child, through which the player's
// interaction sensor finds it.
class Interativo {
public:
    virtual ~Interativo() = default;
    virtual void interact(engine::Node* who) = 0;
};

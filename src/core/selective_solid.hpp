#pragma once

namespace engine {
class Node;
}

// A solid owner that blocks only some walkers (gates and stairs block only
// monsters; doors and seals only while closed). An owner that does not offer
// this blocks everyone. `actor` may be null: a line of sight names nobody.
// The grid asks while it walks its tables, so the answer must not change them.
class SelectiveSolid {
public:
    virtual ~SelectiveSolid() = default;
    virtual bool blocks_movement_for(const engine::Node* actor) const = 0;
};

// The solid owner of travel points: it blocks monsters and lets players and
// lines of sight pass.
class SoParaMonstros : public SelectiveSolid {
public:
    bool blocks_movement_for(const engine::Node* actor) const override;
};

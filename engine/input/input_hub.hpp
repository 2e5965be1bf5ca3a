#pragma once

#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/input_router.hpp"

namespace engine {

// The tree's input, one per tree (it joins `GROUP`, which is how nodes find
// it): the named actions with their bindings, the held state fed with every
// event, and the router that hands each event to the interface and then to
// the world. Whoever runs the window feeds `input` and `router` each event;
// nodes read actions and take world clicks through `of`. Without a hub in
// the tree a node reads no input at all, which is what the server wants.
class InputHub final : public Node {
public:
    static constexpr const char* GROUP = "_input";

    InputHub();

    // The hub of the tree `node` is in, or null.
    static InputHub* of(const Node& node);

    InputMap& map() { return _map; }
    Input& input() { return _input; }
    const Input& input() const { return _input; }
    InputRouter& router() { return _router; }
    // Feeds the held state, then routes the event; true when something took it.
    bool feed(const InputEvent& event);

private:
    InputMap _map;
    Input _input{_map};
    InputRouter _router;
};

}  // namespace engine

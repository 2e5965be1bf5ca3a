#pragma once

#include <functional>
#include <set>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

class Movimento;

// A travel point that a body enters mid-step waits for the end of that step
// before acting. It waits once per body, holds the body only by its id, and
// the wait dies with the travel point.
class EsperaDePasso final {
public:
    // Calls `depois(body)` once when the body's current step ends, if the body
    // still exists then; false when this body is already being waited for.
    bool esperar(engine::Node& dono, engine::Node& body, Movimento& movimento,
                 std::function<void(engine::Node&)> depois);
    bool esperando(const engine::Node& body) const { return _ids.contains(body.get_instance_id()); }

private:
    std::set<engine::ObjectId> _ids;
};

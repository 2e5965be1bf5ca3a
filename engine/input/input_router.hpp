#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

// Hands each event through three stages in order: `INPUT` (seen before the
// interface), `GUI` (the interface's controls) and `UNHANDLED` (the game
// world, for what no control took). A handler that takes the event marks it
// handled, and the handlers after it, in this stage and the later ones, do
// not see it. Within a stage, higher priority runs first, then the latest
// connected. A handler belongs to its owner: once the owner is freed it is
// dropped, so nothing calls into a freed node.
class InputRouter final {
public:
    enum class Stage { INPUT, GUI, UNHANDLED };
    using Handler = std::function<void(const InputEvent&)>;
    using Connection = uint64_t;

    // `owner` null: lives until disconnected.
    Connection connect(Stage stage, Handler handler, const Object* owner = nullptr, int priority = 0);
    void disconnect(Connection c);

    // True when some handler marked the event handled.
    bool dispatch(const InputEvent& event);
    // Valid while a handler runs.
    void set_input_as_handled() { _handled = true; }
    bool is_input_handled() const { return _handled; }

private:
    struct Entrada {
        Connection id = 0;
        Stage stage = Stage::INPUT;
        Handler handler;
        WeakRef<const Object> owner;
        bool has_owner = false;
        int priority = 0;
    };

    std::vector<Entrada> _entries;
    Connection _next = 1;
    bool _handled = false;
};

}  // namespace engine

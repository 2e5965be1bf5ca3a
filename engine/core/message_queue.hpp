#pragma once

#include <functional>

#include "engine/core/object.hpp"

namespace engine {

class Node;

// Calls and frees put off to the end of the frame. A call bound to an owner is
// dropped if the owner is freed before it runs. Calls may be queued from any
// thread (that is how a worker hands a result to the main thread); flushing
// happens on the main thread, in the scene tree's frame step.
class MessageQueue final {
public:
    static void push_call(std::function<void()> fn, const Object* owner = nullptr);
    static void push_free(Node* node);

    // Runs queued calls in order, including the calls they queue themselves.
    static void flush_calls();
    // Frees the queued nodes, in the order they were queued.
    static void flush_frees();
    static bool has_pending_calls();
    // Forgets everything queued (a torn-down tree must not run stale calls).
    static void clear();
};

}  // namespace engine

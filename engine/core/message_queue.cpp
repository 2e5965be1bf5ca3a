/*
 * Keeps deferred closures and the ids of nodes to free in one process-wide pair of queues behind a
 * single mutex. Work is taken out under the lock but run after it is released, so a callback or
 * destructor can queue more without deadlocking. Both queues refer to objects by instance id, and
 * each id is looked up again just before use.
 */
#include "engine/core/message_queue.hpp"

#include <deque>
#include <mutex>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"

namespace engine {

namespace {

// A call that keeps deferring itself would otherwise hang the frame.
constexpr std::size_t MAX_CALLS_PER_FLUSH = 1'000'000;

struct Chamada {
    std::function<void()> fn;
    ObjectId owner = 0;
    // Tells a call with no owner, which runs unconditionally, from one whose owner has died.
    bool has_owner = false;
};

struct Fila {
    std::mutex lock;
    std::deque<Chamada> chamadas;
    std::vector<ObjectId> liberar;
};

Fila& fila() {
    static Fila f;
    return f;
}

}  // namespace

void MessageQueue::push_call(std::function<void()> fn, const Object* owner) {
    Fila& f = fila();
    std::lock_guard guarda(f.lock);
    f.chamadas.push_back({std::move(fn), owner ? owner->get_instance_id() : 0, owner != nullptr});
}

void MessageQueue::push_free(Node* node) {
    Fila& f = fila();
    std::lock_guard guarda(f.lock);
    f.liberar.push_back(node->get_instance_id());
}

void MessageQueue::flush_calls() {
    Fila& f = fila();
    for (std::size_t feitas = 0;; ++feitas) {
        Chamada c;
        {
            std::lock_guard guarda(f.lock);
            if (f.chamadas.empty()) {
                return;
            }
            // Tested after the emptiness check, so exactly 1,000,000 calls that drain the queue
            // log nothing; dropped calls count too.
            if (feitas >= MAX_CALLS_PER_FLUSH) {
                Log::error("MessageQueue: deferred calls keep queueing themselves; the rest waits a frame");
                return;
            }
            // The entry leaves the queue before it runs, so a call that itself flushes cannot run
            // twice.
            c = std::move(f.chamadas.front());
            f.chamadas.pop_front();
        }
        if (c.has_owner && !is_instance_valid(c.owner)) {
            continue;
        }
        if (c.fn) {
            c.fn();
        }
    }
}

void MessageQueue::flush_frees() {
    Fila& f = fila();
    // Freeing may run exit handlers that queue more frees: take them in the same pass.
    for (;;) {
        std::vector<ObjectId> ids;
        {
            std::lock_guard guarda(f.lock);
            if (f.liberar.empty()) {
                return;
            }
            // The swap leaves the shared list empty, so ids queued while this batch is being freed
            // form the next one.
            ids.swap(f.liberar);
        }
        for (ObjectId id : ids) {
            Node* node = dynamic_cast<Node*>(Object::from_instance_id(id));
            if (!node) {
                continue;  // freed already, with an ancestor
            }
            Node* pai = node->get_parent();
            if (!pai) {
                // Held by whoever made it, not by a parent: the holder frees it.
                continue;
            }
            Node::_free_detached(pai->remove_child(node));
        }
    }
}

bool MessageQueue::has_pending_calls() {
    Fila& f = fila();
    std::lock_guard guarda(f.lock);
    return !f.chamadas.empty();
}

void MessageQueue::clear() {
    Fila& f = fila();
    std::lock_guard guarda(f.lock);
    f.chamadas.clear();
    f.liberar.clear();
}

}  // namespace engine

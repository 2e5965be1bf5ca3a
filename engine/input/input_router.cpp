/*
 * Keeps handlers in one list and, for each event, runs a sorted copy of it until one marks the
 * event handled. A handler disconnected on the way is skipped, while one connected on the way
 * waits for the next dispatch.
 */
#include "engine/input/input_router.hpp"

#include <algorithm>

namespace engine {

InputRouter::Connection InputRouter::connect(Stage stage, Handler handler, const Object* owner, int priority) {
    Entrada e;
    e.id = _next++;
    e.stage = stage;
    e.handler = std::move(handler);
    e.owner = owner;
    // Tells an owner that was freed from none given, since the weak reference is null in both
    // cases.
    e.has_owner = owner != nullptr;
    e.priority = priority;
    _entries.push_back(std::move(e));
    return _entries.back().id;
}

void InputRouter::disconnect(Connection c) {
    std::erase_if(_entries, [c](const Entrada& e) { return e.id == c; });
}

bool InputRouter::dispatch(const InputEvent& event) {
    std::erase_if(_entries, [](const Entrada& e) { return e.has_owner && !e.owner.get(); });
    // A copy in running order: handlers may connect or disconnect as they run.
    std::vector<Entrada> ordem = _entries;
    std::stable_sort(ordem.begin(), ordem.end(), [](const Entrada& a, const Entrada& b) {
        if (a.stage != b.stage) {
            return a.stage < b.stage;
        }
        if (a.priority != b.priority) {
            return a.priority > b.priority;
        }
        return a.id > b.id;
    });
    // Saved and put back so that a handler can dispatch another event without changing the flag of
    // the one it is handling.
    const bool antes = _handled;
    _handled = false;
    for (const Entrada& e : ordem) {
        if (e.has_owner && !e.owner.get()) {
            continue;  // freed by an earlier handler
        }
        const bool ainda = std::any_of(_entries.begin(), _entries.end(), [&](const Entrada& x) { return x.id == e.id; });
        if (!ainda) {
            continue;
        }
        e.handler(event);
        if (_handled) {
            break;
        }
    }
    const bool tratado = _handled;
    _handled = antes;
    return tratado;
}

}  // namespace engine

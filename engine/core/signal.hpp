#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

namespace detail {

class SignalState {
public:
    virtual ~SignalState() = default;
    virtual void disconnect(uint64_t slot) = 0;
    virtual bool is_connected(uint64_t slot) const = 0;
};

}  // namespace detail

// The handle of one connection. It outlives its signal safely: disconnecting
// after the signal is gone does nothing.
class Connection final {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalState> estado, uint64_t slot)
        : _estado(std::move(estado)), _slot(slot) {}

    void disconnect() const {
        if (auto e = _estado.lock()) {
            e->disconnect(_slot);
        }
    }
    bool is_connected() const {
        auto e = _estado.lock();
        return e && e->is_connected(_slot);
    }

private:
    std::weak_ptr<detail::SignalState> _estado;
    uint64_t _slot = 0;
};

enum ConnectFlags : unsigned {
    CONNECT_DEFAULT = 0,
    CONNECT_ONE_SHOT = 1,  // removed before its one call
};

// A typed signal. Emitting calls every connected callable at once, in
// connection order. A callable connected during an emission waits for the next
// one; one disconnected during an emission is not called by it. A connection
// bound to a receiver is dropped once the receiver is freed, so no signal ever
// reaches a freed object. The signal may be destroyed by one of its own
// handlers: the emission in progress finishes safely.
template <class... Args>
class Signal final {
public:
    using Callable = std::function<void(Args...)>;

    Signal() : _estado(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Callable fn, const Object* receiver = nullptr, unsigned flags = CONNECT_DEFAULT) {
        Slot s;
        s.id = ++_estado->proximo;
        s.fn = std::move(fn);
        s.receiver = receiver ? receiver->get_instance_id() : 0;
        s.bound = receiver != nullptr;
        s.one_shot = (flags & CONNECT_ONE_SHOT) != 0;
        _estado->slots.push_back(std::move(s));
        return Connection(_estado, _estado->slots.back().id);
    }

    Connection connect_once(Callable fn, const Object* receiver = nullptr) {
        return connect(std::move(fn), receiver, CONNECT_ONE_SHOT);
    }

    void disconnect(const Connection& c) const { c.disconnect(); }

    // Drops every connection bound to this receiver.
    void disconnect_receiver(const Object* receiver) {
        if (!receiver) {
            return;
        }
        for (Slot& s : _estado->slots) {
            if (s.bound && s.receiver == receiver->get_instance_id()) {
                s.vivo = false;
            }
        }
        _estado->compact();
    }

    void disconnect_all() {
        for (Slot& s : _estado->slots) {
            s.vivo = false;
        }
        _estado->compact();
    }

    void emit(Args... args) {
        // Hold the state so a handler that destroys this signal cannot pull it
        // from under the loop.
        std::shared_ptr<State> estado = _estado;
        const std::size_t n = estado->slots.size();
        ++estado->emitindo;
        for (std::size_t i = 0; i < n; ++i) {
            Slot& s = estado->slots[i];
            if (!s.vivo) {
                continue;
            }
            if (s.bound && !is_instance_valid(s.receiver)) {
                s.vivo = false;
                continue;
            }
            if (s.one_shot) {
                s.vivo = false;
            }
            // Copy the callable: the slot vector may grow inside the call.
            Callable fn = s.fn;
            fn(args...);
        }
        --estado->emitindo;
        estado->compact();
    }

    // Live connections, not counting those whose receiver is gone.
    std::size_t connection_count() const {
        std::size_t n = 0;
        for (const Slot& s : _estado->slots) {
            if (s.vivo && (!s.bound || is_instance_valid(s.receiver))) {
                ++n;
            }
        }
        return n;
    }
    bool has_connections() const { return connection_count() > 0; }

private:
    struct Slot {
        uint64_t id = 0;
        Callable fn;
        ObjectId receiver = 0;
        bool bound = false;
        bool one_shot = false;
        bool vivo = true;
    };

    struct State final : detail::SignalState {
        std::vector<Slot> slots;
        uint64_t proximo = 0;
        int emitindo = 0;

        void disconnect(uint64_t slot) override {
            for (Slot& s : slots) {
                if (s.id == slot) {
                    s.vivo = false;
                }
            }
            compact();
        }
        bool is_connected(uint64_t slot) const override {
            for (const Slot& s : slots) {
                if (s.id == slot) {
                    return s.vivo && (!s.bound || is_instance_valid(s.receiver));
                }
            }
            return false;
        }
        // Removal waits until no emission is walking the vector.
        void compact() {
            if (emitindo > 0) {
                return;
            }
            std::erase_if(slots, [](const Slot& s) { return !s.vivo; });
        }
    };

    std::shared_ptr<State> _estado;
};

}  // namespace engine

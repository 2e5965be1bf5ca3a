#pragma once

#include "engine/core/object.hpp"

namespace engine {

// A handle that never dangles: it keeps the instance id only and asks for the
// object each time. Ids are never reused, so once the object is freed `get()`
// is null for good.
template <class T>
class WeakRef final {
public:
    WeakRef() = default;
    WeakRef(T* objeto) : _id(objeto ? objeto->get_instance_id() : 0) {}  // NOLINT: implicit by design

    T* get() const {
        // The id was taken from a T, and ids are never reused, so the live
        // object behind it is still that T.
        return static_cast<T*>(Object::from_instance_id(_id));
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    ObjectId id() const { return _id; }
    void reset() { _id = 0; }

    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a._id == b._id; }

private:
    ObjectId _id = 0;
};

}  // namespace engine

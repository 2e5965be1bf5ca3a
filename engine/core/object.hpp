#pragma once

#include <cstdint>

namespace engine {

using ObjectId = uint64_t;

// Anything that weak handles may point at. Each object gets a 64-bit instance
// id that is never handed out again in this run, so a handle to a freed object
// reads as null instead of finding whatever took its address.
class Object {
public:
    Object();
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId get_instance_id() const { return _instance_id; }

    // The live object with this id, or null once it is freed (or retired).
    static Object* from_instance_id(ObjectId id);
    // How many objects have been retired in this process so far: while it
    // stays the same, every object seen alive is still alive.
    static uint64_t retirements();

protected:
    // Makes every handle to this object read as null from now on. Called when
    // an owner starts freeing it, so handlers run during the destructors never
    // reach a half-destroyed object.
    void _retire();

private:
    ObjectId _instance_id = 0;
};

// True while the object with this id exists.
bool is_instance_valid(ObjectId id);
bool is_instance_valid(const Object* objeto);

}  // namespace engine

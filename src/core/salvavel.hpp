#pragma once

#include "engine/core/variant.hpp"

// Something whose state goes into a record (the character record, a world
// clock) and can be restored from one.
class Salvavel {
public:
    virtual ~Salvavel() = default;

    virtual engine::Variant to_save() const = 0;
    virtual bool from_save(const engine::Variant& registro) = 0;
};

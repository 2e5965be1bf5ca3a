#pragma once

#include "engine/core/node.hpp"

// The body's first direct child of type T (its backpack, vault, sheet...);
// null for a null body or one without such a component. A body keeps its
// components as direct children.
template <class T>
T* componente_de(const engine::Node* corpo) {
    if (!corpo) {
        return nullptr;
    }
    for (engine::Node* filho : corpo->get_children()) {
        if (T* c = dynamic_cast<T*>(filho)) {
            return c;
        }
    }
    return nullptr;
}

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
    // By index, not over a copy of the list: the snapshot loop asks this of
    // every body twenty times a second.
    const int filhos = corpo->get_child_count();
    for (int i = 0; i < filhos; ++i) {
        if (T* c = dynamic_cast<T*>(corpo->get_child(i))) {
            return c;
        }
    }
    return nullptr;
}

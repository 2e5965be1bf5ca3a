#include "src/core/oculto.hpp"

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"

bool Oculto::por_admin(const engine::Node* corpo) {
    // Read in place: the frames ask this of every body near every viewer.
    const engine::Variant* marca = corpo ? engine::field(corpo->get_meta_dict(), MARCA) : nullptr;
    return marca && engine::as_bool(*marca).value_or(false);
}

#pragma once

#include <string_view>

namespace engine {
class Node;
}  // namespace engine

// Whether an administrator's "invisible" power hides a body. A hidden body
// deals and takes no harm, is left out of the others' frames, stands in
// nobody's way and picks nothing up, and every rule that asks reads the mark
// here, so all of them agree: only the mark set to true hides, a missing
// mark or one of another value does not. Safe on null (nobody is hidden).
class Oculto final {
public:
    static constexpr std::string_view MARCA = "admin_invisible";

    Oculto() = delete;

    static bool por_admin(const engine::Node* corpo);
};

#pragma once

#include <string_view>

#include "engine/ui/container.hpp"

namespace engine {

// Children laid over one another, each filling the container (by its size
// flags): a picture with a badge on it, a slot with a second item behind.
class StackContainer final : public Container {
public:
    explicit StackContainer(std::string_view name = {}) : Container(name) {}

    std::string_view get_theme_kind() const override { return "StackContainer"; }

protected:
    Vector2 _get_minimum_size() const override { return get_largest_child_minimum_size(); }
    void _sort_children() override;
};

}  // namespace engine

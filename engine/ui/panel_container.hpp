#pragma once

#include <string_view>

#include "engine/ui/container.hpp"

namespace engine {

// A styled box ("panel") whose children fill its content rectangle.
class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string_view name = {});

    std::string_view get_theme_kind() const override { return "PanelContainer"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _draw() override;
};

}  // namespace engine

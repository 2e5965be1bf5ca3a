#pragma once

#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {

// A styled box ("panel") that places nothing: children keep their anchors.
class Panel final : public Control {
public:
    explicit Panel(std::string_view name = {}) : Control(name) {}

    std::string_view get_theme_kind() const override { return "Panel"; }

protected:
    void _draw() override { get_theme_stylebox("panel").draw(*this, {{0, 0}, get_size()}); }
};

}  // namespace engine

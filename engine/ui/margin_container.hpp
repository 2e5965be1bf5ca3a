#pragma once

#include <string_view>

#include "engine/ui/container.hpp"

namespace engine {

// Every child fills the container less its margins (theme constants
// "margin_left", "margin_top", "margin_right", "margin_bottom").
class MarginContainer final : public Container {
public:
    explicit MarginContainer(std::string_view name = {}) : Container(name) {}

    // All four margins as overrides.
    void set_margin_all(double m);
    std::string_view get_theme_kind() const override { return "MarginContainer"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    Rect2 _inner() const;
};

}  // namespace engine

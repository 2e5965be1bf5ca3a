#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/container.hpp"

namespace engine {

// Children at their minimum widths left to right, wrapping to a new row when
// the next one does not fit (`h_separation` and `v_separation` apart). Its
// minimum width is its widest child, its minimum height what the rows take
// at the current width.
class FlowContainer final : public Container {
public:
    explicit FlowContainer(std::string_view name = {}) : Container(name) {}

    std::string_view get_theme_kind() const override { return "FlowContainer"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _on_resized() override { update_minimum_size(); }

private:
    struct Flow {
        std::vector<std::pair<Control*, Rect2>> places;
        double height = 0.0;
    };
    // The rows laid out for `width`.
    Flow _flow(double width) const;
};

}  // namespace engine

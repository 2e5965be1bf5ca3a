#pragma once

#include <string_view>

#include "engine/ui/container.hpp"

namespace engine {

// Every child at its minimum size in the middle of the container (or, with
// `use_top_left`, centred on the container's top-left corner).
class CenterContainer final : public Container {
public:
    explicit CenterContainer(std::string_view name = {}) : Container(name) {}

    void set_use_top_left(bool on) { _top_left = on; queue_sort(); }
    std::string_view get_theme_kind() const override { return "CenterContainer"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    bool _top_left = false;
};

}  // namespace engine

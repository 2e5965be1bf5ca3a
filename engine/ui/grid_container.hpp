#pragma once

#include <string_view>

#include "engine/ui/container.hpp"

namespace engine {

// Children in rows of `columns` cells, filled left to right; a column is as
// wide as its widest child and a row as tall as its tallest, `h_separation`
// and `v_separation` apart. Columns (rows) holding a child that expands
// horizontally (vertically) share the room left over.
class GridContainer final : public Container {
public:
    explicit GridContainer(std::string_view name = {});

    void set_columns(int columns);
    int get_columns() const { return _columns; }
    std::string_view get_theme_kind() const override { return "GridContainer"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    int _columns = 1;
};

}  // namespace engine

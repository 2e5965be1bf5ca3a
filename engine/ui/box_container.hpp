#pragma once

#include <string_view>

#include "engine/ui/container.hpp"

namespace engine {

// Children side by side (`HBoxContainer`) or one above the other
// (`VBoxContainer`), `separation` pixels apart (theme constant). Along the
// axis each child gets its minimum size; children that expand share what is
// left by stretch ratio, none getting less than its minimum. When none
// expands, the alignment places the group at the start, centre or end.
class BoxContainer : public Container {
public:
    enum class Alignment { BEGIN, CENTER, END };

    BoxContainer(bool vertical, std::string_view name = {});

    bool is_vertical() const { return _vertical; }
    // Turns the box between a row and a column, keeping its children.
    void set_vertical(bool vertical);
    void set_alignment(Alignment a) { _alignment = a; queue_sort(); }
    Alignment get_alignment() const { return _alignment; }
    std::string_view get_theme_kind() const override { return _vertical ? "VBoxContainer" : "HBoxContainer"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    bool _vertical;
    Alignment _alignment = Alignment::BEGIN;
};

class VBoxContainer final : public BoxContainer {
public:
    explicit VBoxContainer(std::string_view name = {}) : BoxContainer(true, name) {}
};

class HBoxContainer final : public BoxContainer {
public:
    explicit HBoxContainer(std::string_view name = {}) : BoxContainer(false, name) {}
};

}  // namespace engine

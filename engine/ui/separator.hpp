#pragma once

#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {

// A thin rule across a box: horizontal (`HSeparator`, its minimum height
// the "separation" constant) or vertical (`VSeparator`).
class Separator : public Control {
public:
    Separator(bool vertical, std::string_view name = {});

    std::string_view get_theme_kind() const override { return _vertical ? "VSeparator" : "HSeparator"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    bool _vertical;
};

class HSeparator final : public Separator {
public:
    explicit HSeparator(std::string_view name = {}) : Separator(false, name) {}
};

class VSeparator final : public Separator {
public:
    explicit VSeparator(std::string_view name = {}) : Separator(true, name) {}
};

}  // namespace engine

#pragma once

#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"

// A child node that keeps one property of its parent set to a localisation
// key's text, written again whenever the language changes while it is in the
// tree. The parent takes the text through `set_property`.
class LocalizedBinding final : public engine::Node {
public:
    LocalizedBinding();

    std::string property = "text";
    std::string key;
    engine::Variant parameters = engine::Variant::array();
    bool uppercase = false;
    bool format_numbers = false;

    void refresh();

private:
    void _enter_tree() override;
    void _exit_tree() override;

    engine::Connection _idioma;
};

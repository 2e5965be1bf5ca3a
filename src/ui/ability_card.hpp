#pragma once

#include <memory>
#include <string>

#include "engine/ui/button.hpp"

class AbilityData;

// A button that stands for one ability. With an ability set its tooltip is
// the ability's card; without one, the plain tooltip text. As with every
// tooltip, nothing shows while the plain text is empty, so an owner that
// sets the ability also sets a text (its name, say).
class AbilityCard final : public engine::Button {
public:
    explicit AbilityCard(std::string_view name = "AbilityCard");

    std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

    std::shared_ptr<const AbilityData> ability;
};

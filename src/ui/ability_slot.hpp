#pragma once

#include <memory>
#include <string>

#include "engine/ui/panel_container.hpp"

class AbilityData;

// A panel that stands for one ability, with the tooltip rule of
// `AbilityCard`: the ability's card when one is set, the plain tooltip text
// otherwise, nothing while that text is empty. The HUD's ability slots leave
// the ability unset; the abilities page sets it.
class AbilitySlot final : public engine::PanelContainer {
public:
    explicit AbilitySlot(std::string_view name = "AbilitySlot");

    std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

    std::shared_ptr<const AbilityData> ability;
};

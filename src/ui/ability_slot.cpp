/*
 * Makes the panel's tooltip on request, handing `criar` a borrowed pointer while the slot keeps
 * its share of `ability`.
 */
#include "src/ui/ability_slot.hpp"

#include "src/core/ability_data.hpp"
#include "src/ui/ability_tooltip.hpp"

AbilitySlot::AbilitySlot(std::string_view name) : engine::PanelContainer(name) {}

std::unique_ptr<engine::Control> AbilitySlot::_make_custom_tooltip(const std::string& text) {
    if (!ability) {
        return engine::PanelContainer::_make_custom_tooltip(text);
    }
    return AbilityTooltip::criar(ability.get());
}

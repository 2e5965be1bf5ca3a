/*
 * Chooses at each tooltip request between `AbilityTooltip::criar` and the base button, so setting
 * or clearing `ability` takes effect with the next tooltip.
 */
#include "src/ui/ability_card.hpp"

#include "src/core/ability_data.hpp"
#include "src/ui/ability_tooltip.hpp"

AbilityCard::AbilityCard(std::string_view name) : engine::Button(name) {}

std::unique_ptr<engine::Control> AbilityCard::_make_custom_tooltip(const std::string& text) {
    if (!ability) {
        return engine::Button::_make_custom_tooltip(text);
    }
    return AbilityTooltip::criar(ability.get());
}

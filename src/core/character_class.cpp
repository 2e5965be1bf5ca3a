/*
 * Loads a class definition and lists the abilities the class offers. Plain values and references
 * go straight from the reader into fields, while the head regions are checked by hand, so one
 * malformed region is reported and skipped without losing the others.
 */
#include "src/core/character_class.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "src/core/ability_data.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/definition_reader.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/stance_data.hpp"

namespace {

// Takes exactly four finite numbers, as x, y, width and height; a single bad part rejects the
// whole rectangle, so no half-read one gets out.
std::optional<engine::Rect2> rect_from(const engine::Variant& valor) {
    if (!valor.is_array() || valor.size() != 4) {
        return std::nullopt;
    }
    std::array<double, 4> n{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<double> parte = engine::as_real(valor[i]);
        if (!parte || !std::isfinite(*parte)) {
            return std::nullopt;
        }
        n[i] = *parte;
    }
    return engine::Rect2{{n[0], n[1]}, {n[2], n[3]}};
}

}  // namespace

// The stance comes first, then the abilities in their defined order. Null entries are skipped, so
// positions may differ from those in `abilities`: without a stance, {a, null, b} gives b at index
// 1, not 2.
std::vector<std::shared_ptr<const AbilityData>> CharacterClass::habilidades_oferecidas() const {
    std::vector<std::shared_ptr<const AbilityData>> oferecidas;
    if (stance) {
        oferecidas.push_back(stance);
    }
    for (const auto& habilidade : abilities) {
        if (habilidade) {
            oferecidas.push_back(habilidade);
        }
    }
    return oferecidas;
}

void CharacterClass::read_fields(DefinitionReader& reader) {
    reader.text("id", id);
    reader.text("display_name", display_name);
    reader.text("role", role);
    reader.text("weapon", weapon);
    reader.text("main_skill", main_skill);
    reader.boolean("can_use_shield", can_use_shield);
    reader.text("description", description);
    reader.reference("basic_attack", basic_attack);
    reader.integer("base_health", base_health);
    reader.integer("health_per_level", health_per_level);
    reader.integer("base_mana", base_mana);
    reader.integer("mana_per_level", mana_per_level);
    reader.real("health_regen", health_regen);
    reader.real("mana_regen", mana_regen);
    reader.text("sprite_frames", sprite_frames);
    reader.facing("sprite_faces", sprite_faces);
    reader.real("sprite_scale", sprite_scale);
    reader.text("portrait", portrait);
    // A missing or null field is accepted silently and leaves the regions as they were; another
    // type that is not an object brings a warning.
    if (const engine::Variant* regioes = reader.raw("menu_head_regions"); regioes && !regioes->is_null()) {
        if (!regioes->is_object()) {
            reader.warn("menu_head_regions", "deveria ser um dicionario");
        } else {
            for (const auto& [chave, valor] : regioes->items()) {
                if (std::optional<engine::Rect2> rect = rect_from(valor)) {
                    // Stored by key, so a region replaces one of the same name and leaves the rest
                    // in place.
                    menu_head_regions[chave] = *rect;
                } else {
                    reader.warn("menu_head_regions", "a regiao \"" + chave + "\" deveria ser [x, y, largura, altura]");
                }
            }
        }
    }
    reader.reference("stance", stance);
    reader.references("abilities", abilities);
    reader.reference("starting_weapon", starting_weapon);
    reader.boolean("playable", playable);
}

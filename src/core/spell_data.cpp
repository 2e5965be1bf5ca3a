/*
 * Turns a spell's loaded numbers into what a cast needs: a damage roll, the shots each target
 * gets, the cells covered and the point where the effect is drawn. The drawn centre is derived
 * from the covered area, so the two stay aligned. Counts and sizes are clamped where they are
 * used, not when they are read.
 */
#include "src/core/spell_data.hpp"

#include <algorithm>

#include "engine/os/rng.hpp"
#include "src/combat/combat_scenes.hpp"
#include "src/core/const.hpp"
#include "src/core/definition_reader.hpp"

namespace {

// Pixels per cell. The shared constants live with the grid; this file only
// needs the one number to place an effect.
// A side longer than any map keeps the cell arithmetic far from overflow.
constexpr int64_t MAX_SIDE_IN_TILES = 4096;

// Clamps while still in 64 bits, so the narrowing to int cannot lose anything.
int side_of(int64_t tiles) {
    return static_cast<int>(std::clamp<int64_t>(tiles, 1, MAX_SIDE_IN_TILES));
}

}  // namespace

int64_t SpellData::rolar_dano(engine::Rng& rng) const {
    if (!causa_dano()) {
        return 0;
    }
    return rng.randi_range(damage_min, damage_max);
}

std::vector<int64_t> SpellData::repartir(int64_t quantos_alvos) const {
    if (quantos_alvos <= 0) {
        return {};
    }
    int64_t tiros = std::max<int64_t>(0, disparos);
    if (quantos_alvos == 1) {
        // A lone target takes fewer shots but at least one: 5 shots with a discount of 2 leave 3,
        // and a discount of 9 leaves 1. A negative discount counts as 0.
        tiros = std::max<int64_t>(1, disparos - std::max<int64_t>(0, desconto_de_alvo_unico));
    }
    // The early return above guarantees at least one target, so the upper limit of this clamp is
    // never below the lower one.
    const int64_t usados = std::clamp<int64_t>(alvos_maximos, 1, quantos_alvos);
    // Round-robin without walking every shot: the first `tiros % usados`
    // targets get one more.
    std::vector<int64_t> por_alvo(static_cast<std::size_t>(usados), tiros / usados);
    // Seven shots over three targets start as 2, 2, 2 and end as 3, 2, 2. With fewer shots than
    // targets, the last entries stay 0.
    for (int64_t i = 0; i < tiros % usados; ++i) {
        ++por_alvo[static_cast<std::size_t>(i)];
    }
    return por_alvo;
}

engine::Rect2i SpellData::area_em(engine::Vector2i centro) const {
    engine::Vector2i tamanho;
    // Both sides must be positive for the rectangle to count; {5, 0} falls back to the square
    // given by the radius.
    if (area_in_tiles.x > 0 && area_in_tiles.y > 0) {
        tamanho = {side_of(area_in_tiles.x), side_of(area_in_tiles.y)};
    } else {
        // The radius is clamped before it is doubled, so a huge value cannot overflow. Radius 2
        // gives a side of 5, the centre cell plus two on either side.
        const int lado = side_of(2 * std::clamp<int64_t>(radius_in_tiles, 0, MAX_SIDE_IN_TILES) + 1);
        tamanho = {lado, lado};
    }
    // An even side has no middle cell, so the extra one falls after the centre: side 4 around x =
    // 10 covers 9 to 12.
    const engine::Vector2i canto = centro - engine::Vector2i{(tamanho.x - 1) / 2, (tamanho.y - 1) / 2};
    return {canto, tamanho};
}

engine::Vector2 SpellData::centro_visual(engine::Vector2i centro) const {
    const engine::Rect2i area = area_em(centro);
    constexpr double T = Const::TILE_SIZE;
    // Dividing by 2.0 keeps the half cell: side 3 around x = 10 starts at 9 and is centred at 10.5
    // cells, the middle of cell 10.
    return {(area.position.x + area.size.x / 2.0) * T, (area.position.y + area.size.y / 2.0) * T};
}

void SpellData::read_fields(DefinitionReader& reader) {
    AbilityData::read_fields(reader);
    reader.integer("radius_in_tiles", radius_in_tiles);
    reader.integer("damage_min", damage_min);
    reader.integer("damage_max", damage_max);
    reader.boolean("mira_no_chao", mira_no_chao);
    reader.integer("alcance_da_mira", alcance_da_mira);
    reader.integer("ticks", ticks);
    reader.real("intervalo_dos_ticks", intervalo_dos_ticks);
    reader.text("cast_projectile", cast_projectile);
    reader.real("cast_projectile_speed", cast_projectile_speed);
    reader.real("cast_projectile_scale", cast_projectile_scale);
    reader.text("effect_frames", effect_frames);
    reader.real("effect_size_in_tiles", effect_size_in_tiles);
    reader.boolean("em_area", em_area);
    reader.integer("disparos", disparos);
    reader.integer("alvos_maximos", alvos_maximos);
    reader.integer("desconto_de_alvo_unico", desconto_de_alvo_unico);
    reader.text("impact_effect", impact_effect);
    reader.boolean("taunts", taunts);
    reader.real("taunt_seconds", taunt_seconds);
    reader.text("projectile_scene", projectile_scene);
    reader.real("projectile_speed", projectile_speed);
    reader.real("intervalo_entre_disparos", intervalo_entre_disparos);
    reader.integer("mana_cost", mana_cost);
    reader.real("cooldown", cooldown);
    reader.real("cast_time", cast_time);
    reader.text("animation", animation);
    reader.cell("area_in_tiles", area_in_tiles);
    reader.boolean("requires_line_of_sight", requires_line_of_sight);
}

// The verdict depends only on the projectile scene and the impact effect.
std::string SpellData::refusal() const {
    return std::string(CombatScenes::recusa(projectile_scene, impact_effect));
}

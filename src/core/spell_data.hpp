#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"
#include "src/core/ability_data.hpp"

namespace engine {
class Rng;
}

// A spell: an area of cells around the caster or an aimed cell, applied one
// or more times, hitting every target in it or sharing a volley of shots.
class SpellData final : public AbilityData {
public:
    static constexpr const char* TYPE = "SpellData";

    bool tem_bola_de_lancamento() const { return !cast_projectile.empty(); }
    bool tem_projetil() const { return !projectile_scene.empty(); }
    bool causa_dano() const { return damage_min > 0 || damage_max > 0; }
    // 0 for a spell without damage, else uniform between the bounds (either order).
    int64_t rolar_dano(engine::Rng& rng) const;
    // Shots per target for the first targets found, nearest first (the caller
    // sorts them); empty with no target.
    std::vector<int64_t> repartir(int64_t quantos_alvos) const;
    // The cells covered around `centro`; an even side reaches one further
    // right (down) than left (up).
    engine::Rect2i area_em(engine::Vector2i centro) const;
    // The pixel point of the area's middle, where the ground effect is drawn.
    engine::Vector2 centro_visual(engine::Vector2i centro) const;

    void read_fields(DefinitionReader& reader) override;
    // A projectile scene or impact name that combat does not have.
    std::string refusal() const override;

    int64_t radius_in_tiles = 1;
    int64_t damage_min = 0;
    int64_t damage_max = 0;
    bool mira_no_chao = false;
    int64_t alcance_da_mira = 6;
    int64_t ticks = 1;
    double intervalo_dos_ticks = 0.55;
    std::string cast_projectile;  // game path of the cast ball's picture
    double cast_projectile_speed = 380.0;
    double cast_projectile_scale = 2.0;
    std::string effect_frames;  // game path of the ground effect's animation set
    double effect_size_in_tiles = 1.0;
    bool em_area = false;
    int64_t disparos = 1;
    int64_t alvos_maximos = 1;
    int64_t desconto_de_alvo_unico = 0;
    std::string impact_effect = "physical";
    bool taunts = false;
    double taunt_seconds = 8.0;
    std::string projectile_scene;  // scene path of the homing projectile
    double projectile_speed = 420.0;
    double intervalo_entre_disparos = 0.09;
    int64_t mana_cost = 0;
    double cooldown = 1.0;
    double cast_time = 0.3;
    std::string animation;  // empty means "attack"
    engine::Vector2i area_in_tiles;  // a part of 0 or less: the radius decides
    bool requires_line_of_sight = true;
};

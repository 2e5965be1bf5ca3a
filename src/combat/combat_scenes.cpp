/*
 * Builds the projectile scenes and checks the names that definitions use for them. The name checks
 * and the registration share the arrays of the header, so a name that `recusa` accepts as a
 * projectile is one that `registrar` gives a factory.
 */
#include "src/combat/combat_scenes.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/sprite2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/combat/projectile.hpp"
#include "src/combat/ranged_visual.hpp"

namespace {

// The root owns the drawing as its child; `flight_visual` only points to it.
std::unique_ptr<engine::Node> com_desenho(RangedVisual::Style estilo) {
    auto raiz = std::make_unique<Projectile>();
    raiz->flight_visual = raiz->add_child(std::make_unique<RangedVisual>(estilo));
    return raiz;
}

std::unique_ptr<engine::Node> com_sprite(const std::string& textura) {
    auto raiz = std::make_unique<Projectile>();
    auto* s = raiz->add_child(std::make_unique<engine::Sprite2D>("Sprite"));
    s->set_texture(textura);
    raiz->sprite = s;
    return raiz;
}

}  // namespace

bool CombatScenes::projetil_existe(std::string_view cena) {
    return std::find(PROJETEIS.begin(), PROJETEIS.end(), cena) != PROJETEIS.end();
}

bool CombatScenes::impacto_existe(std::string_view nome) {
    return std::find(IMPACTOS.begin(), IMPACTOS.end(), nome) != IMPACTOS.end();
}

// The projectile is checked first, so when both names are wrong only that reason is returned. The
// reasons are string literals, so the returned view stays valid.
std::string_view CombatScenes::recusa(std::string_view projectile_scene, std::string_view impact_effect) {
    if (!projectile_scene.empty() && !projetil_existe(projectile_scene)) {
        return "projectile_scene nao e uma cena de projetil";
    }
    if (!impact_effect.empty() && !impacto_existe(impact_effect)) {
        return "impact_effect nao e uma faisca conhecida";
    }
    return {};
}

void CombatScenes::registrar(engine::SceneRegistry& registro) {
    HitSpark::registrar(registro);
    // Factories are tied to names by index: reordering `PROJETEIS` without these lines would give
    // a name another projectile's drawing. A new entry needs its own line here, or it would pass
    // `projetil_existe` without being registered.
    registro.register_scene(PROJETEIS[0], [] { return com_desenho(RangedVisual::Style::ARROW); });
    registro.register_scene(PROJETEIS[1], [] { return com_desenho(RangedVisual::Style::SPIRIT); });
    registro.register_scene(PROJETEIS[2], [] { return com_sprite("assets/fx/fireball.png"); });
    registro.register_scene(PROJETEIS[3], [] { return com_sprite("assets/fx/bola_veneno.png"); });
}

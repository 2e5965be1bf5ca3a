#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {
class SceneRegistry;
}  // namespace engine

// The scenes of combat, made in code: the homing projectiles that attacks
// and spells name as `projectile_scene`, and the hit spark with one
// animation per impact name. Definitions that name anything else are
// refused when they load, so a fight never discovers a missing scene.
class CombatScenes final {
public:
    static constexpr std::array<std::string_view, 4> PROJETEIS{
        "src/combat/projectiles/arrow",
        "src/combat/projectiles/magic_bolt",
        "src/combat/projectiles/fire_bolt",
        "src/combat/projectiles/poison_spit",
    };
    // The animations of the hit spark's frames.
    static constexpr std::array<std::string_view, 4> IMPACTOS{"physical", "magic", "fire", "poison"};

    CombatScenes() = delete;

    static bool projetil_existe(std::string_view cena);
    static bool impacto_existe(std::string_view nome);
    // "" when an attack's or spell's projectile scene (empty for none) and
    // impact name exist, else why not.
    static std::string_view recusa(std::string_view projectile_scene, std::string_view impact_effect);

    static void registrar(engine::SceneRegistry& registro);
};

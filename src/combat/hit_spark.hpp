#pragma once

#include <memory>
#include <string_view>

#include "engine/render/animated_sprite2d.hpp"

namespace engine {
class AnimationSet;
class Node;
class SceneRegistry;
}  // namespace engine

// One spark where a hit lands, made from the scene "src/combat/hit_spark":
// one animation per impact name ("physical", "magic", "fire", "poison"). It
// plays once at a random turn and frees itself; a name its frames lack shows
// nothing. It changes nothing in the world.
class HitSpark final : public engine::AnimatedSprite2D {
public:
    static constexpr std::string_view SCENE = "src/combat/hit_spark";
    static constexpr std::string_view FRAMES = "assets/fx/hit_spark.anim.json";

    explicit HitSpark(std::shared_ptr<const engine::AnimationSet> frames);

    // A spark at global point `position` in `parent`; none without a parent
    // in a tree or when the scene cannot be made.
    static HitSpark* spawn(engine::Node* parent, engine::Vector2 position, std::string_view animation = "physical");
    // Registers the scene; its frames are read once, on first use, and kept
    // for the life of the registry.
    static void registrar(engine::SceneRegistry& registro);

    void play_once(std::string_view animation);
};

/*
 * Makes and plays the short animation shown at an impact. `registrar` must have run on the tree's
 * registry before `spawn` can get a spark from it; `spawn` then attaches, places and starts it,
 * and from there the spark ends itself through its animation signals.
 */
#include "src/combat/hit_spark.hpp"

#include <numbers>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/world2d/scene_registry.hpp"

HitSpark::HitSpark(std::shared_ptr<const engine::AnimationSet> frames) : engine::AnimatedSprite2D("HitSpark") {
    set_sprite_frames(std::move(frames));
}

HitSpark* HitSpark::spawn(engine::Node* parent, engine::Vector2 position, std::string_view animation) {
    engine::SceneTree* tree = parent ? parent->get_tree() : nullptr;
    if (!tree) {
        return nullptr;
    }
    std::unique_ptr<HitSpark> feita = tree->scene_registry().instantiate_as<HitSpark>(SCENE, "HitSpark");
    if (!feita) {
        return nullptr;
    }
    HitSpark* spark = parent->add_child(std::move(feita));
    // Placed after joining `parent`, because a global position is resolved through the parent's
    // transform. `play_once` also comes after, as its random turn needs the tree.
    spark->set_global_position(position);
    spark->play_once(animation);
    return spark;
}

void HitSpark::registrar(engine::SceneRegistry& registro) {
    // The frames are shared by every spark the registry makes.
    auto guardadas = std::make_shared<std::shared_ptr<const engine::AnimationSet>>();
    // Kept apart from the frames so that a failed load is remembered too: the error is logged
    // once, and later calls return null without reading the file again.
    auto tentou = std::make_shared<bool>(false);
    registro.register_scene(SCENE, [&registro, guardadas, tentou]() -> std::unique_ptr<engine::Node> {
        if (!*tentou) {
            *tentou = true;
            std::string erro;
            *guardadas = engine::AnimationSet::load(registro.game_fs(), FRAMES, &erro);
            if (!*guardadas) {
                engine::Log::error("HitSpark: cannot read " + std::string(FRAMES) + ": " + erro);
            }
        }
        if (!*guardadas) {
            return nullptr;
        }
        return std::make_unique<HitSpark>(*guardadas);
    });
}

void HitSpark::play_once(std::string_view animation) {
    if (!has_animation(animation)) {
        queue_free();
        return;
    }
    if (engine::SceneTree* tree = get_tree()) {
        set_rotation(tree->os().rng().randf_range(-std::numbers::pi, std::numbers::pi));
    }
    // A looping animation would never end: its first lap is the spark.
    animation_finished.connect_once([this] { queue_free(); }, this);
    // Whichever signal comes first ends the spark, so the authored loop setting does not matter.
    animation_looped.connect_once([this] { queue_free(); }, this);
    play(animation);
}

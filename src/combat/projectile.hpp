#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"
#include "src/entities/components/skills_component.hpp"

namespace engine {
class SceneTree;
}  // namespace engine

// A homing shot: it carries an amount of damage fixed at launch to one body,
// following the body's drawn position, and lands it through the damage gate.
// Source and target are held by weak handle, so a freed body is never hit;
// the shot frees itself without a hit when its target can no longer be hurt
// or leaves its map, its source is gone, dead, elsewhere or has cancelled its
// pending work (its "combat_epoch" moved), a wall stops it, or its time is up.
// It is the root of every projectile scene; the maker adds it to the world,
// places it and then calls `launch`.
class Projectile final : public engine::Node2D {
public:
    static constexpr double HIT_DISTANCE = 12.0;  // pixels from the aim at which it lands
    static constexpr double LIFETIME = 4.0;       // seconds of flight
    static constexpr double DEFAULT_SPEED = 260.0;
    static constexpr double SPARK_RISE = 18.0;    // the spark shows this far above the aim

    explicit Projectile(std::string_view name = "Projectile");

    // A shot made from the scene `cena`; none when the scene is missing or
    // its root is not a Projectile.
    static std::unique_ptr<Projectile> fazer(engine::SceneTree& tree, std::string_view cena);

    void launch(engine::Node* target, int64_t damage, double speed, engine::Node* source = nullptr,
                std::string impact = "magic", bool requires_los = true);

    // Each hit counts for `pericia` with `skills`; nothing once it is freed.
    void treinar(SkillsComponent& skills, SkillsComponent::Skill pericia);

    engine::Node* target() const { return _target.get(); }
    int64_t damage() const { return _damage; }
    double speed() const { return _speed; }
    double elapsed() const { return _elapsed; }
    const std::string& impact() const { return _impact; }

    // Emitted once on arrival with what the gate applied.
    engine::Signal<engine::Node*, int64_t> hit;

    // Turned toward the target every step; either may be unset.
    engine::WeakRef<engine::Node2D> sprite;
    engine::WeakRef<engine::Node2D> flight_visual;

private:
    void _physics_process(double delta) override;
    bool _deve_sumir() const;
    void _chegar(engine::Node* alvo, engine::Vector2 mira);

    engine::WeakRef<engine::Node> _target;
    engine::WeakRef<engine::Node> _source;
    bool _tem_fonte = false;
    int64_t _damage = 0;
    double _speed = DEFAULT_SPEED;
    double _elapsed = 0.0;
    std::string _impact = "magic";
    bool _requires_los = true;
    engine::WeakRef<engine::Node> _mapa;
    engine::ObjectId _chave_do_mapa = 0;
    int64_t _epoca = 0;
    bool _armado = false;
};

#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"
#include "src/entities/components/skills_component.hpp"

class AttackData;
class EquipmentComponent;
class StanceComponent;
class StatsComponent;

// The automatic attack of a body (its parent): once it has a target it
// swings at its attack's cadence whenever the target is in range and in
// sight, dealing melee damage through the damage gate or launching a homing
// projectile, and trains the body's skill with every hit. The loop runs in
// every role, so range and target state agree everywhere; only the authority
// swings. The target is held by weak handle and dropped as soon as it stops
// being valid (dead, freed, hidden, elsewhere, protected).
class CombatComponent final : public engine::Node {
public:
    using Skill = SkillsComponent::Skill;

    static constexpr std::string_view ERRO_DE_CENA = "CombatComponent: projectile_scene nao instancia um Projectile.";

    // What is left of a cooldown after a whole number of steps that should
    // have spent it exactly; rounding must not cost a step.
    static constexpr double FOLGA = 1e-9;

    explicit CombatComponent(std::string_view name = "Combat");

    void set_target(engine::Node* node);
    void clear_target();
    engine::Node* target() const { return _target.get(); }
    // A valid target, an attack, and a clear line between the cells of body
    // and target when the attack needs one.
    bool tem_linha_de_visao() const;
    // Whether `alvo` may be this body's target now.
    bool alvo_valido(engine::Node* alvo) const;

    double cooldown_left() const { return _cooldown; }
    bool out_of_range() const { return _fora; }

    std::shared_ptr<const AttackData> attack;
    engine::WeakRef<StatsComponent> stats;
    engine::WeakRef<EquipmentComponent> equipment;
    engine::WeakRef<SkillsComponent> skills;
    engine::WeakRef<StanceComponent> stance;
    Skill trained_skill = Skill::MELEE;
    // Where projectiles leave, as an offset from the body; none for no offset.
    engine::WeakRef<engine::Node2D> muzzle;

    engine::Signal<engine::Node*> target_changed;             // none when cleared
    engine::Signal<engine::Node*, int64_t> attack_performed;  // damage before the gate
    engine::Signal<bool> target_out_of_range;

private:
    void _ready() override;
    void _physics_process(double delta) override;
    engine::Node2D* _corpo() const;
    void _swing(engine::Node2D& corpo, engine::Node& alvo);
    void _atirar(engine::Node2D& corpo, engine::Node& alvo, int64_t dano);

    engine::WeakRef<engine::Node> _target;
    double _cooldown = 0.0;
    bool _fora = false;
    bool _sem_corpo = false;
};

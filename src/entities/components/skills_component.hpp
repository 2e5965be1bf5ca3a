#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "src/core/salvavel.hpp"

class CharacterClass;

// What a training dummy is to the skills: a body that trains every skill but
// defence, ten hits to a point, without any budget. Bodies that can be one
// (monsters) answer from their definition.
class TrainingTarget {
public:
    virtual ~TrainingTarget() = default;
    virtual bool is_training_target() const = 0;
};

// The four trained skills of a body. Hits it deals or takes train them, but
// each target gives at most `target_budget` counted hits until it has gone
// `target_recovery` seconds without one, so farming one monster stops paying.
// Budgets are kept per target instance id, which is never reused, so a new
// body never inherits a freed one's budget. Only the authority trains.
class SkillsComponent final : public engine::Node, public Salvavel {
public:
    // Saved by number: never renumber.
    enum class Skill { MELEE = 0, DISTANCE = 1, MAGIC = 2, DEFENSE = 3 };
    static constexpr int SKILL_COUNT = 4;
    // Budget table size from which entries of freed targets are swept.
    static constexpr std::size_t LIMPEZA_A_PARTIR_DE = 64;
    // Hits on a training dummy per point.
    static constexpr int HITS_POR_PONTO_NO_BONECO = 10;

    explicit SkillsComponent(std::string_view name = "Skills");

    static Skill from_class(const CharacterClass* character_class);
    static std::string label(Skill skill);

    void train(Skill skill, int64_t amount = 1);
    // One hit against `target`; true when it counted. A target the caller no
    // longer holds alive is passed as null (read from a weak reference): the
    // pointer must never dangle.
    bool register_hit(const engine::Node* target, int64_t damage, Skill skill);
    void forget_dead_targets();

    int64_t level(Skill skill) const;
    int64_t points(Skill skill) const;
    int64_t points_needed(Skill skill) const;
    int64_t bonus(Skill skill) const;
    int training_hits(Skill skill) const;
    std::size_t budget_entries() const { return _orcamentos.size(); }

    engine::Variant to_save() const override;
    // Refuses anything but a dictionary, changing nothing.
    bool from_save(const engine::Variant& dados) override;

    engine::Signal<> changed;
    engine::Signal<Skill, int64_t> skill_leveled;
    engine::Signal<const engine::Node*> target_exhausted;

    int64_t base_cost = 25;
    double growth = 1.25;
    int64_t bonus_per_level = 1;
    int64_t target_budget = 120;
    double target_recovery = 45.0;

private:
    struct Pericia {
        int64_t level = 1;
        int64_t points = 0;
        int training_hits = 0;
    };
    struct Orcamento {
        int64_t gastos = 0;
        int64_t ultimo_ms = 0;
    };

    const Pericia& _de(Skill skill) const;
    Pericia& _de(Skill skill);
    int64_t _agora_ms() const;
    bool _treinar_no_boneco(Skill skill);

    std::array<Pericia, SKILL_COUNT> _pericias{};
    std::unordered_map<engine::ObjectId, Orcamento> _orcamentos;
};

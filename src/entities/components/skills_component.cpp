/*
 * Keeps a level, points and dummy hits for each skill and turns counted hits into progress.
 * `register_hit` is the gate: it checks authority, damage and skill, then sends the hit to the
 * dummy counter, through the target's budget, or straight to `train`, which converts points into
 * levels. Costs and bonuses are worked out from the level when asked and are not stored, so new
 * tuning values apply at once.
 */
#include "src/entities/components/skills_component.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "src/core/character_class.hpp"
#include "src/core/papel.hpp"
#include "src/core/saturating.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

bool valida(SkillsComponent::Skill skill) {
    const int n = static_cast<int>(skill);
    return n >= 0 && n < SkillsComponent::SKILL_COUNT;
}

}  // namespace

SkillsComponent::SkillsComponent(std::string_view name) : engine::Node(name) {}

// A null class and any unlisted `main_skill` both count as melee.
SkillsComponent::Skill SkillsComponent::from_class(const CharacterClass* character_class) {
    if (!character_class) {
        return Skill::MELEE;
    }
    if (character_class->main_skill == "Magic") {
        return Skill::MAGIC;
    }
    if (character_class->main_skill == "Distance") {
        return Skill::DISTANCE;
    }
    return Skill::MELEE;
}

std::string SkillsComponent::label(Skill skill) {
    switch (skill) {
        case Skill::MELEE:
            return UiLocale::source("TEXT_MELEE");
        case Skill::DISTANCE:
            return UiLocale::source("TEXT_DISTANCE_48");
        case Skill::MAGIC:
            return "Magia";
        case Skill::DEFENSE:
            return "Defesa";
    }
    return {};
}

// Reading an out-of-range skill answers a shared level 1 record instead of indexing past the
// array.
const SkillsComponent::Pericia& SkillsComponent::_de(Skill skill) const {
    static const Pericia nenhuma;
    return valida(skill) ? _pericias[static_cast<std::size_t>(skill)] : nenhuma;
}

// Has no range check of its own: callers must have passed `valida` first, as `train` and
// `register_hit` do.
SkillsComponent::Pericia& SkillsComponent::_de(Skill skill) {
    return _pericias[static_cast<std::size_t>(skill)];
}

int64_t SkillsComponent::level(Skill skill) const {
    return _de(skill).level;
}

int64_t SkillsComponent::points(Skill skill) const {
    return _de(skill).points;
}

int SkillsComponent::training_hits(Skill skill) const {
    return _de(skill).training_hits;
}

int64_t SkillsComponent::points_needed(Skill skill) const {
    // The exponent is the number of levels past the first. With the defaults, level 1 costs 25,
    // level 2 costs 31 (31.25 rounded) and level 3 costs 39. The floor of 1 below makes each turn
    // of the loop in `train` use up points, even with a zero cost.
    const double passos = static_cast<double>(std::max<int64_t>(0, level(skill) - 1));
    return std::max<int64_t>(1, saturating_int64(std::round(static_cast<double>(base_cost) * std::pow(growth, passos))));
}

int64_t SkillsComponent::bonus(Skill skill) const {
    return saturating_mul(level(skill) - 1, bonus_per_level);
}

void SkillsComponent::train(Skill skill, int64_t amount) {
    if (amount <= 0 || !valida(skill)) {
        return;
    }
    Pericia& p = _de(skill);
    p.points = saturating_add(p.points, amount);
    // One grant can cross several levels, so the cost is read again after each: 60 points at level
    // 1 pay 25, then 31, and leave 4 at level 3.
    for (int64_t falta = points_needed(skill); p.points >= falta; falta = points_needed(skill)) {
        p.points -= falta;
        ++p.level;
        skill_leveled.emit(skill, p.level);
    }
    changed.emit();
}

int64_t SkillsComponent::_agora_ms() const {
    engine::SceneTree* tree = get_tree();
    return tree ? tree->os().clock().monotonic_ms() : 0;
}

bool SkillsComponent::_treinar_no_boneco(Skill skill) {
    if (skill == Skill::DEFENSE) {
        return false;
    }
    Pericia& p = _de(skill);
    // Nine hits only count up and emit `changed` here; the tenth resets the counter and leaves
    // that signal to `train`.
    if (++p.training_hits >= HITS_POR_PONTO_NO_BONECO) {
        p.training_hits = 0;
        train(skill);
    } else {
        changed.emit();
    }
    return true;
}

bool SkillsComponent::register_hit(const engine::Node* target, int64_t damage, Skill skill) {
    if (!Papel::manda() || damage <= 0 || !valida(skill)) {
        return false;
    }
    // A target that is already gone still trains the skill, with no budget charged, since there is
    // no instance to charge it to.
    if (!engine::is_instance_valid(target)) {
        train(skill);
        return true;
    }
    if (const auto* boneco = dynamic_cast<const TrainingTarget*>(target); boneco && boneco->is_training_target()) {
        return _treinar_no_boneco(skill);
    }
    // The sweep runs before the reference into the table is taken below. Living targets keep their
    // entries, so the table may grow past the threshold.
    if (_orcamentos.size() >= LIMPEZA_A_PARTIR_DE) {
        forget_dead_targets();
    }
    const int64_t agora = _agora_ms();
    const auto recuperacao_ms = saturating_int64(target_recovery * 1000.0);
    Orcamento& o = _orcamentos[target->get_instance_id()];
    // Recovery counts from the last counted hit, because refused hits leave `ultimo_ms` alone.
    // With the defaults, hit 121 is refused until 45 seconds after hit 120, and then a full budget
    // opens.
    if (o.gastos > 0 && agora - o.ultimo_ms >= recuperacao_ms) {
        o = Orcamento{};
    }
    if (o.gastos >= target_budget) {
        return false;
    }
    ++o.gastos;
    o.ultimo_ms = agora;
    // Equality makes the signal go out once per budget, on the last hit that still counts.
    if (o.gastos == target_budget) {
        target_exhausted.emit(target);
    }
    train(skill);
    return true;
}

void SkillsComponent::forget_dead_targets() {
    std::erase_if(_orcamentos, [](const auto& par) { return !engine::is_instance_valid(par.first); });
}

engine::Variant SkillsComponent::to_save() const {
    engine::Variant dados = engine::Variant::object();
    for (int i = 0; i < SKILL_COUNT; ++i) {
        const Pericia& p = _pericias[static_cast<std::size_t>(i)];
        dados[std::to_string(i)] = {{"nivel", p.level}, {"pontos", p.points}, {"training_hits", p.training_hits}};
    }
    return dados;
}

bool SkillsComponent::from_save(const engine::Variant& dados) {
    if (!dados.is_object()) {
        return false;
    }
    // The whole table is reset first, so skills absent from the record return to level 1 with no
    // points.
    _pericias = {};
    for (auto it = dados.begin(); it != dados.end(); ++it) {
        int n = -1;
        const std::string& chave = it.key();
        const auto [fim, erro] = std::from_chars(chave.data(), chave.data() + chave.size(), n);
        // The key must be a known skill number from end to end: "2" is read, while "2x" and "7"
        // are skipped without failing the load.
        if (erro != std::errc() || fim != chave.data() + chave.size() || !valida(static_cast<Skill>(n)) ||
            !it.value().is_object()) {
            continue;
        }
        Pericia& p = _pericias[static_cast<std::size_t>(n)];
        // Limited to 0 to 9 so a dummy point is never already due on loading; a stored 12 becomes
        // 9 and the next dummy hit pays the point.
        p.training_hits = static_cast<int>(
            std::clamp<int64_t>(engine::read_int(it.value(), "training_hits", 0), 0, HITS_POR_PONTO_NO_BONECO - 1));
        p.level = std::max<int64_t>(1, engine::read_int(it.value(), "nivel", 1));
        p.points = std::max<int64_t>(0, engine::read_int(it.value(), "pontos", 0));
    }
    changed.emit();
    return true;
}

/*
 * Keeps a character's level, experience, health and mana, and announces their changes through
 * signals. `_recalculate` derives the maxima from class, level and health bonus; the pools are
 * filled or cut to fit afterwards, so that order matters. Experience gains feed a loop that may
 * climb several levels at once, while `_process` adds regeneration through the same `heal` and
 * `restore_mana` that outside callers use. Without a stored class, as after `setup_flat`,
 * recalculating leaves the maxima as they were.
 */
#include "src/entities/components/stats_component.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/character_class.hpp"
#include "src/core/papel.hpp"
#include "src/core/progression_data.hpp"
#include "src/core/saturating.hpp"
#include "src/entities/components/equipment_component.hpp"

namespace {

// Bonus changes smaller than this are rounding noise, not a new stance.
constexpr double BONUS_EPSILON = 1e-5;

// Level 1 gets the bare base and each level above it adds one step: base 100 with 10 per level
// gives 140 at level 5.
int64_t maximo_de_classe(int64_t base, int64_t por_level, int64_t level) {
    return saturating_add(base, saturating_mul(por_level, std::max<int64_t>(0, level - 1)));
}

// Adds `ganho` to the carry and takes its whole points out of it.
int64_t pontos_inteiros(double& sobra, double ganho) {
    // The fraction stays in the caller's carry for the next tick: a carry of 0.75 plus 0.5 returns
    // 1 and leaves 0.25.
    sobra += ganho;
    if (sobra < 1.0) {
        return 0;
    }
    const double inteiro = std::floor(sobra);
    sobra -= inteiro;
    return saturating_int64(inteiro);
}

}  // namespace

StatsComponent::StatsComponent(std::string_view name) : engine::Node(name) {}

void StatsComponent::_enter_tree() {
    if (!progression) {
        // Only reported: the sheet still works, but `gain_experience` and `apply_death_penalty`
        // then do nothing.
        engine::Log::error("StatsComponent: nenhum ProgressionData atribuido.");
    }
}

void StatsComponent::setup_from_class(std::shared_ptr<const CharacterClass> character_class, int64_t starting_level) {
    if (!character_class) {
        engine::Log::error("StatsComponent: classe nula.");
        return;
    }
    const int64_t antes = level;
    _classe = std::move(character_class);
    level = std::max<int64_t>(1, starting_level);
    experience = 0;
    health_regeneration = _classe->health_regen;
    mana_regeneration = _classe->mana_regen;
    // The maxima must be known before the pools are filled from them below.
    _recalculate(_classe.get());
    health = _max_health;
    mana = _max_mana;
    // A level-up is announced only when the level moved: listeners play the
    // level-up sound on it, and a class set at the start is no level-up.
    _emit_pools_and_experience();
    if (level != antes) {
        leveled_up.emit(level);
    }
}

void StatsComponent::setup_flat(int64_t maximum_health, int64_t maximum_mana, double health_regen,
                                double mana_regen) {
    const int64_t antes = level;
    // With no class stored, `_recalculate` returns early, so later calls such as a health bonus
    // cannot overwrite these flat maxima.
    _classe.reset();
    level = 1;
    experience = 0;
    _max_health = std::max<int64_t>(1, maximum_health);
    _max_mana = std::max<int64_t>(0, maximum_mana);
    health_regeneration = health_regen;
    mana_regeneration = mana_regen;
    health = _max_health;
    mana = _max_mana;
    _emit_pools_and_experience();
    if (level != antes) {
        leveled_up.emit(level);
    }
}

const engine::Node& StatsComponent::_corpo() const {
    const engine::Node* pai = get_parent();
    return pai ? *pai : *this;
}

int64_t StatsComponent::speed() const {
    const bool manda = Papel::manda();
    // Away from the authority a positive replicated value wins; at 0 the speed is worked out
    // locally from level and equipment.
    if (!manda && replicated_speed > 0) {
        return replicated_speed;
    }
    if (manda) {
        // The mark overrides the formula only when positive; a missing or non-integer mark reads
        // as 0 and is ignored.
        const int64_t imposta = engine::as_int(_corpo().get_meta(MARCA_SPEED, 0)).value_or(0);
        if (imposta > 0) {
            return imposta;
        }
    }
    // Level 11 without equipment gives 100 + 10 = 110.
    const double por_level = std::floor(SPEED_POR_LEVEL * static_cast<double>(std::max<int64_t>(0, level - 1)));
    const int64_t bonus = equipment ? equipment->speed_bonus() : 0;
    return saturating_add(saturating_add(SPEED_BASE, saturating_int64(por_level)), bonus);
}

int64_t StatsComponent::experience_to_next() const {
    // Held at 1 or more so that each pass of the level-up loop uses up experience.
    return progression ? std::max<int64_t>(1, progression->experience_to_next(level)) : 1;
}

void StatsComponent::take_damage(int64_t amount) {
    if (Papel::manda() && engine::as_bool(_corpo().get_meta(MARCA_GOD, false)).value_or(false)) {
        return;
    }
    // A body already at 0 takes no further damage, so `depleted` fires once per death.
    if (amount <= 0 || health <= 0) {
        return;
    }
    health = amount >= health ? 0 : health - amount;
    health_changed.emit(health, _max_health);
    if (health == 0) {
        depleted.emit();
    }
}

void StatsComponent::heal(int64_t amount) {
    // Healing does not bring back the dead; `revive` sets health directly instead.
    if (amount <= 0 || health <= 0) {
        return;
    }
    health = std::min(_max_health, saturating_add(health, amount));
    health_changed.emit(health, _max_health);
}

bool StatsComponent::spend_mana(int64_t amount) {
    // A free spell always succeeds, without a signal.
    if (amount <= 0) {
        return true;
    }
    if (mana < amount) {
        return false;
    }
    mana -= amount;
    mana_changed.emit(mana, _max_mana);
    return true;
}

void StatsComponent::restore_mana(int64_t amount) {
    if (amount <= 0) {
        return;
    }
    mana = std::min(_max_mana, saturating_add(mana, amount));
    mana_changed.emit(mana, _max_mana);
}

void StatsComponent::gain_experience(int64_t amount) {
    if (amount <= 0 || !progression) {
        return;
    }
    // Journalled before anything changes, because the entry records the level and experience held
    // before the gain.
    _journal_experience(amount);
    experience = saturating_add(experience, amount);
    const int64_t antes = level;
    // Each pass takes at least one point, and the loop stops at the cap.
    while (level < progression->level_cap) {
        // Read again on each pass, as the need depends on the level. If levels 1 and 2 need 100
        // and 150, a gain of 270 from zero ends at level 3 with 20 left.
        const int64_t falta = experience_to_next();
        if (experience < falta) {
            break;
        }
        experience -= falta;
        ++level;
    }
    if (level != antes) {
        // Done once after the loop, for the final level; both pools are then filled.
        _recalculate(_classe.get());
        health = _max_health;
        mana = _max_mana;
        leveled_up.emit(level);
        health_changed.emit(health, _max_health);
        mana_changed.emit(mana, _max_mana);
    }
    experience_changed.emit(experience, experience_to_next());
}

void StatsComponent::_journal_experience(int64_t amount) {
    // The journal writes only for a body with a session on a dedicated
    // server; a detached sheet (an offline credit) has no body to name.
    ControlAudit::player_event(get_parent(), {{"kind", "xp"},
                                              {"amount", amount},
                                              {"level_before", level},
                                              {"xp_before", experience},
                                              {"origin", ControlAudit::origin()}});
}

void StatsComponent::apply_death_penalty() {
    if (!progression) {
        return;
    }
    // The loss comes only out of the current level's experience: 50 with a loss of 80 becomes 0
    // and the level stays. A negative loss counts as none.
    experience = std::max<int64_t>(0, experience - std::max<int64_t>(0, progression->death_loss(level)));
    experience_changed.emit(experience, experience_to_next());
}

void StatsComponent::revive() {
    health = _max_health;
    mana = _max_mana;
    // The level is the same as before death: no level-up to announce.
    _emit_pools_and_experience();
}

void StatsComponent::_recalculate(const CharacterClass* character_class) {
    if (!character_class) {
        return;
    }
    int64_t vida = maximo_de_classe(character_class->base_health, character_class->health_per_level, level);
    // The bonus applies to the class total and is rounded down: 155 health with 10 percent gains
    // 15, making 170.
    const double extra = std::floor(static_cast<double>(vida) * _bonus_de_vida / 100.0);
    vida = saturating_add(vida, saturating_int64(extra));
    _max_health = std::max<int64_t>(1, vida);
    _max_mana = std::max<int64_t>(
        0, maximo_de_classe(character_class->base_mana, character_class->mana_per_level, level));
    // Pools are only ever lowered here. Raising the maximum does not heal, but losing a bonus cuts
    // health above the new maximum.
    health = std::min(health, _max_health);
    mana = std::min(mana, _max_mana);
}

void StatsComponent::set_health_bonus_percent(double percentual) {
    if (!std::isfinite(percentual) || std::abs(percentual - _bonus_de_vida) < BONUS_EPSILON) {
        return;
    }
    // Stored before recalculating, which reads it; a negative percent counts as 0.
    _bonus_de_vida = std::max(0.0, percentual);
    _recalculate(_classe.get());
    health_changed.emit(health, _max_health);
}

void StatsComponent::definir_level(int64_t nivel, int64_t experiencia) {
    level = nivel;
    experience = experiencia;
    _recalculate(_classe.get());
    health = _max_health;
    mana = _max_mana;
    _emit_all();
}

void StatsComponent::definir_vida_e_mana(std::optional<int64_t> vida, std::optional<int64_t> mana_nova) {
    if (vida) {
        // The lower bound is applied first and the maximum last: with a maximum of 200, a request
        // for 0 gives 1 and one for 5000 gives 200.
        health = std::min(std::max<int64_t>(1, *vida), _max_health);
    }
    if (mana_nova) {
        mana = std::min(std::max<int64_t>(0, *mana_nova), _max_mana);
    }
    _emit_all();
}

void StatsComponent::espelhar_vida(int64_t vida, int64_t maximo) {
    health = vida;
    // Taken as sent rather than computed from class and bonus.
    _max_health = maximo;
    health_changed.emit(health, _max_health);
}

void StatsComponent::espelhar_level(int64_t nivel, const CharacterClass* classe, bool anunciar) {
    level = nivel;
    // Uses the class passed in and leaves `_classe` untouched. Pools are not refilled, only cut to
    // the new maxima.
    _recalculate(classe);
    if (anunciar) {
        leveled_up.emit(level);
    }
}

void StatsComponent::espelhar_mana_e_experiencia(int64_t mana_atual, int64_t maximo, int64_t experiencia) {
    mana = mana_atual;
    _max_mana = maximo;
    experience = experiencia;
    experience_changed.emit(experience, experience_to_next());
    mana_changed.emit(mana, _max_mana);
}

void StatsComponent::_emit_pools_and_experience() {
    health_changed.emit(health, _max_health);
    mana_changed.emit(mana, _max_mana);
    experience_changed.emit(experience, experience_to_next());
}

void StatsComponent::_emit_all() {
    _emit_pools_and_experience();
    leveled_up.emit(level);
}

void StatsComponent::_process(double delta) {
    // Only the authority regenerates, and a dead body recovers nothing, mana included.
    if (Papel::manda() && is_alive()) {
        _regenerate(delta);
    }
}

void StatsComponent::_regenerate(double delta) {
    if (health < _max_health && health_regeneration > 0.0) {
        // At 2 points a second and a delta of 0.125, each tick carries 0.25, so health rises by 1
        // every fourth tick. On the others `heal` receives 0 and emits nothing.
        heal(pontos_inteiros(_sobra_de_vida, health_regeneration * delta));
    }
    if (mana < _max_mana && mana_regeneration > 0.0) {
        restore_mana(pontos_inteiros(_sobra_de_mana, mana_regeneration * delta));
    }
}

engine::Variant StatsComponent::to_save() const {
    // The maxima are left out, since loading derives them again from class and level.
    return {{"level", level}, {"experience", experience}, {"health", health}, {"mana", mana}};
}

bool StatsComponent::from_save(const engine::Variant& dados) {
    if (!dados.is_object()) {
        return false;
    }
    level = std::max<int64_t>(1, engine::read_int(dados, "level", 1));
    experience = std::max<int64_t>(0, engine::read_int(dados, "experience", 0));
    // Must precede the clamps below, which use the new maxima; the class therefore has to be set
    // before loading.
    _recalculate(_classe.get());
    // A missing value means full health, while a saved 0 is kept, so a dead character loads dead.
    health = std::clamp<int64_t>(engine::read_int(dados, "health", _max_health), 0, _max_health);
    mana = std::clamp<int64_t>(engine::read_int(dados, "mana", _max_mana), 0, _max_mana);
    _emit_pools_and_experience();
    return true;
}

/*
 * Switches one stance on and off and turns it into multipliers that callers read on demand. The
 * health bonus is instead pushed into the linked stats sheet at each switch, after `_ativa` has
 * changed, since `_aplicar_bonus` reads the new state. Listeners of `mudou` are told last.
 */
#include "src/entities/components/stance_component.hpp"

#include <algorithm>

#include "src/core/stance_data.hpp"
#include "src/entities/components/stats_component.hpp"

StanceComponent::StanceComponent(std::string_view name) : engine::Node(name) {}

void StanceComponent::definir(std::shared_ptr<const StanceData> nova) {
    // Switched off before the swap, so the old stance's health bonus is withdrawn and `mudou`
    // still carries the old stance.
    desativar();
    stance = std::move(nova);
}

void StanceComponent::ativar() {
    if (!stance || _ativa) {
        return;
    }
    _ativa = true;
    _aplicar_bonus();
    mudou.emit(stance, true);
}

void StanceComponent::desativar() {
    if (!_ativa) {
        return;
    }
    _ativa = false;
    _aplicar_bonus();
    mudou.emit(stance, false);
}

bool StanceComponent::alternar() {
    if (esta_ativa()) {
        desativar();
    } else {
        ativar();
    }
    return esta_ativa();
}

void StanceComponent::_aplicar_bonus() {
    if (StatsComponent* s = stats.get()) {
        s->set_health_bonus_percent(esta_ativa() ? stance->max_health_bonus_percent : 0.0);
    }
}

double StanceComponent::multiplicador_de_armadura() const {
    return esta_ativa() ? 1.0 + stance->armor_bonus_percent / 100.0 : 1.0;
}

double StanceComponent::multiplicador_de_dano() const {
    return esta_ativa() ? 1.0 + stance->damage_bonus_percent / 100.0 : 1.0;
}

double StanceComponent::multiplicador_de_cura() const {
    // A penalty of 30 gives 0.7; one above 100 is held at 0, so the factor never goes negative.
    return esta_ativa() ? std::max(0.0, 1.0 - stance->healing_penalty_percent / 100.0) : 1.0;
}

bool StanceComponent::absorve_com_mana() const {
    return esta_ativa() && stance->mana_absorve_dano;
}

engine::Variant StanceComponent::to_save() const {
    return {{"ativa", _ativa}};
}

bool StanceComponent::from_save(const engine::Variant& dados) {
    if (!dados.is_object()) {
        return false;
    }
    if (engine::read_bool(dados, "ativa", false)) {
        // Cleared first so the bonus is applied anew to the restored sheet.
        _ativa = false;
        ativar();
    } else {
        desativar();
    }
    return true;
}

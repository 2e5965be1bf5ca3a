/*
 * Runs a body's automatic attack. Each physics step counts the cooldown down, drops a target that
 * is no longer valid, reports changes of range or sight, and on the authority swings when nothing
 * holds it back. A swing pays mana, starts the cooldown, rolls the damage, then either applies it
 * at once or hands it to a projectile. The order matters: the attack and the target are checked in
 * the step, and `_swing` and `_atirar` rely on that.
 */
#include "src/entities/components/combat_component.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "src/combat/arbitro.hpp"
#include "src/combat/damage_math.hpp"
#include "src/combat/projectile.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/core/oculto.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"

using engine::Node;

CombatComponent::CombatComponent(std::string_view name) : engine::Node(name) {}

void CombatComponent::_ready() {
    if (!_corpo()) {
        _sem_corpo = true;
        engine::Log::error("CombatComponent: '" + get_path() + "' is not the child of a 2D body; it never attacks");
    }
}

engine::Node2D* CombatComponent::_corpo() const {
    return dynamic_cast<engine::Node2D*>(get_parent());
}

void CombatComponent::set_target(Node* node) {
    // The target is not judged here; the next physics step drops an unsuitable one. Setting the
    // current target again does nothing, so its range state is kept.
    if (node == _target.get()) {
        return;
    }
    _target = node;
    _fora = false;
    target_changed.emit(node);
}

void CombatComponent::clear_target() {
    // A freed target still counts: dropping it is news to the listeners.
    if (_target.id() == 0) {
        return;
    }
    _target.reset();
    _fora = false;
    target_changed.emit(nullptr);
}

bool CombatComponent::alvo_valido(Node* alvo) const {
    Node* corpo = get_parent();
    // A target queued for deletion (logging out, despawning) is already gone.
    if (!corpo || !alvo || alvo->is_queued_for_deletion() || Oculto::por_admin(corpo) || Oculto::por_admin(alvo) || !Arbitro::vivo(alvo)) {
        return false;
    }
    // Asked again in each step with a target, so a change of map or of PvP permission ends an
    // attack already under way.
    return Grid::mesmo_mapa(corpo, alvo) && PvpRules::allowed(corpo, alvo);
}

bool CombatComponent::tem_linha_de_visao() const {
    Node* alvo = _target.get();
    if (!attack || !alvo_valido(alvo)) {
        return false;
    }
    if (!attack->requires_line_of_sight) {
        return true;
    }
    Node* corpo = get_parent();
    // Logical cells are compared, not drawn positions, so a sprite still sliding between cells
    // does not affect the answer.
    return Grid::linha_livre(Grid::mapa_de(corpo), Grid::celula_logica_de(corpo), Grid::celula_logica_de(alvo));
}

void CombatComponent::_physics_process(double delta) {
    // The cooldown runs without a target too, so changing targets keeps the cadence.
    _cooldown = std::max(0.0, _cooldown - delta);
    if (_cooldown < FOLGA) {
        _cooldown = 0.0;
    }
    // Without a target every path below comes to nothing.
    if (_target.id() == 0) {
        return;
    }
    engine::Node2D* corpo = _corpo();
    if (_sem_corpo || !corpo) {
        return;
    }
    if (!Arbitro::vivo(corpo)) {
        clear_target();
        return;
    }
    Node* alvo = _target.get();
    // A freed target reads as null here while its id is still set, which is why `clear_target` can
    // still announce the loss.
    if (!attack || !alvo_valido(alvo)) {
        clear_target();
        return;
    }
    const int distancia = Grid::distancia(Grid::celula_logica_de(corpo), Grid::celula_logica_de(alvo));
    const bool fora = distancia > attack->alcance_em_casas() || !tem_linha_de_visao();
    // Signalled only when it changes. A target out of range or out of sight is kept, and the
    // swings resume once it is reachable again.
    if (fora != _fora) {
        _fora = fora;
        target_out_of_range.emit(fora);
    }
    // Off the authority the step ends here, and as `_swing` is what starts the cooldown,
    // `cooldown_left` stays zero there.
    if (fora || _cooldown > 0.0 || !Papel::manda()) {
        return;
    }
    _swing(*corpo, *alvo);
}

void CombatComponent::_swing(engine::Node2D& corpo, Node& alvo) {
    StatsComponent* ficha = stats.get();
    // Short of mana: tried again every step, the cooldown not started.
    if (ficha && !ficha->spend_mana(attack->mana_cost)) {
        return;
    }
    _cooldown = attack->cooldown();
    engine::SceneTree* tree = get_tree();
    const int64_t base = tree ? attack->roll_damage(tree->os().rng()) : attack->damage_min;
    const int64_t dano =
        DamageMath::golpe_de(base, ficha, equipment.get(), skills.get(), stance.get(), trained_skill);
    // Taken before the damage is dealt, while the reference is certainly alive; the signal below
    // reads the handle instead.
    engine::WeakRef<Node> alvo_fraco(&alvo);
    if (attack->is_ranged()) {
        _atirar(corpo, alvo, dano);
    } else {
        // Training uses the amount the gate returned, while `attack_performed` reports the amount
        // sent in. For a ranged attack the signal comes at launch, not at impact.
        const int64_t aplicado = Arbitro::aplicar(&corpo, &alvo, dano, "golpe");
        if (SkillsComponent* s = skills.get()) {
            s->register_hit(&alvo, aplicado, trained_skill);
        }
    }
    // A handler of the hit may have freed the target.
    attack_performed.emit(alvo_fraco.get(), dano);
}

void CombatComponent::_atirar(engine::Node2D& corpo, Node& alvo, int64_t dano) {
    engine::SceneTree* tree = get_tree();
    std::unique_ptr<Projectile> feito = tree ? Projectile::fazer(*tree, attack->projectile_scene) : nullptr;
    if (!feito) {
        engine::Log::error(std::string(ERRO_DE_CENA));
        return;
    }
    // The shot is hung on the map, or failing that on the body's parent, so it does not travel
    // along with the shooter.
    Node* mundo = Grid::mapa_de(&corpo);
    if (!mundo) {
        mundo = corpo.get_parent();
    }
    if (!mundo) {
        return;
    }
    Projectile* tiro = mundo->add_child(std::move(feito));
    engine::Vector2 saida;
    if (engine::Node2D* boca = muzzle.get()) {
        saida = boca->get_global_position() - corpo.get_global_position();
    }
    // The muzzle offset is measured from the body's own position and applied to its drawn one.
    // Body at (100, 100), muzzle at (108, 92), drawn at (96, 100): the shot leaves from (104, 92).
    tiro->set_global_position(Grid::posicao_visual_de(&corpo) + saida);
    if (SkillsComponent* s = skills.get()) {
        tiro->treinar(*s, trained_skill);
    }
    tiro->launch(&alvo, dano, attack->projectile_speed, &corpo, attack->impact_effect,
                 attack->requires_line_of_sight);
}

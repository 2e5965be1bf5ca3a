/*
 * Flies a shot after a moving target and deals its damage on arrival. `launch` records the target,
 * the source and the state they were in, and arms the shot; until then physics steps do nothing.
 * Each step first asks `_deve_sumir` whether the shot still has a purpose, then moves it, and
 * `_chegar` ends it with a spark, damage and the `hit` signal.
 */
#include "src/combat/projectile.hpp"

#include <cmath>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/combat/arbitro.hpp"
#include "src/combat/combat_epoch.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/core/grid.hpp"

using engine::Node;
using engine::Vector2;

Projectile::Projectile(std::string_view name) : engine::Node2D(name) {}

std::unique_ptr<Projectile> Projectile::fazer(engine::SceneTree& tree, std::string_view cena) {
    std::unique_ptr<Node> feito = tree.scene_registry().instantiate(cena);
    // On a wrong root type the node is still owned by `feito`, so returning here destroys it;
    // ownership is released only once the type is known.
    if (!dynamic_cast<Projectile*>(feito.get())) {
        return nullptr;
    }
    return std::unique_ptr<Projectile>(static_cast<Projectile*>(feito.release()));
}

void Projectile::treinar(SkillsComponent& skills, SkillsComponent::Skill pericia) {
    SkillsComponent* s = &skills;
    hit.connect([s, pericia](Node* quem, int64_t aplicado) { s->register_hit(quem, aplicado, pericia); }, s);
}

void Projectile::launch(Node* target, int64_t damage, double speed, Node* source, std::string impact,
                        bool requires_los) {
    _target = target;
    _damage = damage;
    _speed = speed;
    _source = source;
    // A weak handle reads null both for a source never given and for one since freed; this flag
    // tells them apart. `_deve_sumir` lets the first fly on and ends the second.
    _tem_fonte = source != nullptr;
    _impact = std::move(impact);
    _requires_los = requires_los;
    Node* mapa = Grid::mapa_de(target);
    _mapa = mapa;
    _chave_do_mapa = Grid::chave_de(mapa);
    _epoca = CombatEpoch::de(source);
    _elapsed = 0.0;
    _armado = true;
}

bool Projectile::_deve_sumir() const {
    Node* alvo = _target.get();
    if (_elapsed >= LIFETIME || !Arbitro::pode_ferir(alvo)) {
        return true;
    }
    // Compared by the key stored at launch, so a target that changes map loses the shot even if
    // the old map has been freed.
    if (Grid::chave_de(Grid::mapa_de(alvo)) != _chave_do_mapa) {
        return true;
    }
    if (!_tem_fonte) {
        return false;
    }
    Node* fonte = _source.get();
    // The shooter's turn is over: it died, or its pending work was cancelled.
    return !fonte || !Grid::mesmo_mapa(fonte, alvo) || CombatEpoch::de(fonte) != _epoca || !Arbitro::vivo(fonte);
}

void Projectile::_physics_process(double delta) {
    if (!_armado || is_queued_for_deletion()) {
        return;
    }
    _elapsed += delta;
    if (_deve_sumir()) {
        queue_free();
        return;
    }
    Node* alvo = _target.get();
    const Vector2 mira = Grid::posicao_visual_de(alvo);
    const Vector2 antes = get_global_position();
    const Vector2 falta = mira - antes;
    // A negative speed gives a step of zero, so the shot never backs away from its target.
    const double passo = std::max(0.0, _speed * delta);
    const Vector2 depois = falta.length() <= passo ? mira : antes + falta.normalized() * passo;
    if (_requires_los && !Grid::linha_livre(_mapa.get(), Grid::celula_de(antes), Grid::celula_de(depois))) {
        queue_free();  // broken on the wall
        return;
    }
    set_global_position(depois);
    const double angulo = std::atan2(falta.y, falta.x);
    for (const auto& parte : {sprite, flight_visual}) {
        if (engine::Node2D* n = parte.get()) {
            n->set_rotation(angulo);
        }
    }
    // Measured after the move: a shot 16 pixels away that moves 5 has 11 left, within
    // HIT_DISTANCE, and lands in this same step.
    if (depois.distance_to(mira) <= HIT_DISTANCE) {
        _chegar(alvo, mira);
    }
}

void Projectile::_chegar(Node* alvo, Vector2 mira) {
    // The spark joins the shot's parent, not the shot, so it outlives the `queue_free` below.
    HitSpark::spawn(get_parent(), mira + Vector2{0.0, -SPARK_RISE}, _impact);
    // The source may be gone for a mirrored shot; the gate takes none then.
    const int64_t aplicado = Arbitro::aplicar(_source.get(), alvo, _damage, "projetil");
    hit.emit(alvo, aplicado);
    queue_free();
}

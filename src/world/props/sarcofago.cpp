/*
 * Takes one sarcophagus from closed to resolved. When ready it loads the guardian's species and
 * lays out its block, interaction zone and closed tile. The first `interact` opens it and either
 * resolves it on the spot or wakes a monster, whose `died` signal completes the work. `_aberto`
 * and `_caiu` are only ever set, so a guardian that returns does not undo the result.
 */
#include "src/world/props/sarcofago.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/world2d/area_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/static_body_2d.hpp"
#include "src/core/definitions.hpp"
#include "src/core/monster_data.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/world/gates/vetor_de_propriedade.hpp"
#include "src/world/props/pecas_do_mapa.hpp"

Sarcofago::Sarcofago(std::string_view name) : engine::Node2D(name) {
    add_to_group(GRUPO);
}

bool Sarcofago::set_property(std::string_view name, const engine::Variant& value) {
    // A value that is not text fails this test and ends in the refusal at the bottom.
    if (name == "guardiao" && value.is_string()) {
        caminho_do_guardiao = engine::as_text(value).value_or("");
        return true;
    }
    if (name == "peca_fechada") {
        return ler_celula(value, peca_fechada);
    }
    if (name == "peca_aberta") {
        return ler_celula(value, peca_aberta);
    }
    if (name == "recuo_do_guardiao") {
        return ler_celula(value, recuo_do_guardiao);
    }
    return false;
}

Monster* Sarcofago::guardiao_desperto() const {
    return dynamic_cast<Monster*>(_desperto.get());
}

bool Sarcofago::esta_resolvido() const {
    return _aberto && (_caiu || !guardiao);
}

engine::Variant Sarcofago::estado() const {
    return {{"aberto", _aberto}, {"resolvido", esta_resolvido()}};
}

void Sarcofago::_ready() {
    // A species already set in `guardiao` wins over the path, and loading needs the tree that
    // holds the definitions.
    if (!guardiao && !caminho_do_guardiao.empty() && get_tree()) {
        guardiao = Definitions::of(*get_tree()).loader().load_as<MonsterData>(caminho_do_guardiao, get_name());
    }
    const engine::Vector2i casa = PecasDoMapa::casa_de(*this);
    const engine::Vector2 centro = PecasDoMapa::centro_local(*this, casa);
    add_child(PecasDoMapa::bloco(PEDRA))->set_position(centro);
    add_child(PecasDoMapa::alcance())->set_position(centro);
    PecasDoMapa::pintar(*this, casa, peca_fechada);
}

void Sarcofago::interact(engine::Node*) {
    if (_aberto) {
        PecasDoMapa::avisar(*this, AVISO_JA_ABERTO);
        return;
    }
    // Set before `aberto` fires, so a listener already sees it open and another use takes the
    // early return.
    _aberto = true;
    PecasDoMapa::pintar(*this, PecasDoMapa::casa_de(*this), peca_aberta);
    aberto.emit(this);
    if (!guardiao) {
        PecasDoMapa::avisar(*this, AVISO_VAZIO);
        mudou(*this);
        guardiao_caiu.emit(this);
        return;
    }
    _despertar();
    mudou(*this);
}

void Sarcofago::_despertar() {
    engine::SceneTree* tree = get_tree();
    engine::Node* pai = get_parent();
    std::unique_ptr<Monster> monstro =
        tree && pai ? tree->scene_registry().instantiate_as<Monster>(Monster::CENA, Monster::CLASSE) : nullptr;
    if (!monstro) {
        engine::Log::error(SEM_CENA);
        return;
    }
    monstro->data = guardiao;
    // The offset is in cells: the default {0, 1} puts the monster 1 * 48 = 48 units further along
    // y.
    monstro->set_position(get_position() + engine::Vector2{recuo_do_guardiao.x * PecasDoMapa::LADO,
                                                           recuo_do_guardiao.y * PecasDoMapa::LADO});
    Monster* desperto = pai->add_child(std::move(monstro));
    _desperto = desperto;
    desperto->died.connect([this](Monster*, engine::Node*) { _on_guardiao_died(); }, this);
    PecasDoMapa::avisar(*this, AVISO_DESPERTA);
}

void Sarcofago::_on_guardiao_died() {
    // Must precede the signal, because the chamber door recounts through `esta_resolvido` while
    // handling it and would come out one short.
    _caiu = true;
    mudou(*this);
    guardiao_caiu.emit(this);
}

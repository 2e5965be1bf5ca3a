/*
 * Builds the stage the combat tests stand on: a small map whose tree has a fake OS, the combat
 * scenes and the text catalogues. A test adds bodies by cell, triggers an effect, advances time
 * with a number of physics steps, then looks at what is left on the map. UiLocale and Papel are
 * shared by the whole process, so constructors set them and destructors put them back.
 */
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/combat/combat_scenes.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/core/papel.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/combat/alvo_de_teste.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace teste {

// Frames with one short animation per impact name, made in code.
inline std::shared_ptr<const engine::AnimationSet> faiscas_de_teste() {
    auto set = std::make_shared<engine::AnimationSet>();
    set->set_texture("assets/fx/teste.png");
    set->set_frame_size({48, 48});
    for (std::string_view nome : CombatScenes::IMPACTOS) {
        // Two frames at 10 per second without looping, so a spark plays for 0.2 s and then ends.
        set->add_animation({std::string(nome), {{0, 0}, {1, 0}}, 10.0, false});
    }
    return set;
}

// The shipped catalogues, so refusals read as players see them.
class Catalogos {
public:
    Catalogos() {
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        engine::TranslationServer::set_locale("en");
    }
    ~Catalogos() {
        // UiLocale was given the address of fs, so it is cleared in the destructor body, before
        // the member itself is destroyed.
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    // A copy's destructor would clear the pointer that the first object registered while that one
    // is still in use.
    Catalogos(const Catalogos&) = delete;
    Catalogos& operator=(const Catalogos&) = delete;

    engine::GameFs fs;
};

// A small map with the combat scenes registered (the spark's frames made in
// code), bodies that can be hurt, and a stepped physics clock.
class CenaDeCombate {
public:
    CenaDeCombate(int w = 12, int h = 8) : m(w, h) {
        m.tree.set_os(os);
        CombatScenes::registrar(m.tree.scene_registry());
        // Comes after registrar, so this factory is the last one given for HitSpark::SCENE.
        m.tree.scene_registry().register_scene(HitSpark::SCENE, [] {
            return std::make_unique<HitSpark>(faiscas_de_teste());
        });
        Papel::definir(Papel::Qual::SOZINHO);
    }
    ~CenaDeCombate() { Papel::definir(Papel::Qual::SOZINHO); }

    // The map owns the body; the returned pointer is good only until the body is freed.
    AlvoDeTeste* alvo(Grid::Celula c, std::string_view nome = "Alvo", std::string_view grupo = Const::GROUP_MONSTER) {
        auto* a = m.mapa->add_child(std::make_unique<AlvoDeTeste>(nome, grupo));
        a->set_position(Grid::centro_de(c));
        return a;
    }
    engine::Node2D* outro_mapa() {
        auto* o = m.tree.get_root()->add_child(std::make_unique<engine::Node2D>("Outro"));
        o->add_to_group(Const::GROUP_MAP);
        return o;
    }
    void passos(int n) {
        for (int i = 0; i < n; ++i) {
            m.tree.step(engine::SceneTree::physics_delta());
        }
    }
    int sparks() const {
        int n = 0;
        for (engine::Node* f : m.mapa->get_children()) {
            // A spark that has finished but still waits for deletion is not counted.
            n += f->is<HitSpark>() && !f->is_queued_for_deletion() ? 1 : 0;
        }
        return n;
    }

    // Members are destroyed in reverse order, so the map and its tree go first, while os and the
    // catalogues still exist.
    Catalogos catalogos;
    engine::FakeOs os;
    MapaDeTeste m;
};

}  // namespace teste

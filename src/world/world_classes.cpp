#include "src/world/world_classes.hpp"

#include <memory>
#include <string>

#include "engine/render/sprite2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tiled_object.hpp"
#include "src/boss/anubis/anubis_boss.hpp"
#include "src/combat/pvp_combat.hpp"
#include "src/core/definition_loader.hpp"
#include "src/core/monster_data.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/boat_dock.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/gates/world_stairs.hpp"
#include "src/world/items/item_drop.hpp"
#include "src/world/props/alavanca.hpp"
#include "src/world/props/brasero.hpp"
#include "src/world/props/porta_da_camara.hpp"
#include "src/world/props/sarcofago.hpp"
#include "src/world/props/selo.hpp"

namespace {

// Applies an object's custom properties through `set_property`; a property
// the node does not take, or of the wrong type, is a refusal naming it.
bool aplicar(engine::Node& no, const engine::TiledObject& objeto, std::string& erro) {
    for (auto it = objeto.properties.begin(); it != objeto.properties.end(); ++it) {
        if (!no.set_property(it.key(), it.value())) {
            erro = objeto.describe() + ": property '" + it.key() + "' is unknown or has the wrong type";
            return false;
        }
    }
    return true;
}

template <class T>
std::unique_ptr<engine::Node> fazer_area(const engine::TiledObject& objeto, std::string& erro, bool forma_propria) {
    auto no = std::make_unique<T>(objeto.name.empty() ? T::CLASSE : objeto.name);
    if (!aplicar(*no, objeto, erro)) {
        return nullptr;
    }
    // The loader places the node at the object's top-left corner, so a shape
    // goes to the object's middle. Stairs and docks bring their own shape; a
    // gate takes the object's.
    if (forma_propria) {
        for (engine::Node* filho : no->get_children()) {
            if (auto* forma = dynamic_cast<engine::CollisionShape2D*>(filho)) {
                forma->set_position(objeto.size / 2.0);
            }
        }
    } else {
        auto forma = objeto.make_collision_shape();
        if (!forma) {
            erro = objeto.describe() + ": a gate needs a rectangle or an ellipse";
            return nullptr;
        }
        no->add_child(std::move(forma));
    }
    return no;
}

template <class T>
std::unique_ptr<engine::Node> fazer_no(const engine::TiledObject& objeto, std::string& erro) {
    auto no = std::make_unique<T>(objeto.name.empty() ? T::CLASSE : objeto.name);
    return aplicar(*no, objeto, erro) ? std::unique_ptr<engine::Node>(std::move(no)) : nullptr;
}

std::unique_ptr<engine::Node> fazer_monstro(const engine::SceneRegistry& registro, DefinitionLoader& especies,
                                            const engine::TiledObject& objeto, std::string& erro) {
    const std::string caminho = engine::read_text(objeto.properties, "data");
    const std::shared_ptr<const MonsterData> especie = caminho.empty() ? nullptr : especies.load_as<MonsterData>(caminho, objeto.describe());
    // Without a species the body reports its missing definition when ready.
    std::unique_ptr<Monster> monstro = especie ? Monster::instanciar(registro, *especie, &erro) : std::make_unique<Monster>();
    if (!monstro) {
        erro = "the scene of its species does not make a monster: " + erro;
        return nullptr;
    }
    if (!objeto.name.empty()) {
        monstro->set_name(objeto.name);
    }
    return aplicar(*monstro, objeto, erro) ? std::unique_ptr<engine::Node>(std::move(monstro)) : nullptr;
}

}  // namespace

void registrar_classes_do_mundo(engine::SceneRegistry& registro) {
    // Every map scene's root is a GameMap, also when the editor could not
    // write the map's class.
    registro.set_default_map_class(GameMap::CLASSE);
    registro.register_object_class(GameMap::CLASSE, [](const engine::TiledObject& objeto, std::string&) {
        auto mapa = std::make_unique<GameMap>(objeto.name);
        mapa->aplicar_propriedades(objeto);
        return std::unique_ptr<engine::Node>(std::move(mapa));
    });
    registro.register_object_class(MapGate::CLASSE, [](const engine::TiledObject& o, std::string& erro) {
        return fazer_area<MapGate>(o, erro, false);
    });
    registro.register_object_class(WorldStairs::CLASSE, [](const engine::TiledObject& o, std::string& erro) {
        return fazer_area<WorldStairs>(o, erro, true);
    });
    registro.register_object_class(Npc::CLASSE, [](const engine::TiledObject& o, std::string& erro) {
        auto npc = std::make_unique<Npc>(o.name.empty() ? Npc::CLASSE : o.name);
        return aplicar(*npc, o, erro) ? std::unique_ptr<engine::Node>(std::move(npc)) : nullptr;
    });
    registro.register_object_class(BoatDock::CLASSE, [](const engine::TiledObject& o, std::string& erro) {
        return fazer_area<BoatDock>(o, erro, true);
    });
    // A map's monster is a body of its species, as the species names it: a
    // boss's own scene gives its body the boss's node. The map is made before
    // it joins a tree, so the species is read here from the same game files.
    auto especies = std::make_shared<DefinitionLoader>(registro.game_fs());
    registro.register_object_class(Monster::CLASSE, [&registro, especies](const engine::TiledObject& o, std::string& erro) {
        return fazer_monstro(registro, *especies, o, erro);
    });
    registro.register_object_class(Brasero::CLASSE, [](const engine::TiledObject& o, std::string& erro) {
        auto no = fazer_area<Brasero>(o, erro, false);
        if (no) {
            no->add_child(Brasero::arte_padrao())->set_position(o.size / 2.0);
        }
        return no;
    });
    registro.register_object_class(Alavanca::CLASSE, [](const engine::TiledObject& o, std::string& erro) {
        return fazer_area<Alavanca>(o, erro, false);
    });
    registro.register_object_class(Selo::CLASSE, fazer_no<Selo>);
    registro.register_object_class(PortaDaCamara::CLASSE, fazer_no<PortaDaCamara>);
    registro.register_object_class(Sarcofago::CLASSE, fazer_no<Sarcofago>);
    Monster::registrar_cena(registro);
    AnubisBoss::registrar_cena(registro);
    ItemDrop::registrar(registro);
    // What a player killed by a player loses falls on the ground here.
    PvpCombat::soltar_quedas = ItemDrop::soltar;
}

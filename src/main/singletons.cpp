/*
 * Fills an engine tree with what the game runs on, in three steps that build on each other.
 * registrar_cenas fills the scene registry, criar adds the global singletons in dependency order,
 * and criar_entrada adds the input hub and hands the platform hooks to the Settings that criar
 * added. The tree takes ownership of each singleton; the pointers and references used here only
 * borrow them.
 */
#include "src/main/singletons.hpp"

#include <memory>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/audio_director/audio_director.hpp"
#include "src/combat/combat_scenes.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/parties/parties.hpp"
#include "src/quorim_updater/quorim_updater.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/sala_da_rede.hpp"
#include "src/save_system/save_system.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/settings/settings.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/town/bank_panel.hpp"
#include "src/ui/town/shop_panel.hpp"
#include "src/ui/updates/update_gate.hpp"
#include "src/world/world_classes.hpp"

namespace Singletons {

void registrar_cenas(engine::SceneRegistry& registro) {
    registrar_classes_do_mundo(registro);
    CombatScenes::registrar(registro);
    Player::registrar_cena(registro);
    registro.register_scene(TelaDeEntrada::CENA, [] { return std::make_unique<TelaDeEntrada>(); });
    Hud::registrar_cena(registro);
    CharacterPanel::registrar_cena(registro);
    ShopPanel::registrar_cena(registro);
    BankPanel::registrar_cena(registro);
    UpdateGate::registrar_cena(registro);
}

void criar(engine::SceneTree& tree, bool montar_pacote) {
    // The updater before anything reads the game's files, so that every
    // reader (definitions, catalogues, fonts) sees the mounted pack.
    QuorimUpdater::Options opcoes = QuorimUpdater::Options::deployment(tree.os());
    // The other options stay as deployment chose them for this platform; the caller decides only
    // whether the cached pack is mounted.
    opcoes.mount_cached_pack = montar_pacote;
    tree.add_singleton(std::make_unique<QuorimUpdater>(std::move(opcoes), tree.game_fs()));
    // The definitions next: the clock and the parties take the world rules from them.
    Definitions::of(tree);
    tree.add_singleton(std::make_unique<Settings>());
    tree.add_singleton(std::make_unique<Rede>());
    tree.add_singleton(std::make_unique<TimeOfDay>());
    Parties* parties = tree.add_singleton(std::make_unique<Parties>());
    // Parties starts with an empty room that has no peers. This one replaces it, and it needs the
    // finished Parties object, so it can't be passed to the constructor.
    parties->usar_sala(std::make_unique<SalaDaRede>(*parties));
    tree.add_singleton(std::make_unique<EventBus>());
    tree.add_singleton(std::make_unique<GameState>());
    tree.add_singleton(std::make_unique<SceneDirector>());
    tree.add_singleton(std::make_unique<SaveSystem>());
    // After the event bus, whose signals it plays.
    tree.add_singleton(std::make_unique<AudioDirector>());
}

// Needs criar to have run on the same tree, since it looks up the Settings singleton and uses it
// at once.
engine::InputHub& criar_entrada(engine::SceneTree& tree, bool iniciar_settings, Settings::Plataforma plataforma) {
    auto* hub = tree.add_singleton(std::make_unique<engine::InputHub>());
    // The actions must be in the map before iniciar, which lays the saved keys over them.
    Acoes::instalar(hub->map());
    Settings* settings = Settings::de(*tree.get_root());
    if (iniciar_settings) {
        settings->iniciar(tree.os(), std::move(plataforma));
    } else {
        // Without the start, the settings still receive the platform hooks.
        settings->usar_plataforma(std::move(plataforma));
    }
    return *hub;
}

}  // namespace Singletons

/*
 * Exercises the player body through its public calls, inside a real scene tree rather than with
 * mocks. A test builds its own CenaDoJogador, which writes a small data folder, sets the
 * process-wide locale and role, and places bodies on a 12 by 12 test map. Control then enters by
 * direct calls, by key events fed to the input hub or by physics steps, and results are read back
 * from the components, signals, the log or the saved record. Refusals are compared as English
 * text, where an empty string means success. Saved records double as snapshots: equal JSON before
 * and after proves that a refused or undone action left no trace.
 */
#include "src/entities/player/player.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/control_audit.hpp"
#include "src/combat/damage_number.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/core/acoes.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/grid.hpp"
#include "src/core/consumable_data.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/papel.hpp"
#include "src/core/shop_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/outfits/outfits.hpp"
#include "src/core/stance_data.hpp"
#include "src/core/tetos_de_ouro.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/components/target_marker.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/rede.hpp"
#include "src/world/items/item_drop.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/admin/diario_de_teste.hpp"
#include "tests/src/combat/cena_de_combate.hpp"
#include "tests/src/core/mapa_de_teste.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::Variant;

// A tree with the hub and the game state over a small data folder: two
// classes (a knight with a stance and a sword, a mage without a stance whose
// starting sword it may not wear), potions, a few pieces and one outfit. The
// refusals read from the shipped catalogues.
class CenaDoJogador {
public:
    // Order matters here: the data files are written before the tree receives the file system that
    // reads them, and the singletons are in place before a player is added. The locale is fixed to
    // "en" because the tests compare refusal texts word for word. The role is process-wide, so it
    // is set here as well as on the way out.
    CenaDoJogador() {
        escrever_dados();
        catalogos.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&catalogos);
        UiLocale::reset();
        engine::TranslationServer::set_locale("en");
        Papel::definir(Papel::Qual::SOZINHO);
        tree.set_os(os);
        tree.set_game_fs(data.fs);
        hub = tree.get_root()->add_child(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        bus = tree.add_singleton(std::make_unique<EventBus>());
        estado = tree.add_singleton(std::make_unique<GameState>());
    }
    // Runs while the members are still alive, so UiLocale lets go of its pointer to catalogos
    // before that object is destroyed. Some tests end while the role is still CLIENTE; putting
    // SOZINHO back keeps that from reaching the next test.
    ~CenaDoJogador() {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }

    Definitions& defs() { return Definitions::of(tree); }
    std::shared_ptr<const CharacterClass> classe(std::string_view id) { return defs().items().character_class(id); }
    std::shared_ptr<const ItemData> item(std::string_view id) { return defs().items().item(id); }
    // Gives null when the id names an item that is not equipment, since the cast is dynamic. The
    // private overload with three arguments writes the files this one reads.
    std::shared_ptr<const EquipmentData> peca(std::string_view id) {
        return std::dynamic_pointer_cast<const EquipmentData>(item(id));
    }

    // Local control is chosen at creation because definir_controle_local refuses once the body is
    // in the tree. The position is also set before add_child, so the body enters the tree already
    // on its cell. The class comes last, and an empty id skips it to leave a body without a class.
    // The map owns the player; the returned pointer is borrowed.
    Player* novo(std::string_view id_da_classe = "knight", bool local = false, engine::Vector2i celula = {2, 2}) {
        auto corpo = Player::criar(local);
        corpo->set_position(Grid::centro_de(celula));
        Player* p = m.mapa->add_child(std::move(corpo));
        if (!id_da_classe.empty()) {
            p->apply_class(classe(id_da_classe));
        }
        return p;
    }

    // The knight's stance placed and switched on, as its slot would.
    void postura_ligada(Player& p) {
        // The stance has to be chosen before it can be switched on; this takes the place of
        // filling a slot and triggering it. The body needs a class with a stance, which here means
        // the knight.
        p.stance()->definir(p.character_class_data->stance);
        p.stance()->ativar();
    }

    // Advances the tree by one physics step. The tests count on about sixty of these to a second:
    // 61 steps outlast a wait of 1.0 s.
    void passo() { tree.step(engine::SceneTree::physics_delta()); }

    // Member order is part of the design. Members are destroyed in reverse, so m, which holds the
    // tree, goes before os, catalogos and data, which the tree or the interface texts refer to.
    // The reference named tree must also come after m, because it binds to a member of it.
    engine::testing::DataFolder data;
    engine::testing::LogCapture log;
    engine::GameFs catalogos;
    engine::FakeOs os;
    teste::MapaDeTeste m{12, 12};
    engine::SceneTree& tree = m.tree;
    // These three are borrowed pointers: the tree owns the nodes, and they stay valid as long as
    // the tree does.
    engine::InputHub* hub = nullptr;
    EventBus* bus = nullptr;
    GameState* estado = nullptr;

private:
    // The numbers in these files are the inputs of the sums in the tests below, so changing one
    // here means working out the expected values there again.
    void escrever_dados() {
        data.write("data/items/gold.json",
                   R"({"type": "ItemData", "id": "gold", "kind": "CURRENCY", "stackable": true, "max_stack": 1000000})");
        data.write("data/items/hp_potion.json", R"({"type": "ConsumableData", "id": "hp_potion", "kind": "CONSUMABLE",
            "stackable": true, "max_stack": 100, "value": 15, "heals": 25, "cooldown": 1.0})");
        // No cooldown is given here, yet the potion test expects a wait of 1.0 after drinking it,
        // so that value does not come from this file.
        data.write("data/items/mana_potion.json", R"({"type": "ConsumableData", "id": "mana_potion",
            "kind": "CONSUMABLE", "stackable": true, "max_stack": 100, "value": 15, "restores_mana": 30})");
        // Level 5 is above a new knight's level 1, which is what brings up the level refusal.
        data.write("data/items/elixir.json", R"({"type": "ConsumableData", "id": "elixir", "kind": "CONSUMABLE",
            "heals": 10, "required_level": 5})");
        // With a default ShopData, a value of 10 makes this cost 20 to buy and pay 5 when sold;
        // the shop tests build on both figures.
        data.write("data/items/osso.json", R"({"type": "ItemData", "id": "osso", "value": 10})");
        peca("espada", "WEAPON", R"("power": 10, "weapon_category": "sword", "value": 10)");
        peca("machado", "WEAPON", R"("power": 12, "weapon_category": "sword")");
        peca("elmo", "HEAD", R"("power": 8)");
        peca("placa", "ARMOR", R"("power": 30)");
        peca("bolsa", "BAG", R"("power": 0, "bag_slots": 8)");
        // Worked through in the tests: armour 8 becomes 12, a maximum health of 110 becomes 132,
        // and a potion of 25 heals 10. The last flag lets mana take damage that would otherwise
        // kill.
        data.write("data/abilities/guarda.json", R"({"type": "StanceData", "id": "guarda", "display_name": "Guard",
            "armor_bonus_percent": 50, "max_health_bonus_percent": 20, "healing_penalty_percent": 60,
            "mana_absorve_dano": true})");
        data.write("data/abilities/golpe.json", R"({"type": "SpellData", "id": "golpe", "display_name": "Strike",
            "damage_min": 5, "damage_max": 5, "mana_cost": 10, "cooldown": 2.0})");
        // Aiming at the ground makes its slot arm the spell instead of casting it. The zero
        // cooldown lets a test arm and cast it again at once, so a refusal there comes from the
        // range and not from a wait.
        data.write("data/abilities/chuva.json", R"({"type": "SpellData", "id": "chuva", "display_name": "Rain",
            "mira_no_chao": true, "alcance_da_mira": 3, "damage_min": 5, "damage_max": 5, "mana_cost": 10,
            "cooldown": 0.0})");
        // Health grows by 10 for each level after the first: 100 at level 1, 110 at level 2. The
        // abilities keep their order, so index 0 is the strike and index 1 the ground-aimed spell.
        data.write("data/classes/knight.json", R"({"type": "CharacterClass", "id": "knight",
            "display_name": "Knight", "weapon": "sword", "can_use_shield": true, "base_health": 100,
            "health_per_level": 10, "base_mana": 100, "mana_per_level": 5, "stance": "data/abilities/guarda",
            "abilities": ["data/abilities/golpe", "data/abilities/chuva"],
            "starting_weapon": "data/items/equipment/espada", "playable": true})");
        // The class wears staves while its starting weapon is in the sword category, so the
        // starter kit has to leave that sword in the backpack. It also has no stance, which gives
        // the record tests a body without one.
        data.write("data/classes/mage.json", R"({"type": "CharacterClass", "id": "mage", "display_name": "Mage",
            "weapon": "staff", "base_health": 80, "base_mana": 120, "main_skill": "Magic",
            "starting_weapon": "data/items/equipment/espada", "playable": true})");
        // Two colours make 0 and 1 usable colour indices. The records use -1 in the places where
        // no colour was picked.
        data.write("data/outfits/catalog.json", R"({"colors": [{"hex": "ff0000"}, {"hex": "00ff00"}],
            "outfits": ["data/outfits/tunica", "data/outfits/manto"]})");
        data.write("data/outfits/tunica.json", R"({"type": "OutfitDefinition", "id": "tunica",
            "allowed_classes": ["knight", "mage"], "starter": true, "freely_available": true})");
        // Free to everybody the class list admits, but that list holds only the mage, so a refusal
        // on a knight comes from the class and not from ownership.
        data.write("data/outfits/manto.json", R"({"type": "OutfitDefinition", "id": "manto",
            "allowed_classes": ["mage"], "starter": false, "freely_available": true})");
    }

    // Builds the JSON by joining text. The last argument is a run of ready-made fields without a
    // leading comma, and it must not be empty, or the comma written before it would leave the
    // object malformed. The folder has to match the path the classes give for their starting
    // weapon.
    void peca(std::string_view id, std::string_view slot, std::string_view resto) {
        data.write("data/items/equipment/" + std::string(id) + ".json",
                   R"({"type": "EquipmentData", "kind": "EQUIPMENT", "id": ")" + std::string(id) +
                       R"(", "slot": ")" + std::string(slot) + "\", " + std::string(resto) + "}");
    }
};

// Returns the keys in the order the record iterates them, so that a comparison checks the order as
// well as the presence of the keys.
std::vector<std::string> chaves(const Variant& registro) {
    std::vector<std::string> saida;
    for (const auto& [chave, valor] : registro.items()) {
        saida.push_back(chave);
    }
    return saida;
}

// Adds up the quantities over all stacks of the item, since one item may fill several slots. The
// test for an empty slot comes first because an empty one may have no item to read an id from.
int64_t quantos(const InventoryComponent& mochila, std::string_view id) {
    int64_t n = 0;
    for (const ItemStack& s : mochila.slots()) {
        if (!s.empty() && s.item->id == id) {
            n += s.quantity;
        }
    }
    return n;
}

// --- assembly and local control

TEST(Player, only_a_body_made_to_be_steered_here_registers_as_the_local_player) {
    CenaDoJogador c;
    // The registry path takes no argument for local control, so the body it makes starts without
    // it. That is why entering the tree puts it in the "player" group but leaves the game state
    // with no local player.
    engine::SceneRegistry registro(c.data.fs);
    Player::registrar_cena(registro);
    auto feito = registro.instantiate_as<Player>(Player::CENA, "Player");
    ASSERT_TRUE(feito);
    EXPECT_FALSE(feito->controle_local());  // a server's or a mirror's body
    Player* espelho = c.tree.get_root()->add_child(std::move(feito));
    EXPECT_TRUE(espelho->is_in_group("player"));
    EXPECT_EQ(c.estado->local_player(), nullptr);
    EXPECT_FALSE(espelho->definir_controle_local(true));  // too late once in the tree
    EXPECT_FALSE(espelho->controle_local());

    Player* meu = c.novo("knight", true);
    EXPECT_EQ(c.estado->local_player(), meu);
}

// Starts from a body without a class to show that a null class is logged and changes nothing, then
// applies a real one and follows its effects on name, outfit, health and plate.
TEST(Player, applying_a_class_names_the_solo_body_and_dresses_it) {
    CenaDoJogador c;
    Player* p = c.novo("");
    p->apply_class(nullptr);
    EXPECT_TRUE(c.log.said({Player::SEM_CLASSE}));
    EXPECT_EQ(p->to_save()["classe"], "");

    p->apply_class(c.classe("knight"));
    EXPECT_EQ(p->display_name(), "Knight");
    EXPECT_EQ(p->outfit(), (Variant{{"id", "tunica"}, {"colors", {-1, -1, -1, -1}}}));
    EXPECT_EQ(p->stats()->health, 100);
    ASSERT_NE(p->placa(), nullptr);
    ASSERT_NE(p->marcador(), nullptr);
    EXPECT_EQ(p->placa()->rotulo()->get_text(), "Knight");
    // The plate follows the sheet's health.
    p->stats()->take_damage(50);
    // 50 damage against the level 1 maximum of 100 leaves half the bar.
    EXPECT_DOUBLE_EQ(p->placa()->fracao_de_vida(), 0.5);

    int mudancas = 0;
    // Connected after the class dressed the body, so that first outfit is not counted. Of the
    // three calls below one is refused, one changes the colours and one repeats them, which leaves
    // a single signal. Repeating the current outfit still returns true.
    p->outfit_changed.connect([&] { ++mudancas; });
    EXPECT_FALSE(p->set_outfit(Variant{{"id", "manto"}, {"colors", {-1, -1, -1, -1}}}));  // not for a knight
    EXPECT_TRUE(p->set_outfit(Variant{{"id", "tunica"}, {"colors", {1.0, 0, -1, -1}}}));
    EXPECT_EQ(p->outfit(), (Variant{{"id", "tunica"}, {"colors", {1, 0, -1, -1}}}));
    EXPECT_TRUE(p->set_outfit(p->outfit()));  // the same again: nothing to announce
    EXPECT_EQ(mudancas, 1);
}

TEST(Player, the_first_step_announces_the_cell_and_standing_still_announces_nothing) {
    CenaDoJogador c;
    Player* p = c.novo();
    std::vector<engine::Vector2i> anuncios;
    // The bus carries the moves of whichever body walks, hence the filter on the node. The cell is
    // read inside the handler, so this also proves that current_tile is already up to date when
    // the signal goes out.
    c.bus->player_moved.connect([&](engine::Node* quem, engine::Vector2) {
        if (quem == p) {
            anuncios.push_back(p->current_tile());
        }
    });
    c.passo();
    c.passo();
    EXPECT_EQ(anuncios, (std::vector<engine::Vector2i>{{2, 2}}));

    // A route walks cell by cell, each cell announced once.
    ASSERT_TRUE(p->input()->seguir_ate(c.m.mapa, p, {4, 2}, {2, 2}));
    // Two cells at about 0.16 s each need some twenty steps. Sixty leave ample time to arrive, and
    // would also expose a repeated announcement after the arrival.
    for (int i = 0; i < 60; ++i) {
        c.passo();
    }
    EXPECT_EQ(anuncios, (std::vector<engine::Vector2i>{{2, 2}, {3, 2}, {4, 2}}));
}

// The route of four cells is valid when planned, and its first cell is blocked before the body
// moves. The body is expected to stay put with no cells left, so the refusal clears the whole
// route instead of waiting for the wall or finding a way round it.
TEST(Player, a_refused_step_drops_the_click_route) {
    CenaDoJogador c;
    Player* p = c.novo();
    ASSERT_TRUE(p->input()->seguir_ate(c.m.mapa, p, {6, 2}, {2, 2}));
    c.m.parede({3, 2});  // walled off after the route was planned
    c.passo();
    EXPECT_EQ(p->current_tile(), (engine::Vector2i{2, 2}));
    EXPECT_EQ(p->input()->casas_no_caminho(), 0);
    EXPECT_FALSE(p->input()->is_following_click());
}

TEST(Player, a_client_holding_a_direction_paces_its_walk_requests) {
    CenaDoJogador c;
    Player* p = c.novo("knight", true);
    std::vector<std::pair<int, engine::Vector2i>> pedidos;
    int passo = 0;
    // Takes the place of the network sender and notes the step at which a request was made. The
    // counter is captured by reference and driven by the loop below, which is why that loop reuses
    // the outer variable instead of declaring its own.
    p->input()->enviar_andar = [&](engine::Vector2i cel) { pedidos.emplace_back(passo, cel); };
    Papel::definir(Papel::Qual::CLIENTE);
    c.hub->feed(engine::InputEvent::key(7, true));  // "D": right
    for (passo = 0; passo < 30; ++passo) {
        c.passo();
    }
    // The server has not moved the body, so every request names the same cell;
    // at base speed a step takes 0.16 s, about ten physics steps.
    ASSERT_GE(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].second, (engine::Vector2i{3, 2}));
    for (std::size_t i = 1; i < pedidos.size(); ++i) {
        // Nine rather than ten leaves room for rounding between the step duration and whole
        // physics steps.
        EXPECT_GE(pedidos[i].first - pedidos[i - 1].first, 9);
    }
    EXPECT_EQ(p->current_tile(), (engine::Vector2i{2, 2}));  // a client never steps by itself
}

TEST(Player, a_teleport_drops_the_route_and_the_target_shown) {
    CenaDoJogador c;
    Player* p = c.novo();
    engine::Node2D* alvo = c.m.corpo("Alvo", {5, 5});
    p->mirar(alvo);
    EXPECT_EQ(p->marcador()->alvo(), alvo);
    // Index 1 is the ground-aimed spell, so triggering the slot arms it and leaves something for
    // the teleport to cancel.
    p->loadout()->equipar(0, p->character_class_data->abilities[1]);
    ASSERT_EQ(p->acionar_slot(0), "");
    ASSERT_TRUE(p->magia_armada());
    std::vector<bool> miras;
    // Connected once the spell is armed, so the one expected entry is the disarming, which the
    // signal reports with a null spell.
    p->mira_mudou.connect([&](const std::shared_ptr<const SpellData>& m) { miras.push_back(m != nullptr); });
    ASSERT_TRUE(p->input()->seguir_ate(c.m.mapa, p, {8, 2}, {2, 2}));
    const int64_t geracao = p->spells()->geracao();
    // One call to assentar is expected to undo everything set up above: the route, the combat
    // target, the marker, the armed spell and the pending spell work. The generation is read
    // before it, and a larger number afterwards shows that earlier work no longer counts as
    // current.
    ASSERT_TRUE(p->movement()->assentar({6, 6}));
    EXPECT_EQ(p->input()->casas_no_caminho(), 0);
    EXPECT_EQ(p->combat()->target(), nullptr);
    EXPECT_EQ(p->marcador()->alvo(), nullptr);
    EXPECT_FALSE(p->magia_armada());
    EXPECT_EQ(miras, std::vector<bool>{false});
    EXPECT_GT(p->spells()->geracao(), geracao);  // pending spell work dropped
}

// --- starter kit and the record

TEST(Player, the_starter_kit_gives_potions_and_wears_the_weapon_only_when_the_class_may) {
    CenaDoJogador c;
    Player* cavaleiro = c.novo("knight");
    cavaleiro->dar_kit_inicial();
    EXPECT_TRUE(cavaleiro->kit_inicial_recebido());
    EXPECT_EQ(quantos(*cavaleiro->inventory(), "hp_potion"), Player::POCOES_INICIAIS);
    EXPECT_EQ(quantos(*cavaleiro->inventory(), "mana_potion"), Player::POCOES_INICIAIS);
    ASSERT_TRUE(cavaleiro->equipment()->item_in(EquipmentData::Slot::WEAPON));
    EXPECT_EQ(cavaleiro->equipment()->item_in(EquipmentData::Slot::WEAPON)->id, "espada");
    // Wearing the sword moves it out of the backpack; a count of one here would mean it had been
    // duplicated.
    EXPECT_EQ(quantos(*cavaleiro->inventory(), "espada"), 0);

    Player* mago = c.novo("mage");
    mago->dar_kit_inicial();
    EXPECT_FALSE(mago->equipment()->item_in(EquipmentData::Slot::WEAPON));
    // The sword is not lost when the class may not wear it: one copy stays in the backpack and the
    // weapon slot stays empty.
    EXPECT_EQ(quantos(*mago->inventory(), "espada"), 1);
}

TEST(Player, the_record_keeps_its_keys_in_order_and_round_trips_byte_for_byte) {
    // The two classes cover different records: the knight has a stance and a worn weapon, the mage
    // has neither and carries the sword in the backpack.
    for (const char* id : {"knight", "mage"}) {
        SCOPED_TRACE(id);
        CenaDoJogador c;
        Player* p = c.novo(id);
        p->dar_kit_inicial();
        // Experience and gold are moved away from their starting values, so a restore that skipped
        // them would show up in the comparison.
        p->stats()->gain_experience(40);
        p->inventory()->add_gold(123);
        const Variant registro = p->to_save();
        EXPECT_EQ(chaves(registro), std::vector<std::string>(std::begin(Player::CHAVES), std::end(Player::CHAVES)));

        Player* outro = c.novo(id);
        ASSERT_TRUE(outro->from_save(registro));
        // Comparing the text instead of the values makes key order count too. The second body did
        // not receive the kit itself, so its potions, its sword and the flag checked below can
        // only come from the record.
        EXPECT_EQ(engine::dump_json(outro->to_save()), engine::dump_json(registro));
        EXPECT_EQ(outro->inventory()->gold, 123);
        EXPECT_TRUE(outro->kit_inicial_recebido());
    }
}

TEST(Player, a_new_knights_record_is_the_expected_document) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    p->dar_kit_inicial();
    Variant r = p->to_save();
    // The PvP block and the slot lists have their own tests; here the shape.
    r["pvp"] = Variant::object();
    r["inventario"]["slots"] = Variant::array();
    r["banco"]["slots"] = Variant::array();
    // Pins the names, the order and the starting values of the saved document. Health and mana of
    // 100 are the knight's bases at level 1, "4" is the key under which the worn weapon is stored,
    // and the action slots hold the strike followed by the guard. A failure here means that the
    // saved format has changed.
    EXPECT_EQ(engine::dump_json(r, false),
              R"({"pvp":{},"outfit":{"id":"tunica","colors":[-1,-1,-1,-1]},"kit_inicial_recebido":true,)"
              R"("classe":"knight","stats":{"level":1,"experience":0,"health":100,"mana":100},)"
              R"("inventario":{"gold":0,"slots":[]},"equipamento":{"4":"espada"},"banco":{"gold":0,"slots":[]},)"
              R"("pericias":{"0":{"nivel":1,"pontos":0,"training_hits":0},"1":{"nivel":1,"pontos":0,"training_hits":0},)"
              R"("2":{"nivel":1,"pontos":0,"training_hits":0},"3":{"nivel":1,"pontos":0,"training_hits":0}},)"
              R"("postura":{"ativa":false},"slots":{"slots":["golpe","guarda"]}})");
}

// Checks that restoring is all or nothing: a part of the wrong type must be found before anything
// is written.
TEST(Player, a_damaged_record_is_refused_whole_and_changes_nothing) {
    struct Caso {
        const char* nome;
        Variant registro;
    };
    // Two rows pair the bad part with a plausible one, gold of 999 and level 9. If loading applied
    // parts as it went, those values would turn up in the comparison with the snapshot.
    const std::vector<Caso> casos = {
        {"not a dictionary", Variant::array()},
        {"stats not a dictionary", Variant{{"stats", 5}, {"inventario", {{"gold", 999}}}}},
        {"backpack a list", Variant{{"inventario", Variant::array()}}},
        {"pvp a text", Variant{{"pvp", "x"}}},
        {"slots a number", Variant{{"slots", 1}}},
        {"flag a text", Variant{{"kit_inicial_recebido", "sim"}}},
        {"class a number", Variant{{"classe", 3}, {"stats", {{"level", 9}}}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        CenaDoJogador c;
        Player* p = c.novo("knight");
        p->dar_kit_inicial();
        p->inventory()->add_gold(50);
        const std::string antes = engine::dump_json(p->to_save());
        EXPECT_FALSE(p->from_save(caso.registro));
        EXPECT_EQ(engine::dump_json(p->to_save()), antes);
        EXPECT_TRUE(c.log.said({Player::REGISTRO_DANIFICADO, "nada foi restaurado"}));
    }
}

TEST(Player, missing_or_unknown_parts_reset_or_keep_what_the_record_cannot_say) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    p->dar_kit_inicial();
    // Damage and gold make the body differ from a new one, so that the reset below has something
    // to undo.
    p->stats()->take_damage(30);
    p->inventory()->add_gold(10);

    // An empty record resets every component, and keeps the class.
    ASSERT_TRUE(p->from_save(Variant::object()));
    EXPECT_EQ(p->character_class_data->id, "knight");
    EXPECT_EQ(p->stats()->level, 1);
    EXPECT_EQ(p->stats()->health, p->stats()->max_health());
    EXPECT_EQ(p->inventory()->gold, 0);
    // The potions from the kit are gone as well: an absent backpack section means an empty
    // backpack, not an unchanged one.
    EXPECT_EQ(p->inventory()->used_slots(), 0);
    EXPECT_FALSE(p->equipment()->item_in(EquipmentData::Slot::WEAPON));
    EXPECT_FALSE(p->kit_inicial_recebido());

    // An unknown class keeps the current one; an outfit the class may not
    // wear keeps the class's starter.
    ASSERT_TRUE(p->from_save(Variant{{"classe", "rogue"},
                                     {"outfit", {{"id", "manto"}, {"colors", {-1, -1, -1, -1}}}},
                                     {"stats", {{"level", 3}}}}));
    EXPECT_EQ(p->character_class_data->id, "knight");
    EXPECT_EQ(p->outfit()["id"], "tunica");
    // The unknown class and the refused outfit do not spoil the rest of the record: the level it
    // carries is still applied.
    EXPECT_EQ(p->stats()->level, 3);

    // A record of another class applies that class first.
    ASSERT_TRUE(p->from_save(Variant{{"classe", "mage"}, {"outfit", {{"id", "manto"}, {"colors", {0, 1, -1, -1}}}}}));
    EXPECT_EQ(p->character_class_data->id, "mage");
    EXPECT_EQ(p->outfit(), (Variant{{"id", "manto"}, {"colors", {0, 1, -1, -1}}}));
}

TEST(Player, the_stance_is_restored_before_the_sheet_so_its_health_bonus_counts) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    // A health of 130 is chosen to lie between the plain maximum of 110 and the raised one of 132,
    // so it fits only when the stance already counts. The stance itself depends on the slots,
    // which gives the chain slots, stance, sheet.
    ASSERT_TRUE(p->from_save(Variant{{"classe", "knight"},
                                     {"slots", {{"slots", {"", "guarda"}}}},
                                     {"postura", {{"ativa", true}}},
                                     {"stats", {{"level", 2}, {"health", 130}}}}));
    // The stance the slots chose is on, and the restored maximum includes its bonus.
    EXPECT_TRUE(p->stance()->esta_ativa());
    EXPECT_EQ(p->stats()->max_health(), 132);  // 110 at level 2, and 20 %
    EXPECT_EQ(p->stats()->health, 130);
}

TEST(Player, a_bag_worn_grows_the_backpack_also_when_restored) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    const int64_t antes = p->inventory()->capacidade();
    EXPECT_EQ(p->equip_item(c.peca("bolsa")), "");
    EXPECT_EQ(p->inventory()->capacidade(), antes + 8);

    Player* outro = c.novo("knight");
    // The record stores gold and slots for the backpack but no capacity, so the extra 8 slots have
    // to be worked out again from the bag found among the worn pieces.
    ASSERT_TRUE(outro->from_save(p->to_save()));
    EXPECT_EQ(outro->inventory()->capacidade(), antes + 8);
}

// --- damage and death

TEST(Player, damage_is_cut_by_half_the_armour_but_never_below_one) {
    // The last field is both the value returned and the health lost. Half the armour is taken off
    // the blow, and a blow above zero still costs at least one: 10 against 8 gives 10 - 4 = 6,
    // while 10 against 38 gives 10 - 19, raised to 1. The stance turns 8 into 12, so 10 - 6 = 4.
    // Zero and negative blows stay at 0 and are not raised to 1.
    struct Caso {
        const char* nome;
        std::vector<const char*> pecas;
        bool postura;
        int64_t dano;
        int64_t armadura;
        int64_t aplicado;
    };
    const std::vector<Caso> casos = {
        {"bare", {}, false, 10, 0, 10},
        {"armour 8 takes off 4", {"elmo"}, false, 10, 8, 6},
        {"armour 38 leaves one", {"elmo", "placa"}, false, 10, 38, 1},
        {"stance adds half", {"elmo"}, true, 10, 12, 4},
        {"no damage", {}, false, 0, 0, 0},
        {"negative damage", {}, false, -5, 0, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        CenaDoJogador c;
        Player* p = c.novo("knight");
        for (const char* id : caso.pecas) {
            ASSERT_EQ(p->equip_item(c.peca(id)), "");
        }
        if (caso.postura) {
            c.postura_ligada(*p);
            p->stats()->mana = 0;  // keep the shield out of it
        }
        EXPECT_EQ(p->armadura(), caso.armadura);
        const int64_t vida = p->stats()->health;
        EXPECT_EQ(p->receive_damage(caso.dano, nullptr), caso.aplicado);
        EXPECT_EQ(p->stats()->health, vida - caso.aplicado);
    }
}

// The marks are set and removed one at a time, so that a blow returning 0 has a single cause. The
// role is put back before the fatal blow, because a client's body takes no damage of its own.
TEST(Player, marked_dead_or_mirrored_bodies_take_nothing) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    p->set_meta(StatsComponent::MARCA_GOD, true);
    EXPECT_EQ(p->receive_damage(50, nullptr), 0);
    p->remove_meta(StatsComponent::MARCA_GOD);
    p->set_meta("admin_invisible", true);
    EXPECT_EQ(p->receive_damage(50, nullptr), 0);
    p->remove_meta("admin_invisible");
    EXPECT_EQ(p->stats()->health, 100);

    Papel::definir(Papel::Qual::CLIENTE);
    EXPECT_EQ(p->receive_damage(50, nullptr), 0);
    Papel::definir(Papel::Qual::SOZINHO);

    EXPECT_EQ(p->receive_damage(500, nullptr), 500);  // what was applied, not what health had
    EXPECT_FALSE(p->is_alive());
    EXPECT_EQ(p->receive_damage(5, nullptr), 0);
}

// One peer whose body is the player.
class SalaDeUm final : public Parties::Sala {
public:
    // Keeps a borrowed pointer: the tree owns the body, which has to live as long as the party
    // code may ask for it.
    explicit SalaDeUm(engine::Node* corpo) : _corpo(corpo) {}
    std::vector<int> peers() const override { return {2}; }
    // Peer 2 is the one number this room knows. It is also the key the test looks up in the
    // activity table, so the two must agree.
    engine::Node* corpo_de(int peer) const override { return peer == 2 ? _corpo : nullptr; }
    void avisar(int, const Variant&) override {}
    Parties::Ficha ficha(engine::Node&) const override { return {}; }
    void gain_experience(engine::Node&, int64_t) override {}

private:
    engine::Node* _corpo;
};

TEST(Player, a_monsters_blow_keeps_the_player_active_for_its_party) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    auto* grupos = c.tree.add_singleton(std::make_unique<Parties>());
    grupos->usar_sala(std::make_unique<SalaDeUm>(p));
    // Both attackers are plain nodes made the same way. Membership in the "monster" group is the
    // sole difference that matters, and the first blow shows that a body outside it books no
    // activity.
    engine::Node2D* outro_jogador = c.m.corpo("Outro", {5, 5});
    engine::Node2D* monstro = c.m.corpo("Lobo", {3, 2});
    monstro->add_to_group("monster");

    p->receive_damage(5, outro_jogador);
    EXPECT_TRUE(grupos->atividade.empty());  // not a monster
    p->receive_damage(5, monstro);
    EXPECT_EQ(grupos->atividade.count(2), 1u);
}

// Health pays first, down to 1, and mana pays the rest. With 50 health and 100 mana, a blow of 80
// takes 49 from health and 31 from mana, leaving 1 and 69. With 30 mana, 49 + 30 covers 79, and
// the last point kills. At 1 health the whole blow of 10 falls on mana, leaving 90.
TEST(Player, the_mana_shield_keeps_one_health_while_mana_lasts) {
    struct Caso {
        int64_t vida;
        int64_t mana;
        int64_t dano;
        bool postura;
        int64_t vida_depois;
        int64_t mana_depois;
    };
    const std::vector<Caso> casos = {
        {50, 100, 80, true, 1, 69},
        {50, 30, 80, true, 0, 0},     // mana runs out: the rest on health kills
        {50, 0, 30, true, 20, 0},     // no mana, no shield
        {50, 100, 30, false, 20, 100},  // the stance off, no shield
        {1, 100, 10, true, 1, 90},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.vida << "/" << caso.mana << " takes " << caso.dano);
        CenaDoJogador c;
        Player* p = c.novo("knight");
        if (caso.postura) {
            c.postura_ligada(*p);
            // The stance's armour would soften the blow; these pieces are bare.
        }
        // Set directly, and after the stance is on, so that switching it on cannot disturb the
        // starting figures of the case.
        p->stats()->health = caso.vida;
        p->stats()->mana = caso.mana;
        // The full blow is reported even when mana paid for part of it, so the return value is the
        // damage applied and not the health lost.
        EXPECT_EQ(p->receive_damage(caso.dano, nullptr), caso.dano);
        EXPECT_EQ(p->stats()->health, caso.vida_depois);
        EXPECT_EQ(p->stats()->mana, caso.mana_depois);
    }
}

TEST(Player, a_death_ends_the_combat_lock_costs_experience_and_is_announced_once) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    p->stats()->experience = 5;
    // Far in the future, so a value of zero afterwards can only come from the death clearing it
    // and not from the time running out.
    p->pvp().combat_until = 1e12;
    int mortes = 0;
    // The check sits inside the handler on purpose: it fixes the order, with the penalty applied
    // before listeners hear of the death. The penalty also stops at zero, taking the whole 5
    // instead of going below.
    p->died.connect([&] {
        ++mortes;
        // The penalty is in place when the death is announced.
        EXPECT_EQ(p->stats()->experience, 0);
    });
    EXPECT_EQ(p->receive_damage(1000, nullptr), 1000);
    EXPECT_EQ(mortes, 1);
    EXPECT_EQ(p->pvp().combat_until, 0.0);
    EXPECT_FALSE(p->is_alive());
    // It stays dead until its owner revives it.
    c.passo();
    EXPECT_FALSE(p->is_alive());
    p->stats()->revive();
    EXPECT_TRUE(p->is_alive());
}

TEST(Player, a_death_on_the_dedicated_server_journals_the_death_then_the_lost_experience) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    DiarioDeTeste diario(c.os);
    // The session mark on the body is where the journal rows get their player_id; the "7" expected
    // below comes from here.
    p->set_meta(ControlAudit::MARCA_DA_SESSAO, Variant{{"player_id", "7"}, {"session_id", "s"}});
    p->stats()->experience = 5;
    EXPECT_EQ(p->receive_damage(1000, nullptr), 1000);
    ASSERT_FALSE(p->is_alive());

    const std::vector<Variant> rows = diario.linhas();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["kind"], "death");
    EXPECT_EQ(rows[0]["origin"], "player_death");
    EXPECT_EQ(rows[0]["player_id"], "7");
    EXPECT_EQ(rows[1]["kind"], "xp");
    EXPECT_EQ(rows[1]["origin"], "death_penalty");
    EXPECT_EQ(rows[1]["xp_before"], 5);
    EXPECT_EQ(rows[1]["xp_after"], p->stats()->experience);
    // The amount is the signed change, after minus before, so a loss is written as a negative
    // number: from 5 down to 0 it is -5.
    EXPECT_EQ(rows[1]["amount"], p->stats()->experience - 5);
}

TEST(Player, a_players_blow_counts_only_when_the_rules_allow_and_its_kill_costs_before_the_death_is_told) {
    CenaDoJogador c;
    Player* vitima = c.novo("knight", false, {2, 2});
    Player* matador = c.novo("knight", false, {3, 2});
    matador->set_display_name("Bruno");
    for (Player* p : {vitima, matador}) {
        // Level 20 gives a knight 100 + 19 * 10 = 290 health, so the blows of 30 below leave the
        // victim standing and the huge one later is what kills.
        p->stats()->setup_from_class(p->character_class_data, 20);
    }
    vitima->inventory()->add_gold(100);

    // PvP off on the attacker's side: refused, nothing booked.
    EXPECT_EQ(vitima->receive_damage(30, matador), 0);
    EXPECT_EQ(vitima->stats()->health, vitima->stats()->max_health());
    // A knight that has just been made serves as the reference: equal PvP records mean that the
    // refused blow left no mark on the attacker.
    EXPECT_EQ(matador->pvp().to_save(), c.novo("knight", false, {5, 5})->pvp().to_save());

    // Switched on for the attacker alone. The victim's mode is not touched, and the blow now
    // counts.
    matador->pvp().mode = PvpState::ON;
    EXPECT_EQ(vitima->receive_damage(30, matador), 30);
    EXPECT_GT(matador->pvp().combat_until, 0.0);  // the aggression is booked on the attacker

    // Starts at -1 so that a signal that did not fire is not mistaken for an empty purse.
    int64_t ouro_ao_morrer = -1;
    vitima->died.connect([&] { ouro_ao_morrer = vitima->inventory()->gold; });
    vitima->receive_damage(100000, matador);
    EXPECT_EQ(ouro_ao_morrer, 0);  // the PvP death took the carried gold first
    EXPECT_EQ(matador->pvp().kills, 1);
    EXPECT_EQ(vitima->pvp().combat_until, 0.0);

    // A monster's killing blow takes no gold.
    Player* outro = c.novo("knight", false, {6, 6});
    outro->inventory()->add_gold(100);
    engine::Node2D* monstro = c.m.corpo("Lobo", {7, 6});
    monstro->add_to_group("monster");
    outro->receive_damage(100000, monstro);
    EXPECT_FALSE(outro->is_alive());
    EXPECT_EQ(outro->inventory()->gold, 100);
}

// --- items

TEST(Player, potions_refuse_in_order_and_share_one_wait) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    InventoryComponent& m = *p->inventory();
    // Later calls name these items by slot number, so the order in which they are added has to
    // stay as it is.
    m.add(c.item("hp_potion"), 2);   // slot 0
    m.add(c.item("mana_potion"), 2);  // slot 1
    m.add(c.item("osso"));           // slot 2
    m.add(c.item("elixir"));         // slot 3

    EXPECT_EQ(p->use_item(7), "Empty slot.");
    EXPECT_EQ(p->use_item(2), "This item cannot be used.");
    EXPECT_EQ(p->use_item(0), "It would have no effect right now.");
    // Without this wound the elixir would have nothing to heal, and the level would not be the
    // clear reason for its refusal. The body is now at 50, which gives 50 + 25 = 75 after the
    // health potion further down.
    p->stats()->take_damage(50);
    EXPECT_EQ(p->use_item(3), "Requires level 5.");
    p->stats()->mana = 10;

    std::vector<std::string> usados;
    // Counts successes only: the refused calls, including the one made during the wait, add
    // nothing to this list and take nothing from the stacks, so both drop from 2 to 1.
    p->item_used.connect([&](const std::shared_ptr<const ConsumableData>& i) { usados.push_back(i->id); });
    EXPECT_EQ(p->use_item(1), "");  // a mana potion at low mana works whatever the health
    EXPECT_EQ(p->stats()->mana, 40);
    EXPECT_EQ(p->use_item(0), "Wait a moment.");  // one wait for every kind
    EXPECT_DOUBLE_EQ(p->consumable_last(), 1.0);
    for (int i = 0; i < 61; ++i) {
        c.passo();
    }
    EXPECT_EQ(p->consumable_wait(), 0.0);
    EXPECT_EQ(p->use_item(0), "");
    EXPECT_EQ(p->stats()->health, 75);
    EXPECT_EQ(usados, (std::vector<std::string>{"mana_potion", "hp_potion"}));
    EXPECT_EQ(quantos(m, "hp_potion"), 1);
    EXPECT_EQ(quantos(m, "mana_potion"), 1);
}

TEST(Player, a_stance_cuts_potion_healing_but_never_below_one) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    EXPECT_EQ(p->cura_de_pocao(25), 25);
    c.postura_ligada(*p);
    EXPECT_EQ(p->cura_de_pocao(25), 10);  // a 60 % penalty
    // Forty per cent of 1 is below a whole point, and the floor lifts it back to 1. The floor does
    // not invent healing, so 0 stays 0 on the next line.
    EXPECT_EQ(p->cura_de_pocao(1), 1);
    EXPECT_EQ(p->cura_de_pocao(0), 0);
}

TEST(Player, a_dead_body_spends_no_potion) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    p->inventory()->add(c.item("hp_potion"), 3);
    p->receive_damage(1000, nullptr);
    EXPECT_EQ(p->use_item(0), "You are dead.");
    EXPECT_EQ(quantos(*p->inventory(), "hp_potion"), 3);
    EXPECT_EQ(p->consumable_wait(), 0.0);
}

TEST(Player, equipping_puts_the_displaced_piece_in_the_backpack_or_refuses) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    InventoryComponent& m = *p->inventory();
    // equip_item takes the piece itself and not a backpack slot, so it need not be carried
    // beforehand. The second call pushes this sword into the backpack, where one copy is then
    // counted.
    EXPECT_EQ(p->equip_item(c.peca("espada")), "");
    EXPECT_EQ(p->equip_item(c.peca("machado")), "");
    EXPECT_EQ(p->equipment()->item_in(EquipmentData::Slot::WEAPON)->id, "machado");
    EXPECT_EQ(quantos(m, "espada"), 1);

    // A full backpack: the sword it would displace has nowhere to go.
    while (m.has_space_for(c.item("osso").get())) {
        m.add(c.item("osso"));
    }
    // Taken with the backpack full. The equal record afterwards shows that the axe is still worn
    // and nothing was dropped, so the room for the displaced piece is settled before the swap
    // takes effect.
    const std::string antes = engine::dump_json(p->to_save());
    EXPECT_EQ(p->equip_item(c.peca("espada")), "Backpack full.");
    EXPECT_EQ(engine::dump_json(p->to_save()), antes);
    // Nothing displaced: a free slot is worn without room in the backpack.
    EXPECT_EQ(p->equip_item(c.peca("elmo")), "");
}

TEST(Player, buying_and_selling_with_their_refusals) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    InventoryComponent& m = *p->inventory();
    ShopData loja;
    const auto osso = c.item("osso");

    EXPECT_EQ(p->buy_from(nullptr, osso), "Nothing for sale.");
    EXPECT_EQ(p->buy_from(&loja, nullptr), "Nothing for sale.");
    m.add_gold(15);
    // The price is 20, twice the value of 10, so with 15 in hand 5 are missing. With 25 more the
    // purse holds 40, and 20 remain after the purchase. The sale further down pays 5 and brings it
    // to 25.
    EXPECT_EQ(p->buy_from(&loja, osso), "You need 5 more gold.");
    m.add_gold(25);
    EXPECT_EQ(p->buy_from(&loja, osso), "");
    EXPECT_EQ(m.gold, 20);
    EXPECT_EQ(quantos(m, "osso"), 1);

    EXPECT_EQ(p->sell_to(nullptr, 0), "No buyer available.");
    EXPECT_EQ(p->sell_to(&loja, 9), "Empty slot.");
    ShopData exigente;
    exigente.buys_anything = false;
    EXPECT_EQ(p->sell_to(&exigente, 0), "I don't buy that.");
    EXPECT_EQ(p->sell_to(&loja, 0), "");
    EXPECT_EQ(m.gold, 25);
    EXPECT_EQ(quantos(m, "osso"), 0);

    while (m.has_space_for(c.item("espada").get())) {
        m.add(c.item("espada"));
    }
    // Plenty of gold, so the full backpack is the only thing in the way; the purse must then come
    // out untouched.
    m.add_gold(100);
    const int64_t ouro = m.gold;
    EXPECT_EQ(p->buy_from(&loja, osso), "Backpack full.");
    EXPECT_EQ(m.gold, ouro);
}

// The limit is inclusive and a sale is refused whole, not paid in part: starting 5 below the
// ceiling lands exactly on it, while starting 4 below would end one past it, so both the bone and
// the gold stay. A purse already above the ceiling is refused too, but it is not trimmed.
TEST(Player, a_sale_never_carries_the_gold_past_the_ceiling) {
    constexpr int64_t TETO = TetosDeOuro::MOCHILA;
    constexpr int64_t PAGA = 5;  // a bone of value 10 at the default buyback rate
    struct Caso {
        const char* nome;
        int64_t ouro;
        const char* resposta;
        int64_t ouro_depois;
    };
    const Caso CASOS[] = {
        {"below the ceiling", TETO - PAGA - 1, "", TETO - 1},
        {"up to the ceiling exactly", TETO - PAGA, "", TETO},
        {"one past the ceiling", TETO - PAGA + 1, "That would pass the gold limit of 2147483647.", TETO - PAGA + 1},
        {"at the ceiling", TETO, "That would pass the gold limit of 2147483647.", TETO},
        {"a purse already past it", TETO + 100, "That would pass the gold limit of 2147483647.", TETO + 100},
    };
    for (const Caso& caso : CASOS) {
        SCOPED_TRACE(caso.nome);
        CenaDoJogador c;
        Player* p = c.novo("knight");
        InventoryComponent& m = *p->inventory();
        ShopData loja;
        // The table is built on this payout. If the default rate changed, the test would stop here
        // instead of failing with confusing totals.
        ASSERT_EQ(loja.payout_for(c.item("osso").get()), PAGA);
        m.add_gold(caso.ouro);
        m.add(c.item("osso"));
        const int64_t ossos = quantos(m, "osso");
        // Looks up the slot instead of assuming the first one. The fallback is written as
        // int64_t{-1} because both returns of the lambda must have the same type for it to be
        // deduced.
        const int64_t onde = [&] {
            for (int64_t i = 0; i < m.capacidade(); ++i) {
                if (const ItemStack* s = m.slot_at(i); s && !s->empty() && s->item->id == "osso") {
                    return i;
                }
            }
            return int64_t{-1};
        }();
        EXPECT_EQ(p->sell_to(&loja, onde), caso.resposta);
        EXPECT_EQ(m.gold, caso.ouro_depois);
        // An empty answer means the sale went through, so one bone is gone; with a refusal the
        // count has to stay the same.
        EXPECT_EQ(quantos(m, "osso"), std::string_view(caso.resposta).empty() ? ossos - 1 : ossos);
    }
}

TEST(Player, a_trade_whose_save_fails_puts_the_possessions_back_and_says_so) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    InventoryComponent& m = *p->inventory();
    ShopData loja;
    m.add_gold(50);
    p->bank()->gold = 7;
    const std::string antes = engine::dump_json(p->to_save());
    // The actions are passed as callables, so salvar_ou_desfazer can run one, look at its answer
    // and then decide: a refusal is returned without saving, a success is saved, and a failed save
    // restores what the body held before.
    auto comprar = [&] { return p->buy_from(&loja, c.item("osso")); };
    auto vestir = [&] { return p->equip_item(c.peca("bolsa")); };

    EXPECT_EQ(p->salvar_ou_desfazer(comprar, [] { return false; }), "Unable to save. Your items and gold are safe.");
    EXPECT_EQ(p->salvar_ou_desfazer(vestir, [] { return false; }), "Unable to save. Your items and gold are safe.");
    // One snapshot covers both undone trades, the bag's included, as well as the bank's 7 gold,
    // which neither of them touched.
    EXPECT_EQ(engine::dump_json(p->to_save()), antes);
    const int64_t capacidade = m.capacidade();

    // A refusal changes nothing and is not saved.
    int salvos = 0;
    // Counts the calls and reports success, since the counter is above zero once it has been
    // raised. The final count of 2 means one save for each successful trade and none for the
    // refused sale.
    auto salvar = [&] { return ++salvos > 0; };
    EXPECT_EQ(p->salvar_ou_desfazer([&] { return p->sell_to(&loja, 3); }, salvar), "Empty slot.");
    EXPECT_EQ(salvos, 0);

    EXPECT_EQ(p->salvar_ou_desfazer(comprar, salvar), "");
    EXPECT_EQ(p->salvar_ou_desfazer(vestir, salvar), "");
    EXPECT_EQ(salvos, 2);
    EXPECT_EQ(m.gold, 30);
    EXPECT_EQ(quantos(m, "osso"), 1);
    EXPECT_EQ(m.capacidade(), capacidade + 8);
}

// --- actions

// A living monster standing in a cell of the map.
class MonstroDeTeste final : public engine::Node2D, public Corpo {
public:
    // Joining the "monster" group makes it a candidate for targeting, and deriving from Corpo lets
    // the code under test ask whether it is alive.
    explicit MonstroDeTeste(std::string_view nome) : engine::Node2D(nome) { add_to_group("monster"); }
    bool is_alive() const override { return vivo; }
    void cancelar_acoes() override {}
    // Public so that a test can kill the monster in place, without damage or removal from the map.
    bool vivo = true;
};

MonstroDeTeste* monstro(CenaDoJogador& c, std::string_view nome, engine::Vector2i celula) {
    auto* m = c.m.mapa->add_child(std::make_unique<MonstroDeTeste>(nome));
    m->set_position(Grid::centro_de(celula));
    return m;
}

TEST(Player, slots_cast_arm_or_switch_and_refuse_with_their_texts) {
    CenaDoJogador c;
    Player* p = c.novo("knight", true);
    const auto& habilidades = p->character_class_data->abilities;
    // Slots are numbered from 0 in the calls and from 1 in the texts shown to the player.
    EXPECT_EQ(p->acionar_slot(0), "Slot 1 is empty.");
    EXPECT_EQ(p->acionar_slot(1), "Slot 2 is empty.");

    p->dar_kit_inicial();  // the strike in slot 1, the guard in slot 2
    EXPECT_EQ(p->acionar_slot(1), "");
    EXPECT_TRUE(p->stance()->esta_ativa());
    EXPECT_EQ(p->acionar_slot(1), "");
    EXPECT_FALSE(p->stance()->esta_ativa());

    const int64_t mana = p->stats()->mana;
    EXPECT_EQ(p->acionar_slot(0), "");  // cast at once on the caster's cell
    EXPECT_EQ(p->stats()->mana, mana - 10);
    EXPECT_NE(p->acionar_slot(0), "");  // its cooldown refuses

    // A ground-aimed spell arms and disarms; nothing is cast.
    ASSERT_EQ(p->loadout()->equipar(0, habilidades[1]), "");
    std::vector<std::string> miras;
    // The signal carries the spell when it is armed and null when it is disarmed; the dash stands
    // for the null, so one list shows both the order and the count.
    p->mira_mudou.connect([&](const std::shared_ptr<const SpellData>& m) { miras.push_back(m ? m->id : "-"); });
    EXPECT_EQ(p->acionar_slot(0), "");
    EXPECT_EQ(p->acionar_slot(0), "");
    EXPECT_EQ(miras, (std::vector<std::string>{"chuva", "-"}));
    EXPECT_EQ(p->stats()->mana, mana - 10);

    // "ui_cancel" disarms too.
    p->acionar_slot(0);
    c.hub->feed(engine::InputEvent::key(41, true));  // Escape
    EXPECT_FALSE(p->magia_armada());
}

TEST(Player, an_aimed_cast_checks_the_spells_own_range) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    ASSERT_EQ(p->loadout()->equipar(0, p->character_class_data->abilities[1]), "");  // range 3
    const int64_t mana = p->stats()->mana;
    EXPECT_EQ(p->lancar_mirado({9, 2}), "");  // nothing armed: nothing to say

    p->acionar_slot(0);
    // The distance follows the longer axis: from {2, 2}, the cell {6, 2} is 4 away and beyond the
    // range of 3, while {5, 3} below is 3 away and allowed. The refusal also disarms the spell and
    // spends no mana, so it has to be armed again.
    EXPECT_EQ(p->lancar_mirado({6, 2}), "Too far away.");
    EXPECT_FALSE(p->magia_armada());
    EXPECT_EQ(p->stats()->mana, mana);

    p->acionar_slot(0);
    EXPECT_EQ(p->lancar_mirado({5, 3}), "");
    EXPECT_EQ(p->stats()->mana, mana - 10);
    // The aimed cell lies 3 to the right and 1 down, and the body turns along the larger of the
    // two.
    EXPECT_EQ(p->movement()->facing, Direction::RIGHT);

    // A click while armed casts there, and a refusal becomes a notice.
    std::vector<std::string> avisos;
    c.bus->aviso_pedido.connect([&](const std::string& t) { avisos.push_back(t); });
    p->acionar_slot(0);
    EXPECT_TRUE(p->clique_no_mundo(Grid::centro_de({11, 11})));
    EXPECT_EQ(avisos, std::vector<std::string>{"Too far away."});
}

TEST(Player, clicks_pick_the_nearest_monster_within_a_cell_and_toggle_it) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    MonstroDeTeste* perto = monstro(c, "Perto", {5, 5});
    MonstroDeTeste* longe = monstro(c, "Longe", {7, 5});

    // Between the two, nearer the first.
    EXPECT_TRUE(p->clique_no_mundo(Grid::centro_de({6, 5}) - engine::Vector2{10, 0}));
    EXPECT_EQ(p->combat()->target(), perto);
    EXPECT_EQ(p->marcador()->alvo(), perto);
    EXPECT_TRUE(p->clique_no_mundo(Grid::centro_de({5, 5})));  // already the target: dropped
    EXPECT_EQ(p->combat()->target(), nullptr);
    EXPECT_TRUE(p->clique_no_mundo(Grid::centro_de({8, 5})));
    EXPECT_EQ(p->combat()->target(), longe);

    // The ground with no monster near: the target is dropped and the body walks.
    EXPECT_FALSE(p->clique_no_mundo(Grid::centro_de({2, 9})));
    EXPECT_EQ(p->combat()->target(), nullptr);

    longe->vivo = false;  // the dead are not chosen
    EXPECT_FALSE(p->clique_no_mundo(Grid::centro_de({8, 5})));
}

TEST(Player, a_click_on_a_ground_item_picks_it_up_only_from_reach_and_by_its_reservation) {
    CenaDoJogador c;
    Player* p = c.novo("knight", false, {2, 2});
    std::vector<std::string> avisos;
    c.bus->aviso_pedido.connect([&](const std::string& t) { avisos.push_back(t); });
    // Places a pile on the map, which owns it. The pointer handed back is valid until the pile is
    // actually freed.
    auto pilha = [&](engine::Vector2i onde, int64_t quantas) {
        auto d = std::make_unique<ItemDrop>();
        d->setup(c.item("osso"), quantas);
        d->colocar_em(onde);
        return c.m.mapa->add_child(std::move(d));
    };

    // Two cells away: the notice, the click is used (the body does not walk), nothing taken.
    ItemDrop* longe = pilha({4, 2}, 2);
    EXPECT_TRUE(p->clique_no_mundo(Grid::centro_de({4, 2})));
    EXPECT_EQ(avisos, std::vector<std::string>{"LOOT_MOVE_CLOSER"});
    EXPECT_EQ(quantos(*p->inventory(), "osso"), 0);
    EXPECT_FALSE(longe->is_queued_for_deletion());

    // Reserved to another player: refused without a word, the click still used.
    ItemDrop* alheia = pilha({3, 3}, 1);
    alheia->protect({"Outra"}, 30.0);
    EXPECT_TRUE(p->clique_no_mundo(Grid::centro_de({3, 3})));
    EXPECT_EQ(quantos(*p->inventory(), "osso"), 0);
    EXPECT_FALSE(alheia->is_queued_for_deletion());
    EXPECT_EQ(avisos.size(), 1u);

    // A neighbour cell: taken, and a pile being freed is no longer clicked.
    ItemDrop* perto = pilha({3, 2}, 3);
    EXPECT_TRUE(p->clique_no_mundo(Grid::centro_de({3, 2})));
    EXPECT_EQ(quantos(*p->inventory(), "osso"), 3);
    EXPECT_TRUE(perto->is_queued_for_deletion());
    // The taken pile is only queued for deletion and no step has run since, so it is still on the
    // map; the click has to pass over it instead of giving the bones twice.
    EXPECT_FALSE(p->clique_no_mundo(Grid::centro_de({3, 2})));

    // A client asks the server instead and takes nothing itself.
    Papel::definir(Papel::Qual::CLIENTE);
    c.tree.add_singleton(std::make_unique<Rede>());
    ItemDrop* replica = pilha({2, 3}, 1);
    EXPECT_TRUE(p->clique_no_mundo(Grid::centro_de({2, 3})));
    // Still the 3 from before: the click counts as used, but neither the backpack nor the pile
    // changes on a client.
    EXPECT_EQ(quantos(*p->inventory(), "osso"), 3);
    EXPECT_FALSE(replica->is_queued_for_deletion());
}

TEST(Player, the_interact_key_targets_the_nearest_monster_within_twelve_cells) {
    CenaDoJogador c;
    Player* p = c.novo("knight", true, {0, 0});
    // Distance follows the longer axis, so 11 across and 11 down count as 11 and not 22. The later
    // position, 13 across and 4 down, counts as 13 and falls outside the twelve.
    MonstroDeTeste* m = monstro(c, "Lobo", {11, 11});  // 11 cells away
    c.hub->feed(engine::InputEvent::key(8, true));        // "E"
    EXPECT_EQ(p->combat()->target(), m);
    EXPECT_TRUE(p->mirar_o_mais_proximo());  // the key again drops it
    EXPECT_EQ(p->combat()->target(), nullptr);

    m->set_position(Grid::centro_de({13, 4}));  // 13 cells away
    EXPECT_FALSE(p->mirar_o_mais_proximo());
    EXPECT_EQ(p->combat()->target(), nullptr);
}

// Looks at the direct children only and returns borrowed pointers that stay good while the parent
// keeps those nodes.
template <class T>
std::vector<T*> filhos(engine::Node* pai) {
    std::vector<T*> achados;
    for (engine::Node* n : pai->get_children()) {
        if (auto* t = dynamic_cast<T*>(n)) {
            achados.push_back(t);
        }
    }
    return achados;
}

TEST(Player, a_melee_swing_sparks_above_the_target_and_a_ranged_one_does_not) {
    CenaDoJogador c;
    // Gives the tree's registry a way to build the spark, with frames supplied by the test
    // support, since the small data folder holds no such scene.
    c.tree.scene_registry().register_scene(HitSpark::SCENE,
                                           [] { return std::make_unique<HitSpark>(teste::faiscas_de_teste()); });
    Player* p = c.novo("knight");
    MonstroDeTeste* m = monstro(c, "Lobo", {2, 1});
    // The handler is called directly, so no real swing or attack timer is needed. The target
    // stands one cell above, hence the turn to UP.
    p->_on_attack_performed(m, 5);
    EXPECT_EQ(p->movement()->facing, Direction::UP);
    auto faiscas = filhos<HitSpark>(c.m.mapa);
    ASSERT_EQ(faiscas.size(), 1u);
    EXPECT_EQ(faiscas[0]->get_global_position(), m->get_global_position() - engine::Vector2(0, 18));

    auto arco = std::make_shared<AttackData>();
    // Naming a projectile scene is what makes the attack a ranged one. The count stays at 1
    // because the first spark is still on the map and no second one joined it.
    arco->projectile_scene = "src/combat/projectile";
    p->combat()->attack = arco;
    p->_on_attack_performed(m, 5);
    EXPECT_EQ(filhos<HitSpark>(c.m.mapa).size(), 1u);
}

TEST(Player, each_blow_taken_floats_its_number_above_the_body) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    p->receive_damage(7, nullptr);
    auto numeros = filhos<DamageNumber>(c.m.mapa);
    ASSERT_EQ(numeros.size(), 1u);
    EXPECT_EQ(numeros[0]->value(), 7);
    // The vertical axis grows downwards, so subtracting 40 places the number above the body. The
    // knight wears nothing here, so the 7 shown is the whole blow.
    EXPECT_EQ(numeros[0]->get_global_position(), p->get_global_position() - engine::Vector2(0, 40));
    EXPECT_EQ(numeros[0]->tint(), *Outfits::parse_hex("ff8f7a"));
    p->set_meta(StatsComponent::MARCA_GOD, true);
    p->receive_damage(7, nullptr);
    EXPECT_EQ(filhos<DamageNumber>(c.m.mapa).size(), 1u);  // the god mark shows nothing
}

TEST(Player, the_aim_preview_marks_the_cells_the_armed_spell_reaches_and_sees) {
    CenaDoJogador c;
    Player* p = c.novo("knight");
    EXPECT_TRUE(p->celulas_da_mira({5, 2}).empty());  // nothing armed
    ASSERT_EQ(p->loadout()->equipar(0, p->character_class_data->abilities[1]), "");  // range 3
    p->acionar_slot(0);
    // Placed between the body at {2, 2} and the aimed cell, so that cells within the range of 3
    // can still be refused for lack of sight.
    c.m.parede({4, 2});
    // Keyed by coordinates, so a cell reported twice would collapse into one entry. The size of 9
    // is therefore the number of distinct cells in the 3 by 3 square around {5, 2}; those out of
    // reach are listed too, with a false flag.
    std::map<std::pair<int, int>, bool> alcance;
    for (const Player::CelulaDaMira& m : p->celulas_da_mira({5, 2})) {
        alcance[{m.celula.x, m.celula.y}] = m.ao_alcance;
    }
    EXPECT_EQ(alcance.size(), 9u);  // a radius of one cell
    EXPECT_TRUE(alcance.at(std::make_pair(4, 1)));
    EXPECT_TRUE(alcance.at(std::make_pair(4, 3)));
    EXPECT_FALSE(alcance.at(std::make_pair(4, 2)));  // the wall itself
    EXPECT_FALSE(alcance.at(std::make_pair(5, 2)));  // behind it
    EXPECT_FALSE(alcance.at(std::make_pair(6, 1)));  // four cells away
}

}  // namespace

/*
 * Exercises DefinitionLoader from JSON text to typed, shared objects. A test writes records
 * through a DataFolder, builds a loader over that folder's fs, then checks both the object that
 * comes back and the lines LogCapture gathered. A bad field costs only that field, which keeps its
 * default, while a refused record loads as null. A refused or mismatched reference leaves its
 * holder loaded, with a null field or a shorter list. Several tests with valid input also require
 * an empty log, so a needless report fails them too.
 */
#include "src/core/direction.hpp"
#include "src/core/definition_loader.hpp"

#include <gtest/gtest.h>

#include "src/core/attack_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/consumable_data.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/loot_entry.hpp"
#include "src/core/loot_table.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/npc_data.hpp"
#include "src/core/shop_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::testing::DataFolder;
using engine::testing::LogCapture;

// GoogleTest builds a new fixture for each test, so records and captured lines never carry over.
// The capture is a member and therefore listens before a test body creates its loader.
class DefinitionLoaderTest : public ::testing::Test {
protected:
    DataFolder data;
    LogCapture log;
};

TEST_F(DefinitionLoaderTest, the_same_file_is_the_same_object_however_it_is_reached) {
    data.write("data/items/gold.json", R"({"type": "ItemData", "id": "gold", "kind": "CURRENCY"})");
    data.write("data/items/potion.json", R"({"type": "ConsumableData", "id": "potion", "heals": 30})");
    // One stock path ends in .json and the other does not; the shop shares its objects with the
    // other holders only if both spellings lead to the same record.
    data.write("data/shops/s.json", R"({"type": "ShopData", "stock": ["data/items/potion", "data/items/gold.json"]})");
    // The inline table and its entry carry no type key, so their class has to come from the field
    // that holds them.
    data.write("data/monsters/m.json", R"({"type": "MonsterData", "loot_table": {"entries": [
        {"item": "data/items/potion", "chance": 1.0}]}})");
    DefinitionLoader loader(data.fs);

    auto ouro = loader.load_as<ItemData>("data/items/gold");
    ASSERT_NE(ouro, nullptr);
    EXPECT_EQ(ouro, loader.load_as<ItemData>("data/items/gold.json"));
    EXPECT_EQ(ouro->resource_path(), "data/items/gold");
    EXPECT_TRUE(ouro->is_currency());

    auto loja = loader.load_as<ShopData>("data/shops/s");
    auto monstro = loader.load_as<MonsterData>("data/monsters/m");
    ASSERT_NE(loja, nullptr);
    ASSERT_NE(monstro, nullptr);
    ASSERT_EQ(loja->stock.size(), 2u);
    // Comparing shared pointers compares addresses, so this demands the very object loaded above,
    // not an equal copy.
    EXPECT_EQ(loja->stock[1], ouro);
    ASSERT_EQ(monstro->loot_table->entries.size(), 1u);
    // The inline loot entry names the same potion the shop sells.
    EXPECT_EQ(monstro->loot_table->entries[0]->item, loja->stock[0]);
    // The stock also holds a plain item, so only a cast shows that the potion was built as the
    // ConsumableData its record names.
    EXPECT_NE(std::dynamic_pointer_cast<const ConsumableData>(loja->stock[0]), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

// Each record states only its type, so the values below are the ones the classes start with. The
// empty log at the end shows that leaving a key out is not treated as an error.
TEST_F(DefinitionLoaderTest, missing_fields_keep_the_defaults) {
    data.write("data/a.json", R"({"type": "AttackData"})");
    data.write("data/s.json", R"({"type": "SpellData"})");
    data.write("data/m.json", R"({"type": "MonsterData"})");
    DefinitionLoader loader(data.fs);

    auto ataque = loader.load_as<AttackData>("data/a");
    auto magia = loader.load_as<SpellData>("data/s");
    auto monstro = loader.load_as<MonsterData>("data/m");
    ASSERT_TRUE(ataque && magia && monstro);
    EXPECT_EQ(ataque->damage_min, 4);
    EXPECT_EQ(ataque->damage_max, 7);
    EXPECT_DOUBLE_EQ(ataque->attack_range, 160.0);
    EXPECT_EQ(ataque->impact_effect, "physical");
    EXPECT_DOUBLE_EQ(magia->intervalo_dos_ticks, 0.55);
    EXPECT_EQ(magia->alcance_da_mira, 6);
    EXPECT_TRUE(magia->requires_line_of_sight);
    EXPECT_EQ(monstro->sprite_offset, (engine::Vector2{0.0, -16.0}));
    EXPECT_EQ(monstro->sprite_faces, Direction::DOWN);
    EXPECT_EQ(monstro->behavior, nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DefinitionLoaderTest, written_values_of_every_shape_are_read) {
    // An enum can be written by name (BAG) or by number (rarity 4 is LEGENDARY). A real with no
    // fraction fits an integer field, so 3.0 becomes 3, while the 4.5 in the next test's table is
    // refused.
    data.write("data/e.json", R"({"type": "EquipmentData", "slot": "BAG", "rarity": 4, "power": 3.0,
        "bag_slots": 8, "weapon_category": "bow"})");
    // A cell pair is written here as an object with x and y; the integer 1 is accepted for a real
    // field and read as 1.0.
    data.write("data/s.json", R"({"type": "SpellData", "area_in_tiles": {"x": 4, "y": 2}, "mira_no_chao": true,
        "intervalo_dos_ticks": 1})");
    data.write("data/c.json", R"({"type": "CharacterClass", "sprite_faces": "LEFT",
        "menu_head_regions": {"down": [0.25, 0, 0.5, 0.25]}})");
    DefinitionLoader loader(data.fs);

    auto bolsa = loader.load_as<EquipmentData>("data/e");
    ASSERT_NE(bolsa, nullptr);
    EXPECT_EQ(bolsa->slot, EquipmentData::Slot::BAG);
    EXPECT_EQ(bolsa->rarity, EquipmentData::Rarity::LEGENDARY);
    EXPECT_EQ(bolsa->power, 3);
    EXPECT_EQ(bolsa->bag_slots, 8);
    auto magia = loader.load_as<SpellData>("data/s");
    ASSERT_NE(magia, nullptr);
    EXPECT_EQ(magia->area_in_tiles, (engine::Vector2i{4, 2}));
    EXPECT_DOUBLE_EQ(magia->intervalo_dos_ticks, 1.0);
    auto classe = loader.load_as<CharacterClass>("data/c");
    ASSERT_NE(classe, nullptr);
    EXPECT_EQ(classe->sprite_faces, 2);
    EXPECT_EQ(classe->menu_head_regions.at("down"), (engine::Rect2{{0.25, 0.0}, {0.5, 0.25}}));
    EXPECT_TRUE(log.lines.empty());
}

// Each bad field is reported with its file and key, and its default stands.
TEST(DefinitionLoader, bad_fields_are_reported_and_keep_their_defaults) {
    struct Caso {
        const char* nome;
        const char* campo;
        const char* json;
    };
    const Caso CASOS[] = {
        {"text for int", "damage_min", R"({"type": "AttackData", "damage_min": "9"})"},
        {"fraction for int", "damage_min", R"({"type": "AttackData", "damage_min": 4.5})"},
        {"bool for real", "attack_range", R"({"type": "AttackData", "attack_range": true})"},
        {"number for text", "impact_effect", R"({"type": "AttackData", "impact_effect": 3})"},
        {"number for bool", "requires_line_of_sight", R"({"type": "AttackData", "requires_line_of_sight": 0})"},
        {"unknown enum name", "slot", R"({"type": "EquipmentData", "slot": "TAIL"})"},
        {"enum number out of range", "rarity", R"({"type": "EquipmentData", "rarity": 6})"},
        {"short point", "sprite_offset", R"({"type": "MonsterData", "sprite_offset": [1]})"},
        {"fractional cell", "area_in_tiles", R"({"type": "SpellData", "area_in_tiles": [1.5, 2]})"},
        {"list of non-texts", "allowed_classes", R"({"type": "OutfitDefinition", "allowed_classes": 5})"},
        {"bad head region", "menu_head_regions", R"({"type": "CharacterClass", "menu_head_regions": {"up": [1, 2]}})"},
        {"misspelt key", "damge_min", R"({"type": "AttackData", "damge_min": 1})"},
        {"reference of wrong shape", "attack", R"({"type": "MonsterData", "attack": 12})"},
        {"missing reference", "attack", R"({"type": "MonsterData", "attack": "data/nowhere"})"},
        {"reference of another class", "attack", R"({"type": "MonsterData", "attack": "data/item"})"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // A new folder, capture and loader for each row, so neither a remembered object nor an
        // earlier report can make a row pass.
        DataFolder pasta;
        // Gives the last row's reference a target that exists and loads but is an ItemData, where
        // the attack field needs an AttackData.
        pasta.write("data/item.json", R"({"type": "ItemData", "id": "x"})");
        pasta.write("data/bad.json", c.json);
        LogCapture capturado;
        DefinitionLoader loader(pasta.fs);

        // Loaded without naming a class, since the rows build different ones; the casts below then
        // choose which defaults to check. A row whose object fits none of them is checked only by
        // its loading and its report.
        auto lido = loader.load("data/bad");
        ASSERT_NE(lido, nullptr) << "a bad field never refuses the whole file";
        EXPECT_TRUE(capturado.said({"data/bad.json", c.campo})) << ::testing::PrintToString(capturado.lines);
        if (auto ataque = std::dynamic_pointer_cast<const AttackData>(lido)) {
            // The misspelt row carries the value 1, which must not end up here: damage_min stays
            // 4.
            EXPECT_EQ(ataque->damage_min, 4);
            EXPECT_DOUBLE_EQ(ataque->attack_range, 160.0);
            EXPECT_EQ(ataque->impact_effect, "physical");
        }
        if (auto monstro = std::dynamic_pointer_cast<const MonsterData>(lido)) {
            EXPECT_EQ(monstro->attack, nullptr);
            EXPECT_EQ(monstro->sprite_offset, (engine::Vector2{0.0, -16.0}));
        }
        if (auto peca = std::dynamic_pointer_cast<const EquipmentData>(lido)) {
            EXPECT_EQ(peca->slot, EquipmentData::Slot::WEAPON);
            EXPECT_EQ(peca->rarity, EquipmentData::Rarity::COMMON);
        }
    }
}

TEST(DefinitionLoader, unusable_files_load_as_none_and_are_reported_once) {
    struct Caso {
        const char* nome;
        const char* json;
        const char* motivo;
    };
    const Caso CASOS[] = {
        {"not json", "{\"type\": ", "data/bad.json"},
        {"not an object", "[1, 2]", "objeto"},
        {"unknown type", R"({"type": "Dragon"})", "Dragon"},
        {"type not text", R"({"type": 3})", "type"},
        {"no type", R"({"id": "x"})", "tipo desconhecido"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        DataFolder pasta;
        pasta.write("data/bad.json", c.json);
        LogCapture capturado;
        DefinitionLoader loader(pasta.fs);

        EXPECT_EQ(loader.load("data/bad"), nullptr);
        // The second call must give null again without adding a second line, so the loader has to
        // remember the failure.
        EXPECT_EQ(loader.load("data/bad"), nullptr);
        EXPECT_EQ(capturado.lines.size(), 1u) << ::testing::PrintToString(capturado.lines);
        EXPECT_TRUE(capturado.said({c.motivo}));
    }
    // From here on it is the path that fails, not the contents, because the folder holds no file.
    // Three different paths give three lines, one each.
    DataFolder vazia;
    LogCapture capturado;
    DefinitionLoader loader(vazia.fs);
    EXPECT_EQ(loader.load("data/missing"), nullptr);
    EXPECT_EQ(loader.load("../outside"), nullptr);
    EXPECT_EQ(loader.load(""), nullptr);
    EXPECT_EQ(capturado.lines.size(), 3u);
}

TEST_F(DefinitionLoaderTest, a_cycle_of_references_ends_in_none) {
    // Loading a reaches b, and b points back to a while a is still being built. That inner link
    // gives null and a report instead of recursing without end.
    data.write("data/a.json", R"({"type": "ShopData", "stock": ["data/b"]})");
    data.write("data/b.json", R"({"type": "LootEntry", "item": "data/a"})");
    DefinitionLoader loader(data.fs);

    auto loja = loader.load_as<ShopData>("data/a");
    ASSERT_NE(loja, nullptr);
    EXPECT_TRUE(loja->stock.empty());  // b is a LootEntry, not an item
    EXPECT_TRUE(log.said({"ciclo"}));
    auto entrada = loader.load_as<LootEntry>("data/b");
    ASSERT_NE(entrada, nullptr);
    EXPECT_EQ(entrada->item, nullptr);
}

// Records built inside records recursed once per level and overflowed the
// stack (~10,000 levels written inline, or a long chain of files). Past the
// limit the file is refused, or the chain ends in none, with the file named.
TEST_F(DefinitionLoaderTest, records_nested_past_the_limit_end_in_none_with_the_file_named) {
    // Ten thousand openings followed by ten thousand closings form well-formed JSON, with an
    // object and an array per level. The refusal below therefore comes from the depth, not from a
    // syntax error.
    std::string inline_fundo;
    for (int i = 0; i < 10000; ++i) {
        inline_fundo += R"({"type": "LootTable", "entries": [)";
    }
    for (int i = 0; i < 10000; ++i) {
        inline_fundo += "]}";
    }
    data.write("data/fundo.json", inline_fundo);
    // Each file refers to the next, elo0 to elo1 and so on. A hundred links run well past the
    // limit, so the last one's target, elo100, need not exist.
    constexpr int ELOS = 100;
    for (int i = 0; i < ELOS; ++i) {
        data.write("data/elo" + std::to_string(i) + ".json",
                   R"({"type": "LootTable", "entries": ["data/elo)" + std::to_string(i + 1) + R"("]})");
    }
    DefinitionLoader loader(data.fs);

    EXPECT_EQ(loader.load("data/fundo"), nullptr);
    EXPECT_TRUE(log.said({"data/fundo.json", "nests deeper than 64 levels"}));
    // The first file survives even though its chain is cut. The files elo0 to elo63 take up 64
    // levels, so elo64 is the one refused and named.
    EXPECT_NE(loader.load("data/elo0"), nullptr);
    EXPECT_TRUE(log.said({"data/elo64.json", "aninhados demais"}));
    EXPECT_FALSE(log.said({"data/elo65.json"}));  // never reached
}

TEST_F(DefinitionLoaderTest, a_shop_that_would_mint_gold_is_refused) {
    // Equal rates are the accepted boundary. With 1.0 and 1.5 an item worth 100 would be bought
    // for 100 and sold back for 150, a gain of 50 on every round trip.
    data.write("data/shops/fair.json", R"({"type": "ShopData", "price_multiplier": 1.0, "buyback_rate": 1.0})");
    data.write("data/shops/mint.json", R"({"type": "ShopData", "price_multiplier": 1.0, "buyback_rate": 1.5})");
    data.write("data/npcs/n.json", R"({"type": "NpcData", "role": "MERCHANT", "shop": "data/shops/mint"})");
    DefinitionLoader loader(data.fs);

    EXPECT_NE(loader.load_as<ShopData>("data/shops/fair"), nullptr);
    auto mercador = loader.load_as<NpcData>("data/npcs/n");
    ASSERT_NE(mercador, nullptr);
    EXPECT_EQ(mercador->shop, nullptr);
    // The role in the record is still MERCHANT, so the answer depends on having a shop as well.
    EXPECT_FALSE(mercador->is_merchant());
    EXPECT_TRUE(log.said({"data/shops/mint.json", "recusado"}));
}

TEST_F(DefinitionLoaderTest, a_fight_piece_that_combat_lacks_is_refused_when_it_loads) {
    struct Caso {
        const char* nome;
        const char* registro;
        bool carrega;
    };
    const Caso casos[] = {
        {"flecha conhecida", R"({"type": "AttackData", "projectile_scene": "src/combat/projectiles/arrow"})", true},
        {"corpo a corpo", R"({"type": "AttackData", "projectile_scene": ""})", true},
        {"cena que nao existe", R"({"type": "AttackData", "projectile_scene": "src/combat/projectiles/laser"})", false},
        {"faisca que nao existe", R"({"type": "AttackData", "impact_effect": "gelo"})", false},
        {"veneno", R"({"type": "SpellData", "impact_effect": "poison"})", true},
        {"magia com cena errada", R"({"type": "SpellData", "projectile_scene": "src/world/maps/mundo/mundo"})", false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share the fixture's folder and log, so each writes its own path
        // (data/combate/0.json, then 1.json). Without that, one row's refusal could satisfy
        // another row's log check.
        const std::string caminho = "data/combate/" + std::to_string(n++) + ".json";
        data.write(caminho, c.registro);
        DefinitionLoader loader(data.fs);
        EXPECT_EQ(loader.load(caminho) != nullptr, c.carrega);
        EXPECT_EQ(log.said({caminho, "recusado"}), !c.carrega);
    }
    // Inside a monster the attack record is refused the same way.
    data.write("data/monsters/x.json", R"({"type": "MonsterData", "attack": {"projectile_scene": "nada"}})");
    DefinitionLoader loader(data.fs);
    ASSERT_NE(loader.load_as<MonsterData>("data/monsters/x"), nullptr);
    EXPECT_EQ(loader.load_as<MonsterData>("data/monsters/x")->attack, nullptr);
}

TEST_F(DefinitionLoaderTest, a_class_offers_its_stance_first_then_its_spells) {
    data.write("data/g.json", R"({"type": "StanceData", "id": "guard"})");
    data.write("data/f.json", R"({"type": "SpellData", "id": "fire"})");
    // The null in the list is skipped without a report: one stance and two spells give the three
    // entries expected below.
    data.write("data/c.json", R"({"type": "CharacterClass", "stance": "data/g",
        "abilities": ["data/f", null, {"type": "SpellData", "id": "inline"}]})");
    data.write("data/plain.json", R"({"type": "CharacterClass", "abilities": ["data/f"]})");
    DefinitionLoader loader(data.fs);

    auto classe = loader.load_as<CharacterClass>("data/c");
    ASSERT_NE(classe, nullptr);
    const auto oferecidas = classe->habilidades_oferecidas();
    ASSERT_EQ(oferecidas.size(), 3u);
    EXPECT_EQ(oferecidas[0]->id, "guard");
    EXPECT_TRUE(oferecidas[0]->e_alternavel());
    EXPECT_EQ(oferecidas[1], loader.load("data/f"));
    EXPECT_FALSE(oferecidas[1]->e_alternavel());
    EXPECT_EQ(oferecidas[2]->id, "inline");
    auto simples = loader.load_as<CharacterClass>("data/plain");
    ASSERT_NE(simples, nullptr);
    // With no stance the list starts at the first spell, with no null kept in the stance's place.
    ASSERT_EQ(simples->habilidades_oferecidas().size(), 1u);
    EXPECT_EQ(simples->habilidades_oferecidas()[0]->id, "fire");
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace

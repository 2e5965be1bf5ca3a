/*
 * Checks how items and character classes are found by id from JSON files that each test writes
 * into a data folder. The registry gets its definitions through a DefinitionLoader over that
 * folder. The first test mixes usable files with ones that must be passed over, then checks the
 * index sizes to show that nothing extra got in. The second pins down that a folder's contents are
 * fixed once they have been read.
 */
#include "src/core/item_registry.hpp"

#include <gtest/gtest.h>

#include "src/core/character_class.hpp"
#include "src/core/definition_loader.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_data.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::testing::DataFolder;
using engine::testing::LogCapture;

TEST(ItemRegistry, indexes_items_and_classes_by_id) {
    DataFolder data;
    LogCapture log;
    data.write("data/items/gold.json", R"({"type": "ItemData", "id": "gold", "kind": "CURRENCY"})");
    data.write("data/items/a_sword.json", R"({"type": "ItemData", "id": "sword", "value": 1})");
    // Read after the items folder, so this one wins.
    data.write("data/items/equipment/sword.json", R"({"type": "EquipmentData", "id": "sword", "value": 9})");
    // Three files share the id sword and each one read replaces the one before, so the value goes
    // from 1 to 9 to 12.
    data.write("data/items/equipment/z_sword.json", R"({"type": "EquipmentData", "id": "sword", "value": 12})");
    data.write("data/items/nested/deep.json", R"({"type": "ItemData", "id": "deep"})");
    data.write("data/items/notes.txt", "not a definition");
    // A missing id, text that does not parse and a type foreign to its folder each cost only that
    // one file; the others still load.
    data.write("data/items/no_id.json", R"({"type": "ItemData"})");
    data.write("data/items/broken.json", "{");
    data.write("data/items/a_class.json", R"({"type": "CharacterClass", "id": "stray"})");
    data.write("data/classes/knight.json", R"({"type": "CharacterClass", "id": "knight", "playable": true})");
    data.write("data/classes/item.json", R"({"type": "ItemData", "id": "not_a_class"})");
    DefinitionLoader loader(data.fs);
    ItemRegistry registro(loader);

    auto ouro = registro.item("gold");
    ASSERT_NE(ouro, nullptr);
    EXPECT_EQ(ouro, loader.load("data/items/gold")) << "the registry hands out the loader's own object";
    auto espada = registro.item("sword");
    ASSERT_NE(espada, nullptr);
    EXPECT_EQ(espada->value, 12) << "the later file with the same id wins";
    EXPECT_NE(std::dynamic_pointer_cast<const EquipmentData>(espada), nullptr);
    EXPECT_EQ(registro.item("deep"), nullptr) << "sub-folders are not entered";
    EXPECT_EQ(registro.item(""), nullptr);
    EXPECT_EQ(registro.item("stray"), nullptr);
    EXPECT_EQ(registro.item("not_a_class"), nullptr);
    // Gold and the last sword are left; the replaced swords share one slot.
    EXPECT_EQ(registro._itens.size(), 2u);

    auto cavaleiro = registro.character_class("knight");
    ASSERT_NE(cavaleiro, nullptr);
    EXPECT_TRUE(cavaleiro->playable);
    EXPECT_EQ(registro.character_class("stray"), nullptr);
    EXPECT_EQ(registro.character_class("not_a_class"), nullptr);
    EXPECT_EQ(registro._classes.size(), 1u);
}

TEST(ItemRegistry, an_empty_data_folder_is_scanned_once) {
    DataFolder data;
    DefinitionLoader loader(data.fs);
    ItemRegistry registro(loader);
    // This miss has to come before the write below: by then the folders have been read, and their
    // empty result is kept.
    EXPECT_EQ(registro.item("gold"), nullptr);
    // A file that appears later is not seen: the folders were already scanned.
    data.write("data/items/gold.json", R"({"type": "ItemData", "id": "gold"})");
    EXPECT_EQ(registro.item("gold"), nullptr);
    EXPECT_EQ(registro.character_class("knight"), nullptr);
}

}  // namespace

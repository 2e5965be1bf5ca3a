// libFuzzer target: any bytes as a definition file, of each class in turn,
// beside valid files it may name. A definition either loads or is none, never
// a crash or a hang, however deep its records nest.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/combat/combat_scenes.hpp"
#include "src/core/definition_loader.hpp"
#include "tests/fuzz/fuzz_folder.hpp"

// The combat scenes' own check of a spell's or attack's scene names pulls in
// the whole combat layer; the loader only needs an answer, and this one takes
// every name.
std::string_view CombatScenes::recusa(std::string_view, std::string_view) {
    return {};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::fuzzing::FuzzFolder& pasta = []() -> engine::fuzzing::FuzzFolder& {
        static engine::fuzzing::FuzzFolder p;  // for the whole run, removed at its end
        p.write("data/items/gold.json", R"({"type": "ItemData", "id": "gold", "kind": "CURRENCY"})");
        p.write("data/loot/l.json", R"({"type": "LootTable", "entries": [{"item": "data/items/gold", "chance": 1.0}]})");
        p.write("data/a.json", R"({"type": "LootTable", "entries": ["data/x"]})");
        return p;
    }();
    pasta.write("data/x.json", std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::string_view tipo : {"", "LootTable", "MonsterData", "CharacterClass", "ShopData", "OutfitDefinition"}) {
        DefinitionLoader loader(pasta.fs);
        loader.load("data/x", tipo);
        loader.load("data/a");
    }
    return 0;
}

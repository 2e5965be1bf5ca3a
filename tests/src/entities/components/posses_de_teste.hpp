/*
 * Builds an item catalogue from JSON files written to a data folder and reads it through the real
 * loader and registry. Tests describe slots compactly as an id and a quantity, or nothing.
 * slots_salvos turns such a list into the saved form and compacto turns live slots back into it,
 * so expected and actual contents compare as plain values.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"
#include "src/core/definition_loader.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/entities/components/item_slots.hpp"
#include "tests/support/data_folder.hpp"

// A small item catalogue in a data folder of its own, with helpers to write
// slot records and to read slots back in the same compact form.
class PossesDeTeste {
public:
    // One slot of a compact description: an item id and a quantity, or none.
    using Entrada = std::optional<std::pair<std::string, int64_t>>;

    // The loader and registry members are built before this body runs, so the catalogue relies on
    // the files being read when an item is asked for.
    PossesDeTeste() {
        data.write("data/items/gold.json", R"({"type": "ItemData", "id": "gold", "kind": "CURRENCY",
            "stackable": true, "max_stack": 1000000})");
        data.write("data/items/pocao.json", R"({"type": "ItemData", "id": "pocao", "stackable": true,
            "max_stack": 10})");
        data.write("data/items/flecha.json", R"({"type": "ItemData", "id": "flecha", "stackable": true,
            "max_stack": 100})");
        // Sets neither stackable nor max_stack, so this item shows the defaults of ItemData.
        data.write("data/items/osso.json", R"({"type": "ItemData", "id": "osso"})");
        equipamento("espada", "WEAPON", R"("power": 10, "weapon_category": "sword")");
        equipamento("arco", "WEAPON", R"("power": 8, "weapon_category": "bow", "distance_bonus": 4)");
        equipamento("cajado", "WEAPON", R"("power": 3, "magic_bonus": 6)");
        equipamento("escudo", "SHIELD", R"("power": 4)");
        equipamento("elmo", "HEAD", R"("power": 2, "required_level": 5)");
        equipamento("botas", "BOOTS", R"("power": 1, "speed_bonus": 5)");
        equipamento("anel", "RING", R"("power": 0, "magic_bonus": 3, "distance_bonus": 1)");
        equipamento("mochila", "BAG", R"("power": 0, "bag_slots": 8)");
    }

    std::shared_ptr<const ItemData> item(std::string_view id) { return registry.item(id); }
    // Gives null when the id names an item that is not equipment, such as "osso".
    std::shared_ptr<const EquipmentData> peca(std::string_view id) {
        return std::dynamic_pointer_cast<const EquipmentData>(registry.item(id));
    }

    // An empty slot becomes a null entry instead of being dropped, so positions survive. E("gold",
    // 5) followed by VAZIO gives a list of {"id": "gold", "qtd": 5} and null.
    static engine::Variant slots_salvos(const std::vector<Entrada>& entradas) {
        engine::Variant lista = engine::Variant::array();
        for (const Entrada& e : entradas) {
            if (e) {
                lista.push_back({{"id", e->first}, {"qtd", e->second}});
            } else {
                lista.push_back(nullptr);
            }
        }
        return lista;
    }

    static std::vector<Entrada> compacto(const std::vector<ItemStack>& slots) {
        std::vector<Entrada> saida;
        for (const ItemStack& s : slots) {
            // Emptiness is tested first, because the item pointer is followed only for a filled
            // slot.
            if (s.empty()) {
                saida.emplace_back(std::nullopt);
            } else {
                saida.emplace_back(std::make_pair(s.item->id, s.quantity));
            }
        }
        return saida;
    }

    // The order of these three matters: members are built in the order declared, and each is made
    // from the one before.
    engine::testing::DataFolder data;
    DefinitionLoader loader{data.fs};
    ItemRegistry registry{loader};

private:
    // The id names the file as well as the item. resto is pasted in unescaped after a comma, so it
    // must be a non-empty list of JSON members with no trailing comma.
    void equipamento(std::string_view id, std::string_view slot, std::string_view resto) {
        data.write("data/items/equipment/" + std::string(id) + ".json",
                   R"({"type": "EquipmentData", "kind": "EQUIPMENT", "id": ")" + std::string(id) +
                       R"(", "slot": ")" + std::string(slot) + "\", " + std::string(resto) + "}");
    }
};

// Shorthand for the tables.
inline PossesDeTeste::Entrada E(std::string id, int64_t qtd) {
    return std::make_pair(std::move(id), qtd);
}
inline const PossesDeTeste::Entrada VAZIO = std::nullopt;

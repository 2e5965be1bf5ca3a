/*
 * Scans the definition folders on the first query into two maps from id to shared definition, and
 * answers lookups from those maps. Both lookups build the index first, so callers need no set-up
 * call. The scan is never repeated, so a definition file added later is not found by this
 * registry.
 */
#include "src/core/item_registry.hpp"

#include "engine/os/game_fs.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definition_loader.hpp"
#include "src/core/item_data.hpp"

namespace {
constexpr std::string_view EXTENSION = ".json";
}

ItemRegistry::ItemRegistry(DefinitionLoader& loader) : _loader(loader) {}

std::shared_ptr<const ItemData> ItemRegistry::item(std::string_view id) {
    _garantir_indice();
    if (auto achado = _itens.find(id); achado != _itens.end()) {
        return achado->second;
    }
    return nullptr;
}

std::shared_ptr<const CharacterClass> ItemRegistry::character_class(std::string_view id) {
    _garantir_indice();
    if (auto achado = _classes.find(id); achado != _classes.end()) {
        return achado->second;
    }
    return nullptr;
}

void ItemRegistry::_garantir_indice() {
    if (_indexado) {
        return;
    }
    // Set before the scan, so a query made while a file loads would see the partly filled maps
    // instead of starting a second scan.
    _indexado = true;
    for (std::string_view pasta : ITEM_FOLDERS) {
        _index_folder<ItemData>(pasta, _itens);
    }
    _index_folder<CharacterClass>(CLASS_FOLDER, _classes);
}

template <class T, class Map>
void ItemRegistry::_index_folder(std::string_view folder, Map& into) {
    // The listing is sorted, so "later" is a stable order on every platform.
    for (const std::string& nome : _loader.game_fs().list(folder)) {
        // The size test drops a file called just ".json", which the suffix test alone would
        // accept.
        if (!nome.ends_with(EXTENSION) || nome.size() == EXTENSION.size()) {
            continue;  // sub-folders end in '/', other files are not definitions
        }
        // The cast gives null for a definition of another class, while classes derived from T
        // pass, so an item folder can mix item types.
        auto lido = std::dynamic_pointer_cast<const T>(_loader.load(std::string(folder) + "/" + nome));
        if (lido && !lido->id.empty()) {
            into[lido->id] = lido;
        }
    }
}

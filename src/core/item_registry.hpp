#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

class CharacterClass;
class DefinitionLoader;
class ItemData;

// Finds items and playable classes by id. The index is built on the first
// query from the files of data/items, then data/items/equipment (a later file
// with the same id wins, so equipment overrides), and of data/classes; sub-
// folders are not entered and files that do not load are left out. Ids from
// saves and the wire are looked up as plain text and never added anywhere, so
// outside input cannot grow the index.
class ItemRegistry final {
public:
    static constexpr std::string_view ITEM_FOLDERS[] = {"data/items", "data/items/equipment"};
    static constexpr std::string_view CLASS_FOLDER = "data/classes";

    explicit ItemRegistry(DefinitionLoader& loader);
    ItemRegistry(const ItemRegistry&) = delete;
    ItemRegistry& operator=(const ItemRegistry&) = delete;

    // None for an unknown or empty id.
    std::shared_ptr<const ItemData> item(std::string_view id);
    std::shared_ptr<const CharacterClass> character_class(std::string_view id);

    // Builds the index once. The administration calls it and then lists `_itens`.
    void _garantir_indice();

    std::map<std::string, std::shared_ptr<const ItemData>, std::less<>> _itens;
    std::map<std::string, std::shared_ptr<const CharacterClass>, std::less<>> _classes;

private:
    template <class T, class Map>
    void _index_folder(std::string_view folder, Map& into);

    DefinitionLoader& _loader;
    // Set once the folders were scanned, even when they held nothing: a game
    // folder without items is not rescanned on every query.
    bool _indexado = false;
};

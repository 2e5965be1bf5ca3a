#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/variant.hpp"
#include "src/core/definition.hpp"

namespace engine {
class GameFs;
}

// Reads data definitions from the game file system and keeps one object per
// file for the life of the loader, so the same path always yields the same
// object. A definition file is a JSON object whose "type" names its class
// ("EquipmentData", "SpellData", ...); references to other definitions are
// extensionless game paths ("data/items/gold") or records written inline.
// Broken data never stops the game: a file that cannot be read, is not JSON
// or names an unknown type is reported once and loads as none; a field of the
// wrong type or a reference that does not load is reported with the file and
// the field, and keeps its default. Every path asked for is remembered, so
// paths come from our own data, never from peers (ids from the wire go
// through `ItemRegistry`). Main thread only.
class DefinitionLoader final {
public:
    explicit DefinitionLoader(const engine::GameFs& fs);
    DefinitionLoader(const DefinitionLoader&) = delete;
    DefinitionLoader& operator=(const DefinitionLoader&) = delete;

    // The definition of `path` (with or without ".json"), or none.
    // `expected_type` is the class to build when the file names none.
    std::shared_ptr<const Definition> load(std::string_view path, std::string_view expected_type = {});

    // `load` for a definition of class T; a file of another class is reported
    // and answers none (the object stays cached under its own class).
    template <class T>
    std::shared_ptr<const T> load_as(std::string_view path, std::string_view referrer = {});

    // Builds a record written inside another file. `context` names the file
    // and field for the reports.
    std::shared_ptr<const Definition> build_inline(const engine::Variant& record, std::string_view expected_type,
                                                   const std::string& context);

    // "data/items/gold.json" and "data/items/gold" are the same definition.
    static std::string canonical_path(std::string_view path);
    // Whether a class of that name exists.
    static bool is_known_type(std::string_view type);

    const engine::GameFs& game_fs() const { return _fs; }

private:
    // `context` names the file (and, for an inline record, the field) in reports.
    std::shared_ptr<Definition> _build(const engine::Variant& record, std::string_view expected_type,
                                       const std::string& context);
    void _report_wrong_class(std::string_view path, std::string_view wanted, std::string_view referrer) const;

    const engine::GameFs& _fs;
    // Failures are kept too (as none), so a broken file is read and reported once.
    std::unordered_map<std::string, std::shared_ptr<const Definition>> _cache;
    // Paths being read right now: a reference back to one of them is a cycle.
    std::set<std::string, std::less<>> _loading;
    // Records being built right now, the outermost included.
    std::size_t _profundidade = 0;
};

template <class T>
std::shared_ptr<const T> DefinitionLoader::load_as(std::string_view path, std::string_view referrer) {
    std::shared_ptr<const Definition> lido = load(path, T::TYPE);
    auto tipado = std::dynamic_pointer_cast<const T>(lido);
    if (lido && !tipado) {
        _report_wrong_class(path, T::TYPE, referrer);
    }
    return tipado;
}

/*
 * Turns a game path or an inline JSON record into a definition of the class its "type" names.
 * `load` answers from the cache, or reads the file, builds it and caches the result, failures
 * included; `build_inline` goes straight to `_build`. The reader given to each definition carries
 * this loader, so references inside a record can come back through the same methods. Two pieces of
 * shared state bound that recursion: the set of paths being loaded stops cycles and the depth
 * counter stops long chains.
 */
#include "src/core/definition_loader.hpp"

#include <array>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/ability_data.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/consumable_data.hpp"
#include "src/core/definition_reader.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_data.hpp"
#include "src/core/loot_entry.hpp"
#include "src/core/loot_table.hpp"
#include "src/core/monster_behavior_data.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/npc_data.hpp"
#include "src/core/progression_data.hpp"
#include "src/core/shop_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "src/core/world_rules.hpp"
#include "src/outfits/outfit_definition.hpp"

namespace {

constexpr std::string_view EXTENSION = ".json";

using Make = std::shared_ptr<Definition> (*)();

// One plain function per class, so its address fits the constexpr table. The class needs a default
// constructor.
template <class T>
std::shared_ptr<Definition> make() {
    return std::make_shared<T>();
}

struct Kind {
    std::string_view name;
    Make make;
};

// A class takes part by having a TYPE and an entry in the table below; without the entry its
// records are refused as an unknown type.
template <class T>
constexpr Kind kind_of() {
    return {T::TYPE, &make<T>};
}

// Every class a file may name in its "type".
constexpr std::array KINDS = {
    kind_of<ItemData>(),       kind_of<ConsumableData>(),      kind_of<EquipmentData>(),
    kind_of<AbilityData>(),    kind_of<SpellData>(),           kind_of<StanceData>(),
    kind_of<AttackData>(),     kind_of<CharacterClass>(),      kind_of<MonsterData>(),
    kind_of<MonsterBehaviorData>(), kind_of<LootEntry>(),      kind_of<LootTable>(),
    kind_of<NpcData>(),        kind_of<ShopData>(),            kind_of<ProgressionData>(),
    kind_of<WorldRules>(),     kind_of<OutfitDefinition>(),
};

// The match is exact, case included. The result points into the static table, so it stays valid.
const Kind* find_kind(std::string_view name) {
    for (const Kind& k : KINDS) {
        if (k.name == name) {
            return &k;
        }
    }
    return nullptr;
}

}  // namespace

DefinitionLoader::DefinitionLoader(const engine::GameFs& fs) : _fs(fs) {}

// "data/classes/knight.json" and "data/classes/knight" give the same cache key and so the same
// object. One suffix is removed at most, and a path that is just ".json" stays whole.
std::string DefinitionLoader::canonical_path(std::string_view path) {
    if (path.size() > EXTENSION.size() && path.ends_with(EXTENSION)) {
        path.remove_suffix(EXTENSION.size());
    }
    return std::string(path);
}

bool DefinitionLoader::is_known_type(std::string_view type) {
    return find_kind(type) != nullptr;
}

std::shared_ptr<const Definition> DefinitionLoader::load(std::string_view path, std::string_view expected_type) {
    const std::string caminho = canonical_path(path);
    // A cached null is also a hit: a file that failed is not read or reported again. The expected
    // type plays no part here.
    if (auto achado = _cache.find(caminho); achado != _cache.end()) {
        return achado->second;
    }
    // If a names b and b names a, the inner load of a ends here with null, b is finished without
    // it, and then a is completed and cached.
    if (_loading.contains(caminho)) {
        // Not cached: the outer load of this path is still going and will be.
        engine::Log::warning("Definicoes: " + caminho + " refere-se a si mesmo em ciclo; a referencia fica sem");
        return nullptr;
    }
    const std::string arquivo = caminho + std::string(EXTENSION);
    std::string erro;
    std::optional<engine::Variant> json;
    if (engine::GameFs::is_valid_path(arquivo, &erro)) {
        json = _fs.read_json(arquivo, &erro);
    }
    if (json && engine::nests_deeper_than(*json, engine::MAX_NESTING)) {
        // Readers copy and walk its values recursively.
        erro = "nests deeper than " + std::to_string(engine::MAX_NESTING) + " levels";
        json.reset();
    }
    if (!json) {
        engine::Log::warning("Definicoes: nao consegui ler " + arquivo + ": " + erro);
        _cache.emplace(caminho, nullptr);
        return nullptr;
    }
    // The path is marked only while its definition is being built, the stretch in which nested
    // references can ask for it again.
    _loading.insert(caminho);
    std::shared_ptr<Definition> feito = _build(*json, expected_type, arquivo);
    _loading.erase(caminho);
    if (feito) {
        // Set after the build, so `read_fields` and `refusal` still see an empty path.
        feito->_resource_path = caminho;
    }
    // A refused or unbuildable definition is cached as null.
    _cache.emplace(caminho, feito);
    return feito;
}

// Nothing is cached, so each call makes a new object, and its resource path stays empty.
std::shared_ptr<const Definition> DefinitionLoader::build_inline(const engine::Variant& record,
                                                                 std::string_view expected_type,
                                                                 const std::string& context) {
    return _build(record, expected_type, context);
}

std::shared_ptr<Definition> DefinitionLoader::_build(const engine::Variant& record, std::string_view expected_type,
                                                     const std::string& context) {
    if (!record.is_object()) {
        engine::Log::warning("Definicoes: " + context + " deveria ser um objeto JSON");
        return nullptr;
    }
    std::string tipo(expected_type);
    // The record's own "type" wins over the expected one, which only serves as the default when
    // the key is absent.
    if (const engine::Variant* declarado = engine::field(record, "type")) {
        if (!declarado->is_string()) {
            engine::Log::warning("Definicoes: " + context + ": \"type\" deveria ser um texto");
            return nullptr;
        }
        tipo = declarado->get<std::string>();
    }
    const Kind* kind = find_kind(tipo);
    if (!kind) {
        engine::Log::warning("Definicoes: " + context + ": tipo desconhecido \"" + tipo + "\"");
        return nullptr;
    }
    // Records inside records, or files naming files, recurse once per level:
    // past the limit the chain is a fault, not a stack overflow.
    if (_profundidade >= engine::MAX_NESTING) {
        engine::Log::warning("Definicoes: " + context + ": registros aninhados demais (mais de " +
                             std::to_string(engine::MAX_NESTING) + " niveis); fica sem");
        return nullptr;
    }
    std::shared_ptr<Definition> feito = kind->make();
    // Counts the levels open at once across files and inline records alike, since nested builds
    // happen inside `read_fields`. It must drop again right after, or sibling records would add up
    // as if nested.
    ++_profundidade;
    DefinitionReader leitor(record, *this, context);
    feito->read_fields(leitor);
    --_profundidade;
    leitor.report_unknown_fields();
    // Asked after the fields are read, because it judges the values as loaded.
    if (std::string motivo = feito->refusal(); !motivo.empty()) {
        engine::Log::warning("Definicoes: " + context + " recusado: " + motivo);
        return nullptr;
    }
    return feito;
}

void DefinitionLoader::_report_wrong_class(std::string_view path, std::string_view wanted,
                                           std::string_view referrer) const {
    std::string mensagem = "Definicoes: " + canonical_path(path) + " nao e um " + std::string(wanted);
    // The referrer is optional and is named only when given.
    if (!referrer.empty()) {
        mensagem += " (pedido por " + std::string(referrer) + ")";
    }
    engine::Log::warning(mensagem);
}

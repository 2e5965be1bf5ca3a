#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "src/core/definition_loader.hpp"

// Hands the fields of one authored record to a definition. Each reader leaves
// its target untouched when the field is missing, and when the field has the
// wrong type it reports the file and the field and also leaves it untouched,
// so the default stands. Fields nobody asked for are reported as unknown once
// the record is read: a misspelt key would otherwise be silently ignored.
class DefinitionReader final {
public:
    DefinitionReader(const engine::Variant& record, DefinitionLoader& loader, std::string file);

    // Integers; a real with no fraction counts as one (JSON writers differ).
    void integer(std::string_view key, int64_t& out);
    // Reals; an integer counts as one. Infinity and not-a-number are refused.
    void real(std::string_view key, double& out);
    void boolean(std::string_view key, bool& out);
    void text(std::string_view key, std::string& out);
    void texts(std::string_view key, std::vector<std::string>& out);
    // A pair of numbers, written [x, y] or {"x", "y"}.
    void point(std::string_view key, engine::Vector2& out);
    void cell(std::string_view key, engine::Vector2i& out);
    // An enumeration, written by name (one of `names`) or by its number.
    void choice(std::string_view key, std::span<const std::string_view> names, int& out);
    template <class E>
    void enumeration(std::string_view key, std::span<const std::string_view> names, E& out) {
        int valor = static_cast<int>(out);
        choice(key, names, valor);
        out = static_cast<E>(valor);
    }
    // A facing, by name or by its number as the grid gives it: DOWN 0, UP 1,
    // LEFT 2, RIGHT 3.
    void facing(std::string_view key, int& out);

    // A reference to another definition: a game path, a record written
    // inline, or null for none.
    template <class T>
    void reference(std::string_view key, std::shared_ptr<const T>& out);
    template <class T>
    void references(std::string_view key, std::vector<std::shared_ptr<const T>>& out);

    // The raw field for a shape no reader above covers; null when missing.
    const engine::Variant* raw(std::string_view key);
    // Reports a problem with `key` of this record.
    void warn(std::string_view key, std::string_view problem) const;

    // Reports every field that no reader asked for.
    void report_unknown_fields() const;

    const std::string& file() const { return _file; }
    DefinitionLoader& loader() { return _loader; }

private:
    std::shared_ptr<const Definition> _resolve(std::string_view key, const engine::Variant& valor,
                                               std::string_view type);
    template <class T>
    std::shared_ptr<const T> _resolve_as(std::string_view key, const engine::Variant& valor);

    const engine::Variant& _record;
    DefinitionLoader& _loader;
    std::string _file;
    std::set<std::string, std::less<>> _asked;
};

template <class T>
std::shared_ptr<const T> DefinitionReader::_resolve_as(std::string_view key, const engine::Variant& valor) {
    std::shared_ptr<const Definition> lido = _resolve(key, valor, T::TYPE);
    auto tipado = std::dynamic_pointer_cast<const T>(lido);
    if (lido && !tipado) {
        warn(key, std::string("nao e um ") + T::TYPE);
    }
    return tipado;
}

template <class T>
void DefinitionReader::reference(std::string_view key, std::shared_ptr<const T>& out) {
    const engine::Variant* valor = raw(key);
    if (!valor || valor->is_null()) {
        return;
    }
    out = _resolve_as<T>(key, *valor);
}

template <class T>
void DefinitionReader::references(std::string_view key, std::vector<std::shared_ptr<const T>>& out) {
    const engine::Variant* lista = raw(key);
    if (!lista || lista->is_null()) {
        return;
    }
    if (!lista->is_array()) {
        warn(key, "deveria ser uma lista");
        return;
    }
    out.clear();
    for (const engine::Variant& valor : *lista) {
        if (valor.is_null()) {
            continue;
        }
        if (auto tipado = _resolve_as<T>(key, valor)) {
            out.push_back(std::move(tipado));
        }
    }
}

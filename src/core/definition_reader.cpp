/*
 * Turns the fields of one JSON record into typed values, checking each value before writing it to
 * the caller's variable. The readers fetch through `raw`, which also notes the key as asked, and
 * complain through `warn`. References go through `_resolve` back to the loader, so reading one
 * field can load other files. `report_unknown_fields` compares the record with the noted keys, so
 * it has to come after all the reads.
 */
#include "src/core/definition_reader.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "engine/core/log.hpp"

namespace {

constexpr std::array<std::string_view, 4> FACING_NAMES = {"DOWN", "UP", "LEFT", "RIGHT"};
// The one field of a file that names its class rather than a value.
constexpr std::string_view TYPE_KEY = "type";

// An integer, or a real with no fraction that fits.
std::optional<int64_t> whole_number(const engine::Variant& valor) {
    if (valor.is_number_integer()) {
        return engine::as_int(valor);
    }
    if (valor.is_number_float()) {
        const double real = valor.get<double>();
        // The finite test comes first because infinity equals its own truncation and would pass as
        // whole. 2.0 goes on to the conversion; 2.5 ends as nullopt.
        if (std::isfinite(real) && std::trunc(real) == real) {
            return engine::as_int(valor);
        }
    }
    return std::nullopt;
}

std::optional<double> finite_real(const engine::Variant& valor) {
    const std::optional<double> real = valor.is_number() ? engine::as_real(valor) : std::nullopt;
    if (real && std::isfinite(*real)) {
        return real;
    }
    return std::nullopt;
}

// [x, y] or {"x", "y"}.
std::optional<std::pair<double, double>> pair_of(const engine::Variant& valor) {
    const engine::Variant* x = nullptr;
    const engine::Variant* y = nullptr;
    // Exactly two entries are required in both shapes, so {"x": 1, "y": 2, "z": 3} is refused. A
    // two-key object with other names leaves a pointer null and is refused below.
    if (valor.is_array() && valor.size() == 2) {
        x = &valor[0];
        y = &valor[1];
    } else if (valor.is_object() && valor.size() == 2) {
        x = engine::field(valor, "x");
        y = engine::field(valor, "y");
    }
    if (!x || !y) {
        return std::nullopt;
    }
    const std::optional<double> px = finite_real(*x);
    const std::optional<double> py = finite_real(*y);
    if (!px || !py) {
        return std::nullopt;
    }
    return std::pair{*px, *py};
}

}  // namespace

// `record` and `loader` are kept by reference and must outlive the reader. "type" counts as asked
// from the start, so it is not reported as unknown.
DefinitionReader::DefinitionReader(const engine::Variant& record, DefinitionLoader& loader, std::string file)
    : _record(record), _loader(loader), _file(std::move(file)) {
    _asked.emplace(TYPE_KEY);
}

const engine::Variant* DefinitionReader::raw(std::string_view key) {
    // The key is noted whether or not the field exists; this is what keeps it out of the
    // unknown-field report.
    _asked.emplace(key);
    return engine::field(_record, key);
}

void DefinitionReader::warn(std::string_view key, std::string_view problem) const {
    std::string mensagem = "Definicoes: ";
    mensagem += _file;
    mensagem += ": \"";
    mensagem += key;
    mensagem += "\" ";
    mensagem += problem;
    engine::Log::warning(mensagem);
}

void DefinitionReader::integer(std::string_view key, int64_t& out) {
    const engine::Variant* valor = raw(key);
    if (!valor) {
        return;
    }
    if (const std::optional<int64_t> n = whole_number(*valor)) {
        out = *n;
    } else {
        warn(key, "deveria ser um numero inteiro; fica o padrao");
    }
}

void DefinitionReader::real(std::string_view key, double& out) {
    const engine::Variant* valor = raw(key);
    if (!valor) {
        return;
    }
    if (const std::optional<double> n = finite_real(*valor)) {
        out = *n;
    } else {
        warn(key, "deveria ser um numero; fica o padrao");
    }
}

void DefinitionReader::boolean(std::string_view key, bool& out) {
    const engine::Variant* valor = raw(key);
    if (!valor) {
        return;
    }
    if (valor->is_boolean()) {
        out = valor->get<bool>();
    } else {
        warn(key, "deveria ser true ou false; fica o padrao");
    }
}

void DefinitionReader::text(std::string_view key, std::string& out) {
    const engine::Variant* valor = raw(key);
    if (!valor) {
        return;
    }
    if (valor->is_string()) {
        out = valor->get<std::string>();
    } else {
        warn(key, "deveria ser um texto; fica o padrao");
    }
}

void DefinitionReader::texts(std::string_view key, std::vector<std::string>& out) {
    const engine::Variant* valor = raw(key);
    if (!valor) {
        return;
    }
    if (!valor->is_array()) {
        warn(key, "deveria ser uma lista de textos; fica o padrao");
        return;
    }
    // Collected apart, so `out` changes in one move. ["a", 5, "b"] warns once and gives "a" and
    // "b"; an empty list replaces the default with an empty one.
    std::vector<std::string> lidos;
    for (const engine::Variant& item : *valor) {
        if (item.is_string()) {
            lidos.push_back(item.get<std::string>());
        } else {
            warn(key, "tem um item que nao e texto; ignorado");
        }
    }
    out = std::move(lidos);
}

void DefinitionReader::point(std::string_view key, engine::Vector2& out) {
    const engine::Variant* valor = raw(key);
    if (!valor) {
        return;
    }
    if (const auto par = pair_of(*valor)) {
        out = {par->first, par->second};
    } else {
        warn(key, "deveria ser [x, y]; fica o padrao");
    }
}

void DefinitionReader::cell(std::string_view key, engine::Vector2i& out) {
    const engine::Variant* valor = raw(key);
    if (!valor) {
        return;
    }
    const auto par = pair_of(*valor);
    constexpr double LIMITE = 1 << 20;  // far beyond any map, far below int overflow
    // The whole-number and range tests come before the casts, since casting a double that does not
    // fit an int is undefined. [3.0, -2] gives (3, -2); [3.5, 2] is refused.
    if (par && std::trunc(par->first) == par->first && std::trunc(par->second) == par->second &&
        std::abs(par->first) <= LIMITE && std::abs(par->second) <= LIMITE) {
        out = {static_cast<int>(par->first), static_cast<int>(par->second)};
    } else {
        warn(key, "deveria ser [x, y] inteiros; fica o padrao");
    }
}

// The result is a position in `names`, matched exactly, case included: with FACING_NAMES both
// "LEFT" and 2 give 2, while "left" and 4 warn and leave `out` alone.
void DefinitionReader::choice(std::string_view key, std::span<const std::string_view> names, int& out) {
    const engine::Variant* valor = raw(key);
    if (!valor) {
        return;
    }
    if (valor->is_string()) {
        const std::string nome = valor->get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == nome) {
                out = static_cast<int>(i);
                return;
            }
        }
    } else if (const std::optional<int64_t> n = whole_number(*valor)) {
        // Compared as 64-bit before narrowing, so a huge number cannot wrap round into a valid
        // position.
        if (*n >= 0 && *n < static_cast<int64_t>(names.size())) {
            out = static_cast<int>(*n);
            return;
        }
    }
    std::string esperado = "deveria ser um de";
    for (std::string_view nome : names) {
        esperado += ' ';
        esperado += nome;
    }
    warn(key, esperado + "; fica o padrao");
}

void DefinitionReader::facing(std::string_view key, int& out) {
    choice(key, FACING_NAMES, out);
}

std::shared_ptr<const Definition> DefinitionReader::_resolve(std::string_view key, const engine::Variant& valor,
                                                             std::string_view type) {
    if (valor.is_string()) {
        const std::string caminho = valor.get<std::string>();
        // `type` is only the class to assume when the file names none; the caller still has to
        // check the class of the result, as `_resolve_as` does.
        std::shared_ptr<const Definition> lido = _loader.load(caminho, type);
        if (!lido) {
            warn(key, "aponta para \"" + caminho + "\", que nao carrega; fica sem");
        }
        return lido;
    }
    if (valor.is_object()) {
        // The context nests the field in the file name, as in `data/a ("drop")`, so reports from
        // the inline record point to where it is written.
        return _loader.build_inline(valor, type, _file + " (\"" + std::string(key) + "\")");
    }
    warn(key, "deveria ser o caminho de uma definicao ou um registro; fica sem");
    return nullptr;
}

// Goes by the keys noted in `raw`, so a field not yet read when this runs would be reported as
// unknown.
void DefinitionReader::report_unknown_fields() const {
    if (!_record.is_object()) {
        return;
    }
    for (const auto& [chave, valor] : _record.items()) {
        if (!_asked.contains(chave)) {
            warn(chave, "e um campo desconhecido; ignorado");
        }
    }
}

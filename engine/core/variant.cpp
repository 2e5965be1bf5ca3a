/*
 * Turns JSON text into a Variant and back, and reads values out of one without assuming their
 * types. Text enters through parse_json, and nests_deeper_than can then measure the result before
 * it is copied or written. The read_* functions look a key up through field and use the fallback
 * or an empty container when the key is missing or holds another type. No state is kept between
 * calls.
 */
#include "engine/core/variant.hpp"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

// With exceptions off, a failed parse gives a discarded value, which differs from JSON null: the
// text `null` succeeds and returns a null Variant. `erro` is written on failure only.
std::optional<Variant> parse_json(std::string_view text, std::string* erro) {
    Variant valor = Variant::parse(text.begin(), text.end(), nullptr, false);
    if (valor.is_discarded()) {
        if (erro) {
            // Run the parser again with exceptions only to learn where it stopped;
            // the exception never leaves this function.
            try {
                const Variant ignorado = Variant::parse(text.begin(), text.end());
                (void)ignorado;
                *erro = "invalid JSON";
            } catch (const nlohmann::json::exception& e) {
                *erro = e.what();
            }
        }
        return std::nullopt;
    }
    return valor;
}

std::string dump_json(const Variant& valor, bool indented) {
    try {
        if (indented) {
            // The false argument keeps characters outside ASCII as UTF-8 instead of escaping them.
            return valor.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
        }
        return valor.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        // Only reachable through allocation failure inside the serialiser.
        return "null";
    }
}

bool nests_deeper_than(const Variant& valor, std::size_t limite) {
    std::vector<std::pair<const Variant*, std::size_t>> pilha{{&valor, 0}};
    while (!pilha.empty()) {
        // A copy, not a reference, because pop_back destroys the entry it came from.
        const auto [v, nivel] = pilha.back();
        pilha.pop_back();
        if (!v->is_structured()) {
            continue;
        }
        // The outermost value is at level 0. With a limit of 1, [1, 2] passes, while the inner
        // list of [[1]] is reached at level 1 and gives true.
        if (nivel >= limite) {
            return true;
        }
        for (const Variant& filho : *v) {
            pilha.emplace_back(&filho, nivel + 1);
        }
    }
    return false;
}

// Calls emplace_back of the vector beneath the ordered object, since the object's own emplace
// searches for the key first. A key already present would be stored twice and lookups would find
// the first one. `dict` must be an object, or get_ref throws.
void append_new_field(Variant& dict, std::string key, Variant value) {
    dict.get_ref<Variant::object_t&>().Variant::object_t::Container::emplace_back(std::move(key), std::move(value));
}

std::optional<int64_t> as_int(const Variant& valor) {
    // is_number_integer is true for unsigned numbers as well, so those are left to the next
    // branch, where they can be clamped.
    if (valor.is_number_integer() && !valor.is_number_unsigned()) {
        return valor.get<int64_t>();
    }
    if (valor.is_number_unsigned()) {
        const uint64_t u = valor.get<uint64_t>();
        constexpr uint64_t maior = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        return u > maior ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(u);
    }
    if (valor.is_number_float()) {
        const double d = valor.get<double>();
        if (!std::isfinite(d)) {
            return std::nullopt;
        }
        // 2^63 is exactly representable; anything at or past it saturates.
        constexpr double limite = 9223372036854775808.0;
        // The range is checked before the cast because converting a double that does not fit
        // int64_t is undefined. 3.9 becomes 3, -3.9 becomes -3 and 1e300 becomes the largest
        // int64_t.
        if (d >= limite) {
            return std::numeric_limits<int64_t>::max();
        }
        if (d < -limite) {
            return std::numeric_limits<int64_t>::min();
        }
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// An integer beyond 2^53 may be rounded to the nearest double.
std::optional<double> as_real(const Variant& valor) {
    if (valor.is_number()) {
        return valor.get<double>();
    }
    return std::nullopt;
}

std::optional<bool> as_bool(const Variant& valor) {
    if (valor.is_boolean()) {
        return valor.get<bool>();
    }
    return std::nullopt;
}

std::optional<std::string> as_text(const Variant& valor) {
    if (valor.is_string()) {
        return valor.get<std::string>();
    }
    return std::nullopt;
}

// The pointer leads into `dict` itself, so it is good only while `dict` lives and gains or loses
// no fields. A field holding null is still found.
const Variant* field(const Variant& dict, std::string_view chave) {
    if (!dict.is_object()) {
        return nullptr;
    }
    auto it = dict.find(chave);
    return it == dict.end() ? nullptr : &*it;
}

bool has_field(const Variant& dict, std::string_view chave) {
    return field(dict, chave) != nullptr;
}

int64_t read_int(const Variant& dict, std::string_view chave, int64_t fallback) {
    const Variant* v = field(dict, chave);
    return v ? as_int(*v).value_or(fallback) : fallback;
}

double read_real(const Variant& dict, std::string_view chave, double fallback) {
    const Variant* v = field(dict, chave);
    return v ? as_real(*v).value_or(fallback) : fallback;
}

bool read_bool(const Variant& dict, std::string_view chave, bool fallback) {
    const Variant* v = field(dict, chave);
    return v ? as_bool(*v).value_or(fallback) : fallback;
}

std::string read_text(const Variant& dict, std::string_view chave, std::string_view fallback) {
    const Variant* v = field(dict, chave);
    if (v && v->is_string()) {
        return v->get<std::string>();
    }
    return std::string(fallback);
}

Variant read_dict(const Variant& dict, std::string_view chave) {
    const Variant* v = field(dict, chave);
    return v && v->is_object() ? *v : Variant::object();
}

Variant read_array(const Variant& dict, std::string_view chave) {
    const Variant* v = field(dict, chave);
    return v && v->is_array() ? *v : Variant::array();
}

// x is set first, so it is also written first: make_cell(3, -2) dumps compactly as {"x":3,"y":-2}.
Variant make_cell(int64_t x, int64_t y) {
    Variant c = Variant::object();
    c["x"] = x;
    c["y"] = y;
    return c;
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The dynamic value of requests, replies, events, records and save files.
// Dictionaries keep insertion order, integers and reals stay distinct and byte
// arrays are the binary type.
using Variant = nlohmann::ordered_json;

// How deep anything read from outside (files, packs, peers) may nest where a
// reader walks it recursively: lists and dictionaries inside a value, group
// layers inside a map, records inside records. Far past any real data, and
// far short of the stack's end.
constexpr std::size_t MAX_NESTING = 64;

// Parses outside text without ever throwing. A failure is an empty result and,
// when asked, a reason naming the byte where parsing stopped. Parsing itself
// never recurses, however deep the text; copying or writing the value does, so
// a reader checks `nests_deeper_than` before it keeps a value.
std::optional<Variant> parse_json(std::string_view text, std::string* erro = nullptr);

// Tab-indented when `indented`, compact otherwise. Never throws: invalid UTF-8
// in a text is replaced, so a record with a foreign name still saves.
std::string dump_json(const Variant& valor, bool indented = true);

// Whether lists and dictionaries nest in `valor` deeper than `limite` levels
// (a list of plain values is one level). Walked without recursion, so the
// check itself cannot overflow the stack.
bool nests_deeper_than(const Variant& valor, std::size_t limite);

// Checked readers for values from outside (files, peers, packs). A wrong type
// is never an exception: the strict `as_*` give an empty result, the `read_*`
// of a dictionary field give the fallback.
std::optional<int64_t> as_int(const Variant& valor);  // integers, and finite reals truncated (saturating)
std::optional<double> as_real(const Variant& valor);  // reals and integers
std::optional<bool> as_bool(const Variant& valor);
std::optional<std::string> as_text(const Variant& valor);

// The field `chave` of a dictionary, or null when `dict` is no dictionary or lacks it.
const Variant* field(const Variant& dict, std::string_view chave);
bool has_field(const Variant& dict, std::string_view chave);

int64_t read_int(const Variant& dict, std::string_view chave, int64_t fallback = 0);
double read_real(const Variant& dict, std::string_view chave, double fallback = 0.0);
bool read_bool(const Variant& dict, std::string_view chave, bool fallback = false);
std::string read_text(const Variant& dict, std::string_view chave, std::string_view fallback = "");
// A dictionary or array field as a copy; an empty one of that kind when missing or of another type.
Variant read_dict(const Variant& dict, std::string_view chave);
Variant read_array(const Variant& dict, std::string_view chave);

// Appends a field the caller knows is new, in constant time. Setting it
// through the dictionary searches the fields first, so a reader of outside
// data that builds a dictionary of n fields that way spends n² on it; such a
// reader keeps its own index of the names and appends through this.
void append_new_field(Variant& dict, std::string key, Variant value);

// A cell inside a dictionary is {"x", "y"}.
Variant make_cell(int64_t x, int64_t y);

}  // namespace engine

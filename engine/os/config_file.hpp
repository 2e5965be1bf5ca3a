#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

// Sectioned settings files ("quorim.cfg" and friends):
//
//   [audio]
//   master=0.8
//   nome="Fulano \"o bravo\""
//   mover_cima=[87, 38]
//
// Values are typed: true/false, integers (no decimal point), reals (always
// written with a '.' or an exponent, so they read back as reals; inf, -inf
// and nan as those words), texts as JSON strings, arrays and dictionaries as
// one-line JSON. Keys before any section header belong to the section "",
// which is always written first. Sections and keys keep their order. Lines
// that are blank or start with ';' or '#' are comments and are not kept.
// Loading is all or nothing: a damaged file is reported with its line number
// and the object keeps what it held before.
class ConfigFile final {
public:
    ConfigFile() = default;

    bool load(const std::filesystem::path& path, std::string* erro = nullptr);
    bool parse(std::string_view text, std::string* erro = nullptr);
    // Through files::write_atomic: a crash mid-save leaves the old file.
    bool save(const std::filesystem::path& path, std::string* erro = nullptr) const;
    std::string to_text() const;

    // Setting null erases the key (and the section once empty), as nothing
    // could read a null back. Refused (false) for names the text form cannot
    // carry: keys that are empty, hold '=' or a line break, start with '[',
    // ';' or '#', or have spaces at either end; sections with a line break or
    // spaces at either end.
    bool set_value(std::string_view section, std::string_view key, const Variant& value);
    Variant get_value(std::string_view section, std::string_view key, const Variant& fallback = {}) const;

    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> section_keys(std::string_view section) const;
    void erase_section(std::string_view section);
    void erase_section_key(std::string_view section, std::string_view key);
    void clear() { _secoes = Variant::object(); }

    static bool is_valid_section_name(std::string_view section);
    static bool is_valid_key(std::string_view key);
    // The text form of one value, and back; exposed for tools that edit lines.
    static std::string format_value(const Variant& value);
    static std::optional<Variant> parse_value(std::string_view text, std::string* erro = nullptr);

private:
    // {section: {key: value}}, both levels in insertion order.
    Variant _secoes = Variant::object();
};

}  // namespace engine

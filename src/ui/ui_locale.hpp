#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {
class GameFs;
class Node;
}  // namespace engine

class Definition;
class LocalizedBinding;

// The one place that resolves localisation keys. Texts shown to players are
// keys in upper snake case resolved in the current language (`text`); the
// authority formats a key's English source (`source`) and the transport
// attaches the key and its arguments to what it sends (`attach`), so every
// client shows its own language (`event`, `render`). The catalogues of all
// locales are read once per process, from "data/localization".
class UiLocale final {
public:
    static constexpr const char* PASTA = "data/localization";
    static constexpr const char* INDISPONIVEL = "Text unavailable.";
    // Longer texts are not recognised: several lazy groups over a long text
    // are slow and the regex engine recurses on them.
    static constexpr std::size_t MAX_RECONHECIVEL = 1024;

    // Where `install` reads from; until set, the game data folder.
    static void set_game_fs(const engine::GameFs* fs);
    // The web site's base address (a deployment setting, ending with "/").
    static void set_wiki_base(std::string base);

    static void install();
    static bool installed();
    // Forgets everything read, so the next use installs again (tests only).
    static void reset();

    // One catalogue (key → text) per locale of the manifest, in the file
    // order of its "locales"; a language is supported when it has one here.
    using Catalogos = std::vector<std::pair<std::string, engine::Variant>>;

    // What `install` read (it runs first): the parsed manifest (an empty
    // object when unreadable), the catalogues, and the manifest's aliases
    // (alias source text → key).
    static const engine::Variant& manifest();
    static const Catalogos& catalogs();
    static const engine::Variant& aliases();
    static std::string locale();
    static std::string normalize_locale(std::string_view language);

    // Digits in groups of three from the right, "," between them in English
    // and "." in every other locale; "-" before a negative value. Every role
    // formats amounts so; the interface kit offers the same as `UiKit::amount`.
    static std::string amount(int64_t value);
    static std::string amount(int64_t value, char separator);

    // `parameters`: null or an empty list/map leaves the text unformatted; a
    // list formats printf-style; a map replaces "{name}" placeholders.
    static std::string text(std::string_view key, const engine::Variant& parameters = nullptr);
    static std::string source(std::string_view key);

    static engine::Variant packet(std::string_view message);
    static std::string render(std::string_view message);
    static std::string event(const engine::Variant& data, std::string_view field = "texto");
    static engine::Variant attach(const engine::Variant& data, std::string_view field = "texto");

    // A data definition's field text: through the key the manifest assigns to
    // that definition file's field, else the field's own text rendered.
    static std::string resource_text(std::string_view definition_path, std::string_view field,
                                     std::string_view value);
    // The same for a definition; "" for none.
    static std::string resource_text(const Definition* definition, std::string_view field, std::string_view value);
    static std::string class_name_for(std::string_view id);

    // Keeps `property` of `control` bound to the key in every language.
    static LocalizedBinding* bind(engine::Node& control, std::string_view property, std::string_view key,
                                  engine::Variant parameters = engine::Variant::array(), bool uppercase = false,
                                  bool format_numbers = false);

    static std::string wiki_url();
};

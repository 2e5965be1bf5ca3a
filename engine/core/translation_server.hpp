#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/signal.hpp"

namespace engine {

// The platform's translation service: one table per locale (message → text),
// the current locale, and a notice when it changes. Controls whose text is a
// message of the current table show its translation and follow changes.
// Process-wide, like the language it models; main thread only.
class TranslationServer final {
public:
    using Table = std::unordered_map<std::string, std::string>;

    // Replaces the table of `locale`.
    static void add_table(const std::string& locale, Table table);
    static void clear_tables();
    static bool has_table(std::string_view locale);

    // Emits `locale_changed` when the locale really changes.
    static void set_locale(const std::string& locale);
    static const std::string& get_locale();

    // The current table's text for `message`, or `message` unchanged.
    static std::string translate(std::string_view message);

    static Signal<>& locale_changed();
};

}  // namespace engine

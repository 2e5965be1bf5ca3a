/*
 * Looks messages up in the table of the current locale, falling back to the message itself, with
 * one shared state behind the static methods. Only a locale change emits the signal; adding or
 * clearing tables does not, so listeners learn of new tables only at the next switch.
 */
#include "engine/core/translation_server.hpp"

namespace engine {

namespace {

struct Estado {
    std::unordered_map<std::string, TranslationServer::Table> tabelas;
    std::string locale = "en";
    Signal<> mudou;
};

Estado& estado() {
    static Estado e;
    return e;
}

}  // namespace

void TranslationServer::add_table(const std::string& locale, Table table) {
    estado().tabelas[locale] = std::move(table);
}

void TranslationServer::clear_tables() {
    estado().tabelas.clear();
}

bool TranslationServer::has_table(std::string_view locale) {
    return estado().tabelas.contains(std::string(locale));
}

void TranslationServer::set_locale(const std::string& locale) {
    Estado& e = estado();
    if (e.locale == locale) {
        return;
    }
    // Stored before the emit, so handlers that call translate() already get the new locale.
    e.locale = locale;
    e.mudou.emit();
}

const std::string& TranslationServer::get_locale() {
    return estado().locale;
}

std::string TranslationServer::translate(std::string_view message) {
    Estado& e = estado();
    auto t = e.tabelas.find(e.locale);
    if (t == e.tabelas.end()) {
        return std::string(message);
    }
    auto it = t->second.find(std::string(message));
    return it == t->second.end() ? std::string(message) : it->second;
}

Signal<>& TranslationServer::locale_changed() {
    return estado().mudou;
}

}  // namespace engine

/*
 * Holds the platform-independent part of Os: picking out the game's own arguments, vetting web
 * addresses and reducing locale names to a short form. It works on what the virtual cmdline_args
 * and env return, so each platform supplies only the raw values.
 */
#include "engine/os/os.hpp"

#include <algorithm>

namespace engine {

namespace {

constexpr std::string_view SEPARADOR = "--";
constexpr std::string_view LOCALE_PADRAO = "en";

// These helpers handle plain ASCII by hand, so the result does not change with the C locale.
bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only texto is lowered, so prefixo must already be in lower case.
bool starts_with_nocase(std::string_view texto, std::string_view prefixo) {
    if (texto.size() < prefixo.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefixo.size(); ++i) {
        if (ascii_lower(texto[i]) != prefixo[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> Os::user_args() const {
    const std::vector<std::string>& todos = cmdline_args();
    const auto separador = std::find(todos.begin(), todos.end(), SEPARADOR);
    if (separador == todos.end()) {
        return todos;
    }
    // Splits at the first "--" only; a later one reaches the game as an ordinary argument.
    return {separador + 1, todos.end()};
}

bool Os::has_user_arg(std::string_view arg) const {
    const std::vector<std::string> args = user_args();
    return std::find(args.begin(), args.end(), arg) != args.end();
}

std::optional<std::string> Os::user_arg_value(std::string_view prefix) const {
    for (const std::string& arg : user_args()) {
        if (arg.starts_with(prefix)) {
            return arg.substr(prefix.size());
        }
    }
    return std::nullopt;
}

bool Os::is_web_address(std::string_view url) {
    std::size_t inicio_host = 0;
    if (starts_with_nocase(url, "https://")) {
        inicio_host = 8;
    } else if (starts_with_nocase(url, "http://")) {
        inicio_host = 7;
    } else {
        return false;
    }
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below; the
        // cast lets UTF-8 text through.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    // A host must follow: "https://" alone or "https:///x" names nothing.
    const std::size_t fim_host = url.find_first_of("/?#", inicio_host);
    const std::string_view host = url.substr(inicio_host, fim_host - inicio_host);
    // Browsers commonly read a backslash as a slash, which would end the host somewhere else than
    // computed here.
    return !host.empty() && host.find('\\') == std::string_view::npos;
}

std::string Os::normalize_locale(std::string_view raw) {
    const std::size_t corte = raw.find_first_of(".@");
    const std::string_view nome = raw.substr(0, corte);
    if (nome.empty() || nome == "C" || nome == "POSIX") {
        return std::string(LOCALE_PADRAO);
    }
    const std::size_t sep = nome.find_first_of("_-");
    const std::string_view lingua = nome.substr(0, sep);
    if (lingua.size() < 2 || lingua.size() > 3 || !std::all_of(lingua.begin(), lingua.end(), is_ascii_alpha)) {
        return std::string(LOCALE_PADRAO);
    }
    std::string resultado;
    for (const char c : lingua) {
        resultado += ascii_lower(c);
    }
    if (sep == std::string_view::npos) {
        return resultado;
    }
    // Everything after the first separator must be the region: "zh_Hant_TW" leaves "Hant_TW", too
    // long, so the result is "zh". Digits are allowed, so "es-419" becomes "es_419".
    const std::string_view regiao = nome.substr(sep + 1);
    const bool regiao_ok = regiao.size() >= 2 && regiao.size() <= 3 &&
                           std::all_of(regiao.begin(), regiao.end(),
                                       [](char c) { return is_ascii_alpha(c) || is_ascii_digit(c); });
    if (!regiao_ok) {
        return resultado;  // keep the language, drop a region we cannot read
    }
    resultado += '_';
    for (const char c : regiao) {
        resultado += ascii_upper(c);
    }
    return resultado;
}

std::string Os::locale_from_environment() const {
    for (const std::string_view nome : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first non-empty variable settles it, even when it normalizes to the default: LC_ALL
        // set to "C" gives "en" whatever LANG holds.
        if (const std::optional<std::string> valor = env(nome); valor && !valor->empty()) {
            return normalize_locale(*valor);
        }
    }
    return std::string(LOCALE_PADRAO);
}

}  // namespace engine

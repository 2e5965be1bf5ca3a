/*
 * Resolves localisation keys to text in the current language, and turns finished messages back
 * into a key plus arguments so that they can be shown in another one. `install` reads the manifest
 * and the catalogues into the shared `Estado`, then fills the translation server's tables and
 * builds the reverse patterns. On the sending side `attach` stores what `packet` recognises under
 * "i18n"; on the receiving side `event` prefers that entry and otherwise hands the raw text to
 * `render`. Recognised messages end in `text`, which resolves aliases, falls back to English and
 * fills in arguments. A custom file system has to be set before the first lookup, because that
 * lookup triggers the install.
 */
#include "src/ui/ui_locale.hpp"

#include <cctype>
#include <charconv>
#include <memory>
#include <regex>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/system_os.hpp"
#include "src/core/definition.hpp"
#include "src/ui/localized_binding.hpp"

using engine::Variant;

namespace {

// A source text turned into a matcher. `tipos` holds one conversion letter per capture group, in
// order, so `tipos[g]` describes group g + 1 of a match; `packet` relies on the two staying in
// step.
struct Padrao {
    std::string key;
    std::regex expressao;
    std::vector<char> tipos;
};

// Process-wide, as the catalogues of every locale are held at once and the
// interface and the transport share them.
struct Estado {
    bool installed = false;
    Variant manifest = Variant::object();
    std::vector<std::pair<std::string, Variant>> catalogs;
    Variant aliases = Variant::object();
    std::vector<Padrao> patterns;
    // Locale and key pairs already warned about, so a text redrawn often logs its absence once.
    std::set<std::pair<std::string, std::string>> missing;
    // Borrowed, not owned: it must still be alive when `install` runs. Null selects the game data
    // folder.
    const engine::GameFs* fs = nullptr;
    std::string wiki_base;
};

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
Estado& estado() {
    static Estado e;
    return e;
}

// An absent file, a parse failure or JSON that is not an object all give an empty object, so
// callers can iterate and look up without checking. The warning appears when the reader supplied
// an error text.
Variant ler_objeto(const engine::GameFs& fs, const std::string& caminho) {
    std::string erro;
    std::optional<Variant> lido = fs.read_json(caminho, &erro);
    if (!lido || !lido->is_object()) {
        if (!erro.empty()) {
            engine::Log::warning("UiLocale: " + caminho + ": " + erro);
        }
        return Variant::object();
    }
    return *lido;
}

// Exact, case-sensitive match; null when the locale has no catalogue. The pointer leads into the
// shared state and does not survive `reset`.
const Variant* catalogo(std::string_view locale) {
    for (const auto& [nome, cat] : estado().catalogs) {
        if (nome == locale) {
            return &cat;
        }
    }
    return nullptr;
}

// Gives "" for a missing catalogue as well as for an absent key, so `procurar` treats both, and a
// translation left blank, as missing.
std::string texto_nao_vazio(const Variant* cat, std::string_view key) {
    if (!cat) {
        return {};
    }
    return engine::read_text(*cat, key);
}

// A key's text in a locale; English with a one-time warning when missing.
std::string procurar(std::string_view locale, std::string_view key) {
    std::string t = texto_nao_vazio(catalogo(locale), key);
    if (!t.empty()) {
        return t;
    }
    Estado& e = estado();
    // `emplace` reports true for the first insertion of a pair, which is what limits the warning
    // to one.
    if (e.missing.emplace(std::string(locale), std::string(key)).second) {
        engine::Log::warning("i18n missing: " + std::string(locale) + " / " + std::string(key));
    }
    t = texto_nao_vazio(catalogo("en"), key);
    return t.empty() ? UiLocale::INDISPONIVEL : t;
}

// Backslashes the regex metacharacters, so literal text matches itself and adds no capture groups
// of its own: "Cost (x)" becomes "Cost \(x\)".
std::string escapar_regex(std::string_view literal) {
    static const std::string especiais = "\\.^$|?*+()[]{}";
    std::string saida;
    for (char c : literal) {
        if (especiais.find(c) != std::string::npos) {
            saida += '\\';
        }
        saida += c;
    }
    return saida;
}

// One reverse pattern per source text with placeholders, in "sources" order.
void montar_padroes() {
    Estado& e = estado();
    const Variant fontes = engine::read_dict(e.manifest, "sources");
    for (auto it = fontes.begin(); it != fontes.end(); ++it) {
        if (!it.value().is_string()) {
            continue;
        }
        const std::string& fonte = it.value().get_ref<const std::string&>();
        // A text without placeholders has nothing to capture, and texts that span lines get no
        // pattern.
        if (fonte.find('%') == std::string::npos || fonte.find('\n') != std::string::npos) {
            continue;
        }
        // The anchors and the literals between the groups make the whole message count. "Gained %d
        // gold" becomes "^Gained (-?[0-9]+) gold$" with `tipos` holding just 'd'.
        std::string expressao = "^";
        std::vector<char> tipos;
        // Start of the literal text not yet copied to the expression; it moves only when a
        // placeholder is accepted.
        std::size_t literal = 0;
        std::size_t i = 0;
        while (i < fonte.size()) {
            if (fonte[i] != '%') {
                ++i;
                continue;
            }
            // Skips sign, width and precision to reach the conversion letter. In "Lv %02d" the '%'
            // is at 3 and `j` stops at 5 on the 'd', so the literal copied is "Lv ".
            std::size_t j = i + 1;
            while (j < fonte.size() && (fonte[j] == '-' || fonte[j] == '+' || fonte[j] == '.' ||
                                        (fonte[j] >= '0' && fonte[j] <= '9'))) {
                ++j;
            }
            if (j < fonte.size() && (fonte[j] == 's' || fonte[j] == 'd' || fonte[j] == 'f')) {
                expressao += escapar_regex(std::string_view(fonte).substr(literal, i - literal));
                const char tipo = fonte[j];
                // The text group is lazy, so it stops at the first place where the rest of the
                // pattern fits. The decimal group takes a point or a comma, since the message may
                // have been written with either.
                expressao += tipo == 's' ? "(.+?)" : tipo == 'd' ? "(-?[0-9]+)" : "(-?[0-9]+[.,][0-9]+)";
                tipos.push_back(tipo);
                literal = j + 1;
                i = j + 1;
            } else {
                // Not a supported placeholder: the characters stay in the pending literal and the
                // scan resumes where the run ended.
                i = j;
            }
        }
        expressao += escapar_regex(std::string_view(fonte).substr(literal));
        expressao += "$";
        if (tipos.empty()) {
            continue;
        }
        // A pattern the regex library rejects costs only its own key; the remaining sources are
        // still processed.
        try {
            e.patterns.push_back({it.key(), std::regex(expressao, std::regex::ECMAScript), std::move(tipos)});
        } catch (const std::regex_error&) {
            engine::Log::warning("UiLocale: no pattern for " + it.key());
        }
    }
}

// Gives the translation server one table per locale. The keys come from the English catalogue, so
// a key present only in another language is not registered, and `procurar` fills gaps with
// English. Aliases are added last under their source text, and replace an entry of the same name.
// Needs the catalogues and aliases loaded.
void registrar_traducoes() {
    Estado& e = estado();
    const Variant* ingles = catalogo("en");
    for (const auto& [locale, cat] : e.catalogs) {
        engine::TranslationServer::Table tabela;
        if (ingles) {
            for (auto it = ingles->begin(); it != ingles->end(); ++it) {
                tabela[it.key()] = procurar(locale, it.key());
            }
        }
        for (auto it = e.aliases.begin(); it != e.aliases.end(); ++it) {
            if (it.value().is_string()) {
                tabela[it.key()] = procurar(locale, it.value().get_ref<const std::string&>());
            }
        }
        engine::TranslationServer::add_table(locale, std::move(tabela));
    }
}

// "pt_BR" gives "pt". Without an underscore `find` returns npos and the whole code is kept.
std::string parte_da_lingua(std::string_view codigo) {
    return std::string(codigo.substr(0, codigo.find('_')));
}

std::string substituir_todos(std::string texto, const std::string& de, const std::string& para) {
    // An empty search string is found at every position, so the loop below would not end.
    if (de.empty()) {
        return texto;
    }
    std::size_t pos = 0;
    while ((pos = texto.find(de, pos)) != std::string::npos) {
        texto.replace(pos, de.size(), para);
        // Continues after the inserted text, so a replacement that itself contains `de` is not
        // expanded again.
        pos += para.size();
    }
    return texto;
}

}  // namespace

// Takes effect at the next actual install; once the catalogues are loaded, changing it does
// nothing until `reset`.
void UiLocale::set_game_fs(const engine::GameFs* fs) {
    estado().fs = fs;
}

void UiLocale::set_wiki_base(std::string base) {
    estado().wiki_base = std::move(base);
}

void UiLocale::install() {
    Estado& e = estado();
    if (e.installed) {
        return;
    }
    // Set before reading, so a failed read is not retried on each lookup: the state stays as
    // loaded until `reset`.
    e.installed = true;
    std::unique_ptr<engine::GameFs> proprio;
    const engine::GameFs* fs = e.fs;
    if (!fs) {
        // Lives until the end of this function, which is enough because everything is read here;
        // `e.fs` stays null.
        proprio = std::make_unique<engine::GameFs>();
        proprio->add_base(engine::SystemOs(0, nullptr).game_data_dir());
        fs = proprio.get();
    }
    const std::string pasta = PASTA;
    e.manifest = ler_objeto(*fs, pasta + "/manifest.json");
    e.aliases = engine::read_dict(e.manifest, "aliases");
    const Variant locales = engine::read_dict(e.manifest, "locales");
    for (auto it = locales.begin(); it != locales.end(); ++it) {
        // A locale whose file cannot be read still gets an entry, an empty one. It therefore
        // counts as supported and its texts come out in English.
        e.catalogs.emplace_back(it.key(), ler_objeto(*fs, pasta + "/" + it.key() + ".json"));
    }
    // Has to follow the loop above, because the tables are built from the loaded catalogues.
    registrar_traducoes();
    montar_padroes();
}

bool UiLocale::installed() {
    return estado().installed;
}

// Keeps the file system and wiki base, which are settings rather than loaded data. The warning
// history goes too, so missing keys are logged again.
void UiLocale::reset() {
    Estado& e = estado();
    const engine::GameFs* fs = e.fs;
    std::string base = e.wiki_base;
    e = Estado{};
    e.fs = fs;
    e.wiki_base = std::move(base);
    engine::TranslationServer::clear_tables();
}

const Variant& UiLocale::manifest() {
    install();
    return estado().manifest;
}

const UiLocale::Catalogos& UiLocale::catalogs() {
    install();
    return estado().catalogs;
}

const Variant& UiLocale::aliases() {
    install();
    return estado().aliases;
}

// Asks the translation server on each call, so a language change shows in the next lookup.
std::string UiLocale::locale() {
    return normalize_locale(engine::TranslationServer::get_locale());
}

// Tries the exact code, then the first catalogue of the same language, then the manifest's
// "fallback", then "en". With a single Portuguese catalogue "pt_BR", both "pt-BR" and "pt_PT" give
// "pt_BR". The comparison is case-sensitive.
std::string UiLocale::normalize_locale(std::string_view language) {
    install();
    std::string codigo(language);
    for (char& c : codigo) {
        if (c == '-') {
            c = '_';
        }
    }
    if (catalogo(codigo)) {
        return codigo;
    }
    const std::string lingua = parte_da_lingua(codigo);
    for (const auto& [nome, cat] : estado().catalogs) {
        if (parte_da_lingua(nome) == lingua) {
            return nome;
        }
    }
    const std::string reserva = engine::read_text(estado().manifest, "fallback");
    return reserva.empty() ? "en" : reserva;
}

std::string UiLocale::text(std::string_view key, const Variant& parameters) {
    install();
    Estado& e = estado();
    std::string chave(key);
    // Callers may pass an alias's source text instead of a key. One step is followed; an alias of
    // an alias is not.
    if (const engine::Variant* alias = engine::field(e.aliases, chave); alias && alias->is_string()) {
        chave = alias->get<std::string>();
    }
    std::string texto = procurar(locale(), chave);
    if (parameters.is_object() && !parameters.empty()) {
        for (auto it = parameters.begin(); it != parameters.end(); ++it) {
            texto = substituir_todos(std::move(texto), "{" + it.key() + "}", engine::variant_to_text(it.value()));
        }
        return texto;
    }
    if (parameters.is_array() && !parameters.empty()) {
        std::vector<Variant> args(parameters.begin(), parameters.end());
        // Arguments that are themselves translatable. The manifest maps key, then argument
        // position counted from 0, then argument value to another key. With "0" mapping "fire" to
        // a term key, a first argument "fire" is replaced by that term's text before formatting.
        const Variant termos = engine::read_dict(engine::read_dict(e.manifest, "parameter_terms"), chave);
        for (auto it = termos.begin(); it != termos.end(); ++it) {
            std::size_t pos = 0;
            auto r = std::from_chars(it.key().data(), it.key().data() + it.key().size(), pos);
            // Entries with a non-numeric position, or one beyond the arguments given, are ignored,
            // so a short list is not indexed out of range.
            if (r.ec != std::errc() || pos >= args.size() || !it.value().is_object()) {
                continue;
            }
            const std::string termo = engine::read_text(it.value(), engine::variant_to_text(args[pos]));
            if (!termo.empty()) {
                // Called without parameters, so this inner call returns before reaching the term
                // handling and cannot recurse further.
                args[pos] = text(termo);
            }
        }
        return engine::format_printf(texto, args);
    }
    return texto;
}

// Prefers the manifest's "sources" text and uses the English catalogue when there is none.
// Placeholders are returned unfilled, and aliases are not resolved here.
std::string UiLocale::source(std::string_view key) {
    install();
    std::string t = engine::read_text(engine::read_dict(estado().manifest, "sources"), key);
    if (t.empty()) {
        t = texto_nao_vazio(catalogo("en"), key);
    }
    return t.empty() ? INDISPONIVEL : t;
}

// Tries the cheap exact matches first: the message as a key, then as an alias, both with no
// arguments. Only then are the patterns run, and the first that matches the whole message wins, so
// the order of "sources" decides between overlapping texts. An empty object means not recognised.
Variant UiLocale::packet(std::string_view message) {
    install();
    Estado& e = estado();
    const std::string msg(message);
    if (const Variant* ingles = catalogo("en"); ingles && engine::has_field(*ingles, msg)) {
        return Variant{{"key", msg}, {"args", Variant::array()}};
    }
    if (const Variant* alias = engine::field(e.aliases, msg); alias && alias->is_string()) {
        return Variant{{"key", *alias}, {"args", Variant::array()}};
    }
    if (msg.empty() || msg.size() > MAX_RECONHECIVEL) {
        return Variant::object();
    }
    for (const Padrao& p : e.patterns) {
        std::smatch m;
        if (!std::regex_match(msg, m, p.expressao)) {
            continue;
        }
        Variant args = Variant::array();
        for (std::size_t g = 0; g < p.tipos.size(); ++g) {
            std::string parte = m[g + 1].str();
            if (p.tipos[g] == 'd') {
                int64_t n = 0;
                auto r = std::from_chars(parte.data(), parte.data() + parte.size(), n);
                // Digits too large for int64 are passed on as text rather than lost.
                args.push_back(r.ec == std::errc() ? Variant(n) : Variant(parte));
            } else if (p.tipos[g] == 'f') {
                // `from_chars` reads only a point as decimal separator, so "1,5" has to become
                // "1.5" first.
                for (char& c : parte) {
                    if (c == ',') {
                        c = '.';
                    }
                }
                double d = 0.0;
                auto r = std::from_chars(parte.data(), parte.data() + parte.size(), d);
                args.push_back(r.ec == std::errc() ? Variant(d) : Variant(parte));
            } else {
                args.push_back(parte);
            }
        }
        return Variant{{"key", p.key}, {"args", args}};
    }
    return Variant::object();
}

// Text that `packet` does not recognise, such as a player's own words, comes back unchanged.
std::string UiLocale::render(std::string_view message) {
    if (message.empty()) {
        return {};
    }
    const Variant p = packet(message);
    if (p.empty()) {
        return std::string(message);
    }
    return text(engine::read_text(p, "key"), engine::read_array(p, "args"));
}

// A key sent along with the data wins, since it needs no guessing from the text; without a usable
// one the field's text goes through `render`.
std::string UiLocale::event(const Variant& data, std::string_view field) {
    const Variant* i18n = engine::field(data, "i18n");
    if (i18n && i18n->is_object()) {
        const std::string key = engine::read_text(*i18n, "key");
        if (!key.empty()) {
            return text(key, engine::read_array(*i18n, "args"));
        }
    }
    return render(engine::read_text(data, field));
}

// Works on a copy and leaves the original field in place, so a receiver can still fall back to it.
// Data that is not an object, or whose text is not recognised, is returned as it came.
Variant UiLocale::attach(const Variant& data, std::string_view field) {
    Variant copia = data;
    if (!copia.is_object()) {
        return copia;
    }
    const Variant p = packet(engine::read_text(data, field));
    if (!p.empty()) {
        copia["i18n"] = p;
    }
    return copia;
}

std::string UiLocale::resource_text(std::string_view definition_path, std::string_view field,
                                    std::string_view value) {
    install();
    // Read in place: the table holds every item's texts, and a window asks
    // for one per slot on each refresh.
    const Variant* recursos = engine::field(estado().manifest, "resources");
    const Variant* definicao = recursos ? engine::field(*recursos, definition_path) : nullptr;
    const std::string key = definicao ? engine::read_text(*definicao, field) : std::string();
    if (!key.empty()) {
        return text(key);
    }
    return render(value);
}

std::string UiLocale::resource_text(const Definition* definition, std::string_view field, std::string_view value) {
    if (!definition) {
        return {};
    }
    return resource_text(definition->resource_path(), field, value);
}

// For the three listed ids the key is built from the id: "mage" gives "CLASS_MAGE_NAME". Other ids
// are returned untouched, without a lookup or a warning.
std::string UiLocale::class_name_for(std::string_view id) {
    if (id != "knight" && id != "archer" && id != "mage") {
        return std::string(id);
    }
    std::string chave = "CLASS_";
    for (char c : id) {
        // `toupper` is undefined for negative values, which a plain char may hold, hence the cast.
        chave += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text(chave + "_NAME");
}

// `control` takes ownership of the binding; the returned pointer is for further setup and must not
// be deleted. The fields are filled before `add_child`, so the binding enters the tree complete.
LocalizedBinding* UiLocale::bind(engine::Node& control, std::string_view property, std::string_view key,
                                 Variant parameters, bool uppercase, bool format_numbers) {
    auto ligacao = std::make_unique<LocalizedBinding>();
    ligacao->property = property.empty() ? "text" : std::string(property);
    ligacao->key = std::string(key);
    ligacao->parameters = std::move(parameters);
    ligacao->uppercase = uppercase;
    ligacao->format_numbers = format_numbers;
    return control.add_child(std::move(ligacao));
}

// Locales other than these two get the base address itself.
std::string UiLocale::wiki_url() {
    const std::string l = locale();
    std::string url = estado().wiki_base;
    if (l == "pt_BR") {
        url += "pt-br/";
    } else if (l == "es") {
        url += "es/";
    }
    return url;
}

std::string UiLocale::amount(int64_t value) { return amount(value, locale() == "en" ? ',' : '.'); }

std::string UiLocale::amount(int64_t value, char separator) {
    const bool negativo = value < 0;
    // The magnitude as unsigned, so the smallest int64 has one too.
    uint64_t mag = negativo ? (~static_cast<uint64_t>(value) + 1) : static_cast<uint64_t>(value);
    std::string digitos = std::to_string(mag);
    std::string saida;
    const std::size_t n = digitos.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes in wherever the digits left are a multiple of three. For 1234567, n is
        // 7, so it falls before i = 1 and i = 4: "1,234,567". The test on `i` prevents a leading
        // one, as in "123".
        if (i > 0 && (n - i) % 3 == 0) {
            saida += separator;
        }
        saida += digitos[i];
    }
    return negativo ? "-" + saida : saida;
}

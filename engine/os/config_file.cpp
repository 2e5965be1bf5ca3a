/*
 * Reads and writes settings as text made of `[section]` headers and `key=value` lines, with values
 * in JSON plus words for infinities and NaN. `parse` fills a fresh dictionary of sections and
 * replaces `_secoes` only after the whole text is accepted, so a failed load leaves the earlier
 * settings intact. `to_text` writes that dictionary back in a form `parse` can read. For this to
 * hold, `set_value` refuses names and keys that the parser would trim or take for something else.
 * Keys that come before any header belong to the section named "".
 */
#include "engine/os/config_file.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "engine/os/files.hpp"

namespace engine {

namespace {

// Newline is absent because `parse` has already split on it; '\r' is here so that files with CRLF
// endings read the same.
constexpr std::string_view ESPACOS = " \t\r";

std::string_view trim(std::string_view texto) {
    const std::size_t inicio = texto.find_first_not_of(ESPACOS);
    if (inicio == std::string_view::npos) {
        return {};
    }
    // Finds something for certain, since a non-space character was found above.
    const std::size_t fim = texto.find_last_not_of(ESPACOS);
    return texto.substr(inicio, fim - inicio + 1);
}

bool has_outer_space(std::string_view texto) {
    return !texto.empty() && (ESPACOS.find(texto.front()) != std::string_view::npos ||
                              ESPACOS.find(texto.back()) != std::string_view::npos);
}

// Returns false so that a bool function can report and fail in one statement; `erro` may be null.
bool set_error(std::string* erro, std::string texto) {
    if (erro) {
        *erro = std::move(texto);
    }
    return false;
}

std::string format_real(double valor) {
    // JSON has no form for NaN or infinity, so these are written as words that `parse_value`
    // recognises.
    if (std::isnan(valor)) {
        return "nan";
    }
    if (std::isinf(valor)) {
        return valor < 0 ? "-inf" : "inf";
    }
    // The JSON dump is the shortest text that reads back to the same double.
    std::string texto = dump_json(Variant(valor), false);
    if (texto.find_first_of(".eE") == std::string::npos) {
        texto += ".0";  // so it reads back as a real, not an integer
    }
    return texto;
}

}  // namespace

// Outer spaces would be trimmed on reading and a line break would split the header. A ']' inside
// is allowed, as only the last one on the line closes it: "[a]b]" names "a]b". The empty name is
// valid and means the headerless section.
bool ConfigFile::is_valid_section_name(std::string_view section) {
    return section.find_first_of("\n\r") == std::string_view::npos && !has_outer_space(section);
}

bool ConfigFile::is_valid_key(std::string_view key) {
    // `parse` splits at the first '=', so a key "a=b" would come back as key "a" with "b" at the
    // front of its value.
    if (key.empty() || has_outer_space(key) || key.find_first_of("=\n\r") != std::string_view::npos) {
        return false;
    }
    // With one of these in front, the saved line would be read as a header or a comment.
    return key.front() != '[' && key.front() != ';' && key.front() != '#';
}

std::string ConfigFile::format_value(const Variant& value) {
    if (value.is_number_float()) {
        return format_real(value.get<double>());
    }
    // Booleans, integers, texts, arrays and dictionaries: compact JSON. Reals
    // inside arrays keep their '.', but a non-finite one inside becomes null,
    // which JSON cannot avoid.
    return dump_json(value, false);
}

std::optional<Variant> ConfigFile::parse_value(std::string_view text, std::string* erro) {
    const std::string_view valor = trim(text);
    if (valor.empty()) {
        set_error(erro, "missing value");
        return std::nullopt;
    }
    // Matched before the JSON parser sees them, since it has no such words.
    if (valor == "inf" || valor == "+inf") {
        return Variant(std::numeric_limits<double>::infinity());
    }
    if (valor == "-inf") {
        return Variant(-std::numeric_limits<double>::infinity());
    }
    if (valor == "nan") {
        return Variant(std::numeric_limits<double>::quiet_NaN());
    }
    std::string motivo;
    std::optional<Variant> lido = parse_json(valor, &motivo);
    // After a parse error `lido` is already empty, so the return at the end reports the failure.
    if (!lido) {
        set_error(erro, "value does not parse (" + motivo + ")");
    } else if (nests_deeper_than(*lido, MAX_NESTING)) {
        // Copying or writing it back would recurse once per level.
        set_error(erro, "value nests deeper than " + std::to_string(MAX_NESTING) + " levels");
        return std::nullopt;
    }
    return lido;
}

bool ConfigFile::load(const std::filesystem::path& path, std::string* erro) {
    std::string motivo;
    const std::optional<std::string> texto = files::read(path, &motivo);
    if (!texto) {
        return set_error(erro, motivo);
    }
    if (!parse(*texto, &motivo)) {
        return set_error(erro, path.string() + ": " + motivo);
    }
    return true;
}

bool ConfigFile::parse(std::string_view text, std::string* erro) {
    // Sections and keys are found through indexes of their own and appended
    // in place: looking each name up in the ordered dictionaries made a file
    // of many sections cost the square of their number.
    struct Lida {
        // Stays correct throughout the parse because sections are appended and not removed or
        // reordered.
        std::size_t posicao;                               // among the sections
        std::unordered_map<std::string, std::size_t> chaves;  // key -> position in the section
    };
    Variant novo = Variant::object();
    std::unordered_map<std::string, Lida> lidas;
    // Remains valid as more sections are added: an unordered_map does not move its elements when
    // it rehashes.
    Lida* secao = nullptr;  // none until a header or a headerless key
    const auto abrir = [&](const std::string& nome) -> Lida* {
        // The size before the append is the index the new section will have: 0 for the first, 1
        // for the next. A header seen again finds its earlier entry, so its keys join that
        // section.
        const auto [it, nova] = lidas.try_emplace(nome, Lida{novo.size(), {}});
        if (nova) {
            append_new_field(novo, nome, Variant::object());
        }
        return &it->second;
    };
    std::size_t numero = 0;
    std::size_t inicio = 0;
    // The `<=` allows a last, empty line after a final '\n'. With no newline left, `fim_linha` is
    // the size, and the + 1 below then ends the loop.
    while (inicio <= text.size()) {
        const std::size_t fim_linha = std::min(text.find('\n', inicio), text.size());
        const std::string_view linha = trim(text.substr(inicio, fim_linha - inicio));
        inicio = fim_linha + 1;
        ++numero;
        const std::string onde = "line " + std::to_string(numero) + ": ";

        // Comments are recognised only at the start of a line; a ';' or '#' after a value is
        // passed on as part of that value.
        if (linha.empty() || linha.front() == ';' || linha.front() == '#') {
            continue;
        }
        if (linha.front() == '[') {
            if (linha.size() < 2 || linha.back() != ']') {
                return set_error(erro, onde + "section header without a closing ']'");
            }
            const std::string_view nome = trim(linha.substr(1, linha.size() - 2));
            // The empty name is kept for headerless keys, so "[]" is refused.
            if (nome.empty()) {
                return set_error(erro, onde + "empty section name");
            }
            secao = abrir(std::string(nome));
            continue;
        }
        // Only the first '=' separates, so a value may contain more: `a="x=y"` gives the key a and
        // the text x=y.
        const std::size_t igual = linha.find('=');
        if (igual == std::string_view::npos) {
            return set_error(erro, onde + "expected key=value");
        }
        const std::string_view chave = trim(linha.substr(0, igual));
        if (!is_valid_key(chave)) {
            return set_error(erro, onde + "bad key \"" + std::string(chave) + "\"");
        }
        std::string motivo;
        std::optional<Variant> valor = parse_value(linha.substr(igual + 1), &motivo);
        if (!valor) {
            return set_error(erro, onde + "key \"" + std::string(chave) + "\": " + motivo);
        }
        if (valor->is_null()) {
            continue;  // null means "no value", as set_value treats it
        }
        if (!secao) {
            // Opened only when a headerless key has a value to store, so other files gain no ""
            // section.
            secao = abrir("");
        }
        // Steps to the section by its recorded position instead of searching for its name.
        Variant& chaves = std::next(novo.get_ref<Variant::object_t&>().begin(),
                                    static_cast<std::ptrdiff_t>(secao->posicao))->second;
        // As with sections, the size before the append is the new key's position.
        const auto [it, nova] = secao->chaves.try_emplace(std::string(chave), chaves.size());
        if (nova) {
            append_new_field(chaves, std::string(chave), std::move(*valor));
        } else {
            // A key given twice keeps its first place and its last value.
            std::next(chaves.get_ref<Variant::object_t&>().begin(), static_cast<std::ptrdiff_t>(it->second))->second =
                std::move(*valor);
        }
    }
    // The one place where `parse` touches the object; each error above returns before it.
    _secoes = std::move(novo);
    return true;
}

bool ConfigFile::save(const std::filesystem::path& path, std::string* erro) const {
    return files::write_atomic(path, to_text(), erro);
}

std::string ConfigFile::to_text() const {
    std::string texto;
    const auto escrever_chaves = [&texto](const Variant& chaves) {
        for (const auto& [chave, valor] : chaves.items()) {
            texto += chave;
            texto += '=';
            texto += format_value(valor);
            texto += '\n';
        }
    };
    // Headerless keys can only be read back as section "" from the top.
    if (const auto sem_nome = _secoes.find(""); sem_nome != _secoes.end()) {
        escrever_chaves(*sem_nome);
    }
    for (const auto& [nome, chaves] : _secoes.items()) {
        // Already written at the top, without a header.
        if (nome.empty()) {
            continue;
        }
        // Puts a blank line between sections but not at the start. With a=1 headerless and c=2 in
        // section b, the text is "a=1", a blank line, "[b]", "c=2".
        if (!texto.empty()) {
            texto += '\n';
        }
        texto += '[';
        texto += nome;
        texto += "]\n";
        escrever_chaves(chaves);
    }
    return texto;
}

// A null value removes the key, and the section too if that leaves it empty. Removing something
// absent still returns true; false means only that the section name or key is not valid.
bool ConfigFile::set_value(std::string_view section, std::string_view key, const Variant& value) {
    if (!is_valid_section_name(section) || !is_valid_key(key)) {
        return false;
    }
    const std::string nome(section);
    if (value.is_null()) {
        // Must come before the emptiness test, which looks at what remains.
        erase_section_key(section, key);
        if (const auto it = _secoes.find(nome); it != _secoes.end() && it->empty()) {
            _secoes.erase(it);
        }
        return true;
    }
    if (!_secoes.contains(nome)) {
        _secoes[nome] = Variant::object();
    }
    _secoes[nome][std::string(key)] = value;
    return true;
}

// Returns a copy, so changing the result does not affect the stored settings. `fallback` serves
// for a missing section as well as a missing key.
Variant ConfigFile::get_value(std::string_view section, std::string_view key, const Variant& fallback) const {
    const auto secao = _secoes.find(std::string(section));
    if (secao == _secoes.end()) {
        return fallback;
    }
    const auto valor = secao->find(std::string(key));
    return valor == secao->end() ? fallback : *valor;
}

bool ConfigFile::has_section(std::string_view section) const { return _secoes.contains(std::string(section)); }

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    const auto secao = _secoes.find(std::string(section));
    return secao != _secoes.end() && secao->contains(std::string(key));
}

// Includes "" when there is a headerless section, even though `to_text` writes no header for it.
std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> nomes;
    for (const auto& [nome, chaves] : _secoes.items()) {
        nomes.push_back(nome);
    }
    return nomes;
}

std::vector<std::string> ConfigFile::section_keys(std::string_view section) const {
    std::vector<std::string> nomes;
    const auto secao = _secoes.find(std::string(section));
    if (secao == _secoes.end()) {
        return nomes;
    }
    for (const auto& [chave, valor] : secao->items()) {
        nomes.push_back(chave);
    }
    return nomes;
}

void ConfigFile::erase_section(std::string_view section) { _secoes.erase(std::string(section)); }

// Leaves the section in place even when its last key goes; dropping an emptied section is an extra
// step in `set_value`. An unknown section is ignored.
void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    const auto secao = _secoes.find(std::string(section));
    if (secao != _secoes.end()) {
        secao->erase(std::string(key));
    }
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/utf8.hpp"
#include "src/core/saturating.hpp"
#include "src/rede/campo_estrito.hpp"

// The text and record rules that the world store's operations share. Names,
// e-mail addresses and subjects are compared in ASCII case: the name rule
// admits only ASCII, and e-mail addresses are stored as their provider sends
// them. The record readers work on either JSON type (tables are sorted, the
// records callers hand over keep their order) and never throw; they take a
// value of the right type as `CampoEstrito` does, and are lenient only where
// an older writer may have left another form.
namespace persistencia_texto {

inline bool espaco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

inline std::string_view aparado(std::string_view texto) { return engine::utf8::trim(texto); }

inline char minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string minusculas(std::string_view texto) {
    std::string saida(texto);
    for (char& c : saida) {
        c = minuscula(c);
    }
    return saida;
}

inline bool iguais_sem_caixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (minuscula(a[i]) != minuscula(b[i])) {
            return false;
        }
    }
    return true;
}

// Characters as a person counts them: code points (a stray byte counts as one).
inline std::size_t caracteres(std::string_view texto) { return engine::utf8::length(texto); }

// The key of a record in its table: the id in decimal.
inline std::string chave(int64_t id) { return std::to_string(id); }

// Decimal text as a whole int64, or none.
inline std::optional<int64_t> decimal(std::string_view texto) {
    if (texto.empty() || texto.size() > 20) {
        return std::nullopt;
    }
    std::size_t i = (texto[0] == '-') ? 1 : 0;
    if (i == texto.size()) {
        return std::nullopt;
    }
    uint64_t n = 0;
    for (; i < texto.size(); ++i) {
        if (texto[i] < '0' || texto[i] > '9') {
            return std::nullopt;
        }
        const auto digito = static_cast<uint64_t>(texto[i] - '0');
        if (n > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - digito) / 10) {
            return std::nullopt;
        }
        n = n * 10 + digito;
    }
    const auto valor = static_cast<int64_t>(n);
    return texto[0] == '-' ? -valor : valor;
}

template <class J>
const J* campo(const J& dict, std::string_view nome) {
    return CampoEstrito::campo(dict, nome);
}

// Numbers as integers wherever an integer is meant (a real is truncated,
// saturating), and decimal text as an older writer may have left it.
template <class J>
int64_t inteiro(const J& dict, std::string_view nome, int64_t fallback = 0) {
    const J* valor = campo(dict, nome);
    if (!valor) {
        return fallback;
    }
    if (const std::optional<int64_t> n = CampoEstrito::inteiro(*valor)) {
        return *n;
    }
    if (valor->is_number_unsigned()) {
        return std::numeric_limits<int64_t>::max();  // past int64: saturates
    }
    if (valor->is_number_float()) {
        return saturating_int64(valor->template get<double>());
    }
    if (valor->is_string()) {
        return decimal(valor->template get_ref<const std::string&>()).value_or(fallback);
    }
    return fallback;
}

template <class J>
std::string texto(const J& dict, std::string_view nome, std::string_view fallback = "") {
    std::string padrao(fallback);
    return CampoEstrito::texto(dict, nome, padrao).value_or(padrao);
}

template <class J>
bool booleano(const J& dict, std::string_view nome, bool fallback = false) {
    return CampoEstrito::booleano(dict, nome).value_or(fallback);
}

// A dictionary field as a copy, or an empty dictionary.
template <class J>
J dicionario(const J& dict, std::string_view nome) {
    const J* valor = campo(dict, nome);
    return (valor && valor->is_object()) ? *valor : J::object();
}

// An account's e-mail in the sense of the store: Google accounts only, the
// "email" field or else the "nome", trimmed and lower-cased; "" otherwise.
template <class J>
std::string email_da(const J& conta) {
    if (texto(conta, "provider") != "google") {
        return {};
    }
    const J* email = campo(conta, "email");
    return minusculas(aparado(email && email->is_string() ? email->template get<std::string>() : texto(conta, "nome")));
}

// A live character: a row without "deleted" true.
template <class J>
bool viva(const J& linha) {
    return linha.is_object() && !booleano(linha, "deleted", false);
}

// Drops a row's key from an index entry (a name, a subject, an id) and the
// entry once it holds no row.
template <class Indice, class Chave>
void tirar_do_indice(Indice& indice, const Chave& chave_do_indice, const std::string& chave_da_linha) {
    if (const auto it = indice.find(chave_do_indice); it != indice.end()) {
        it->second.erase(chave_da_linha);
        if (it->second.empty()) {
            indice.erase(it);
        }
    }
}

}  // namespace persistencia_texto

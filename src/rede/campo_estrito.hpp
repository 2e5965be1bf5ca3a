#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The strict reading of fields that come from outside: a peer's request, an
// entry of a stored record. A value is taken only as the type it came as: an
// integer is a signed one, or an unsigned one that fits in 64 signed bits; a
// real, a text or a boolean is no integer, and no text is a number. A field
// of the wrong type, or outside the range the caller gives, reads as nothing,
// and the caller refuses the request; a missing field reads as the caller's
// default, which may itself be nothing. Nothing here throws. The templates
// serve both JSON types: the store's tables are sorted, requests and records
// keep their order.
class CampoEstrito final {
public:
    static constexpr int64_t MENOR = std::numeric_limits<int64_t>::min();
    static constexpr int64_t MAIOR = std::numeric_limits<int64_t>::max();

    CampoEstrito() = delete;

    // The field `nome` of a dictionary; null for a missing field or no dictionary.
    template <class J>
    static const J* campo(const J& dict, std::string_view nome) {
        if (!dict.is_object()) {
            return nullptr;
        }
        const auto it = dict.find(std::string(nome));
        return it == dict.end() ? nullptr : &*it;
    }

    // A value as a whole int64, or nothing.
    template <class J>
    static std::optional<int64_t> inteiro(const J& valor) {
        if (valor.is_number_unsigned()) {
            const auto n = valor.template get<uint64_t>();
            return n > static_cast<uint64_t>(MAIOR) ? std::nullopt : std::optional<int64_t>(static_cast<int64_t>(n));
        }
        if (valor.is_number_integer()) {
            return valor.template get<int64_t>();
        }
        return std::nullopt;
    }

    template <class J>
    static std::optional<int64_t> inteiro(const J& dict, std::string_view chave,
                                          std::optional<int64_t> padrao = std::nullopt, int64_t minimo = MENOR,
                                          int64_t maximo = MAIOR) {
        const J* valor = campo(dict, chave);
        if (!valor) {
            return padrao;
        }
        const std::optional<int64_t> n = inteiro(*valor);
        return (n && *n >= minimo && *n <= maximo) ? n : std::nullopt;
    }

    template <class J>
    static std::optional<std::string> texto(const J& dict, std::string_view chave,
                                            std::optional<std::string> padrao = std::string()) {
        const J* valor = campo(dict, chave);
        if (!valor) {
            return padrao;
        }
        return valor->is_string() ? std::optional<std::string>(valor->template get<std::string>()) : std::nullopt;
    }

    template <class J>
    static std::optional<bool> booleano(const J& dict, std::string_view chave,
                                        std::optional<bool> padrao = std::nullopt) {
        const J* valor = campo(dict, chave);
        if (!valor) {
            return padrao;
        }
        return valor->is_boolean() ? std::optional<bool>(valor->template get<bool>()) : std::nullopt;
    }
};

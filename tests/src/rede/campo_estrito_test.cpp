/*
 * Pins down how single fields are read from a JSON object without any conversion between types.
 * Three outcomes are told apart: a value of the right type comes back as it is, a missing key
 * gives the caller's default, and a present value of the wrong type or out of range gives nullopt
 * even when there is a default. The case tables are templates over the JSON type, and the two
 * tests at the end run each of them on both types.
 */
#include "src/rede/campo_estrito.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/variant.hpp"

namespace {

constexpr int64_t MAIOR = std::numeric_limits<int64_t>::max();
constexpr int64_t MENOR = std::numeric_limits<int64_t>::min();
// 2^63, the first value that doesn't fit in int64_t. The cast comes before the addition because
// MAIOR + 1 in signed arithmetic would overflow.
constexpr uint64_t ALEM = static_cast<uint64_t>(MAIOR) + 1;

// Every row runs on both JSON types: requests keep their order, the store's
// tables are sorted, and the reading must not depend on which.
template <class J>
void inteiros() {
    struct Caso {
        const char* nome;
        J pedido;
        // The rows that must be refused carry the default 5, which lies inside their range: a
        // reader that fell back on the default for a bad value would return 5 and fail the row.
        std::optional<int64_t> padrao;
        int64_t minimo, maximo;
        std::optional<int64_t> lido;
    };
    // Both bounds are inclusive: with the range 1 to 10, 1 and 10 are read while 0 and 11 are
    // refused. A real is refused even when it is whole, as 7.0 is, and a list in place of the
    // object counts as a missing key, so it gives the default.
    const Caso CASOS[] = {
        {"an integer", J{{"n", 7}}, std::nullopt, MENOR, MAIOR, 7},
        {"a negative integer", J{{"n", -3}}, std::nullopt, MENOR, MAIOR, -3},
        {"the smallest integer", J{{"n", MENOR}}, std::nullopt, MENOR, MAIOR, MENOR},
        {"an unsigned integer that fits", J{{"n", static_cast<uint64_t>(MAIOR)}}, std::nullopt, MENOR, MAIOR, MAIOR},
        {"an unsigned integer past int64", J{{"n", ALEM}}, 5, MENOR, MAIOR, std::nullopt},
        {"the largest unsigned integer", J{{"n", std::numeric_limits<uint64_t>::max()}}, 5, MENOR, MAIOR, std::nullopt},
        {"a real", J{{"n", 7.0}}, 5, MENOR, MAIOR, std::nullopt},
        {"a text of digits", J{{"n", "7"}}, 5, MENOR, MAIOR, std::nullopt},
        {"a boolean", J{{"n", true}}, 5, MENOR, MAIOR, std::nullopt},
        {"null", J{{"n", nullptr}}, 5, MENOR, MAIOR, std::nullopt},
        {"a list", J{{"n", J::array({7})}}, 5, MENOR, MAIOR, std::nullopt},
        {"missing, with a default", J{{"m", 7}}, 5, MENOR, MAIOR, 5},
        {"missing, without a default", J{{"m", 7}}, std::nullopt, MENOR, MAIOR, std::nullopt},
        {"no dictionary at all", J::array({7}), 5, MENOR, MAIOR, 5},
        {"at the lower bound", J{{"n", 1}}, std::nullopt, 1, 10, 1},
        {"at the upper bound", J{{"n", 10}}, std::nullopt, 1, 10, 10},
        {"below the range", J{{"n", 0}}, 5, 1, 10, std::nullopt},
        {"above the range", J{{"n", 11}}, 5, 1, 10, std::nullopt},
        {"unsigned above the range", J{{"n", 11u}}, 5, 1, 10, std::nullopt},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CampoEstrito::inteiro(c.pedido, "n", c.padrao, c.minimo, c.maximo), c.lido);
    }
}

template <class J>
void textos_e_booleanos() {
    // Holds one key for each kind of value and leaves out "falta", which the rows use as the
    // missing key.
    const J pedido = {{"t", "oi"}, {"vazio", ""}, {"n", 7}, {"b", true}, {"f", false}, {"nulo", nullptr}};
    struct Texto {
        const char* nome;
        const char* chave;
        std::optional<std::string> padrao;
        std::optional<std::string> lido;
    };
    // An empty text is a value, not an absence: "vazio" must give "" and not the default "x",
    // while null is present with the wrong type and gives nullopt.
    const Texto TEXTOS[] = {
        {"a text", "t", std::string("x"), std::string("oi")},
        {"an empty text", "vazio", std::string("x"), std::string()},
        {"a number", "n", std::string("x"), std::nullopt},
        {"a boolean", "b", std::string("x"), std::nullopt},
        {"null", "nulo", std::string("x"), std::nullopt},
        {"missing, with a default", "falta", std::string("x"), std::string("x")},
        {"missing, without a default", "falta", std::nullopt, std::nullopt},
    };
    for (const Texto& c : TEXTOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CampoEstrito::texto(pedido, c.chave, c.padrao), c.lido);
    }
    // Has no default column, since the loop calls the reader without one; the default is checked
    // once after the loop.
    struct Booleano {
        const char* nome;
        const char* chave;
        std::optional<bool> lido;
    };
    const Booleano BOOLEANOS[] = {
        {"true", "b", true},
        {"false", "f", false},
        {"a number is no boolean", "n", std::nullopt},
        {"a text is no boolean", "t", std::nullopt},
        {"missing", "falta", std::nullopt},
    };
    for (const Booleano& c : BOOLEANOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CampoEstrito::booleano(pedido, c.chave), c.lido);
    }
    EXPECT_EQ(CampoEstrito::booleano(pedido, "falta", true), true);
}

TEST(CampoEstrito, an_integer_is_read_only_as_one_and_within_its_range) {
    inteiros<engine::Variant>();
    inteiros<nlohmann::json>();
}

TEST(CampoEstrito, a_text_or_a_boolean_is_read_only_as_itself) {
    textos_e_booleanos<engine::Variant>();
    textos_e_booleanos<nlohmann::json>();
}

}  // namespace

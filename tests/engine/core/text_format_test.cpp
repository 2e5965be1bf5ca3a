/*
 * Runs format_printf over a table of formats and arguments, comparing the text exactly or, where
 * no text is given, checking just that the output stays short. Bad input gives visible text
 * instead of a failure: missing and surplus arguments are marked, and unknown conversions are
 * copied as they stand.
 */
#include "engine/core/text_format.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

struct Caso {
    const char* nome;
    const char* formato;
    Variant args;
    // Null when only the size of the output matters, as with the huge width.
    const char* esperado;
};

TEST(TextFormat, formats_like_printf_over_variants) {
    // Precision on text counts bytes but keeps letters whole: "%.2s" of two two-byte letters gives
    // one. 1.25 is exact in binary, so "%.1f" meets a tie and rounds to the even digit, 1.2. The
    // smallest int64_t has no positive counterpart, so its sign cannot be handled by negating it.
    const Caso casos[] = {
        {"texto", "Ola, %s!", {"Ana"}, "Ola, Ana!"},
        {"inteiros", "%d/%d", {2, 3}, "2/3"},
        {"zeros a esquerda", "%02d:%02d", {7, 5}, "07:05"},
        {"real com precisao", "%.1f MiB", {1.25}, "1.2 MiB"},
        {"real padrao", "%f", {1.5}, "1.500000"},
        {"sinal", "%+d %+d", {5, -5}, "+5 -5"},
        {"largura a esquerda", "[%-4s]", {"ab"}, "[ab  ]"},
        {"largura a direita", "[%5d]", {-42}, "[  -42]"},
        {"zeros com sinal", "%05d", {-42}, "-0042"},
        {"hexadecimal", "%x", {255}, "ff"},
        {"por cento", "100%% de %d", {5}, "100% de 5"},
        {"menor inteiro", "%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"real em %s", "%s", {2.0}, "2.0"},
        {"inteiro em %s", "%s", {7}, "7"},
        {"texto numerico em %d", "%d", {"12"}, "12"},
        {"real em %d trunca", "%d", {3.9}, "3"},
        {"texto em %d fica como esta", "%d", {"Ana"}, "Ana"},
        {"inteiro em %f", "%.2f", {3}, "3.00"},
        {"precisao corta texto em letra inteira", "%.2s", {"\xc3\xa1\xc3\xa9"}, "\xc3\xa1"},
        {"argumento faltando", "%s e %d", {"a"}, "a e %!d(MISSING)"},
        {"argumentos sobrando", "%s", {"a", 1, "b"}, "a%!(EXTRA 1 b)"},
        {"conversao desconhecida", "%n%p%s", {"x"}, "%n%px"},
        {"por cento no fim", "50%", Variant::array(), "50%"},
        {"largura enorme limitada", "%999999d", {1}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<Variant> args(c.args.begin(), c.args.end());
        const std::string saida = format_printf(c.formato, args);
        if (c.esperado) {
            EXPECT_EQ(saida, c.esperado);
        } else {
            EXPECT_LE(saida.size(), 300u);
        }
    }
}

}  // namespace
}  // namespace engine

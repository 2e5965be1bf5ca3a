/*
 * Checks the UTF-8 helpers against tables of well-formed and broken text. There are two attitudes
 * to broken bytes: length and the case functions tolerate them, counting a stray byte as one and
 * leaving it as it is, whereas valid_length and is_valid refuse the whole text. filter stands
 * between the two and drops the broken bytes, so its output passes is_valid.
 */
#include "engine/core/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

struct CasoUtf8 {
    const char* nome;
    std::string texto;
    // In code points, not bytes: "ação" counts 4 but takes 6 bytes.
    std::size_t comprimento;
    std::string maiusculas;
};

const CasoUtf8 CASOS_UTF8[] = {
    {"ascii", "abc", 3, "ABC"},
    {"portuguese", "ação é você", 11, "AÇÃO É VOCÊ"},
    {"spanish", "niño ¿qué?", 10, "NIÑO ¿QUÉ?"},
    {"symbols stay", "★ × — → ←", 9, "★ × — → ←"},
    {"a stray byte counts as one", std::string("a\xFF") + "b", 3, std::string("A\xFF") + "B"},
    {"a cut sequence counts byte by byte", std::string("\xC3"), 1, std::string("\xC3")},
};

TEST(Utf8, counts_code_points_and_changes_the_case_of_accented_letters) {
    for (const CasoUtf8& c : CASOS_UTF8) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(utf8::length(c.texto), c.comprimento);
        EXPECT_EQ(utf8::to_upper(c.texto), c.maiusculas);
        // The case change is also checked backwards, so a row needs a text that is all lower case.
        EXPECT_EQ(utf8::to_lower(c.maiusculas), c.texto);
    }
    // Position and count are in code points, so the cut falls between letters. Asking left() for
    // more than there is gives the whole text.
    EXPECT_EQ(utf8::substr("ação", 1, 2), "çã");
    EXPECT_EQ(utf8::left("ação", 10), "ação");
    EXPECT_EQ(utf8::left("ação", 2), "aç");
    EXPECT_EQ(utf8::strip_controls("a\nb\tc\x1b"), "abc");
}

struct Estrito {
    const char* nome;
    std::string bytes;
    // Empty for malformed text, which keeps it apart from the valid empty text, whose length is 0.
    std::optional<std::size_t> esperado;
};

// What outside input is held to: only well-formed UTF-8 has a length.
TEST(Utf8, the_strict_length_refuses_every_malformed_text) {
    // A literal such as "\xc3" "a" is split because a hex escape takes in all the hex digits that
    // follow, and the letter a is one.
    const Estrito CASOS[] = {
        {"ascii", "abc", 3},
        {"vazio", "", 0},
        {"acentos", "a\xc3\xa7\xc3\xa3o", 4},
        {"emoji", "\xf0\x9f\x98\x80", 1},
        {"maior ponto", "\xf4\x8f\xbf\xbf", 1},
        {"continuacao solta", "\x80", std::nullopt},
        {"forma longa", "\xc0\xaf", std::nullopt},
        {"forma longa de tres", "\xe0\x80\xaf", std::nullopt},
        {"surrogate", "\xed\xa0\x80", std::nullopt},
        {"acima de U+10FFFF", "\xf4\x90\x80\x80", std::nullopt},
        {"byte que nunca abre", "a\xff", std::nullopt},
        {"cortado", "\xe2\x82", std::nullopt},
        {"continuacao trocada", "\xc3" "a", std::nullopt},
    };
    for (const Estrito& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(utf8::valid_length(c.bytes), c.esperado);
        EXPECT_EQ(utf8::is_valid(c.bytes), c.esperado.has_value());
    }
}

bool nao_e_espaco(char32_t c) { return c != U' '; }

TEST(Utf8, filter_keeps_whole_well_formed_code_points_only) {
    struct Filtro {
        const char* nome;
        std::string bytes;
        // Chooses which well-formed code points stay; null keeps all of them. Broken bytes go in
        // either case.
        bool (*fica)(char32_t);
        std::string esperado;
    };
    // After a broken lead byte, reading goes on at the very next byte: in "\xe2" "ab" just the
    // first byte is lost, though it announces a sequence of three.
    const Filtro CASOS[] = {
        {"everything kept", "a\xc3\xa7\xf0\x9f\x98\x80", nullptr, "a\xc3\xa7\xf0\x9f\x98\x80"},
        {"chosen code points go", "a b\xc3\xa7 c", nao_e_espaco, "ab\xc3\xa7" "c"},
        {"a stray continuation", "a\x80" "b", nullptr, "ab"},
        {"a byte that never leads", "\xff" "a\xfe", nullptr, "a"},
        {"an overlong form", "\xc0\xaf" "a", nullptr, "a"},
        {"a surrogate", "\xed\xa0\x80" "a", nullptr, "a"},
        {"past U+10FFFF", "\xf4\x90\x80\x80" "a", nullptr, "a"},
        {"cut at the end", "a\xf0\x9f\x98", nullptr, "a"},
        {"a broken lead never takes the next character", "\xe2" "ab", nullptr, "ab"},
    };
    for (const Filtro& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const std::string saida = utf8::filter(c.bytes, c.fica);
        EXPECT_EQ(saida, c.esperado);
        EXPECT_TRUE(utf8::is_valid(saida));
    }
}

TEST(Utf8, cuts_by_bytes_on_whole_code_points_and_trims_blanks) {
    struct Corte {
        const char* texto;
        std::size_t bytes;
        const char* esperado;
    };
    // The limit is in bytes and is rounded down to a whole code point. In "ação" the letters end
    // at bytes 1, 3, 5 and 6, so a limit of 4 gives "aç"; a four-byte emoji cut at 3 leaves
    // nothing.
    const Corte CORTES[] = {
        {"ação", 0, ""},
        {"ação", 1, "a"},
        {"ação", 2, "a"},  // the second byte is inside "ç"
        {"ação", 3, "aç"},
        {"ação", 4, "aç"},
        {"ação", 99, "ação"},
        {"\xf0\x9f\x98\x80!", 3, ""},
    };
    for (const Corte& c : CORTES) {
        SCOPED_TRACE(std::string(c.texto) + " / " + std::to_string(c.bytes));
        EXPECT_EQ(utf8::left_bytes(c.texto, c.bytes), c.esperado);
    }
    // Tabs and line ends count as blanks at both ends; blanks inside the text stay.
    EXPECT_EQ(utf8::trim("  \t olá \r\n"), "olá");
    EXPECT_EQ(utf8::trim(" \n "), "");
    EXPECT_EQ(utf8::trim("a b"), "a b");
}

}  // namespace
}  // namespace engine

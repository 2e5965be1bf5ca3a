/*
 * Checks two functions of Conversa that are called without an object: limpar, which cleans one
 * line of text, and quem_ouve, which picks the peers within range of a point. A table pairs each
 * dirty line with the exact text expected back, and a separate test fixes the order of cleaning
 * and capping. The range test compares whole id lists, so order counts as well as membership.
 */
#include "src/rede/conversa.hpp"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/utf8.hpp"

namespace {

struct CasoDeLimpeza {
    const char* nome;
    std::string linha;
    std::string limpa;
};

TEST(ConversaTexto, limpar_leaves_valid_visible_text_of_at_most_200_characters) {
    const std::string duzentos_e_cinquenta(250, 'a');
    // Each "ç" takes two bytes in UTF-8, so this is 210 characters in 420 bytes; a cap of 200
    // bytes would keep only 100 of them.
    const std::string acentos_demais = [] {
        std::string t;
        for (int i = 0; i < 210; ++i) {
            t += "ç";
        }
        return t;
    }();
    // Some literals are split because a hex escape takes in every hex digit after it: "\x9fa"
    // would be one oversized escape, not a byte and a letter.
    const CasoDeLimpeza CASOS[] = {
        {"plain", "ola", "ola"},
        {"blanks around", "  \t ola mundo \n ", "ola mundo"},
        {"only blanks and line breaks", " \r\n\t  \n", ""},
        {"empty", "", ""},
        {"controls inside", "o\tl\na\x1b", "ola"},
        {"a control between blanks leaves the blanks to trim", " \x01 ola \x02 ", "ola"},
        {"DEL", "o\x7fla", "ola"},
        {"C1 controls", "o\xc2\x80l\xc2\x9f" "a", "ola"},
        {"the first character after C1 stays", "\xc2\xa0ola", "\xc2\xa0ola"},
        {"right-to-left override", "ola \xe2\x80\xae" "dlrow", "ola dlrow"},
        {"every embedding and override", "\xe2\x80\xaa" "a\xe2\x80\xab" "b\xe2\x80\xac" "c\xe2\x80\xad" "d", "abcd"},
        {"isolates", "\xe2\x81\xa6" "a\xe2\x81\xa7" "b\xe2\x81\xa8" "c\xe2\x81\xa9", "abc"},
        {"bidirectional marks", "a\xe2\x80\x8e" "b\xe2\x80\x8f" "c\xd8\x9c", "abc"},
        {"zero-width characters", "a\xe2\x80\x8b" "b\xe2\x80\x8c" "c\xe2\x80\x8d" "d\xe2\x81\xa0" "e\xef\xbb\xbf", "abcde"},
        {"only invisible characters", "\xe2\x80\x8b\xe2\x80\xae\xef\xbb\xbf", ""},
        {"a stray byte", "o\xffla", "ola"},
        {"a cut sequence", "ola\xe2\x82", "ola"},
        {"an overlong slash", "a\xc0\xaf" "b", "ab"},
        {"an encoded surrogate", "a\xed\xa0\x80" "b", "ab"},
        {"a broken lead keeps what follows", "\xc3" "a", "a"},
        {"accents and emoji stay", "ação ☺ \xf0\x9f\x98\x80", "ação ☺ \xf0\x9f\x98\x80"},
        {"250 characters keep 200", duzentos_e_cinquenta, std::string(200, 'a')},
        {"the cap counts characters, not bytes", acentos_demais, engine::utf8::left(acentos_demais, 200)},
    };
    for (const CasoDeLimpeza& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const std::string limpa = Conversa::limpar(c.linha);
        EXPECT_EQ(limpa, c.limpa);
        EXPECT_TRUE(engine::utf8::is_valid(limpa));
    }
}

TEST(ConversaTexto, invisible_characters_never_count_toward_the_cap) {
    std::string linha;
    // These 300 characters stand ahead of the letters, so cutting to 200 before removing them
    // would leave nothing.
    for (int i = 0; i < 300; ++i) {
        linha += "\xe2\x80\x8b";  // zero width space
    }
    linha += std::string(5, 'b');
    EXPECT_EQ(Conversa::limpar(linha), "bbbbb");
}

TEST(ConversaTexto, quem_ouve_keeps_the_peers_in_range_in_list_order) {
    // From {10, 10}, ids 5 and 3 are exactly 30 away on x and are heard, while 4 and 6 are 31 away
    // on one axis and are not.
    const std::vector<Conversa::Candidato> candidatos = {
        {5, {40, 10}}, {2, {10, 10}}, {3, {-20, 10}}, {4, {-21, 10}}, {6, {10, 41}}, {7, {25, -5}},
    };
    EXPECT_EQ(Conversa::quem_ouve({10, 10}, candidatos), (std::vector<int>{5, 2, 3, 7}));
    EXPECT_EQ(Conversa::quem_ouve({10, 10}, candidatos, 0), (std::vector<int>{2}));
    EXPECT_EQ(Conversa::ALCANCE, 30);
    EXPECT_TRUE(Conversa::quem_ouve({0, 0}, {}).empty());
}

}  // namespace

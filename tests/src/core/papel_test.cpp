/*
 * Checks which roles hold authority and which are networked.
 */
#include "src/core/papel.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Papel, autoridade_e_rede) {
    struct Caso { Papel::Qual papel; bool manda; bool em_rede; };
    const Caso casos[] = {
        {Papel::Qual::SOZINHO, true, false},
        {Papel::Qual::SERVIDOR, true, true},
        {Papel::Qual::CLIENTE, false, true},
    };
    EXPECT_EQ(Papel::atual(), Papel::Qual::SOZINHO);
    for (const Caso& c : casos) {
        Papel::definir(c.papel);
        EXPECT_EQ(Papel::manda(), c.manda);
        EXPECT_EQ(Papel::em_rede(), c.em_rede);
    }
    // The role is shared static state, so it goes back to the value that the first check expects.
    Papel::definir(Papel::Qual::SOZINHO);
}

}  // namespace

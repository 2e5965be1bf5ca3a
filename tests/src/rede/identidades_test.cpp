/*
 * Checks a registry that gives nodes ids counting up from 1 and finds a node again by its id. Each
 * test owns its nodes through unique_ptr, so a reset kills a node while the registry still has its
 * id on record. An entry for a dead node goes away either when that id is looked up or in a sweep,
 * and its number is not handed out again.
 */
#include "src/rede/identidades.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Node;

std::unique_ptr<Node> corpo() { return std::make_unique<Node>("Corpo"); }

TEST(Identidades, ids_em_ordem_a_partir_de_1) {
    Identidades ids;
    auto a = corpo();
    auto b = corpo();
    EXPECT_EQ(ids.nome_de(a.get()), 1);
    EXPECT_EQ(ids.nome_de(b.get()), 2);
    EXPECT_EQ(ids.nome_de(a.get()), 1);
    EXPECT_EQ(ids.nome_de(b.get()), 2);
    EXPECT_EQ(ids.no_de(1), a.get());
    EXPECT_EQ(ids.no_de(2), b.get());
}

TEST(Identidades, ninguem) {
    Identidades ids;
    EXPECT_EQ(ids.nome_de(nullptr), Identidades::NINGUEM);
    EXPECT_EQ(ids.no_de(Identidades::NINGUEM), nullptr);
    EXPECT_EQ(ids.no_de(-1), nullptr);
    EXPECT_EQ(ids.no_de(99), nullptr);
    auto a = corpo();
    EXPECT_EQ(ids.nome_de(a.get()), 1);  // asking for nobody hands out nothing
}

TEST(Identidades, um_id_nunca_volta) {
    Identidades ids;
    auto a = corpo();
    auto b = corpo();
    ASSERT_EQ(ids.nome_de(a.get()), 1);
    ASSERT_EQ(ids.nome_de(b.get()), 2);
    a.reset();
    EXPECT_EQ(ids.limpar_os_mortos(), 1);
    // The allocator may place c at the address a had. It must still get 3, not the 1 that belonged
    // to the dead node.
    auto c = corpo();
    EXPECT_EQ(ids.nome_de(c.get()), 3);
    EXPECT_EQ(ids.no_de(1), nullptr);
    EXPECT_EQ(ids.no_de(3), c.get());
}

TEST(Identidades, no_de_um_morto_esquece_o_id) {
    Identidades ids;
    auto a = corpo();
    ASSERT_EQ(ids.nome_de(a.get()), 1);
    a.reset();
    EXPECT_EQ(ids.quantos(), 1u);
    // The lookup itself drops the dead entry: the count falls from 1 to 0, which leaves the later
    // sweep nothing to count.
    EXPECT_EQ(ids.no_de(1), nullptr);
    EXPECT_EQ(ids.quantos(), 0u);
    EXPECT_EQ(ids.no_de(1), nullptr);
    EXPECT_EQ(ids.limpar_os_mortos(), 0);
}

TEST(Identidades, limpar_os_mortos_conta_os_esquecidos) {
    Identidades ids;
    auto a = corpo();
    auto b = corpo();
    auto c = corpo();
    auto vivo = corpo();
    for (Node* n : {a.get(), b.get(), c.get(), vivo.get()}) {
        ids.nome_de(n);
    }
    EXPECT_EQ(ids.limpar_os_mortos(), 0);
    a.reset();
    b.reset();
    c.reset();
    EXPECT_EQ(ids.limpar_os_mortos(), 3);
    EXPECT_EQ(ids.limpar_os_mortos(), 0);
    EXPECT_EQ(ids.quantos(), 1u);
    EXPECT_EQ(ids.nome_de(vivo.get()), 4);
    EXPECT_EQ(ids.no_de(4), vivo.get());
}

TEST(Identidades, um_no_filho_liberado_com_o_pai) {
    Identidades ids;
    auto pai = corpo();
    Node* filho = pai->add_child(corpo());
    const int64_t id = ids.nome_de(filho);
    EXPECT_EQ(ids.no_de(id), filho);
    // Freeing the parent frees the child it owns, so the id must stop resolving without the child
    // being released directly.
    pai.reset();
    EXPECT_EQ(ids.no_de(id), nullptr);
}

}  // namespace

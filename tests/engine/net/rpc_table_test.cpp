/*
 * Checks an RpcTable from both ends: encode for what a sender may write, decode for what a
 * receiver accepts, declare and hash for the contract the two share. The arrival tests pack calls
 * with cru, which applies none of the table's rules, so decode meets bytes that encode would
 * refuse to write. In a call the name comes first and its arguments follow, and a refusal leaves
 * its reason in motivo.
 */
#include "engine/net/rpc_table.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/net/wire_value.hpp"

namespace engine {
namespace {

// The number after a kind is its limit: at most 6 bytes, 5 code points of text, 2 list items or 8
// dictionary keys. Arguments without a number, such as those of social, fall back on limits the
// table sets for the whole call.
RpcTable tabela() {
    RpcTable t;
    t.declare({"pedir", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0, {{RpcKind::BYTES, 6}}});
    t.declare({"voce_e", RpcMode::AUTHORITY, RpcTransfer::RELIABLE, 0, {{RpcKind::INT}}});
    t.declare({"mirar", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1, {{RpcKind::INT}, {RpcKind::CELL}}});
    t.declare({"chat", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1, {{RpcKind::TEXT, 5}, {RpcKind::LIST, 2}}});
    t.declare({"conta", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0, {{RpcKind::DICT, 8}}});
    t.declare({"social", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0, {{RpcKind::DICT}, {RpcKind::ANY}}});
    t.declare({"estado", RpcMode::AUTHORITY, RpcTransfer::RELIABLE, 0, {{RpcKind::LIST}}});
    return t;
}

// A foreign encoder: writes whatever it is given, invalid UTF-8 included.
std::string cru(const Variant& chamada) {
    const std::vector<uint8_t> b = Variant::to_msgpack(chamada);
    return std::string(b.begin(), b.end());
}

Variant dicionario(int chaves) {
    Variant d = Variant::object();
    for (int i = 0; i < chaves; ++i) {
        d["k" + std::to_string(i)] = i;
    }
    return d;
}

// Counts grow as listas + listas * itens: 40 lists of 30 make 1240 entries and 30 of 30 make 930,
// which puts the two cases on either side of a client call's limit.
Variant lista_de_listas(int listas, int itens) {
    Variant fora = Variant::array();
    for (int i = 0; i < listas; ++i) {
        fora.push_back(Variant(std::vector<int>(static_cast<std::size_t>(itens), 1)));
    }
    return fora;
}

// Lists inside lists, `niveis` deep.
Variant aninhado(int niveis) {
    // With niveis at 2 the result is [[1]]. The call itself adds its own list around it, so the
    // depth the decoder sees is greater than niveis.
    Variant v = 1;
    for (int i = 0; i < niveis; ++i) {
        v = Variant::array({v});
    }
    return v;
}

struct Chegada {
    const char* nome;
    std::string bytes;
    int sender;
    bool aceito;
};

TEST(RpcTable, every_arrival_check_can_fail) {
    const RpcTable t = tabela();
    // Refused cases stay close to an accepted one, so that the rule in question is what decides:
    // voce_e with 3 passes from sender 1 and fails from sender 2. The state of 100 lists of 100,
    // over ten thousand entries, passes for estado, which the server alone may call, while a
    // client's social is refused at 1240.
    const Chegada CASOS[] = {
        {"intencao boa", *t.encode("pedir", Variant::array({Variant::binary({1, 2, 3, 4, 5, 6})})), 2, true},
        {"bytes demais", cru(Variant::array({"pedir", Variant::binary(std::vector<uint8_t>(7, 0))})), 2, false},
        {"texto no lugar de bytes", cru(Variant::array({"pedir", "abcdef"})), 2, false},
        {"sem argumentos", cru(Variant::array({"pedir"})), 2, false},
        {"argumento a mais", cru(Variant::array({"voce_e", 3, 4})), 1, false},
        {"autoridade do servidor", cru(Variant::array({"voce_e", 3})), 1, true},
        {"autoridade forjada por cliente", cru(Variant::array({"voce_e", 3})), 2, false},
        {"real no lugar de inteiro", cru(Variant::array({"voce_e", 3.0})), 1, false},
        {"celula boa", cru(Variant::array({"mirar", 1, make_cell(2, 3)})), 2, true},
        {"celula com chave a mais", cru(Variant::array({"mirar", 1, {{"x", 1}, {"y", 2}, {"z", 3}}})), 2, false},
        {"celula real", cru(Variant::array({"mirar", 1, {{"x", 1.5}, {"y", 2}}})), 2, false},
        {"texto de 5 pontos de codigo", cru(Variant::array({"chat", "\xc3\xa7\xc3\xa7\xc3\xa7\xc3\xa7\xc3\xa7", Variant::array()})), 2, true},
        {"texto de 6", cru(Variant::array({"chat", "abcdef", Variant::array()})), 2, false},
        {"texto invalido", cru(Variant::array({"chat", "\xff", Variant::array()})), 2, false},
        {"lista longa", cru(Variant::array({"chat", "a", Variant::array({1, 2, 3})})), 2, false},
        {"nome desconhecido", cru(Variant::array({"explodir"})), 2, false},
        {"nome que nao e texto", cru(Variant::array({7})), 2, false},
        {"nao e lista", cru(Variant("pedir")), 2, false},
        {"lixo", std::string("\xc1\x00", 2), 2, false},
        {"dicionario no teto", cru(Variant::array({"conta", dicionario(8)})), 2, true},
        {"dicionario acima do teto do argumento", cru(Variant::array({"conta", dicionario(9)})), 2, false},
        {"dicionario acima do teto da chamada", cru(Variant::array({"social", dicionario(65), 0})), 2, false},
        {"entradas demais aninhadas", cru(Variant::array({"social", Variant::object(), lista_de_listas(40, 30)})), 2, false},
        {"entradas que cabem", cru(Variant::array({"social", Variant::object(), lista_de_listas(30, 30)})), 2, true},
        {"estado grande do servidor", cru(Variant::array({"estado", lista_de_listas(100, 100)})), 1, true},
        {"aninhado demais", cru(Variant::array({"social", Variant::object(), aninhado(16)})), 2, false},
        {"aninhado no limite", cru(Variant::array({"social", Variant::object(), aninhado(14)})), 2, true},
        {"UTF-8 invalido num dicionario", cru(Variant::array({"conta", {{"nome", "a\xff"}}})), 2, false},
        {"UTF-8 invalido numa chave", cru(Variant::array({"conta", {{"\xc0\xaf", 1}}})), 2, false},
        {"UTF-8 invalido numa lista", cru(Variant::array({"chat", "a", Variant::array({"\xed\xa0\x80"})})), 2, false},
        {"UTF-8 invalido em qualquer", cru(Variant::array({"social", Variant::object(), {{"k", {"\x80"}}}})), 2, false},
    };
    for (const Chegada& c : CASOS) {
        SCOPED_TRACE(c.nome);
        std::string motivo;
        const std::optional<RpcCall> call = t.decode(c.bytes, c.sender, motivo);
        EXPECT_EQ(call.has_value(), c.aceito) << motivo;
        // A refusal has to say why and an acceptance has to leave motivo empty, so callers may not
        // see one without the other.
        EXPECT_EQ(motivo.empty(), c.aceito);
    }
}

TEST(RpcTable, the_sender_is_checked_before_it_sends) {
    const RpcTable t = tabela();
    EXPECT_FALSE(t.encode("mirar", Variant::array({1})));
    EXPECT_FALSE(t.encode("nada", Variant::array()));
    EXPECT_TRUE(t.encode("mirar", Variant::array({1, make_cell(0, 0)})));
    // What the receiver would refuse is never written: no invalid str on the wire.
    EXPECT_FALSE(t.encode("social", Variant::array({Variant{{"nome", "a\xff"}}, 0})));
    EXPECT_FALSE(t.encode("social", Variant::array({Variant::object(), Variant{{"\xff", 1}}})));
    // 65 keys are too many even though social sets no limit of its own; decode refuses the same
    // call on arrival.
    EXPECT_FALSE(t.encode("social", Variant::array({dicionario(65), 0})));
}

// An account call stuffed with thousands of keys is refused by its name's
// limits, before a single key is built.
TEST(RpcTable, a_call_with_thousands_of_keys_is_refused_by_its_limits) {
    const RpcTable t = tabela();
    // MessagePack states the number of pairs ahead of them, so the count of 11000 can be refused
    // before the first key is read.
    const std::string ataque = cru(Variant::array({"social", dicionario(11000), 0}));
    std::string motivo;
    EXPECT_FALSE(t.decode(ataque, 2, motivo));
    EXPECT_EQ(motivo, "social: too many keys in a dictionary");
}

TEST(RpcTable, the_hash_follows_the_contract_not_the_order) {
    RpcTable a = tabela();
    RpcTable b;
    for (auto it = a.calls().rbegin(); it != a.calls().rend(); ++it) {
        ASSERT_TRUE(b.declare(*it));
    }
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(b.declare(a.calls()[0]));  // a repeated name
    RpcTable c;
    for (RpcDecl d : a.calls()) {
        if (d.name == "voce_e") {
            // A copy of the declaration is changed, so a stays as it was. Moving one call from
            // channel 0 to 1 is enough to make the two ends incompatible.
            d.channel = 1;
        }
        c.declare(d);
    }
    EXPECT_NE(a.hash(), c.hash());
}

TEST(RpcTable, trailing_arguments_with_defaults_may_be_left_out) {
    RpcTable t;
    ASSERT_TRUE(t.declare({"npc", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1,
                           {{RpcKind::TEXT, 24}, {RpcKind::INT, 0, Variant(0)}, {RpcKind::TEXT, 80, Variant("")}}}));
    struct Caso {
        const char* nome;
        Variant chamada;
        // What must reach the receiver after the defaults are filled in, without the name; empty
        // when the call must be refused.
        std::optional<Variant> chega;
    };
    // Arguments are matched by position and can be left out from the end only. In npc, a, b the
    // text b lands on the integer's place and is refused, not moved on to the third.
    const Caso CASOS[] = {
        {"completa", Variant::array({"npc", "vender", 3, "pocao"}), Variant::array({"vender", 3, "pocao"})},
        {"sem o item", Variant::array({"npc", "vender", 3}), Variant::array({"vender", 3, ""})},
        {"so a acao", Variant::array({"npc", "interagir"}), Variant::array({"interagir", 0, ""})},
        {"sem a acao", Variant::array({"npc"}), std::nullopt},
        {"argumento a mais", Variant::array({"npc", "a", 1, "b", 2}), std::nullopt},
        {"padrao no lugar errado", Variant::array({"npc", "a", "b"}), std::nullopt},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        std::string motivo;
        const std::optional<RpcCall> call = t.decode(cru(c.chamada), 2, motivo);
        ASSERT_EQ(call.has_value(), c.chega.has_value()) << motivo;
        if (call) {
            EXPECT_EQ(call->args, *c.chega);
        }
    }
    // A default before a required argument could never be left out.
    EXPECT_FALSE(t.declare({"torto", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0,
                            {{RpcKind::INT, 0, Variant(1)}, {RpcKind::INT}}}));
    // Defaults are part of the contract both ends must share.
    RpcTable sem_padrao;
    // The same name, kinds and limits without the two defaults, so the defaults alone have to
    // account for the different hash.
    sem_padrao.declare({"npc", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1,
                        {{RpcKind::TEXT, 24}, {RpcKind::INT}, {RpcKind::TEXT, 80}}});
    EXPECT_NE(t.hash(), sem_padrao.hash());
}

}  // namespace
}  // namespace engine

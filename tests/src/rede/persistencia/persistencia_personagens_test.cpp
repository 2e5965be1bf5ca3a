/*
 * Checks the rules the store keeps for characters and friend lists, from the name rule and
 * creation to batch saves, offline experience and failed writes. Apart from the pure name rule, a
 * test builds its own Mundo, fills tables through contas_em, escrever or the store itself, then
 * compares what m.store() answers with what is stored. Ids are handed out from 1 in a new world,
 * so the order of the creation calls fixes the ids that later lines use. Refusals are often paired
 * with a check that the table is unchanged, and m.arquivos makes a chosen write fail.
 */
#include <gtest/gtest.h>

#include "src/rede/persistencia/persistencia.hpp"
#include "tests/src/admin/diario_de_teste.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"

namespace {

using mundo_de_teste::ArquivosComFalhas;
using mundo_de_teste::Mundo;
using Passo = ArquivosComFalhas::Passo;
using Tabela = Persistencia::Tabela;
using engine::Variant;

// Accounts 1 and 2 are Google accounts of one e-mail, 3 of another, 4 a
// password account.
void contas_em(Mundo& m) {
    // Account 2 has no email field and its name differs in case and by a trailing space, so it
    // joins account 1 only if the store falls back to the name and normalizes it. Account 4 has
    // the very same name as account 1 but no provider, which must keep it out of that group.
    m.escrever("contas.json", R"({
        "1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com", "email": "ana@ex.com"},
        "2": {"id": 2, "provider": "google", "google_sub": "b", "nome": "ANA@ex.com "},
        "3": {"id": 3, "provider": "google", "google_sub": "c", "nome": "bia@ex.com", "email": "bia@ex.com"},
        "4": {"id": 4, "nome": "ana@ex.com", "senha_esquema": 1}
    })");
}

TEST(PersistenciaNomes, the_name_rule) {
    struct Caso {
        const char* nome;
        bool valido;
    };
    // Length counts after trimming and runs from 3 to 20. The row with bytes C3 A3 is four bytes
    // long, so it passes on length and is refused for its letters alone.
    const Caso CASOS[] = {
        {"Ana", true},
        {"  Ana  ", true},           // trimmed first
        {"Al", false},               // two letters
        {"1Ana", false},             // begins with a digit
        {"_Ana", false},
        {"Ana  Bia", false},         // two spaces
        {"Ana_x 2nd", true},         // a later word may begin with a digit
        {"Ana _x", true},
        {"Abcdefghijklmnopqrst", true},   // 20
        {"Abcdefghijklmnopqrstu", false}, // 21
        {"Ana-Bia", false},
        {"An\xc3\xa3", false},       // no letters outside ASCII
        {"Ana\tBia", false},
        {"", false},
        {"   ", false},
    };
    for (const Caso& c : CASOS) {
        // Names the row in a failure message; with EXPECT below, one bad row does not stop the
        // others from running.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Persistencia::nick_valido(c.nome), c.valido);
    }
}

TEST(PersistenciaPersonagens, creation_makes_a_fresh_row) {
    Mundo m;
    contas_em(m);
    ASSERT_EQ(m.store().criar_personagem(1, "  Ana Maria ", "knight"), 1);
    const Variant linha = m.store().carregar_personagem(1);
    // Compares the whole row, so a field added to or dropped from new characters fails here until
    // this list is updated. The name is stored trimmed, with its inner space kept.
    EXPECT_EQ(linha, Variant({{"classe", "knight"},
                              {"conta_id", 1},
                              {"corpo", Variant::object()},
                              {"id", 1},
                              {"level", 1},
                              {"mapa", ""},
                              {"nome", "Ana Maria"},
                              {"x", 0},
                              {"xp", 0},
                              {"y", 0}}));
}

TEST(PersistenciaPersonagens, creation_refusals_in_order) {
    struct Caso {
        const char* nome;
        int64_t conta;
        const char* personagem;
        const char* classe;
    };
    // Account 1 already has "Ana" and "Bia"; "Cris" of account 2 shares its e-mail.
    const Caso CASOS[] = {
        {"a bad name, even on an unknown account", 99, "1x", "knight"},
        {"an unknown account", 99, "Nova", "knight"},
        {"a class outside the three", 3, "Nova", "druid"},
        {"a class that is not playable", 3, "Nova", "archer"},
        {"three live characters counted by e-mail", 1, "Nova", "knight"},
        {"a live name in another case", 3, "aNA", "mage"},
        {"a live name with spaces around", 3, "  bia ", "mage"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // A new world for each case, so the ids 1, 2 and 3 asserted below hold and no case
        // inherits rows from the one before.
        Mundo m;
        contas_em(m);
        ASSERT_EQ(m.store().criar_personagem(1, "Ana", "knight"), 1);
        ASSERT_EQ(m.store().criar_personagem(1, "Bia", "mage"), 2);
        // Brings the e-mail shared by accounts 1 and 2 to three live characters, 2 + 1, although
        // account 1 owns only two. Account 3 owns none, so its cases cannot be refused by the
        // limit, and "Nova" matches no existing name.
        ASSERT_EQ(m.store().criar_personagem(2, "Cris", "mage"), 3);
        const std::string antes = m.conteudo("personagens.json");
        // All refusals give the same -1; the comparison after it shows that a refused creation
        // leaves the stored table as it was.
        EXPECT_EQ(m.store().criar_personagem(c.conta, c.personagem, c.classe), -1);
        EXPECT_EQ(m.conteudo("personagens.json"), antes);
    }
}

TEST(PersistenciaPersonagens, a_deleted_name_is_free_again_and_its_id_stays_taken) {
    Mundo m;
    contas_em(m);
    ASSERT_EQ(m.store().criar_personagem(3, "Ana", "knight"), 1);
    EXPECT_FALSE(m.store().excluir_personagem(1, 1));  // another account's
    EXPECT_TRUE(m.store().excluir_personagem(3, 1));
    // Deleting is not idempotent in its answer: a row already marked deleted gives false, just
    // like the id 9 that never existed.
    EXPECT_FALSE(m.store().excluir_personagem(3, 1));
    EXPECT_FALSE(m.store().excluir_personagem(3, 9));
    EXPECT_EQ(m.store().carregar_personagem(1), Variant::object());
    // Reads the raw table, because carregar_personagem answers an empty object for a deleted row.
    // The row itself stays, marked and stamped with the time.
    const Tabela linha = m.store()._ler(Persistencia::PERSONAGENS)["1"];
    EXPECT_EQ(linha["deleted"], true);
    EXPECT_EQ(linha["deleted_at"], 1'700'000'000);
    // The kept row 1 still occupies its id, so the new character gets 2, while the name no longer
    // collides even in another case.
    EXPECT_EQ(m.store().criar_personagem(3, "ANA", "knight"), 2);
}

TEST(PersistenciaPersonagens, the_limit_is_shared_by_google_accounts_of_one_email) {
    Mundo m;
    contas_em(m);
    // Makes ids 1, 2 and 3 in this order; the deletion further down relies on "Dos" being 2.
    for (const char* nome : {"Uno", "Dos", "Tres"}) {
        ASSERT_GT(m.store().criar_personagem(1, nome, "knight"), 0);
    }
    EXPECT_TRUE(m.store().limite_personagens_atingido(1));
    EXPECT_TRUE(m.store().limite_personagens_atingido(2));
    // Only the limit is shared. The listing stays per account, so account 2 is full while it has
    // no characters of its own to show.
    EXPECT_EQ(m.store().personagens_de(2), Variant::array());
    EXPECT_EQ(m.store().criar_personagem(2, "Quatro", "knight"), -1);
    EXPECT_FALSE(m.store().limite_personagens_atingido(3));
    // The password account of that name counts only its own.
    EXPECT_FALSE(m.store().limite_personagens_atingido(4));
    // Leaves two live characters under the e-mail, which reopens a place for account 2 as well.
    // The next id is 4, not the freed 2.
    ASSERT_TRUE(m.store().excluir_personagem(1, 2));
    EXPECT_FALSE(m.store().limite_personagens_atingido(2));
    EXPECT_EQ(m.store().criar_personagem(2, "Quatro", "knight"), 4);
}

TEST(PersistenciaPersonagens, listing_follows_the_key_order_of_the_file) {
    Mundo m;
    contas_em(m);
    m.escrever("personagens.json", R"({
        "5": {"id": 5, "conta_id": 3, "nome": "Cinco"},
        "12": {"id": 12, "conta_id": 3, "nome": "Doze"},
        "7": {"id": 7, "conta_id": 1, "nome": "Sete"},
        "9": {"id": 9, "conta_id": 3, "nome": "Nove", "deleted": true}
    })");
    // Keys are text, so "12" sorts before "5". Row 7 belongs to another account and row 9 is
    // deleted, which leaves two entries.
    const Variant lista = m.store().personagens_de(3);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0]["id"], 12);
    EXPECT_EQ(lista[1]["id"], 5);
    // The next id follows the largest number, 12 + 1 = 13. Taking the last key in text order, "9",
    // would give 10 and later run into ids in use.
    EXPECT_EQ(m.store().criar_personagem(1, "Treze", "mage"), 13);
}

TEST(PersistenciaPersonagens, look_up_by_name) {
    Mundo m;
    m.escrever("personagens.json", R"({
        "1": {"id": 1, "nome": "Ana", "deleted": true},
        "2": {"id": 2, "nome": "Ana"},
        "3": {"id": 3, "nome": "Bia"}
    })");
    // Row 1 has the same name and comes first but is deleted, so the search has to go on to the
    // live row 2.
    EXPECT_EQ(m.store().personagem_por_nome("aNa")["id"], 2);
    EXPECT_EQ(m.store().personagem_por_nome("Bia")["id"], 3);
    EXPECT_EQ(m.store().personagem_por_nome(" Bia"), Variant::object());  // compared untrimmed
    EXPECT_EQ(m.store().personagem_por_nome("   "), Variant::object());
    EXPECT_EQ(m.store().personagem_por_nome("Cris"), Variant::object());
}

TEST(PersistenciaPersonagens, the_name_index_is_read_once_and_follows_every_write) {
    Mundo m;
    m.escrever("personagens.json", R"({
        "1": {"id": 1, "conta_id": 1, "nome": "Ana", "classe": "knight", "deleted": true},
        "2": {"id": 2, "conta_id": 1, "nome": "Ana", "classe": "mage", "level": 4},
        "3": {"id": 3, "conta_id": 3, "nome": "Bia", "classe": "knight"},
        "4": {"id": 4, "conta_id": 3, "classe": "knight"}
    })");
    // This lookup trims as well as ignoring case, unlike personagem_por_nome, which finds nothing
    // for " Bia". It is also the first read, the one that builds the index from the table above.
    const auto ana = m.store().cadastro_por_nome(" aNA ");
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->id, 2);
    EXPECT_EQ(ana->conta_id, 1);
    EXPECT_EQ(ana->nome, "Ana");
    EXPECT_EQ(ana->classe, "mage");
    EXPECT_EQ(ana->level, 4);
    EXPECT_EQ(m.store().cadastro_de(3)->level, 1);  // no level stored
    EXPECT_FALSE(m.store().cadastro_de(1));         // deleted
    EXPECT_EQ(m.store().cadastro_de(4)->nome, "");  // alive without a name: found by id only
    EXPECT_FALSE(m.store().cadastro_por_nome(""));
    EXPECT_FALSE(m.store().cadastro_por_nome("Cris"));

    // Names answer from the index, not from the file.
    m.escrever("personagens.json", "{ nao e json");
    // The file no longer parses, so a right answer can only come from the index built by the first
    // lookup.
    EXPECT_EQ(m.store().cadastro_por_nome("bia")->id, 3);

    // Every version the store writes replaces the index.
    m.escrever("personagens.json", R"({"3": {"id": 3, "conta_id": 3, "nome": "Bia", "classe": "knight"}})");
    contas_em(m);
    // The save works from the table in the file, which now holds row 3 alone. The index is rebuilt
    // from that version, which is why "Ana" disappears below although nobody deleted her through
    // the store.
    ASSERT_TRUE(m.store().salvar_personagem(3, Variant::object(), "m", {}, 9, 0));
    EXPECT_EQ(m.store().cadastro_de(3)->level, 9);
    EXPECT_FALSE(m.store().cadastro_por_nome("Ana"));
    ASSERT_EQ(m.store().criar_personagem(1, "Cris", "knight"), 4);
    EXPECT_EQ(m.store().cadastro_por_nome("CRIS")->id, 4);
    ASSERT_TRUE(m.store().excluir_personagem(3, 3));
    EXPECT_FALSE(m.store().cadastro_por_nome("Bia"));

    // A write that failed leaves the index as the file still is.
    m.arquivos->falhar(Passo::TROCAR, "personagens.json");
    // The row on disk still has the level 1 it was created with. An index updated before the write
    // succeeded would answer 5 on the next line.
    EXPECT_FALSE(m.store().salvar_personagem(4, Variant::object(), "m", {}, 5, 0));
    EXPECT_EQ(m.store().cadastro_de(4)->level, 1);
}

// Starting point for the save tests: character 1 "Ana" is live in account 1, 2 "Bia" is live in
// account 3, and 3 "Cris" of account 3 is deleted. GoogleTest builds a new fixture object per
// test, so saves do not leak between them.
class PersistenciaSalvar : public ::testing::Test {
protected:
    void SetUp() override {
        contas_em(m);
        // A fatal failure in SetUp skips the test body, so the tests can rely on these ids without
        // checking them again.
        ASSERT_EQ(m.store().criar_personagem(1, "Ana", "knight"), 1);
        ASSERT_EQ(m.store().criar_personagem(3, "Bia", "mage"), 2);
        ASSERT_EQ(m.store().criar_personagem(3, "Cris", "mage"), 3);
        ASSERT_TRUE(m.store().excluir_personagem(3, 3));
    }

    Mundo m;
};

TEST_F(PersistenciaSalvar, one_save_sets_the_record_place_and_progress) {
    const Variant corpo = {{"stats", {{"level", 4}}}, {"inventario", {{"gold", 9}}}};
    ASSERT_TRUE(m.store().salvar_personagem(1, corpo, "src/world/maps/mundo/mundo", {12, -3}, 4, 55));
    const Variant linha = m.store().carregar_personagem(1);
    // The keys are listed in another order than in corpo above; equality of objects does not
    // depend on it.
    EXPECT_EQ(linha["corpo"], Variant({{"inventario", {{"gold", 9}}}, {"stats", {{"level", 4}}}}));
    EXPECT_EQ(linha["mapa"], "src/world/maps/mundo/mundo");
    EXPECT_EQ(linha["x"], 12);
    EXPECT_EQ(linha["y"], -3);
    EXPECT_EQ(linha["level"], 4);
    EXPECT_EQ(linha["xp"], 55);
    EXPECT_EQ(linha["nome"], "Ana");

    EXPECT_FALSE(m.store().salvar_personagem(3, corpo, "m", {}, 1, 0));   // deleted
    EXPECT_FALSE(m.store().salvar_personagem(8, corpo, "m", {}, 1, 0));   // missing
    // A null record is refused, while an empty object is a valid record, as other saves here show.
    EXPECT_FALSE(m.store().salvar_personagem(1, Variant(), "m", {}, 1, 0));  // no record
    m.arquivos->falhar(Passo::TROCAR, "personagens.json");
    EXPECT_FALSE(m.store().salvar_personagem(1, Variant::object(), "m", {}, 1, 0));
    // None of the refused saves, nor the one whose write failed, may have replaced the map of the
    // first save.
    EXPECT_EQ(m.store().carregar_personagem(1)["mapa"], "src/world/maps/mundo/mundo");
}

TEST_F(PersistenciaSalvar, several_land_together_or_not_at_all) {
    engine::testing::LogCapture log;
    // A valid record placed first in both failing batches: if rows were written one by one,
    // character 1 would already be changed when the bad record is reached.
    const Variant bom = {{"id", 1}, {"corpo", {{"a", 1}}}, {"mapa", "m1"}, {"casa", {{"x", 4}, {"y", 5}}},
                         {"level", 3}, {"xp", 7}};
    const std::string antes = m.conteudo("personagens.json");

    EXPECT_FALSE(m.store().salvar_varios(Variant::array({bom, {{"id", 3}, {"corpo", Variant::object()}}})));
    EXPECT_TRUE(log.said({"Persistencia: nao e possivel gravar personagem excluido 3."}));
    EXPECT_FALSE(m.store().salvar_varios(Variant::array({bom, {{"id", 44}, {"corpo", Variant::object()}}})));
    EXPECT_TRUE(log.said({"Persistencia: personagem 44 nao existe."}));
    EXPECT_EQ(m.conteudo("personagens.json"), antes);

    // An empty batch counts as success and leaves the table untouched.
    EXPECT_TRUE(m.store().salvar_varios(Variant::array()));
    EXPECT_EQ(m.conteudo("personagens.json"), antes);

    // Defaults for what a record leaves out; a pair is a cell too.
    ASSERT_TRUE(m.store().salvar_varios(
        Variant::array({bom, {{"id", 2}, {"corpo", {{"b", 2}}}, {"mapa", "m2"}}}) ));
    const Variant um = m.store().carregar_personagem(1);
    const Variant dois = m.store().carregar_personagem(2);
    EXPECT_EQ(um["x"], 4);
    EXPECT_EQ(um["y"], 5);
    EXPECT_EQ(um["level"], 3);
    EXPECT_EQ(dois["corpo"], Variant({{"b", 2}}));
    EXPECT_EQ(dois["x"], 0);
    EXPECT_EQ(dois["level"], 1);
    EXPECT_EQ(dois["xp"], 0);
    // Here casa is the pair 8, 9 instead of an object with x and y; the second element becomes y.
    ASSERT_TRUE(m.store().salvar_varios(Variant::array({{{"id", 2}, {"corpo", Variant::object()}, {"casa", {8, 9}}}})));
    EXPECT_EQ(m.store().carregar_personagem(2)["y"], 9);
}

TEST_F(PersistenciaSalvar, offline_experience_goes_through_the_level_up_loop) {
    const Variant corpo = {{"stats", {{"level", 2}, {"experience", 30}, {"health", 77}}}, {"outro", true}};
    ASSERT_TRUE(m.store().salvar_personagem(1, corpo, "mapa", {3, 4}, 2, 30));
    const std::string antes = m.conteudo("personagens.json");
    // Zero and negative credits answer true without writing, so experience can never be taken away
    // this way.
    EXPECT_TRUE(m.store().creditar_xp_ausente("ana", 0));
    EXPECT_TRUE(m.store().creditar_xp_ausente("ana", -50));
    EXPECT_EQ(m.conteudo("personagens.json"), antes);
    EXPECT_FALSE(m.store().creditar_xp_ausente("Cris", 10));  // deleted
    EXPECT_FALSE(m.store().creditar_xp_ausente("Ninguem", 10));

    // 30 + 250 at 100 a level: two levels up, 80 left over.
    ASSERT_TRUE(m.store().creditar_xp_ausente("ANA", 250));
    // Level and experience are kept twice, in the stats of corpo and in the row's own fields, and
    // both must move together. What the credit does not concern, such as health, outro and the
    // place, stays as saved.
    Variant linha = m.store().carregar_personagem(1);
    EXPECT_EQ(linha["corpo"]["stats"], Variant({{"experience", 80}, {"health", 77}, {"level", 4}}));
    EXPECT_EQ(linha["corpo"]["outro"], true);
    EXPECT_EQ(linha["level"], 4);
    EXPECT_EQ(linha["xp"], 80);
    EXPECT_EQ(linha["mapa"], "mapa");
    EXPECT_EQ(linha["x"], 3);

    // At the cap (level 5) experience keeps growing and never overflows.
    ASSERT_TRUE(m.store().creditar_xp_ausente("Ana", INT64_MAX));
    // Ana stands at level 4 with 80, so adding INT64_MAX directly would overflow. The expected
    // value is a sum held at INT64_MAX, less the 100 paid for the step to level 5, where no more
    // levels are bought.
    linha = m.store().carregar_personagem(1);
    EXPECT_EQ(linha["level"], 5);
    EXPECT_EQ(linha["xp"], INT64_MAX - 100);

    // A fresh row has no stats yet: its own level and experience count.
    ASSERT_TRUE(m.store().creditar_xp_ausente("Bia", 150));
    // Starts from level 1 with 0 experience: 150 pays 100 for level 2 and leaves 50. Stats gains
    // just these two keys.
    EXPECT_EQ(m.store().carregar_personagem(2)["corpo"]["stats"], Variant({{"experience", 50}, {"level", 2}}));
}

// The sheet that takes an offline credit belongs to no body, so even a
// dedicated server's economy journal gets no row of it.
TEST(PersistenciaPersonagens, offline_experience_writes_no_journal_row) {
    // Made before the store: the temporary folders of one test share a path,
    // and the journal's would otherwise wipe the store's game data.
    engine::FakeOs servidor;
    DiarioDeTeste diario(servidor);
    Mundo m;
    contas_em(m);
    ASSERT_EQ(m.store().criar_personagem(1, "Ana", "knight"), 1);
    // 150 is enough to cross a level, so the credit really changes the row; the level check after
    // it keeps the empty journal from passing merely because nothing happened.
    ASSERT_TRUE(m.store().creditar_xp_ausente("Ana", 150));
    EXPECT_EQ(m.store().carregar_personagem(1)["level"], 2);
    EXPECT_TRUE(diario.linhas().empty());
}

TEST(PersistenciaAmigos, adding_and_removing) {
    Mundo m;
    contas_em(m);
    ASSERT_EQ(m.store().criar_personagem(3, "Bia", "mage"), 1);
    ASSERT_EQ(m.store().criar_personagem(3, "Cris Dois", "mage"), 2);
    ASSERT_EQ(m.store().criar_personagem(3, "Duda", "mage"), 3);
    ASSERT_TRUE(m.store().excluir_personagem(3, 3));

    // The trailing underscore keeps this type apart from the alias Passo, which the failing write
    // at the end of the test still needs.
    struct Passo_ {
        const char* nome;
        bool adicionar;
        Variant esperado;
        bool grava;
    };
    // The steps share one world and build on each other, so their order matters. esperado is the
    // whole list after the step, and grava says whether the step has to write.
    const Passo_ PASSOS[] = {
        {"  bia ", true, Variant::array({"bia"}), true},  // trimmed, spelled as typed
        {"BIA", true, Variant::array({"bia"}), false},     // already there in another case
        {"Ninguem", true, Variant::array({"bia"}), false}, // no such character
        {"Duda", true, Variant::array({"bia"}), false},    // deleted
        {"", true, Variant::array({"bia"}), false},
        {"cris dois", true, Variant::array({"bia", "cris dois"}), true},
        {"Ninguem", false, Variant::array({"bia", "cris dois"}), false},
        {" BIA", false, Variant::array({"cris dois"}), true},
    };
    for (const Passo_& p : PASSOS) {
        SCOPED_TRACE(p.nome);
        // Counts the lines of the accounts journal around the call: a step that changes the list
        // adds exactly one line, and one that changes nothing adds none.
        const std::size_t antes = mundo_de_teste::linhas_do_diario(m.store().pasta(), Persistencia::CONTAS).size();
        EXPECT_EQ(m.store().mudar_amigo(1, p.nome, p.adicionar), p.esperado);
        EXPECT_EQ(m.store().amigos_de(1), p.esperado);
        EXPECT_EQ(mundo_de_teste::linhas_do_diario(m.store().pasta(), Persistencia::CONTAS).size(),
                  antes + (p.grava ? 1 : 0));
    }
    EXPECT_EQ(m.store().amigos_de(3), Variant::array());
    EXPECT_EQ(m.store().amigos_de(99), Variant::array());
    // An unknown account gets an empty list even though "Bia" is a live character.
    EXPECT_EQ(m.store().mudar_amigo(99, "Bia", true), Variant::array());

    m.arquivos->falhar(Passo::TROCAR, "contas.json");
    // When the write fails the answer is an empty list, not the stored one, so a caller cannot
    // read it as the account's friends. The next line shows the stored list intact.
    EXPECT_EQ(m.store().mudar_amigo(1, "Bia", true), Variant::array());
    EXPECT_EQ(m.store().amigos_de(1), Variant::array({"cris dois"}));
}

}  // namespace

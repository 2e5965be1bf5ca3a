/*
 * Exercises gold transfers between a guild's bank and the gold a character carries, run against a
 * store on a temporary folder. A transfer is committed by writing the journal
 * guild_transaction.json, then reaches the characters table and the guilds table, and last the
 * journal is emptied to "{}". The tests check the amounts and refusals, then break that sequence
 * at one step at a time and look at what a later call finishes. Failures are armed after the
 * fixture has written its tables, and a restart is played by a second store on the same folder,
 * which shares the files but no memory.
 */
#include <gtest/gtest.h>

#include "src/rede/persistencia/persistencia.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"

namespace {

using mundo_de_teste::ArquivosComFalhas;
using mundo_de_teste::Mundo;
using Passo = ArquivosComFalhas::Passo;
using Tabela = Persistencia::Tabela;
using engine::Variant;

// Equals the time Mundo sets on the manual clock, so the created_at of a new movement can be
// compared exactly.
constexpr int64_t AGORA = 1'700'000'000;
// The cases below hold both the guild bank and the backpack to this one cap.
constexpr int64_t TETO = Persistencia::OURO_MAXIMO;

// Character 1 leads guild 1, character 2 is its vice leader, character 3 is
// in no guild. Each carries `levado` gold in its stored record.
struct Guilda {
    // The checks here are EXPECT and not ASSERT because a gtest ASSERT returns from the function,
    // which a constructor does not allow.
    explicit Guilda(int64_t ouro_da_guild = 1000, int64_t levado = 500) {
        Tabela personagens = Tabela::object();
        for (int id = 1; id <= 3; ++id) {
            // The row says level 7 while corpo() says level 8 in its stats, so a test can tell a
            // row that kept its progress from one overwritten by the body.
            personagens[std::to_string(id)] = {{"id", id},
                                               {"conta_id", 1},
                                               {"nome", "P" + std::to_string(id)},
                                               {"classe", "knight"},
                                               {"level", 7},
                                               {"xp", 70},
                                               {"mapa", "mapa"},
                                               {"x", 4},
                                               {"y", 5},
                                               {"corpo", {{"inventario", {{"gold", levado}, {"slots", Tabela::array()}}}}}};
        }
        EXPECT_TRUE(m.store()._gravar(Persistencia::PERSONAGENS, personagens));
        EXPECT_TRUE(m.store()._gravar(Persistencia::GUILDS, {{"1", guild(ouro_da_guild)}}));
    }

    // Static, so a test can build a guild row, alter it and store it itself. The history starts
    // empty, which lets one transfer leave exactly one movement.
    static Tabela guild(int64_t ouro) {
        return {{"id", 1},
                {"name", "Lobos"},
                {"leader", 1},
                {"gold", ouro},
                {"members", {{"1", {{"role", "leader"}}}, {"2", {{"role", "vice"}}}}},
                {"donations", Tabela::array()}};
    }

    // The body's record at the moment of the transfer: more than the store
    // holds, since the body lived on after its last save.
    static Variant corpo(int64_t levado) {
        // "novo" is in no stored row, so finding it in the table afterwards proves that the body
        // handed over was written, not the old one with its gold changed.
        return {{"stats", {{"level", 8}}}, {"inventario", {{"gold", levado}, {"slots", Variant::array()}}}, {"novo", 1}};
    }

    // Reads the table as it stands. Unlike guild_data(), this does not finish a pending transfer
    // first, so a test can see the state between the commit and the recovery.
    Tabela guilds() { return m.store()._ler(Persistencia::GUILDS); }
    Tabela personagens() { return m.store()._ler(Persistencia::PERSONAGENS); }

    Mundo m;
};

TEST(PersistenciaGuild, transfers) {
    // The direction picks the method called and the type expected in the history: "deposit" or
    // "withdrawal".
    enum Sentido { DOA, RETIRA };
    struct Caso {
        const char* nome;
        Sentido sentido;
        int64_t personagem;
        int64_t ouro_da_guild;
        int64_t levado;
        int64_t quantia;
        const char* erro;  // null: accepted; "" refused with no key
        // Checked for refusals too, where it repeats the starting gold.
        int64_t guild_depois;
        // Compared only when the transfer is accepted; a refusal is checked on the whole text of
        // the files instead.
        int64_t levado_depois;
    };
    // The cap is inclusive: TETO - 100 plus 100 is accepted, TETO - 99 plus 100 is refused. A bank
    // of -50 given 100 ends at 100, not 50. The INT64_MAX rows also fix the order of the checks:
    // the donation reports the cap although only 500 is carried, and the withdrawal reports the
    // bank's amount, before 500 + INT64_MAX could overflow.
    const Caso CASOS[] = {
        {"a member donates", DOA, 2, 1000, 500, 200, nullptr, 1200, 300},
        {"the leader donates all it carries", DOA, 1, 1000, 500, 500, nullptr, 1500, 0},
        {"a donation up to the cap", DOA, 2, TETO - 100, 500, 100, nullptr, TETO, 400},
        {"a negative bank counts as empty", DOA, 2, -50, 500, 100, nullptr, 100, 400},
        {"no member", DOA, 3, 1000, 500, 10, "", 1000, 500},
        {"more than carried", DOA, 2, 1000, 500, 501, "", 1000, 500},
        {"past the cap", DOA, 2, TETO - 99, 500, 100, "GUILD_ERROR_GOLD_LIMIT", TETO - 99, 500},
        {"an amount past every cap", DOA, 2, 0, 500, INT64_MAX, "GUILD_ERROR_GOLD_LIMIT", 0, 500},
        {"nothing", DOA, 2, 1000, 500, 0, "", 1000, 500},
        {"a negative donation", DOA, 2, 1000, 500, -100, "", 1000, 500},
        {"the leader withdraws", RETIRA, 1, 1000, 500, 300, nullptr, 700, 800},
        {"the leader empties the bank", RETIRA, 1, 1000, 500, 1000, nullptr, 0, 1500},
        {"a vice leader", RETIRA, 2, 1000, 500, 300, "GUILD_ERROR_PERMISSION", 1000, 500},
        {"no member withdraws", RETIRA, 3, 1000, 500, 300, "GUILD_ERROR_PERMISSION", 1000, 500},
        {"more than the bank", RETIRA, 1, 1000, 500, 1001, "GUILD_ERROR_GOLD_AMOUNT", 1000, 500},
        {"a backpack past the cap", RETIRA, 1, 1000, TETO - 50, 100, "GUILD_ERROR_GOLD_LIMIT", 1000, TETO - 50},
        {"a negative withdrawal", RETIRA, 1, 1000, 500, -1, "", 1000, 500},
        {"a huge withdrawal", RETIRA, 1, 1000, 500, INT64_MAX, "GUILD_ERROR_GOLD_AMOUNT", 1000, 500},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // A new folder for each case, so no gold, history or journal passes from one to the next.
        Guilda g(c.ouro_da_guild, c.levado);
        const std::string personagens_antes = g.m.conteudo("personagens.json");
        const std::string guilds_antes = g.m.conteudo("guilds.json");
        const Variant corpo = Guilda::corpo(c.levado);
        const Variant r = c.sentido == DOA ? g.m.store().doar_gold_guild(1, c.personagem, corpo, c.quantia)
                                           : g.m.store().retirar_gold_guild(1, c.personagem, corpo, c.quantia);
        EXPECT_EQ(g.guilds()["1"]["gold"], c.guild_depois);
        if (c.erro) {
            EXPECT_EQ(r["ok"], false);
            EXPECT_EQ(engine::read_text(r, "error"), c.erro);
            EXPECT_EQ(g.m.conteudo("personagens.json"), personagens_antes);
            EXPECT_EQ(g.m.conteudo("guilds.json"), guilds_antes);
            // The refusal has to come before the journal is written. In a fresh folder even an
            // empty journal would show that the transfer got too far.
            EXPECT_FALSE(engine::files::exists(g.m.arquivo("guild_transaction.json")));
            continue;
        }
        ASSERT_EQ(r["ok"], true);
        // The whole inventory is compared, so the slots must come back along with the new gold.
        EXPECT_EQ(r["inventory"], Variant({{"gold", c.levado_depois}, {"slots", Variant::array()}}));
        EXPECT_EQ(engine::Variant(g.guilds()["1"]), r["guild"]);
        const Tabela linha = g.personagens()[std::to_string(c.personagem)];
        // The stored record becomes the body's present one with the new gold;
        // place and progress stay as stored.
        EXPECT_EQ(linha["corpo"]["inventario"]["gold"], c.levado_depois);
        EXPECT_EQ(linha["corpo"]["novo"], 1);
        EXPECT_EQ(linha["mapa"], "mapa");
        EXPECT_EQ(linha["level"], 7);
        const Tabela movimentos = g.guilds()["1"]["donations"];
        // ASSERT, since the next check indexes the first entry.
        ASSERT_EQ(movimentos.size(), 1u);
        // The amount is recorded as positive in both directions; only the type tells them apart.
        EXPECT_EQ(movimentos[0], Tabela({{"amount", c.quantia},
                                         {"character_id", c.personagem},
                                         {"created_at", AGORA},
                                         {"type", c.sentido == DOA ? "deposit" : "withdrawal"}}));
        // A finished journal is emptied, not removed. Its backup must go as well, because it could
        // still hold the transfer just applied.
        EXPECT_EQ(g.m.conteudo("guild_transaction.json"), "{}");
        EXPECT_FALSE(engine::files::exists(g.m.arquivo("guild_transaction.json.bak")));
    }
}

TEST(PersistenciaGuild, a_transfer_needs_both_records) {
    Guilda g;
    // Comparing the whole answer also proves that it has no "error" key.
    EXPECT_EQ(g.m.store().doar_gold_guild(9, 2, Guilda::corpo(500), 10), Variant({{"ok", false}}));
    EXPECT_EQ(g.m.store().doar_gold_guild(1, 9, Guilda::corpo(500), 10), Variant({{"ok", false}}));
    Tabela personagens = g.personagens();
    // The row and the guild membership both remain, so the flag alone causes the refusal.
    personagens["2"]["deleted"] = true;
    ASSERT_TRUE(g.m.store()._gravar(Persistencia::PERSONAGENS, personagens));
    EXPECT_EQ(g.m.store().doar_gold_guild(1, 2, Guilda::corpo(500), 10), Variant({{"ok", false}}));
    EXPECT_EQ(g.guilds()["1"]["gold"], 1000);
}

TEST(PersistenciaGuild, the_history_keeps_a_week_and_the_newest_sixty) {
    Guilda g;
    Tabela guild = Guilda::guild(1000);
    // Between 8 days and 4 seconds less than that old: past the week, so all five are dropped.
    for (int i = 0; i < 5; ++i) {
        guild["donations"].push_back({{"character_id", 2}, {"amount", 1}, {"created_at", AGORA - 8 * 86400 + i},
                                      {"type", "deposit"}});
    }
    // Exactly 604800 seconds old, on the edge of the week, which still counts as inside.
    guild["donations"].push_back({{"character_id", 2}, {"amount", 2}, {"created_at", AGORA - 7 * 86400},
                                  {"type", "deposit"}});
    // With the week-old entry and the new donation these make 61, one too many. One second apart
    // and oldest first, they leave the entry at AGORA - 3600 in front once the list is cut.
    for (int i = 0; i < 59; ++i) {
        guild["donations"].push_back({{"character_id", 2}, {"amount", 3}, {"created_at", AGORA - 3600 + i},
                                      {"type", "deposit"}});
    }
    ASSERT_TRUE(g.m.store()._gravar(Persistencia::GUILDS, {{"1", guild}}));
    ASSERT_EQ(g.m.store().doar_gold_guild(1, 2, Guilda::corpo(500), 40)["ok"], true);
    const Tabela movimentos = g.guilds()["1"]["donations"];
    ASSERT_EQ(movimentos.size(), 60u);
    // The entry exactly a week old was the oldest kept, and the newest pushed it out.
    EXPECT_EQ(movimentos.front()["amount"], 3);
    EXPECT_EQ(movimentos.front()["created_at"], AGORA - 3600);
    EXPECT_EQ(movimentos.back()["amount"], 40);

    // Below sixty the week-old entry stays.
    Guilda h;
    Tabela outra = Guilda::guild(1000);
    outra["donations"] = guild["donations"];
    // One recent entry fewer: 1 a week old, 58 recent and the new one make exactly 60, so nothing
    // is pushed out.
    outra["donations"].erase(outra["donations"].size() - 1);
    ASSERT_TRUE(h.m.store()._gravar(Persistencia::GUILDS, {{"1", outra}}));
    ASSERT_EQ(h.m.store().doar_gold_guild(1, 2, Guilda::corpo(500), 40)["ok"], true);
    EXPECT_EQ(h.guilds()["1"]["donations"].front()["amount"], 2);
    EXPECT_EQ(h.guilds()["1"]["donations"].size(), 60u);
}

TEST(PersistenciaGuild, a_journal_of_whole_tables_left_by_a_crash_is_finished_first) {
    Guilda g;
    Tabela personagens = g.personagens();
    Tabela guilds = g.guilds();
    // The journal holds the state after a donation of 200, while the tables on disk still say 500
    // and 1000.
    personagens["2"]["corpo"]["inventario"]["gold"] = 300;
    guilds["1"]["gold"] = 1200;
    const Tabela diario = {{"characters", personagens}, {"guilds", guilds}};
    ASSERT_TRUE(g.m.store()._gravar(Persistencia::DIARIO_DE_GUILD, diario));
    ASSERT_TRUE(g.m.store()._gravar(Persistencia::DIARIO_DE_GUILD, diario));  // leaves a backup of it too
    ASSERT_TRUE(engine::files::exists(g.m.arquivo("guild_transaction.json.bak")));

    Persistencia reiniciada(g.m.os, g.m.definicoes);
    // The first call on the new store is a plain read, which must finish the journal before it
    // answers.
    const Variant lidas = reiniciada.guild_data();
    EXPECT_EQ(lidas["1"]["gold"], 1200);
    EXPECT_EQ(g.personagens()["2"]["corpo"]["inventario"]["gold"], 300);
    EXPECT_EQ(g.m.conteudo("guild_transaction.json"), "{}");
    EXPECT_FALSE(engine::files::exists(g.m.arquivo("guild_transaction.json.bak")));
    // With nothing pending, recovery counts as a success.
    EXPECT_TRUE(reiniciada.recuperar_transacao_guild());
}

TEST(PersistenciaGuild, a_committed_transfer_whose_tables_failed_is_finished_without_undoing_later_saves) {
    Guilda g;
    engine::testing::LogCapture log;
    // Armed for one failure only, so the next write of the characters table works again.
    g.m.arquivos->falhar(Passo::TROCAR, "personagens.json", 1);
    const Variant r = g.m.store().doar_gold_guild(1, 2, Guilda::corpo(500), 200);
    // The journal is on disk: the transfer stands and the body takes its new gold.
    ASSERT_EQ(r["ok"], true);
    EXPECT_EQ(r["inventory"]["gold"], 300);
    EXPECT_NE(g.m.conteudo("guild_transaction.json"), "{}");
    // The transfer stopped at the characters table, so the guild's gold has not moved yet.
    EXPECT_EQ(g.guilds()["1"]["gold"], 1000);

    // Meanwhile both the donor (now with 300 gold, and further along) and
    // another character are saved.
    Variant donor = Guilda::corpo(300);
    donor["stats"]["level"] = 9;
    ASSERT_TRUE(g.m.store().salvar_personagem(2, donor, "outro", {1, 1}, 9, 5));
    ASSERT_TRUE(g.m.store().salvar_personagem(3, Guilda::corpo(77), "mapa3", {2, 2}, 3, 3));

    // Finishing adds the 200 to the guild but must leave newer rows alone. Putting back the
    // journal's donor would return level 8 over level 9, and restoring a whole old table would
    // turn character 3's 77 gold back into 500.
    EXPECT_EQ(g.m.store().guild_data()["1"]["gold"], 1200);
    const Tabela personagens = g.personagens();
    EXPECT_EQ(personagens["2"]["corpo"]["stats"]["level"], 9);
    EXPECT_EQ(personagens["2"]["corpo"]["inventario"]["gold"], 300);
    EXPECT_EQ(personagens["2"]["mapa"], "outro");
    EXPECT_EQ(personagens["3"]["corpo"]["inventario"]["gold"], 77);
    EXPECT_EQ(g.m.conteudo("guild_transaction.json"), "{}");
}

// Breaks the transfer at each write that follows the commit. Withdrawing 400 must end at 600 in
// the bank and 900 carried wherever it stopped. In the last case both tables are already written,
// so finishing again must not move the gold twice.
TEST(PersistenciaGuild, a_committed_transfer_is_finished_on_the_untouched_record) {
    struct Caso {
        const char* nome;
        const char* arquivo;
        // How many renames of that file succeed before the one that fails.
        int pular;
    };
    const Caso CASOS[] = {
        {"characters", "personagens.json", 0},
        {"guilds", "guilds.json", 0},
        {"emptying the journal", "guild_transaction.json", 1},  // the first rename is the journal's own
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        Guilda g;
        g.m.arquivos->falhar(Passo::TROCAR, c.arquivo, 1, c.pular);
        ASSERT_EQ(g.m.store().retirar_gold_guild(1, 1, Guilda::corpo(500), 400)["ok"], true);
        Persistencia reiniciada(g.m.os, g.m.definicoes);
        EXPECT_EQ(reiniciada.guild_data()["1"]["gold"], 600);
        EXPECT_EQ(g.personagens()["1"]["corpo"]["inventario"]["gold"], 900);
        EXPECT_EQ(g.m.conteudo("guild_transaction.json"), "{}");
    }
}

TEST(PersistenciaGuild, a_journal_that_cannot_be_written_refuses_and_changes_nothing) {
    Guilda g;
    const std::string personagens = g.m.conteudo("personagens.json");
    // Half the journal reaches the temporary file, which is never renamed into place. The name
    // needs its ".tmp" because the failure is matched on the end of the path being written.
    g.m.arquivos->falhar(Passo::SINCRONIZAR, "guild_transaction.json.tmp", 1);
    EXPECT_EQ(g.m.store().doar_gold_guild(1, 2, Guilda::corpo(500), 200), Variant({{"ok", false}}));
    EXPECT_EQ(g.m.conteudo("personagens.json"), personagens);
    EXPECT_EQ(g.guilds()["1"]["gold"], 1000);
    // The half-written temporary file is not mistaken for a pending transfer.
    EXPECT_TRUE(g.m.store().recuperar_transacao_guild());
}

TEST(PersistenciaGuild, a_locked_table_refuses_before_the_journal) {
    Guilda g;
    // Neither the table nor its backup parses, so there is no readable copy to work from.
    g.m.escrever("personagens.json", "quebrado");
    g.m.escrever("personagens.json.bak", "quebrado");
    EXPECT_EQ(g.m.store().doar_gold_guild(1, 2, Guilda::corpo(500), 200), Variant({{"ok", false}}));
    EXPECT_FALSE(engine::files::exists(g.m.arquivo("guild_transaction.json")));
    EXPECT_EQ(g.guilds()["1"]["gold"], 1000);
}

TEST(PersistenciaGuild, an_invalid_journal_blocks_every_guild_operation_until_mended) {
    struct Caso {
        const char* diario;
        const char* copia;  // null: none
        // Unreadable is not empty: a committed transfer may be in there, and
        // the journal stays locked against writes until a restart.
        bool ate_reiniciar;
    };
    // The first three parse but do not form a complete transfer; the last is cut off inside a key
    // and its backup is an empty file.
    const Caso CASOS[] = {
        {R"({"characters": {}, "guilds": {"1": {"id": 1}}})", nullptr, false},
        {R"({"characters": {"1": {"id": 1}}})", nullptr, false},
        {R"({"outra": 1})", nullptr, false},
        {R"({"characters": {"2")", "", true},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.diario);
        Guilda g;
        engine::testing::LogCapture log;
        g.m.escrever("guild_transaction.json", c.diario);
        if (c.copia) {
            g.m.escrever("guild_transaction.json.bak", c.copia);
        }
        EXPECT_FALSE(g.m.store().recuperar_transacao_guild());
        EXPECT_TRUE(log.said({"Persistencia: diario de Guild invalido; operacoes sociais bloqueadas."}));
        // While blocked, the answer is an empty object even though the table is intact, as the
        // read of 1000 below shows.
        EXPECT_EQ(g.m.store().guild_data(), Variant::object());
        EXPECT_FALSE(g.m.store().salvar_guild_data({{"1", Guilda::guild(5)}}));
        EXPECT_EQ(g.m.store().doar_gold_guild(1, 2, Guilda::corpo(500), 200), Variant({{"ok", false}}));
        EXPECT_EQ(g.guilds()["1"]["gold"], 1000);

        // Mended directly on disk, behind the store's back. The same store accepts this for the
        // first three, but keeps refusing after the unreadable one.
        g.m.escrever("guild_transaction.json", "{}");
        EXPECT_EQ(g.m.store().recuperar_transacao_guild(), !c.ate_reiniciar);
        Persistencia reiniciada(g.m.os, g.m.definicoes);
        // The new store was built after the mending, so it never met the broken journal.
        Persistencia& loja = c.ate_reiniciar ? reiniciada : g.m.store();
        EXPECT_TRUE(loja.salvar_guild_data({{"1", Guilda::guild(5)}}));
        EXPECT_EQ(loja.guild_data()["1"]["gold"], 5);
    }
}

TEST(PersistenciaGuild, guild_data_reads_and_writes_the_table) {
    Mundo m;
    // A missing table also reads as an empty object; recovery returning true is what tells this
    // apart from a blocked journal.
    EXPECT_EQ(m.store().guild_data(), Variant::object());
    EXPECT_TRUE(m.store().recuperar_transacao_guild());
    EXPECT_FALSE(m.store().salvar_guild_data(Variant::array()));
    ASSERT_TRUE(m.store().salvar_guild_data({{"3", {{"id", 3}}}, {"12", {{"id", 12}}}}));
    const Variant lidas = m.store().guild_data();
    ASSERT_EQ(lidas.size(), 2u);
    // Keys are text and sort as text, so "12" comes before "3". The next id must therefore come
    // from the largest number, giving 13, and not from the last key, which would give 4.
    EXPECT_EQ(lidas.begin().key(), "12");
    EXPECT_EQ(Persistencia::_proximo_id(m.store()._ler(Persistencia::GUILDS)), 13);
}

}  // namespace

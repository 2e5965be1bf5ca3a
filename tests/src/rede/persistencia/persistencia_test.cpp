/*
 * Exercises a store that keeps accounts, characters and guilds as JSON tables on disk, through a
 * Mundo that supplies the folder, a file layer that can be made to fail and the store itself. The
 * first tests cover whole-table writes, the .bak copy, what a read falls back to and the lock on a
 * table that cannot be read. The journal tests check that single changes are appended as lines,
 * replayed by a fresh store and folded into the table on a clean stop. The rest pins the account
 * rules. A restart is played by a second Persistencia over the same folder, a clean stop by
 * resetting m.loja.
 */
#include "src/rede/persistencia/persistencia.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/crypto/base64.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"

namespace {

using mundo_de_teste::ArquivosComFalhas;
using mundo_de_teste::modo_de;
using mundo_de_teste::Mundo;
using Passo = ArquivosComFalhas::Passo;
using Tabela = Persistencia::Tabela;
using persistencia_texto::inteiro;

// Keys are the ids as decimal text, so tabela_com({1, 2}) holds "1" with nome r1 and "2" with nome
// r2. The tests compare whole tables, and a different id list is what tells one saved version from
// another.
Tabela tabela_com(std::initializer_list<int> ids) {
    Tabela t = Tabela::object();
    for (const int id : ids) {
        t[std::to_string(id)] = {{"id", id}, {"nome", "r" + std::to_string(id)}};
    }
    return t;
}

TEST(PersistenciaArquivos, a_first_start_reads_empty_and_the_first_write_makes_folder_and_file) {
    Mundo m;
    // Reading must not create anything: the folder is still absent afterwards and appears with the
    // first write.
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), Tabela::object());
    EXPECT_FALSE(engine::files::exists(m.store().pasta()));

    ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1})));
    // Folder and files are open to their owner alone; this table holds password digests, so wider
    // modes would expose them to other users of the machine.
    EXPECT_EQ(modo_de(m.store().pasta()), 0700u);
    EXPECT_EQ(modo_de(m.arquivo("contas.json")), 0600u);
    // The first write has no earlier version to keep, so no backup appears until the second one.
    EXPECT_FALSE(engine::files::exists(m.arquivo("contas.json.bak")));
    // Contents go to the .tmp name first and are then renamed into place, so a finished write
    // leaves no .tmp behind.
    EXPECT_FALSE(engine::files::exists(m.arquivo("contas.json.tmp")));

    ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1, 2})));
    EXPECT_EQ(modo_de(m.arquivo("contas.json.bak")), 0600u);
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), tabela_com({1, 2}));
    // The backup runs one version behind: after writing {1} and then {1, 2} it holds {1}.
    EXPECT_EQ(Tabela::parse(m.conteudo("contas.json.bak")), tabela_com({1}));
}

TEST(PersistenciaArquivos, keys_are_written_in_code_point_order_with_one_tab_per_level) {
    Mundo m;
    // The rows go in as 2, 10, 1 and zeta before alfa, so the expected text can come only from
    // sorting. Keys compare as text, which puts "10" ahead of "2".
    Tabela t = tabela_com({2, 10, 1});
    t["2"]["zeta"] = 1;
    t["2"]["alfa"] = {{"b", true}, {"a", engine::Variant::array()}};
    ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, t));
    // Compared byte for byte: nested objects are sorted too, an empty array stays on one line as
    // [], and no newline follows the last brace.
    const std::string esperado =
        "{\n"
        "\t\"1\": {\n\t\t\"id\": 1,\n\t\t\"nome\": \"r1\"\n\t},\n"
        "\t\"10\": {\n\t\t\"id\": 10,\n\t\t\"nome\": \"r10\"\n\t},\n"
        "\t\"2\": {\n\t\t\"alfa\": {\n\t\t\t\"a\": [],\n\t\t\t\"b\": true\n\t\t},\n"
        "\t\t\"id\": 2,\n\t\t\"nome\": \"r2\",\n\t\t\"zeta\": 1\n\t}\n"
        "}";
    EXPECT_EQ(m.conteudo("contas.json"), esperado);
}

// The highest numeric key counts, not the number of rows. A table holding just 7 gives 8, because
// filling the gap could hand a removed row's id to someone else. With "abc", "3" and "-9" the
// answer is 3 + 1 = 4.
TEST(PersistenciaArquivos, the_next_id_is_one_past_the_highest_numeric_key) {
    struct Caso {
        const char* nome;
        Tabela tabela;
        int64_t esperado;
    };
    const Caso CASOS[] = {
        {"empty", Tabela::object(), 1},
        {"keys 1, 2 and 10", tabela_com({1, 2, 10}), 11},
        {"a gap stays a gap", tabela_com({7}), 8},
        {"keys that are no numbers are skipped", {{"abc", 1}, {"3", 1}, {"-9", 1}}, 4},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Persistencia::_proximo_id(c.tabela), c.esperado);
    }
}

TEST(PersistenciaArquivos, a_broken_file_reads_the_backup_and_the_next_write_keeps_that_backup) {
    Mundo m;
    engine::testing::LogCapture log;
    ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1})));
    ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1, 2})));
    m.escrever("contas.json", "{\"1\": {\"id\"");  // cut off mid-write by a foreign tool

    // The fallback costs one version: row 2 was in the broken file alone, so the read gives {1}.
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), tabela_com({1}));
    EXPECT_TRUE(log.said({"Persistencia: contas.json ilegivel; usando a copia anterior."}));

    // This write has to judge the current file before rotating it. Copying the broken text over
    // the .bak would destroy the last readable version just when it is needed.
    ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1, 3})));
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), tabela_com({1, 3}));
    // The good backup was never replaced by the broken file.
    EXPECT_EQ(Tabela::parse(m.conteudo("contas.json.bak")), tabela_com({1}));
}

TEST(PersistenciaArquivos, unreadable_shapes_fall_back_to_the_backup) {
    // Being valid JSON is not enough. The top level must be an object, so an array, a string and a
    // number are refused like blank text, and so is a complete object with anything after its
    // closing brace.
    const char* RUINS[] = {"", "   ", "nao e json", "[1, 2]", "\"texto\"", "42", "{\"a\": 1} lixo"};
    for (const char* ruina : RUINS) {
        SCOPED_TRACE(ruina);
        Mundo m;
        m.escrever("guilds.json.bak", "{\"5\": {\"id\": 5}}");
        m.escrever("guilds.json", ruina);
        EXPECT_EQ(m.store()._ler(Persistencia::GUILDS), Tabela({{"5", {{"id", 5}}}}));
        // A readable backup is enough to carry on, so falling back does not lock the table.
        EXPECT_FALSE(m.store().travada(Persistencia::GUILDS));
    }
}

// A missing file beside a backup is not a first start. Read as empty, the table would give the
// next account id 1 again, and characters whose conta_id is 1 would pass to a stranger. With rows
// 1 and 2 taken from the backup, the new account gets 3.
TEST(PersistenciaArquivos, a_vanished_file_with_a_backup_reads_the_backup_so_ids_are_never_reused) {
    Mundo m;
    engine::testing::LogCapture log;
    m.escrever("contas.json.bak", tabela_com({1, 2}).dump());
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), tabela_com({1, 2}));
    EXPECT_TRUE(log.said({"contas.json sumiu; usando a copia anterior."}));
    EXPECT_EQ(m.store().entrar_google("novo", "novo@exemplo.com"), 3);
}

// The read still answers with an empty table, so the lock is what keeps a caller from saving that
// emptiness over a file somebody could still mend. It is held per table: contas stays writable
// here while personagens is locked.
TEST(PersistenciaArquivos, file_and_backup_both_broken_lock_the_table_until_restart) {
    Mundo m;
    engine::testing::LogCapture log;
    m.escrever("personagens.json", "{quebrado");
    m.escrever("personagens.json.bak", "");
    EXPECT_EQ(m.store()._ler(Persistencia::PERSONAGENS), Tabela::object());
    EXPECT_TRUE(m.store().travada(Persistencia::PERSONAGENS));
    EXPECT_TRUE(log.said({"Persistencia: personagens.json ilegivel e sem copia. A tabela esta TRAVADA: nada sera "
                          "gravado nela ate alguem olhar o arquivo."}));

    EXPECT_FALSE(m.store()._gravar(Persistencia::PERSONAGENS, tabela_com({1})));
    EXPECT_TRUE(log.said({"Persistencia: personagens esta travada; gravacao recusada."}));
    // The refused write leaves the broken text byte for byte, so whoever mends the file still has
    // all of it.
    EXPECT_EQ(m.conteudo("personagens.json"), "{quebrado");

    // Mended by hand: reads see it again, but writes wait for a restart.
    m.escrever("personagens.json", tabela_com({4}).dump());
    EXPECT_EQ(m.store()._ler(Persistencia::PERSONAGENS), tabela_com({4}));
    EXPECT_FALSE(m.store()._gravar(Persistencia::PERSONAGENS, tabela_com({4, 5})));
    EXPECT_FALSE(m.store().travada(Persistencia::CONTAS));

    // The lock lives in the store object and not on disk, so a new store over the same folder
    // starts unlocked and accepts the write that the running one refused.
    Persistencia reiniciada(m.os, m.definicoes);
    EXPECT_TRUE(reiniciada._gravar(Persistencia::PERSONAGENS, tabela_com({4, 5})));
}

TEST(PersistenciaArquivos, a_broken_file_without_a_backup_also_locks) {
    Mundo m;
    m.escrever("contas.json", "nada");
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), Tabela::object());
    EXPECT_TRUE(m.store().travada(Persistencia::CONTAS));
    // Sign-in has to report -1 here. Working from the empty table it reads, it would otherwise
    // create account 1 over whatever the broken file held.
    EXPECT_EQ(m.store().entrar_google("sub", "a@b.co"), -1);
    EXPECT_EQ(m.conteudo("contas.json"), "nada");
}

// Two good writes leave {1, 2} in the file and {1} in the backup, then one step of the third write
// fails. A failure at the folder, the temporary file or the rename makes the write return false
// with {1, 2} still in place. A failed backup copy is merely logged, and {1, 2, 3} goes in.
TEST(PersistenciaArquivos, a_failing_step_leaves_a_complete_table_in_place) {
    struct Caso {
        const char* nome;
        Passo passo;
        // Name the failure is tied to, needed because the same step runs on several files:
        // SINCRONIZAR fails the whole write on the .tmp but not on the .bak.
        const char* arquivo;
        bool gravou;
        // What must be read back after the failure, and therefore also what the following write
        // must rotate into the backup.
        Tabela principal;
        const char* mensagem;
    };
    const Caso CASOS[] = {
        {"open of the temporary file", Passo::ABRIR, "contas.json.tmp", false, tabela_com({1, 2}),
         "Persistencia: nao consegui escrever em "},
        {"sync of the temporary file", Passo::SINCRONIZAR, "contas.json.tmp", false, tabela_com({1, 2}),
         "Persistencia: nao consegui escrever em "},
        {"folder", Passo::CRIAR_PASTA, "mundo", false, tabela_com({1, 2}), "Persistencia: nao consegui escrever em "},
        {"rename", Passo::TROCAR, "contas.json", false, tabela_com({1, 2}), "(erro 5)"},
        // A backup that cannot be written is no reason to lose the new version.
        {"copy to the backup", Passo::SINCRONIZAR, "contas.json.bak", true, tabela_com({1, 2, 3}),
         "nao consegui copiar"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        Mundo m;
        engine::testing::LogCapture log;
        ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1})));
        ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1, 2})));
        // The failure has to strike once and then clear, since the write of {1, 2, 3, 4} further
        // down must succeed on the same store.
        m.arquivos->falhar(c.passo, c.arquivo, 1);
        EXPECT_EQ(m.store()._gravar(Persistencia::CONTAS, tabela_com({1, 2, 3})), c.gravou);
        EXPECT_TRUE(log.said({c.mensagem}));
        EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), c.principal);
        // A write that failed says nothing against the file on disk, so it must not lock the
        // table.
        EXPECT_FALSE(m.store().travada(Persistencia::CONTAS));
        // The next write works and rotates a good version into the backup.
        ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1, 2, 3, 4})));
        EXPECT_EQ(Tabela::parse(m.conteudo("contas.json.bak")), c.principal);
    }
}

// A writer process saving in a loop is killed at a random point of a save:
// the table must always read back whole, holding every character.
TEST(PersistenciaArquivos, a_writer_killed_at_any_point_leaves_a_readable_table) {
    constexpr int PERSONAGENS = 20;
    // All rounds share one folder, so each writer after the first also starts from whatever the
    // previous kill left there.
    constexpr int RODADAS_DE_MORTE = 8;
    Mundo m;
    Tabela inicial = Tabela::object();
    for (int id = 1; id <= PERSONAGENS; ++id) {
        inicial[std::to_string(id)] = {{"id", id}, {"conta_id", 1}, {"nome", "P" + std::to_string(id)},
                                       {"corpo", Tabela::object()}};
    }
    ASSERT_TRUE(m.store()._gravar(Persistencia::PERSONAGENS, inicial));
    // A fixed seed repeats the same sequence of waits on each run; where exactly the kill lands
    // still depends on the scheduler.
    uint64_t semente = 0x9e3779b97f4a7c15ull;
    for (int rodada = 0; rodada < RODADAS_DE_MORTE; ++rodada) {
        // The child sends one byte for each finished save, which lets the parent count saves
        // across the process boundary.
        int cano[2];
        ASSERT_EQ(::pipe(cano), 0);
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        // The child must end by _exit or by the signal. Returning from here would run the
        // remaining tests a second time in a copied process. Status 3 means a refused save and 4 a
        // failed write to the pipe.
        if (filho == 0) {
            ::close(cano[0]);
            Persistencia escritor(m.os, m.definicoes);
            for (int64_t volta = 0;; ++volta) {
                // Goes round the ids 1 to 20: volta 0 saves character 1, volta 19 character 20 and
                // volta 20 character 1 again.
                const int64_t id = 1 + volta % PERSONAGENS;
                // The filler makes each record longer, which gives the kill more bytes to land
                // between.
                const engine::Variant corpo = {{"volta", volta}, {"enchimento", std::string(500, 'x')}};
                if (!escritor.salvar_personagem(id, corpo, "mapa", {1, 2}, 1, volta)) {
                    ::_exit(3);
                }
                const char sinal = 'k';
                if (::write(cano[1], &sinal, 1) != 1) {
                    ::_exit(4);
                }
            }
        }
        ::close(cano[1]);
        // Let a random number of saves land, then kill inside the next one.
        semente = semente * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of this kind of generator are its weakest, so they are shifted out. The
        // remainder plus one gives a wait of 1 to 12 saves.
        const int esperar = 1 + static_cast<int>((semente >> 33) % 12);
        char lido = 0;
        // Also ends if the child died early: the parent has closed its own copy of the write end,
        // so read returns 0 instead of blocking for good.
        for (int i = 0; i < esperar && ::read(cano[0], &lido, 1) == 1; ++i) {
        }
        ::kill(filho, SIGKILL);
        int estado = 0;
        // Waiting until the child is gone makes sure that nothing is still writing to the folder
        // when leitor opens it.
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        ::close(cano[0]);
        // A child that left through _exit was not killed, and its status tells which of its two
        // calls gave up.
        ASSERT_TRUE(WIFSIGNALED(estado)) << "the writer stopped on its own: " << WEXITSTATUS(estado);

        engine::testing::LogCapture log;
        Persistencia leitor(m.os, m.definicoes);
        const Tabela lida = leitor._ler(Persistencia::PERSONAGENS);
        // A kill inside a journal write leaves that unanswered line cut off.
        for (const std::string& linha : log.lines) {
            // A cut-off journal line is the one message tolerated. A fallback to the backup or a
            // lock would also be logged, and fails the test here.
            EXPECT_NE(linha.find("cortada"), std::string::npos) << linha;
        }
        // Saves change existing rows and add none, so the count must stay at 20 whatever the kill
        // interrupted.
        ASSERT_EQ(lida.size(), static_cast<std::size_t>(PERSONAGENS));
        for (int id = 1; id <= PERSONAGENS; ++id) {
            EXPECT_FALSE(leitor.carregar_personagem(id).empty()) << id;
        }
    }
}

// Several characters save in a loop in a child, each save reported once the
// store answered it; the child is killed at a random point, again and again,
// across the background rewrites of the table. After each kill a fresh store
// holds every answered save, and the table file always parses.
TEST(PersistenciaDiario, every_answered_save_survives_a_kill) {
    constexpr int PERSONAGENS = 6;
    constexpr int RODADAS_DE_MORTE = 6;
    Mundo m;
    Tabela inicial = Tabela::object();
    for (int id = 1; id <= PERSONAGENS; ++id) {
        // The xp starts at -1, below the first real save, whose xp is volta 0.
        inicial[std::to_string(id)] = {{"id", id}, {"conta_id", 1}, {"nome", "P" + std::to_string(id)},
                                       {"xp", -1}, {"corpo", Tabela::object()}};
    }
    ASSERT_TRUE(m.store()._gravar(Persistencia::PERSONAGENS, inicial));
    std::map<int64_t, int64_t> respondidas;  // id -> the last xp answered as saved
    // Where the next child starts counting. It carries on across rounds so that xp values keep
    // rising; starting each round at 0 would make a newer save look older.
    int64_t proxima_volta = 0;
    uint64_t semente = 0x243f6a8885a308d3ull;
    for (int rodada = 0; rodada < RODADAS_DE_MORTE; ++rodada) {
        int cano[2];
        ASSERT_EQ(::pipe(cano), 0);
        const int64_t primeira = proxima_volta;
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            ::close(cano[0]);
            Persistencia escritor(m.os, m.definicoes);
            // The same number drives the loop and is stored as xp, so comparing two xp values of
            // one character tells which save came later.
            for (int64_t volta = primeira;; ++volta) {
                const int64_t id = 1 + volta % PERSONAGENS;
                const engine::Variant corpo = {{"volta", volta}, {"enchimento", std::string(300, 'x')}};
                if (!escritor.salvar_personagem(id, corpo, "mapa", {1, 2}, 1, volta)) {
                    ::_exit(3);
                }
                // Sent after salvar_personagem has returned true, so each number in the pipe
                // stands for a save the store has already promised to keep. Eight bytes go into a
                // pipe in one piece, so the parent does not meet half a number.
                if (::write(cano[1], &volta, sizeof volta) != static_cast<ssize_t>(sizeof volta)) {
                    ::_exit(4);
                }
            }
        }
        ::close(cano[1]);
        // Enough saves that some rounds pass a background rewrite.
        semente = semente * 6364136223846793005ull + 1442695040888963407ull;
        // Between 1 and twice DIARIO_MAXIMO answers, so the kills are spread over short and long
        // journals.
        const int esperar = 1 + static_cast<int>((semente >> 33) % (2 * Persistencia::DIARIO_MAXIMO));
        int64_t volta = 0;
        for (int i = 0; i < esperar && ::read(cano[0], &volta, sizeof volta) == static_cast<ssize_t>(sizeof volta);
             ++i) {
            // Repeats the child's own mapping from number to character: volta 13 belongs to id 1 +
            // 13 % 6 = 2.
            respondidas[1 + volta % PERSONAGENS] = volta;
            proxima_volta = volta + 1;
        }
        ::kill(filho, SIGKILL);
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        // Saves answered after the last read are no less kept; the next round
        // starts past them all, so a later xp always means a later save.
        while (::read(cano[0], &volta, sizeof volta) == static_cast<ssize_t>(sizeof volta)) {
            respondidas[1 + volta % PERSONAGENS] = volta;
            proxima_volta = volta + 1;
        }
        ::close(cano[0]);
        ASSERT_TRUE(WIFSIGNALED(estado)) << "the writer stopped on its own: " << WEXITSTATUS(estado);
        // One full cycle is added, so the next round still takes the ids in their turn.
        proxima_volta += PERSONAGENS;  // a save cut off unanswered may still have landed

        // Looks at the raw file before a store opens the folder, because a store could answer from
        // the backup and hide a damaged table.
        EXPECT_TRUE(Tabela::accept(m.conteudo("personagens.json"))) << "round " << rodada;
        Persistencia leitor(m.os, m.definicoes);
        for (const auto& [id, xp] : respondidas) {
            // At least, not equal: the last save may have reached the disk before its answer
            // reached the pipe. The default of -2 lies below any xp used here, so a row that lost
            // its xp fails.
            EXPECT_GE(inteiro(leitor.carregar_personagem(id), "xp", -2), xp) << "round " << rodada << ", id " << id;
        }
    }
}

TEST(PersistenciaDiario, a_cut_off_last_line_is_skipped_and_a_broken_line_before_the_end_locks_the_table) {
    const std::string tabela = tabela_com({1, 2}).dump();
    // A journal line is an object from row key to new row, ended by a newline. This one renames
    // row 1.
    const std::string boa = R"({"1": {"id": 1, "nome": "novo"}})" "\n";
    // A null in place of a row removes it, so replaying both lines over rows 1 and 2 leaves row 1
    // alone, with its new name.
    const std::string remove = R"({"2": null})" "\n";
    {
        SCOPED_TRACE("cut off");
        Mundo m;
        engine::testing::LogCapture log;
        m.escrever("contas.json", tabela);
        // The third line stops in the middle of a key and has no newline, as an append interrupted
        // by a kill would leave it. That save was not answered, so dropping it breaks no promise,
        // and the two lines before it still count.
        m.escrever("contas.diario.1", boa + remove + R"({"3": {"id": 3, "no)");
        EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), Tabela({{"1", {{"id", 1}, {"nome", "novo"}}}}));
        EXPECT_TRUE(log.said({"Persistencia: contas.diario.1 termina numa linha cortada (linha 3); ignorada."}));
        EXPECT_FALSE(m.store().travada(Persistencia::CONTAS));
        // New lines never follow the cut one, and a clean stop folds both in.
        ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({5})));
        // Destroying the store is the clean stop: it writes the table file and removes the
        // journal. m.store() is not used again after this.
        m.loja.reset();
        EXPECT_FALSE(engine::files::exists(m.arquivo("contas.diario.1")));
        EXPECT_EQ(Tabela::parse(m.conteudo("contas.json")), tabela_com({5}));
    }
    {
        SCOPED_TRACE("broken before the end");
        Mundo m;
        engine::testing::LogCapture log;
        m.escrever("personagens.json", tabela);
        const std::string diario = boa + "{nao e json\n" + remove;
        // The journal number need not be 1: the store finds number 4 by itself and names it in its
        // message.
        m.escrever("personagens.diario.4", diario);
        // The table file alone would parse, yet the read gives an empty table instead of passing
        // off an older state as the current one.
        EXPECT_EQ(m.store()._ler(Persistencia::PERSONAGENS), Tabela::object());
        EXPECT_TRUE(m.store().travada(Persistencia::PERSONAGENS));
        EXPECT_TRUE(log.said({"Persistencia: personagens.diario.4 ilegivel na linha 2. A tabela personagens esta "
                              "TRAVADA: nada sera gravado nela ate alguem olhar o arquivo."}));
        EXPECT_FALSE(m.store().salvar_personagem(1, engine::Variant::object(), "m", {0, 0}, 1, 1));
        m.loja.reset();
        // Even the clean stop of a locked store leaves both files byte for byte, so the journal is
        // still there to be mended.
        EXPECT_EQ(m.conteudo("personagens.json"), tabela);
        EXPECT_EQ(m.conteudo("personagens.diario.4"), diario);
    }
}

// A save lands in the journal, not in the table file; a restart reads it back
// and a clean stop writes the table in its own form.
TEST(PersistenciaDiario, saves_go_to_the_journal_and_a_clean_stop_writes_the_table) {
    Mundo m;
    ASSERT_TRUE(m.store()._gravar(Persistencia::CONTAS, tabela_com({1})));
    const int64_t id = m.store().criar_personagem(1, "Ana", "knight");
    ASSERT_EQ(id, 1);
    ASSERT_TRUE(m.store().salvar_personagem(id, {{"gold", 7}}, "mapa", {3, 4}, 2, 50));
    EXPECT_EQ(m.conteudo("personagens.json"), "<ausente>");
    EXPECT_TRUE(engine::files::exists(m.arquivo("personagens.diario.1")));
    {
        Persistencia reiniciada(m.os, m.definicoes);
        // With no table file on disk, the 50 can come only from the journal. The character was
        // made as Ana and is found as ana, so the lookup ignores case.
        EXPECT_EQ(inteiro(reiniciada.personagem_por_nome("ana"), "xp"), 50);
    }
    m.loja.reset();
    EXPECT_FALSE(engine::files::exists(m.arquivo("personagens.diario.1")));
    const Tabela escrita = Tabela::parse(m.conteudo("personagens.json"));
    EXPECT_EQ(escrita["1"]["corpo"], Tabela({{"gold", 7}}));
    // Parsing the file and dumping it again with one tab per level must give the same bytes, which
    // pins the form without spelling out the whole text.
    EXPECT_EQ(m.conteudo("personagens.json"), escrita.dump(1, '\t'));
}

// Every change of an account is one journal line and leaves the table file
// as it was; what was refused writes nothing. A restart reads the changes
// back and a clean stop writes them into the table.
TEST(PersistenciaDiario, account_changes_go_to_the_journal) {
    Mundo m;
    // An old row has neither senha_esquema nor senha_sal. The digest is the one expected for
    // senhaantiga under scheme 0 in the fixed-salt test.
    const std::string legada = R"({"7": {"id": 7, "nome": "velho@ex.com",
        "senha_hash": "50648ee60287fa7fde8b76a280480240adc52a1616f7d4c4b5e0361217c163d9"}})";
    m.escrever("contas.json", legada);
    ASSERT_EQ(m.store().criar_conta("Bia@ex.com", "senha-boa-1"), 8);
    // The friend case below looks this character up by name, so it has to exist first.
    ASSERT_EQ(m.store().criar_personagem(8, "Bia", "knight"), 1);
    struct Caso {
        const char* nome;
        // Makes one call and tells whether its answer was the expected one; the journal is
        // measured around it.
        std::function<bool(Persistencia&)> fazer;
        int linhas;
    };
    // The cases run in order on one store and build on each other. The ids follow from 7 and 8
    // already being taken: the password account gets 9 and the Google account 10, which the later
    // sub-1 cases then find. Reordering them changes the expected ids and line counts.
    const Caso CASOS[] = {
        {"a password account", [](Persistencia& p) { return p.criar_conta("ana@ex.com", "senha-boa-2") == 9; }, 1},
        {"its name taken in another case",
         [](Persistencia& p) { return p.criar_conta("ANA@ex.com", "senha-boa-2") == -1; }, 0},
        {"a wrong password", [](Persistencia& p) { return p.autenticar("velho@ex.com", "errada") == -1; }, 0},
        {"a legacy digest upgraded", [](Persistencia& p) { return p.autenticar("velho@ex.com", "senhaantiga") == 7; },
         1},
        {"the upgraded one entered again",
         [](Persistencia& p) { return p.autenticar("VELHO@ex.com", "senhaantiga") == 7; }, 0},
        {"a new Google account", [](Persistencia& p) { return p.entrar_google("sub-1", "Cris@ex.com") == 10; }, 1},
        {"the same subject", [](Persistencia& p) { return p.entrar_google("sub-1", "cris@ex.com") == 10; }, 0},
        {"the subject's new e-mail", [](Persistencia& p) { return p.entrar_google("sub-1", "cris@novo.com") == 10; },
         1},
        {"a friend", [](Persistencia& p) { return p.mudar_amigo(7, "bia", true) == engine::Variant::array({"bia"}); },
         1},
        {"no such character", [](Persistencia& p) { return p.mudar_amigo(7, "Ninguem", true).size() == 1; }, 0},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const std::size_t antes = mundo_de_teste::linhas_do_diario(m.store().pasta(), Persistencia::CONTAS).size();
        EXPECT_TRUE(c.fazer(m.store()));
        EXPECT_EQ(mundo_de_teste::linhas_do_diario(m.store().pasta(), Persistencia::CONTAS).size(),
                  antes + static_cast<std::size_t>(c.linhas));
        // Still the legacy text after each case, even once the digest of row 7 has been upgraded
        // in the journal.
        EXPECT_EQ(m.conteudo("contas.json"), legada);
    }
    {
        Persistencia reiniciada(m.os, m.definicoes);
        EXPECT_EQ(reiniciada.autenticar("velho@ex.com", "senhaantiga"), 7);
        EXPECT_EQ(reiniciada.autenticar("ana@ex.com", "senha-boa-2"), 9);
        EXPECT_EQ(reiniciada.email_da_conta(10), "cris@novo.com");
        EXPECT_EQ(reiniciada.amigos_de(7), engine::Variant::array({"bia"}));
        EXPECT_EQ(reiniciada.entrar_google("sub-1", "cris@novo.com"), 10);
    }
    m.loja.reset();
    // The store is gone by now, so the folder is put together from m.os instead of being asked of
    // m.store().
    EXPECT_TRUE(mundo_de_teste::linhas_do_diario(m.os.user_data / Persistencia::PASTA, Persistencia::CONTAS).empty());
    const Tabela escrita = Tabela::parse(m.conteudo("contas.json"));
    EXPECT_EQ(escrita["7"]["senha_esquema"], 1);
    EXPECT_EQ(escrita["10"]["email"], "cris@novo.com");
    // Accounts 7, 8, 9 and 10; the refused and repeated calls added none.
    EXPECT_EQ(escrita.size(), 4u);
}

TEST(PersistenciaContas, the_email_rule) {
    struct Caso {
        const char* email;
        bool serve;
    };
    const Caso CASOS[] = {
        {"a@b.c", true},
        {"  Pessoa@Exemplo.COM  ", true},
        {"a@b.", false},            // ends with a dot
        {"a@.bc", false},           // begins with a dot
        {"a@bc", false},            // four characters
        {"a@b.c@d", false},         // two at signs
        {"@bb.cc", false},          // nothing before the at sign
        {"ab@b.", false},
        {"abc@cc", false},          // no dot after the at sign
        {"ab@c.", false},
        {"abcd@.c", false},
        {"ab c@d.ef", false},       // a space inside
        {"ab\tc@d.ef", false},
        {"abc@d\x01.ef", false},
        {"abcdef", false},
        {"ab@c.d.e", true},
        {"a.b@c.de", true},
        {"", false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(Persistencia::email_serve(c.email), c.serve);
    }
    // The domain part has 12 characters, so 242 letters before it make 254, the longest address
    // accepted, and 243 make 255, which is refused.
    const std::string dominio = "@exemplo.com";
    EXPECT_TRUE(Persistencia::email_serve(std::string(254 - dominio.size(), 'a') + dominio));
    EXPECT_FALSE(Persistencia::email_serve(std::string(255 - dominio.size(), 'a') + dominio));
}

TEST(PersistenciaContas, google_sign_in_finds_by_subject_and_follows_a_changed_email) {
    Mundo m;
    const int64_t id = m.store().entrar_google("sub-1", "  Ana@Exemplo.com ");
    EXPECT_EQ(id, 1);
    const Tabela contas = m.store()._ler(Persistencia::CONTAS);
    // The whole row is compared, so a field added to new accounts fails here. nome keeps the text
    // as it was given, while email is trimmed and put in lower case.
    EXPECT_EQ(contas["1"], Tabela({{"id", 1},
                                   {"provider", "google"},
                                   {"google_sub", "sub-1"},
                                   {"nome", "  Ana@Exemplo.com "},
                                   {"email", "ana@exemplo.com"},
                                   {"criada_em", 1'700'000'000}}));
    EXPECT_EQ(m.store().email_da_conta(1), "ana@exemplo.com");
    // Once lowered this is the same address, so nothing is updated and nome keeps its first
    // spelling. A truly different address replaces both fields.
    EXPECT_EQ(m.store().entrar_google("sub-1", "ANA@exemplo.com"), 1);
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS)["1"]["nome"], "  Ana@Exemplo.com ");

    EXPECT_EQ(m.store().entrar_google("sub-1", "ana.nova@exemplo.com"), 1);
    EXPECT_EQ(m.store().email_da_conta(1), "ana.nova@exemplo.com");
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS)["1"]["nome"], "ana.nova@exemplo.com");

    // Another subject with a known e-mail is another person's account.
    EXPECT_EQ(m.store().entrar_google("sub-2", "ana.nova@exemplo.com"), 2);
    // Two rows now share one e-mail, and sub-1 still reaches account 1: the subject decides, not
    // the address.
    EXPECT_EQ(m.store().entrar_google("sub-1", "ana.nova@exemplo.com"), 1);
}

TEST(PersistenciaContas, google_sign_in_refusals) {
    Mundo m;
    EXPECT_EQ(m.store().entrar_google("", "a@b.co"), -1);
    EXPECT_EQ(m.store().entrar_google(std::string(256, 's'), "a@b.co"), -1);
    EXPECT_EQ(m.store().entrar_google("sub", "nao-e-email"), -1);
    EXPECT_EQ(m.store()._ler(Persistencia::CONTAS), Tabela::object());
    // 255 characters is the longest subject accepted. The id is 1 because the refusals above used
    // none up.
    EXPECT_EQ(m.store().entrar_google(std::string(255, 's'), "a@b.co"), 1);

    // A failed write: a new account is refused, a known one still signs in.
    m.arquivos->falhar(Passo::TROCAR, "contas.json");
    // An account that could not be stored must not be handed out: after a restart its id could go
    // to somebody else.
    EXPECT_EQ(m.store().entrar_google("outro", "c@d.co"), -1);
    EXPECT_EQ(m.store().entrar_google(std::string(255, 's'), "mudou@b.co"), 1);
    // The change of address was not saved, so it must not show in memory either; the store keeps
    // answering what a restart would read.
    EXPECT_EQ(m.store().email_da_conta(1), "a@b.co");
}

TEST(PersistenciaContas, email_of_an_account) {
    Mundo m;
    // Row 1 has no email field and falls back to nome, trimmed and lowered. Row 3 has both, and
    // email wins. Row 2 is a password account, so its nome is not reported as an address, and an
    // unknown id also gives an empty text.
    m.escrever("contas.json", R"({
        "1": {"id": 1, "provider": "google", "google_sub": "s", "nome": " Velho@Ex.com "},
        "2": {"id": 2, "nome": "senha@ex.com", "senha_esquema": 1},
        "3": {"id": 3, "provider": "google", "google_sub": "t", "nome": "x@y.zz", "email": "Novo@Ex.com"}
    })");
    EXPECT_EQ(m.store().email_da_conta(1), "velho@ex.com");
    EXPECT_EQ(m.store().email_da_conta(2), "");
    EXPECT_EQ(m.store().email_da_conta(3), "novo@ex.com");
    EXPECT_EQ(m.store().email_da_conta(9), "");
}

TEST(PersistenciaSenhas, digests_on_fixed_salts) {
    std::string sal;
    // Sixteen bytes, 0 to 15, appended one at a time: the first is a zero byte, at which a plain C
    // string would already end.
    for (int b = 0; b < 16; ++b) {
        sal += static_cast<char>(b);
    }
    struct Caso {
        const char* senha;
        int64_t esquema;
        const char* esperado;
    };
    // Stored digests have to keep matching, so a change to any of these values would shut existing
    // accounts out. Scheme 1 gives 44 characters of Base64 and scheme 0 gives 64 of hex. The
    // legacy rows carry the scheme 0 value with no salt beside it, so the salt given here plays no
    // part in that one.
    const Caso CASOS[] = {
        {"correct horse", 1, "VEPC2LEVeaSNu7F7bvWsB9wefpRbblf88wyD5esv3Cw="},
        {"senhaforte", 1, "R8CPpUz3lCN6ZJ2j10gVhQhilEmljBUhBjMBzjDg+IQ="},
        {"S\xc3\xa9nha-\xc3\xa7om-acento", 1, "/U2jCyVv5N+wuQZ1yPvu+wgIneZO+2clrgG7iX9i6j0="},
        {"correct horse", 7, "VEPC2LEVeaSNu7F7bvWsB9wefpRbblf88wyD5esv3Cw="},  // unknown schemes are the current one
        {"senhaantiga", 0, "50648ee60287fa7fde8b76a280480240adc52a1616f7d4c4b5e0361217c163d9"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.senha);
        EXPECT_EQ(Persistencia::digest_da_senha(c.senha, sal, c.esquema), c.esperado);
    }
}

TEST(PersistenciaSenhas, password_accounts_are_made_and_checked) {
    Mundo m;
    EXPECT_EQ(m.store().criar_conta("nao-email", "senha-longa"), -1);
    // Seven characters are too few for a password.
    EXPECT_EQ(m.store().criar_conta("ana@ex.com", "curta77"), -1);
    const int64_t id = m.store().criar_conta("Ana@Ex.com", "senha-longa");
    ASSERT_EQ(id, 1);
    // Names are compared without regard to case, or two accounts could differ in capitals alone
    // and sign-in could not tell them apart.
    EXPECT_EQ(m.store().criar_conta("ana@ex.COM", "outra-senha"), -1);

    const Tabela conta = m.store()._ler(Persistencia::CONTAS)["1"];
    EXPECT_EQ(conta["nome"], "Ana@Ex.com");
    EXPECT_EQ(conta["senha_esquema"], 1);
    // Base64 turns 3 bytes into 4 characters with padding, so a 16-byte salt takes 24 and a
    // 32-byte digest takes 44.
    EXPECT_EQ(conta["senha_sal"].get<std::string>().size(), 24u);
    EXPECT_EQ(conta["senha_hash"].get<std::string>().size(), 44u);
    EXPECT_FALSE(conta.contains("provider"));
    EXPECT_EQ(m.store().email_da_conta(1), "");

    EXPECT_EQ(m.store().autenticar("ANA@ex.com", "senha-longa"), 1);
    // A wrong password and an unknown name both give -1, so a caller cannot learn from the answer
    // which names exist.
    EXPECT_EQ(m.store().autenticar("Ana@Ex.com", "senha-errada"), -1);
    EXPECT_EQ(m.store().autenticar(" Ana@Ex.com", "senha-longa"), -1);  // no trimming
    EXPECT_EQ(m.store().autenticar("ninguem@ex.com", "senha-longa"), -1);

    // Each account draws its own salt.
    ASSERT_EQ(m.store().criar_conta("bia@ex.com", "senha-longa"), 2);
    const Tabela contas = m.store()._ler(Persistencia::CONTAS);
    EXPECT_NE(contas["1"]["senha_sal"], contas["2"]["senha_sal"]);
    // Both accounts use the same password; only the salts make their digests differ.
    EXPECT_NE(contas["1"]["senha_hash"], contas["2"]["senha_hash"]);
}

TEST(PersistenciaSenhas, a_google_account_of_that_name_is_never_entered_by_password) {
    Mundo m;
    m.escrever("contas.json", R"({
        "1": {"id": 1, "provider": "google", "google_sub": "s", "nome": "ana@ex.com"},
        "2": {"id": 2, "nome": "ana@ex.com", "senha_esquema": 0,
              "senha_hash": "50648ee60287fa7fde8b76a280480240adc52a1616f7d4c4b5e0361217c163d9"}
    })");
    // Row 2 would accept this password if it stood alone. The Google row of the same name is
    // enough to refuse, so a password cannot open a name that signs in through Google.
    EXPECT_EQ(m.store().autenticar("ana@ex.com", "senhaantiga"), -1);
}

TEST(PersistenciaSenhas, a_legacy_account_is_upgraded_on_a_good_password_only) {
    Mundo m;
    const std::string legada = R"({"7": {"id": 7, "nome": "velho@ex.com",
        "senha_hash": "50648ee60287fa7fde8b76a280480240adc52a1616f7d4c4b5e0361217c163d9"}})";
    m.escrever("contas.json", legada);
    EXPECT_EQ(m.store().autenticar("velho@ex.com", "senha-errada"), -1);
    // A failed sign-in must leave the old row as it is: upgrading it there would store a digest of
    // the wrong password.
    EXPECT_EQ(m.conteudo("contas.json"), legada);

    // The upgrade happens during sign-in because a new digest needs the password itself, and the
    // store keeps none.
    EXPECT_EQ(m.store().autenticar("velho@ex.com", "senhaantiga"), 7);
    const Tabela conta = m.store()._ler(Persistencia::CONTAS)["7"];
    EXPECT_EQ(conta["senha_esquema"], 1);
    // A salt that does not decode becomes an empty text here and then fails the size check.
    const std::string sal = engine::base64_decode(conta["senha_sal"].get<std::string>()).value_or("");
    EXPECT_EQ(sal.size(), 16u);
    EXPECT_EQ(conta["senha_hash"], Persistencia::digest_da_senha("senhaantiga", sal, 1));
    // This second sign-in goes through the new salt and scheme 1, which proves that the upgraded
    // row can be used.
    EXPECT_EQ(m.store().autenticar("velho@ex.com", "senhaantiga"), 7);

    // A salt that is not Base64 matches nothing.
    m.escrever("contas.json", R"({"1": {"id": 1, "nome": "a@b.co", "senha_esquema": 1,
        "senha_sal": "***", "senha_hash": ""}})");
    EXPECT_EQ(m.store().autenticar("a@b.co", ""), -1);
}

}  // namespace

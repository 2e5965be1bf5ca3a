/*
 * Exercises the file helpers on a real disk, with each test working inside its own TempFolder.
 * Plain reads and writes come first, then replacement through a temporary file, owner-only files
 * and folders, and finally renaming, copying, removing and listing. Failures are expected as
 * return values with a reason in an optional text, and a failed replacement must leave both the
 * old content and the folder listing as they were. Some tests change the process umask or fork a
 * child, so the order of their steps matters.
 */
#include "engine/os/files.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

using testing::TempFolder;
using Names = std::vector<std::string>;

// Returns the permission bits with the set-id and sticky bits, without the file type. A failed
// stat gives 0, which matches none of the modes expected below, so a missing file fails the check.
mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(FilesReadWrite, write_truncates_and_read_returns_bytes_exactly) {
    const TempFolder temp;
    const auto alvo = temp / "a.txt";
    // The length has to be given, because construction from a plain literal would stop at the zero
    // byte. It is 12: five letters, the newline, the zero, 0xff, a space and three letters.
    const std::string binario("linha\n\0\xff fim", 12);
    // Longer than the text that follows, so a write that did not truncate would leave a visible
    // tail.
    ASSERT_TRUE(files::write(alvo, "um texto bem mais comprido"));
    ASSERT_TRUE(files::write(alvo, binario));
    EXPECT_EQ(files::read(alvo), binario);
    ASSERT_TRUE(files::write(alvo, ""));
    // An empty file reads as an empty text, which is distinct from the nullopt of a failed read.
    EXPECT_EQ(files::read(alvo), "");
}

TEST(FilesReadWrite, failures_are_results_with_a_reason) {
    const TempFolder temp;
    ASSERT_TRUE(files::write(temp / "arquivo", "x"));
    ASSERT_TRUE(files::make_dirs(temp / "pasta"));
    const struct {
        const char* nome;
        std::filesystem::path caminho;
    } casos[] = {
        {"missing file", temp / "nada.txt"},
        {"a folder", temp / "pasta"},
        {"parent is a file", temp / "arquivo" / "filho"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::string erro;
        EXPECT_EQ(files::read(c.caminho, &erro), std::nullopt);
        // The reason has to contain the path, so a caller can log it without adding context.
        EXPECT_NE(erro.find(c.caminho.string()), std::string::npos) << erro;
    }
    std::string erro;
    EXPECT_FALSE(files::write(temp / "arquivo" / "filho", "x", &erro));
    EXPECT_FALSE(erro.empty());
    EXPECT_FALSE(files::append(temp / "pasta", "x", &erro));
}

TEST(FilesAppend, creates_then_adds_at_the_end) {
    const TempFolder temp;
    const auto diario = temp / "audit.jsonl";
    ASSERT_TRUE(files::append(diario, "{\"a\":1}\n"));
    ASSERT_TRUE(files::append(diario, "{\"b\":2}\n"));
    // Appending nothing succeeds and leaves the content unchanged.
    ASSERT_TRUE(files::append(diario, ""));
    EXPECT_EQ(files::read(diario), "{\"a\":1}\n{\"b\":2}\n");
}

TEST(FilesAtomic, replaces_content_keeps_mode_and_leaves_no_temporary) {
    const TempFolder temp;
    const auto alvo = temp / "quorim.cfg";
    ASSERT_TRUE(files::write_atomic(alvo, "primeiro"));
    EXPECT_EQ(files::read(alvo), "primeiro");
    // A file renamed over the target brings its own mode with it, so the old 0600 survives only if
    // write_atomic carries it over.
    ASSERT_EQ(::chmod(alvo.c_str(), 0600), 0);
    ASSERT_TRUE(files::write_atomic(alvo, "segundo"));
    EXPECT_EQ(files::read(alvo), "segundo");
    EXPECT_EQ(mode_of(alvo), 0600u);
    EXPECT_EQ(files::list_dir(temp.path()), Names{"quorim.cfg"});
}

TEST(FilesAtomic, failures_leave_the_old_state_and_no_temporary) {
    const TempFolder temp;
    ASSERT_TRUE(files::write(temp / "arquivo", "antigo"));
    ASSERT_TRUE(files::make_dirs(temp / "pasta"));
    ASSERT_TRUE(files::write(temp / "pasta" / "dentro", "intacto"));
    const struct {
        const char* nome;
        std::filesystem::path alvo;
    } casos[] = {
        {"parent is a file", temp / "arquivo" / "novo"},
        {"target is a folder", temp / "pasta"},
        {"missing folder", temp / "nao_existe" / "novo"},
        {"no file name", temp.path() / ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::string erro;
        EXPECT_FALSE(files::write_atomic(c.alvo, "novo", &erro));
        EXPECT_FALSE(erro.empty());
    }
    EXPECT_EQ(files::read(temp / "arquivo"), "antigo");
    EXPECT_EQ(files::read(temp / "pasta" / "dentro"), "intacto");
    // An exact listing also catches a leftover temporary file, whatever its name.
    EXPECT_EQ(files::list_dir(temp.path()), (Names{"arquivo", "pasta"}));
    EXPECT_EQ(files::list_dir(temp / "pasta"), Names{"dentro"});
}

TEST(FilesAtomic, a_write_that_fails_midway_keeps_the_old_file) {
    const TempFolder temp;
    const auto alvo = temp / "quorim.save";
    ASSERT_TRUE(files::write(alvo, "save antigo"));
    // In a child, cap file sizes so the write of the temporary file fails
    // half way (EFBIG), the fault a full disk gives.
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    // The child leaves through _exit, which skips destructors and exit handlers. Otherwise it
    // could delete the folder that the parent still checks, or carry on running the test suite.
    // The limit ends with the child and does not affect the parent.
    if (filho == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are 64 bytes, far below the 4096 written. SIGXFSZ has to be ignored
        // first, because its default action kills the process before write can return an error.
        const rlimit limite{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        // The exit code is inverted: 0 means that write_atomic reported the expected failure, 1
        // that it claimed success.
        const bool escreveu = files::write_atomic(alvo, std::string(4096, 'n'));
        ::_exit(escreveu ? 1 : 0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    // False if a signal ended the child, in which case there is no exit code to look at.
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "write_atomic reported success past the size cap";
    EXPECT_EQ(files::read(alvo), "save antigo");
    EXPECT_EQ(files::list_dir(temp.path()), Names{"quorim.save"});
}

TEST(FilesOwnerOnly, writes_mode_0600_whatever_the_umask_and_old_mode) {
    const TempFolder temp;
    const auto alvo = temp / "chave";
    ASSERT_TRUE(files::write(alvo, "antiga"));
    ::chmod(alvo.c_str(), 0644);
    // With a umask of 0 nothing is masked, so the mode found later is exactly the one the code
    // asked for. The old umask is restored before any ASSERT, because an early return would leave
    // it changed for the rest of the process.
    const mode_t antiga = ::umask(0);
    const bool gravou = files::write_owner_only(alvo, "nova");
    ::umask(antiga);
    ASSERT_TRUE(gravou);
    EXPECT_EQ(files::read(alvo), "nova");
    // The earlier 0644 is not inherited, in contrast to write_atomic, which keeps the old mode.
    EXPECT_EQ(mode_of(alvo), 0600u);
    EXPECT_EQ(files::list_dir(temp.path()), Names{"chave"});
}

TEST(FilesOwnerOnly, append_creates_a_private_file_and_keeps_an_old_ones_mode) {
    const TempFolder temp;
    const mode_t antiga = ::umask(0);
    const bool novo = files::append_owner_only(temp / "diario", "um\n");
    ::umask(antiga);
    ASSERT_TRUE(novo);
    ASSERT_TRUE(files::append_owner_only(temp / "diario", "dois\n"));
    EXPECT_EQ(files::read(temp / "diario"), "um\ndois\n");
    EXPECT_EQ(mode_of(temp / "diario"), 0600u);

    ASSERT_TRUE(files::write(temp / "antigo", "a"));
    ::chmod((temp / "antigo").c_str(), 0640);
    // The file already exists with 0640, and appending neither tightens nor widens it.
    ASSERT_TRUE(files::append_owner_only(temp / "antigo", "b"));
    EXPECT_EQ(files::read(temp / "antigo"), "ab");
    EXPECT_EQ(mode_of(temp / "antigo"), 0640u);
    // A missing parent folder is an error and is not created.
    EXPECT_FALSE(files::append_owner_only(temp / "falta" / "x", "c"));
}

TEST(FilesOwnerOnly, a_link_at_the_temporary_name_is_replaced_not_followed) {
    const TempFolder temp;
    ASSERT_TRUE(files::write(temp / "alheio", "intacto"));
    // The temporary name is the target name plus ".tmp". Opening it through this link would put
    // the new content into "alheio".
    ASSERT_EQ(::symlink((temp / "alheio").c_str(), (temp / "chave.tmp").c_str()), 0);
    ASSERT_TRUE(files::write_owner_only(temp / "chave", "segredo"));
    EXPECT_EQ(files::read(temp / "alheio"), "intacto");
    EXPECT_EQ(files::read(temp / "chave"), "segredo");
    EXPECT_FALSE(files::exists(temp / "chave.tmp"));
}

TEST(FilesOwnerOnly, a_failed_rename_keeps_the_target_and_removes_the_temporary) {
    const TempFolder temp;
    // The target is a folder with something in it, which a file cannot replace by rename. The
    // failure therefore comes after the temporary file has been written, which is when cleaning up
    // matters.
    ASSERT_TRUE(files::make_dirs(temp / "alvo" / "cheia"));
    std::string erro;
    EXPECT_FALSE(files::write_owner_only(temp / "alvo", "x", &erro));
    EXPECT_FALSE(erro.empty());
    EXPECT_TRUE(files::is_dir(temp / "alvo" / "cheia"));
    EXPECT_FALSE(files::exists(temp / "alvo.tmp"));

    int codigo = 0;
    ASSERT_TRUE(files::write_owner_only_synced(temp / "novo", "x"));
    EXPECT_FALSE(files::replace(temp / "novo", temp / "alvo", &erro, &codigo));
    EXPECT_NE(codigo, 0);
    // The source outlived the failed replace above, so the same file can be moved to another
    // target. The error text may be null.
    EXPECT_TRUE(files::replace(temp / "novo", temp / "outro", nullptr, &codigo));
    EXPECT_EQ(files::read(temp / "outro"), "x");
}

TEST(FilesOwnerOnly, new_folders_are_mode_0700_and_old_ones_keep_theirs) {
    const TempFolder temp;
    ASSERT_TRUE(files::make_dirs(temp / "antiga"));
    ::chmod((temp / "antiga").c_str(), 0755);
    // A umask of 0 again, so 0700 must come from the call itself and hold for each new level, not
    // just the deepest.
    const mode_t antiga = ::umask(0);
    const bool fez = files::make_owner_only_dirs(temp / "antiga" / "mundo" / "fundo");
    ::umask(antiga);
    ASSERT_TRUE(fez);
    EXPECT_EQ(mode_of(temp / "antiga"), 0755u);
    EXPECT_EQ(mode_of(temp / "antiga" / "mundo"), 0700u);
    EXPECT_EQ(mode_of(temp / "antiga" / "mundo" / "fundo"), 0700u);
    // A folder that already exists counts as success.
    EXPECT_TRUE(files::make_owner_only_dirs(temp / "antiga" / "mundo"));
    ASSERT_TRUE(files::write(temp / "arquivo", "x"));
    EXPECT_FALSE(files::make_owner_only_dirs(temp / "arquivo" / "pasta"));
}

TEST(FilesOps, rename_copy_remove) {
    const TempFolder temp;
    ASSERT_TRUE(files::write(temp / "a", "A"));
    ASSERT_TRUE(files::write(temp / "b", "B"));

    ASSERT_TRUE(files::copy(temp / "a", temp / "b"));  // overwrites
    EXPECT_EQ(files::read(temp / "b"), "A");
    // Both files hold "A" after the copy, so "b" gets its own content back. Otherwise the rename
    // could not be told from doing nothing to "a".
    ASSERT_TRUE(files::write(temp / "b", "B"));
    ASSERT_TRUE(files::rename(temp / "b", temp / "a"));  // replaces
    EXPECT_EQ(files::read(temp / "a"), "B");
    EXPECT_FALSE(files::exists(temp / "b"));

    std::string erro;
    EXPECT_FALSE(files::rename(temp / "b", temp / "c", &erro));
    EXPECT_FALSE(erro.empty());
    ASSERT_TRUE(files::make_dirs(temp / "d"));
    EXPECT_FALSE(files::copy(temp / "d", temp / "e", &erro));
    EXPECT_FALSE(files::copy(temp / "nada", temp / "e"));
    // Neither failed copy may leave an empty or partial destination behind.
    EXPECT_FALSE(files::exists(temp / "e"));

    EXPECT_TRUE(files::remove(temp / "a"));
    EXPECT_FALSE(files::remove(temp / "a", &erro));
    EXPECT_NE(erro.find("not found"), std::string::npos);
    ASSERT_TRUE(files::write(temp / "d" / "x", "x"));
    EXPECT_FALSE(files::remove(temp / "d"));  // not empty
    EXPECT_TRUE(files::exists(temp / "d" / "x"));
}

TEST(FilesOps, folders) {
    const TempFolder temp;
    ASSERT_TRUE(files::make_dirs(temp / "mundo" / "tls" / "x"));
    EXPECT_TRUE(files::make_dirs(temp / "mundo"));  // already there
    EXPECT_TRUE(files::is_dir(temp / "mundo" / "tls"));
    ASSERT_TRUE(files::write(temp / "mundo" / "contas.json", "{}"));
    EXPECT_FALSE(files::is_dir(temp / "mundo" / "contas.json"));
    EXPECT_TRUE(files::exists(temp / "mundo" / "contas.json"));
    std::string erro;
    EXPECT_FALSE(files::make_dirs(temp / "mundo" / "contas.json" / "sub", &erro));
    EXPECT_FALSE(erro.empty());

    ASSERT_TRUE(files::write(temp / "mundo" / "B", ""));
    ASSERT_TRUE(files::write(temp / "mundo" / "a", ""));
    // Names come without their path, files and folders together, sorted by byte value: "B" is 66
    // and "a" is 97, so the capital comes first.
    EXPECT_EQ(files::list_dir(temp / "mundo"), (Names{"B", "a", "contas.json", "tls"}));
    // An empty list can also mean an empty folder, so the error text is what tells a failure
    // apart.
    EXPECT_TRUE(files::list_dir(temp / "nada", &erro).empty());
    EXPECT_FALSE(erro.empty());
}

}  // namespace
}  // namespace engine

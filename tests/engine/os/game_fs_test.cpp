/*
 * Exercises GameFs, which answers reads, listings and existence checks from base folders and
 * mounted zip packs as if they were one tree. Each test builds its own files in a TempFolder, with
 * put for loose files and make_pack for archives, then adds bases or mounts packs and compares the
 * answers. Layer order is the state most of the tests turn on: a later pack hides an earlier one,
 * packs hide bases, and an earlier base hides a later one. Refusals are expected as false, nullopt
 * or an empty list, with the reason in an optional error string.
 */
#include "engine/os/game_fs.hpp"


#include <chrono>

#include <gtest/gtest.h>

#include "engine/os/files.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/pack_builder/pack_builder.hpp"

namespace engine {
namespace {

using testing::TempFolder;
using Names = std::vector<std::string>;

using Entry = PackBuilder::Entry;

// Packs as the publisher makes them: stored uncompressed, so a test can find
// and damage their bytes.
bool make_pack(const std::filesystem::path& path, const std::vector<Entry>& entries, const Names& dirs = {}) {
    return PackBuilder::write_pack(path, entries, dirs);
}

// Creates the parent folders first, since tests write into nested paths that do not exist yet. A
// failed ASSERT returns from this helper and not from its caller, so the failure is recorded but
// the calling test goes on.
void put(const std::filesystem::path& path, std::string_view content) {
    ASSERT_TRUE(files::make_dirs(path.parent_path()));
    ASSERT_TRUE(files::write(path, content));
}

TEST(GameFsPaths, refuses_paths_that_could_leave_the_game_data) {
    const TempFolder temp;
    // A real file just outside the base, so that "../segredo" names something that exists. A
    // refusal then comes from the path check and not from a failed lookup.
    put(temp / "segredo", "fora");
    put(temp / "base" / "data" / "ok.json", "{}");
    GameFs fs;
    ASSERT_TRUE(fs.add_base(temp / "base"));
    const struct {
        const char* nome;
        // A std::string and not a char pointer, because the NUL case is 17 characters long: 12 for
        // data/ok.json, one NUL and 4 for .png. Cut at the NUL it would name a valid file and the
        // case would prove nothing.
        std::string caminho;
    } casos[] = {
        {"parent", "../segredo"},
        {"parent in the middle", "data/../../segredo"},
        {"absolute", "/etc/passwd"},
        {"empty segment", "data//ok.json"},
        {"trailing slash", "data/ok.json/"},
        {"backslash", "data\\ok.json"},
        {"empty", ""},
        {"dot segment", "./data/ok.json"},
        {"bare dot dot", ".."},
        {"NUL", std::string("data/ok.json\0.png", 17)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::string erro;
        EXPECT_FALSE(GameFs::is_valid_path(c.caminho, &erro));
        EXPECT_FALSE(erro.empty());
        // Emptied so that the next check proves read itself wrote a reason, not that the one from
        // is_valid_path was left over.
        erro.clear();
        EXPECT_EQ(fs.read(c.caminho, &erro), std::nullopt);
        EXPECT_FALSE(erro.empty());
        EXPECT_FALSE(fs.exists(c.caminho));
    }
    // Dots are refused when they form a whole segment. A leading dot or a run of dots inside a
    // longer name, as in a..b/c...d, is an ordinary name.
    for (const char* valido : {"data/ok.json", "a", ".hidden", "a..b/c...d", "mapas/mundo.tmj"}) {
        SCOPED_TRACE(valido);
        EXPECT_TRUE(GameFs::is_valid_path(valido));
    }
    // The control for the table above: the file is there and readable, so data//ok.json and the
    // other variants of it failed because of how they are written.
    EXPECT_EQ(fs.read("data/ok.json"), "{}");
}

// Two bases (the first added wins) under two packs (a later mount overrides
// an earlier one, and both override the bases).
class GameFsOverlay : public ::testing::Test {
protected:
    // Lays out the overlaps that the tests read back: a.json is in both bases, b.json in base2 and
    // p1, c.json in both packs, and data/classes is split between base2 and p1. The bases are
    // added here, but the packs are only written, so a test that does not call mount_both sees the
    // bases alone.
    void SetUp() override {
        put(_temp / "base1" / "data" / "a.json", "base1");
        put(_temp / "base1" / "data" / "so_base.json", "base1");
        put(_temp / "base2" / "data" / "a.json", "base2");
        put(_temp / "base2" / "data" / "b.json", "base2");
        put(_temp / "base2" / "data" / "classes" / "knight.json", "{\"vida\": 10}");
        ASSERT_TRUE(make_pack(_temp / "p1.zip", {{"data/b.json", "pack1"}, {"data/c.json", "pack1"},
                                                  {"data/classes/mage.json", "{}"}}));
        ASSERT_TRUE(make_pack(_temp / "p2.zip", {{"data/c.json", "pack2"}, {"assets/ui/login/fundo.png", "png"}},
                              {"assets/vazio/"}));
        ASSERT_TRUE(_fs.add_base(_temp / "base1"));
        ASSERT_TRUE(_fs.add_base(_temp / "base2"));
    }

    // The order matters: p2 has to come second for its c.json to hide the one in p1. As in put, a
    // failed ASSERT leaves this function and not the test.
    void mount_both() {
        std::string erro;
        ASSERT_TRUE(_fs.mount_pack(_temp / "p1.zip", &erro)) << erro;
        ASSERT_TRUE(_fs.mount_pack(_temp / "p2.zip", &erro)) << erro;
    }

    // Declared before _fs and so destroyed after it, which keeps the folder object alive for as
    // long as the file system that reads from it.
    TempFolder _temp;
    GameFs _fs;
};

// For example, data/b.json is in base2 and p1 and reads as pack1, while data/a.json is in no pack
// and falls through to the first base that has it.
TEST_F(GameFsOverlay, first_hit_wins_in_layer_order) {
    mount_both();
    const struct {
        const char* caminho;
        const char* esperado;
    } casos[] = {
        {"data/a.json", "base1"}, {"data/so_base.json", "base1"}, {"data/b.json", "pack1"},
        {"data/c.json", "pack2"}, {"assets/ui/login/fundo.png", "png"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(_fs.read(c.caminho), c.esperado);
    }
    std::string erro;
    EXPECT_EQ(_fs.read("data/nada.json", &erro), std::nullopt);
    EXPECT_NE(erro.find("data/nada.json"), std::string::npos);
}

TEST_F(GameFsOverlay, unmounting_uncovers_the_bases) {
    mount_both();
    EXPECT_EQ(_fs.pack_count(), 2u);
    _fs.unmount_all();
    EXPECT_EQ(_fs.pack_count(), 0u);
    EXPECT_EQ(_fs.read("data/b.json"), "base2");
    EXPECT_EQ(_fs.read("data/c.json"), std::nullopt);
    EXPECT_FALSE(_fs.exists("assets"));
}

// A listing holds the direct children only, sorted, with folders marked by a final slash and a
// name found in several layers given once. A file, an unknown folder and a refused path all give
// an empty list, so the result alone does not tell them apart.
TEST_F(GameFsOverlay, listing_merges_every_layer) {
    mount_both();
    const struct {
        const char* pasta;
        Names esperado;
    } casos[] = {
        {"", {"assets/", "data/"}},
        {"data", {"a.json", "b.json", "c.json", "classes/", "so_base.json"}},
        {"data/", {"a.json", "b.json", "c.json", "classes/", "so_base.json"}},
        {"data/classes", {"knight.json", "mage.json"}},
        {"assets", {"ui/", "vazio/"}},
        {"assets/ui", {"login/"}},
        {"assets/vazio", {}},
        {"data/a.json", {}},
        {"nada", {}},
        {"../base1", {}},
        {"/", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pasta);
        EXPECT_EQ(_fs.list(c.pasta), c.esperado);
    }
}

TEST_F(GameFsOverlay, exists_and_is_dir_see_every_layer) {
    mount_both();
    const struct {
        const char* caminho;
        bool existe;
        bool pasta;
    } casos[] = {
        {"data", true, true},
        {"data/classes", true, true},
        {"data/classes/mage.json", true, false},
        {"assets/ui/login", true, true},  // only implied by a file in a pack
        {"assets/vazio", true, true},     // an explicit folder entry
        {"data/b.json", true, false},
        {"data/nada", false, false},
        {"..", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(_fs.exists(c.caminho), c.existe);
        EXPECT_EQ(_fs.is_dir(c.caminho), c.pasta);
    }
    // Folder queries take a trailing slash, and the empty path stands for the root. The path check
    // behind read and exists refuses both forms, so the two kinds of query must not share one
    // strict check.
    EXPECT_TRUE(_fs.is_dir("assets/ui/"));
    EXPECT_TRUE(_fs.is_dir(""));
}

TEST_F(GameFsOverlay, read_json_parses_or_reports_the_file) {
    // Valid up to the point where it stops, so the file is found and read and the failure comes
    // from the parser. The error must still name the file.
    put(_temp / "base1" / "data" / "quebrado.json", "{\"vida\": ");
    const std::optional<Variant> knight = _fs.read_json("data/classes/knight.json");
    ASSERT_TRUE(knight.has_value());
    EXPECT_EQ(read_int(*knight, "vida"), 10);
    std::string erro;
    EXPECT_EQ(_fs.read_json("data/quebrado.json", &erro), std::nullopt);
    EXPECT_NE(erro.find("data/quebrado.json"), std::string::npos) << erro;
    EXPECT_EQ(_fs.read_json("../x.json", &erro), std::nullopt);
}

// Each bad file must fail its mount with an error that names it, and leave no half-added layer
// behind.
TEST(GameFsPack, damaged_or_missing_packs_are_refused_and_change_nothing) {
    const TempFolder temp;
    ASSERT_TRUE(make_pack(temp / "bom.zip", {{"data/x.json", std::string(2000, 'x')}}));
    const std::string bom = *files::read(temp / "bom.zip");
    put(temp / "lixo.zip", "this is not a zip archive at all");
    // A zip is read from the end record at its tail, so half a file has lost the part that says
    // where the entries are.
    put(temp / "cortado.zip", bom.substr(0, bom.size() / 2));
    put(temp / "vazio.zip", "");
    std::string sem_fim = bom;
    // The end record takes at least 22 bytes, so losing 4 leaves its start in place but not its
    // full length. This differs from the half file, where the record is gone altogether.
    sem_fim.resize(sem_fim.size() - 4);  // end record cut short

    put(temp / "sem_fim.zip", sem_fim);
    GameFs fs;
    for (const char* nome : {"lixo.zip", "cortado.zip", "vazio.zip", "sem_fim.zip", "nao_existe.zip"}) {
        SCOPED_TRACE(nome);
        std::string erro;
        EXPECT_FALSE(fs.mount_pack(temp / nome, &erro));
        EXPECT_NE(erro.find(nome), std::string::npos) << erro;
    }
    EXPECT_EQ(fs.pack_count(), 0u);
    // The same GameFs that refused the five files must still accept a good one.
    EXPECT_TRUE(fs.mount_pack(temp / "bom.zip"));
    EXPECT_EQ(fs.read("data/x.json"), std::string(2000, 'x'));
}

TEST(GameFsPack, a_damaged_entry_fails_its_read_only) {
    const TempFolder temp;
    const std::string marcado(512, 'Q');
    ASSERT_TRUE(make_pack(temp / "p.zip", {{"data/dano.json", marcado}, {"data/bom.json", "bom"}}));
    std::string bytes = *files::read(temp / "p.zip");
    const std::size_t onde = bytes.find(marcado);
    ASSERT_NE(onde, std::string::npos);
    // Changes one content byte and leaves the sizes and the directory as they were. The pack
    // therefore still mounts, and the damage shows when this entry is read.
    bytes[onde + 100] = 'Z';  // the checksum no longer matches
    put(temp / "p.zip", bytes);

    GameFs fs;
    ASSERT_TRUE(fs.mount_pack(temp / "p.zip"));
    std::string erro;
    EXPECT_EQ(fs.read("data/dano.json", &erro), std::nullopt);
    EXPECT_NE(erro.find("data/dano.json"), std::string::npos) << erro;
    EXPECT_EQ(fs.read("data/bom.json"), "bom");
}

TEST(GameFsPack, entries_with_unsafe_names_are_ignored) {
    const TempFolder temp;
    ASSERT_TRUE(make_pack(temp / "p.zip", {{"../fora.txt", "x"}, {"/abs.txt", "x"}, {"a//b.txt", "x"},
                                            {"ok/dentro.txt", "ok"}}));
    GameFs fs;
    ASSERT_TRUE(fs.mount_pack(temp / "p.zip"));
    // The pack mounts despite its three bad names, and the root shows no trace of them, not even a
    // folder for a//b.txt.
    EXPECT_EQ(fs.list(""), Names{"ok/"});
    EXPECT_EQ(fs.read("ok/dentro.txt"), "ok");
}

TEST(GameFsPack, mounting_the_same_file_again_adds_no_layer) {
    const TempFolder temp;
    ASSERT_TRUE(make_pack(temp / "a.zip", {{"data/x.json", "a1"}}));
    ASSERT_TRUE(make_pack(temp / "b.zip", {{"data/x.json", "b"}}));
    GameFs fs;
    ASSERT_TRUE(fs.mount_pack(temp / "a.zip"));
    ASSERT_TRUE(fs.mount_pack(temp / "b.zip"));
    // Again, and by another spelling of the same path: still two layers, b on top.
    ASSERT_TRUE(fs.mount_pack(temp / "a.zip"));
    // The folder has to exist, because the system resolves sub/.. through the real directory.
    std::filesystem::create_directories(temp / "sub");
    ASSERT_TRUE(fs.mount_pack(temp.path() / "sub" / ".." / "a.zip"));
    EXPECT_EQ(fs.pack_count(), 2u);
    // Had mounting a.zip again moved it to the top, this would read a1.
    EXPECT_EQ(fs.read("data/x.json"), "b");

    // A file replaced under the same path is the new content, on top, in the
    // old layer's place.
    ASSERT_TRUE(make_pack(temp / "a.zip", {{"data/x.json", "a2 is longer"}}));
    // Two quick writes can end up with the same file time. Moving it five seconds on makes the
    // replacement differ clearly in time as well as in length.
    std::filesystem::last_write_time(temp / "a.zip",
                                     std::filesystem::last_write_time(temp / "a.zip") + std::chrono::seconds(5));
    ASSERT_TRUE(fs.mount_pack(temp / "a.zip"));
    EXPECT_EQ(fs.pack_count(), 2u);
    EXPECT_EQ(fs.read("data/x.json"), "a2 is longer");
}

TEST(GameFsBase, only_existing_folders_become_bases) {
    const TempFolder temp;
    put(temp / "arquivo", "x");
    GameFs fs;
    std::string erro;
    EXPECT_FALSE(fs.add_base(temp / "nao_existe", &erro));
    EXPECT_FALSE(erro.empty());
    EXPECT_FALSE(fs.add_base(temp / "arquivo"));
    // Both calls failed, so there is no layer at all, and then even the root is not a folder.
    EXPECT_FALSE(fs.is_dir(""));
    EXPECT_TRUE(fs.list("").empty());
}

}  // namespace
}  // namespace engine

/*
 * Drives AdminAudit over a fake platform whose user folder is temporary, then checks the two
 * places a row goes: the file, read back through auditoria, and the in-memory list from recent().
 * AdminAudit is called through static functions, so its state lasts between calls; tests swap the
 * platform with ligar and empty the list with _reiniciar. The clock is set by hand, so expected
 * rows can hold exact times.
 */
#include "src/admin/admin_audit.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "tests/src/admin/auditoria_de_teste.hpp"
#include "tests/support/temp_folder.hpp"

using engine::Variant;

namespace {

// Keeps the permission, set-ID and sticky bits and drops the file type, so the result compares
// directly with 0600. A path that stat cannot read gives 0, which matches neither mode expected
// below.
mode_t modo_de(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class AdminAuditTest : public ::testing::Test {
protected:
    AdminAuditTest() {
        os.user_data = pasta.path();
        os.manual_clock.set_unix_time(1'700'000'000.0);  // 2023-11-14T22:13:20Z
    }

    // Members are built in this order, so os exists before auditoria is built from it; they are
    // destroyed in reverse, so the folder goes last.
    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    AuditoriaDeTeste auditoria{os};
};

// Keys in code-point order at every level, compact, one line each, in a
// folder and a file only the server user can read.
TEST_F(AdminAuditTest, a_row_is_one_compact_line_with_sorted_keys_in_a_private_file) {
    const Variant antes = {{"role", "PLAYER"}, {"hp", 10}, {"cell", {{"y", 2}, {"x", 1}}}};
    ASSERT_TRUE(AdminAudit::write(7, 12, "BEGIN_teleport", "Ana", antes, Variant::object()));
    // This is 61.9 s after the first row: 22:13:20 becomes 22:14:21, so the fraction is cut and
    // not rounded up to 22.
    os.manual_clock.set_unix_time(1'700'000'061.9);
    ASSERT_TRUE(AdminAudit::write(7, 12, "teleport", "Ana", antes, {{"role", "PLAYER"}, {"ok", true}}));

    const std::vector<std::string> linhas = auditoria.linhas();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0],
              R"({"account_id":7,"action":"BEGIN_teleport","after":{},)"
              R"("before":{"cell":{"x":1,"y":2},"hp":10,"role":"PLAYER"},)"
              R"("character_id":12,"target":"Ana","time":"2023-11-14T22:13:20"})");
    EXPECT_EQ(linhas[1],
              R"({"account_id":7,"action":"teleport","after":{"ok":true,"role":"PLAYER"},)"
              R"("before":{"cell":{"x":1,"y":2},"hp":10,"role":"PLAYER"},)"
              R"("character_id":12,"target":"Ana","time":"2023-11-14T22:14:21"})");
    EXPECT_EQ(modo_de(auditoria.arquivo()), 0600u);
    EXPECT_EQ(modo_de(auditoria.arquivo().parent_path()), 0700u);
}

TEST_F(AdminAuditTest, a_state_that_is_not_a_dictionary_is_written_as_an_empty_one) {
    // Both wrong kinds are tried at once, an array as the state before and a text as the state
    // after.
    ASSERT_TRUE(AdminAudit::write(1, 2, "kick", "Bia", Variant::array({1, 2}), "texto"));
    ASSERT_EQ(auditoria.linhas().size(), 1u);
    EXPECT_NE(auditoria.linhas()[0].find(R"("after":{},"before":{})"), std::string::npos) << auditoria.linhas()[0];
}

TEST_F(AdminAuditTest, a_failed_write_answers_false_and_keeps_nothing) {
    ASSERT_TRUE(AdminAudit::write(1, 2, "kick", "Bia", Variant::object(), Variant::object()));
    auditoria.bloquear();
    EXPECT_FALSE(AdminAudit::write(1, 2, "BEGIN_gold", "Bia", Variant::object(), Variant::object()));
    // The refused BEGIN_gold row must be missing from memory too, which leaves the earlier kick as
    // the only entry.
    ASSERT_EQ(AdminAudit::recent().size(), 1u);
    EXPECT_EQ(engine::read_text(AdminAudit::recent().front(), "action"), "kick");

    // No platform, or no user data folder: nowhere to write.
    AdminAudit::ligar(nullptr);
    EXPECT_FALSE(AdminAudit::write(1, 2, "kick", "Bia", Variant::object(), Variant::object()));
    engine::FakeOs sem_pasta;
    AdminAudit::ligar(&sem_pasta);
    EXPECT_FALSE(AdminAudit::write(1, 2, "kick", "Bia", Variant::object(), Variant::object()));
    EXPECT_EQ(AdminAudit::recent().size(), 1u);
}

TEST_F(AdminAuditTest, recent_keeps_the_newest_hundred_newest_first_while_the_file_keeps_all) {
    // One write more than the list holds: character 1 drops out, which leaves 101 at the front and
    // 2 at the back.
    for (int i = 1; i <= 101; ++i) {
        ASSERT_TRUE(AdminAudit::write(1, i, "heal", "Ana", Variant::object(), Variant::object()));
    }
    EXPECT_EQ(auditoria.linhas().size(), 101u);
    const auto& recentes = AdminAudit::recent();
    ASSERT_EQ(recentes.size(), AdminAudit::RECENT_MAX);
    EXPECT_EQ(engine::read_int(recentes.front(), "character_id"), 101);
    EXPECT_EQ(engine::read_int(recentes.back(), "character_id"), 2);
    EXPECT_EQ(engine::read_text(recentes.front(), "time"), "2023-11-14T22:13:20");
}

// The file is never read back: a fresh run starts with an empty log and
// appends below what earlier runs wrote.
TEST_F(AdminAuditTest, a_fresh_run_appends_below_the_old_rows_with_an_empty_log) {
    ASSERT_TRUE(AdminAudit::write(1, 1, "kick", "Ana", Variant::object(), Variant::object()));
    AdminAudit::_reiniciar();
    EXPECT_TRUE(AdminAudit::recent().empty());
    ASSERT_TRUE(AdminAudit::write(1, 2, "kill", "Ana", Variant::object(), Variant::object()));
    const std::vector<std::string> linhas = auditoria.linhas();
    ASSERT_EQ(linhas.size(), 2u);
    // The file runs oldest first, the opposite of recent().
    EXPECT_NE(linhas[0].find(R"("action":"kick")"), std::string::npos);
    EXPECT_NE(linhas[1].find(R"("action":"kill")"), std::string::npos);
    EXPECT_EQ(AdminAudit::recent().size(), 1u);
}

}  // namespace

/*
 * Drives the static ControlAudit journal against a fake OS and reads the resulting day files back
 * as parsed rows. A row starts in write() or player_event(), picks up fields from the open Scope
 * and the body's session mark, and ends as one JSON line under "mundo". The journal's attachment,
 * its open context and the Papel role are process-wide, so the fixture resets them around each
 * test. Writing needs both an attached OS and the SERVIDOR role, which is why SetUp establishes
 * the two before a test body runs.
 */
#include "src/admin/control_audit.hpp"

#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "src/core/papel.hpp"
#include "tests/support/data_folder.hpp"
#include "tests/support/temp_folder.hpp"

using engine::Variant;

namespace {

// A dedicated server's journal over a temporary user data folder; every test
// starts from a fresh journal state and leaves the role as it found it.
class ControlAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        os.user_data = pasta.path();
        // The journal's state is static and outlives a fixture, so it is cleared before the new OS
        // is attached; otherwise a context or count from an earlier test could reach this one.
        ControlAudit::_reiniciar();
        ControlAudit::ligar(&os);
        Papel::definir(Papel::Qual::SERVIDOR);
    }
    void TearDown() override {
        Papel::definir(Papel::Qual::SOZINHO);
        // `os` is a member of this fixture and dies with it, so the static journal must let go of
        // its address here.
        ControlAudit::ligar(nullptr);
        ControlAudit::_reiniciar();
    }

    // Every row of every day file, oldest file first.
    std::vector<Variant> linhas(const std::string& dia = "") {
        std::vector<Variant> todas;
        const std::filesystem::path mundo = pasta / "mundo";
        // The names carry a zero-padded year-month-day, so name order and date order agree; the
        // oldest-first promise rests on that.
        for (const std::string& nome : engine::files::list_dir(mundo)) {
            if (!dia.empty() && nome != "controle-" + dia + ".jsonl") {
                continue;
            }
            // A file that cannot be read counts as empty text and adds no rows instead of stopping
            // the walk.
            const std::string texto = engine::files::read(mundo / nome).value_or("");
            std::size_t inicio = 0;
            while (inicio < texto.size()) {
                const std::size_t fim = texto.find('\n', inicio);
                // On a last line without a newline `fim` is npos and the length becomes huge, but
                // substr clamps it to the end of the text. For "{}\n{}" the loop takes 0 to 2,
                // moves to 3, takes the rest and then sets `inicio` to 5, the size, which ends it.
                std::optional<Variant> v = engine::parse_json(texto.substr(inicio, fim - inicio));
                EXPECT_TRUE(v.has_value()) << nome;
                // A line that is not JSON fails the test through the expectation above and is left
                // out, so the rows after it are still collected.
                if (v) {
                    todas.push_back(*v);
                }
                inicio = fim == std::string::npos ? texto.size() : fim + 1;
            }
        }
        return todas;
    }

    engine::testing::TempFolder pasta;
    engine::FakeOs os;
};

// Accepts exactly 32 lower-case hex digits, a dash and a positive count. A count of 0 or one with
// a leading zero such as "-07" is refused, and regex_match allows no text before or after.
bool parece_identificador(const std::string& texto) {
    static const std::regex FORMA("[0-9a-f]{32}-[1-9][0-9]*");  // immutable
    return std::regex_match(texto, FORMA);
}

TEST_F(ControlAuditTest, nothing_is_written_outside_the_dedicated_server) {
    for (const Papel::Qual papel : {Papel::Qual::SOZINHO, Papel::Qual::CLIENTE}) {
        Papel::definir(papel);
        EXPECT_FALSE(ControlAudit::write({{"kind", "death"}}));
    }
    // A refused write must not even create the journal's folder, so a solo game or a client leaves
    // no trace on disk.
    EXPECT_FALSE(engine::files::exists(pasta / "mundo"));
}

TEST_F(ControlAuditTest, identifiers_share_one_boot_and_one_rising_count) {
    const std::string primeiro = ControlAudit::identifier();
    const std::string segundo = ControlAudit::identifier();
    ASSERT_TRUE(parece_identificador(primeiro)) << primeiro;
    ASSERT_TRUE(parece_identificador(segundo)) << segundo;
    const std::string boot = ControlAudit::boot_id();
    // The boot id has 32 characters, so the first 33 are the boot and its dash, and everything
    // from index 33 is the count.
    EXPECT_EQ(primeiro.substr(0, 33), boot + "-");
    EXPECT_EQ(segundo.substr(0, 33), boot + "-");
    EXPECT_EQ(std::stoll(segundo.substr(33)), std::stoll(primeiro.substr(33)) + 1);

    // A context's transaction and the row itself take the next numbers.
    {
        // Opening the scope uses up one number for its transaction and writing the row uses up
        // another. If `segundo` ended in -2, the transaction would be -3 and the row -4.
        ControlAudit::Scope s = ControlAudit::begin("npc_buy", {{"flow", "sink"}});
        ASSERT_TRUE(ControlAudit::write({{"kind", "gold"}}));
    }
    // The file is read straight after the write, so a row has to be on disk by the time write()
    // returns.
    const std::vector<Variant> rows = linhas();
    ASSERT_EQ(rows.size(), 1u);
    const int64_t n = std::stoll(segundo.substr(33));
    EXPECT_EQ(rows[0]["transaction_id"], boot + "-" + std::to_string(n + 1));
    EXPECT_EQ(rows[0]["id"], boot + "-" + std::to_string(n + 2));
    EXPECT_EQ(rows[0]["server_boot"], boot);
}

// Lowest to highest: context, journal session, the event, then id, boot and time.
TEST_F(ControlAuditTest, a_row_layers_context_session_event_and_stamp_in_that_order) {
    os.manual_clock.set_unix_time(1'700'000'000.25);
    engine::Node corpo("Jogador");
    // The keys are chosen to collide: player_id, account_id and origin are also in the context,
    // while session_id is also in the event. Each later expectation therefore shows which layer
    // won.
    corpo.set_meta(ControlAudit::MARCA_DA_SESSAO,
                   Variant{{"player_id", "7"}, {"account_id", "3"}, {"session_id", "da-sessao"}, {"origin", "sessao"}});
    ControlAudit::Scope s =
        ControlAudit::begin("npc_buy", {{"flow", "sink"}, {"player_id", "do-contexto"}, {"account_id", "x"}});
    // The event brings its own id, server_boot and time. All three must be replaced by the stamp,
    // so a caller cannot choose a row's identity or moment.
    ControlAudit::player_event(&corpo, {{"kind", "gold"},
                                        {"session_id", "do-evento"},
                                        {"id", "forjado"},
                                        {"server_boot", "forjado"},
                                        {"time", 5}});
    const std::vector<Variant> rows = linhas();
    ASSERT_EQ(rows.size(), 1u);
    const Variant& r = rows[0];
    EXPECT_EQ(r["flow"], "sink");                // the context alone
    EXPECT_EQ(r["player_id"], "7");              // the session over the context
    EXPECT_EQ(r["account_id"], "3");
    EXPECT_EQ(r["origin"], "sessao");            // the session over the context
    EXPECT_EQ(r["session_id"], "do-evento");     // the event over the session
    EXPECT_EQ(r["kind"], "gold");
    EXPECT_TRUE(parece_identificador(r["id"].get<std::string>()));  // the stamp over everything
    EXPECT_EQ(r["server_boot"], ControlAudit::boot_id());
    EXPECT_DOUBLE_EQ(r["time"].get<double>(), 1'700'000'000.25);
    EXPECT_TRUE(parece_identificador(r["transaction_id"].get<std::string>()));
}

TEST_F(ControlAuditTest, player_rows_need_a_body_with_a_journal_session) {
    engine::Node sem_sessao("Monstro");
    // The role is SERVIDOR and the journal is attached, so the missing rows are due to the body
    // alone: first a null one, then one without the session mark.
    ControlAudit::player_event(nullptr, {{"kind", "death"}});
    ControlAudit::player_event(&sem_sessao, {{"kind", "death"}});
    EXPECT_TRUE(linhas().empty());
}

TEST_F(ControlAuditTest, scopes_nest_and_restore_on_every_way_out) {
    EXPECT_EQ(ControlAudit::origin(), "unknown");
    {
        ControlAudit::Scope fora = ControlAudit::begin("trade", {{"participants", {"7", "9"}}});
        const std::string transacao = engine::read_text(ControlAudit::context(), "transaction_id");
        EXPECT_EQ(ControlAudit::origin(), "trade");
        {
            ControlAudit::Scope dentro = ControlAudit::begin("admin", {{"admin_account", "1"}});
            EXPECT_EQ(ControlAudit::origin(), "admin");
            // An inner scope replaces the outer context instead of merging with it, so the trade's
            // participants do not show up in administration rows.
            EXPECT_FALSE(engine::has_field(ControlAudit::context(), "participants"));
            // previous() holds the context that comes back when this scope ends, which gives
            // nested work a way to refer to the outer transaction.
            EXPECT_EQ(engine::read_text(dentro.previous(), "transaction_id"), transacao);
        }
        EXPECT_EQ(ControlAudit::origin(), "trade");
        EXPECT_EQ(engine::read_text(ControlAudit::context(), "transaction_id"), transacao);

        // An early return out of a nested piece of work leaks nothing.
        const auto trabalho = [](bool desistir) {
            ControlAudit::Scope s = ControlAudit::begin("npc_sell", {{"flow", "mint"}});
            if (desistir) {
                // Returning here still destroys `s`, and that destructor is what puts the trade
                // context back.
                return false;
            }
            return ControlAudit::write({{"kind", "gold"}});
        };
        EXPECT_FALSE(trabalho(true));
        EXPECT_EQ(ControlAudit::origin(), "trade");

        // A moved scope restores once, when its last holder ends.
        std::optional<ControlAudit::Scope> guardado;
        {
            ControlAudit::Scope s = ControlAudit::begin("guild_bank", {{"guild_id", "4"}});
            // `s` ends at the next brace after being moved from. If it restored too, the origin
            // would fall back to "trade" while `guardado` still holds the scope open.
            guardado.emplace(std::move(s));
        }
        EXPECT_EQ(ControlAudit::origin(), "guild_bank");
        guardado.reset();
        EXPECT_EQ(ControlAudit::origin(), "trade");
    }
    // When the outermost scope has ended the context is an empty object, not null, so it can still
    // be read by key.
    EXPECT_EQ(ControlAudit::context(), Variant::object());
}

TEST_F(ControlAuditTest, an_experience_row_carries_the_open_transaction) {
    engine::Node corpo("Jogador");
    corpo.set_meta(ControlAudit::MARCA_DA_SESSAO, Variant{{"player_id", "7"}, {"session_id", "s"}});
    // The origin is read when the lambda is called and passed as part of the event, so the same
    // call yields "unknown" outside a scope and the scope's name inside one.
    const auto ganhar = [&corpo](int64_t quanto) {
        ControlAudit::player_event(&corpo, {{"kind", "xp"},
                                            {"amount", quanto},
                                            {"level_before", 3},
                                            {"xp_before", 40},
                                            {"origin", ControlAudit::origin()}});
    };
    ganhar(5);
    {
        ControlAudit::Scope s = ControlAudit::begin("monster_reward", {{"monster", "Lobo"}, {"base_xp", 12}});
        ganhar(12);
    }
    const std::vector<Variant> rows = linhas();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["origin"], "unknown");
    // Without an open scope the key is absent, not empty, which lets a reader tell loose rows from
    // those of a transaction.
    EXPECT_FALSE(rows[0].contains("transaction_id"));
    EXPECT_EQ(rows[1]["origin"], "monster_reward");
    EXPECT_EQ(rows[1]["monster"], "Lobo");
    EXPECT_EQ(rows[1]["base_xp"], 12);
    EXPECT_EQ(rows[1]["amount"], 12);
    EXPECT_EQ(rows[1]["player_id"], "7");
    EXPECT_TRUE(rows[1].contains("transaction_id"));
}

TEST_F(ControlAuditTest, rows_after_utc_midnight_go_to_the_next_days_file) {
    os.manual_clock.set_unix_time(1'704'067'199.5);  // 2023-12-31T23:59:59.5Z
    ASSERT_TRUE(ControlAudit::write({{"kind", "death"}, {"n", 1}}));
    // From 23:59:59.5, 600 ms lead to 00:00:00.1 on 1 January, so the next write has to change
    // files without a restart.
    os.manual_clock.advance_ms(600);
    ASSERT_TRUE(ControlAudit::write({{"kind", "death"}, {"n", 2}}));
    // A second row after the change shows that the new day's file is appended to and not started
    // over.
    ASSERT_TRUE(ControlAudit::write({{"kind", "death"}, {"n", 3}}));

    const std::vector<Variant> velho = linhas("2023-12-31");
    const std::vector<Variant> novo = linhas("2024-01-01");
    ASSERT_EQ(velho.size(), 1u);
    ASSERT_EQ(novo.size(), 2u);
    EXPECT_EQ(velho[0]["n"], 1);
    EXPECT_EQ(novo[0]["n"], 2);
    EXPECT_EQ(novo[1]["n"], 3);
}

TEST_F(ControlAuditTest, the_day_file_is_private_to_the_server_user) {
    ASSERT_TRUE(ControlAudit::write({{"kind", "death"}}));
    struct stat info {};
    ASSERT_EQ(::stat(ControlAudit::day_file().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ControlAuditTest, a_journal_that_cannot_be_opened_says_so_and_the_game_goes_on) {
    // A plain file takes the name the journal needs for its folder, so opening a day file fails
    // there.
    ASSERT_TRUE(engine::files::write(pasta / "mundo", "not a folder"));
    engine::testing::LogCapture log;
    EXPECT_FALSE(ControlAudit::write({{"kind", "death"}}));
    EXPECT_TRUE(log.said({ControlAudit::ERRO_AO_ABRIR}));

    // A detached journal gives the same false as a failed open, so callers need no separate check
    // for it.
    ControlAudit::ligar(nullptr);
    EXPECT_FALSE(ControlAudit::write({{"kind", "death"}}));
}

}  // namespace

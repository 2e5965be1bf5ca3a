/*
 * Exercises the server's journal: rows written straight through ControlAudit::write, then rows
 * that follow from a player's session, gold and items. A scope from ControlAudit::begin sets the
 * context that later rows inherit, and attach ties a body to a session so that changes in its bag
 * and vault write rows by themselves. The tests act on the components, then read the rows back and
 * compare them. Time comes from a fake clock, so day changes, durations and the checkpoint
 * interval are exact.
 */
#include "src/core/control_audit.hpp"

#include <sys/stat.h>

#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "tests/support/data_folder.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/src/admin/diario_de_teste.hpp"
#include "tests/src/entities/components/posses_de_teste.hpp"

using engine::Variant;

namespace {

// A dedicated server's journal over a temporary user data folder.
class ControlAuditTest : public ::testing::Test {
protected:
    std::vector<Variant> linhas(const std::string& dia = "") const { return diario.linhas(dia); }

    // Declared before the journal, which is built from it and so must also be destroyed first.
    engine::FakeOs os;
    DiarioDeTeste diario{os};
    const engine::testing::TempFolder& pasta = diario.pasta;
};

// Accepts 32 lowercase hex digits, a hyphen and a count that starts at 1 and has no leading zero.
bool parece_identificador(const std::string& texto) {
    static const std::regex FORMA("[0-9a-f]{32}-[1-9][0-9]*");  // immutable
    return std::regex_match(texto, FORMA);
}

// The single-player game and the client share the calling code, so write itself has to refuse,
// returning false and not even creating the folder.
TEST_F(ControlAuditTest, nothing_is_written_outside_the_dedicated_server) {
    for (const Papel::Qual papel : {Papel::Qual::SOZINHO, Papel::Qual::CLIENTE}) {
        Papel::definir(papel);
        EXPECT_FALSE(ControlAudit::write({{"kind", "death"}}));
    }
    EXPECT_FALSE(engine::files::exists(pasta / "mundo"));
}

TEST_F(ControlAuditTest, identifiers_share_one_boot_and_one_rising_count) {
    const std::string primeiro = ControlAudit::identifier();
    const std::string segundo = ControlAudit::identifier();
    ASSERT_TRUE(parece_identificador(primeiro)) << primeiro;
    ASSERT_TRUE(parece_identificador(segundo)) << segundo;
    const std::string boot = ControlAudit::boot_id();
    // The first 33 characters are the 32 digits of the boot and the hyphen; the count starts right
    // after them.
    EXPECT_EQ(primeiro.substr(0, 33), boot + "-");
    EXPECT_EQ(segundo.substr(0, 33), boot + "-");
    EXPECT_EQ(std::stoll(segundo.substr(33)), std::stoll(primeiro.substr(33)) + 1);

    // A context's transaction and the row itself take the next numbers.
    {
        ControlAudit::Scope s = ControlAudit::begin("npc_buy", {{"flow", "sink"}});
        ASSERT_TRUE(ControlAudit::write({{"kind", "gold"}}));
    }
    const std::vector<Variant> rows = linhas();
    ASSERT_EQ(rows.size(), 1u);
    // The count is shared by transactions and rows. If segundo ended in 2, the scope would take 3
    // and the row 4, so an extra identifier() call in between would break these checks.
    const int64_t n = std::stoll(segundo.substr(33));
    EXPECT_EQ(rows[0]["transaction_id"], boot + "-" + std::to_string(n + 1));
    EXPECT_EQ(rows[0]["id"], boot + "-" + std::to_string(n + 2));
    EXPECT_EQ(rows[0]["server_boot"], boot);
}

// Lowest to highest: context, journal session, the event, then id, boot and time.
TEST_F(ControlAuditTest, a_row_layers_context_session_event_and_stamp_in_that_order) {
    // A quarter of a second has an exact binary form, so the fraction should come back unchanged
    // from the journal.
    os.manual_clock.set_unix_time(1'700'000'000.25);
    engine::Node corpo("Jogador");
    corpo.set_meta(ControlAudit::MARCA_DA_SESSAO,
                   Variant{{"player_id", "7"}, {"account_id", "3"}, {"session_id", "da-sessao"}, {"origin", "sessao"}});
    // player_id, account_id and origin also exist in the session, so the row shows which layer
    // won; flow exists here alone.
    ControlAudit::Scope s =
        ControlAudit::begin("npc_buy", {{"flow", "sink"}, {"player_id", "do-contexto"}, {"account_id", "x"}});
    // The event tries to set id, server_boot and time itself. The stamp goes on last, so a caller
    // cannot forge them.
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

// A monster can pass through the same code as a player; without the session meta its event is
// dropped, and so is one for a null body.
TEST_F(ControlAuditTest, player_rows_need_a_body_with_a_journal_session) {
    engine::Node sem_sessao("Monstro");
    ControlAudit::player_event(nullptr, {{"kind", "death"}});
    ControlAudit::player_event(&sem_sessao, {{"kind", "death"}});
    EXPECT_TRUE(linhas().empty());
}

// Contexts behave as a stack held by the Scope objects: opening one sets the new context aside
// from the old, and its end puts the old one back. Each way out of a block is tried: falling
// through, returning early and being moved away.
TEST_F(ControlAuditTest, scopes_nest_and_restore_on_every_way_out) {
    EXPECT_EQ(ControlAudit::origin(), "unknown");
    {
        ControlAudit::Scope fora = ControlAudit::begin("trade", {{"participants", {"7", "9"}}});
        const std::string transacao = engine::read_text(ControlAudit::context(), "transaction_id");
        EXPECT_EQ(ControlAudit::origin(), "trade");
        {
            ControlAudit::Scope dentro = ControlAudit::begin("admin", {{"admin_account", "1"}});
            EXPECT_EQ(ControlAudit::origin(), "admin");
            // A nested context replaces the outer one instead of merging with it; otherwise an
            // administrator's row would inherit the participants of a trade.
            EXPECT_FALSE(engine::has_field(ControlAudit::context(), "participants"));
            EXPECT_EQ(engine::read_text(dentro.previous(), "transaction_id"), transacao);
        }
        EXPECT_EQ(ControlAudit::origin(), "trade");
        EXPECT_EQ(engine::read_text(ControlAudit::context(), "transaction_id"), transacao);

        // An early return out of a nested piece of work leaks nothing.
        const auto trabalho = [](bool desistir) {
            ControlAudit::Scope s = ControlAudit::begin("npc_sell", {{"flow", "mint"}});
            if (desistir) {
                // The destructor of s restores the trade context on this path too, with no call to
                // close it.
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
            // s dies at the brace below. Having been moved from, it must restore nothing, so
            // guild_bank stays open until guardado is reset.
            guardado.emplace(std::move(s));
        }
        EXPECT_EQ(ControlAudit::origin(), "guild_bank");
        guardado.reset();
        EXPECT_EQ(ControlAudit::origin(), "trade");
    }
    EXPECT_EQ(ControlAudit::context(), Variant::object());
}

TEST_F(ControlAuditTest, an_experience_row_carries_the_open_transaction) {
    engine::Node corpo("Jogador");
    corpo.set_meta(ControlAudit::MARCA_DA_SESSAO, Variant{{"player_id", "7"}, {"session_id", "s"}});
    // Reads the origin at the moment of the call, so the same lambda reports whichever context is
    // open around it.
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
    // A row written outside any scope has no transaction at all, rather than an empty one.
    EXPECT_FALSE(rows[0].contains("transaction_id"));
    EXPECT_EQ(rows[1]["origin"], "monster_reward");
    // monster and base_xp were given to the scope and not to the event, so they reach the row
    // through the context.
    EXPECT_EQ(rows[1]["monster"], "Lobo");
    EXPECT_EQ(rows[1]["base_xp"], 12);
    EXPECT_EQ(rows[1]["amount"], 12);
    EXPECT_EQ(rows[1]["player_id"], "7");
    EXPECT_TRUE(rows[1].contains("transaction_id"));
}

TEST_F(ControlAuditTest, rows_after_utc_midnight_go_to_the_next_days_file) {
    os.manual_clock.set_unix_time(1'704'067'199.5);  // 2023-12-31T23:59:59.5Z
    ASSERT_TRUE(ControlAudit::write({{"kind", "death"}, {"n", 1}}));
    // The clock stood half a second before midnight; 600 ms puts it 0.1 s into the new year, so
    // rows 2 and 3 belong to the next file.
    os.manual_clock.advance_ms(600);
    ASSERT_TRUE(ControlAudit::write({{"kind", "death"}, {"n", 2}}));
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
    // The mask drops the file type bits that st_mode also carries, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The folder it makes is the world store's, private as well.
    ASSERT_EQ(::stat(ControlAudit::day_file().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ControlAuditTest, a_journal_that_cannot_be_opened_says_so_and_the_game_goes_on) {
    // A plain file sits where the folder has to go, so opening fails whichever user runs the test,
    // which a permission change would not ensure for root.
    ASSERT_TRUE(engine::files::write(pasta / "mundo", "not a folder"));
    engine::testing::LogCapture log;
    EXPECT_FALSE(ControlAudit::write({{"kind", "death"}}));
    EXPECT_TRUE(log.said({ControlAudit::ERRO_AO_ABRIR}));

    // With no journal connected, write must report failure and not touch a null pointer.
    ControlAudit::ligar(nullptr);
    EXPECT_FALSE(ControlAudit::write({{"kind", "death"}}));
}

// Player bodies with a backpack and a vault over a small item catalogue,
// attached to the journal as characters in the world.
class SessionTest : public ControlAuditTest {
protected:
    // corpo owns both components as children, so the raw pointers are good for as long as it
    // lives. Moving a Jogador leaves the nodes where they are and keeps the pointers valid.
    struct Jogador {
        std::unique_ptr<engine::Node> corpo;
        InventoryComponent* mochila = nullptr;
        BankComponent* cofre = nullptr;
    };

    // Fills the bag and vault without opening a session, so loading the starting gold and items
    // writes no rows.
    Jogador jogador(int64_t bolsa, int64_t banco, const std::vector<PossesDeTeste::Entrada>& itens = {}) {
        Jogador j;
        j.corpo = std::make_unique<engine::Node>("Jogador");
        j.mochila = j.corpo->add_child(std::make_unique<InventoryComponent>());
        j.cofre = j.corpo->add_child(std::make_unique<BankComponent>());
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(j.mochila->from_save({{"gold", bolsa}, {"slots", PossesDeTeste::slots_salvos(itens)}}, posses.registry));
        EXPECT_TRUE(j.cofre->from_save({{"gold", banco}, {"slots", Variant::array()}}, posses.registry));
        return j;
    }
    // A body in the world as character `id` of account 3, from 127.0.0.1.
    Jogador entrar(int peer, const std::string& id, int64_t bolsa = 0, int64_t banco = 0,
                   const std::vector<PossesDeTeste::Entrada>& itens = {}) {
        Jogador j = jogador(bolsa, banco, itens);
        // Attached after the balances are loaded, since the opening rows record what the wallets
        // hold at this point.
        ControlAudit::attach(j.corpo.get(), id, "3", peer, "127.0.0.1");
        return j;
    }
    // Returns the rows added since the previous call and moves the mark past them. Tests call it
    // once after entrar to throw away the login and baseline rows. The min keeps the start inside
    // the vector if fewer rows are read than before.
    std::vector<Variant> novas() {
        std::vector<Variant> todas = linhas();
        std::vector<Variant> depois(todas.begin() + static_cast<std::ptrdiff_t>(std::min(vistas, todas.size())),
                                    todas.end());
        vistas = todas.size();
        return depois;
    }

    PossesDeTeste posses;
    std::size_t vistas = 0;
};

TEST_F(SessionTest, entering_the_world_writes_the_login_and_both_wallets) {
    os.manual_clock.set_unix_time(1'700'000'100.0);
    Jogador j = entrar(4, "7", 120, 900);
    const Variant* sessao = ControlAudit::session(4);
    ASSERT_NE(sessao, nullptr);
    EXPECT_EQ((*sessao)["player_id"], "7");
    EXPECT_EQ((*sessao)["account_id"], "3");
    EXPECT_EQ((*sessao)["ip"], "127.0.0.1");
    EXPECT_DOUBLE_EQ((*sessao)["started"].get<double>(), 1'700'000'100.0);
    EXPECT_TRUE(parece_identificador((*sessao)["session_id"].get<std::string>()));
    // The session is held twice, by peer in ControlAudit and as meta on the body; both copies must
    // agree.
    EXPECT_EQ(j.corpo->get_meta(ControlAudit::MARCA_DA_SESSAO), *sessao);

    const std::vector<Variant> rows = linhas();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["kind"], "login");
    EXPECT_EQ(rows[0]["origin"], "server_connection");
    // An unknown client version is written as null, so the key is there and readers can tell it
    // from a missing field.
    EXPECT_TRUE(rows[0].contains("client_version") && rows[0]["client_version"].is_null());
    // Row 0 is the login; the baselines follow, bag first and then bank, and give later
    // differences a balance to start from.
    for (const auto& [i, carteira, ouro] : {std::tuple{1, "bag", 120}, std::tuple{2, "bank", 900}}) {
        const Variant& r = rows[static_cast<std::size_t>(i)];
        SCOPED_TRACE(carteira);
        EXPECT_EQ(r["kind"], "baseline");
        EXPECT_EQ(r["currency"], "gold");
        EXPECT_EQ(r["wallet"], carteira);
        EXPECT_EQ(r["after"], ouro);
        EXPECT_EQ(r["origin"], "saved_character");
    }
    for (const Variant& r : rows) {
        EXPECT_EQ(r["session_id"], (*sessao)["session_id"]);
        EXPECT_EQ(r["player_id"], "7");
    }

    // Nothing without a body or outside the dedicated server.
    ControlAudit::attach(nullptr, "8", "3", 5, "");
    // Attaching while not a dedicated server must leave no trace. The role then goes back to
    // server and gold is added again: still no row, because that body was never connected.
    Papel::definir(Papel::Qual::SOZINHO);
    Jogador solo = jogador(10, 10);
    ControlAudit::attach(solo.corpo.get(), "9", "3", 6, "");
    solo.mochila->add_gold(5);
    Papel::definir(Papel::Qual::SERVIDOR);
    EXPECT_EQ(ControlAudit::session(5), nullptr);
    EXPECT_EQ(ControlAudit::session(6), nullptr);
    EXPECT_FALSE(solo.corpo->has_meta(ControlAudit::MARCA_DA_SESSAO));
    solo.mochila->add_gold(5);
    EXPECT_EQ(linhas().size(), 3u);
}

TEST_F(SessionTest, a_purchase_journals_its_gold_and_its_item_in_one_transaction) {
    Jogador j = entrar(4, "7", 100, 0);
    novas();
    std::string transacao;
    {
        ControlAudit::Scope s = ControlAudit::begin("npc_buy", {{"flow", "sink"}});
        // Read while the scope is open, as the context is gone once it closes.
        transacao = engine::read_text(ControlAudit::context(), "transaction_id");
        ASSERT_TRUE(j.mochila->spend_gold(30));
        ASSERT_EQ(j.mochila->add(posses.item("pocao"), 1), 0);
    }
    const std::vector<Variant> rows = novas();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["kind"], "gold");
    EXPECT_EQ(rows[0]["wallet"], "bag");
    EXPECT_EQ(rows[0]["before"], 100);
    EXPECT_EQ(rows[0]["after"], 70);
    // The amount is signed and equals after minus before: 70 - 100 = -30.
    EXPECT_EQ(rows[0]["amount"], -30);
    EXPECT_EQ(rows[0]["origin"], "npc_buy");
    EXPECT_EQ(rows[0]["flow"], "sink");
    // The other player is named when the context lists participants, and a purchase has none.
    EXPECT_FALSE(rows[0].contains("related_player"));
    EXPECT_EQ(rows[1]["kind"], "item");
    EXPECT_EQ(rows[1]["item_type"], "pocao");
    EXPECT_EQ(rows[1]["amount"], 1);
    EXPECT_EQ(rows[1]["origin"], "npc_buy");
    EXPECT_EQ(rows[1]["identity_coverage"], "type_only");
    for (const Variant& r : rows) {
        EXPECT_EQ(r["transaction_id"], transacao);
    }

    // Outside any context the origin is unknown and no flow is made up.
    j.cofre->deposit_gold(j.mochila, 20);
    const std::vector<Variant> banco = novas();
    ASSERT_EQ(banco.size(), 2u);
    EXPECT_EQ(banco[0]["wallet"], "bag");
    EXPECT_EQ(banco[0]["amount"], -20);
    EXPECT_EQ(banco[1]["wallet"], "bank");
    EXPECT_EQ(banco[1]["before"], 0);
    EXPECT_EQ(banco[1]["amount"], 20);
    for (const Variant& r : banco) {
        EXPECT_EQ(r["origin"], "unknown");
        EXPECT_FALSE(r.contains("flow"));
    }
}

TEST_F(SessionTest, each_side_of_a_trade_names_the_other) {
    Jogador sete = entrar(1, "7", 500);
    Jogador nove = entrar(2, "9", 0);
    novas();
    {
        // participants holds both ids, and each row takes the one that is not its own player: 7
        // gets 9, and 9 gets 7.
        ControlAudit::Scope s = ControlAudit::begin("trade", {{"flow", "transfer"}, {"participants", {"7", "9"}}});
        ASSERT_TRUE(sete.mochila->spend_gold(100));
        nove.mochila->add_gold(100);
    }
    const std::vector<Variant> rows = novas();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["player_id"], "7");
    EXPECT_EQ(rows[0]["related_player"], "9");
    EXPECT_EQ(rows[0]["amount"], -100);
    EXPECT_EQ(rows[1]["player_id"], "9");
    EXPECT_EQ(rows[1]["related_player"], "7");
    EXPECT_EQ(rows[1]["amount"], 100);
    for (const Variant& r : rows) {
        EXPECT_EQ(r["origin"], "trade");
        EXPECT_EQ(r["flow"], "transfer");
    }
}

TEST_F(SessionTest, an_administrators_gold_is_minted_or_sunk) {
    Jogador j = entrar(4, "7", 10, 0);
    novas();
    {
        // The context gives no flow, so it follows the sign of each change: +50 becomes mint and
        // -5 becomes sink, both within one scope.
        ControlAudit::Scope s = ControlAudit::begin("admin", {{"admin_account", "1"}, {"admin_action", "give_gold"}});
        j.mochila->add_gold(50);
        ASSERT_TRUE(j.mochila->spend_gold(5));
        j.mochila->add_gold(0);  // no change, no row
    }
    const std::vector<Variant> rows = novas();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["origin"], "admin");
    EXPECT_EQ(rows[0]["flow"], "mint");
    EXPECT_EQ(rows[0]["amount"], 50);
    EXPECT_EQ(rows[0]["admin_account"], "1");
    EXPECT_EQ(rows[1]["flow"], "sink");
    EXPECT_EQ(rows[1]["amount"], -5);
}

// The journal compares the total held of each item type with the last total it saw. Sorting,
// splitting or reloading the bag therefore writes nothing, while a real gain or loss writes its
// difference.
TEST_F(SessionTest, item_rows_follow_the_totals_not_the_slots) {
    Jogador j = entrar(4, "7", 0, 0, {E("pocao", 4), E("osso", 1), VAZIO, E("flecha", 30)});
    novas();
    // Stacks moved to other slots change no total.
    std::swap(*j.mochila->slot_at(0), *j.mochila->slot_at(3));
    // The swap goes behind the component's back, so the signal is raised by hand to make the
    // journal compare again. The totals are still 4 pocao, 1 osso and 30 flecha.
    j.mochila->changed.emit();
    ASSERT_TRUE(j.mochila->from_save(
        {{"gold", 0}, {"slots", PossesDeTeste::slots_salvos({E("flecha", 30), VAZIO, E("osso", 1), E("pocao", 4)})}},
        posses.registry));
    EXPECT_TRUE(novas().empty());

    // Each change writes the difference of each total it moved.
    j.mochila->remove_at(2);
    j.mochila->remove_at(0, 30);
    ASSERT_EQ(j.mochila->add(posses.item("pocao"), 3), 0);
    const std::vector<Variant> um = novas();
    ASSERT_EQ(um.size(), 3u);
    EXPECT_EQ(um[0]["item_type"], "osso");
    EXPECT_EQ(um[0]["amount"], -1);
    EXPECT_EQ(um[1]["item_type"], "flecha");
    EXPECT_EQ(um[1]["amount"], -30);
    EXPECT_EQ(um[2]["item_type"], "pocao");
    EXPECT_EQ(um[2]["amount"], 3);

    // One restore that changes several totals at once.
    ASSERT_TRUE(j.mochila->from_save({{"gold", 0}, {"slots", PossesDeTeste::slots_salvos({E("osso", 1), E("pocao", 2)})}},
                                     posses.registry));
    std::vector<std::pair<std::string, int64_t>> vistos;
    for (const Variant& r : novas()) {
        vistos.emplace_back(engine::read_text(r, "item_type"), engine::read_int(r, "amount"));
    }
    // Potions went from 7 to 2, hence -5, and osso from none to 1. One restore gives one row for
    // each total that moved.
    EXPECT_EQ(vistos, (std::vector<std::pair<std::string, int64_t>>{{"osso", 1}, {"pocao", -5}}));

    // The ids still held come first, then those that are gone.
    ASSERT_TRUE(j.mochila->from_save({{"gold", 0}, {"slots", PossesDeTeste::slots_salvos({E("flecha", 5)})}},
                                     posses.registry));
    // Cleared first, or the pairs from the restore before would be compared again.
    vistos.clear();
    for (const Variant& r : novas()) {
        vistos.emplace_back(engine::read_text(r, "item_type"), engine::read_int(r, "amount"));
    }
    // flecha is the one type still held, so it leads with +5; osso and pocao dropped to zero and
    // follow with what was lost.
    EXPECT_EQ(vistos, (std::vector<std::pair<std::string, int64_t>>{{"flecha", 5}, {"osso", -1}, {"pocao", -2}}));
}

TEST_F(SessionTest, logging_out_closes_the_session_and_entering_again_opens_a_new_one) {
    os.manual_clock.set_unix_time(1'700'000'000.0);
    Jogador j = entrar(4, "7", 10, 0);
    // Copied rather than kept as a pointer, because logout removes the session that the pointer
    // refers to.
    const Variant primeira = *ControlAudit::session(4);
    novas();
    os.manual_clock.advance_ms(90'500);
    ControlAudit::logout(4);
    const std::vector<Variant> saida = novas();
    ASSERT_EQ(saida.size(), 1u);
    const Variant& r = saida[0];
    EXPECT_EQ(r["kind"], "logout");
    EXPECT_EQ(r["origin"], "server_disconnect");
    // The fake clock moved 90,500 ms since the start, giving 90.5 seconds.
    EXPECT_DOUBLE_EQ(r["duration"].get<double>(), 90.5);
    for (const char* chave : {"player_id", "account_id", "session_id", "ip", "started"}) {
        EXPECT_EQ(r[chave], primeira[chave]) << chave;
    }
    EXPECT_EQ(ControlAudit::session(4), nullptr);

    // The closed session's body writes nothing more, and a second logout nothing at all.
    EXPECT_FALSE(j.corpo->has_meta(ControlAudit::MARCA_DA_SESSAO));
    // The body is still alive and its bag still changes, so logout has to disconnect it as well as
    // forget the session.
    j.mochila->add_gold(5);
    ControlAudit::logout(4);
    // Peer 99 never entered; a disconnect for such a peer is a plain no-op.
    ControlAudit::logout(99);
    EXPECT_TRUE(novas().empty());

    Jogador de_novo = entrar(4, "7", 15, 0);
    const std::vector<Variant> volta = novas();
    ASSERT_FALSE(volta.empty());
    EXPECT_EQ(volta[0]["kind"], "login");
    // The same peer and character still get a new session_id, so two visits can be told apart in
    // the journal.
    EXPECT_NE(volta[0]["session_id"], primeira["session_id"]);
}

// Covers a peer number used again with no logout in between. The old session gets its closing row
// before the new login, so none is left open in the journal.
TEST_F(SessionTest, entering_over_an_open_session_closes_it_first) {
    Jogador velho = entrar(4, "7", 10, 0);
    const Variant primeira = *ControlAudit::session(4);
    novas();
    Jogador novo = entrar(4, "8", 0, 0);
    const std::vector<Variant> rows = novas();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0]["kind"], "logout");
    EXPECT_EQ(rows[0]["session_id"], primeira["session_id"]);
    EXPECT_EQ(rows[1]["kind"], "login");
    EXPECT_EQ(rows[1]["player_id"], "8");
    // The replaced body is still in memory, and its gold must not be written under either session.
    velho.mochila->add_gold(1);
    EXPECT_TRUE(novas().empty());
}

// A world made by hand: what the store keeps, who is online, guilds and piles.
class MundoDeTeste final : public ControlAudit::EconomySource {
public:
    // These overrides hand back copies of the public vectors below, so a test sets up a world by
    // filling them and can change it between two counts.
    std::vector<ControlAudit::StoredCharacter> stored_characters() const override { return guardados; }
    std::vector<std::pair<std::string, const engine::Node*>> live_characters() const override { return vivos; }
    std::vector<int64_t> guild_gold() const override { return guildas; }
    std::vector<ControlAudit::GroundPile> ground_piles() const override { return pilhas; }

    std::vector<ControlAudit::StoredCharacter> guardados;
    std::vector<std::pair<std::string, const engine::Node*>> vivos;
    std::vector<int64_t> guildas;
    std::vector<ControlAudit::GroundPile> pilhas;
};

TEST_F(SessionTest, the_checkpoint_counts_every_coin_in_the_world_once) {
    Jogador online = jogador(70, 30);
    MundoDeTeste mundo;
    // Each entry has an id, two gold amounts and a deleted flag. Character 3 is also among the
    // live ones, and counting both would add the same coins twice.
    mundo.guardados = {
        {"1", 100, 1000, false},
        {"2", 5, 5, true},      // deleted: not counted
        {"3", 40, 60, false},   // online: its live gold counts instead
    };
    // A live entry may have no body, as with character 4; it adds nothing and must not be
    // followed.
    mundo.vivos = {{"3", online.corpo.get()}, {"4", nullptr}};
    mundo.guildas = {250, 0};
    mundo.pilhas = {
        {500, 0, false, false},
        {500, 1200, false, false},  // a heap not yet split counts whole
        {500, 0, true, false},      // a replica: not counted
        {30, 0, false, true},       // about to be freed: not counted
    };
    // Stored character 1 gives 100 + 1000, the live body 70 + 30, the guilds 250, and the two
    // countable piles 500 and 500 + 1200.
    const int64_t esperado = 1100 + 100 + 250 + 500 + 1700;
    EXPECT_EQ(ControlAudit::world_gold(mundo), esperado);
    ASSERT_TRUE(ControlAudit::checkpoint(mundo));
    const std::vector<Variant> rows = linhas();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["kind"], "economy_checkpoint");
    EXPECT_EQ(rows[0]["currency"], "gold");
    EXPECT_EQ(rows[0]["actual_total"], esperado);
    EXPECT_EQ(rows[0]["origin"], "authoritative_server");
    EXPECT_EQ(rows[0]["boot_id"], ControlAudit::boot_id());
    EXPECT_EQ(rows[0]["server_boot"], ControlAudit::boot_id());

    // A sum past the 64-bit range stops at its top.
    mundo.guildas = {std::numeric_limits<int64_t>::max(), 1};
    EXPECT_EQ(ControlAudit::world_gold(mundo), std::numeric_limits<int64_t>::max());
}

TEST_F(SessionTest, status_writes_every_five_seconds_make_one_checkpoint_a_minute) {
    const MundoDeTeste mundo;
    int feitos = 0;
    // Makes 37 calls five seconds apart, the last at 180 s. The caller need not keep time, since
    // checkpoint itself refuses until a minute has gone by.
    for (int passo = 0; passo <= 36; ++passo) {  // three minutes of portal status writes
        feitos += ControlAudit::checkpoint(mundo) ? 1 : 0;
        os.manual_clock.advance_ms(5'000);
    }
    EXPECT_EQ(feitos, 4);  // at 0, 60, 120 and 180 s
    EXPECT_EQ(linhas().size(), 4u);

    // A clock set back does not hold the next one off.
    os.manual_clock.set_unix_time(1'600'000'000.0);
    EXPECT_TRUE(ControlAudit::checkpoint(mundo));
    EXPECT_FALSE(ControlAudit::checkpoint(mundo));

    Papel::definir(Papel::Qual::SOZINHO);
    // Two minutes are more than the interval, so it is the role and not the timer that refuses
    // here.
    os.manual_clock.advance_ms(120'000);
    EXPECT_FALSE(ControlAudit::checkpoint(mundo));
    Papel::definir(Papel::Qual::SERVIDOR);
    // Four from the three minutes and one after the clock went back; the refused calls left
    // nothing behind.
    EXPECT_EQ(linhas().size(), 5u);
}

}  // namespace

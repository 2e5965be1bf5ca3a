/*
 * Tests who holds administrative power and how the configured owner receives it. Accounts are
 * written to the store's table, and AdminPermissions is then asked for a role, for a yes or no on
 * an action, or to raise the owner at a sign-in. File writes can be made to fail and the audit
 * trail shares the same platform, so a test can see what reached the table and what reached the
 * trail. The owner address and the process role are global, and the fixture resets them after each
 * test.
 */
#include "src/admin/admin_permissions.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/admin/admin_audit.hpp"
#include "src/core/papel.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "tests/src/admin/auditoria_de_teste.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"

using engine::Variant;

namespace {

using Passo = mundo_de_teste::ArquivosComFalhas::Passo;

// The world store over a temporary folder, with the audit trail beside it.
class AdminPermissionsTest : public ::testing::Test {
protected:
    // Both settings outlive the fixture. A leftover owner address or client role would change the
    // answers in the next test.
    ~AdminPermissionsTest() override {
        AdminPermissions::set_owner_email("");
        Papel::definir(Papel::Qual::SOZINHO);
    }

    // The account table as the operator would leave it.
    void contas(const nlohmann::json& tabela) { ASSERT_TRUE(store()._gravar(Persistencia::CONTAS, tabela)); }
    nlohmann::json contas() { return store()._ler(Persistencia::CONTAS); }
    Persistencia& store() { return mundo.store(); }

    // mundo is declared first because auditoria is built over its os.
    mundo_de_teste::Mundo mundo;
    AuditoriaDeTeste auditoria{mundo.os};
};

// One question to allows: the record stored for account 5, the action asked for and the answer
// expected.
struct CasoDePermissao {
    const char* nome;
    nlohmann::json registro;  // the account's record; null for none
    const char* acao;
    bool permitido;
};

nlohmann::json com_role(const char* role) { return {{"id", 5}, {"admin_role", role}}; }

// Role names match exactly, so "moderator" and "Admin" give no power. GAME_MASTER adds spawn and
// kill to what a moderator has, but not gold or world. The name delete_world separates the upper
// roles: GAME_MASTER is refused it while ADMIN and SUPER_ADMIN are allowed, so those two are not
// held to a list of names here.
const std::vector<CasoDePermissao> PERMISSOES = {
    {"no record", nullptr, "open", false},
    {"no role field", {{"id", 5}}, "open", false},
    {"role not a text", {{"id", 5}, {"admin_role", 3}}, "open", false},
    {"lower-case role", com_role("moderator"), "kick", false},
    {"mixed-case role", com_role("Admin"), "open", false},
    {"unknown role", com_role("ROOT"), "open", false},
    {"player", com_role("PLAYER"), "players", false},
    {"moderator open", com_role("MODERATOR"), "open", true},
    {"moderator players", com_role("MODERATOR"), "players", true},
    {"moderator inspect", com_role("MODERATOR"), "inspect", true},
    {"moderator logs", com_role("MODERATOR"), "logs", true},
    {"moderator kick", com_role("MODERATOR"), "kick", true},
    {"moderator teleport", com_role("MODERATOR"), "teleport", false},
    {"moderator goto", com_role("MODERATOR"), "goto", false},
    {"moderator gold", com_role("MODERATOR"), "gold", false},
    {"game master spawn", com_role("GAME_MASTER"), "spawn", true},
    {"game master kill", com_role("GAME_MASTER"), "kill", true},
    {"game master invisible", com_role("GAME_MASTER"), "invisible", true},
    {"game master kick", com_role("GAME_MASTER"), "kick", true},
    {"game master gold", com_role("GAME_MASTER"), "gold", false},
    {"game master world", com_role("GAME_MASTER"), "world", false},
    {"game master unknown name", com_role("GAME_MASTER"), "delete_world", false},
    {"admin gold", com_role("ADMIN"), "gold", true},
    {"admin world", com_role("ADMIN"), "world", true},
    {"admin spawn", com_role("ADMIN"), "spawn", true},
    {"admin unknown name", com_role("ADMIN"), "delete_world", true},
    {"super admin gold", com_role("SUPER_ADMIN"), "gold", true},
    {"super admin kick", com_role("SUPER_ADMIN"), "kick", true},
    {"super admin unknown name", com_role("SUPER_ADMIN"), "delete_world", true},
};

TEST_F(AdminPermissionsTest, role_by_action) {
    for (const CasoDePermissao& c : PERMISSOES) {
        SCOPED_TRACE(c.nome);
        // A null record leaves key 5 out of the table, so that row tests an account the table does
        // not know.
        nlohmann::json tabela = nlohmann::json::object();
        if (!c.registro.is_null()) {
            tabela["5"] = c.registro;
        }
        contas(tabela);
        EXPECT_EQ(AdminPermissions::allows(store(), 5, c.acao), c.permitido);
    }
}

TEST_F(AdminPermissionsTest, the_role_is_read_again_at_every_check_and_is_player_off_the_authority) {
    contas({{"5", com_role("ADMIN")}});
    EXPECT_EQ(AdminPermissions::role(store(), 5), "ADMIN");
    // An account without a record is an ordinary player, not an error.
    EXPECT_EQ(AdminPermissions::role(store(), 6), "PLAYER");
    // The operator edits the file by hand: the next check sees it.
    mundo.escrever("contas.json", R"({"5": {"id": 5, "admin_role": "MODERATOR"}})");
    EXPECT_EQ(AdminPermissions::role(store(), 5), "MODERATOR");
    EXPECT_FALSE(AdminPermissions::allows(store(), 5, "spawn"));
    // An unreadable table (and no backup of it) is no one's authority.
    mundo.escrever("contas.json", "{\"5\": {\"id\"");
    mundo.escrever("contas.json.bak", "lixo");
    EXPECT_EQ(AdminPermissions::role(store(), 5), "PLAYER");
    // The table is made readable again first, so the PLAYER answer below comes from the client
    // role and not from the broken file.
    mundo.escrever("contas.json", R"({"5": {"id": 5, "admin_role": "MODERATOR"}})");

    Papel::definir(Papel::Qual::CLIENTE);
    EXPECT_EQ(AdminPermissions::role(store(), 5), "PLAYER");
    EXPECT_FALSE(AdminPermissions::allows(store(), 5, "open"));
    // The same record gives its power back once the process is the server, so the refusal came
    // from the process role alone.
    Papel::definir(Papel::Qual::SERVIDOR);
    EXPECT_TRUE(AdminPermissions::allows(store(), 5, "open"));
}

constexpr const char* DONO = "dono@quorim.example";

// Without a role the admin_role field is left out, not stored as null, and the account reads as
// PLAYER. The owner's address is put on every account built here, so the cases differ by subject,
// role and claims.
nlohmann::json conta_google(int64_t id, const char* sujeito, const char* role = nullptr) {
    nlohmann::json conta = {{"id", id}, {"provider", "google"}, {"google_sub", sujeito}, {"email", DONO}};
    if (role) {
        conta["admin_role"] = role;
    }
    return conta;
}

// One sign-in of account 5. resposta is the answer of bootstrap_verified, which is not the same as
// a promotion: a person with another e-mail gets true and stays PLAYER, since there was nothing to
// do. False goes with a record or subject that does not fit, a mark held by another account, or a
// failed write.
struct CasoDeVinculo {
    const char* nome;
    nlohmann::json conta;      // account 5's record; null for none
    nlohmann::json outra;      // account 9's record; null for none
    Variant claims;
    const char* dono;          // the deployment's owner e-mail
    bool audit_bloqueada;
    bool tabela_falha;
    bool resposta;
    const char* role_depois;   // account 5's role afterwards
    bool linha_escrita;        // a "BOOTSTRAP_OWNER" row reached the file
};

// The sub equals the g-1 stored by conta_google. The right e-mail with another subject is refused,
// as the "subject mismatch" row shows.
const Variant CLAIMS_DO_DONO = {{"sub", "g-1"}, {"email", DONO}};
// An owner_bootstrap mark on account 9 keeps account 5 from being raised, even when its subject
// and address are right.
const nlohmann::json MARCADA = {{"id", 9}, {"provider", "google"}, {"owner_bootstrap", true}};

// Addresses are compared without case, and blanks around the configured one are ignored. An empty
// setting matches nobody, not even a claim whose e-mail is empty. The "already SUPER_ADMIN" row
// breaks both the trail and the table and still expects true, so that path needs neither. When
// only the table fails, the audit row is still there, because it was written first.
const std::vector<CasoDeVinculo> VINCULOS = {
    {"the owner is raised", conta_google(5, "g-1"), nullptr, CLAIMS_DO_DONO, DONO, false, false, true, "SUPER_ADMIN",
     true},
    {"capitals in the claimed e-mail", conta_google(5, "g-1", "MODERATOR"), nullptr,
     {{"sub", "g-1"}, {"email", "Dono@Quorim.EXAMPLE"}}, DONO, false, false, true, "SUPER_ADMIN", true},
    {"capitals and blanks in the setting", conta_google(5, "g-1"), nullptr, CLAIMS_DO_DONO, "  DONO@quorim.example ",
     false, false, true, "SUPER_ADMIN", true},
    {"no record", nullptr, nullptr, CLAIMS_DO_DONO, DONO, false, false, false, "PLAYER", false},
    {"not a Google account", {{"id", 5}, {"nome", DONO}}, nullptr, CLAIMS_DO_DONO, DONO, false, false, false, "PLAYER",
     false},
    {"Google account without a subject", conta_google(5, ""), nullptr, {{"sub", ""}, {"email", DONO}}, DONO, false,
     false, false, "PLAYER", false},
    {"subject mismatch", conta_google(5, "g-1"), nullptr, {{"sub", "g-2"}, {"email", DONO}}, DONO, false, false, false,
     "PLAYER", false},
    {"another e-mail", conta_google(5, "g-1"), nullptr, {{"sub", "g-1"}, {"email", "outra@quorim.example"}}, DONO,
     false, false, true, "PLAYER", false},
    {"no owner configured", conta_google(5, "g-1"), nullptr, {{"sub", "g-1"}, {"email", ""}}, "", false, false, true,
     "PLAYER", false},
    {"no owner configured, claims without e-mail", conta_google(5, "g-1"), nullptr, {{"sub", "g-1"}}, "", false, false,
     true, "PLAYER", false},
    {"already SUPER_ADMIN", conta_google(5, "g-1", "SUPER_ADMIN"), nullptr, CLAIMS_DO_DONO, DONO, true, true, true,
     "SUPER_ADMIN", false},
    {"the mark on another account", conta_google(5, "g-1"), MARCADA, CLAIMS_DO_DONO, DONO, false, false, false,
     "PLAYER", false},
    {"the audit row cannot be written", conta_google(5, "g-1"), nullptr, CLAIMS_DO_DONO, DONO, true, false, false,
     "PLAYER", false},
    {"the table cannot be written", conta_google(5, "g-1"), nullptr, CLAIMS_DO_DONO, DONO, false, true, false, "PLAYER",
     true},
};

TEST_F(AdminPermissionsTest, owner_bootstrap) {
    for (const CasoDeVinculo& c : VINCULOS) {
        SCOPED_TRACE(c.nome);
        // The rows share one fixture, so the trail is started afresh; a trail blocked for one row
        // would spoil those after it.
        auditoria.recomecar();
        if (c.audit_bloqueada) {
            auditoria.bloquear();
        }
        // Faults from the row before must be cured before contas(antes), or the setup write itself
        // would fail.
        mundo.arquivos->curar();
        nlohmann::json antes = nlohmann::json::object();
        if (!c.conta.is_null()) {
            antes["5"] = c.conta;
        }
        if (!c.outra.is_null()) {
            antes["9"] = c.outra;
        }
        contas(antes);
        // The fault is set after the setup write and names only the table's temporary file, so the
        // audit row can still be written.
        if (c.tabela_falha) {
            mundo.arquivos->falhar(Passo::ABRIR, "contas.json.tmp");
        }
        AdminPermissions::set_owner_email(c.dono);

        EXPECT_EQ(AdminPermissions::bootstrap_verified(store(), 5, c.claims), c.resposta);
        EXPECT_EQ(AdminPermissions::role(store(), 5), c.role_depois);
        EXPECT_EQ(auditoria.linhas().size(), c.linha_escrita ? 1u : 0u);
        // Only a real promotion may change the table. Testing the role alone would miss the
        // account that was SUPER_ADMIN from the start: it ends with that role but without a row,
        // and its table must be unchanged as well.
        if (std::string(c.role_depois) != "SUPER_ADMIN" || !c.linha_escrita) {
            EXPECT_EQ(contas(), antes) << "the table changed";
        }
    }
}

TEST_F(AdminPermissionsTest, the_promotion_writes_its_row_first_and_marks_the_account) {
    const nlohmann::json ana = {{"id", 9}, {"nome", "ana@quorim.example"}};
    // Account 9 carries no mark here, so it does not stand in the way; it is there to show that
    // the promotion leaves other records as they were.
    contas({{"5", conta_google(5, "g-1", "GAME_MASTER")}, {"9", ana}});
    AdminPermissions::set_owner_email(DONO);
    ASSERT_TRUE(AdminPermissions::bootstrap_verified(store(), 5, CLAIMS_DO_DONO));

    ASSERT_EQ(auditoria.linhas().size(), 1u);
    EXPECT_EQ(auditoria.linhas()[0],
              R"({"account_id":5,"action":"BOOTSTRAP_OWNER","after":{"role":"SUPER_ADMIN"},)"
              R"("before":{"role":"GAME_MASTER"},"character_id":-1,"target":"5","time":"2023-11-14T22:13:20"})");
    nlohmann::json tabela = contas();
    EXPECT_EQ(tabela["5"]["admin_role"], "SUPER_ADMIN");
    EXPECT_EQ(tabela["5"]["owner_bootstrap"], true);
    EXPECT_EQ(tabela["9"], ana);

    // Signing in again finds nothing to do: no row, and no write (a failing one would show).
    mundo.arquivos->falhar(Passo::ABRIR, "contas.json.tmp");
    ASSERT_TRUE(AdminPermissions::bootstrap_verified(store(), 5, CLAIMS_DO_DONO));
    EXPECT_EQ(auditoria.linhas().size(), 1u);
    mundo.arquivos->curar();

    // Lowered by hand, the owner is raised again at the next sign-in.
    tabela["5"]["admin_role"] = "MODERATOR";
    contas(tabela);
    // The mark is already on account 5 itself, which does not stop it from being raised again.
    // Only a mark on a different account does.
    ASSERT_TRUE(AdminPermissions::bootstrap_verified(store(), 5, CLAIMS_DO_DONO));
    EXPECT_EQ(AdminPermissions::role(store(), 5), "SUPER_ADMIN");
    EXPECT_EQ(auditoria.linhas().size(), 2u);

    // Another Google subject under the owner's address is never raised once the mark exists.
    tabela = contas();
    tabela["7"] = conta_google(7, "g-7");
    contas(tabela);
    // Subject and address both fit for account 7, so the refusal comes from the mark on account 5.
    EXPECT_FALSE(AdminPermissions::bootstrap_verified(store(), 7, {{"sub", "g-7"}, {"email", DONO}}));
    EXPECT_EQ(AdminPermissions::role(store(), 7), "PLAYER");
}

TEST_F(AdminPermissionsTest, a_failed_table_write_is_retried_at_the_next_sign_in) {
    contas({{"5", conta_google(5, "g-1")}});
    AdminPermissions::set_owner_email(DONO);
    // The count of 1 uses the fault up on the first attempt, so the second call succeeds without
    // curar.
    mundo.arquivos->falhar(Passo::ABRIR, "contas.json.tmp", 1);
    EXPECT_FALSE(AdminPermissions::bootstrap_verified(store(), 5, CLAIMS_DO_DONO));
    EXPECT_EQ(AdminPermissions::role(store(), 5), "PLAYER");
    EXPECT_TRUE(AdminPermissions::bootstrap_verified(store(), 5, CLAIMS_DO_DONO));
    EXPECT_EQ(AdminPermissions::role(store(), 5), "SUPER_ADMIN");
    // Two rows for one promotion: the first was written before the table failed and is not taken
    // back, and the retry adds its own.
    EXPECT_EQ(auditoria.linhas().size(), 2u);
}

TEST_F(AdminPermissionsTest, nothing_is_promoted_off_the_authority) {
    contas({{"5", conta_google(5, "g-1")}});
    AdminPermissions::set_owner_email(DONO);
    Papel::definir(Papel::Qual::CLIENTE);
    EXPECT_FALSE(AdminPermissions::bootstrap_verified(store(), 5, CLAIMS_DO_DONO));
    // On a client role() answers PLAYER whatever the table holds. The process must be the server
    // again before PLAYER can show that the record was not raised.
    Papel::definir(Papel::Qual::SERVIDOR);
    EXPECT_EQ(AdminPermissions::role(store(), 5), "PLAYER");
    EXPECT_TRUE(auditoria.linhas().empty());
}

}  // namespace

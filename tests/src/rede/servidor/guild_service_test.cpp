/*
 * Exercises the guild rules from both sides: the rules alone over an in-memory store, then the
 * same rules over the real world store in a temporary folder. In the first half a test edits the
 * store's tables, clock and failure switches directly, calls the service, and compares the reply,
 * the service's own copy and the stored table. Guild edits made behind the service's back reach
 * its copy through load_from_disk, so the helpers that plant a guild end with that call. The
 * second half uses real player bodies and injected file failures to follow gold between a
 * backpack, the guild bank and the disk. Most checks reduce a reply to "ok" or its error key.
 */
#include "src/rede/servidor/guild_service.hpp"

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/salvavel.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::Variant;
// The in-memory store's clock starts here, and times are written as offsets from it, so an
// expected timestamp shows which call set it.
constexpr int64_t AGORA = 1'700'000'000;
constexpr int64_t DIA = 86400;

// The world store as the guild rules see it, in memory: the tables, a clock,
// and switches that make writes, recovery and the id mark fail.
class LojaDeTeste final : public GuildService::Store {
public:
    // A store that cannot recover also shows an empty table, so a service that took this for real
    // data would believe there are no guilds.
    Variant guild_data() override { return recuperacao_falha ? Variant::object() : guildas; }
    bool salvar_guild_data(const Variant& guilds) override {
        // Counted before the failure switches are read, so a refused write counts as an attempt. A
        // count of zero therefore proves that the service did not even try to write.
        ++gravacoes_da_tabela;
        if (gravacao_falha || recuperacao_falha) {
            return false;
        }
        guildas = guilds;
        return true;
    }
    bool recuperar_transacao_guild() override { return !recuperacao_falha; }
    // The bank runs over the real store (below).
    Variant doar_gold_guild(int64_t, int64_t, const Variant&, int64_t) override { return {{"ok", false}}; }
    // Both bank calls refuse without touching any state, so tests of successful donations and
    // withdrawals belong in GuildStoreTest.
    Variant retirar_gold_guild(int64_t, int64_t, const Variant&, int64_t) override { return {{"ok", false}}; }
    Variant personagem(int64_t id) override {
        const Variant* linha = engine::field(linhas, std::to_string(id));
        // An id without a row gives a null Variant, which is how the rules meet an unknown
        // character. A deleted character still has a row, carrying a flag.
        return linha ? *linha : Variant();
    }
    Variant ler(std::string_view tabela) override { return engine::read_dict(tabelas, tabela); }
    bool gravar(std::string_view tabela, const Variant& dados) override {
        // This switch is separate from gravacao_falha, so a test can refuse the id mark while the
        // guild table would still accept its write.
        if (marca_falha) {
            return false;
        }
        tabelas[std::string(tabela)] = dados;
        return true;
    }
    bool travada(std::string_view tabela) const override { return travadas.contains(std::string(tabela)); }
    int64_t agora() const override { return relogio; }

    // These fields are public so that tests can alter them in mid-scenario. A changed character
    // row or clock shows in the service's next answer, while a changed guild table needs
    // load_from_disk first.
    Variant guildas = Variant::object();
    Variant linhas = Variant::object();
    Variant tabelas = Variant::object();
    std::set<std::string> travadas;
    int64_t relogio = AGORA;
    bool gravacao_falha = false;
    bool recuperacao_falha = false;
    bool marca_falha = false;
    int gravacoes_da_tabela = 0;
};

// A player body as the bank sees it: its record and its backpack.
class CorpoDeTeste final : public engine::Node, public Salvavel {
public:
    // The node tree owns the backpack; mochila is only a borrowed pointer to that child and is
    // valid as long as the body lives.
    CorpoDeTeste() : engine::Node("Jogador") { mochila = add_child(std::make_unique<InventoryComponent>()); }
    // The backpack is saved under "inventario", the key through which the disk test later finds
    // the gold inside the stored "corpo".
    Variant to_save() const override { return {{"classe", "knight"}, {"inventario", mochila->to_save()}}; }
    bool from_save(const Variant&) override { return true; }
    InventoryComponent* mochila = nullptr;
};

class GuildTest : public ::testing::Test {
protected:
    GuildTest() {
        auto dona = std::make_unique<LojaDeTeste>();
        // The raw pointer has to be taken before the move hands ownership to the service. It stays
        // valid for as long as guilds does.
        loja = dona.get();
        guilds = std::make_unique<GuildService>(std::move(dona));
        // Characters 1 to 9 start at level 40, high enough to found a guild, so a test about
        // levels must replace a row first.
        for (int64_t id = 1; id <= 9; ++id) {
            personagem(id, "Heroi" + std::to_string(id), 40);
        }
    }

    void personagem(int64_t id, const std::string& nome, int64_t level, bool excluido = false) {
        // Replaces the whole row, so calling this again for the same id also clears a "deleted"
        // flag or restores a field erased earlier.
        loja->linhas[std::to_string(id)] = {{"id", id}, {"nome", nome}, {"classe", "mage"}, {"level", level}};
        if (excluido) {
            loja->linhas[std::to_string(id)]["deleted"] = true;
        }
    }

    // Guild 1 "Lobos" [LOB]: character 1 leads; the others hold the roles given.
    void lobos(const std::vector<std::pair<int64_t, const char*>>& outros = {}) {
        Variant membros = {{"1", {{"character_id", 1}, {"role", "leader"}, {"joined_at", AGORA}}}};
        for (const auto& [id, papel] : outros) {
            membros[std::to_string(id)] = {{"character_id", id}, {"role", papel}, {"joined_at", AGORA}};
        }
        // Only guild 1 is overwritten; other guilds in the store remain. The table is planted
        // directly rather than through salvar_guild_data, so it does not add to
        // gravacoes_da_tabela.
        loja->guildas["1"] = {{"id", 1},
                              {"name", "Lobos"},
                              {"tag", "LOB"},
                              {"leader", 1},
                              {"gold", 0},
                              {"created_at", AGORA},
                              {"members", membros},
                              {"invitations", Variant::object()},
                              {"donations", Variant::array()}};
        // Without the reload the service would go on answering from its earlier copy. A fatal
        // assertion here ends only this helper, not the test that called it.
        ASSERT_TRUE(guilds->load_from_disk());
    }

    std::string papel(int64_t id) {
        // Reads the role from the service's copy and not from the store, so it shows what later
        // rules will decide on.
        const Variant tabela = guilds->guilds();
        return engine::read_text(engine::read_dict(engine::read_dict(tabela["1"], "members"), std::to_string(id)),
                                 "role");
    }

    static std::string erro(const Variant& resposta) {
        // Folds a reply into one string, so that success and each refusal can share one expected
        // column in the tables of cases.
        return engine::read_bool(resposta, "ok") ? "ok" : engine::read_text(resposta, "error");
    }

    LojaDeTeste* loja = nullptr;
    std::unique_ptr<GuildService> guilds;
};

TEST(GuildRules, names_are_cleaned_then_checked) {
    struct Caso {
        const char* nome;
        const char* esperado;
    };
    // Length is judged on the cleaned name and in characters: 25 letters are too many, and "  Ab
    // " is still only two. The accented literal is split before "es" because a hex escape takes in
    // every hex digit that follows, and 'e' is one.
    const Caso CASOS[] = {
        {"  Abcdefghijklmnopqrstuvwx  ", ""},  // 24 after trimming
        {"Abcdefghijklmnopqrstuvwxy", "GUILD_ERROR_NAME_LENGTH"},
        {"Ab", "GUILD_ERROR_NAME_LENGTH"},
        {"  Ab   ", "GUILD_ERROR_NAME_LENGTH"},
        {"A    b", ""},  // the inner run becomes one blank: three characters
        {"", "GUILD_ERROR_NAME_LENGTH"},
        {"-Lobos", "GUILD_ERROR_NAME_CHARS"},
        {"_Lobos", "GUILD_ERROR_NAME_CHARS"},
        {"Lob\xC3\xB5" "es", "GUILD_ERROR_NAME_CHARS"},  // an accented letter
        {"Lobos.", "GUILD_ERROR_NAME_CHARS"},
        {"9 O'Neil_Clan-2", ""},
        {"Lobos\tdo\nNorte", ""},
        // 24 accented letters are 24 characters, not 48 bytes: the length
        // passes and the letters are refused.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "GUILD_ERROR_NAME_CHARS"},
    };
    for (const Caso& c : CASOS) {
        // Adds the input to any failure message, since all rows share the same assertion line.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(GuildService::validate_guild_name(c.nome), c.esperado);
    }
    // Tabs count as blanks too: each inner run of mixed whitespace shrinks to one space and both
    // ends are trimmed.
    EXPECT_EQ(GuildService::clean_name("  Lobos \t  do   Norte "), "Lobos do Norte");
}

TEST(GuildRules, tags_are_three_ascii_letters) {
    struct Caso {
        const char* tag;
        const char* esperado;
    };
    // The accented row holds exactly three bytes, so a check on byte length alone would let it
    // through. Its literal is split because 'B' would otherwise be read as part of the hex escape.
    const Caso CASOS[] = {
        {"LOB", ""}, {"lob", ""}, {"  xYz ", ""}, {"LO", "GUILD_ERROR_TAG_FORMAT"}, {"LOBO", "GUILD_ERROR_TAG_FORMAT"},
        {"L0B", "GUILD_ERROR_TAG_FORMAT"}, {"L B", "GUILD_ERROR_TAG_FORMAT"}, {"", "GUILD_ERROR_TAG_FORMAT"},
        {"\xC3\x81" "B", "GUILD_ERROR_TAG_FORMAT"},  // two characters in three bytes
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(GuildService::validate_tag(c.tag), c.esperado);
    }
}

TEST(GuildRules, rights_follow_the_roles_table) {
    struct Caso {
        const char* papel;
        int rank;
        bool convida, ve_banco, retira, historico;
    };
    // Role names are case sensitive: "LEADER" is no known role, gets rank -1 and has no rights,
    // not even the history that a new member may read.
    const Caso CASOS[] = {
        {"new_member", 0, false, false, false, true}, {"member", 1, false, false, false, true},
        {"administrator", 2, true, false, false, true}, {"vice_leader", 3, true, true, false, true},
        {"leader", 4, true, true, true, true},         {"LEADER", -1, false, false, false, false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.papel);
        EXPECT_EQ(GuildService::role_rank(c.papel), c.rank);
        EXPECT_EQ(GuildService::can_invite(c.papel), c.convida);
        EXPECT_EQ(GuildService::can_view_bank(c.papel), c.ve_banco);
        EXPECT_EQ(GuildService::can_withdraw(c.papel), c.retira);
        EXPECT_EQ(GuildService::can_view_history(c.papel), c.historico);
    }
    // Managing needs a rank of at least administrator and a rank strictly above the target's. A
    // member (1) outranks a new member (0) and still may not manage, and equal ranks are refused.
    EXPECT_TRUE(GuildService::can_manage("administrator", "member"));
    EXPECT_FALSE(GuildService::can_manage("administrator", "administrator"));
    EXPECT_TRUE(GuildService::can_manage("vice_leader", "administrator"));
    EXPECT_FALSE(GuildService::can_manage("vice_leader", "vice_leader"));
    EXPECT_TRUE(GuildService::can_manage("leader", "vice_leader"));
    EXPECT_FALSE(GuildService::can_manage("member", "new_member"));
}

TEST_F(GuildTest, creation_checks_in_order_and_writes_the_record) {
    // Level 29 is one short of what creation needs; the next test shows level 30 being accepted.
    personagem(20, "Novato", 29);
    personagem(21, "Sumido", 50, true);
    lobos();
    struct Caso {
        const char* nome;
        int64_t quem;
        const char* guild;
        const char* tag;
        const char* esperado;
    };
    // Early rows break several rules at once to pin the order of checks. Character 99 does not
    // exist, yet the first two rows report the name and then the tag. Likewise "lobos" with "LOB"
    // clashes twice and reports only the name. Names are compared after cleaning and without
    // regard to case.
    const Caso CASOS[] = {
        {"the name comes before everything", 99, "L", "!!", "GUILD_ERROR_NAME_LENGTH"},
        {"then the tag", 99, "Corvos", "!!", "GUILD_ERROR_TAG_FORMAT"},
        {"a member of a guild", 1, "Corvos", "COR", "GUILD_ERROR_ALREADY_MEMBER"},
        {"no stored character", 99, "Corvos", "COR", "GUILD_ERROR_CHARACTER_UNKNOWN"},
        {"a deleted character", 21, "Corvos", "COR", "GUILD_ERROR_CHARACTER_UNKNOWN"},
        {"stored level 29", 20, "Corvos", "COR", "GUILD_ERROR_CREATE_LEVEL"},
        {"the name in another case", 2, "  LOBOS ", "COR", "GUILD_ERROR_NAME_TAKEN"},
        {"the name before the tag", 2, "lobos", "LOB", "GUILD_ERROR_NAME_TAKEN"},
        {"the tag typed in lower case", 2, "Corvos", "lob", "GUILD_ERROR_TAG_TAKEN"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(erro(guilds->create(c.quem, c.guild, c.tag)), c.esperado);
    }
    // Every refusal above was decided before the store was asked to write anything.
    EXPECT_EQ(loja->gravacoes_da_tabela, 0);

    // Moving the clock shows that created_at and joined_at come from the store's time at creation,
    // not from an earlier reading.
    loja->relogio = AGORA + 5;
    const Variant criada = guilds->create(2, "  Corvos   do Sul ", " cor ");
    // Guild 1 exists and no mark has been kept, so the new id is 2. The input is deliberately
    // untidy, to show that the cleaned name and the upper-case tag are what gets stored.
    EXPECT_EQ(criada, Variant({{"ok", true}, {"guild_id", 2}}));
    const Variant esperado = {{"id", 2},
                              {"name", "Corvos do Sul"},
                              {"tag", "COR"},
                              {"leader", 2},
                              {"gold", 0},
                              {"created_at", AGORA + 5},
                              {"members", {{"2", {{"character_id", 2}, {"role", "leader"}, {"joined_at", AGORA + 5}}}}},
                              {"invitations", Variant::object()},
                              {"donations", Variant::array()}};
    // Leadership is recorded twice, in the guild's "leader" field and as the member's role, and
    // the two must agree. Comparing the whole record also catches an extra or missing field.
    EXPECT_EQ(loja->guildas["2"], esperado);
    EXPECT_EQ(guilds->guild_for_character(2), 2);
    EXPECT_EQ(guilds->tag_for_character(2), "COR");
    EXPECT_EQ(guilds->tag_for_character(3), "");
}

TEST_F(GuildTest, the_stored_level_decides_creation_not_the_live_one) {
    // Level 30 is the lowest that may create a guild. The service reads it from the stored row;
    // create takes an id and no body.
    personagem(2, "Guarda", 30);  // the body may have lost a level since
    personagem(3, "Subiu", 29);   // the body may be at 31, not yet saved
    EXPECT_EQ(erro(guilds->create(2, "Guarda", "GUA")), "ok");
    EXPECT_EQ(erro(guilds->create(3, "Subiu", "SUB")), "GUILD_ERROR_CREATE_LEVEL");
    loja->linhas["4"].erase("level");  // a row without a level counts as level 1
    EXPECT_EQ(erro(guilds->create(4, "Sem Nivel", "SEM")), "GUILD_ERROR_CREATE_LEVEL");
}

TEST_F(GuildTest, a_disbanded_guilds_id_is_never_given_again) {
    ASSERT_EQ(erro(guilds->create(1, "Lobos", "LOB")), "ok");
    ASSERT_EQ(erro(guilds->create(2, "Corvos", "COR")), "ok");
    // Guild 2 had the highest id. With it gone the table alone would suggest 2 as the next id, so
    // the mark is what pushes the following guild to 3.
    ASSERT_EQ(guilds->disband(2, true), Variant({{"ok", true}, {"guild_id", 2}}));
    EXPECT_EQ(loja->tabelas["guild_ids"], Variant({{"highest_disbanded", 2}}));
    EXPECT_EQ(guilds->create(3, "Ursos", "URS"), Variant({{"ok", true}, {"guild_id", 3}}));

    // A fresh service over the same store still knows the mark.
    auto copia = std::make_unique<LojaDeTeste>(*loja);
    LojaDeTeste* outra = copia.get();
    GuildService depois(std::move(copia));
    // No load is requested first: the new service finds guild 3 by itself. Disbanding it raises
    // the mark to 3, so the next guild gets 4 although guild 1 is now the highest one left.
    ASSERT_EQ(erro(depois.disband(3, true)), "ok");
    EXPECT_EQ(depois.create(4, "Cervos", "CER"), Variant({{"ok", true}, {"guild_id", 4}}));

    // Disbanding a lower id never lowers the mark.
    ASSERT_EQ(erro(depois.disband(1, true)), "ok");
    EXPECT_EQ(outra->tabelas["guild_ids"], Variant({{"highest_disbanded", 3}}));
}

TEST_F(GuildTest, a_mark_that_cannot_be_kept_keeps_the_guild) {
    ASSERT_EQ(erro(guilds->create(1, "Lobos", "LOB")), "ok");
    // Only the mark fails here; the guild table would still accept a write. Disbanding must be
    // refused as a whole, because a guild removed without its mark would let its id be given out
    // again.
    loja->marca_falha = true;
    EXPECT_EQ(erro(guilds->disband(1, true)), "GUILD_ERROR_SAVE");
    EXPECT_EQ(guilds->guild_for_character(1), 1);
    EXPECT_TRUE(loja->guildas.contains("1"));

    // An unreadable mark table may hide a disbanded id: nothing is numbered
    // and nothing disbanded until someone mends it.
    loja->marca_falha = false;
    // Being locked is a different condition from a failed write: gravar would succeed now, but the
    // highest disbanded id cannot be known. Creation and disbanding both depend on that number.
    loja->travadas.insert("guild_ids");
    EXPECT_EQ(erro(guilds->create(2, "Corvos", "COR")), "GUILD_ERROR_SAVE");
    EXPECT_EQ(erro(guilds->disband(1, true)), "GUILD_ERROR_SAVE");
    EXPECT_EQ(guilds->guild_for_character(1), 1);
}

TEST_F(GuildTest, invitations_live_a_day) {
    lobos({{2, "administrator"}, {3, "member"}});
    personagem(30, "Deletado", 40, true);
    struct Caso {
        const char* nome;
        int64_t ator;
        int64_t alvo;
        const char* esperado;
    };
    // Character 3 appears both as an actor without the right and as a target who already belongs
    // to the guild. A deleted target gets the same answer as one that was never stored.
    const Caso RECUSAS[] = {
        {"an actor in no guild", 5, 6, "GUILD_ERROR_NO_GUILD"},
        {"a member may not invite", 3, 6, "GUILD_ERROR_PERMISSION"},
        {"target id 0", 2, 0, "GUILD_ERROR_CHARACTER_UNKNOWN"},
        {"a missing character", 2, 99, "GUILD_ERROR_CHARACTER_UNKNOWN"},
        {"a deleted character", 2, 30, "GUILD_ERROR_CHARACTER_UNKNOWN"},
        {"already a member", 2, 3, "GUILD_ERROR_ALREADY_MEMBER"},
    };
    for (const Caso& c : RECUSAS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(erro(guilds->invite(c.ator, c.alvo)), c.esperado);
    }

    // An administrator invites a character that may well be offline.
    ASSERT_EQ(guilds->invite(2, 6), Variant({{"ok", true}, {"guild_id", 1}}));
    EXPECT_EQ(loja->guildas["1"]["invitations"]["6"],
              Variant({{"character_id", 6}, {"invited_by", 2}, {"created_at", AGORA}}));
    // An invitation is valid while its age is below 86400 seconds. At 86399 a second one is
    // refused as pending; at exactly 86400 it can no longer be accepted.
    loja->relogio = AGORA + DIA - 1;
    EXPECT_EQ(erro(guilds->invite(1, 6)), "GUILD_ERROR_INVITE_PENDING");
    loja->relogio = AGORA + DIA;
    EXPECT_EQ(erro(guilds->accept(6, 1)), "GUILD_ERROR_INVITE_INVALID");
    // An expired entry does not block a new one even though no purge has run. Both the inviter and
    // the time are renewed, so the full day starts over.
    ASSERT_EQ(erro(guilds->invite(1, 6)), "ok");  // the old one is replaced
    EXPECT_EQ(engine::read_int(loja->guildas["1"]["invitations"]["6"], "invited_by"), 1);
    EXPECT_EQ(engine::read_int(loja->guildas["1"]["invitations"]["6"], "created_at"), AGORA + DIA);
}

TEST_F(GuildTest, accepting_joins_and_drops_every_other_invitation) {
    lobos();
    // This becomes guild 2, since guild 1 is already in the table.
    ASSERT_EQ(erro(guilds->create(4, "Corvos", "COR")), "ok");
    ASSERT_EQ(erro(guilds->invite(1, 6)), "ok");
    ASSERT_EQ(erro(guilds->invite(4, 6)), "ok");
    // Character 7's invitation is the control: accepting must clear the joiner's invitations in
    // both guilds and leave other people's alone.
    ASSERT_EQ(erro(guilds->invite(4, 7)), "ok");
    EXPECT_EQ(guilds->invitation_guilds(6).size(), 2u);

    // Three different refusals: guild 9 does not exist, character 1 already belongs to a guild,
    // and character 8 was never invited to guild 2.
    EXPECT_EQ(erro(guilds->accept(6, 9)), "GUILD_ERROR_GONE");
    EXPECT_EQ(erro(guilds->accept(1, 2)), "GUILD_ERROR_ALREADY_MEMBER");
    EXPECT_EQ(erro(guilds->accept(8, 2)), "GUILD_ERROR_INVITE_INVALID");
    // A minute passes between invitation and acceptance, so joined_at is seen to record the
    // joining and not the invitation.
    loja->relogio = AGORA + 60;
    // A joiner enters as "new_member", the lowest role, whoever sent the invitation; here it was
    // the leader.
    ASSERT_EQ(guilds->accept(6, 2), Variant({{"ok", true}, {"guild_id", 2}}));
    EXPECT_EQ(loja->guildas["2"]["members"]["6"],
              Variant({{"character_id", 6}, {"role", "new_member"}, {"joined_at", AGORA + 60}}));
    EXPECT_FALSE(loja->guildas["1"]["invitations"].contains("6"));
    EXPECT_FALSE(loja->guildas["2"]["invitations"].contains("6"));
    EXPECT_TRUE(loja->guildas["2"]["invitations"].contains("7"));
    EXPECT_EQ(guilds->tag_for_character(6), "COR");
}

TEST_F(GuildTest, declining_drops_the_invitation_even_an_expired_one) {
    lobos();
    ASSERT_EQ(erro(guilds->invite(1, 6)), "ok");
    // A missing guild and a missing invitation give different keys: guild 5 does not exist, while
    // guild 1 exists but never invited character 7.
    EXPECT_EQ(erro(guilds->decline(6, 5)), "GUILD_ERROR_GONE");
    EXPECT_EQ(erro(guilds->decline(7, 1)), "GUILD_ERROR_INVITE_INVALID");
    // Accepting would be refused at this age, but declining only has to remove the entry, so age
    // plays no part.
    loja->relogio = AGORA + 2 * DIA;  // expired, not yet purged
    EXPECT_EQ(guilds->decline(6, 1), Variant({{"ok", true}}));
    EXPECT_TRUE(loja->guildas["1"]["invitations"].empty());
}

TEST_F(GuildTest, the_purge_removes_expired_invitations_and_writes_only_then) {
    lobos();
    ASSERT_EQ(erro(guilds->invite(1, 6)), "ok");
    loja->relogio = AGORA + 100;
    ASSERT_EQ(erro(guilds->invite(1, 7)), "ok");
    // Planted straight in the store, so the service does not know of it until the reload. The
    // three invitations now date from AGORA, AGORA + 100 and 0.
    loja->guildas["1"]["invitations"]["8"] = {{"character_id", 8}, {"invited_by", 1}, {"created_at", 0}};
    ASSERT_TRUE(guilds->load_from_disk());
    // The two invitations above were writes as well, so the purge is measured against this count
    // and not against zero.
    const int antes = loja->gravacoes_da_tabela;

    // The time to judge by is passed in and the result is the number removed. At AGORA + 50 the
    // invitation to 6 is only 50 seconds old and the one to 7 lies ahead, so both remain. The
    // second call finds nothing and must not write.
    EXPECT_EQ(guilds->purge_expired_invitations(AGORA + 50), 1);  // the one of time 0
    EXPECT_EQ(guilds->purge_expired_invitations(AGORA + 50), 0);
    EXPECT_EQ(loja->gravacoes_da_tabela, antes + 1);

    // The capture has to exist before the purge, or the message would be logged with nobody
    // listening.
    engine::testing::LogCapture log;
    loja->gravacao_falha = true;
    // By now the invitation to 6 is exactly a day old and the one to 7 is 86300 seconds old. One
    // removal is due, the write fails, and -1 tells that failure apart from "nothing to remove".
    EXPECT_EQ(guilds->purge_expired_invitations(AGORA + DIA), -1);
    EXPECT_TRUE(log.said({"GuildService: could not persist expired invitation cleanup."}));
    // The failed purge left both invitations stored, yet the expired one
    // never shows.
    loja->relogio = AGORA + DIA;
    // Reading filters by the store's clock on its own, so what a player sees does not depend on a
    // purge having succeeded.
    EXPECT_TRUE(guilds->invitation_guilds(6).empty());
    EXPECT_EQ(guilds->invitation_guilds(7),
              Variant::array({{{"guild_id", 1}, {"name", "Lobos"}, {"tag", "LOB"}, {"invited_by", "Heroi1"}}}));
    EXPECT_EQ(guilds->guilds()["1"]["invitations"].size(), 2u);
}

TEST_F(GuildTest, an_invitation_from_a_character_that_is_gone_names_nobody) {
    lobos({{2, "vice_leader"}});
    ASSERT_EQ(erro(guilds->invite(2, 6)), "ok");
    // The inviter is deleted after inviting. The invitation holds only an id and the name is
    // looked up when it is read, hence the placeholder.
    personagem(2, "Heroi2", 40, true);
    EXPECT_EQ(engine::read_text(guilds->invitation_guilds(6)[0], "invited_by"), "?");
}

TEST_F(GuildTest, role_changes_follow_the_matrix) {
    struct Caso {
        const char* ator;
        const char* alvo;
        bool promove;
        const char* esperado;
        const char* depois;
    };
    // An actor must outrank the target, and the new role must stay below the actor's own. A vice
    // leader promoting an administrator hits the role limit, while an administrator promoting a
    // member is refused as a matter of permission. On a refusal the last column repeats the
    // target's role, since nothing may change.
    const Caso CASOS[] = {
        {"leader", "new_member", true, "ok", "member"},
        {"leader", "member", true, "ok", "administrator"},
        {"leader", "administrator", true, "ok", "vice_leader"},
        {"leader", "vice_leader", true, "GUILD_ERROR_ROLE_LIMIT", "vice_leader"},
        {"leader", "vice_leader", false, "ok", "administrator"},
        {"leader", "new_member", false, "GUILD_ERROR_ROLE_LIMIT", "new_member"},
        {"vice_leader", "member", true, "ok", "administrator"},
        {"vice_leader", "administrator", true, "GUILD_ERROR_ROLE_LIMIT", "administrator"},
        {"vice_leader", "administrator", false, "ok", "member"},
        {"vice_leader", "new_member", false, "GUILD_ERROR_ROLE_LIMIT", "new_member"},
        {"administrator", "new_member", true, "ok", "member"},
        {"administrator", "member", true, "GUILD_ERROR_PERMISSION", "member"},
        {"administrator", "member", false, "ok", "new_member"},
        {"administrator", "administrator", true, "GUILD_ERROR_PERMISSION", "administrator"},
        {"administrator", "vice_leader", false, "GUILD_ERROR_PERMISSION", "vice_leader"},
        {"member", "new_member", true, "GUILD_ERROR_PERMISSION", "new_member"},
        {"new_member", "new_member", true, "GUILD_ERROR_PERMISSION", "new_member"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(std::string(c.ator) + (c.promove ? " promotes " : " demotes ") + c.alvo);
        // Character 1 leads; 2 acts unless the leader does; 3 is the target.
        const bool lider = std::string(c.ator) == "leader";
        // When the leader acts, character 2 is left out, so the target is the only other member.
        std::vector<std::pair<int64_t, const char*>> outros = {{3, c.alvo}};
        if (!lider) {
            outros.emplace_back(2, c.ator);
        }
        // Rebuilding guild 1 for each row keeps one row's role change from leaking into the next.
        lobos(outros);
        // The actor's state offers the button exactly when the rules allow it.
        const Variant estado = guilds->state_for(lider ? 1 : 2);
        const std::string botao = c.promove ? "can_promote" : "can_demote";
        bool oferecido = false;
        // Looks the target up by id, because the members in a state are sorted for display and
        // have no fixed position.
        for (const Variant& m : estado["guild"]["members"]) {
            oferecido = oferecido || (engine::read_int(m, "character_id") == 3 && engine::read_bool(m, botao));
        }
        // Ties the state's flags to the rules: if change_role and state_for ever disagree, a
        // client would offer a button that fails or hide one that works.
        EXPECT_EQ(oferecido, std::string(c.esperado) == "ok") << botao;
        EXPECT_EQ(erro(guilds->change_role(lider ? 1 : 2, 3, c.promove)), c.esperado);
        EXPECT_EQ(papel(3), c.depois);
    }
}

TEST_F(GuildTest, role_changes_refuse_strangers_and_oneself) {
    lobos({{2, "vice_leader"}});
    ASSERT_EQ(erro(guilds->create(4, "Corvos", "COR")), "ok");
    // Both sides must be in the same guild. The answer is the same when the actor has none, when
    // the target leads another guild and when the target has none at all.
    EXPECT_EQ(erro(guilds->change_role(5, 2, true)), "GUILD_ERROR_NO_GUILD");
    EXPECT_EQ(erro(guilds->change_role(1, 4, true)), "GUILD_ERROR_NO_GUILD");
    EXPECT_EQ(erro(guilds->change_role(1, 5, true)), "GUILD_ERROR_NO_GUILD");
    // Even the leader may not change their own role, so a guild cannot lose its leader this way.
    EXPECT_EQ(erro(guilds->change_role(1, 1, false)), "GUILD_ERROR_PERMISSION");
}

TEST_F(GuildTest, a_new_vice_leader_demotes_the_old_one) {
    lobos({{2, "vice_leader"}, {3, "administrator"}});
    // A guild keeps one vice leader at a time. Promoting 3 from administrator moves 2 one step
    // down in the same change.
    ASSERT_EQ(erro(guilds->change_role(1, 3, true)), "ok");
    EXPECT_EQ(papel(3), "vice_leader");
    EXPECT_EQ(papel(2), "administrator");
}

TEST_F(GuildTest, leadership_transfer) {
    struct Caso {
        const char* nome;
        int64_t alvo;
        const char* lider_antigo;
        const char* vice_antigo;
    };
    // The old leader becomes vice leader, so a vice leader who is passed over must step down to
    // administrator. In the first row character 2 is both the target and the old vice leader,
    // which is why the last column reads "leader".
    const Caso CASOS[] = {
        {"to the vice leader", 2, "vice_leader", "leader"},
        {"to an ordinary member", 3, "vice_leader", "administrator"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // The previous row ends with character 1 leaving, so the guild has to be built afresh.
        lobos({{2, "vice_leader"}, {3, "member"}});
        ASSERT_EQ(guilds->transfer_leadership(1, c.alvo, true), Variant({{"ok", true}, {"guild_id", 1}}));
        EXPECT_EQ(papel(c.alvo), "leader");
        EXPECT_EQ(papel(1), c.lider_antigo);
        EXPECT_EQ(papel(2), c.vice_antigo);
        EXPECT_EQ(engine::read_int(loja->guildas["1"], "leader"), c.alvo);
        // A leader may not leave, so this succeeding confirms that the old leader's role really
        // changed in the rules and not just in the printed state.
        EXPECT_EQ(erro(guilds->leave(1)), "ok");  // no longer the leader
    }
    lobos({{2, "vice_leader"}});
    // The transfer is valid in every other respect, so the missing confirmation alone causes the
    // refusal.
    EXPECT_EQ(erro(guilds->transfer_leadership(1, 2, false)), "GUILD_ERROR_CONFIRM_TRANSFER");
    EXPECT_EQ(erro(guilds->transfer_leadership(1, 5, true)), "GUILD_ERROR_NO_GUILD");
    EXPECT_EQ(erro(guilds->transfer_leadership(2, 1, true)), "GUILD_ERROR_PERMISSION");
    EXPECT_EQ(erro(guilds->transfer_leadership(1, 1, true)), "GUILD_ERROR_PERMISSION");
}

TEST_F(GuildTest, leaving_removal_and_disbanding) {
    // Four roles at once, so each refusal below can be tried against a guild that still has
    // everyone in it.
    lobos({{2, "administrator"}, {3, "member"}, {4, "vice_leader"}});
    EXPECT_EQ(erro(guilds->leave(5)), "GUILD_ERROR_NO_GUILD");
    EXPECT_EQ(erro(guilds->leave(1)), "GUILD_ERROR_LEADER_CANNOT_LEAVE");
    EXPECT_EQ(erro(guilds->remove_member(2, 4)), "GUILD_ERROR_PERMISSION");
    EXPECT_EQ(erro(guilds->remove_member(2, 2)), "GUILD_ERROR_PERMISSION");
    EXPECT_EQ(erro(guilds->remove_member(2, 5)), "GUILD_ERROR_NO_GUILD");
    // Other members remain at this point too, so the missing confirmation is reported before the
    // members are considered. With it given, the same call then fails on the members.
    EXPECT_EQ(erro(guilds->disband(1, false)), "GUILD_ERROR_CONFIRM_DISBAND");
    EXPECT_EQ(erro(guilds->disband(5, true)), "GUILD_ERROR_NO_GUILD");
    EXPECT_EQ(erro(guilds->disband(4, true)), "GUILD_ERROR_PERMISSION");
    EXPECT_EQ(erro(guilds->disband(1, true)), "GUILD_ERROR_DISBAND_MEMBERS");

    // The reply names the removed character as well as the guild.
    EXPECT_EQ(guilds->remove_member(2, 3), Variant({{"ok", true}, {"guild_id", 1}, {"target_id", 3}}));
    EXPECT_EQ(guilds->guild_for_character(3), 0);
    // The guild is emptied by one departure and one removal, because only a leader who is alone
    // may disband.
    EXPECT_EQ(erro(guilds->leave(2)), "ok");
    EXPECT_EQ(erro(guilds->remove_member(1, 4)), "ok");
    // The gold is put into the store and then reloaded, so the service's copy holds it too when
    // the guild is disbanded.
    loja->guildas["1"]["gold"] = 500;
    ASSERT_TRUE(guilds->load_from_disk());
    EXPECT_EQ(erro(guilds->disband(1, true)), "ok");  // the bank's gold goes with it
    EXPECT_TRUE(loja->guildas.empty());
    EXPECT_EQ(guilds->guild_for_character(1), 0);
}

TEST_F(GuildTest, a_failed_write_leaves_the_copy_as_it_was) {
    lobos({{3, "member"}});
    // Taken before the failure is switched on, as the reference that all four refused changes must
    // leave untouched.
    const Variant antes = guilds->guilds();
    loja->gravacao_falha = true;
    EXPECT_EQ(erro(guilds->create(2, "Corvos", "COR")), "GUILD_ERROR_SAVE");
    EXPECT_EQ(erro(guilds->invite(1, 6)), "GUILD_ERROR_SAVE");
    EXPECT_EQ(erro(guilds->change_role(1, 3, true)), "GUILD_ERROR_SAVE");
    EXPECT_EQ(erro(guilds->leave(3)), "GUILD_ERROR_SAVE");
    // A change may reach the service's copy only once the store has accepted it. Otherwise memory
    // and disk would drift apart, and a character could seem to be out of a guild that the disk
    // still lists.
    EXPECT_EQ(guilds->guilds(), antes);
    EXPECT_EQ(guilds->guild_for_character(3), 1);
    EXPECT_EQ(guilds->guild_for_character(2), 0);
}

TEST_F(GuildTest, an_unrecoverable_store_loads_nothing_and_writes_nothing) {
    lobos({{3, "member"}});
    loja->recuperacao_falha = true;
    EXPECT_FALSE(guilds->load_from_disk());
    // The failed load must not replace the copy with the empty table that the store offers in this
    // state.
    EXPECT_EQ(guilds->guild_for_character(3), 1);  // the copy stays as it was
    EXPECT_EQ(erro(guilds->leave(3)), "GUILD_ERROR_SAVE");

    // The copied store carries the recovery failure with it; only the write counter is reset, so
    // that it measures the new service alone.
    auto copia = std::make_unique<LojaDeTeste>(*loja);
    LojaDeTeste* outra = copia.get();
    outra->gravacoes_da_tabela = 0;
    GuildService fresco(std::move(copia));
    EXPECT_EQ(fresco.guild_for_character(3), 0);
    EXPECT_FALSE(fresco.loaded());
    // This service has never seen the table. A save replaces the table as a whole, so writing now
    // could wipe out guilds it does not know about, and it must refuse without trying.
    EXPECT_EQ(erro(fresco.create(2, "Corvos", "COR")), "GUILD_ERROR_SAVE");
    EXPECT_EQ(outra->gravacoes_da_tabela, 0);
}


TEST_F(GuildTest, guild_banks_add_up_past_32_bits) {
    lobos();
    ASSERT_EQ(erro(guilds->create(2, "Corvos", "COR")), "ok");
    // Each bank is filled to its own limit of 2147483647, so the sum is 4294967294, beyond a
    // signed 32-bit integer.
    loja->guildas["1"]["gold"] = GuildService::GOLD_MAX;
    loja->guildas["2"]["gold"] = GuildService::GOLD_MAX;
    ASSERT_TRUE(guilds->load_from_disk());
    EXPECT_EQ(guilds->guild_gold(), (std::vector<int64_t>{GuildService::GOLD_MAX, GuildService::GOLD_MAX}));

    // Every other source of gold is empty, so the audited total can come only from the guild
    // banks.
    struct Mundo final : ControlAudit::EconomySource {
        std::vector<ControlAudit::StoredCharacter> stored_characters() const override { return {}; }
        std::vector<std::pair<std::string, const engine::Node*>> live_characters() const override { return {}; }
        std::vector<int64_t> guild_gold() const override { return ouro; }
        std::vector<ControlAudit::GroundPile> ground_piles() const override { return {}; }
        std::vector<int64_t> ouro;
    } mundo;
    mundo.ouro = guilds->guild_gold();
    EXPECT_EQ(ControlAudit::world_gold(mundo), int64_t{4294967294});
}
TEST_F(GuildTest, the_member_state) {
    lobos({{2, "vice_leader"}, {3, "administrator"}, {4, "member"}, {5, "new_member"}, {6, "member"}});
    // Characters 4 and 6 share a role, and their names sort in the opposite order to their ids.
    // The list must therefore show Ana before bruno, by name within a role and with higher roles
    // first.
    personagem(4, "bruno", 12);
    personagem(6, "Ana", 15);
    personagem(5, "Zeca", 3, true);  // deleted: left out of the list
    loja->linhas["3"].erase("nome");
    Variant& guild = loja->guildas["1"];
    guild["gold"] = 777;
    // Seventy deposits from ten days ago, which the history must leave out because of their age.
    // They also have no "type".
    for (int i = 0; i < 70; ++i) {
        guild["donations"].push_back({{"character_id", 5}, {"amount", i + 1}, {"created_at", AGORA - 10 * DIA + i}});
    }
    // Sixty-five withdrawals, one second apart, the first exactly seven days old. With the deposit
    // below, 66 recent movements compete for 60 places.
    for (int i = 0; i < 65; ++i) {
        guild["donations"].push_back(
            {{"character_id", 4}, {"amount", 1000 + i}, {"created_at", AGORA - 7 * DIA + i}, {"type", "withdrawal"}});
    }
    guild["donations"].push_back({{"character_id", 5}, {"amount", 9}, {"created_at", AGORA}});
    ASSERT_TRUE(guilds->load_from_disk());

    // Who is online is supplied by the caller, keyed by id as text; the service has no other
    // source for it here.
    const Variant online = {{"4", true}, {"1", true}};
    const Variant admin = guilds->state_for(3, online);
    const Variant& g = admin["guild"];
    // A viewer without the right to see the bank gets -1 in place of the amount, so a hidden
    // balance differs from an empty bank. The vice leader below sees 777.
    EXPECT_EQ(engine::read_int(g, "gold"), -1);
    EXPECT_EQ(g["permissions"],
              Variant({{"invite", true}, {"bank", false}, {"history", true}, {"transfer", false}}));
    std::vector<std::string> nomes;
    for (const Variant& m : g["members"]) {
        nomes.push_back(engine::read_text(m, "name"));
    }
    EXPECT_EQ(nomes, (std::vector<std::string>{"Heroi1", "Heroi2", "?", "Ana", "bruno"}));
    // The list order was checked just above, so fixed positions can be used from here on: 0 is the
    // leader, 2 the administrator who is viewing and 4 is bruno.
    const Variant& bruno = g["members"][4];
    EXPECT_EQ(bruno, Variant({{"character_id", 4},
                              {"name", "bruno"},
                              {"level", 12},
                              {"class", "mage"},
                              {"role", "member"},
                              {"online", true},
                              // An administrator cannot make an administrator.
                              {"can_promote", false},
                              {"can_demote", true},
                              {"can_remove", true},
                              {"can_transfer", false}}));
    EXPECT_FALSE(engine::read_bool(g["members"][2], "can_remove"));  // itself

    // The last 60 movements of the last 7 days, oldest first; a deleted
    // mover keeps its name.
    const Variant& h = g["history"];
    // Of 66 recent movements the six oldest drop out. The list thus opens with the withdrawal
    // where i is 6, for 1006, and ends with today's deposit. An entry without a "type" is reported
    // as a deposit.
    ASSERT_EQ(h.size(), 60u);
    EXPECT_EQ(h[0], Variant({{"name", "bruno"}, {"amount", 1006}, {"created_at", AGORA - 7 * DIA + 6},
                             {"type", "withdrawal"}}));
    EXPECT_EQ(h[59], Variant({{"name", "Zeca"}, {"amount", 9}, {"created_at", AGORA}, {"type", "deposit"}}));

    // With no online list given, even the leader is shown as offline.
    const Variant vice = guilds->state_for(2);
    EXPECT_EQ(engine::read_int(vice["guild"], "gold"), 777);
    EXPECT_FALSE(engine::read_bool(vice["guild"]["members"][0], "online"));
    const Variant lider = guilds->state_for(1);
    EXPECT_TRUE(engine::read_bool(lider["guild"]["permissions"], "transfer"));
    // The leader may make an administrator vice leader.
    EXPECT_TRUE(engine::read_bool(lider["guild"]["members"][2], "can_promote"));
    EXPECT_TRUE(engine::read_bool(lider["guild"]["members"][2], "can_transfer"));

    ASSERT_EQ(erro(guilds->invite(1, 7)), "ok");
    // For a character without a guild the "guild" part is present but empty, and the invitations
    // carry enough to be shown without a further lookup.
    EXPECT_EQ(guilds->state_for(7), Variant({{"guild", Variant::object()},
                                              {"invitations",
                                               Variant::array({{{"guild_id", 1},
                                                                {"name", "Lobos"},
                                                                {"tag", "LOB"},
                                                                {"invited_by", "Heroi1"}}})}}));
}

// The rules over the real world store in a temporary folder: three stored
// characters of level 30 and two bodies in a tree.
class GuildStoreTest : public ::testing::Test {
protected:
    GuildStoreTest() {
        Persistencia::Tabela linhas = Persistencia::Tabela::object();
        for (int id = 1; id <= 3; ++id) {
            linhas[std::to_string(id)] = {{"id", id},     {"conta_id", 1}, {"nome", "P" + std::to_string(id)},
                                          {"classe", "knight"}, {"level", 30}, {"xp", 0},
                                          {"corpo", Persistencia::Tabela::object()}};
        }
        // A fatal assertion cannot be used in a constructor, so a failure here is recorded and the
        // setup goes on.
        EXPECT_TRUE(mundo.store()._gravar(Persistencia::PERSONAGENS, linhas));
        guilds = servico();
        tree.set_game_fs(mundo.dados.fs);
        for (CorpoDeTeste*& um : corpos) {
            // The tree owns the bodies and the array only borrows them. The tests pair corpos[0]
            // with character 1 and corpos[1] with character 2; nothing in the body itself ties it
            // to an id.
            um = tree.get_root()->add_child(std::make_unique<CorpoDeTeste>());
        }
        corpo = corpos[1];
    }

    std::unique_ptr<GuildService> servico() {
        // Every call builds a new service over the same store, which is how a test imitates a
        // server restart.
        return std::make_unique<GuildService>(GuildService::world_store(mundo.store(), mundo.os.clock()));
    }
    // Reads through the store and so bypasses the service's copy, letting a test compare the two.
    Variant no_disco(const char* tabela) { return Variant(mundo.store()._ler(tabela)); }
    // Changes only the live body. The stored row learns of the amount when a bank movement saves
    // the body.
    void bolsa(int64_t ouro) { corpo->mochila->gold = ouro; }

    // Guild 1 "Lobos" on disk, led by character 1, the others in the roles
    // given, and a bank of `ouro`.
    void lobos(const std::vector<std::pair<int64_t, const char*>>& outros = {}, int64_t ouro = 0) {
        Persistencia::Tabela membros = {{"1", {{"character_id", 1}, {"role", "leader"}, {"joined_at", AGORA}}}};
        for (const auto& [id, papel] : outros) {
            membros[std::to_string(id)] = {{"character_id", id}, {"role", papel}, {"joined_at", AGORA}};
        }
        // Unlike the in-memory helper, this writes a whole new guild table, so any other guild is
        // gone afterwards.
        ASSERT_TRUE(mundo.store()._gravar(Persistencia::GUILDS,
                                          {{"1",
                                            {{"id", 1},
                                             {"name", "Lobos"},
                                             {"tag", "LOB"},
                                             {"leader", 1},
                                             {"gold", ouro},
                                             {"created_at", AGORA},
                                             {"members", membros},
                                             {"invitations", Persistencia::Tabela::object()},
                                             {"donations", Persistencia::Tabela::array()}}}}));
        ASSERT_TRUE(guilds->load_from_disk());
    }
    static std::string erro(const Variant& resposta) {
        return engine::read_bool(resposta, "ok") ? "ok" : engine::read_text(resposta, "error");
    }

    // Members are destroyed in reverse order, so this must stay ahead of guilds and tree, which
    // are built on its store, clock and data files.
    mundo_de_teste::Mundo mundo;
    std::unique_ptr<GuildService> guilds;
    engine::SceneTree tree;
    std::array<CorpoDeTeste*, 2> corpos{};
    CorpoDeTeste* corpo = nullptr;  // character 2's body
};

TEST_F(GuildStoreTest, a_guilds_life_on_disk) {
    CorpoDeTeste& lider = *corpos[0];
    CorpoDeTeste& membro = *corpos[1];
    // The numbers to follow: 150 in the backpack, 100 donated leaves 50, and a withdrawal of 30
    // leaves 70 in the bank.
    membro.mochila->gold = 150;

    ASSERT_EQ(guilds->create(1, "Lobos", "lob"), Variant({{"ok", true}, {"guild_id", 1}}));
    ASSERT_EQ(erro(guilds->invite(1, 2)), "ok");
    ASSERT_EQ(erro(guilds->accept(2, 1)), "ok");
    // One step up from "new_member", which is the role that the stored table must show later on.
    ASSERT_EQ(erro(guilds->change_role(1, 2, true)), "ok");
    ASSERT_EQ(erro(guilds->donate(2, &membro, 100)), "ok");
    EXPECT_EQ(membro.mochila->gold, 50);
    // The donation has to save the body along with the bank. If only the guild table were written,
    // a restart would bring the donated gold back to the backpack.
    EXPECT_EQ(engine::read_int(no_disco(Persistencia::PERSONAGENS)["2"]["corpo"]["inventario"], "gold"), 50);
    EXPECT_EQ(erro(guilds->withdraw(2, &membro, 10)), "GUILD_ERROR_PERMISSION");
    ASSERT_EQ(erro(guilds->withdraw(1, &lider, 30)), "ok");
    EXPECT_EQ(lider.mochila->gold, 30);

    const Variant tabela = no_disco(Persistencia::GUILDS);
    EXPECT_EQ(engine::read_text(tabela["1"], "tag"), "LOB");
    EXPECT_EQ(engine::read_int(tabela["1"], "gold"), 70);
    EXPECT_EQ(engine::read_text(tabela["1"]["members"]["2"], "role"), "member");
    const Variant estado = guilds->state_for(1, {{"2", true}});
    EXPECT_EQ(engine::read_int(estado["guild"], "gold"), 70);
    // The donation comes first and the withdrawal second, oldest first. A withdrawal is stored as
    // a positive amount and only its type gives the direction.
    ASSERT_EQ(estado["guild"]["history"].size(), 2u);
    EXPECT_EQ(estado["guild"]["history"][1],
              Variant({{"name", "P1"}, {"amount", 30}, {"created_at", AGORA}, {"type", "withdrawal"}}));
    EXPECT_TRUE(engine::read_bool(estado["guild"]["members"][1], "online"));

    // The member has to go first, since a guild with other members cannot be disbanded. The 70
    // gold left in the bank does not prevent it.
    ASSERT_EQ(erro(guilds->leave(2)), "ok");
    ASSERT_EQ(erro(guilds->disband(1, true)), "ok");
    EXPECT_TRUE(no_disco(Persistencia::GUILDS).empty());

    // After a restart the next guild still gets a new id.
    std::unique_ptr<GuildService> depois = servico();
    // The guild table is empty after the disbanding, so the 2 can only come from the mark kept on
    // disk.
    EXPECT_EQ(depois->create(3, "Corvos", "COR"), Variant({{"ok", true}, {"guild_id", 2}}));
    EXPECT_EQ(depois->tag_for_character(3), "COR");
}

TEST_F(GuildStoreTest, a_failed_table_write_leaves_the_copy_and_the_file) {
    ASSERT_EQ(erro(guilds->create(1, "Lobos", "LOB")), "ok");
    const Variant antes = no_disco(Persistencia::GUILDS);
    // The failure strikes when the new file is to take the place of the old one, so the old table
    // must still be whole on disk.
    mundo.arquivos->falhar(mundo_de_teste::ArquivosComFalhas::Passo::TROCAR, "guilds.json", 1);
    EXPECT_EQ(erro(guilds->invite(1, 2)), "GUILD_ERROR_SAVE");
    EXPECT_EQ(no_disco(Persistencia::GUILDS), antes);
    EXPECT_TRUE(guilds->guilds()["1"]["invitations"].empty());

    // Here the id mark cannot be written at all. The guild must remain both in the copy and in the
    // table, as disbanding depends on the mark being kept first.
    mundo.arquivos->falhar(mundo_de_teste::ArquivosComFalhas::Passo::ABRIR, "guild_ids.json.tmp");
    EXPECT_EQ(erro(guilds->disband(1, true)), "GUILD_ERROR_SAVE");
    EXPECT_EQ(guilds->guild_for_character(1), 1);
    EXPECT_FALSE(no_disco(Persistencia::GUILDS).empty());
}

TEST_F(GuildStoreTest, an_unreadable_id_mark_numbers_nothing) {
    // The unreadable file must stop creation before the guild table is touched, and the log must
    // name the file so that somebody can find it.
    mundo.escrever("guild_ids.json", "{ not json");
    engine::testing::LogCapture log;
    EXPECT_EQ(erro(guilds->create(1, "Lobos", "LOB")), "GUILD_ERROR_SAVE");
    EXPECT_TRUE(no_disco(Persistencia::GUILDS).empty());
    EXPECT_TRUE(log.said({"guild_ids.json"}));
}

TEST_F(GuildStoreTest, a_donation_the_copy_missed_survives_the_next_write) {
    CorpoDeTeste& membro = *corpos[1];
    membro.mochila->gold = 100;
    ASSERT_EQ(erro(guilds->create(1, "Lobos", "LOB")), "ok");
    ASSERT_EQ(erro(guilds->invite(1, 2)), "ok");
    ASSERT_EQ(erro(guilds->accept(2, 1)), "ok");

    // The journal is written, the character table is not, and the reload
    // after the donation cannot finish the journal either.
    mundo.arquivos->falhar(mundo_de_teste::ArquivosComFalhas::Passo::TROCAR, "personagens.json", 2);
    // The donation counts as done once the journal holds it, even though the character table was
    // not written: the backpack goes from 100 to 60 and the reply is "ok".
    ASSERT_EQ(erro(guilds->donate(2, &membro, 40)), "ok");
    EXPECT_EQ(membro.mochila->gold, 60);
    // The reload failed, so the service knows that its copy is out of date. This flag makes the
    // next change load again before it writes.
    EXPECT_FALSE(guilds->loaded());

    // The injected failures are used up, so this call can finish the journal and reload first. Had
    // it written from the old copy, the bank would have gone back to 0 and the 40 gold would be
    // lost.
    ASSERT_EQ(erro(guilds->invite(1, 3)), "ok");
    EXPECT_EQ(engine::read_int(no_disco(Persistencia::GUILDS)["1"], "gold"), 40);
    EXPECT_EQ(engine::read_int(guilds->guilds()["1"], "gold"), 40);
}

TEST_F(GuildStoreTest, donations_at_the_limits) {
    lobos({{2, "member"}});
    bolsa(300);
    struct Caso {
        const char* nome;
        int64_t quantia;
        const char* esperado;
    };
    // The backpack holds 300, so 301 is the first amount too many. The largest 64-bit value checks
    // that the comparison does not overflow.
    const Caso RECUSAS[] = {
        {"nothing", 0, "GUILD_ERROR_GOLD_AMOUNT"},
        {"less than nothing", -5, "GUILD_ERROR_GOLD_AMOUNT"},
        {"one more than the backpack", 301, "GUILD_ERROR_GOLD_AMOUNT"},
        {"more than any count", std::numeric_limits<int64_t>::max(), "GUILD_ERROR_GOLD_AMOUNT"},
    };
    for (const Caso& c : RECUSAS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(erro(guilds->donate(2, corpo, c.quantia)), c.esperado);
    }
    // Without a body there is no gold to take, so this is refused as a wrong amount instead of
    // being dereferenced.
    EXPECT_EQ(erro(guilds->donate(2, nullptr, 10)), "GUILD_ERROR_GOLD_AMOUNT");
    EXPECT_EQ(erro(guilds->donate(5, corpo, 10)), "GUILD_ERROR_NO_GUILD");

    // Giving the entire backpack is allowed; 300 is the last accepted amount.
    EXPECT_EQ(guilds->donate(2, corpo, 300), Variant({{"ok", true}, {"guild_id", 1}}));
    EXPECT_EQ(corpo->mochila->gold, 0);
    EXPECT_EQ(engine::read_int(guilds->guilds()["1"], "gold"), 300);

    // Leaves room for exactly 10. The backpack gets 11, so the refusal of 11 can only come from
    // the bank's limit; 10 then fills the bank to the brim.
    lobos({{2, "member"}}, GuildService::GOLD_MAX - 10);
    bolsa(11);
    EXPECT_EQ(erro(guilds->donate(2, corpo, 11)), "GUILD_ERROR_GOLD_LIMIT");
    EXPECT_EQ(corpo->mochila->gold, 11);
    EXPECT_EQ(erro(guilds->donate(2, corpo, 10)), "ok");
    EXPECT_EQ(engine::read_int(guilds->guilds()["1"], "gold"), GuildService::GOLD_MAX);
}

TEST_F(GuildStoreTest, only_the_leader_withdraws) {
    struct Caso {
        const char* papel;
        const char* esperado;
    };
    const Caso CASOS[] = {
        {"new_member", "GUILD_ERROR_PERMISSION"}, {"member", "GUILD_ERROR_PERMISSION"},
        {"administrator", "GUILD_ERROR_PERMISSION"}, {"vice_leader", "GUILD_ERROR_PERMISSION"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.papel);
        // The bank is empty here, so the amount of 1 would be refused as well. Getting the
        // permission key shows that the role is checked first.
        lobos({{2, c.papel}});
        EXPECT_EQ(erro(guilds->withdraw(2, corpo, 1)), c.esperado);
    }
    lobos({}, 100);
    CorpoDeTeste* lider = corpos[0];
    // Leaves room for 50 in the backpack while the bank holds 100, so the two limits can be told
    // apart.
    lider->mochila->gold = GuildService::GOLD_MAX - 50;
    EXPECT_EQ(erro(guilds->withdraw(1, lider, 0)), "GUILD_ERROR_GOLD_AMOUNT");
    EXPECT_EQ(erro(guilds->withdraw(1, nullptr, 10)), "GUILD_ERROR_GOLD_AMOUNT");
    // 101 exceeds both the bank and the room in the backpack, and the bank's balance is reported
    // first. At 51 the bank could pay, so only the backpack's limit is left to refuse it.
    EXPECT_EQ(erro(guilds->withdraw(1, lider, 101)), "GUILD_ERROR_GOLD_AMOUNT");
    EXPECT_EQ(erro(guilds->withdraw(1, lider, 51)), "GUILD_ERROR_GOLD_LIMIT");
    EXPECT_EQ(erro(guilds->withdraw(1, lider, 50)), "ok");
    EXPECT_EQ(lider->mochila->gold, GuildService::GOLD_MAX);
    EXPECT_EQ(engine::read_int(guilds->guilds()["1"], "gold"), 50);
}

TEST_F(GuildStoreTest, a_store_failure_without_a_key_of_its_own_is_a_save_failure) {
    lobos({{2, "member"}});
    bolsa(100);
    // The journal itself cannot be opened, so nothing has been recorded and neither side may move:
    // the backpack keeps its 100 and the bank its 0. The reply is the general save key.
    mundo.arquivos->falhar(mundo_de_teste::ArquivosComFalhas::Passo::ABRIR, "guild_transaction.json.tmp", 1);
    EXPECT_EQ(erro(guilds->donate(2, corpo, 10)), "GUILD_ERROR_SAVE");
    EXPECT_EQ(corpo->mochila->gold, 100);
    EXPECT_EQ(engine::read_int(no_disco(Persistencia::GUILDS)["1"], "gold"), 0);
}

TEST(GuildServiceOf, the_trees_rules_are_made_once_over_the_trees_store) {
    engine::testing::TempFolder pasta;
    // The folder, the system and the data files are declared ahead of the tree that uses them, so
    // they are destroyed after it.
    engine::FakeOs os;
    os.user_data = pasta.path();
    engine::testing::DataFolder dados;
    engine::SceneTree tree;
    tree.set_os(os);
    tree.set_game_fs(dados.fs);
    GuildService& guilds = GuildService::of(tree);
    // Comparing addresses shows that the second call returns the same service, so callers on one
    // tree share one copy of the guilds.
    EXPECT_EQ(&guilds, &GuildService::of(tree));
    // Written through the tree's own store and then seen by the service, which proves that both
    // use the same one. The record is minimal: the member has no "character_id", so membership is
    // taken from the key "9".
    ASSERT_TRUE(Persistencia::of(tree)._gravar(
        Persistencia::GUILDS, {{"4", {{"id", 4}, {"tag", "LOB"}, {"members", {{"9", {{"role", "leader"}}}}}}}}));
    ASSERT_TRUE(guilds.load_from_disk());
    EXPECT_EQ(guilds.guild_for_character(9), 4);
    EXPECT_EQ(guilds.tag_for_character(9), "LOB");
}

}  // namespace

/*
 * Drives GuildNoServidor by calling its request handler directly, with five characters in the
 * world and a network core that records what would be sent. A request passes from pedir to the
 * handler and on to the GuildService held by the tree; its effects then show as notices to peers,
 * name-plate details to those nearby, tags on the bodies and journal rows. Reading notices through
 * avisos_de takes them out of the record, so an empty avisos after the expected ones were read
 * means that nobody else was told. Plate details are counted from the last esquecer, which the
 * helpers call when their setup is done.
 */
#include "src/rede/servidor/guild_no_servidor.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "src/rede/servidor/guild_service.hpp"
#include "tests/src/rede/corpo_com_mochila.hpp"
#include "tests/src/rede/social_de_teste.hpp"

namespace {

using engine::Variant;
using social_de_teste::Cenario;
using social_de_teste::Jogador;
using Celula = Grid::Celula;

// On map A: Ana (5, 5), Bia (15, 5), Caio (35, 5) exactly 30 cells from
// Ana, Edu (36, 5) one cell further; Duda on map B. Everyone is stored at
// level 30, in the world with a journal session, and the server's guild
// requests run between them.
class GuildNoServidorTest : public ::testing::Test {
protected:
    // The body of a constructor runs after the member initializers, so all five characters have
    // already entered when the clock is set.
    GuildNoServidorTest() { c.os.manual_clock.set_unix_time(1'700'000'000.0); }

    // Without a map the character goes to map A. Storing and attaching both matter: the guild
    // rules work on stored characters, and journal rows take their player_id from the attached
    // session.
    Jogador entrar(const std::string& nome, Celula celula, engine::Node* mapa = nullptr) {
        Jogador j = c.jogador(nome, celula, mapa, 0, std::make_unique<CorpoComMochila>(nome));
        EXPECT_TRUE(c.loja->salvar_personagem(j.personagem, corpo(j).to_save(), "", celula, 30, 0));
        ControlAudit::attach(j.corpo, std::to_string(j.personagem), std::to_string(j.conta), j.peer, "1.2.3.4");
        return j;
    }
    // Works only for players made by entrar, which gives each a CorpoComMochila; with any other
    // body the cast yields null.
    static CorpoComMochila& corpo(const Jogador& j) { return *dynamic_cast<CorpoComMochila*>(j.corpo); }

    // The handler has done all its work when this returns, so tests read the results straight away
    // without stepping the tree.
    void pedir(const Jogador& j, const Variant& pedido) {
        guild._atender_guild(j.peer, j.personagem, engine::read_text(pedido, "o_que"), pedido);
    }
    // The one "guild_result" `j` got, as "ok" or its key; "none" or a count
    // when it got none or several.
    std::string resultado(const Jogador& j) {
        // This removes the results it returns, so a loop can ask after each request and still
        // expect exactly one. A second call for the same request gives "none".
        const std::vector<Variant> r = c.nucleo.avisos_de(j.peer, "guild_result");
        if (r.size() != 1) {
            return r.empty() ? "none" : std::to_string(r.size()) + " results";
        }
        return engine::read_bool(r[0], "ok") ? "ok" : engine::read_text(r[0], "error");
    }
    // Also removes what it returns: ask once per request and keep the value if it is needed twice.
    std::vector<Variant> estados(const Jogador& j) { return c.nucleo.avisos_de(j.peer, "guild_state"); }
    // The single state `j` got; null when it got none or several.
    Variant estado(const Jogador& j) {
        const std::vector<Variant> e = estados(j);
        return e.size() == 1 ? e[0] : Variant();
    }
    // Name → "online" of the members listed in a state.
    static std::map<std::string, bool> membros(const Variant& estado) {
        // Keyed by name, so the order in which members are listed is not checked.
        std::map<std::string, bool> m;
        for (const Variant& membro : engine::read_array(engine::read_dict(estado, "guild"), "members")) {
            m[engine::read_text(membro, "name")] = engine::read_bool(membro, "online");
        }
        return m;
    }
    // Every name-plate detail `j` was sent, in order.
    std::vector<Variant> detalhes(const Jogador& j) {
        std::vector<Variant> todos;
        // Flattens the calls, so a test does not care whether two plates came in one call or in
        // two. The second argument must be an empty object every time.
        for (const Variant& args : c.nucleo.chamadas_de(j.peer, "detalhes_jogo")) {
            EXPECT_EQ(args.size(), 2u);
            EXPECT_EQ(args[1], Variant::object());
            for (const Variant& d : args[0]) {
                todos.push_back(d);
            }
        }
        return todos;
    }
    // The plate a client should receive for this body. The level comes from the body's class, not
    // from the 30 that entrar stores.
    Variant detalhe(const Jogador& j, const std::string& tag) {
        return {{"id", c.nucleo.ids.nome_de(j.corpo)}, {"nome", j.corpo->get_name()}, {"guild_tag", tag}, {"level", CorpoComMochila::LEVEL}};
    }
    // The gold journal mixes wallets: a donation writes one row for the bag and one for the guild.
    // Only the guild's rows are kept, in journal order.
    std::vector<Variant> carteira_da_guild() {
        std::vector<Variant> linhas;
        for (Variant& l : c.diario_de("gold")) {
            if (engine::read_text(l, "wallet") == "guild") {
                linhas.push_back(std::move(l));
            }
        }
        return linhas;
    }

    // Ana founds "Lobos" [LOB]; every delivery so far forgotten.
    void fundar() {
        pedir(ana, {{"o_que", "guild_create"}, {"name", "Lobos"}, {"tag", "lob"}});
        // An ASSERT in a helper leaves only the helper. The failure is recorded, but the test that
        // called it runs on.
        ASSERT_EQ(resultado(ana), "ok");
        c.nucleo.esquecer();
    }
    // Needs fundar first: Ana must have the guild to invite into, and 1 is the id of the first
    // guild created. Forgetting at the end leaves later counts to the request under test.
    void juntar(const Jogador& j) {
        pedir(ana, {{"o_que", "guild_invite"}, {"name", j.corpo->get_name()}});
        ASSERT_EQ(resultado(ana), "ok");
        pedir(j, {{"o_que", "guild_accept"}, {"guild_id", 1}});
        ASSERT_EQ(resultado(j), "ok");
        c.nucleo.esquecer();
    }
    // The rules' own view of the guild, for checking what was really changed apart from what was
    // sent.
    GuildService& regras() { return GuildService::of(c.tree); }

    // Declared first because everything below is built on it: the guild handler takes its core and
    // tree, and entrar places the characters through it.
    Cenario c;
    GuildNoServidor guild{c.nucleo, c.tree};
    Jogador ana = entrar("Ana", {5, 5});
    Jogador bia = entrar("Bia", {15, 5});
    Jogador caio = entrar("Caio", {35, 5});
    Jogador edu = entrar("Edu", {36, 5});
    // The same cell as Ana on another map, so a check by distance alone would wrongly include her.
    Jogador duda = entrar("Duda", {5, 5}, c.mapa_b);
};

TEST_F(GuildNoServidorTest, every_request_is_answered_with_its_result_and_a_refusal_with_a_fresh_state) {
    struct Caso {
        Variant pedido;
        std::string resultado;
    };
    // Types are strict: 5.0 and "10" are not amounts, and neither "true" nor 1 confirms. Ana has
    // no guild, yet the bad amounts and missing confirmations get their own errors, so those
    // checks come before membership; the promotion, which has neither, reports NO_GUILD. Asking
    // for the state is no operation and brings no result. No row succeeds, so Ana stays without a
    // guild throughout.
    const std::vector<Caso> casos = {
        {{{"o_que", "guild_state"}}, "none"},
        {{{"o_que", "guild_"}}, "GUILD_ERROR_GENERIC"},
        {{{"o_que", "guild_frobnicate"}}, "GUILD_ERROR_GENERIC"},
        {{{"o_que", "guild_donate"}, {"amount", 5.0}}, "GUILD_ERROR_GOLD_AMOUNT"},
        {{{"o_que", "guild_donate"}, {"amount", "10"}}, "GUILD_ERROR_GOLD_AMOUNT"},
        {{{"o_que", "guild_withdraw"}}, "GUILD_ERROR_GOLD_AMOUNT"},
        {{{"o_que", "guild_accept"}, {"guild_id", "1"}}, "GUILD_ERROR_GONE"},
        {{{"o_que", "guild_accept"}, {"guild_id", 1.0}}, "GUILD_ERROR_GONE"},
        {{{"o_que", "guild_promote"}, {"target_id", 3.0}}, "GUILD_ERROR_NO_GUILD"},
        {{{"o_que", "guild_disband"}, {"confirmed", "true"}}, "GUILD_ERROR_CONFIRM_DISBAND"},
        {{{"o_que", "guild_disband"}, {"confirmed", 1}}, "GUILD_ERROR_CONFIRM_DISBAND"},
        {{{"o_que", "guild_transfer"}, {"target_id", 2}}, "GUILD_ERROR_CONFIRM_TRANSFER"},
        {{{"o_que", "guild_create"}, {"name", 7}, {"tag", "LOB"}}, "GUILD_ERROR_NAME_LENGTH"},
    };
    for (const Caso& caso : casos) {
        pedir(ana, caso.pedido);
        EXPECT_EQ(resultado(ana), caso.resultado) << caso.pedido.dump();
        const Variant e = estado(ana);
        EXPECT_EQ(engine::read_dict(e, "guild"), Variant::object()) << caso.pedido.dump();
        EXPECT_EQ(engine::read_array(e, "invitations"), Variant::array()) << caso.pedido.dump();
        // Ana's result and state were taken out by the reads above, so anything left would belong
        // to someone else.
        EXPECT_TRUE(c.nucleo.avisos.empty()) << "only the requester hears: " << caso.pedido.dump();
        EXPECT_TRUE(c.nucleo.chamadas.empty()) << caso.pedido.dump();
    }
    EXPECT_TRUE(c.diario_de("guild").empty()) << "refusals and states journal no operation";
}

TEST_F(GuildNoServidorTest, creating_puts_the_tag_on_the_plate_of_everyone_within_thirty_cells) {
    pedir(ana, {{"o_que", "guild_create"}, {"name", "  Lobos   da  Serra "}, {"tag", "lob"}});
    EXPECT_EQ(resultado(ana), "ok");
    const Variant e = estado(ana);
    // Outer spaces are dropped and inner runs shrink to one, so "  Lobos   da  Serra " is stored
    // as "Lobos da Serra". The tag is put in upper case, lob becoming LOB.
    EXPECT_EQ(engine::read_text(engine::read_dict(e, "guild"), "name"), "Lobos da Serra");
    EXPECT_EQ(membros(e), (std::map<std::string, bool>{{"Ana", true}}));
    EXPECT_EQ(corpo(ana).guild_tag, "LOB");
    // The body's starting value. It differs from an empty tag, so it shows that nothing wrote to
    // Bia at all.
    EXPECT_EQ(corpo(bia).guild_tag, "(never set)");

    const Variant dela = detalhe(ana, "LOB");
    // The limit is inclusive: Caio is at 35 - 5 = 30 cells and gets the plate, Edu at 36 - 5 = 31
    // does not. Ana receives her own as well.
    for (const Jogador* perto : {&ana, &bia, &caio}) {
        EXPECT_EQ(detalhes(*perto), std::vector<Variant>{dela}) << perto->corpo->get_name();
    }
    for (const Jogador* longe : {&edu, &duda}) {
        EXPECT_TRUE(detalhes(*longe).empty()) << longe->corpo->get_name();
    }
    EXPECT_TRUE(c.nucleo.avisos.empty()) << "no one else is sent a state";

    const std::vector<Variant> linhas = c.diario_de("guild");
    // The operation leaves a single row, and its ids are written as text.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(engine::read_text(linhas[0], "operation"), "guild_create");
    EXPECT_EQ(engine::read_text(linhas[0], "guild_id"), "1");
    EXPECT_EQ(engine::read_text(linhas[0], "origin"), "guild");
    EXPECT_EQ(engine::read_text(linhas[0], "flow"), "transfer");
    EXPECT_EQ(engine::read_text(linhas[0], "player_id"), std::to_string(ana.personagem));
}

TEST_F(GuildNoServidorTest, an_invitation_names_a_character_as_sent_and_shows_at_once_to_an_online_one) {
    fundar();
    // Unlike a guild's name at creation, the invited name is not trimmed: the leading space makes
    // it unknown. Letter case is ignored, as "bIA" shows next.
    pedir(ana, {{"o_que", "guild_invite"}, {"name", " Bia"}});
    EXPECT_EQ(resultado(ana), "GUILD_ERROR_CHARACTER_UNKNOWN");
    EXPECT_EQ(estados(ana).size(), 1u);
    EXPECT_TRUE(estados(bia).empty());

    pedir(ana, {{"o_que", "guild_invite"}, {"name", "bIA"}});
    EXPECT_EQ(resultado(ana), "ok");
    EXPECT_EQ(estados(ana).size(), 1u);
    // Bia asked for nothing; the invitation itself sends her a state. She has an invitation but no
    // guild yet.
    const Variant convidada = estado(bia);
    EXPECT_EQ(engine::read_array(convidada, "invitations"),
              Variant::array({{{"guild_id", 1}, {"name", "Lobos"}, {"tag", "LOB"}, {"invited_by", "Ana"}}}));
    EXPECT_EQ(engine::read_dict(convidada, "guild"), Variant::object());
    // Empty rather than "(never set)": the invitation refreshed her body too, with the tag of
    // someone in no guild.
    EXPECT_EQ(corpo(bia).guild_tag, "");

    // Someone not in the world finds the invitation in its next state.
    const int64_t conta = c.loja->entrar_google("sub-eva", "eva@exemplo.com");
    // Eva exists only in the store, with no peer to notify, so her invitation is read from the
    // rules.
    const int64_t eva = c.loja->criar_personagem(conta, "Eva", "knight");
    pedir(ana, {{"o_que", "guild_invite"}, {"name", "Eva"}});
    EXPECT_EQ(resultado(ana), "ok");
    EXPECT_EQ(engine::read_array(regras().state_for(eva), "invitations").size(), 1u);
}

TEST_F(GuildNoServidorTest, accepting_tags_the_newcomer_around_it_and_lists_it_to_every_member) {
    fundar();
    pedir(ana, {{"o_que", "guild_invite"}, {"name", "Bia"}});
    ASSERT_EQ(resultado(ana), "ok");
    // The invitation has already sent Bia a state. Without this, the acceptance would make it two
    // and estado would return null.
    c.nucleo.esquecer();

    pedir(bia, {{"o_que", "guild_accept"}, {"guild_id", 1}});
    EXPECT_EQ(resultado(bia), "ok");
    const std::map<std::string, bool> os_dois{{"Ana", true}, {"Bia", true}};
    EXPECT_EQ(membros(estado(ana)), os_dois);
    EXPECT_EQ(membros(estado(bia)), os_dois);
    EXPECT_TRUE(estados(caio).empty());
    EXPECT_EQ(corpo(bia).guild_tag, "LOB");

    // Every member's plate is refreshed for those within 30 cells of it:
    // Edu is 31 cells from Ana and 21 from Bia, Duda on another map.
    const std::vector<Variant> as_duas{detalhe(ana, "LOB"), detalhe(bia, "LOB")};
    for (const Jogador* perto : {&ana, &bia, &caio}) {
        EXPECT_EQ(detalhes(*perto), as_duas) << perto->corpo->get_name();
    }
    EXPECT_EQ(detalhes(edu), std::vector<Variant>{detalhe(bia, "LOB")});
    EXPECT_TRUE(detalhes(duda).empty());
}

TEST_F(GuildNoServidorTest, a_promotion_refreshes_every_member_and_a_refused_one_only_the_requester) {
    fundar();
    juntar(bia);
    juntar(caio);

    pedir(ana, {{"o_que", "guild_promote"}, {"target_id", bia.personagem}});
    EXPECT_EQ(resultado(ana), "ok");
    for (const Jogador* membro : {&ana, &bia, &caio}) {
        EXPECT_EQ(estados(*membro).size(), 1u) << membro->corpo->get_name();
    }
    EXPECT_TRUE(estados(edu).empty());
    // The promotion lifts Bia to "member"; the demotion at the end takes her back to "new_member".
    EXPECT_EQ(engine::read_text(engine::read_dict(regras().state_for(bia.personagem), "guild"), "role"), "member");
    // Drops the plates the promotion sent, which would otherwise fail the check for empty chamadas
    // after the refusal.
    c.nucleo.esquecer();

    // Even as a "member" Bia may not promote others.
    pedir(bia, {{"o_que", "guild_promote"}, {"target_id", caio.personagem}});
    EXPECT_EQ(resultado(bia), "GUILD_ERROR_PERMISSION");
    EXPECT_EQ(estados(bia).size(), 1u);
    EXPECT_TRUE(c.nucleo.avisos.empty()) << "nobody else hears of a refusal";
    EXPECT_TRUE(c.nucleo.chamadas.empty());

    pedir(ana, {{"o_que", "guild_demote"}, {"target_id", bia.personagem}});
    EXPECT_EQ(resultado(ana), "ok");
    EXPECT_EQ(engine::read_text(engine::read_dict(regras().state_for(bia.personagem), "guild"), "role"),
              "new_member");
}

TEST_F(GuildNoServidorTest, the_guild_bank_journals_its_wallet_beside_the_backpack) {
    fundar();
    juntar(bia);
    c.encher(ana, {}, 500);

    // Ana holds 500, so 1000 is more than she can give. Neither this nor Bia's refused withdrawal
    // may leave a row in the guild's wallet.
    pedir(ana, {{"o_que", "guild_donate"}, {"amount", 1000}});
    EXPECT_EQ(resultado(ana), "GUILD_ERROR_GOLD_AMOUNT");
    pedir(bia, {{"o_que", "guild_withdraw"}, {"amount", 1}});
    EXPECT_EQ(resultado(bia), "GUILD_ERROR_PERMISSION");
    EXPECT_TRUE(carteira_da_guild().empty());
    c.nucleo.esquecer();
    const std::size_t mochila_antes = c.diario_de("gold").size();

    pedir(ana, {{"o_que", "guild_donate"}, {"amount", 200}});
    EXPECT_EQ(resultado(ana), "ok");
    EXPECT_EQ(ana.mochila->gold, 300);
    // Read before the withdrawal, which sends every member another state and would make this two.
    EXPECT_EQ(estados(bia).size(), 1u) << "every member sees the new balance or history";
    pedir(ana, {{"o_que", "guild_withdraw"}, {"amount", 50}});
    EXPECT_EQ(resultado(ana), "ok");
    EXPECT_EQ(ana.mochila->gold, 350);
    // The bank keeps 200 - 50 = 150 while the bag goes from 500 to 300 and then to 350.
    EXPECT_EQ(regras().bank_gold(1), 150);

    const std::vector<Variant> banco = carteira_da_guild();
    ASSERT_EQ(banco.size(), 2u);
    // Each row must continue the one before: 0 to 200 is an amount of 200, then 200 to 150 is an
    // amount of -50.
    for (const auto& [linha, antes, depois] : {std::tuple{banco[0], 0, 200}, std::tuple{banco[1], 200, 150}}) {
        EXPECT_EQ(engine::read_text(linha, "origin"), "guild_bank");
        EXPECT_EQ(engine::read_text(linha, "flow"), "transfer");
        EXPECT_EQ(engine::read_text(linha, "guild_id"), "1");
        EXPECT_EQ(engine::read_int(linha, "before"), antes);
        EXPECT_EQ(engine::read_int(linha, "after"), depois);
        EXPECT_EQ(engine::read_int(linha, "amount"), depois - antes);
        EXPECT_EQ(engine::read_text(linha, "player_id"), std::to_string(ana.personagem));
    }
    std::vector<int64_t> da_mochila;
    for (const Variant& l : c.diario_de("gold")) {
        if (engine::read_text(l, "wallet") == "bag" && engine::read_text(l, "origin") == "guild_bank") {
            da_mochila.push_back(engine::read_int(l, "amount"));
        }
    }
    // The bag's rows mirror the bank's with the sign turned, -200 and 50, so every transfer sums
    // to zero over the two wallets.
    EXPECT_EQ(da_mochila, (std::vector<int64_t>{-200, 50}));
    EXPECT_GT(c.diario_de("gold").size(), mochila_antes);
    std::vector<std::string> operacoes;
    for (const Variant& l : c.diario_de("guild")) {
        operacoes.push_back(engine::read_text(l, "operation"));
    }
    // Only what succeeded is listed: the donation of 1000 and Bia's withdrawal are missing.
    EXPECT_EQ(operacoes, (std::vector<std::string>{"guild_create", "guild_invite", "guild_accept", "guild_donate",
                                                   "guild_withdraw"}));
}

TEST_F(GuildNoServidorTest, leaving_removal_and_disbanding_clear_the_tag_of_who_they_concern) {
    fundar();
    juntar(bia);
    juntar(caio);

    pedir(bia, {{"o_que", "guild_leave"}});
    EXPECT_EQ(resultado(bia), "ok");
    EXPECT_EQ(corpo(bia).guild_tag, "");
    EXPECT_EQ(engine::read_dict(estado(bia), "guild"), Variant::object());
    // Those who stay get a new list without her, each in one state.
    EXPECT_EQ(membros(estado(caio)), (std::map<std::string, bool>{{"Ana", true}, {"Caio", true}}));
    EXPECT_EQ(estados(ana).size(), 1u);
    c.nucleo.esquecer();

    pedir(ana, {{"o_que", "guild_remove"}, {"target_id", caio.personagem}});
    EXPECT_EQ(resultado(ana), "ok");
    EXPECT_EQ(corpo(caio).guild_tag, "");
    EXPECT_EQ(engine::read_dict(estado(caio), "guild"), Variant::object()) << "a removed member is told at once";
    // Edu stands one cell from Caio but 31 from Ana, so of the plates sent he sees only Caio's,
    // now without a tag.
    EXPECT_EQ(detalhes(edu), std::vector<Variant>{detalhe(caio, "")});
    c.nucleo.esquecer();

    // Gives the bank a balance, so that disbanding has gold to account for.
    c.encher(ana, {}, 40);
    pedir(ana, {{"o_que", "guild_donate"}, {"amount", 40}});
    ASSERT_EQ(resultado(ana), "ok");
    c.nucleo.esquecer();
    pedir(ana, {{"o_que", "guild_disband"}, {"confirmed", true}});
    EXPECT_EQ(resultado(ana), "ok");
    EXPECT_EQ(corpo(ana).guild_tag, "");
    EXPECT_EQ(engine::read_dict(estado(ana), "guild"), Variant::object());
    // Bia left the guild earlier but stands 10 cells away, and plates go out by distance, not by
    // membership.
    EXPECT_EQ(detalhes(bia), std::vector<Variant>{detalhe(ana, "")});
    // The bank's gold goes with the guild, and the journal says so.
    const std::vector<Variant> banco = carteira_da_guild();
    // The donation of 40 and its removal. The second row's origin is "guild", not the "guild_bank"
    // of deposits and withdrawals.
    ASSERT_EQ(banco.size(), 2u);
    EXPECT_EQ(engine::read_int(banco[1], "amount"), -40);
    EXPECT_EQ(engine::read_text(banco[1], "origin"), "guild");
}

TEST_F(GuildNoServidorTest, guild_mates_see_a_member_come_and_go) {
    fundar();
    juntar(bia);
    const auto sessao_de_bia = std::find_if(c.nucleo.sessoes.begin(), c.nucleo.sessoes.end(),
                                            [&](const auto& s) { return s.peer == bia.peer; });
    ASSERT_NE(sessao_de_bia, c.nucleo.sessoes.end());
    // A copy, taken before the erase below makes the iterator invalid.
    const auto guardada = *sessao_de_bia;

    c.nucleo.sessoes.erase(sessao_de_bia);
    // Being online is judged by the session list: Bia's body is still in the world, yet she is
    // listed as offline.
    guild._guild_presence_changed(bia.personagem);
    EXPECT_EQ(membros(estado(ana)), (std::map<std::string, bool>{{"Ana", true}, {"Bia", false}}));
    EXPECT_TRUE(estados(bia).empty()) << "a peer without a session hears nothing";

    c.nucleo.sessoes.push_back(guardada);
    guild._guild_presence_changed(bia.personagem);
    EXPECT_EQ(membros(estado(ana)), (std::map<std::string, bool>{{"Ana", true}, {"Bia", true}}));
    // She is both the one who changed and a member of the guild, and must not be sent the state
    // twice.
    EXPECT_EQ(estados(bia).size(), 1u) << "the member's own state comes once";

    // Someone outside any guild is only sent its own state.
    c.nucleo.esquecer();
    guild._guild_presence_changed(edu.personagem);
    EXPECT_EQ(estados(edu).size(), 1u);
    // Edu's state was taken out by the line above, so this shows that no guild member heard of
    // him.
    EXPECT_EQ(c.nucleo.avisos.size(), 0u);
    EXPECT_TRUE(c.nucleo.chamadas.empty());
}

}  // namespace

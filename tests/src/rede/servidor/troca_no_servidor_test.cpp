/*
 * Plays trades through the server's handler and checks what each side ends up with. Requests go in
 * as dictionaries through `atender`, just as two players would send them, and results are read
 * back from the notices the core recorded, the live backpacks, the world store and the audit
 * journal. A trade runs from invitation to acceptance, then offers that raise a revision number,
 * then two confirmations carrying that number; the second confirmation closes it. Most tests share
 * the fixture's Ana and Bia, while the close table and the `_tirar` test build worlds of their
 * own.
 */
#include "src/rede/servidor/troca_no_servidor.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/text_format.hpp"
#include "engine/os/files.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tests/src/rede/social_de_teste.hpp"

namespace {

using engine::Variant;
using social_de_teste::Cenario;
using social_de_teste::Jogador;
using Passo = mundo_de_teste::ArquivosComFalhas::Passo;
using Conteudo = std::vector<std::pair<std::string, int64_t>>;

// Expected messages are looked up by the same key the server's text comes from, so rewording a
// message does not break the tests.
std::string texto(const char* chave) { return UiLocale::source(chave); }

// One shape serves three places: the items of a request, the item lists in a `troca_estado`
// portrait, and the item lists of the journal's trade record.
Variant entrada(const char* item, int64_t quantidade) { return {{"item", item}, {"quantidade", quantidade}}; }

// Ana at (5, 5) and Bia at (7, 5) on one map, each with a 4-slot backpack,
// and the server's trade handlers between them.
class TrocaNoServidorTest : public ::testing::Test {
protected:
    // True from `atender` means only that the request was one of the trade's own. Refused requests
    // return true as well, so refusals have to be read from the notices.
    void pedir(const Jogador& j, const Variant& pedido) { EXPECT_TRUE(trocas.atender(j.peer, j.personagem, pedido)); }
    // The target is named by the network id of the body, not by the character id that `troca_de`
    // takes.
    void convidar(const Jogador& de, const Jogador& para) {
        pedir(de, {{"o_que", "troca_convidar"}, {"id", c.nucleo.ids.nome_de(para.corpo)}});
    }
    void aceitar(const Jogador& j) { pedir(j, {{"o_que", "troca_aceitar"}}); }
    // An offer replaces the previous one whole, so leaving `ouro` at its default withdraws gold
    // offered earlier.
    void oferecer(const Jogador& j, const Variant& itens, int64_t ouro = 0) {
        pedir(j, {{"o_que", "troca_oferecer"}, {"itens", itens}, {"ouro", ouro}});
    }
    void confirmar(const Jogador& j, int64_t revisao) {
        pedir(j, {{"o_que", "troca_confirmar"}, {"revisao", revisao}});
    }
    // Looked up through Ana, so it gives -1 whenever she has no trade, even if Bia has one with
    // somebody else.
    int64_t revisao() {
        const Troca* t = trocas.troca_de(ana.personagem);
        return t ? t->revisao : -1;
    }
    // Reads the revision at the moment of the call, so it always confirms the offers as they
    // stand. Tests of stale confirmations pass the number themselves.
    void confirmar(const Jogador& j) { confirmar(j, revisao()); }
    // An open trade between Ana (inviter) and Bia, every notice so far forgotten.
    void abrir() {
        // Needs both players free and within reach. A failed ASSERT in here leaves only this
        // helper, not the test that called it.
        convidar(ana, bia);
        aceitar(bia);
        ASSERT_NE(trocas.troca_de(ana.personagem), nullptr);
        c.nucleo.esquecer();
    }
    // The last portrait sent to `j`; null when none came.
    Variant estado(const Jogador& j) {
        const std::vector<Variant> todos = c.nucleo.avisos_de(j.peer, "troca_estado");
        return todos.empty() ? Variant() : todos.back();
    }
    // Returns every end notice rather than the last, so comparing with a one-element list also
    // catches a trade that was announced as ended twice.
    std::vector<std::string> fins(const Jogador& j) {
        std::vector<std::string> porques;
        for (const Variant& a : c.nucleo.avisos_de(j.peer, "troca_fim")) {
            porques.push_back(engine::read_text(a, "porque"));
        }
        return porques;
    }

    // Declaration order matters: `trocas` is built from parts of `c`, and both players are created
    // by it, so `c` must be constructed first and destroyed last.
    Cenario c;
    TrocaNoServidor trocas{c.nucleo, c.tree};
    Jogador ana = c.jogador("Ana", {5, 5});
    Jogador bia = c.jogador("Bia", {7, 5});
};

TEST_F(TrocaNoServidorTest, an_invitation_names_both_sides) {
    convidar(ana, bia);
    const std::vector<Variant> convidada = c.nucleo.avisos_de(ana.peer, "troca_convidada");
    const std::vector<Variant> convite = c.nucleo.avisos_de(bia.peer, "troca_convite");
    ASSERT_EQ(convidada.size(), 1u);
    ASSERT_EQ(convite.size(), 1u);
    EXPECT_EQ(engine::read_text(convidada[0], "com"), "Bia");
    EXPECT_EQ(engine::read_text(convite[0], "de"), "Ana");
    const Troca* t = trocas.troca_de(bia.personagem);
    ASSERT_NE(t, nullptr);
    // Both characters lead to the same object, and it exists from the invitation on. `a` is the
    // inviter's side.
    EXPECT_EQ(t, trocas.troca_de(ana.personagem));
    EXPECT_EQ(t->a, ana.personagem);
    EXPECT_EQ(t->fase, Troca::CONVIDADA);
}

// The cases run in sequence on one world, and each `preparar` changes it for those after it, so
// rows cannot be reordered freely. Cris and Duda are only at the invitation stage, which already
// counts as trading for the first and fifth rows.
TEST_F(TrocaNoServidorTest, invitation_refusals_in_order) {
    const Jogador cris = c.jogador("Cris", {6, 6});
    const Jogador duda = c.jogador("Duda", {6, 4});
    convidar(cris, duda);
    c.nucleo.esquecer();
    // A body with a network id but no player behind it: the id resolves, yet the answer must be
    // the same as for an unknown id.
    engine::Node2D* monstro = c.mapa_a->add_child(std::make_unique<engine::Node2D>("Lobo"));
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const Jogador* de;
        // A function rather than a number, so the id is looked up when the case runs, after its
        // `preparar`.
        std::function<int64_t()> alvo;
        const char* recusa;
    };
    // Takes a node and returns a closure without arguments, which is the form `alvo` needs.
    const auto id = [this](engine::Node* n) { return [this, n] { return c.nucleo.ids.nome_de(n); }; };
    const Caso CASOS[] = {
        {"the requester is trading", [] {}, &cris, id(bia.corpo), "TEXT_YOU_ARE_ALREADY_TRADING"},
        {"nobody has the id", [] {}, &ana, [] { return int64_t{999}; }, "TEXT_PLAYER_NOT_FOUND"},
        {"a body that is no player's", [] {}, &ana, id(monstro), "TEXT_PLAYER_NOT_FOUND"},
        {"the requester itself", [] {}, &ana, id(ana.corpo), "TEXT_PLAYER_NOT_FOUND"},
        {"the other is trading", [] {}, &ana, id(duda.corpo), "TEXT_THIS_PLAYER_IS_ALREADY_TRADING"},
        {"four cells away", [this] { c.por_em(bia, {9, 5}); }, &ana, id(bia.corpo), "TEXT_MOVE_CLOSER_TO_TRADE"},
        {"another map", [this] { c.mapa_b->add_child(c.mapa_a->remove_child(bia.corpo)); }, &ana, id(bia.corpo),
         "TEXT_MOVE_CLOSER_TO_TRADE"},
        {"hidden by administration powers",
         [this] {
             c.mapa_a->add_child(c.mapa_b->remove_child(bia.corpo));
             bia.corpo->set_meta("admin_invisible", true);
         },
         &ana, id(bia.corpo), "TEXT_MOVE_CLOSER_TO_TRADE"},
    };
    for (const Caso& caso : CASOS) {
        SCOPED_TRACE(caso.nome);
        caso.preparar();
        pedir(*caso.de, {{"o_que", "troca_convidar"}, {"id", caso.alvo()}});
        // `recados` takes out the messages it returns. That is why the next check can demand an
        // empty list: nothing but the refusal was sent, and the invited player heard nothing.
        EXPECT_EQ(c.nucleo.recados(caso.de->peer), std::vector<std::string>{texto(caso.recusa)});
        EXPECT_TRUE(c.nucleo.avisos.empty());
    }
    EXPECT_EQ(trocas.troca_de(ana.personagem), nullptr);
    EXPECT_EQ(trocas.troca_de(bia.personagem), nullptr);
    // Three cells, diagonally, is close enough.
    bia.corpo->remove_meta("admin_invisible");
    // From (5, 5) to (8, 8) is 3 on each axis and is accepted, while (9, 5), 4 on one axis, was
    // refused. Distance is therefore the larger of the two axis differences: a straight-line
    // measure would give about 4.24 here and refuse it.
    c.por_em(bia, {8, 8});
    c.por_em(ana, {5, 5});
    convidar(ana, bia);
    EXPECT_NE(trocas.troca_de(bia.personagem), nullptr);
}

TEST_F(TrocaNoServidorTest, acceptance_by_the_invitee_side_by_side_opens_the_trade) {
    convidar(ana, bia);
    // The inviter cannot accept on the invitee's behalf, and gets the same answer as Cris below,
    // who has no trade at all.
    aceitar(ana);
    EXPECT_EQ(c.nucleo.recados(ana.peer), std::vector<std::string>{texto("TEXT_THERE_IS_NO_INVITE_TO_ACCEPT")});
    const Jogador cris = c.jogador("Cris", {6, 6});
    aceitar(cris);
    EXPECT_EQ(c.nucleo.recados(cris.peer), std::vector<std::string>{texto("TEXT_THERE_IS_NO_INVITE_TO_ACCEPT")});
    aceitar(bia);
    EXPECT_EQ(engine::read_int(estado(ana), "fase"), Troca::ABERTA);
    EXPECT_EQ(engine::read_text(estado(bia), "com"), "Ana");
    // Once the trade is open there is no invitation left, so a repeated acceptance is refused and
    // does not restart anything.
    aceitar(bia);
    EXPECT_EQ(c.nucleo.recados(bia.peer), std::vector<std::string>{texto("TEXT_THERE_IS_NO_INVITE_TO_ACCEPT")});
}

TEST_F(TrocaNoServidorTest, an_invitee_who_walked_away_ends_the_trade_at_acceptance) {
    convidar(ana, bia);
    // Reach is measured again at acceptance: Bia is now 4 cells from Ana, so the invitation ends
    // for both instead of opening.
    c.por_em(bia, {9, 5});
    aceitar(bia);
    EXPECT_EQ(fins(ana), std::vector<std::string>{texto("TEXT_YOU_MOVED_TOO_FAR_APART")});
    EXPECT_EQ(fins(bia), std::vector<std::string>{texto("TEXT_YOU_MOVED_TOO_FAR_APART")});
    EXPECT_EQ(trocas.troca_de(ana.personagem), nullptr);
}

TEST_F(TrocaNoServidorTest, an_invitation_not_accepted_in_time_blocks_nobody) {
    convidar(ana, bia);
    c.nucleo.esquecer();
    // The limit is inclusive: at exactly 30 000 ms the invitation still stands, and one
    // millisecond later it has lapsed.
    c.os.manual_clock.advance_ms(30'000);
    EXPECT_NE(trocas.troca_de(ana.personagem), nullptr);  // the party invitation time, 30 s, still holds
    c.os.manual_clock.advance_ms(1);
    const Jogador cris = c.jogador("Cris", {6, 6});
    // No periodic update runs in this test. The lapsed invitation has been ended, with a notice to
    // both its sides, by the time this request returns, and that is what leaves Bia free to be
    // invited.
    convidar(cris, bia);
    EXPECT_EQ(fins(ana), std::vector<std::string>{texto("TEXT_INVITE_EXPIRED_OR_INVALID")});
    EXPECT_EQ(fins(bia), std::vector<std::string>{texto("TEXT_INVITE_EXPIRED_OR_INVALID")});
    // Ana's invitation was forgotten above, so the single one counted here is Cris's.
    EXPECT_EQ(c.nucleo.avisos_de(bia.peer, "troca_convite").size(), 1u);
    EXPECT_EQ(trocas.troca_de(bia.personagem)->a, cris.personagem);
    EXPECT_EQ(trocas.troca_de(ana.personagem), nullptr);
    // The old invitation is gone for its invitee too.
    aceitar(bia);
    EXPECT_EQ(trocas.troca_de(bia.personagem)->fase, Troca::ABERTA);
}

TEST_F(TrocaNoServidorTest, an_offer_beyond_the_backpack_is_emptied_and_named) {
    c.encher(ana, {{"pocao", 4}}, 50);
    abrir();
    // Rows run on one trade, so `revisao` accumulates. An offer that holds adds one (0 to 1); one
    // that is emptied for its contents adds two (1 to 3, 3 to 5, 5 to 7); a malformed one adds
    // nothing. In the last row the kept offer is already empty, so the unchanged 7 is what tells
    // keeping from emptying.
    struct Caso {
        const char* nome;
        Variant itens;
        int64_t ouro;
        std::string recado;
        Variant meus_itens;
        int64_t meu_ouro;
        int64_t revisao;
    };
    const Caso CASOS[] = {
        {"what she has", Variant::array({entrada("pocao", 4)}), 50, "", Variant::array({entrada("pocao", 4)}), 50, 1},
        {"one potion more", Variant::array({entrada("pocao", 5)}), 0,
         engine::format_printf(texto("TEXT_S_IS_NO_LONGER_IN_THE_BACKPACK"), {Variant("Potion")}), Variant::array(), 0,
         3},
        {"an unknown item", Variant::array({entrada("espada", 1)}), 0, texto("TEXT_UNKNOWN_ITEM_IN_THE_OFFER"),
         Variant::array(), 0, 5},
        {"gold she lacks", Variant::array(), 51, texto("TEXT_NOT_ENOUGH_GOLD"), Variant::array(), 0, 7},
        {"a refused form keeps the offer", Variant::array({entrada("gold", 1)}), 0, texto("TEXT_INVALID_OFFER"),
         Variant::array(), 0, 7},
    };
    for (const Caso& caso : CASOS) {
        SCOPED_TRACE(caso.nome);
        oferecer(ana, caso.itens, caso.ouro);
        EXPECT_EQ(c.nucleo.recados(ana.peer),
                  caso.recado.empty() ? std::vector<std::string>{} : std::vector<std::string>{caso.recado});
        const Variant dela = estado(ana);
        EXPECT_EQ(engine::read_array(dela, "meus_itens"), caso.meus_itens);
        EXPECT_EQ(engine::read_int(dela, "meu_ouro"), caso.meu_ouro);
        EXPECT_EQ(engine::read_int(dela, "revisao"), caso.revisao);
        // The partner's portrait must agree with Ana's own, so an emptied offer disappears from
        // Bia's view too.
        EXPECT_EQ(engine::read_array(estado(bia), "itens_dele"), caso.meus_itens);
    }
}

TEST_F(TrocaNoServidorTest, a_confirmation_counts_only_for_the_revision_it_carries) {
    c.encher(ana, {{"pocao", 2}});
    c.encher(bia, {{"osso", 1}});
    abrir();
    oferecer(ana, Variant::array({entrada("pocao", 2)}));
    ASSERT_EQ(revisao(), 1);
    confirmar(ana, 1);
    EXPECT_TRUE(engine::read_bool(estado(bia), "confirmou"));
    // Any new offer raises the revision and drops the confirmations already given, here Ana's, so
    // nobody stays bound to terms that changed after they agreed.
    oferecer(bia, Variant::array({entrada("osso", 1)}));
    EXPECT_EQ(revisao(), 2);
    EXPECT_FALSE(engine::read_bool(estado(bia), "confirmou"));
    c.nucleo.esquecer();

    // 1 was valid until Bia's offer made it 2, and -1 never was. Both are refused alike.
    for (const int64_t velha : {int64_t{1}, int64_t{-1}}) {
        SCOPED_TRACE(velha);
        confirmar(ana, velha);
        EXPECT_EQ(c.nucleo.recados(ana.peer),
                  std::vector<std::string>{texto("TEXT_THE_OFFER_CHANGED_CHECK_THE_ITEMS_AND_CONFIRM_AGAIN")});
        EXPECT_FALSE(engine::read_bool(estado(ana), "confirmei"));
        // The notices were forgotten before the loop, so a portrait here shows that a stale
        // confirmation makes the server send the current state to the partner as well.
        EXPECT_FALSE(estado(bia).is_null());
    }
    // A missing revision is not taken as agreement to the current one: it is refused with a
    // message like any other mismatch.
    pedir(ana, {{"o_que", "troca_confirmar"}});  // no revision at all
    EXPECT_EQ(c.nucleo.recados(ana.peer).size(), 1u);

    confirmar(ana, 2);
    confirmar(bia, 2);
    EXPECT_EQ(c.nucleo.avisos_de(ana.peer, "troca_feita").size(), 1u);
    EXPECT_EQ(c.nucleo.avisos_de(bia.peer, "troca_feita").size(), 1u);
    EXPECT_EQ(Cenario::conteudo(ana), (Conteudo{{"osso", 1}}));
    EXPECT_EQ(Cenario::conteudo(bia), (Conteudo{{"pocao", 2}}));
    EXPECT_EQ(trocas.troca_de(ana.personagem), nullptr);
}

TEST_F(TrocaNoServidorTest, confirming_after_walking_away_ends_the_trade) {
    abrir();
    confirmar(ana);
    // The revision is still current, so only the distance, measured again at the second
    // confirmation, can stop the exchange.
    c.por_em(bia, {9, 5});
    confirmar(bia);
    EXPECT_EQ(fins(ana), std::vector<std::string>{texto("TEXT_YOU_MOVED_TOO_FAR_APART")});
    EXPECT_EQ(fins(bia), std::vector<std::string>{texto("TEXT_YOU_MOVED_TOO_FAR_APART")});
    EXPECT_TRUE(c.nucleo.avisos_de(ana.peer, "troca_feita").empty());
}

// One row of the close table: backpacks and gold before, what each side offers, the reason when
// the close is refused, and backpacks and gold after. In the refused rows the state after equals
// the state before.
struct CasoDeFecho {
    const char* nome;
    Conteudo de_ana, de_bia;
    int64_t ouro_ana, ouro_bia;
    Variant oferta_ana;
    int64_t oferta_ouro_ana;
    Variant oferta_bia;
    int64_t oferta_ouro_bia;
    const char* fim;  // "" when the exchange happens
    Conteudo ana_depois, bia_depois;
    int64_t ouro_ana_depois, ouro_bia_depois;
};

TEST_F(TrocaNoServidorTest, the_close_exchanges_everything_or_nothing) {
    // Worked through: Ana's gold is 100 - 100 + 30 = 30 and Bia's 40 - 30 + 100 = 110. In the
    // second row 7 + 5 potions fill one stack to 10 and put 2 in the slot the bone left. The third
    // row fits only because what leaves is taken out before room is sought; in the fourth Bia
    // gives nothing, so her four slots stay full. In the last, 2147483640 + 10 is 2147483650,
    // beyond the signed 32-bit maximum of 2147483647.
    const CasoDeFecho CASOS[] = {
        {"gold both ways", {}, {}, 100, 40, Variant::array(), 100, Variant::array(), 30, "", {}, {}, 30, 110},
        {"items both ways, a stack topped up first",
         {{"pocao", 7}, {"osso", 1}}, {{"pocao", 5}},
         0, 0,
         Variant::array({entrada("osso", 1)}), 0, Variant::array({entrada("pocao", 5)}), 0, "",
         {{"pocao", 10}, {"pocao", 2}}, {{"osso", 1}}, 0, 0},
        {"a full backpack that gives a whole stack takes a new kind",
         {{"flecha", 10}}, {{"osso", 1}, {"osso", 1}, {"osso", 1}, {"pocao", 3}},
         0, 0,
         Variant::array({entrada("flecha", 10)}), 0, Variant::array({entrada("pocao", 3)}), 0, "",
         {{"pocao", 3}}, {{"osso", 1}, {"osso", 1}, {"osso", 1}, {"flecha", 10}}, 0, 0},
        {"a full backpack with no stack of what comes",
         {{"flecha", 10}}, {{"osso", 1}, {"osso", 1}, {"osso", 1}, {"pocao", 3}},
         0, 0,
         Variant::array({entrada("flecha", 10)}), 0, Variant::array(), 0,
         "TEXT_ONE_BACKPACK_HAS_NO_ROOM_FOR_THE_OFFER",
         {{"flecha", 10}}, {{"osso", 1}, {"osso", 1}, {"osso", 1}, {"pocao", 3}}, 0, 0},
        {"gold past what a backpack holds",
         {}, {}, 10, 2147483640,
         Variant::array(), 10, Variant::array(), 0, "TEXT_ONE_BACKPACK_HAS_NO_ROOM_FOR_THE_OFFER",
         {}, {}, 10, 2147483640},
    };
    for (const CasoDeFecho& caso : CASOS) {
        SCOPED_TRACE(caso.nome);
        // A fresh world for each row keeps stored characters and journals of one row from reaching
        // the next. The fixture's helpers are tied to its own `trocas`, hence the direct calls to
        // `atender`.
        Cenario cena;
        TrocaNoServidor t(cena.nucleo, cena.tree);
        const Jogador a = cena.jogador("Ana", {5, 5});
        const Jogador b = cena.jogador("Bia", {6, 5});
        cena.encher(a, caso.de_ana, caso.ouro_ana);
        cena.encher(b, caso.de_bia, caso.ouro_bia);
        t.atender(a.peer, a.personagem, {{"o_que", "troca_convidar"}, {"id", cena.nucleo.ids.nome_de(b.corpo)}});
        t.atender(b.peer, b.personagem, {{"o_que", "troca_aceitar"}});
        t.atender(a.peer, a.personagem,
                  {{"o_que", "troca_oferecer"}, {"itens", caso.oferta_ana}, {"ouro", caso.oferta_ouro_ana}});
        t.atender(b.peer, b.personagem,
                  {{"o_que", "troca_oferecer"}, {"itens", caso.oferta_bia}, {"ouro", caso.oferta_ouro_bia}});
        // Guards the row itself: an offer the server objected to would have been emptied, and the
        // close would then be tested on different goods.
        ASSERT_TRUE(cena.nucleo.recados(a.peer).empty());
        ASSERT_TRUE(cena.nucleo.recados(b.peer).empty());
        // Copied out because the trade no longer exists after the second confirmation. One number
        // serves both sides, since confirming does not raise the revision.
        const int64_t r = t.troca_de(a.personagem)->revisao;
        t.atender(a.peer, a.personagem, {{"o_que", "troca_confirmar"}, {"revisao", r}});
        t.atender(b.peer, b.personagem, {{"o_que", "troca_confirmar"}, {"revisao", r}});

        const bool feita = std::string(caso.fim).empty();
        EXPECT_EQ(cena.nucleo.avisos_de(a.peer, "troca_feita").size(), feita ? 1u : 0u);
        const std::vector<Variant> fim = cena.nucleo.avisos_de(b.peer, "troca_fim");
        EXPECT_EQ(fim.size(), feita ? 0u : 1u);
        // EXPECT does not stop the test, so the list is checked again before its first element is
        // read.
        if (!feita && !fim.empty()) {
            EXPECT_EQ(engine::read_text(fim[0], "porque"), texto(caso.fim));
        }
        // A refused close also ends the trade; the players have to invite each other again.
        EXPECT_EQ(t.troca_de(a.personagem), nullptr);
        EXPECT_EQ(Cenario::conteudo(a), caso.ana_depois);
        EXPECT_EQ(Cenario::conteudo(b), caso.bia_depois);
        EXPECT_EQ(a.mochila->gold, caso.ouro_ana_depois);
        EXPECT_EQ(b.mochila->gold, caso.ouro_bia_depois);
        // What is stored is what is live.
        const Variant guardada = engine::read_dict(cena.loja->carregar_personagem(b.personagem), "corpo");
        // After a refusal nothing has been stored for Bia in this new world, so the expected value
        // is an empty dictionary, not her live backpack.
        EXPECT_EQ(engine::read_dict(guardada, "inventario"), feita ? b.mochila->to_save() : Variant::object());
    }
}

TEST_F(TrocaNoServidorTest, a_store_that_cannot_write_leaves_both_as_they_were) {
    c.encher(ana, {{"pocao", 3}}, 100);
    c.encher(bia, {{"osso", 1}}, 5);
    abrir();
    oferecer(ana, Variant::array({entrada("pocao", 3)}), 100);
    oferecer(bia, Variant::array({entrada("osso", 1)}), 5);
    // A missing file reads as "", so the comparison at the end also holds if the store had not
    // written one yet.
    const std::string antes = engine::files::read(c.loja->pasta() / "personagens.json").value_or("");
    // Makes the store fail at the `TROCAR` step for this file. The failure is met by the second
    // confirmation, the one that closes the trade.
    c.arquivos->falhar(Passo::TROCAR, "personagens.json");
    confirmar(ana);
    confirmar(bia);
    EXPECT_EQ(fins(ana), std::vector<std::string>{texto("TEXT_UNABLE_TO_SAVE_THE_TRADE_YOUR_ITEMS_ARE_SAFE")});
    EXPECT_EQ(fins(bia), std::vector<std::string>{texto("TEXT_UNABLE_TO_SAVE_THE_TRADE_YOUR_ITEMS_ARE_SAFE")});
    // Goods and gold must be back on both sides in full, 3 potions and 100 gold against 1 bone and
    // 5 gold, and the journal must not record a trade that did not happen.
    EXPECT_EQ(Cenario::conteudo(ana), (Conteudo{{"pocao", 3}}));
    EXPECT_EQ(Cenario::conteudo(bia), (Conteudo{{"osso", 1}}));
    EXPECT_EQ(ana.mochila->gold, 100);
    EXPECT_EQ(bia.mochila->gold, 5);
    EXPECT_EQ(engine::files::read(c.loja->pasta() / "personagens.json").value_or(""), antes);
    EXPECT_TRUE(c.diario_de("trade").empty());
}

TEST_F(TrocaNoServidorTest, goods_gone_before_the_close_end_the_trade) {
    c.encher(ana, {{"pocao", 3}});
    abrir();
    oferecer(ana, Variant::array({entrada("pocao", 3)}));
    confirmar(ana);
    // Taken straight from the backpack, without a new offer, so the revision does not change and
    // Bia's confirmation still matches. Only a fresh count at the close finds 2 potions where 3
    // were promised.
    ana.mochila->remove_at(0, 1);
    confirmar(bia);
    const std::string falta = engine::format_printf(texto("TEXT_S_IS_NO_LONGER_IN_THE_BACKPACK"), {Variant("Potion")});
    EXPECT_EQ(fins(ana), std::vector<std::string>{falta});
    EXPECT_EQ(fins(bia), std::vector<std::string>{falta});
    // The 2 potions that remain stay with Ana: a shortfall cancels the whole trade instead of
    // handing over what is left.
    EXPECT_EQ(Cenario::conteudo(ana), (Conteudo{{"pocao", 2}}));
    EXPECT_TRUE(Cenario::conteudo(bia).empty());
}

TEST_F(TrocaNoServidorTest, a_close_is_one_store_write_and_one_journal_transaction) {
    ControlAudit::attach(ana.corpo, std::to_string(ana.personagem), std::to_string(ana.conta), ana.peer, "1.2.3.4");
    ControlAudit::attach(bia.corpo, std::to_string(bia.personagem), std::to_string(bia.conta), bia.peer, "1.2.3.5");
    c.encher(ana, {{"pocao", 3}}, 100);
    c.encher(bia, {{"osso", 1}}, 30);
    // Both rows stored once before the trade, so the backup shows what one write replaced.
    ASSERT_TRUE(c.loja->salvar_varios(Variant::array({c.nucleo.registro_de(ana.personagem, *ana.corpo),
                                                      c.nucleo.registro_de(bia.personagem, *bia.corpo)})));
    // Setting up may already have written journal lines. Their count is kept so that they can be
    // cut off below and only the trade's own lines are examined.
    const std::size_t linhas_antes = c.diario_de().size();
    abrir();
    oferecer(ana, Variant::array({entrada("pocao", 3)}), 100);
    oferecer(bia, Variant::array({entrada("osso", 1)}), 30);
    confirmar(ana);
    confirmar(bia);
    ASSERT_EQ(c.nucleo.avisos_de(ana.peer, "troca_feita").size(), 1u);

    // Walks one line of the store's journal: the row under the character id as text, then `corpo`,
    // then `inventario`.
    const auto inventario = [](const Variant& tabela, int64_t id) {
        return engine::read_dict(engine::read_dict(engine::read_dict(tabela, std::to_string(id)), "corpo"),
                                 "inventario");
    };
    // One store write: the newest journal line holds both new backpacks.
    const std::vector<Variant> mudancas = mundo_de_teste::linhas_do_diario(c.loja->pasta(), Persistencia::PERSONAGENS);
    // Must be an ASSERT: `back()` on an empty vector is undefined.
    ASSERT_FALSE(mudancas.empty());
    const Variant& agora = mudancas.back();
    EXPECT_EQ(inventario(agora, ana.personagem), ana.mochila->to_save());
    EXPECT_EQ(inventario(agora, bia.personagem), bia.mochila->to_save());
    // Exactly the two traders' rows in one line. Separate writes could leave goods duplicated or
    // lost if the server stopped between them.
    EXPECT_EQ(agora.size(), 2u);

    std::vector<Variant> linhas = c.diario_de();
    linhas.erase(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(linhas_antes));
    ASSERT_FALSE(linhas.empty());
    // The first line's id is the reference that every other line of the trade has to share.
    const std::string transacao = engine::read_text(linhas[0], "transaction_id");
    EXPECT_FALSE(transacao.empty());
    int ouro = 0;
    int itens = 0;
    for (const Variant& l : linhas) {
        SCOPED_TRACE(engine::dump_json(l, false));
        EXPECT_EQ(engine::read_text(l, "transaction_id"), transacao);
        EXPECT_EQ(engine::read_text(l, "origin"), "trade");
        EXPECT_EQ(engine::read_text(l, "flow"), "transfer");
        const std::string kind = engine::read_text(l, "kind");
        const bool da_ana = engine::read_text(l, "player_id") == std::to_string(ana.personagem);
        if (kind == "gold") {
            ++ouro;
            EXPECT_EQ(engine::read_text(l, "related_player"), std::to_string(da_ana ? bia.personagem : ana.personagem));
            // Gold is journaled as the net change, one line per side: Ana gives 100 and receives
            // 30, so -70 for her and 70 for Bia.
            EXPECT_EQ(engine::read_int(l, "amount"), da_ana ? -70 : 70);
        } else if (kind == "item") {
            ++itens;
        }
    }
    // Lines of other kinds still have to pass the shared checks above but are not counted here.
    EXPECT_EQ(ouro, 2);
    EXPECT_EQ(itens, 4);  // each side loses one kind and gains another
    // One record covers the whole trade, told from the inviter's side. Unlike the gold lines it
    // keeps the gross amounts, 100 given and 30 received.
    const std::vector<Variant> troca = c.diario_de("trade");
    ASSERT_EQ(troca.size(), 1u);
    EXPECT_EQ(engine::read_text(troca[0], "player_id"), std::to_string(ana.personagem));
    EXPECT_EQ(engine::read_text(troca[0], "related_player"), std::to_string(bia.personagem));
    EXPECT_EQ(engine::read_int(troca[0], "given"), 100);
    EXPECT_EQ(engine::read_int(troca[0], "received"), 30);
    EXPECT_EQ(engine::read_array(troca[0], "items_given"), Variant::array({entrada("pocao", 3)}));
    EXPECT_EQ(engine::read_array(troca[0], "items_received"), Variant::array({entrada("osso", 1)}));
    // The audit context used for the close must not outlive it, or later records would be filed
    // under this trade.
    EXPECT_TRUE(ControlAudit::context().empty());
}

TEST_F(TrocaNoServidorTest, cancelling_ends_the_trade_for_both_and_frees_them) {
    abrir();
    // Either side may cancel; here it is the invitee.
    pedir(bia, {{"o_que", "troca_cancelar"}});
    EXPECT_EQ(fins(ana), std::vector<std::string>{texto("TEXT_THE_TRADE_WAS_CANCELED")});
    EXPECT_EQ(fins(bia), std::vector<std::string>{texto("TEXT_THE_TRADE_WAS_CANCELED")});

    // A player who leaves mid-trade tells the partner, and trades again on return.
    abrir();
    // Called directly with a character id and a reason, in place of a request from Bia. The reason
    // reaches the partner word for word.
    trocas._troca_cancelar(bia.personagem, texto("TEXT_THE_OTHER_PLAYER_LEFT"));
    // Bia was created after Ana, so hers is the last session in the list.
    c.nucleo.sessoes.pop_back();
    EXPECT_EQ(fins(ana), std::vector<std::string>{texto("TEXT_THE_OTHER_PLAYER_LEFT")});
    // Restores the same peer, account, character and body, so that inviting her works again;
    // nothing of the ended trade may still hold either player.
    c.nucleo.sessoes.push_back({bia.peer, bia.conta, bia.personagem, bia.corpo});
    abrir();
    EXPECT_EQ(trocas.troca_de(bia.personagem)->fase, Troca::ABERTA);

    // False is the answer for a request whose `o_que` the trade does not know, as opposed to one
    // it knows and refuses.
    EXPECT_FALSE(trocas.atender(ana.peer, ana.personagem, {{"o_que", "troca_outra_coisa"}}));
    trocas._troca_cancelar(12345, "nada");  // no trade: nothing
}

TEST_F(TrocaNoServidorTest, requests_without_a_trade_are_ignored) {
    // Offering, confirming and cancelling without a trade are dropped silently, unlike accepting,
    // which answers that there is no invitation.
    oferecer(ana, Variant::array(), 5);
    confirmar(ana, 0);
    pedir(ana, {{"o_que", "troca_cancelar"}});
    EXPECT_TRUE(c.nucleo.avisos.empty());
}

TEST_F(TrocaNoServidorTest, missing_offer_fields_make_an_empty_offer) {
    c.encher(ana, {{"pocao", 1}}, 9);
    abrir();
    oferecer(ana, Variant::array({entrada("pocao", 1)}), 9);
    // Absent fields do not mean "unchanged": both items and gold are cleared. It counts as an
    // ordinary valid offer, so the revision goes from 1 to 2, a single step.
    pedir(ana, {{"o_que", "troca_oferecer"}});
    const Variant dela = estado(ana);
    EXPECT_EQ(engine::read_array(dela, "meus_itens"), Variant::array());
    EXPECT_EQ(engine::read_int(dela, "meu_ouro"), 0);
    EXPECT_EQ(engine::read_int(dela, "revisao"), 2);
}

TEST(TrocaTirar, takes_from_every_stack_of_the_item_first_slot_first) {
    Cenario c;
    const Jogador j = c.jogador("Ana", {0, 0});
    j.mochila->slot_count = 4;
    // Loading merges the two potion stacks: 2 + 10 = 12 becomes a full 10 in the first slot and 2
    // left over after the bone. The taking below starts from that layout, not from the saved one.
    j.mochila->from_save({{"slots", Variant::array({{{"id", "pocao"}, {"qtd", 2}},
                                                    {{"id", "osso"}, {"qtd", 1}},
                                                    nullptr,
                                                    {{"id", "pocao"}, {"qtd", 10}}})}},
                         Definitions::of(c.tree).items());
    const ItemData* pocao = c.item("pocao").get();
    ASSERT_EQ(Cenario::conteudo(j), (Conteudo{{"pocao", 10}, {"osso", 1}, {"pocao", 2}}));  // split stacks merged
    // The first stack covers this alone, 10 - 5 = 5, so the later one is untouched.
    EXPECT_EQ(TrocaNoServidor::_tirar(*j.mochila, pocao, 5), 5);
    EXPECT_EQ(Cenario::conteudo(j), (Conteudo{{"pocao", 5}, {"osso", 1}, {"pocao", 2}}));
    // Spans two stacks: 5 empty the first slot and the sixth comes from the last, leaving 1 there.
    EXPECT_EQ(TrocaNoServidor::_tirar(*j.mochila, pocao, 6), 6);
    EXPECT_EQ(Cenario::conteudo(j), (Conteudo{{"osso", 1}, {"pocao", 1}}));
    // The result is what was really taken, not what was asked: only 1 potion is left of the 50
    // wanted. Callers have to compare the two to notice a shortage.
    EXPECT_EQ(TrocaNoServidor::_tirar(*j.mochila, pocao, 50), 1);
    EXPECT_EQ(Cenario::conteudo(j), (Conteudo{{"osso", 1}}));
    // A null item takes nothing and returns 0.
    EXPECT_EQ(TrocaNoServidor::_tirar(*j.mochila, nullptr, 1), 0);
}

}  // namespace

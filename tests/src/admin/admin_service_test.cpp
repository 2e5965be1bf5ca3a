/*
 * Takes AdminService from a request to its effects and audit rows, in a Sala that holds a map,
 * players with sessions and a core whose saves can be made to fail. pedir sends a request as a
 * player, and confirmado is used where the action first answers with a token. A change that goes
 * through writes a BEGIN_ row, acts, and writes a result row; a failed action or save puts the
 * target back. The AdminActions tests look at what the actions do to players, monsters and the
 * clock.
 */
#include "src/admin/admin_service.hpp"

#include <string>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/os/files.hpp"
#include "src/admin/admin_audit.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "tests/src/admin/sala_de_admin.hpp"

using engine::Variant;
using sala_de_admin::Quem;
using sala_de_admin::Sala;
using Celula = Grid::Celula;

namespace {

std::string mensagem(const Variant& r) { return engine::read_text(r, "message"); }
bool ok(const Variant& r) { return engine::read_bool(r, "ok"); }
// Adds up all stacks of the item, since one item can lie in several slots.
int64_t quantos(const Player& p, std::string_view id) {
    int64_t n = 0;
    for (const ItemStack& s : p.inventory()->slots()) {
        // The empty test comes first, so s.item is followed only for a slot that holds something.
        n += (!s.empty() && s.item->id == id) ? s.quantity : 0;
    }
    return n;
}

// --- the request frame

TEST(AdminService, role_by_action_decides_who_may_run_what) {
    Sala s;
    const Quem jogador = s.jogador("Zeca", "", {2, 2});
    const Quem moderador = s.jogador("Mona", "MODERATOR", {4, 2});
    const Quem mestre = s.jogador("Gema", "GAME_MASTER", {6, 2});
    const Quem admin = s.jogador("Ada", "ADMIN", {8, 2});
    const Quem dono = s.jogador("Sara", "SUPER_ADMIN", {10, 2});
    const Quem minusculo = s.jogador("Lia", "admin", {12, 2});
    struct Caso {
        // A reference to one of the players declared above, which outlive the table.
        const Quem& quem;
        Variant pedido;
        bool permitido;
    };
    const std::vector<Caso> casos = {
        {jogador, {{"action", "open"}}, false},
        {jogador, {{"action", "god"}, {"value", 1}}, false},
        {minusculo, {{"action", "open"}}, false},
        {moderador, {{"action", "players"}}, true},
        {moderador, {{"action", "logs"}}, true},
        {moderador, {{"action", "teleport"}, {"x", 3}, {"y", 3}}, false},
        {mestre, {{"action", "heal"}, {"full", true}}, true},
        {mestre, {{"action", "gold"}, {"value", 5}}, false},
        {admin, {{"action", "gold"}, {"value", 5}}, true},
        {dono, {{"action", "gold"}, {"value", 5}}, true},
        {dono, {{"action", "shutdown"}}, false},
    };
    for (const Caso& c : casos) {
        const Variant r = s.pedir(c.quem, c.pedido);
        // Only the DENIED text counts as a refusal here. An allowed request may still fail for
        // another reason, and its row passes. The lower-case "admin" role is refused even open,
        // and a SUPER_ADMIN is refused shutdown.
        EXPECT_EQ(mensagem(r) != AdminService::DENIED, c.permitido) << c.pedido.dump() << " -> " << r.dump();
    }
}

TEST(AdminService, a_request_of_the_wrong_shape_is_refused_before_the_action_is_looked_at) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    // The action and fifteen fillers make 16 fields, and the o_que tag brings the request to 17,
    // which is refused.
    Variant dezessete{{"action", "gold"}};
    for (int i = 0; i < 15; ++i) {
        dezessete["k" + std::to_string(i)] = i;
    }
    ASSERT_EQ(dezessete.size() + 1, 17u);  // with "o_que"
    // A fraction, an array or a null is refused as a parameter whatever the action. A text or a
    // boolean gets past that check and fails only when value is read as a whole number.
    // 2000000000000001 fails there as well, while 2000000000000000 gets through and is judged by
    // the action, as the xp table further down shows.
    const std::vector<std::pair<Variant, std::string>> casos = {
        {dezessete, AdminService::BAD_REQUEST},
        {{{"action", "gold"}, {"value", 1.5}}, AdminService::BAD_PARAMETER},
        {{{"action", "gold"}, {"value", Variant::array({1})}}, AdminService::BAD_PARAMETER},
        {{{"action", "gold"}, {"target", nullptr}}, AdminService::BAD_PARAMETER},
        {{{"action", "gold"}, {"target", std::string(181, 'a')}}, AdminService::TEXT_TOO_LONG},
        {{{"action", "nada"}}, AdminService::DENIED},
        {{{"action", "gold"}, {"value", "10"}}, AdminService::NOT_INTEGER},
        {{{"action", "gold"}, {"value", true}}, AdminService::NOT_INTEGER},
        {{{"action", "gold"}, {"value", int64_t{2000000000000001}}}, AdminService::NOT_INTEGER},
    };
    for (const auto& [pedido, esperado] : casos) {
        EXPECT_EQ(mensagem(s.pedir(ada, pedido)), esperado) << pedido.dump();
    }
    // 180 characters still pass the shape.
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "gold"}, {"target", std::string(180, 'a')}})), AdminService::OFFLINE);
    EXPECT_TRUE(s.auditoria.linhas().empty()) << "refusals before the begin row write nothing";
    // A peer without a body has no administration.
    s.social.sessoes.push_back({99, ada.conta, -1, nullptr});
    // The session carries Ada's own account, so NO_SESSION is due to the missing body and not to a
    // lack of rights.
    EXPECT_EQ(s.servico.request(99, {{"action", "open"}}), AdminService::error(AdminService::NO_SESSION));
}

TEST(AdminService, the_target_is_found_by_name_in_any_case_or_by_character_id) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    const Quem bia = s.jogador("Bia", "", {5, 5});
    // Sets gold to 0, which it already is, just to learn which target was chosen. The name from
    // the answer's state and the message are joined into one text, so a single comparison checks
    // both. When no target is found there is no name, and the text begins with the bar.
    const auto alvo_de = [&](Variant pedido) {
        pedido["action"] = "gold";
        pedido["value"] = 0;
        const Variant r = s.pedir(ada, pedido);
        return engine::read_text(engine::read_dict(r, "state"), "name") + "|" + mensagem(r);
    };
    // A missing target and a blank one both mean the administrator.
    EXPECT_EQ(alvo_de({}), "Ada|Operação concluída.");
    EXPECT_EQ(alvo_de({{"target", "  "}}), "Ada|Operação concluída.");
    EXPECT_EQ(alvo_de({{"target", "bIA"}}), "Bia|Operação concluída.");
    // A character id works as digits in a text and as a number.
    EXPECT_EQ(alvo_de({{"target", std::to_string(bia.personagem)}}), "Bia|Operação concluída.");
    EXPECT_EQ(alvo_de({{"target", bia.personagem}}), "Bia|Operação concluída.");
    EXPECT_EQ(alvo_de({{"target", "Caio"}}), std::string("|") + AdminService::OFFLINE);
    // Read and world actions need no target online.
    EXPECT_TRUE(ok(s.pedir(ada, {{"action", "players"}, {"target", "Caio"}})));
    // The answer is about the unknown monster and not about Caio being offline, so the request got
    // past the target.
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "spawn"}, {"target", "Caio"}, {"id", "nada"}, {"value", 1}})),
              "Monstro não registrado.");
}

TEST(AdminService, a_dangerous_action_runs_only_with_its_own_fresh_token_from_the_same_character) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    const Quem bia = s.jogador("Bia", "", {5, 5});
    const Quem caio = s.jogador("Caio", "", {8, 5});
    const Variant kick_bia{{"action", "kick"}, {"target", "Bia"}};

    Variant r = s.pedir(ada, kick_bia);
    const std::string token = engine::read_text(r, "confirm");
    // The first request only brings back a question: a token of 32 hexadecimal digits, ok false
    // and no audit row.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(mensagem(r), "Confirmar kick — Bia — valor 0?");
    EXPECT_FALSE(ok(r));
    EXPECT_TRUE(s.auditoria.linhas().empty());

    // Another target with this token: a new token, nothing done.
    Variant outro{{"action", "kick"}, {"target", "Caio"}, {"confirm", token}};
    r = s.pedir(ada, outro);
    const std::string token2 = engine::read_text(r, "confirm");
    EXPECT_FALSE(token2.empty());
    EXPECT_NE(token2, token);
    // The token for Bia did not kick Caio. A token stands for one request, and a changed target
    // makes it a new one.
    EXPECT_TRUE(s.nucleo.desligados.empty());
    // The first token was replaced.
    Variant com_velho = kick_bia;
    com_velho["confirm"] = token;
    EXPECT_TRUE(engine::has_field(s.pedir(ada, com_velho), "confirm"));

    // Too late: 30.5 s after the token.
    Variant tarde = kick_bia;
    tarde["confirm"] = engine::read_text(s.pedir(ada, kick_bia), "confirm");
    s.os.manual_clock.advance_ms(30500);
    EXPECT_TRUE(engine::has_field(s.pedir(ada, tarde), "confirm"));

    // Another character of the same peer.
    Variant troca = kick_bia;
    troca["confirm"] = engine::read_text(s.pedir(ada, kick_bia), "confirm");
    // sessoes[0] belongs to Ada, the first player added. Caio's id plus 100 belongs to no
    // character made here, so the peer stays the same while its character changes.
    s.social.sessoes[0].personagem = caio.personagem + 100;
    EXPECT_TRUE(engine::has_field(s.pedir(ada, troca), "confirm"));
    // Ada's own character goes back in, or the good token below would be refused for the same
    // reason.
    s.social.sessoes[0].personagem = ada.personagem;

    // The good token, in time, once.
    Variant bom = kick_bia;
    bom["confirm"] = engine::read_text(s.pedir(ada, kick_bia), "confirm");
    // 29 s is accepted where 30.5 s was refused above, so the limit lies between the two.
    s.os.manual_clock.advance_ms(29000);
    r = s.pedir(ada, bom);
    EXPECT_TRUE(ok(r)) << r.dump();
    EXPECT_EQ(s.nucleo.desligados, std::vector<int>{bia.peer});
    EXPECT_TRUE(engine::has_field(s.pedir(ada, bom), "confirm")) << "a token serves once";
    // The repeated token was answered with a new question, which is still open for this peer.
    // forget has to drop it, or pending would not be empty.
    s.servico.forget(ada.peer);
    EXPECT_TRUE(s.servico.pending.empty());
}

TEST(AdminService, what_asks_for_confirmation) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    const Quem bia = s.jogador("Bia", "", {5, 5});
    // The level rows below start from 40.
    bia.corpo->stats()->level = 40;
    struct Caso {
        Variant pedido;
        bool pergunta;
    };
    // A level change asks once the rise reaches 100. Rows that do not ask are carried out, so the
    // order matters: 40 to 150 asks and changes nothing, 139 is a rise of 99 and is applied,
    // adding 100 to 139 asks, adding 60 gives 199, and removing 39 gives 160.
    const std::vector<Caso> casos = {
        {{{"action", "level"}, {"target", "Bia"}, {"value", 150}}, true},
        {{{"action", "level"}, {"target", "Bia"}, {"value", 139}}, false},
        {{{"action", "level"}, {"target", "Bia"}, {"mode", "add"}, {"value", 100}}, true},
        // The level the change would give is judged, not the raw value.
        {{{"action", "level"}, {"target", "Bia"}, {"mode", "add"}, {"value", 60}}, false},
        {{{"action", "level"}, {"target", "Bia"}, {"mode", "remove"}, {"value", 39}}, false},
        {{{"action", "spawn"}, {"id", "wolf"}, {"value", 21}}, true},
        {{{"action", "take"}, {"target", "Bia"}, {"id", "hp_potion"}, {"value", 1}}, true},
        {{{"action", "reset_skills"}, {"target", "Bia"}}, true},
        {{{"action", "world"}, {"field", "hour"}, {"value", 3}}, true},
        {{{"action", "kill"}, {"radius", 3}}, true},
        {{{"action", "remove"}, {"radius", 3}}, true},
        {{{"action", "gold"}, {"target", "Bia"}, {"value", 3}}, false},
    };
    for (const Caso& c : casos) {
        const Variant r = s.pedir(ada, c.pedido);
        EXPECT_EQ(engine::has_field(r, "confirm"), c.pergunta) << c.pedido.dump() << " -> " << r.dump();
    }
    // A level-200 character raised by one asks nothing.
    bia.corpo->stats()->level = 200;
    EXPECT_FALSE(engine::has_field(s.pedir(ada, {{"action", "level"}, {"target", "Bia"}, {"mode", "add"}, {"value", 1}}),
                                   "confirm"));
    for (const int64_t n : {0, 101}) {
        // The whole answer must be the error. 101 is well above the 21 that asks for confirmation,
        // yet it is refused outright, with no token.
        EXPECT_EQ(s.pedir(ada, {{"action", "spawn"}, {"id", "wolf"}, {"value", n}}), AdminService::error(AdminService::SPAWN_RANGE));
    }
}

TEST(AdminService, the_audit_rows_frame_every_mutating_action) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    s.jogador("Bia", "", {5, 5});
    // The target is typed in lower case and query has no use for gold, so the rows below can show
    // what is logged as sent and what is dropped.
    const Variant r = s.pedir(ada, {{"action", "gold"}, {"target", "bia"}, {"mode", "set"}, {"value", 300}, {"query", "x"}});
    ASSERT_TRUE(ok(r)) << r.dump();
    const std::vector<std::string> linhas = s.auditoria.linhas();
    ASSERT_EQ(linhas.size(), 2u);
    const Variant inicio = Variant::parse(linhas[0]);
    const Variant fim = Variant::parse(linhas[1]);
    EXPECT_EQ(engine::read_text(inicio, "action"), "BEGIN_gold");
    EXPECT_EQ(engine::read_text(fim, "action"), "gold");
    EXPECT_EQ(engine::read_text(fim, "target"), "bia") << "the text as sent";
    EXPECT_EQ(engine::read_int(fim, "account_id"), ada.conta);
    EXPECT_EQ(engine::read_int(fim, "character_id"), ada.personagem);
    // The begin row is written before anything happens, so its after state is empty while before
    // already holds the old gold.
    EXPECT_EQ(engine::read_dict(inicio, "after"), Variant::object());
    EXPECT_EQ(engine::read_int(engine::read_dict(inicio, "before"), "gold"), 0);
    const Variant depois = engine::read_dict(fim, "after");
    EXPECT_EQ(engine::read_int(depois, "gold"), 300);
    EXPECT_TRUE(engine::read_bool(depois, "success"));
    // Only mode and value remain: the target has its own field in the row, and query is left out.
    EXPECT_EQ(engine::read_dict(depois, "parameters"), Variant({{"mode", "set"}, {"value", 300}}));
    EXPECT_EQ(nlohmann::json(engine::read_dict(r, "state")), nlohmann::json(depois)) << "the answer's state is the row's";
    EXPECT_EQ(s.nucleo.salvos.size(), 1u);

    // A begin row that cannot be written cancels the action.
    s.auditoria.bloquear();
    EXPECT_EQ(s.pedir(ada, {{"action", "gold"}, {"target", "Bia"}, {"value", 5}}),
              AdminService::error(AdminService::AUDIT_FAILED));
    // A missing body gives -1, so a player who is gone cannot pass for one whose gold stayed at
    // 300.
    EXPECT_EQ(s.social.corpo_do_peer(3) ? dynamic_cast<Player*>(s.social.corpo_do_peer(3))->inventory()->gold : -1, 300);
}

TEST(AdminService, a_result_row_that_cannot_be_written_warns_without_undoing) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    // The save runs between the two rows: the trail breaks there.
    s.nucleo.ao_guardar = [&] { s.auditoria.bloquear(); };
    // The begin row is already written when the save blocks the trail, so the action is complete
    // by the time its result row fails. The answer stays ok, the 70 gold stays, and the warning is
    // the only sign.
    const Variant r = s.pedir(ada, {{"action", "gold"}, {"value", 70}});
    EXPECT_TRUE(ok(r)) << r.dump();
    EXPECT_EQ(engine::read_text(r, "audit_warning"), AdminService::AUDIT_WARNING);
    EXPECT_EQ(ada.corpo->inventory()->gold, 70);
    // The result row that failed is missing from the list in memory as well, so only the begin row
    // is there.
    ASSERT_EQ(AdminAudit::recent().size(), 1u);
    EXPECT_EQ(engine::read_text(AdminAudit::recent().front(), "action"), "BEGIN_gold");
}

TEST(AdminService, a_failed_action_or_save_rolls_the_target_back_and_is_audited) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    Player& eu = *ada.corpo;
    // Starting at 50 tells a rollback from gold that was cleared: after the failed save it must
    // read 50, not 900 or 0.
    eu.inventory()->add_gold(50);
    // A save that fails: the gold comes back.
    s.nucleo.falhar_guardar = true;
    Variant r = s.pedir(ada, {{"action", "gold"}, {"value", 900}});
    EXPECT_EQ(mensagem(r), AdminService::SAVE_FAILED);
    EXPECT_EQ(eu.inventory()->gold, 50);
    // The default is true, so an answer without the success field fails the check instead of
    // passing as a failure.
    EXPECT_FALSE(engine::read_bool(engine::read_dict(r, "state"), "success", true));
    // Saving works again, so the refusal of the give below is about space alone.
    s.nucleo.falhar_guardar = false;

    // A give the backpack cannot take whole leaves it as it was.
    const Variant mochila = eu.inventory()->to_save();
    // 10000 is within the limit of give, since 10001 is the count refused in a later table, so
    // only the space can fail. The whole saved backpack is compared, which would show even a
    // single bone left behind.
    r = s.pedir(ada, {{"action", "give"}, {"id", "bone"}, {"value", 10000}});
    EXPECT_EQ(mensagem(r), "Não há espaço; nenhum item foi concedido.");
    EXPECT_EQ(eu.inventory()->to_save(), mochila);
    const Variant fim = Variant::parse(s.auditoria.linhas().back());
    // A failed action is logged under its plain name, like one that worked; success in the after
    // state tells them apart.
    EXPECT_EQ(engine::read_text(fim, "action"), "give");
    EXPECT_FALSE(engine::read_bool(engine::read_dict(fim, "after"), "success", true));
}

TEST(AdminService, an_open_trade_guards_the_target_except_from_a_kick_which_closes_it) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    const Quem bia = s.jogador("Bia", "", {5, 5});
    // Bia is put into a trade by her character id, without a partner, which is enough for the gold
    // change to be refused.
    s.nucleo.trocas.insert(bia.personagem);
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "gold"}, {"target", "Bia"}, {"value", 1}})), AdminService::IN_TRADE);
    const Variant r = s.confirmado(ada, {{"action", "kick"}, {"target", "Bia"}});
    EXPECT_TRUE(ok(r)) << r.dump();
    // The kick must leave no trade behind for a character whose session is gone.
    EXPECT_TRUE(s.nucleo.trocas.empty());
    EXPECT_EQ(s.nucleo.desligados, std::vector<int>{bia.peer});
}

// --- the action families

struct Familia {
    const char* nome;
    Variant pedido;      // on the administrator unless it names a target
    std::string mensagem;
    // Both functions may be null, and rodar then skips that step. A row without conferir checks
    // the message alone.
    std::function<void(Player&)> preparar;
    std::function<void(const Player&)> conferir;
};

// Builds a new room for each row, so gold, levels and backpacks do not carry over. Ada is a
// SUPER_ADMIN, so no row fails for lack of rights. Requests go through pedir without a
// confirmation, so a row that raised the level by 100, for example, would get a question in place
// of its message.
void rodar(const std::vector<Familia>& casos) {
    for (const Familia& c : casos) {
        Sala s;
        const Quem ada = s.jogador("Ada", "SUPER_ADMIN", {10, 10});
        Player& eu = *ada.corpo;
        if (c.preparar) {
            c.preparar(eu);
        }
        const Variant r = s.pedir(ada, c.pedido);
        EXPECT_EQ(mensagem(r), c.mensagem) << c.nome << ": " << r.dump();
        if (c.conferir) {
            SCOPED_TRACE(c.nome);
            c.conferir(eu);
        }
    }
}

TEST(AdminActions, level_and_experience) {
    // Bounds are checked on the result, not on the number sent: 20 with -5 added is 15 and passes,
    // while 0 is refused and leaves level 1. For xp the number is a total from which the level is
    // worked out again, so 0 takes level 7 back to level 1. 2000000000000000 can still be read as
    // a number and is stopped by the limit of xp itself.
    rodar({
        {"level set", {{"action", "level"}, {"value", 10}}, AdminService::DONE, nullptr,
         [](const Player& p) {
             EXPECT_EQ(p.stats()->level, 10);
             EXPECT_EQ(p.stats()->experience, 0);
             EXPECT_EQ(p.stats()->health, p.stats()->max_health());
         }},
        {"level add -5", {{"action", "level"}, {"mode", "add"}, {"value", -5}}, AdminService::DONE,
         [](Player& p) { p.stats()->level = 20; }, [](const Player& p) { EXPECT_EQ(p.stats()->level, 15); }},
        {"level 0", {{"action", "level"}, {"value", 0}}, "Level permitido: 1–1000.", nullptr,
         [](const Player& p) { EXPECT_EQ(p.stats()->level, 1); }},
        {"level bad mode", {{"action", "level"}, {"mode", "give"}, {"value", 5}}, "Operação inválida.", nullptr, nullptr},
        {"xp set 0", {{"action", "xp"}, {"value", 0}}, AdminService::DONE,
         [](Player& p) { p.stats()->level = 7; p.stats()->experience = 3; },
         [](const Player& p) {
             EXPECT_EQ(p.stats()->level, 1);
             EXPECT_EQ(p.stats()->experience, 0);
         }},
        {"xp rebuilds the level", {{"action", "xp"}, {"value", 1}}, AdminService::DONE, nullptr,
         [](const Player& p) {
             EXPECT_EQ(p.stats()->level, 1);
             EXPECT_EQ(p.stats()->experience, 1);
         }},
        {"xp negative", {{"action", "xp"}, {"value", -1}}, "XP total fora do limite administrativo.", nullptr, nullptr},
        {"xp remove below 0", {{"action", "xp"}, {"mode", "remove"}, {"value", 1}}, "XP total fora do limite administrativo.",
         nullptr, nullptr},
        {"xp above the ceiling", {{"action", "xp"}, {"value", int64_t{2000000000000000}}},
         "XP total fora do limite administrativo.", nullptr, nullptr},
    });
}

TEST(AdminActions, a_lower_level_moves_pieces_it_cannot_wear_to_the_backpack_or_refuses_whole) {
    // Raises the level to 50 before equipping, then checks that the helmet is really on. An ASSERT
    // inside a lambda leaves only the lambda, so a failure here marks the test as failed but rodar
    // still goes on with the row.
    const auto vestir = [](Player& p) {
        p.stats()->level = 50;
        // The cast gives null when the item is not a piece of equipment, and the ASSERT after it
        // catches that.
        auto elmo = std::dynamic_pointer_cast<const EquipmentData>(
            Definitions::of(*p.get_tree()).items().item("iron_helmet"));
        ASSERT_TRUE(elmo);
        p.equipment()->equip(elmo, p.character_class_data.get(), 50);
        ASSERT_TRUE(p.equipment()->item_in(EquipmentData::Slot::HEAD));
    };
    rodar({
        {"moved", {{"action", "level"}, {"value", 10}}, AdminService::DONE, vestir,
         [](const Player& p) {
             EXPECT_FALSE(p.equipment()->item_in(EquipmentData::Slot::HEAD));
             EXPECT_EQ(quantos(p, "iron_helmet"), 1);
             EXPECT_EQ(p.stats()->level, 10);
         }},
        {"full backpack",
         {{"action", "level"}, {"value", 10}},
         "Mochila sem espaço para equipamento incompatível.",
         [&](Player& p) {
             vestir(p);
             const auto osso = Definitions::of(*p.get_tree()).items().item("bone");
             // add answers 0 as long as all 100 bones fit; the first other answer ends the loop
             // with the backpack full. With a slot left free the helmet could move there and the
             // row would not be refused.
             while (p.inventory()->add(osso, 100) == 0) {
             }
         },
         [](const Player& p) {
             // The refusal is whole: the helmet is still worn, no copy of it lies in the backpack,
             // and the level is 50 again.
             EXPECT_TRUE(p.equipment()->item_in(EquipmentData::Slot::HEAD));
             EXPECT_EQ(quantos(p, "iron_helmet"), 0);
             EXPECT_EQ(p.stats()->level, 50);
         }},
    });
}

TEST(AdminActions, gold_heal_give_and_take) {
    // Gold may end anywhere from 0 to 2000000000, both included, and it is the result that counts:
    // 10 with 11 removed is refused and stays 10. Health set to 0 becomes 1, while mana may really
    // be 0. Coins cannot be handed out with give, which refuses the id gold.
    rodar({
        {"gold add", {{"action", "gold"}, {"mode", "add"}, {"value", 100}}, AdminService::DONE, nullptr,
         [](const Player& p) { EXPECT_EQ(p.inventory()->gold, 100); }},
        {"gold set max", {{"action", "gold"}, {"value", 2000000000}}, AdminService::DONE, nullptr,
         [](const Player& p) { EXPECT_EQ(p.inventory()->gold, 2000000000); }},
        {"gold over max", {{"action", "gold"}, {"value", 2000000001}}, "Gold fora do limite.", nullptr,
         [](const Player& p) { EXPECT_EQ(p.inventory()->gold, 0); }},
        {"gold remove too much", {{"action", "gold"}, {"mode", "remove"}, {"value", 11}}, "Gold fora do limite.",
         [](Player& p) { p.inventory()->add_gold(10); }, [](const Player& p) { EXPECT_EQ(p.inventory()->gold, 10); }},
        {"gold negative", {{"action", "gold"}, {"value", -1}}, "Gold fora do limite.", nullptr, nullptr},
        {"heal hp 0", {{"action", "heal"}, {"field", "hp"}, {"value", 0}}, AdminService::DONE, nullptr,
         [](const Player& p) { EXPECT_EQ(p.stats()->health, 1); }},
        {"heal mana 0", {{"action", "heal"}, {"field", "mana"}, {"value", 0}}, AdminService::DONE, nullptr,
         [](const Player& p) {
             EXPECT_EQ(p.stats()->mana, 0);
             // Only mana was named, so health must still be full.
             EXPECT_EQ(p.stats()->health, p.stats()->max_health());
         }},
        {"heal full", {{"action", "heal"}, {"value", 0}, {"full", true}}, AdminService::DONE,
         [](Player& p) { p.stats()->health = 3; p.stats()->mana = 0; },
         [](const Player& p) {
             EXPECT_EQ(p.stats()->health, p.stats()->max_health());
             EXPECT_EQ(p.stats()->mana, p.stats()->max_mana());
         }},
        {"heal bad field", {{"action", "heal"}, {"field", "alma"}}, "HP/Mana inválidos.", nullptr, nullptr},
        {"heal negative", {{"action", "heal"}, {"value", -2}}, "HP/Mana inválidos.", nullptr, nullptr},
        {"give", {{"action", "give"}, {"id", "hp_potion"}, {"value", 30}}, AdminService::DONE, nullptr,
         [](const Player& p) { EXPECT_EQ(quantos(p, "hp_potion"), 30); }},
        {"give gold", {{"action", "give"}, {"id", "gold"}, {"value", 30}}, "Item/quantidade inválidos. Para moedas use Gold.",
         nullptr, [](const Player& p) { EXPECT_EQ(p.inventory()->gold, 0); }},
        {"give unknown", {{"action", "give"}, {"id", "nada"}, {"value", 1}}, "Item/quantidade inválidos. Para moedas use Gold.",
         nullptr, nullptr},
        {"give 10001", {{"action", "give"}, {"id", "bone"}, {"value", 10001}}, "Item/quantidade inválidos. Para moedas use Gold.",
         nullptr, nullptr},
    });
}

TEST(AdminActions, take_removes_from_the_first_stacks_and_refuses_more_than_there_is) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {2, 2});
    const auto pocao = Definitions::of(s.tree).items().item("hp_potion");
    ada.corpo->inventory()->add(pocao, 5);
    // Six out of five is refused without taking any, and four out of five then leaves one. take
    // asks for confirmation, so both requests go through confirmado.
    EXPECT_EQ(mensagem(s.confirmado(ada, {{"action", "take"}, {"id", "hp_potion"}, {"value", 6}})),
              "Quantidade indisponível na mochila.");
    EXPECT_EQ(quantos(*ada.corpo, "hp_potion"), 5);
    EXPECT_TRUE(ok(s.confirmado(ada, {{"action", "take"}, {"id", "hp_potion"}, {"value", 4}})));
    EXPECT_EQ(quantos(*ada.corpo, "hp_potion"), 1);
}

TEST(AdminActions, skills_and_skulls) {
    // The time on the room's clock, to which the rows add their durations: a red skull sent
    // without seconds ends 300 s later, and a green one with 60 ends at agora + 60.
    const double agora = 1'700'000'000.0;
    rodar({
        {"skill", {{"action", "skill"}, {"skill", 2}, {"value", 12}, {"points", 3}}, AdminService::DONE, nullptr,
         [](const Player& p) {
             EXPECT_EQ(p.skills()->level(SkillsComponent::Skill::MAGIC), 12);
             EXPECT_EQ(p.skills()->points(SkillsComponent::Skill::MAGIC), 3);
             // MELEE still being 1 shows that only the skill asked for has changed.
             EXPECT_EQ(p.skills()->level(SkillsComponent::Skill::MELEE), 1);
         }},
        {"skill 4", {{"action", "skill"}, {"skill", 4}, {"value", 12}}, "Skill 0–3; level 1–100.", nullptr, nullptr},
        {"skill level 101", {{"action", "skill"}, {"skill", 0}, {"value", 101}}, "Skill 0–3; level 1–100.", nullptr, nullptr},
        {"skill too many points", {{"action", "skill"}, {"skill", 0}, {"value", 2}, {"points", 1000000}},
         "Progresso deve ser menor que o próximo level.", nullptr,
         [](const Player& p) { EXPECT_EQ(p.skills()->level(SkillsComponent::Skill::MELEE), 1) << "rolled back"; }},
        {"skull red", {{"action", "skull"}, {"value", 3}}, AdminService::DONE, nullptr,
         [agora](const Player& p) {
             EXPECT_EQ(p.pvp().pk, PvpState::RED);
             // The kill count is set along with the colour, although the request names only the
             // skull.
             EXPECT_EQ(p.pvp().kills, 3);
             EXPECT_DOUBLE_EQ(p.pvp().pk_until, agora + 300);
         }},
        // GREEN is the list of voluntary attacks: no crime, no hidden kill count.
        {"skull green", {{"action", "skull"}, {"value", 5}, {"seconds", 60}}, AdminService::DONE, nullptr,
         [agora](const Player& p) {
             EXPECT_EQ(p.pvp().pk, PvpState::NONE);
             EXPECT_EQ(p.pvp().kills, 0);
             EXPECT_DOUBLE_EQ(p.pvp().pk_until, 0.0);
             ASSERT_EQ(p.pvp().green.size(), 1u);
             // The map keeps the time at which the entry ends, not how long it lasts, so 60
             // seconds appears as agora + 60.
             EXPECT_DOUBLE_EQ(p.pvp().green.at("admin:test"), agora + 60);
         }},
        {"skull 6", {{"action", "skull"}, {"value", 6}}, "Skull inválida.", nullptr, nullptr},
        {"skull 0 s", {{"action", "skull"}, {"value", 1}, {"seconds", 0}}, "Duração inválida.", nullptr, nullptr},
        {"pk_timer 0",
         {{"action", "pk_timer"}, {"value", 0}},
         AdminService::DONE,
         [](Player& p) {
             // The colour, the kills and a green entry far in the future are all filled in, since
             // a timer of 0 has to clear the three together.
             p.pvp().pk = PvpState::RED;
             p.pvp().kills = 3;
             p.pvp().green["x"] = 1e12;
         },
         [](const Player& p) {
             EXPECT_EQ(p.pvp().pk, PvpState::NONE);
             EXPECT_EQ(p.pvp().kills, 0);
             EXPECT_TRUE(p.pvp().green.empty());
         }},
        {"pk_timer too long", {{"action", "pk_timer"}, {"value", 604801}}, "Timer permitido: 0–604800 segundos.", nullptr, nullptr},
    });
}

TEST(AdminActions, powers_apply_to_oneself_only) {
    Sala s;
    const Quem ada = s.jogador("Ada", "GAME_MASTER", {10, 10});
    s.jogador("Bia", "", {5, 5});
    // speed gives one text for both mistakes: 300 is within range, and aiming it at Bia still
    // brings the range message. god has separate texts for another target and for a bad value. The
    // refused rows come first, so the marks checked below come from the last three.
    const std::vector<std::pair<Variant, std::string>> casos = {
        {{{"action", "speed"}, {"value", 300}, {"target", "Bia"}}, "Speed pessoal: 1–10000; 0 restaura o padrão."},
        {{{"action", "god"}, {"value", 1}, {"target", "Bia"}}, "Modos de teste só podem ser aplicados a si próprio."},
        {{{"action", "god"}, {"value", 2}}, "Use 0 ou 1."},
        {{{"action", "speed"}, {"value", 10001}}, "Speed pessoal: 1–10000; 0 restaura o padrão."},
        {{{"action", "god"}, {"value", 1}}, AdminService::DONE},
        {{{"action", "ignore_aggro"}, {"value", 1}}, AdminService::DONE},
        {{{"action", "speed"}, {"value", 300}}, AdminService::DONE},
    };
    for (const auto& [pedido, esperado] : casos) {
        EXPECT_EQ(mensagem(s.pedir(ada, pedido)), esperado) << pedido.dump();
    }
    EXPECT_EQ(ada.corpo->get_meta("admin_god"), Variant(true));
    EXPECT_EQ(ada.corpo->get_meta("admin_ignore_aggro"), Variant(true));
    EXPECT_EQ(ada.corpo->get_meta("admin_speed_value"), Variant(300));
    EXPECT_TRUE(s.nucleo.salvos.empty()) << "marks are never saved";
    EXPECT_TRUE(ok(s.pedir(ada, {{"action", "speed"}, {"value", 0}})));
    // Going back to the normal speed leaves the mark in place with 0 instead of removing it, so
    // whoever reads it must take 0 as no change.
    EXPECT_EQ(ada.corpo->get_meta("admin_speed_value"), Variant(0));
}

TEST(AdminActions, invisibility_frees_the_cell_and_reappears_only_on_a_free_one) {
    Sala s;
    const Quem ada = s.jogador("Ada", "GAME_MASTER", {10, 10});
    s.passo();
    engine::Node* mapa = s.m.mapa;
    // Ada has to hold the cell first, or finding it empty after she vanishes would show nothing.
    ASSERT_EQ(Grid::ocupante(mapa, {10, 10}), ada.corpo);
    EXPECT_TRUE(ok(s.pedir(ada, {{"action", "invisible"}, {"value", 1}})));
    EXPECT_EQ(ada.corpo->get_meta("admin_invisible"), Variant(true));
    EXPECT_EQ(Grid::ocupante(mapa, {10, 10}), nullptr);
    // Every cell within 8 rings is walled: no way back.
    for (int y = 2; y <= 18; ++y) {
        // From 2 to 18 is 8 cells to each side of 10, a block of 17 by 17 that includes the cell
        // she stood on.
        for (int x = 2; x <= 18; ++x) {
            s.m.parede({x, y});
        }
    }
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "invisible"}, {"value", 0}})), "Sem tile livre para reaparecer.");
    // The refusal must leave her invisible, not visible without a cell of her own.
    EXPECT_EQ(ada.corpo->get_meta("admin_invisible"), Variant(true));
}

TEST(AdminActions, teleport_settles_on_the_cell_or_next_to_it) {
    Sala s;
    const Quem ada = s.jogador("Ada", "GAME_MASTER", {10, 10});
    const Quem bia = s.jogador("Bia", "", {3, 3});
    s.passo();
    EXPECT_TRUE(ok(s.pedir(ada, {{"action", "teleport"}, {"x", 20}, {"y", 21}})));
    // The cell is free, so she lands on it exactly.
    EXPECT_EQ(Grid::celula_logica_de(ada.corpo), Celula(20, 21));
    // No cell: the target comes next to the administrator.
    EXPECT_TRUE(ok(s.pedir(ada, {{"action", "teleport"}, {"target", "Bia"}})));
    // Ada stands on 20, 21 herself, so Bia ends one cell away from it.
    EXPECT_EQ(Grid::distancia(Grid::celula_logica_de(bia.corpo), {20, 21}), 1);
    // "goto" puts the administrator next to the target, audited as a teleport.
    EXPECT_TRUE(ok(s.pedir(ada, {{"action", "teleport"}, {"target", "Bia"}, {"x", 3}, {"y", 3}})));
    EXPECT_TRUE(ok(s.pedir(ada, {{"action", "goto"}, {"target", "Bia"}})));
    // Bia was moved to 3, 3 just before, which gives a known cell to measure from. That cell is
    // taken, so Ada ends beside it.
    EXPECT_EQ(Grid::distancia(Grid::celula_logica_de(ada.corpo), {3, 3}), 1);
    EXPECT_EQ(engine::read_text(Variant::parse(s.auditoria.linhas().back()), "action"), "teleport");
    // There are two refusals for a bad place: 100001 is out of range as a number, while 500, 500
    // is a valid pair with no free tile there.
    const std::vector<std::pair<Variant, std::string>> recusas = {
        {{{"action", "teleport"}, {"x", 100001}, {"y", 1}}, "Coordenadas inválidas."},
        {{{"action", "teleport"}, {"x", 500}, {"y", 500}}, "Não há tile livre nesse destino."},
        {{{"action", "teleport"}, {"region", 0}}, "Região inválida."},
    };
    for (const auto& [pedido, esperado] : recusas) {
        EXPECT_EQ(mensagem(s.pedir(ada, pedido)), esperado) << pedido.dump();
    }
}

TEST(AdminActions, spawn_fills_rings_from_the_origin_outside_protection_and_the_actor) {
    Sala s;
    const Quem ada = s.jogador("Ada", "GAME_MASTER", {10, 10});
    s.passo();
    // A protection zone over the three cells right of the administrator.
    s.m.mapa->set_meta("zonas", Variant::array({{{"x", 11}, {"y", 9}, {"w", 1}, {"h", 3}, {"pz", true}}}));
    const Variant r = s.pedir(ada, {{"action", "spawn"}, {"id", "wolf"}, {"value", 5}});
    EXPECT_EQ(mensagem(r), "wolf × 5 criados.");
    s.passo();
    std::vector<Celula> celulas;
    for (Monster* m : s.monstros()) {
        // The mark holds the peer of the administrator who made the monster.
        EXPECT_EQ(m->get_meta("admin_spawn"), Variant(ada.peer));
        celulas.push_back(Grid::celula_logica_de(m));
    }
    // The first ring around 10, 10 has eight cells. The zone takes the three at x 11, and the five
    // left are filled row by row from the top. The centre is absent because Ada stands there.
    const std::vector<Celula> esperadas = {{9, 9}, {10, 9}, {9, 10}, {9, 11}, {10, 11}};
    EXPECT_EQ(celulas, esperadas);

    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "spawn"}, {"id", "unicorn"}, {"value", 1}})), "Monstro não registrado.");
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "spawn"}, {"id", "wolf"}, {"value", 1}, {"x", -100001}})),
              "Coordenadas inválidas.");
    // 200, 200 passes the coordinate check, unlike -100001 above, and fails only when a free cell
    // is looked for.
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "spawn"}, {"id", "wolf"}, {"value", 1}, {"x", 200}, {"y", 200}})),
              "Área sem espaço livre fora de proteção.");
}

TEST(AdminActions, the_global_limit_counts_every_administration_monster) {
    Sala s;
    const Quem ada = s.jogador("Ada", "GAME_MASTER", {10, 10});
    for (int i = 0; i < 198; ++i) {
        auto m = std::make_unique<Monster>();
        m->set_meta("admin_spawn", 77);
        // m is empty after the move, as the map now owns the monster, so the group is added
        // through the pointer that add_child returns.
        s.m.mapa->add_child(std::move(m))->add_to_group("monster");
    }
    // 198 and 5 make 203, so the whole request is refused instead of being cut down to the two
    // that fit. The 2 asked for next reach exactly 200 and pass.
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "spawn"}, {"id", "wolf"}, {"value", 5}})),
              "Limite global: 200 monstros administrativos. Remova os anteriores.");
    EXPECT_TRUE(ok(s.pedir(ada, {{"action", "spawn"}, {"id", "wolf"}, {"value", 2}})));
}

TEST(AdminActions, kill_credits_the_administrator_and_remove_takes_only_what_was_selected) {
    Sala s;
    const Quem ada = s.jogador("Ada", "GAME_MASTER", {10, 10});
    s.passo();
    ASSERT_TRUE(ok(s.pedir(ada, {{"action", "spawn"}, {"id", "wolf"}, {"value", 3}})));
    s.passo();
    std::vector<Monster*> lobos = s.monstros();
    ASSERT_EQ(lobos.size(), 3u);
    // The id names a single wolf, so the kill below can be shown to spare the others.
    const int64_t id = s.social.id_de(*lobos[0]);

    EXPECT_EQ(mensagem(s.confirmado(ada, {{"action", "kill"}, {"radius", 31}})), "Raio máximo: 30 SQMs.");
    // Without an entity, a radius or the spawned flag nothing is selected, and an empty selection
    // is refused instead of meaning all monsters.
    EXPECT_EQ(mensagem(s.confirmado(ada, {{"action", "kill"}})), "Selecione entre 1 e 100 monstros.");
    // Level and experience are folded into one number, because a kill may raise the level and
    // start experience again from a lower value. A level weighs 1000000, so a rise still shows as
    // growth after such a drop.
    const int64_t xp_antes = ada.corpo->stats()->experience + ada.corpo->stats()->level * 1000000;
    EXPECT_TRUE(ok(s.confirmado(ada, {{"action", "kill"}, {"entity", id}})));
    EXPECT_FALSE(lobos[0]->is_alive());
    EXPECT_TRUE(lobos[1]->is_alive());
    EXPECT_GT(ada.corpo->stats()->experience + ada.corpo->stats()->level * 1000000, xp_antes) << "the kill is credited";

    // spawned picks monsters by their administration mark, without a radius or an id.
    EXPECT_TRUE(ok(s.confirmado(ada, {{"action", "remove"}, {"spawned", true}})));
    s.passo();
    EXPECT_TRUE(s.monstros().empty());
    // With the wolves gone the same request selects nothing, so it is refused like the empty kill
    // above.
    EXPECT_EQ(mensagem(s.confirmado(ada, {{"action", "remove"}, {"spawned", true}})), "Selecione entre 1 e 100 monstros.");
}

TEST(AdminActions, world_sets_the_clock_within_its_ranges) {
    Sala s;
    const Quem ada = s.jogador("Ada", "ADMIN", {10, 10});
    // The tree owns the clock; relogio is only a pointer to it and holds good while s.tree lives.
    auto* relogio = s.tree.get_root()->add_child(std::make_unique<TimeOfDay>());
    const std::vector<std::pair<Variant, std::string>> casos = {
        {{{"action", "world"}, {"field", "hour"}, {"value", 25}}, "Hora: 0–23."},
        {{{"action", "world"}, {"field", "scale"}, {"value", 0}}, "Escala: 1–20."},
        {{{"action", "world"}, {"field", "dia"}, {"value", 1}}, "Campo inválido."},
    };
    for (const auto& [pedido, esperado] : casos) {
        // World changes ask for a token, so even the bad values go through confirmado to reach
        // their own message.
        EXPECT_EQ(mensagem(s.confirmado(ada, pedido)), esperado) << pedido.dump();
    }
    EXPECT_TRUE(ok(s.confirmado(ada, {{"action", "world"}, {"field", "hour"}, {"value", 3}})));
    EXPECT_DOUBLE_EQ(relogio->hora(), 3.0);
    EXPECT_TRUE(ok(s.confirmado(ada, {{"action", "world"}, {"field", "scale"}, {"value", 20}})));
    // The scale is kept in the world rules and not in the clock, so it is read from there.
    EXPECT_DOUBLE_EQ(Definitions::of(s.tree).world_rules()->world_time_scale, 20.0);
    // A clock file that cannot be written: everything goes back.
    const std::filesystem::path arquivo = s.os.user_data / TimeOfDay::ARQUIVO;
    std::filesystem::remove(arquivo);
    // A folder under the clock file's own name makes the save fail. The real file is removed
    // first, because a folder cannot be made where a file stands.
    ASSERT_TRUE(engine::files::make_dirs(arquivo));
    EXPECT_EQ(mensagem(s.confirmado(ada, {{"action", "world"}, {"field", "running"}, {"value", 0}})),
              "Não foi possível salvar o relógio.");
    // The clock was stopped before the save was tried, so it has to be running again, with the
    // hour still at the 3 set earlier.
    EXPECT_TRUE(relogio->correndo);
    EXPECT_DOUBLE_EQ(relogio->hora(), 3.0);
}

TEST(AdminActions, kick_refuses_oneself_and_saves_the_victim_first) {
    Sala s;
    const Quem ada = s.jogador("Ada", "MODERATOR", {10, 10});
    const Quem bia = s.jogador("Bia", "", {5, 5});
    // A kick without a target means oneself, and that is refused.
    EXPECT_EQ(mensagem(s.confirmado(ada, {{"action", "kick"}})), "Use Deslogar para sair da própria sessão.");
    s.nucleo.falhar_guardar = true;
    EXPECT_EQ(mensagem(s.confirmado(ada, {{"action", "kick"}, {"target", "Bia"}})), "Não foi possível salvar o jogador.");
    // The failed save stops the kick before the disconnect, so the victim stays in the game and no
    // progress is lost.
    EXPECT_TRUE(s.nucleo.desligados.empty());
    s.nucleo.falhar_guardar = false;
    EXPECT_TRUE(ok(s.confirmado(ada, {{"action", "kick"}, {"target", "Bia"}})));
    // The last save is the victim's, not the administrator's.
    EXPECT_EQ(s.nucleo.salvos.back(), bia.peer);
    EXPECT_EQ(s.nucleo.desligados, std::vector<int>{bia.peer});
}

// --- read actions

TEST(AdminService, players_searches_every_row_by_name_id_or_account_up_to_100) {
    Sala s;
    const Quem ada = s.jogador("Ada", "MODERATOR", {10, 10});
    int64_t conta_de_bia = -1;
    // 110 characters are more than the 100 rows an answer may hold. The suffix counts in base 26:
    // 0 gives aa, 26 gives ba and 109 gives ef.
    for (int i = 0; i < 110; ++i) {
        const std::string sufixo{static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
        const int64_t conta = s.loja->entrar_google("sub-x" + sufixo, "x" + sufixo + "@e.com");
        ASSERT_GT(s.loja->criar_personagem(conta, "Heroi" + sufixo, "knight"), 0) << sufixo;
        // Keeps the account of the first character only, Heroiaa, which the search by account
        // looks for.
        conta_de_bia = i == 0 ? conta : conta_de_bia;
    }
    EXPECT_EQ(engine::read_array(s.pedir(ada, {{"action", "players"}}), "players").size(), 100u);
    // Only the suffixes ba to bz begin with b, which makes 26. All of them were made after the
    // first 26 characters, and the query is in capitals, so case does not matter.
    EXPECT_EQ(engine::read_array(s.pedir(ada, {{"action", "players"}, {"query", "HEROIB"}}), "players").size(), 26u);
    const Variant da_conta =
        engine::read_array(s.pedir(ada, {{"action", "players"}, {"query", std::to_string(conta_de_bia)}}), "players");
    ASSERT_FALSE(da_conta.empty());
    // Other rows could match the same digits in an id of their own, so only the last row is
    // checked.
    EXPECT_EQ(engine::read_text(da_conta[da_conta.size() - 1], "name"), "Heroiaa");
    // With true as the default, a row without the online field fails here instead of passing for
    // offline.
    EXPECT_FALSE(engine::read_bool(da_conta[da_conta.size() - 1], "online", true));
    const Variant por_id =
        engine::read_array(s.pedir(ada, {{"action", "players"}, {"query", std::to_string(ada.personagem)}}), "players");
    bool online = false;
    // The digits of Ada's id may match more than one row, so the loop looks for the one that has
    // her id and is online, wherever it stands.
    for (const Variant& l : por_id) {
        online = online || (engine::read_int(l, "character_id") == ada.personagem && engine::read_bool(l, "online"));
    }
    EXPECT_TRUE(online);
}

TEST(AdminService, inspect_reads_a_cell_within_reach) {
    Sala s;
    const Quem ada = s.jogador("Ada", "MODERATOR", {10, 10});
    s.passo();
    // From x 10 to x 41 is 31 cells, which is too far. An empty cell nearby gets a different
    // answer, so the two cases can be told apart.
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "inspect"}, {"x", 41}, {"y", 10}})), AdminService::OUT_OF_REACH);
    EXPECT_EQ(mensagem(s.pedir(ada, {{"action", "inspect"}, {"x", 12}, {"y", 12}})), AdminService::NOTHING_TO_INSPECT);
    const Variant eu = s.pedir(ada, {{"action", "inspect"}, {"x", 10}, {"y", 10}});
    EXPECT_EQ(engine::read_text(engine::read_dict(eu, "inspect"), "name"), "Ada");
    const Variant aberto = s.pedir(ada, {{"action", "open"}});
    EXPECT_EQ(engine::read_text(aberto, "role"), "MODERATOR");
    EXPECT_EQ(engine::read_text(aberto, "self"), "Ada");
    EXPECT_FALSE(engine::read_array(aberto, "items").empty());
    EXPECT_EQ(engine::read_array(aberto, "monsters").size(), 38u);
    // Ada is the only player made in this room.
    EXPECT_EQ(engine::read_int(engine::read_dict(aberto, "dashboard"), "characters_online"), 1);
}

}  // namespace

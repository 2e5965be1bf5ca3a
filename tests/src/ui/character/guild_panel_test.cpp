/*
 * Drives the guild panel with real clicks, typing and touches, with both ends of its conversation
 * held by the test. Server replies are built as variants, mostly by `estado_da_guilda`, and
 * emitted on the tree's own network by `responder`; what the panel sends ends up in the list of a
 * recording door, where `pedidos_desde` reads it from a mark taken before the action. The panel's
 * notice, rows, dialogs and labels are then compared with what the reply allowed. No server
 * answers by itself, so a request changes nothing on screen until the test sends the next reply.
 * The last two tests save pictures for a person to look at.
 */
#include "src/ui/character/guild_panel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/utf8.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/spin_box.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/guild_rules.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"
#include "tests/src/ui/hud/porta_que_anota.hpp"

namespace {

using engine::Variant;

// One guild member as the test lays it out; the server's flags for a viewer
// come from the shared rules, as the server computes them.
struct Membro {
    // Sent as "character_id", and also the key by which the tests find a member's row and the
    // target of a request.
    int64_t id;
    const char* nome;
    int64_t nivel;
    const char* classe;
    // The role id as the rules and the server's messages spell it, not the translated name shown
    // to the player.
    const char* papel;
    bool online;
};
// One member for each role, from the leader down. Two share level 30 and two are mages, so that a
// search by level or by class has more than one right answer.
const Membro MEMBROS[] = {
    {1, "Ana", 30, "knight", "leader", true},        {2, "Bruno", 41, "mage", "vice_leader", true},
    {3, "Caio", 12, "archer", "administrator", false}, {4, "Duda", 30, "mage", "member", true},
    {5, "Eva", 3, "knight", "new_member", false},
};

// An id that is not in the table yields Ana, the leader, so a mistyped id in a case does not stop
// the test but makes it run with the leader's rights.
const Membro& membro(int64_t id) {
    for (const Membro& m : MEMBROS) {
        if (m.id == id) {
            return m;
        }
    }
    return MEMBROS[0];
}

// The "guild_state" the server sends to member `eu` of the guild holding
// `ids` (in the server's order), with `ouro` in the bank and `historico`.
Variant estado_da_guilda(int64_t eu, std::vector<int64_t> ids = {1, 2, 3, 4, 5}, int64_t ouro = 1000,
                         Variant historico = Variant::array()) {
    // The viewer's role comes from the table and not from `ids`, so the permissions are right even
    // for a list that leaves the viewer out.
    const std::string meu = membro(eu).papel;
    Variant membros = Variant::array();
    for (const int64_t id : ids) {
        const Membro& m = membro(id);
        // The viewer is left out first, whatever the role; every flag below except the transfer
        // builds on this one. Promoting and demoting also need an empty refusal text, so the
        // leader may remove a new member but gets no demotion for them.
        const bool manejavel = id != eu && GuildRules::can_manage(meu, m.papel);
        membros.push_back({{"character_id", m.id},
                           {"name", m.nome},
                           {"level", m.nivel},
                           {"class", m.classe},
                           {"role", m.papel},
                           {"online", m.online},
                           {"can_promote", manejavel && GuildRules::role_change_refusal(meu, m.papel, true).empty()},
                           {"can_demote", manejavel && GuildRules::role_change_refusal(meu, m.papel, false).empty()},
                           {"can_remove", manejavel},
                           {"can_transfer", meu == GuildRules::ROLE_LEADER && id != eu}});
    }
    const bool banco = GuildRules::can_view_bank(meu);
    const bool ve_historico = GuildRules::can_view_history(meu);
    // What the viewer may not see is still sent in a neutral form: the gold as -1 and the history
    // as an empty list. A member with 1000 in the bank therefore gets -1, and the panel has to
    // turn that into words rather than print it.
    return {{"o_que", "guild_state"},
            {"guild",
             {{"id", 7},
              {"name", "Lobos do Norte"},
              {"tag", "LDN"},
              {"leader", 1},
              {"role", meu},
              {"gold", banco ? ouro : -1},
              {"permissions",
               {{"invite", GuildRules::can_invite(meu)},
                {"bank", banco},
                {"history", ve_historico},
                {"transfer", meu == GuildRules::ROLE_LEADER}}},
              {"members", std::move(membros)},
              {"history", ve_historico ? std::move(historico) : Variant::array()}}},
            {"invitations", Variant::array()}};
}

// Headings are drawn in capitals, so a test that looks one up by its text has to raise the
// translated words in the same way, accented letters included.
std::string alto(std::string_view chave) { return engine::utf8::to_upper(UiLocale::text(chave)); }

// A game with a guild panel of 800 by 600 on a layer of its own, and helpers that act as the
// player's hands and as the server. An ASSERT inside a helper leaves just that helper, so the test
// goes on after it with the step not done.
class Guilda : public ::testing::Test {
protected:
    Guilda() {
        auto* camada = j.p.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Guilda", 20));
        auto* fundo = camada->add_child(std::make_unique<engine::Control>("Fundo"));
        fundo->set_size({800, 600});
        auto nova = std::make_unique<teste::PortaQueAnota>();
        // The address is taken before the door is moved into the player, which owns it from then
        // on; the pointer stays good while the player keeps this door. The door is in place before
        // the panel exists, so whatever the panel asks for is recorded from its start.
        porta = nova.get();
        j.jogador->usar_pedidos(std::move(nova));
        painel = fundo->add_child(std::make_unique<GuildPanel>());
        painel->set_size({800, 600});
        j.quadros(1);
    }

    // A reply as the server sends it, through the tree's own network.
    void responder(const Variant& r) {
        Rede* rede = Rede::de(*painel);
        ASSERT_NE(rede, nullptr);
        // Emitting the signal directly takes the same way into the panel as a reply from the
        // network, and the frame after it lets the redraw settle before anything is read or
        // clicked.
        rede->social_respondeu.emit(r);
        j.quadros(1);
    }
    void escrever(engine::LineEdit& campo, const std::string& texto) {
        // The click gives the field the focus that typed text needs. The text arrives as one
        // event, so the field's change handling sees it whole and not letter by letter.
        j.clicar(campo);
        j.p.hub->feed(engine::InputEvent::typed(texto));
        j.quadros(1);
    }
    void tecla(int scancode, bool ctrl = false) {
        engine::InputEvent e = engine::InputEvent::key(scancode, true);
        e.ctrl = ctrl;
        j.p.hub->feed(e);
        // The release follows at once with the same modifiers; without it the hub would go on
        // treating the key as held.
        e.pressed = false;
        j.p.hub->feed(e);
    }
    // What the field held is selected and erased, then `texto` typed.
    void substituir(engine::LineEdit& campo, const std::string& texto) {
        j.clicar(campo);
        tecla(engine::keys::A, true);
        tecla(engine::keys::BACKSPACE);
        j.quadros(1);
        // For an empty text the erased field is already the result, as in the search for "", so no
        // typing event is sent.
        if (!texto.empty()) {
            escrever(campo, texto);
        }
    }
    // Checks that the control exists and can be seen before pressing it, because a click at the
    // place of a hidden control would land on whatever is there instead.
    void clicar(const engine::Control* c) {
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->is_visible_in_tree()) << c->get_name();
        j.clicar(*c);
        j.quadros(1);
    }
    engine::Button* botao(std::string_view nome) const {
        engine::Node* n = painel->find_child(nome);
        // Gives null when no node has that name. `clicar` reports that as a failure, but a direct
        // call on the result needs the button to exist.
        return n ? n->as<engine::Button>() : nullptr;
    }
    // The visible button of `dialogo` with that text.
    static engine::Button* botao_de(engine::Node& dialogo, const std::string& texto) {
        for (engine::Node* n : dialogo.find_children("*")) {
            auto* b = dynamic_cast<engine::Button*>(n);
            // Buttons are told apart by their translated text, and visibility is asked of the
            // whole chain of parents, so a button inside a hidden part does not count. The first
            // match wins.
            if (b && b->get_text() == texto && b->is_visible_in_tree()) {
                return b;
            }
        }
        return nullptr;
    }
    // The names of the member rows shown, in order.
    std::vector<std::string> listados() const {
        std::vector<std::string> nomes;
        for (engine::Node* n : painel->find_child("GuildMemberList")->get_children()) {
            engine::Node* nome = n->find_child("GuildMemberName");
            // Children without a name label, such as a line of text among the rows, are passed
            // over, and so are rows that are hidden.
            if (nome && n->as<engine::Control>()->is_visible()) {
                nomes.push_back(nome->as<engine::Label>()->get_text());
            }
        }
        return nomes;
    }
    // The requests sent since the mark, without the state requests.
    std::vector<Variant> pedidos_desde(std::size_t marca) const {
        std::vector<Variant> r;
        // `marca` is the length of the list before the action, so earlier requests do not count.
        // State requests are dropped because the panel sends them by itself, for instance when the
        // history page opens, and they would blur the comparison.
        for (std::size_t i = marca; i < porta->sociais.size(); ++i) {
            if (engine::read_text(porta->sociais[i], "o_que") != "guild_state") {
                r.push_back(porta->sociais[i]);
            }
        }
        return r;
    }
    // Being in no guild is told by an empty "guild" object, with the key still present; the
    // invitations travel in the same reply.
    static Variant sem_guilda(Variant convites = Variant::array()) {
        return {{"o_que", "guild_state"}, {"guild", Variant::object()}, {"invitations", std::move(convites)}};
    }

    // Owns everything the two pointers below refer to: the door through the player and the panel
    // through the tree.
    teste::JanelaDeJogo j;
    teste::PortaQueAnota* porta = nullptr;
    GuildPanel* painel = nullptr;
};

TEST_F(Guilda, the_creation_card_checks_as_the_player_types_and_upper_cases_the_tag_in_place) {
    ASSERT_FALSE(painel->in_guild());
    ASSERT_NE(painel->name_field(), nullptr);
    EXPECT_TRUE(painel->create_button()->is_disabled()) << "an empty form cannot be sent";

    escrever(*painel->name_field(), "Lobos do Norte");
    EXPECT_TRUE(painel->create_button()->is_disabled());
    // Two letters are too few for a tag, so the button stays disabled at "LD" and is enabled by
    // the third letter. Raising the letters rewrites the field's text, and the caret has to
    // survive that or the next letter would land in front.
    escrever(*painel->tag_field(), "ld");
    EXPECT_EQ(painel->tag_field()->get_text(), "LD");
    EXPECT_EQ(painel->tag_field()->get_caret_column(), 2u) << "the caret stays where the player typed";
    EXPECT_TRUE(painel->create_button()->is_disabled());
    escrever(*painel->tag_field(), "n");
    EXPECT_EQ(painel->tag_field()->get_text(), "LDN");
    EXPECT_FALSE(painel->create_button()->is_disabled());
}

TEST_F(Guilda, founding_asks_for_the_creation_level_before_the_confirmation) {
    escrever(*painel->name_field(), "Lobos do Norte");
    escrever(*painel->tag_field(), "ldn");
    StatsComponent* stats = j.jogador->stats();
    ASSERT_NE(stats, nullptr);
    // The form is typed once and the lower level comes first: its refusal opens no dialog, so the
    // button is still free for the second press. The button itself stays enabled at the lower
    // level, as the level is looked at when it is pressed.
    for (const int64_t nivel : {GuildRules::MIN_CREATE_LEVEL - 1, GuildRules::MIN_CREATE_LEVEL}) {
        SCOPED_TRACE(nivel);
        stats->level = nivel;
        j.clicar(*painel->create_button());
        j.quadros(1);
        const bool pergunta = painel->confirmation() != nullptr;
        if (nivel < GuildRules::MIN_CREATE_LEVEL) {
            EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_CREATE_LEVEL"));
            EXPECT_FALSE(pergunta);
        } else {
            EXPECT_TRUE(pergunta);
        }
    }
}

TEST_F(Guilda, a_refusal_and_the_typed_form_survive_the_state_that_follows_it) {
    escrever(*painel->name_field(), "Lobos do Norte");
    escrever(*painel->tag_field(), "LDN");
    // Refusal first and state second, the order in which the server answers. Applying the state
    // must neither wipe the notice nor rebuild the form empty, or the player would lose both the
    // reason and the typed names.
    responder({{"o_que", "guild_result"}, {"ok", false}, {"error", "GUILD_ERROR_NAME_TAKEN"}});
    responder(sem_guilda());
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_NAME_TAKEN"));
    EXPECT_EQ(painel->name_field()->get_text(), "Lobos do Norte");
    EXPECT_EQ(painel->tag_field()->get_text(), "LDN");
    EXPECT_FALSE(painel->create_button()->is_disabled());

    // A refusal that names no error falls back to the generic text. It also replaces the earlier
    // notice, which lets the next step show that a party reply leaves the notice alone.
    responder({{"o_que", "guild_result"}, {"ok", false}});
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_GENERIC"));
    responder({{"o_que", "party_estado"}, {"estado", Variant::object()}});
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_GENERIC")) << "other replies change nothing";
    responder({{"o_que", "guild_result"}, {"ok", true}});
    EXPECT_EQ(painel->notice(), "");
}

TEST_F(Guilda, invitations_are_listed_and_a_guild_state_shows_the_guild) {
    Variant convites = Variant::array();
    for (int i = 1; i <= 5; ++i) {
        convites.push_back({{"guild_id", i}, {"name", "Guilda " + std::to_string(i)}, {"tag", "GLD"},
                            {"invited_by", "Ana"}});
    }
    responder(sem_guilda(convites));
    int aceitar = 0;
    for (engine::Node* n : painel->find_children("*")) {
        const auto* b = dynamic_cast<engine::Button*>(n);
        if (b && b->get_text() == UiLocale::text("GUILD_ACCEPT")) {
            ++aceitar;
        }
    }
    // One accept button per invitation: the list is not cut short at five.
    EXPECT_EQ(aceitar, 5);

    // This state carries no members, permissions or gold. The panel has to take the missing fields
    // and still count as being in a guild, with the other view hidden but kept in the tree.
    responder({{"o_que", "guild_state"},
               {"guild", {{"id", 1}, {"name", "Lobos do Norte"}, {"tag", "LDN"}, {"role", "leader"}}},
               {"invitations", Variant::array()}});
    EXPECT_TRUE(painel->in_guild());
    EXPECT_FALSE(painel->find_child("NoGuildContent")->as<engine::Control>()->is_visible());
}


// A query and the names expected to remain, in the order of the list.
struct CasoDeBusca {
    const char* consulta;
    std::vector<std::string> nomes;
};
// The query is matched as a part of the text, trimmed and without regard to case: "leader" is also
// found inside "vice_leader". Role ids are matched as the server spells them, which keeps these
// cases independent of the chosen language.
const CasoDeBusca BUSCAS[] = {
    {"", {"Ana", "Bruno", "Caio", "Duda", "Eva"}},
    {"leader", {"Ana", "Bruno"}},  // the role ids "leader" and "vice_leader", in any language
    {"administrator", {"Caio"}},
    {"30", {"Ana", "Duda"}},        // a level
    {"  MAGE ", {"Bruno", "Duda"}},  // a class name, trimmed and in any case
    {"new_member", {"Eva"}},
    {"zzz", {}},
};

TEST_F(Guilda, the_member_search_reads_names_role_ids_classes_and_levels) {
    responder(estado_da_guilda(1));
    ASSERT_TRUE(painel->in_guild());
    for (const CasoDeBusca& c : BUSCAS) {
        SCOPED_TRACE(c.consulta);
        // The state is sent once before the loop, so each query filters the same five members and
        // has to bring back the ones the query before it hid.
        substituir(*painel->member_search(), c.consulta);
        EXPECT_EQ(listados(), c.nomes);
        EXPECT_EQ(painel->notice(), "");
        // The first number is the members shown and the second the whole guild: "leader" gives 2
        // and 5, "zzz" gives 0 and 5.
        const std::string esperada = UiLocale::text(
            "GUILD_VISIBLE_MEMBER_COUNT", Variant::array({static_cast<int64_t>(c.nomes.size()), int64_t{5}}));
        bool achou_contagem = false;
        bool achou_vazio = false;
        for (engine::Node* n : painel->find_child("GuildMembersCard")->find_children("*")) {
            if (const auto* l = dynamic_cast<engine::Label*>(n)) {
                achou_contagem = achou_contagem || l->get_text() == esperada;
                // The label for an empty result has to be visible to count, as it may sit hidden
                // in the card. It must show exactly when no name is listed.
                achou_vazio = achou_vazio || (l->is_visible() && l->get_text() == UiLocale::text("GUILD_NO_MEMBERS_FOUND"));
            }
        }
        EXPECT_TRUE(achou_contagem) << esperada;
        EXPECT_EQ(achou_vazio, c.nomes.empty());
    }
}

TEST_F(Guilda, one_listed_member_is_always_selected_and_a_press_or_a_touch_selects_another) {
    responder(estado_da_guilda(1));
    EXPECT_EQ(painel->selected_member(), 1) << "the first listed member is selected";

    // `member_rows` is keyed by character id, not by position, and is asked again after each step
    // so that no row from before a redraw is used.
    clicar(painel->member_rows().at(3));
    EXPECT_EQ(painel->selected_member(), 3);
    EXPECT_NE(painel->member_rows().at(3)->find_child("GuildMemberActions"), nullptr)
        << "the selected row shows its actions";
    EXPECT_EQ(painel->member_rows().at(1)->find_child("GuildMemberActions"), nullptr);

    const engine::Vector2 sobre = teste::JanelaDeJogo::centro(*painel->member_rows().at(4));
    j.mover(sobre);
    EXPECT_EQ(painel->hovered_member(), 4);
    // A point in the corner of the screen, away from the rows, must bring the hovered member back
    // to -1, which stands for nobody.
    j.mover({1, 1});
    EXPECT_EQ(painel->hovered_member(), -1);

    // "mage" leaves Bruno (2) and Duda (4) in the list. Caio (3) was selected and is now hidden,
    // so the selection moves to the first one listed.
    substituir(*painel->member_search(), "mage");
    EXPECT_EQ(painel->selected_member(), 2) << "a query that hides the selection selects the first listed";
    clicar(botao("GuildMemberSearchClear"));
    EXPECT_EQ(painel->member_search()->get_text(), "");
    EXPECT_EQ(painel->selected_member(), 2) << "clearing the query keeps the new selection";

    // Eva is not a mage, so her row can be touched just because the query has been cleared. Press
    // and release are at the same point with the same finger.
    const engine::Vector2 eva = teste::JanelaDeJogo::centro(*painel->member_rows().at(5));
    j.p.hub->feed(engine::InputEvent::touch(0, true, eva));
    j.p.hub->feed(engine::InputEvent::touch(0, false, eva));
    j.quadros(1);
    EXPECT_EQ(painel->selected_member(), 5) << "a touch selects as a press does";

    // Eva (5) is selected and missing from this list, so the selection has no one to stay with and
    // returns to Ana (1).
    responder(estado_da_guilda(1, {1, 2, 3, 4}));
    EXPECT_EQ(painel->selected_member(), 1) << "a state without the selected member starts again at the first";
}

// A viewer, a member looked at, and the action keys expected, in the order of the buttons.
struct CasoDeAcoes {
    int64_t eu;
    int64_t alvo;
    std::vector<std::string> botoes;
};
// Nobody gets actions on themselves or on someone above. The flags differ by rank in between: an
// administrator may promote a new member (3, 5) but can just demote or remove a member (3, 4), and
// the transfer is offered to the leader alone.
const CasoDeAcoes ACOES[] = {
    {1, 1, {}},
    {1, 4, {"GUILD_PROMOTE", "GUILD_DEMOTE", "GUILD_TRANSFER", "GUILD_REMOVE"}},
    {1, 5, {"GUILD_PROMOTE", "GUILD_TRANSFER", "GUILD_REMOVE"}},
    // The server's rules let the leader raise an administrator to vice leader.
    {1, 3, {"GUILD_PROMOTE", "GUILD_DEMOTE", "GUILD_TRANSFER", "GUILD_REMOVE"}},
    {1, 2, {"GUILD_DEMOTE", "GUILD_TRANSFER", "GUILD_REMOVE"}},
    {2, 3, {"GUILD_DEMOTE", "GUILD_REMOVE"}},
    {2, 4, {"GUILD_PROMOTE", "GUILD_DEMOTE", "GUILD_REMOVE"}},
    {2, 1, {}},
    {3, 2, {}},
    {3, 5, {"GUILD_PROMOTE", "GUILD_REMOVE"}},
    {3, 4, {"GUILD_DEMOTE", "GUILD_REMOVE"}},
    {4, 5, {}},
    {5, 4, {}},
};

TEST_F(Guilda, each_viewer_gets_the_actions_the_server_flags_allow_on_each_member) {
    for (const CasoDeAcoes& c : ACOES) {
        SCOPED_TRACE(std::string(membro(c.eu).papel) + " looking at " + membro(c.alvo).papel);
        responder(estado_da_guilda(c.eu));
        std::vector<std::string> chaves;
        // Asks the panel's own rule first and looks at the drawn row afterwards, so a failure
        // tells whether the choice of actions or their drawing went wrong. Each new state changes
        // the viewer's role on the same panel.
        for (const GuildPanel::MemberAction& a : painel->_actions_for(painel->_find_member(c.alvo))) {
            chaves.push_back(a.key);
            // The promotion is the single highlighted action and the removal the single dangerous
            // one, whoever looks.
            EXPECT_EQ(a.highlighted, a.key == "GUILD_PROMOTE");
            EXPECT_EQ(a.danger, a.key == "GUILD_REMOVE");
        }
        EXPECT_EQ(chaves, c.botoes);
        clicar(painel->member_rows().at(c.alvo));
        std::vector<std::string> na_fileira;
        // With no actions the row has no such container, and the empty list then equals the empty
        // expectation. The buttons carry the action keys as node names, which is what makes the
        // two lists comparable.
        if (engine::Node* botoes = painel->member_rows().at(c.alvo)->find_child("GuildMemberActions")) {
            for (engine::Node* b : botoes->get_children()) {
                na_fileira.push_back(std::string(b->get_name()));
            }
        }
        EXPECT_EQ(na_fileira, c.botoes) << "the selected row shows those buttons, in order";
    }
}

TEST_F(Guilda, promote_and_demote_go_at_once_while_transfer_and_remove_wait_for_a_confirmation) {
    responder(estado_da_guilda(1));
    clicar(painel->member_rows().at(4));
    std::size_t marca = porta->sociais.size();
    // No state arrives between the two clicks, so Duda's flags stay as they were and both buttons
    // remain. Each row is fetched again because a click may have redrawn it.
    clicar(painel->member_rows().at(4)->find_child("GUILD_PROMOTE")->as<engine::Control>());
    clicar(painel->member_rows().at(4)->find_child("GUILD_DEMOTE")->as<engine::Control>());
    EXPECT_EQ(pedidos_desde(marca), (std::vector<Variant>{{{"o_que", "guild_promote"}, {"target_id", 4}},
                                                          {{"o_que", "guild_demote"}, {"target_id", 4}}}));

    struct Caso {
        const char* botao;
        const char* pergunta;
        Variant pedido;
    };
    // The transfer carries "confirmed" in its request and the removal does not, though the panel
    // asks the player in both cases.
    const Caso casos[] = {
        {"GUILD_TRANSFER", "GUILD_CONFIRM_TRANSFER", {{"o_que", "guild_transfer"}, {"target_id", 4}, {"confirmed", true}}},
        {"GUILD_REMOVE", "GUILD_CONFIRM_REMOVE", {{"o_que", "guild_remove"}, {"target_id", 4}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        // The refusal is tried first: it must send nothing and leave the row able to ask the same
        // question again for the second round.
        for (const bool confirmar : {false, true}) {
            marca = porta->sociais.size();
            clicar(painel->member_rows().at(4)->find_child(c.botao)->as<engine::Control>());
            engine::ConfirmationDialog* pergunta = painel->confirmation();
            ASSERT_NE(pergunta, nullptr);
            EXPECT_EQ(pergunta->get_label().get_text(), UiLocale::text(c.pergunta, Variant::array({"Duda"})));
            EXPECT_TRUE(pedidos_desde(marca).empty()) << "nothing goes out before the answer";
            clicar(botao_de(*pergunta, UiLocale::text(confirmar ? "GUILD_CONFIRM_ACTION" : "GUILD_CANCEL")));
            j.quadros(1);
            EXPECT_EQ(painel->confirmation(), nullptr) << "either answer discards the question";
            EXPECT_EQ(pedidos_desde(marca), confirmar ? std::vector<Variant>{c.pedido} : std::vector<Variant>{});
        }
    }
}

TEST_F(Guilda, the_bank_shows_its_balance_and_buttons_by_role) {
    struct Caso {
        int64_t eu;
        bool saldo, doar, sacar;
    };
    // The leader may do everything, the vice leader sees and donates but does not withdraw, and
    // the ranks below see no balance at all.
    for (const Caso c : {Caso{1, true, true, true}, Caso{2, true, true, false}, Caso{3, false, false, false},
                         Caso{5, false, false, false}}) {
        SCOPED_TRACE(membro(c.eu).papel);
        responder(estado_da_guilda(c.eu, {1, 2, 3, 4, 5}, 1234567));
        clicar(painel->page_button("bank"));
        const auto* saldo = painel->find_child("GuildGoldValue")->as<engine::Label>();
        EXPECT_EQ(saldo->is_visible_in_tree(), c.saldo);
        // For the last two viewers the state holds -1 as gold, and the label must be left empty
        // instead of showing that number.
        EXPECT_EQ(saldo->get_text(), c.saldo ? "1,234,567" : "");
        EXPECT_EQ(painel->find_child("GuildBankPermission")->as<engine::Control>()->is_visible_in_tree(), !c.saldo);
        EXPECT_EQ(botao("GuildDonate")->is_visible_in_tree(), c.doar);
        EXPECT_EQ(botao("GuildWithdraw")->is_visible_in_tree(), c.sacar);
    }
}

TEST_F(Guilda, a_donation_starts_at_what_is_carried_up_to_a_hundred_and_refuses_without_gold) {
    struct Caso {
        int64_t levado;
        double inicio, maximo;
        bool enviado;
    };
    // The amount starts at the gold carried, but no higher than 100: 50 gives 50, and 5000 gives
    // 100 with a maximum of 5000. With nothing carried the dialog still opens, on the smallest
    // range from 1 to 1, and the refusal comes when it is confirmed.
    for (const Caso c : {Caso{50, 50, 50, true}, Caso{5000, 100, 5000, true}, Caso{0, 1, 1, false}}) {
        SCOPED_TRACE(c.levado);
        // Set before the state and the click, since the dialog's limits come from what the player
        // carries when it opens.
        j.jogador->inventory()->gold = c.levado;
        responder(estado_da_guilda(1));
        clicar(painel->page_button("bank"));
        clicar(botao("GuildDonate"));
        engine::ConfirmationDialog* dialogo = painel->confirmation();
        ASSERT_NE(dialogo, nullptr);
        EXPECT_GE(dialogo->get_size().x, 340.0);
        EXPECT_GE(dialogo->get_size().y, 170.0);
        auto* caixa = dialogo->find_child("GuildAmount")->as<engine::SpinBox>();
        EXPECT_EQ(caixa->get_value(), c.inicio);
        EXPECT_EQ(caixa->get_min(), 1.0);
        EXPECT_EQ(caixa->get_max(), c.maximo);
        const std::size_t marca = porta->sociais.size();
        clicar(botao_de(*dialogo, UiLocale::text("GUILD_DONATE")));
        const std::vector<Variant> enviados = pedidos_desde(marca);
        if (c.enviado) {
            ASSERT_EQ(enviados.size(), 1u);
            EXPECT_EQ(enviados[0], Variant({{"o_que", "guild_donate"}, {"amount", static_cast<int64_t>(c.inicio)}}));
            // The spin box works with doubles, so the kind of number is checked apart from its
            // value: 50.0 could pass for 50 in the comparison above.
            EXPECT_TRUE(enviados[0]["amount"].is_number_integer()) << "the server takes whole numbers only";
            EXPECT_EQ(painel->notice(), "");
        } else {
            EXPECT_TRUE(enviados.empty());
            EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_GOLD_AMOUNT"));
        }
    }
}

TEST_F(Guilda, a_withdrawal_never_takes_the_gold_carried_past_its_ceiling) {
    struct Caso {
        const char* nome;
        int64_t levado, banco;
        // With a refusal expected, the two numbers after it are not looked at.
        const char* recusa;  // nullptr: a dialog up to `maximo`
        double maximo, inicio;
    };
    // The maximum is the smaller of the bank's gold and the room left under the ceiling: 47 short
    // of it with 1000 in the bank gives min(1000, 47) = 47. The start is that maximum, but no more
    // than 100, hence 60 for a bank of 60 and 100 for one of 5000. No room and no gold have
    // different refusals.
    const Caso casos[] = {
        {"47 short of the ceiling", GuildRules::GOLD_MAX - 47, 1000, nullptr, 47, 47},
        {"the ceiling carried", GuildRules::GOLD_MAX, 1000, "GUILD_ERROR_GOLD_LIMIT", 0, 0},
        {"an empty bank", 10, 0, "GUILD_ERROR_GOLD_AMOUNT", 0, 0},
        {"less in the bank than a hundred", 10, 60, nullptr, 60, 60},
        {"plenty", 10, 5000, nullptr, 5000, 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        j.jogador->inventory()->gold = c.levado;
        responder(estado_da_guilda(1, {1, 2}, c.banco));
        clicar(painel->page_button("bank"));
        clicar(botao("GuildWithdraw"));
        engine::ConfirmationDialog* dialogo = painel->confirmation();
        // Unlike a donation, a withdrawal that cannot be made is refused before a dialog opens. A
        // null here means this refusal, as the dialog of the first case was answered and is gone.
        if (c.recusa) {
            EXPECT_EQ(dialogo, nullptr);
            EXPECT_EQ(painel->notice(), UiLocale::text(c.recusa));
            continue;
        }
        ASSERT_NE(dialogo, nullptr);
        auto* caixa = dialogo->find_child("GuildAmount")->as<engine::SpinBox>();
        EXPECT_EQ(caixa->get_max(), c.maximo);
        EXPECT_EQ(caixa->get_value(), c.inicio);
        const std::size_t marca = porta->sociais.size();
        clicar(botao_de(*dialogo, UiLocale::text("GUILD_WITHDRAW")));
        EXPECT_EQ(pedidos_desde(marca), (std::vector<Variant>{
                                            {{"o_que", "guild_withdraw"}, {"amount", static_cast<int64_t>(c.inicio)}}}));
    }
}

TEST(GuildPanelTimestamp, dates_read_in_utc_with_two_blanks_before_the_time) {
    struct Caso {
        int64_t segundos;
        const char* texto;
    };
    // Seconds are dropped: 1700000000 is 22:13:20 and reads 22:13. The others cover the leap day
    // of 2000, the last second of 2099, and a time before 1970, where -60 has to fall back into
    // the day before; a division cut towards zero would leave it on 1 January.
    for (const Caso c : {Caso{0, "1970-01-01  00:00"}, Caso{951782400, "2000-02-29  00:00"},
                         Caso{1700000000, "2023-11-14  22:13"}, Caso{4102444799, "2099-12-31  23:59"},
                         Caso{-60, "1969-12-31  23:59"}}) {
        EXPECT_EQ(GuildPanel::_format_timestamp(c.segundos), c.texto) << c.segundos;
    }
}

TEST_F(Guilda, the_history_lists_the_newest_first_with_signs_and_dates) {
    Variant historico = Variant::array();
    // The entries go in oldest first, as the reversed order of the rows below shows. The last has
    // neither name nor type and must read as a deposit by "?".
    historico.push_back({{"name", "Ana"}, {"amount", 200}, {"created_at", 0}, {"type", "deposit"}});
    historico.push_back({{"name", "Bruno"}, {"amount", 1234567}, {"created_at", 1700000000}, {"type", "withdrawal"}});
    historico.push_back({{"amount", 5}, {"created_at", 1700000060}});  // no name, no type
    responder(estado_da_guilda(2, {1, 2}, 1000, historico));
    const std::size_t marca = porta->sociais.size();
    clicar(painel->page_button("history"));
    ASSERT_GT(porta->sociais.size(), marca);
    // Read straight from the door, because `pedidos_desde` leaves out exactly this kind of
    // request.
    EXPECT_EQ(porta->sociais.back(), Variant({{"o_que", "guild_state"}})) << "the page asks for a fresh state";

    struct Linha {
        std::string texto, data, quantia;
        bool saque;
    };
    std::vector<Linha> linhas;
    for (engine::Node* n : painel->find_child("DonationRows")->get_children()) {
        auto* q = n->find_child("GuildDonationAmount");
        ASSERT_NE(q, nullptr);
        // The label with the name and the kind has no node name used here, so it is reached as the
        // first child of the box that also holds the date.
        const auto* textos = n->find_child("GuildDonationDate")->get_parent();
        linhas.push_back({textos->get_child(0)->as<engine::Label>()->get_text(),
                          n->find_child("GuildDonationDate")->as<engine::Label>()->get_text(),
                          q->as<engine::Label>()->get_text(),
                          q->as<engine::Label>()->get_theme_color("font_color") == UiKit::WARN});
    }
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].texto, "? \xC2\xB7 " + UiLocale::text("GUILD_DEPOSIT"));
    EXPECT_EQ(linhas[0].quantia, "+5");
    EXPECT_EQ(linhas[1].texto, "Bruno \xC2\xB7 " + UiLocale::text("GUILD_WITHDRAWAL"));
    // The sign is U+2212, the true minus, in UTF-8. The literal is split because a hexadecimal
    // escape takes every hex digit after it, and the "1" of the amount would be read as part of
    // the last byte.
    EXPECT_EQ(linhas[1].quantia, "\xE2\x88\x92" "1,234,567");
    EXPECT_TRUE(linhas[1].saque);
    EXPECT_EQ(linhas[1].data, "2023-11-14  22:13");
    EXPECT_EQ(linhas[2].texto, "Ana \xC2\xB7 " + UiLocale::text("GUILD_DEPOSIT"));
    EXPECT_EQ(linhas[2].data, "1970-01-01  00:00");
    EXPECT_FALSE(linhas[2].saque);

    // Anything but exactly one row gives "?", which matches neither expected text, so rows left
    // over from the earlier state are noticed as well.
    const auto linha_unica = [&] {
        const auto filhos = painel->find_child("DonationRows")->get_children();
        return filhos.size() == 1 ? filhos[0]->as<engine::Label>()->get_text() : std::string("?");
    };
    responder(estado_da_guilda(2, {1, 2}, 1000, Variant::array()));
    EXPECT_EQ(linha_unica(), UiLocale::text("GUILD_HISTORY_EMPTY"));
    Variant sem_permissao = estado_da_guilda(2, {1, 2}, 1000, historico);
    // The permission is taken away by hand while the entries stay in, a state the helper does not
    // build. The permission's text must win over the rows. The history page is still open from
    // before, so no click is needed.
    sem_permissao["guild"]["permissions"]["history"] = false;
    responder(sem_permissao);
    EXPECT_EQ(linha_unica(), UiLocale::text("GUILD_HISTORY_PERMISSION"));
}

TEST_F(Guilda, the_administration_shows_what_each_role_may_do) {
    struct Caso {
        int64_t eu;
        bool convidar, sair, desfazer;
    };
    // The leader has disbanding in place of leaving, and everyone else the reverse. Inviting ends
    // at the administrator, so for the last two the field goes while its heading stays.
    for (const Caso c : {Caso{1, true, false, true}, Caso{2, true, true, false}, Caso{3, true, true, false},
                         Caso{4, false, true, false}, Caso{5, false, true, false}}) {
        SCOPED_TRACE(membro(c.eu).papel);
        responder(estado_da_guilda(c.eu));
        clicar(painel->page_button("admin"));
        EXPECT_EQ(painel->invite_field()->is_visible_in_tree(), c.convidar);
        EXPECT_EQ(botao("LeaveGuild")->is_visible_in_tree(), c.sair);
        EXPECT_EQ(botao("DisbandGuild")->is_visible_in_tree(), c.desfazer);
        bool titulo = false;
        for (engine::Node* n : painel->find_child("GuildAdminCard")->find_children("*")) {
            // The heading is found by its text, in capitals, among the visible labels of the card.
            const auto* l = dynamic_cast<engine::Label*>(n);
            titulo = titulo || (l && l->is_visible_in_tree() && l->get_text() == alto("GUILD_INVITE_PLAYER"));
        }
        EXPECT_TRUE(titulo) << "the invitation's heading stays";
    }
}

TEST_F(Guilda, inviting_leaving_and_disbanding_send_what_was_asked) {
    responder(estado_da_guilda(2));
    clicar(painel->page_button("admin"));
    std::size_t marca = porta->sociais.size();
    // An empty field is refused by the panel itself: the notice appears and nothing is sent.
    clicar(botao("GuildInvite"));
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_CHARACTER_UNKNOWN"));
    EXPECT_TRUE(pedidos_desde(marca).empty());
    // The blanks around the name must not reach the server. The click made while typing also
    // leaves the focus in the field, so Enter is taken as sending the invitation.
    escrever(*painel->invite_field(), "  Fabio  ");
    tecla(engine::keys::RETURN);
    j.quadros(1);
    EXPECT_EQ(pedidos_desde(marca), (std::vector<Variant>{{{"o_que", "guild_invite"}, {"name", "Fabio"}}}));
    EXPECT_EQ(painel->invite_field()->get_text(), "") << "the field is emptied at once";

    struct Caso {
        int64_t eu;
        const char* botao;
        const char* pergunta;
        Variant pedido;
    };
    // The vice leader leaves and the leader disbands, since each is shown just one of the two
    // buttons. As with the transfer, disbanding adds "confirmed" to the request.
    const Caso casos[] = {
        {2, "LeaveGuild", "GUILD_CONFIRM_LEAVE", {{"o_que", "guild_leave"}}},
        {1, "DisbandGuild", "GUILD_CONFIRM_DISBAND", {{"o_que", "guild_disband"}, {"confirmed", true}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        // The administration page stays open when a state for another role arrives, so the button
        // can be pressed without choosing the page again.
        responder(estado_da_guilda(c.eu));
        marca = porta->sociais.size();
        clicar(botao(c.botao));
        engine::ConfirmationDialog* pergunta = painel->confirmation();
        ASSERT_NE(pergunta, nullptr);
        EXPECT_EQ(pergunta->get_label().get_text(), UiLocale::text(c.pergunta));
        EXPECT_TRUE(pedidos_desde(marca).empty());
        clicar(botao_de(*pergunta, UiLocale::text("GUILD_CONFIRM_ACTION")));
        EXPECT_EQ(pedidos_desde(marca), std::vector<Variant>{c.pedido});
    }
}

TEST_F(Guilda, in_a_guild_a_refusal_stays_through_the_next_state_until_a_page_or_a_success_clears_it) {
    responder(estado_da_guilda(1));
    responder({{"o_que", "guild_result"}, {"ok", false}, {"error", "GUILD_ERROR_DISBAND_MEMBERS"}});
    // This state stands for the one that follows a refusal; if it emptied the notice, the player
    // would hardly see the reason.
    responder(estado_da_guilda(1));
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_DISBAND_MEMBERS"));
    clicar(painel->page_button("bank"));
    EXPECT_EQ(painel->notice(), "") << "showing a page empties the notice";
    responder({{"o_que", "guild_result"}, {"ok", false}});
    EXPECT_EQ(painel->notice(), UiLocale::text("GUILD_ERROR_GENERIC"));
    responder({{"o_que", "guild_result"}, {"ok", true}});
    EXPECT_EQ(painel->notice(), "");
}

TEST_F(Guilda, the_header_shows_the_guild_and_stacks_below_670_pixels) {
    // Counts the direct children that are visible themselves, so the four metrics account for the
    // step from 2 to 6.
    const auto visiveis = [&] {
        int n = 0;
        for (engine::Node* c : painel->find_child("GuildHeaderParts")->get_children()) {
            n += c->as<engine::Control>()->is_visible() ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(visiveis(), 2) << "out of a guild: the name and the refresh, no metrics";
    EXPECT_FALSE(painel->page_button("members")->is_visible_in_tree());

    responder(estado_da_guilda(2));
    EXPECT_EQ(visiveis(), 6);
    EXPECT_TRUE(painel->page_button("members")->is_visible_in_tree());
    std::vector<std::string> valores;
    for (const char* metrica : {"GuildLeader", "GuildMemberCount", "GuildRole", "GuildBankBalance"}) {
        // A metric holds its caption first and its value second, hence child 1.
        valores.push_back(painel->find_child(metrica)->get_child(1)->as<engine::Label>()->get_text());
    }
    EXPECT_EQ(valores, (std::vector<std::string>{"Ana", UiLocale::text("GUILD_MEMBER_COUNT", Variant::array({5})),
                                                 UiLocale::text("GUILD_ROLE_VICE"), "1,000"}));
    // Duda is a plain member and receives -1 as gold, which the header must show as the text for a
    // private bank.
    responder(estado_da_guilda(4));
    EXPECT_EQ(painel->find_child("GuildBankBalance")->get_child(1)->as<engine::Label>()->get_text(),
              UiLocale::text("GUILD_BANK_PRIVATE"));

    auto* partes = painel->find_child("GuildHeaderParts")->as<engine::BoxContainer>();
    // The two widths sit on either side of the limit: 669 stacks the parts and 670 still lays them
    // in a row. The panel's own width decides, as the screen keeps its size here.
    for (const auto& [largura, coluna] : {std::pair{669.0, true}, std::pair{670.0, false}}) {
        SCOPED_TRACE(largura);
        painel->set_size({largura, 600});
        j.quadros(1);
        EXPECT_EQ(partes->is_vertical(), coluna);
    }
}

TEST_F(Guilda, the_creation_card_follows_the_screen_between_220_and_380_pixels) {
    // Between the limits the card is 72 narrower than the screen: 400 gives 328. A screen of 250
    // would give 178 and is raised to 220, and one of 1000 would give 928 and is held at 380.
    for (const auto& [tela, largura] : {std::pair{250.0, 220.0}, std::pair{1000.0, 380.0}, std::pair{400.0, 328.0}}) {
        SCOPED_TRACE(tela);
        // Here the screen is resized and the panel is left at 800 by 600, so the card has to
        // follow the screen and not its parent.
        j.gui->set_viewport_size({tela, 600});
        j.quadros(1);
        EXPECT_EQ(painel->find_child("CreateGuild")->as<engine::Control>()->get_custom_minimum_size().x, largura);
    }
}

}  // namespace

namespace {

// The no-guild view with a refused creation and two invitations, at both
// screen sizes, kept for a person to look at.
TEST(GuildPanelPicture, the_no_guild_view_with_a_refusal_at_both_sizes) {
    // Each size gets a game of its own with drawing switched on, which the fixture's game does not
    // ask for; without a drawing surface the test stops with the reason.
    for (const engine::Vector2 tela : {engine::Vector2{1280, 720}, engine::Vector2{800, 600}}) {
        const std::string nome = std::to_string(static_cast<int>(tela.x)) + "x" + std::to_string(static_cast<int>(tela.y));
        SCOPED_TRACE(nome);
        teste::JanelaDeJogo j(tela, "mage", true);
        ASSERT_TRUE(j.desenhando) << j.p.erro;
        auto* camada = j.p.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Guilda", 20));
        auto* fundo = camada->add_child(std::make_unique<engine::PanelContainer>("Fundo"));
        fundo->add_theme_stylebox_override("panel", UiKit::panel_style());
        fundo->set_position({40, 40});
        // A margin of 40 on each side takes 80 off both lengths, so the panel is seen at 1200 by
        // 640 and at 720 by 520. The container sizes the panel inside it, so no size is set on
        // that one.
        fundo->set_size({tela.x - 80, tela.y - 80});
        auto* painel = fundo->add_child(std::make_unique<GuildPanel>());
        j.quadros(1);
        Variant convites = Variant::array();
        convites.push_back({{"guild_id", 4}, {"name", "Lobos do Norte"}, {"tag", "LDN"}, {"invited_by", "Ana"}});
        convites.push_back({{"guild_id", 9}, {"name", "Corvos"}, {"tag", "CRV"}, {"invited_by", "Bruno"}});
        // The refusal goes out before the state, as in play, so the picture has both the notice
        // and the invitations.
        Rede::de(*painel)->social_respondeu.emit(
            {{"o_que", "guild_result"}, {"ok", false}, {"error", "GUILD_ERROR_NAME_TAKEN"}});
        Rede::de(*painel)->social_respondeu.emit(
            {{"o_que", "guild_state"}, {"guild", Variant::object()}, {"invitations", convites}});
        painel->name_field()->set_text("Lobos do Norte");
        painel->tag_field()->set_text("LDN");
        painel->_redraw();  // as the next state would: the form is kept and checked again
        j.quadros(2);
        std::string erro;
        EXPECT_TRUE(j.foto("guild_no_guild_" + nome, &erro)) << erro;
    }
}

}  // namespace

namespace {

// Each page of a guild seen by its leader, at both screen sizes, kept for
// a person to look at: the member list with a selected row and its
// actions, the bank, the history and the administration.
TEST(GuildPanelPicture, each_guild_page_at_both_sizes) {
    for (const engine::Vector2 tela : {engine::Vector2{1280, 720}, engine::Vector2{800, 600}}) {
        const std::string tamanho =
            std::to_string(static_cast<int>(tela.x)) + "x" + std::to_string(static_cast<int>(tela.y));
        SCOPED_TRACE(tamanho);
        teste::JanelaDeJogo j(tela, "knight", true);
        ASSERT_TRUE(j.desenhando) << j.p.erro;
        // Opening the history page sends a request, and this door takes it without answering, so
        // the state sent below stays on screen for every picture.
        j.jogador->usar_pedidos(std::make_unique<teste::PortaQueAnota>());
        auto* camada = j.p.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Guilda", 20));
        auto* fundo = camada->add_child(std::make_unique<engine::PanelContainer>("Fundo"));
        fundo->add_theme_stylebox_override("panel", UiKit::panel_style());
        fundo->set_position({40, 40});
        fundo->set_size({tela.x - 80, tela.y - 80});
        auto* painel = fundo->add_child(std::make_unique<GuildPanel>());
        j.quadros(1);
        Variant historico = Variant::array();
        historico.push_back({{"name", "Ana"}, {"amount", 5000}, {"created_at", 1767000000}, {"type", "deposit"}});
        historico.push_back({{"name", "Bruno"}, {"amount", 1200}, {"created_at", 1767100000}, {"type", "deposit"}});
        historico.push_back({{"name", "Ana"}, {"amount", 750}, {"created_at", 1767200000}, {"type", "withdrawal"}});
        Rede::de(*painel)->social_respondeu.emit(estado_da_guilda(1, {1, 2, 3, 4, 5}, 1234567, historico));
        j.quadros(2);
        // Duda is chosen because the leader has all four actions on her, whereas Ana, selected at
        // first, has none on herself. The click comes before the pages are gone through, so the
        // members picture shows the row open.
        j.clicar(*painel->member_rows().at(4));
        j.quadros(2);
        for (std::string_view pagina : GuildPanel::PAGES) {
            SCOPED_TRACE(pagina);
            j.clicar(*painel->page_button(pagina));
            j.quadros(2);
            std::string erro;
            EXPECT_TRUE(j.foto("guild_page_" + std::string(pagina) + "_" + tamanho, &erro)) << erro;
        }
    }
}

}  // namespace

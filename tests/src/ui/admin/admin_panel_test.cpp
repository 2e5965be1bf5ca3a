/*
 * Drives the administration window from both ends: what its buttons send, and what it does with
 * the answers. Tests type and click through the room's helpers, feed answers in as parsed JSON
 * with chega(), and read the outgoing request with proximo() or expect silence with nada_chega().
 * The window keeps its last request without the "o_que" key, because a confirmation sends that
 * request again with the token added. The client around it holds the state between a click on a
 * tool and the next click on the world, and decides whether an answer goes to the window or
 * becomes a notice. Table cases share one fixture, so each row must set up whatever an earlier row
 * could have changed.
 */
#include "src/ui/admin/admin_panel.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/ui/admin/admin_client.hpp"
#include "tests/src/ui/admin/sala_do_painel.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

using engine::Variant;
using sala_do_painel::SalaDoPainel;

// --- printing

struct CasoDeImpressao {
    const char* nome;
    // JSON text, parsed by the test.
    const char* valor;
    const char* esperado;
};
// The rules together: "o_que", "ok" and "command_request" are dropped, keys are split at
// underscores and each word gets one capital (AI_STATE gives "Ai State"), and the order received
// is kept. Nested values are printed by the same rules and put after "Key: ", so {"state": {"x":
// 4, "y": 5}} gives "State: X: 4" and then "Y: 5" at the start of its own line.
const CasoDeImpressao IMPRESSOES[] = {
    {"a plain answer, in its order, without the machinery's keys",
     R"({"o_que": "admin", "ok": true, "message": "Operação concluída.", "command_request": {"action": "god"},
         "zeta": 1, "alpha": "a"})",
     "Message: Operação concluída.\nZeta: 1\nAlpha: a"},
    {"keys title-cased word by word", R"({"entity_id": 7, "AI_STATE": "chase", "x": -3})",
     "Entity Id: 7\nAi State: chase\nX: -3"},
    {"booleans in Portuguese", R"({"god": true, "invisible": false})", "God: Sim\nInvisible: Não"},
    {"a nested dictionary starts on its key's line, unindented", R"({"state": {"x": 4, "y": 5}, "hp": 10})",
     "State: X: 4\nY: 5\nHp: 10"},
    {"array elements between lines of ten rules", R"({"logs": ["a", "b", "c"]})",
     "Logs: a\n──────────\nb\n──────────\nc"},
    {"an array of dictionaries", R"({"players": [{"name": "Ada", "online": true}, {"name": "Bia"}]})",
     "Players: Name: Ada\nOnline: Sim\n──────────\nName: Bia"},
    {"a bare array, a number, a real, a text", R"([1, 2.5, "três"])", "1\n──────────\n2.5\n──────────\ntrês"},
    {"empty containers print nothing", R"({"a": {}, "b": []})", "A: \nB: "},
};

TEST(AdminPanel, pretty_prints_answers_in_their_order) {
    for (const CasoDeImpressao& c : IMPRESSOES) {
        SCOPED_TRACE(c.nome);
        // With exceptions off, malformed JSON comes back as a discarded value, so a typing mistake
        // in the table fails under its case's name instead of throwing.
        const Variant v = Variant::parse(c.valor, nullptr, false);
        ASSERT_FALSE(v.is_discarded());
        EXPECT_EQ(AdminPanel::pretty(v), c.esperado);
    }
}

// Spaces around the number are trimmed and one sign is accepted, but the whole text must then be
// digits: "1 2" and "+-3" are refused. A number out of range is refused too, never clamped:
// 9223372036854775807 passes and one more gives nothing.
TEST(AdminPanel, a_number_field_takes_only_whole_numbers_within_64_bits) {
    struct Caso {
        const char* texto;
        // No value means refused, which keeps a typo distinct from a real 0.
        std::optional<int64_t> esperado;
    };
    const Caso CASOS[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+5", 5},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-3", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(AdminPanel::inteiro(c.texto), c.esperado);
    }
}

// --- requests

class PainelAberto : public SalaDoPainel {
protected:
    // Feeds the answer to "open" before each test body, so painel() exists, stands on the
    // Dashboard and has the catalogue that the id lists show. Without it the client has no window
    // yet.
    PainelAberto() {
        chega(abertura());
        tree.step(0.02);
    }
};

struct CasoDePedido {
    const char* nome;
    const char* pagina;
    // The key "alvo" stands for the target field, which is reached through target_field(); other
    // keys name inputs of the page.
    std::map<std::string, std::string> campos;  // field key → text typed
    const char* botao;
    // Written without "o_que", which the test adds. An empty string also means that the
    // whole-numbers message must be in the output.
    const char* esperado;                       // the request sent; "" for none
};
// A request is the target, then the page's inputs, then the button's own entries, which win: with
// 7 typed, "−10 Levels" sends value 10 and mode remove. The target is sent even when empty, while
// an empty query or tile coordinate is left out. Number inputs are read before the button's
// entries apply, so "x" as value stops "Restaurar speed normal" although that button sets its own
// speed. The PK timer is read only by "Aplicar timer", so "12o" there does not stop "Limpar
// timer".
const CasoDePedido PEDIDOS[] = {
    {"the target trimmed, empty fields give nothing", "Players", {{"alvo", "  Bia  "}}, "Pesquisar (máximo 100)",
     R"({"target": "Bia", "action": "players"})"},
    {"the query stays text", "Players", {{"query", "0042"}}, "Pesquisar (máximo 100)",
     R"({"target": "", "query": "0042", "action": "players"})"},
    {"a mode button", "Level / XP", {{"value", "5"}}, "LEVEL · add",
     R"({"target": "", "value": 5, "action": "level", "mode": "add"})"},
    {"the step overrides the value field", "Level / XP", {{"value", "7"}}, "−10 Levels",
     R"({"target": "", "value": 10, "action": "level", "mode": "remove"})"},
    {"a text that is not a number stops the request", "Level / XP", {{"value", "dez"}}, "XP · set", ""},
    {"a number beyond 64 bits stops the request", "Gold", {{"value", "99999999999999999999"}}, "GOLD · add", ""},
    {"restoring overrides the value", "HP / Mana", {{"value", "50"}}, "Restaurar both",
     R"({"target": "", "value": 0, "action": "heal", "field": "both", "full": true})"},
    {"the first catalogue entry", "Items", {{"value", "3"}}, "Conceder item",
     R"({"target": "", "id": "hp_potion", "value": 3, "action": "give"})"},
    {"a choice sends its index", "Skills", {{"value", "40"}, {"points", "12"}}, "Aplicar treino",
     R"({"target": "", "skill": 0, "value": 40, "points": 12, "action": "skill"})"},
    {"the skull and its time", "PvP", {}, "Aplicar Skull",
     R"({"target": "", "value": 0, "seconds": 300, "action": "skull"})"},
    {"the PK timer read from its own field", "PvP", {{"timer", "120"}}, "Aplicar timer",
     R"({"target": "", "value": 120, "seconds": 300, "action": "pk_timer"})"},
    {"a PK timer typo never clears the timer", "PvP", {{"timer", "12o"}}, "Aplicar timer", ""},
    {"an empty PK timer never clears it either", "PvP", {{"timer", ""}}, "Aplicar timer", ""},
    {"a PK timer beyond 64 bits", "PvP", {{"timer", "-99999999999999999999"}}, "Aplicar timer", ""},
    {"clearing the timer on purpose", "PvP", {{"timer", "12o"}}, "Limpar timer",
     R"({"target": "", "value": 0, "seconds": 300, "action": "pk_timer"})"},
    {"empty tile fields are the administrator's cell", "Monsters", {}, "Spawn",
     R"({"target": "", "id": "wolf", "value": 1, "entity": 0, "radius": 0, "action": "spawn"})"},
    {"removing my spawns", "Monsters", {{"entity", "9"}, {"radius", "3"}}, "Remover meus spawns",
     R"({"target": "", "id": "wolf", "value": 1, "entity": 0, "radius": 0, "action": "remove", "spawned": true})"},
    {"coordinates drop the region", "Teleport", {{"x", "5"}, {"y", "6"}}, "Mover personagem para coordenadas",
     R"({"target": "", "x": 5, "y": 6, "action": "teleport"})"},
    {"a region keeps its index", "Teleport", {{"x", "5"}, {"y", "6"}}, "Mover para região / cidade",
     R"({"target": "", "x": 5, "y": 6, "region": 0, "action": "teleport"})"},
    {"bringing drops the typed coordinates", "Teleport", {{"alvo", "Bia"}, {"x", "5"}, {"y", "6"}}, "Trazer para mim",
     R"({"target": "Bia", "action": "teleport"})"},
    {"a world field", "World", {}, "running", R"({"target": "", "value": 8, "action": "world", "field": "running"})"},
    {"a power switched off", "Developer", {}, "ignore_aggro OFF",
     R"({"target": "", "value": 0, "action": "ignore_aggro"})"},
    {"the normal speed", "Developer", {{"value", "x"}}, "Restaurar speed normal", ""},
    {"the logs", "Logs", {}, "Últimas 100 ações desta sessão", R"({"target": "", "action": "logs"})"},
    {"the dashboard again", "Dashboard", {}, "Atualizar", R"({"target": "", "action": "open"})"},
};

TEST_F(PainelAberto, every_button_sends_the_target_the_inputs_and_its_own_entries) {
    for (const CasoDePedido& c : PEDIDOS) {
        SCOPED_TRACE(c.nome);
        painel()->show_page(c.pagina);
        // Cleared by hand, otherwise the "Bia" of the first row could be sent by the rows after
        // it.
        painel()->target_field()->set_text("");
        for (const auto& [chave, texto] : c.campos) {
            digitar(chave == "alvo" ? painel()->target_field() : campo(chave), texto);
        }
        clicar(c.botao);
        const std::string esperado = c.esperado;
        if (esperado.empty()) {
            EXPECT_EQ(painel()->output_text(), AdminPanel::SO_INTEIROS);
            // The message alone is not enough: a button that printed it and still sent a request
            // would fail here.
            EXPECT_TRUE(nada_chega());
            continue;
        }
        Variant pedido = Variant::parse(esperado);
        // "o_que" is added last, where the sent request has it, and taken out again below because
        // the remembered request does not hold it.
        pedido["o_que"] = "admin";
        EXPECT_EQ(proximo(), pedido);
        pedido.erase("o_que");
        EXPECT_EQ(painel()->last_request(), pedido) << "what a confirmation would send again";
    }
}

TEST_F(PainelAberto, choosing_a_tile_hides_the_window_and_the_next_world_click_carries_its_cell) {
    painel()->show_page("Monsters");
    // Index 1 is the skeleton; the list starts on the wolf, so an ignored choice would show as
    // "wolf" in the request.
    painel()->input("id")->as<engine::OptionButton>()->select(1);
    clicar("Escolher tile no mundo e spawnar");
    EXPECT_FALSE(painel()->is_visible());
    EXPECT_TRUE(nada_chega()) << "nothing goes before the click";
    // The request is held complete but for the cell. The empty x and y fields add no keys, and the
    // click fills them in.
    EXPECT_EQ(admin->tile_request(),
              Variant::parse(R"({"target": "", "id": "skeleton", "value": 1, "entity": 0, "radius": 0,
                                 "action": "spawn"})"));

    // The camera follows the knight, so the screen is not the world.
    const engine::Camera2D* cam = eu->camera();
    ASSERT_NE(cam, nullptr);
    // Goes from the centre of cell (9, 3) in the world to the point on the screen where the camera
    // shows it. The client has to undo this transform to find the cell again.
    const engine::Vector2 na_tela = cam->get_canvas_transform().xform(Grid::centro_de({9, 3}));
    // Were both points equal, a client that forgot the camera would pass as well.
    ASSERT_NE(na_tela, Grid::centro_de({9, 3}));
    clicar_em(na_tela);
    const Variant esperado = Variant::parse(R"({"target": "", "id": "skeleton", "value": 1, "entity": 0,
        "radius": 0, "action": "spawn", "x": 9, "y": 3, "o_que": "admin"})");
    EXPECT_EQ(proximo(), esperado);
    // The held request is used up by one click; if it stayed, the next click would spawn again.
    EXPECT_TRUE(admin->tile_request().empty());
    // The knight may have no input component, and then there is no walk to check.
    PlayerInput* andar = eu->input();
    if (andar) {
        EXPECT_FALSE(andar->is_following_click()) << "the click was the tool's, not a walk";
    }

    // The answer shows the window again; the next click is the player's own.
    chega(Variant::parse(R"({"o_que": "admin", "ok": true, "message": "skeleton × 1 criados."})"));
    EXPECT_TRUE(painel()->is_visible());
    EXPECT_EQ(painel()->output_text(), "Message: skeleton × 1 criados.");
    // The same point as before, so the only difference is that no request is waiting.
    clicar_em(na_tela);
    EXPECT_TRUE(nada_chega());
}

TEST_F(PainelAberto, inspecting_sends_the_clicked_cell_once) {
    painel()->show_page("Developer");
    clicar("Inspecionar próximo clique no mundo");
    EXPECT_FALSE(painel()->is_visible());
    EXPECT_TRUE(admin->inspecting());
    const engine::Vector2 na_tela = eu->camera()->get_canvas_transform().xform(Grid::centro_de({6, 8}));
    clicar_em(na_tela);
    EXPECT_EQ(proximo(), Variant::parse(R"({"action": "inspect", "x": 6, "y": 8, "o_que": "admin"})"));
    // The flag falls with the first click, which is why the second one below sends nothing.
    EXPECT_FALSE(admin->inspecting());
    // An inspection counts as the last request too, without "o_que" like those sent by buttons.
    EXPECT_EQ(painel()->last_request(), Variant::parse(R"({"action": "inspect", "x": 6, "y": 8})"));
    clicar_em(na_tela);
    EXPECT_TRUE(nada_chega());
}

// --- the window

TEST_F(PainelAberto, every_page_has_its_inputs_and_buttons) {
    struct Pagina {
        const char* nome;
        std::vector<std::string> entradas;
        std::vector<std::string> botoes;
    };
    const Pagina PAGINAS[] = {
        {"Dashboard", {}, {"Atualizar"}},
        {"Players", {"query"}, {"Pesquisar (máximo 100)", "Expulsar personagem selecionado"}},
        {"Level / XP",
         {"value"},
         {"LEVEL · set", "LEVEL · add", "LEVEL · remove", "XP · set", "XP · add", "XP · remove", "+1 Levels",
          "−1 Levels", "+10 Levels", "−10 Levels", "+100 Levels", "−100 Levels"}},
        {"HP / Mana", {"value"}, {"hp", "mana", "both", "Restaurar hp", "Restaurar mana", "Restaurar both"}},
        {"Gold", {"value"}, {"GOLD · set", "GOLD · add", "GOLD · remove"}},
        {"Items", {"id", "value"}, {"Conceder item", "Remover da mochila"}},
        {"Skills", {"skill", "value", "points"}, {"Aplicar treino", "Resetar treinos"}},
        {"PvP", {"value", "seconds", "timer"}, {"Aplicar Skull", "Aplicar timer", "Limpar timer"}},
        {"Monsters",
         {"id", "value", "x", "y", "entity", "radius"},
         {"Spawn", "Escolher tile no mundo e spawnar", "Kill · morte normal / XP / loot", "Remove · sem XP / loot",
          "Remover meus spawns"}},
        {"Teleport",
         {"x", "y", "region"},
         {"Mover personagem para coordenadas", "Mover para região / cidade", "Trazer para mim",
          "Ir até o personagem"}},
        {"World", {"value"}, {"hour", "running", "scale"}},
        {"Developer",
         {"value"},
         {"Aplicar velocidade", "Restaurar speed normal", "god ON", "god OFF", "invisible ON", "invisible OFF",
          "ignore_aggro ON", "ignore_aggro OFF", "Inspecionar próximo clique no mundo"}},
        {"Logs", {}, {"Últimas 100 ações desta sessão"}},
    };
    // A page added to the panel without a row here fails at once. Only presence is checked further
    // down, so a new button on a known page passes unnoticed until it is listed.
    ASSERT_EQ(std::size(PAGINAS), AdminPanel::PAGINAS.size());
    for (const Pagina& p : PAGINAS) {
        SCOPED_TRACE(p.nome);
        // The menu's button is found by the page's name, so that text serves as both label and
        // key.
        clicar(painel()->button(p.nome));  // the menu's button
        EXPECT_EQ(painel()->page(), p.nome);
        for (const std::string& e : p.entradas) {
            EXPECT_NE(painel()->input(e), nullptr) << e;
        }
        for (const std::string& b : p.botoes) {
            EXPECT_NE(painel()->button(b), nullptr) << b;
        }
    }
    // The previous page's controls are gone with it.
    EXPECT_EQ(painel()->input("query"), nullptr);
    EXPECT_EQ(painel()->button("Spawn"), nullptr);
    // The lookups above forget the old controls at once; the nodes themselves are looked for only
    // after a step has let the tree remove them.
    tree.step(0.02);
    EXPECT_EQ(painel()->find_child("Campo query"), nullptr);
}

// The search runs over the name joined directly to the id, as in "Health Potionhp_potion". That is
// why "Potionhp_" matches across the join and "hp_potionhealth" matches nothing.
TEST_F(PainelAberto, the_catalogue_search_ignores_case_over_name_and_id) {
    painel()->show_page("Items");
    auto* lista = painel()->input("id")->as<engine::OptionButton>();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->get_item_count(), 3);
    auto* busca = painel()->find_child("Busca")->as<engine::LineEdit>();
    struct Caso {
        const char* texto;
        std::vector<std::string> nomes;
    };
    const Caso CASOS[] = {
        {"SWORD", {"Iron Sword"}},
        {"_bow", {"Short Bow"}},   // by id
        {"o", {"Health Potion", "Short Bow", "Iron Sword"}},
        {"hp_potionhealth", {}},   // name then id, never id then name
        {"Potionhp_", {"Health Potion"}},
        {"", {"Health Potion", "Short Bow", "Iron Sword"}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.texto);
        digitar(busca, c.texto);
        // Filtering rebuilds the list while the field is in use, and must not disturb the text
        // typed.
        EXPECT_EQ(busca->get_text(), c.texto);
        std::vector<std::string> nomes;
        for (int i = 0; i < lista->get_item_count(); ++i) {
            nomes.push_back(lista->get_item_text(i));
        }
        EXPECT_EQ(nomes, c.nomes);
    }
    // With "bow" typed, Short Bow is entry 0 of the list, while entry 0 of the whole catalogue is
    // hp_potion. The id sent has to come from the entry shown, not from its index in the
    // catalogue.
    digitar(busca, "bow");
    clicar("Conceder item");
    EXPECT_EQ(engine::read_text(proximo(), "id"), "short_bow");
    digitar(busca, "nada disso");
    clicar("Conceder item");
    // With an empty list the request still goes, but without the key, rather than with an id left
    // from the earlier choice.
    EXPECT_FALSE(engine::has_field(proximo(), "id")) << "no entry, no id";
}

TEST_F(PainelAberto, a_confirmation_accepted_sends_the_last_request_again_with_its_token) {
    painel()->show_page("Monsters");
    clicar("Kill · morte normal / XP / loot");
    // Kept whole, because the confirmed request must equal this one plus the token.
    Variant pedido = proximo();
    ASSERT_EQ(engine::read_text(pedido, "action"), "kill");
    chega(Variant::parse(R"({"o_que": "admin", "ok": false, "confirm": "tok-1", "message": "Confirme: kill"})"));
    engine::ConfirmationDialog* d = painel()->dialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->is_open());
    EXPECT_EQ(d->get_label().get_text(), "Confirme: kill");
    EXPECT_TRUE(nada_chega()) << "nothing before the administrator decides";
    clicar(&d->get_ok_button());
    EXPECT_FALSE(d->is_open());
    // Key order is kept in a Variant, so "o_que" is taken out and put back to stand after
    // "confirm", as in the request sent.
    pedido.erase("o_que");
    pedido["confirm"] = "tok-1";
    pedido["o_que"] = "admin";
    EXPECT_EQ(proximo(), pedido);

    // Declined, by its button or by Escape: nothing goes, and the window stays.
    chega(Variant::parse(R"({"o_que": "admin", "ok": false, "confirm": "tok-2", "message": "Confirme: kill"})"));
    // The same dialog object serves each confirmation, so d stays valid from one token to the
    // next.
    ASSERT_TRUE(d->is_open());
    clicar(&d->get_cancel_button());
    EXPECT_FALSE(d->is_open());
    chega(Variant::parse(R"({"o_que": "admin", "ok": false, "confirm": "tok-3", "message": "Confirme: kill"})"));
    // Escape goes to the open dialog before the window. With no dialog open the same key hides the
    // window.
    tecla(sala_do_painel::ESCAPE);
    EXPECT_FALSE(d->is_open());
    EXPECT_TRUE(painel()->is_visible()) << "Escape declined the dialog first";
    EXPECT_TRUE(nada_chega());
}

TEST_F(PainelAberto, a_player_result_button_fills_the_target_and_prints_its_row) {
    painel()->show_page("Players");
    chega(Variant::parse(R"({"o_que": "admin", "ok": true, "players": [
        {"name": "Bia", "level": 12, "online": true, "character_id": 2},
        {"name": "Caio", "online": false}]})"));
    ASSERT_NE(painel()->button("Bia · Lv.12 · Online"), nullptr);
    // Caio's row has no level and the button shows 1; a row without "online", like Duda's below,
    // shows Offline.
    ASSERT_NE(painel()->button("Caio · Lv.1 · Offline"), nullptr);
    clicar("Caio · Lv.1 · Offline");
    EXPECT_EQ(painel()->target_field()->get_text(), "Caio");
    // The row is printed as it arrived, so the level 1 made up for the button does not appear
    // here.
    EXPECT_EQ(painel()->output_text(), "Name: Caio\nOnline: Não");
    // A new search replaces the old results.
    chega(Variant::parse(R"({"o_que": "admin", "ok": true, "players": [{"name": "Duda", "level": 3}]})"));
    // Lets the tree finish replacing the old buttons before they are looked up.
    tree.step(0.02);
    EXPECT_EQ(painel()->button("Bia · Lv.12 · Online"), nullptr);
    clicar("Duda · Lv.3 · Offline");
    clicar("Expulsar personagem selecionado");
    // The kick carries the name put in the target field by the result button; the empty query adds
    // no key.
    EXPECT_EQ(proximo(), Variant::parse(R"({"target": "Duda", "action": "kick", "o_que": "admin"})"));
}

TEST_F(PainelAberto, f10_and_escape_hide_the_window_and_f10_opens_it_again_on_the_dashboard) {
    EXPECT_EQ(painel()->page(), "Dashboard");
    EXPECT_EQ(painel()->find_child("Titulo")->as<engine::Label>()->get_text(), "QUORIM · ADMIN PANEL · ADMIN");
    // The figures of the opening answer go through the same printing as other answers, hence
    // "Uptime S" with its single-letter word.
    EXPECT_EQ(painel()->output_text(), "Online: 2\nMonsters: 14\nUptime S: 3600\nMaintenance: Não");
    EXPECT_TRUE(painel()->is_in_group(PlayerInput::GRUPO_QUE_BLOQUEIA));
    // Leaves the Dashboard, so that finding it again at the end proves the reopening reset the
    // page.
    painel()->show_page("Gold");
    tecla(sala_do_painel::F10);
    EXPECT_FALSE(painel()->is_visible());
    // Hiding is local: only the F10 that opens the window sends a request.
    EXPECT_TRUE(nada_chega());
    tecla(sala_do_painel::F10);
    EXPECT_EQ(proximo(), Variant::parse(R"({"action": "open", "o_que": "admin"})"));
    EXPECT_FALSE(painel()->is_visible()) << "the window waits for the answer";
    chega(abertura());
    EXPECT_TRUE(painel()->is_visible());
    EXPECT_EQ(painel()->page(), "Dashboard");

    tecla(sala_do_painel::ESCAPE);
    EXPECT_FALSE(painel()->is_visible());
    tecla(sala_do_painel::F10);
    // The answer to "open" is what shows the window, so it is fed before Close can be clicked.
    chega(abertura());
    clicar(painel()->find_child("Close")->as<engine::Control>());
    EXPECT_FALSE(painel()->is_visible());
    EXPECT_EQ(admin->panel(), painel()) << "hidden, never freed";
}

TEST_F(PainelAberto, the_window_fits_the_screen_and_follows_its_size) {
    for (engine::Vector2 tela : {engine::Vector2{800, 600}, engine::Vector2{1280, 720}}) {
        SCOPED_TRACE(tela.x);
        gui->set_viewport_size(tela);
        // The new size reaches the window's rectangle only once the tree has been stepped.
        tree.step(0.02);
        const engine::Rect2 r = painel()->get_global_rect();
        EXPECT_GE(r.position.x, 0);
        EXPECT_GE(r.position.y, 0);
        EXPECT_LE(r.end().x, tela.x);
        EXPECT_LE(r.end().y, tela.y);
        // The centre is expected at x 400 on the small screen and 640 on the large one, give or
        // take a pixel for rounding. Vertically only the bounds are checked.
        EXPECT_NEAR(r.center().x, tela.x / 2, 1);
    }
}

TEST_F(PainelAberto, a_lost_connection_frees_the_window_and_forgets_the_waiting_click) {
    painel()->show_page("Monsters");
    clicar("Escolher tile no mundo e spawnar");
    // Sets the inspection beside the held tile request, and the answer below adds an open dialog,
    // so the lost connection has to clear all three.
    admin->inspect_next_click();
    chega(Variant::parse(R"({"o_que": "admin", "ok": false, "confirm": "tok", "message": "Confirme"})"));
    rede->desconectado.emit();
    tree.step(0.02);
    EXPECT_EQ(admin->panel(), nullptr);
    EXPECT_FALSE(admin->inspecting());
    EXPECT_TRUE(admin->tile_request().empty());
    EXPECT_EQ(hud->find_child("AdminPanel"), nullptr);
    EXPECT_EQ(hud->find_child("ConfirmarOperacao"), nullptr);
    // The dialog is looked for under the HUD and in the GUI's overlay, since one left in the
    // overlay would outlive the window it belongs to.
    EXPECT_EQ(gui->get_overlay().find_child("ConfirmarOperacao"), nullptr) << "the dialog goes with it";
}

// --- routing of the answers

TEST_F(SalaDoPainel, answers_are_routed_to_the_window_or_shown_as_a_notice) {
    struct Caso {
        const char* nome;
        const char* resposta;
        // Whether the window exists when the answer arrives; the loop brings this about before
        // each row.
        bool painel_antes;
        bool painel_depois;
        const char* aviso;  // "" for none
    };
    // Without a window, a successful answer with a role or one with a confirm token creates it.
    // Other admin answers become a notice, with "Acesso negado." when no message came, and a role
    // in a refused answer changes nothing. Once the window exists, answers are printed there and
    // no notice appears.
    const Caso CASOS[] = {
        {"another social answer is not ours", R"({"o_que": "quem", "message": "x"})", false, false, ""},
        {"a refusal without a window is a notice", R"({"o_que": "admin", "ok": false, "message": "Acesso administrativo negado."})",
         false, false, "Acesso administrativo negado."},
        {"a refusal without a message", R"({"o_que": "admin", "ok": false})", false, false, "Acesso negado."},
        {"a typed command done, no window yet", R"({"o_que": "admin", "ok": true, "message": "Operação concluída.",
           "command_request": {"action": "god", "value": 1}})", false, false, "Operação concluída."},
        {"a role refused still makes no window", R"({"o_que": "admin", "ok": false, "role": "PLAYER", "message": "n"})",
         false, false, "n"},
        {"a confirmation makes the window for its dialog", R"({"o_que": "admin", "ok": false, "confirm": "t",
           "message": "Confirme", "command_request": {"action": "kick", "target": "Bia"}})", false, true, ""},
        {"the answer to open makes and opens the window", R"({"o_que": "admin", "ok": true, "role": "ADMIN"})", false,
         true, ""},
        {"with a window, an answer is printed in it", R"({"o_que": "admin", "ok": false, "message": "Sem alvo."})", true,
         true, ""},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // Rows follow one another in the same room, so a window left by the row before is removed
        // through a lost connection, and a missing one is made with the opening answer.
        if (!c.painel_antes && admin->panel()) {
            rede->desconectado.emit();
        }
        if (c.painel_antes && !admin->panel()) {
            chega(abertura());
        }
        tree.step(0.02);
        // Cleared after the preparation, so only notices caused by the row's own answer are
        // counted.
        avisos.clear();
        chega(Variant::parse(c.resposta));
        EXPECT_EQ(admin->panel() != nullptr, c.painel_depois);
        // The whole list is compared, so a notice shown twice fails as surely as a missing one.
        EXPECT_EQ(avisos, std::string(c.aviso).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.aviso});
    }
    // Holds only while the last row is the one answered inside a window.
    EXPECT_EQ(painel()->output_text(), "Message: Sem alvo.");
}

TEST_F(SalaDoPainel, a_typed_command_that_needs_a_confirmation_is_confirmed_as_typed) {
    chega(Variant::parse(R"({"o_que": "admin", "ok": false, "confirm": "tok-9", "message": "Confirme: kick",
        "command_request": {"action": "kick", "target": "Bia"}})"));
    ASSERT_NE(painel(), nullptr);
    EXPECT_TRUE(painel()->is_visible());
    // The window exists for its dialog alone: the answer to "open" would have brought the page and
    // the catalogue.
    EXPECT_EQ(painel()->page(), "") << "no page until open is answered";
    EXPECT_TRUE(painel()->catalog().empty());
    ASSERT_TRUE(painel()->dialog()->is_open());
    clicar(&painel()->dialog()->get_ok_button());
    // No button was pressed, so the request to repeat comes from the answer's "command_request",
    // with the token added.
    EXPECT_EQ(proximo(),
              Variant::parse(R"({"action": "kick", "target": "Bia", "confirm": "tok-9", "o_que": "admin"})"));
}

// A solo game: no key, no click, no window.
class Sozinho : public SalaDoPainel {
protected:
    // The argument false makes the room a solo game, which the test asserts first.
    Sozinho() : SalaDoPainel(false) {}
};

TEST_F(Sozinho, the_tools_do_nothing_at_all) {
    ASSERT_EQ(Papel::atual(), Papel::Qual::SOZINHO);
    std::vector<Variant> tratados;
    // Takes the place of the room's handler, so any social message delivered in the solo game ends
    // up in this list.
    rede->tratar_social = [&](int, const Variant& v) { tratados.push_back(v); };
    tecla(sala_do_painel::F10);
    admin->inspect_next_click();
    clicar_em({300, 300});
    // The flag was set by the call above and is still set: in a solo game the client does not
    // consume the click.
    EXPECT_TRUE(admin->inspecting()) << "the click stays the player's";
    // Time for a message sent by mistake to be delivered before the list is checked.
    tree.step(0.05);
    EXPECT_TRUE(tratados.empty());
    EXPECT_EQ(admin->panel(), nullptr);
    EXPECT_EQ(hud->find_child("AdminPanel"), nullptr);
}

}  // namespace

// The game as it starts: the HUD makes the administration client first, and
// in a solo game F10 and world clicks stay the game's.
TEST(AdminNoHud, the_hud_makes_the_tools_its_first_child_and_a_solo_game_keeps_its_keys) {
    // Uses the game with its real HUD, not the test room, so it covers how the client is put in
    // place.
    teste::JogoComHud jogo;
    ASSERT_TRUE(jogo.comecar({800, 600}));
    ASSERT_FALSE(jogo.hud->get_children().empty());
    // The cast gives null if another node comes first, so moving the client's creation in the HUD
    // fails here.
    auto* admin = dynamic_cast<AdminClient*>(jogo.hud->get_children().front());
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(jogo.hud->get_children().front()->get_name(), AdminClient::NOME);
    // False means that nobody took the key, so F10 stays free for the game.
    EXPECT_FALSE(jogo.p.hub->feed(engine::InputEvent::key(sala_do_painel::F10, true)));
    // Two steps give a window opened by mistake the time to appear.
    jogo.p.passos(2);
    EXPECT_EQ(admin->panel(), nullptr);
}

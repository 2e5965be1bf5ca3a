// The social page of the character window in the solo game: the friends
// list as the server's replies draw it, adding and removing, the friend
// menu and the switch to the guild panel. Replies the solo game never sends
// are emitted on the tree's own network; what the page sends is written
// down by the player's door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/popup_menu.hpp"
#include "src/core/acoes.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/character/guild_panel.hpp"
#include "src/ui/hud/caixa_de_conversa.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"
#include "tests/src/ui/hud/porta_que_anota.hpp"

namespace {

using engine::Variant;

// The open popup menu, which the screen's overlay holds; null for none.
engine::PopupMenu* aberto(engine::Gui& gui) {
    // The overlay can also hold nodes that are not menus, for which the cast gives null. A menu
    // that is closed or already waiting to be deleted is passed over, so right after a menu shuts
    // the answer is null even if its node is still in the tree.
    for (engine::Node* n : gui.get_overlay().get_children()) {
        auto* menu = dynamic_cast<engine::PopupMenu*>(n);
        if (menu && menu->is_open() && !menu->is_queued_for_deletion()) {
            return menu;
        }
    }
    return nullptr;
}

// Builds one entry in the shape of the server's list. The level goes in as a number, since the
// page takes a text such as "7" for no level; tests that need an entry with a key left out write
// the Variant by hand.
Variant amigo(const std::string& nome, bool online, const std::string& classe = "mage", int64_t nivel = 5) {
    return {{"nome", nome}, {"level", nivel}, {"classe", classe}, {"online", online}};
}

class Amigos : public ::testing::Test {
protected:
    // The game `j` is a member and is therefore complete before this body runs, so the panel, the
    // network and the player can be fetched from it here.
    Amigos() {
        painel = j.main->painel_do_personagem();
        rede = Rede::de(*j.main);
        // The solo door drops social requests; this one writes them down.
        auto nova = std::make_unique<teste::PortaQueAnota>();
        // The plain pointer has to be taken before the move. From then on the player owns the
        // door, and `porta` is good only while the player keeps it.
        porta = nova.get();
        j.jogador->usar_pedidos(std::move(nova));
        // Looks through the whole tree for the HUD. If there is none `hud` stays null, which is
        // why the tests that use it assert it first.
        for (engine::Node* n : j.main->find_children("*")) {
            if (auto* h = dynamic_cast<Hud*>(n)) {
                hud = h;
            }
        }
    }

    // The list as the server answers it, through the HUD's routing.
    void responder(Variant lista) {
        // This has the same form as a server reply: "o_que" says which request is answered and
        // "lista" carries the entries. The signal goes out on the game's own network node, so the
        // page gets it by its normal road, and a frame runs before anything is read.
        rede->social_respondeu.emit({{"o_que", "amigos"}, {"lista", std::move(lista)}});
        j.quadros(1);
    }
    void abrir() {
        // Opening on this tab also makes the page ask for its list, so a test that counts "amigos"
        // requests has one from here already.
        painel->abrir_em(CharacterPanel::ABA_AMIGOS);
        j.quadros(2);
    }
    std::vector<std::string> enviados(const std::string& o_que) const {
        // Gives the requests of one kind in the order they were sent, each as JSON on one line.
        // The tests compare the whole text, so an extra key, a missing key or another key order
        // fails them.
        std::vector<std::string> r;
        for (const Variant& p : porta->sociais) {
            if (engine::read_text(p, "o_que") == o_que) {
                r.push_back(engine::dump_json(p, false));
            }
        }
        return r;
    }
    // What the list box shows, top to bottom: headings and lines by their
    // text, rows as "dot-colour name | detail".
    std::vector<std::string> linhas() const {
        // The kind of a child is decided in a fixed order: a bare label is a message line, a node
        // whose name starts with "Amigo" is a friend's row, and what remains is taken for a
        // section heading. A new kind of child in the list would be read as a section.
        std::vector<std::string> r;
        for (engine::Node* n : painel->lista_de_amigos()->get_children()) {
            if (auto* rotulo = dynamic_cast<engine::Label*>(n)) {
                r.push_back(rotulo->get_text());
            } else if (n->get_name().starts_with("Amigo")) {
                // A row's parts are read by position: the dot, then the name button, then the
                // detail. Changing that order in the panel means changing it here, and in
                // `linha_de` and `menu_de`, which also take child 1 as the name.
                auto* ponto = dynamic_cast<engine::Label*>(n->get_child(0));
                auto* nome = dynamic_cast<engine::Button*>(n->get_child(1));
                auto* detalhe = dynamic_cast<engine::Label*>(n->get_child(2));
                // Whether a friend is online can be told from the row only by the dot's colour, so
                // a row drawn with the wrong colour shows up as "off" in the expected texts.
                const bool verde = ponto->get_theme_color("font_color") == UiKit::OK;
                r.push_back(std::string(verde ? "on " : "off ") + nome->get_text() + " | " + detalhe->get_text());
            } else {
                // a section: its heading is its first label
                for (engine::Node* f : n->find_children("*")) {
                    if (auto* titulo = dynamic_cast<engine::Label*>(f)) {
                        r.push_back("# " + titulo->get_text());
                        break;
                    }
                }
            }
        }
        return r;
    }
    // Finds the row by its exact name, letter case included, and gives null when no row has it.
    // Headings and message lines leave `b` null and are skipped. The pointer should be fetched
    // again after a new list or a rebuild.
    engine::Control* linha_de(const std::string& nome) const {
        for (engine::Node* n : painel->lista_de_amigos()->get_children()) {
            auto* b = n->get_name().starts_with("Amigo") ? dynamic_cast<engine::Button*>(n->get_child(1)) : nullptr;
            if (b && b->get_text() == nome) {
                return dynamic_cast<engine::Control*>(n);
            }
        }
        return nullptr;
    }
    // Types as a person would: the click puts the focus in the field and the text then comes
    // through the input hub. It does not clear the field, so what was there before stays.
    void escrever(const std::string& texto) {
        j.clicar(*painel->campo_do_amigo());
        j.p.hub->feed(engine::InputEvent::typed(texto));
        j.quadros(1);
    }
    void enter() {
        j.p.hub->feed(engine::InputEvent::key(engine::keys::RETURN, true));
        j.p.hub->feed(engine::InputEvent::key(engine::keys::RETURN, false));
        j.quadros(1);
    }
    // Opens the friend's menu with a click on the name and gives its entries.
    engine::PopupMenu* menu_de(const std::string& nome) {
        engine::Control* linha = linha_de(nome);
        EXPECT_NE(linha, nullptr) << nome;
        if (!linha) {
            return nullptr;
        }
        // The name button opens the menu, not the row around it. After one frame the menu is
        // looked for in the overlay, so a click that opened nothing gives null and the callers
        // assert on it.
        j.clicar(*dynamic_cast<engine::Control*>(linha->get_child(1)));
        j.quadros(1);
        return aberto(*j.gui);
    }
    static std::vector<std::string> entradas(const engine::PopupMenu& menu) {
        std::vector<std::string> r;
        for (int i = 0; i < menu.get_item_count(); ++i) {
            // The menu's title is a separator with text. The dash in front sets it apart from an
            // entry that can be chosen, so a friend called "Bruna" gives "— Bruna" first.
            r.push_back(menu.get_item(i).separator ? "— " + menu.get_item(i).text : menu.get_item(i).text);
        }
        return r;
    }
    // A click on the menu's entry `texto`, found under the pointer.
    void escolher(engine::PopupMenu& menu, const std::string& texto) {
        // The -1 stands for not found. The assertion leaves this helper but not the test that
        // called it, which goes on to its own checks.
        int alvo = -1;
        for (int i = 0; i < menu.get_item_count(); ++i) {
            alvo = menu.get_item(i).text == texto ? i : alvo;
        }
        ASSERT_GE(alvo, 0) << texto;
        // The row's height is not known here, so the menu is probed down its middle in steps of 2
        // pixels until the wanted row answers. The click goes 4 pixels further down, to be inside
        // the row and not on its edge: a row first met at 24 is clicked at 28.
        for (double y = 0; y < menu.get_size().y; y += 2) {
            if (menu.get_item_at({menu.get_size().x * 0.5, y}) == alvo) {
                // The probe uses the menu's own coordinates while the pointer uses the screen's,
                // so the menu's global position is added.
                const engine::Vector2 onde = menu.get_global_position() + engine::Vector2{menu.get_size().x * 0.5, y + 4};
                j.apertar(onde);
                j.soltar(onde);
                return;
            }
        }
        FAIL() << "no row for " << texto;
    }
    // The button is recognised by its tooltip, which is compared as the translation key and not as
    // the text of one language. Null means the HUD has no such button.
    engine::Button* botao_de_amigos_da_hud() const {
        for (engine::Node* n : hud->find_children("*")) {
            auto* b = dynamic_cast<engine::Button*>(n);
            if (b && b->get_tooltip_text() == "UI_FRIENDS") {
                return b;
            }
        }
        return nullptr;
    }

    // The game owns what the pointers below lead to, so none of them may be used once it is gone.
    teste::JanelaDeJogo j;
    CharacterPanel* painel = nullptr;
    Rede* rede = nullptr;
    Hud* hud = nullptr;
    teste::PortaQueAnota* porta = nullptr;
};

// The detail joins the class name and the level with " · ", and the separator appears only when
// both parts are there: knight with 12 gives "Knight · Lv.12", while 12 without a class gives just
// "Lv.12".
TEST_F(Amigos, the_detail_shows_the_class_name_and_the_level_the_entry_has) {
    struct Caso {
        const char* nome;
        Variant entrada;
        std::string esperado;
    };
    const Caso casos[] = {
        {"knight with a level", {{"classe", "knight"}, {"level", 12}}, UiLocale::class_name_for("knight") + " · Lv.12"},
        {"no class", {{"classe", ""}, {"level", 12}}, "Lv.12"},
        {"no level", {{"classe", "archer"}}, UiLocale::class_name_for("archer")},
        {"an unknown class id is shown as it is", {{"classe", "bard"}, {"level", 3}}, "bard · Lv.3"},
        {"nothing at all", Variant::object(), ""},
        {"a level that is no number counts as none", {{"classe", "mage"}, {"level", "7"}},
         UiLocale::class_name_for("mage")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CharacterPanel::detalhe_do_amigo(c.entrada), c.esperado);
    }
    // The table above gets its expected names from the same function the panel may use, so both
    // sides could be wrong together. This literal pins one name down.
    EXPECT_EQ(UiLocale::class_name_for("knight"), "Knight") << "the knight is shown by its localised name";
}

TEST_F(Amigos, groups_online_first_keeping_the_order_received_and_keeps_the_list_over_a_rebuild) {
    abrir();
    EXPECT_TRUE(linhas().empty()) << "blank until the first list arrives";
    EXPECT_EQ(enviados("amigos").size(), 1u);

    // An empty list and no list yet are two different states: before the first reply the page is
    // blank, and an empty reply draws a single message with no headings.
    responder(Variant::array());
    EXPECT_EQ(linhas(), std::vector<std::string>{"TEXT_YOUR_FRIENDS_LIST_IS_EMPTY"});

    const std::string on = "# ONLINE";
    const std::string off = "# OFFLINE";
    const std::string mago = UiLocale::class_name_for("mage") + " · Lv.5";
    // As soon as there is one friend both headings are drawn, even over a group with nobody in it.
    responder(Variant::array({amigo("Zara", false), amigo("Bruna", false)}));
    EXPECT_EQ(linhas(), (std::vector<std::string>{on, off, "off Zara | " + mago, "off Bruna | " + mago}));

    // The two groups come mixed on purpose. Sorting by name would put Ana before Caio and Bruna
    // before Zara, so the expected list holds only if the order received is kept inside each
    // group. The last entry has neither name, class nor level and is drawn as "?" with an empty
    // detail.
    Variant misturada = Variant::array({amigo("Zara", false), amigo("Caio", true), amigo("Bruna", false),
                                        amigo("Ana", true), Variant{{"online", true}}});
    responder(misturada);
    const std::vector<std::string> esperado = {on,  "on Caio | " + mago,      "on Ana | " + mago, "on ? | ",
                                               off, "off Zara | " + mago, "off Bruna | " + mago};
    EXPECT_EQ(linhas(), esperado);

    // A nameless entry's "X" asks to remove "".
    engine::Node* sem_nome = painel->lista_de_amigos()->get_child(3);
    j.clicar(*dynamic_cast<engine::Control*>(sem_nome->find_child("TirarAmigo")));
    ASSERT_EQ(enviados("amigo_mudar").size(), 1u);
    EXPECT_EQ(enviados("amigo_mudar")[0], R"({"o_que":"amigo_mudar","nome":"","juntar":false})");

    // Changing the language rebuilds the page, so the list box is asked for again afterwards
    // instead of being kept from before.
    Settings::de(*j.main)->definir_idioma("es");
    j.quadros(1);
    ASSERT_NE(painel->lista_de_amigos(), nullptr);
    const std::vector<std::string> em_espanhol = linhas();
    // No reply is emitted after the rebuild, so these lines can only come from the list the panel
    // kept. The size is asserted first because the checks below index into the result.
    ASSERT_EQ(em_espanhol.size(), esperado.size()) << "the last list comes back at once";
    EXPECT_EQ(em_espanhol[4], "# DESCONECTADO") << "the headings in the new language";
    EXPECT_EQ(em_espanhol[5], "off Zara | " + UiLocale::class_name_for("mage") + " · Lv.5");
    EXPECT_EQ(enviados("amigos").size(), 2u) << "a rebuild on the page asks again";
    // English goes back in before the test ends, since other expectations are written in English.
    Settings::de(*j.main)->definir_idioma("en");
}

TEST_F(Amigos, adds_the_trimmed_name_keeps_a_field_of_blanks_and_removes_with_the_x) {
    abrir();
    // Only the blanks at the two ends are cut; the one between the two names is part of the name
    // and has to reach the server.
    escrever("  Bruna Lima  ");
    enter();
    ASSERT_EQ(enviados("amigo_mudar").size(), 1u);
    EXPECT_EQ(enviados("amigo_mudar")[0], R"({"o_que":"amigo_mudar","nome":"Bruna Lima","juntar":true})");
    EXPECT_EQ(painel->campo_do_amigo()->get_text(), "") << "emptied before any answer";

    escrever("   ");
    // The button is pressed here and Enter above, so both ways of adding are covered. The blanks
    // stay in the field, unlike a name that was sent, which empties it.
    j.clicar(*dynamic_cast<engine::Control*>(painel->coluna_de_amigos()->find_child("JuntarAmigo")));
    j.quadros(1);
    EXPECT_EQ(enviados("amigo_mudar").size(), 1u) << "nothing is sent for blanks";
    EXPECT_EQ(painel->campo_do_amigo()->get_text(), "   ");

    responder(Variant::array({amigo("Bruna Lima", true)}));
    // Adding and removing are the same request and differ only in "juntar". Nothing answers it in
    // this test, so the page has no new list to draw and the row must still be there.
    j.clicar(*dynamic_cast<engine::Control*>(linha_de("Bruna Lima")->find_child("TirarAmigo")));
    j.quadros(1);
    ASSERT_EQ(enviados("amigo_mudar").size(), 2u);
    EXPECT_EQ(enviados("amigo_mudar")[1], R"({"o_que":"amigo_mudar","nome":"Bruna Lima","juntar":false})");
    EXPECT_NE(linha_de("Bruna Lima"), nullptr) << "the row stays until the server's list";
}

TEST_F(Amigos, the_menu_offers_the_party_only_to_a_body_in_view_with_the_exact_name) {
    // Puts a second player's body in the world with what the menu looks for: a name equal to the
    // entry's and a network id. The id 42 is met again in the invitation below.
    auto* outro = j.main->world()->add_child(Player::criar(false));
    outro->set_display_name("Bruna");
    outro->set_meta(Espelho::NOME_DE_REDE, 42);
    // The player's own name is put in the list too, so a body with exactly that name is in view
    // and must still be refused.
    j.jogador->set_display_name("Eu");
    abrir();
    responder(Variant::array({amigo("Bruna", true), amigo("bruna", true), amigo("Caio", false), amigo("Eu", true)}));

    const std::string pm = "TEXT_PRIVATE_MESSAGE";
    const std::string festa = "TEXT_INVITE_TO_PARTY";
    const std::string tirar = "TEXT_REMOVE_FRIEND";
    struct Caso {
        const char* nome;
        std::vector<std::string> esperado;
    };
    const Caso casos[] = {
        {"Bruna", {"— Bruna", pm, festa, tirar}},
        {"bruna", {"— bruna", pm, tirar}},  // letter case differs from the body's name
        {"Caio", {"— Caio", pm, tirar}},    // offline: no body in view
        {"Eu", {"— Eu", pm, tirar}},        // the window's own player is never invited
    };
    // One menu is opened per entry and has to be gone before the next, because `aberto` returns
    // the first open menu it meets.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        engine::PopupMenu* menu = menu_de(c.nome);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entradas(*menu), c.esperado);
        // A press outside the menu closes it and does nothing else.
        j.apertar({4, 4});
        j.soltar({4, 4});
        j.quadros(1);
        EXPECT_EQ(aberto(*j.gui), nullptr);
    }

    // The menu was built from the friend's name, but the invitation carries the id of the body
    // with that name, 42 here.
    engine::PopupMenu* menu = menu_de("Bruna");
    ASSERT_NE(menu, nullptr);
    escolher(*menu, festa);
    j.quadros(1);
    ASSERT_EQ(enviados("party_convidar").size(), 1u);
    EXPECT_EQ(enviados("party_convidar")[0], R"({"o_que":"party_convidar","id":42})");

    // An id of 0 counts as none. The body is still there with the right name, yet the menu opened
    // next no longer offers the party.
    outro->set_meta(Espelho::NOME_DE_REDE, 0);
    menu = menu_de("Bruna");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entradas(*menu), (std::vector<std::string>{"— Bruna", pm, tirar})) << "a body without a network id";
    // The menu's removal sends the same request as the row's "X". It is the first "amigo_mudar" of
    // this test, hence the count of one.
    escolher(*menu, tirar);
    j.quadros(1);
    ASSERT_EQ(enviados("amigo_mudar").size(), 1u);
    EXPECT_EQ(enviados("amigo_mudar")[0], R"({"o_que":"amigo_mudar","nome":"Bruna","juntar":false})");
}

TEST_F(Amigos, a_private_message_hides_the_window_before_the_chat_gets_the_name) {
    abrir();
    responder(Variant::array({amigo("Caio", false)}));
    std::vector<bool> modal;
    // Connected after the window was opened, so the list holds only what happens from here on: a
    // single false when the window hides.
    EventBus::de(*j.main)->ui_modal_changed.connect([&](bool m) { modal.push_back(m); });
    std::vector<std::string> pedidos_de_privado;
    // Starts as true, so the check for false further down passes only if the handler ran and found
    // the window already hidden.
    bool visivel_ao_pedir = true;
    rede->privado_pedido.connect([&](const std::string& nome) {
        pedidos_de_privado.push_back(nome);
        visivel_ao_pedir = painel->is_visible();
    });

    engine::PopupMenu* menu = menu_de("Caio");
    ASSERT_NE(menu, nullptr);
    // No frame runs between this click and the three checks after it. That is what shows the
    // order: the window hides during the click, while the name is still held back.
    escolher(*menu, "TEXT_PRIVATE_MESSAGE");
    EXPECT_FALSE(painel->is_visible());
    EXPECT_EQ(modal, std::vector<bool>{false});
    EXPECT_TRUE(pedidos_de_privado.empty()) << "the name goes at the end of the frame";
    j.quadros(1);
    EXPECT_EQ(pedidos_de_privado, std::vector<std::string>{"Caio"});
    EXPECT_FALSE(visivel_ao_pedir);

    ASSERT_NE(hud, nullptr);
    CaixaDeConversa* chat = hud->conversa();
    ASSERT_NE(chat, nullptr);
    // The tab is looked up in small letters although the friend is "Caio", so the lookup must not
    // depend on letter case. The optional is asserted before it is read.
    const auto aba = chat->aba_de("caio", true);
    ASSERT_TRUE(aba.has_value());
    EXPECT_EQ(chat->selecionada(), *aba);
    EXPECT_TRUE(chat->escrevendo()) << "the chat takes the keys for the new conversation";
}

// The menu lives in the screen's overlay, outside the window: Escape closes
// it before the window, and a window closed another way takes it along.
TEST_F(Amigos, escape_closes_the_menu_before_the_window_and_no_menu_outlives_it) {
    abrir();
    responder(Variant::array({amigo("Caio", false)}));
    ASSERT_NE(menu_de("Caio"), nullptr);
    // The same action is sent twice with a frame after each. The first must be used up by the
    // menu; if it also reached the window, the check on the window's visibility would fail.
    j.acao(Acoes::UI_CANCEL);
    j.quadros(1);
    EXPECT_EQ(aberto(*j.gui), nullptr);
    EXPECT_TRUE(painel->is_visible()) << "the first Escape is the menu's";
    j.acao(Acoes::UI_CANCEL);
    j.quadros(1);
    EXPECT_FALSE(painel->is_visible());

    // No list is emitted after this second opening. The row is there because the panel keeps the
    // last list while it is closed.
    abrir();
    ASSERT_NE(menu_de("Caio"), nullptr);
    // The inventory key closes the window without going through the menu's own Escape, which
    // leaves the overlay's menu to be cleared by the window.
    j.acao(Acoes::TOGGLE_INVENTORY);
    j.quadros(1);
    EXPECT_FALSE(painel->is_visible());
    EXPECT_EQ(aberto(*j.gui), nullptr) << "the menu went with the window";
}

TEST_F(Amigos, the_guild_view_survives_a_close_and_the_hud_button_asks_again) {
    ASSERT_NE(hud, nullptr);
    engine::Button* botao = botao_de_amigos_da_hud();
    ASSERT_NE(botao, nullptr);
    j.clicar(*botao);
    j.quadros(2);
    ASSERT_TRUE(painel->is_visible());
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_AMIGOS);
    EXPECT_TRUE(painel->coluna_de_amigos()->is_visible());
    EXPECT_FALSE(painel->guild_panel()->is_visible());
    // How many requests the first opening sends is not fixed, only that there is at least one of
    // each kind. The counts are kept so that the second opening can be measured against them.
    const std::size_t amigos = enviados("amigos").size();
    const std::size_t guilda = enviados("guild_state").size();
    EXPECT_GE(amigos, 1u);
    EXPECT_GE(guilda, 1u);

    // The argument picks the button of the switch: true for the guild, false for the friends.
    j.clicar(*painel->botao_da_troca(true));
    j.quadros(1);
    EXPECT_TRUE(painel->guild_selected());
    EXPECT_FALSE(painel->coluna_de_amigos()->is_visible()) << "never both views";
    EXPECT_TRUE(painel->guild_panel()->is_visible());
    // The expected colours are read from fresh tab buttons, one selected and one not, so a change
    // of the kit's palette does not break the test.
    const auto cor = [](engine::Button* b) { return b->get_theme_color("font_color"); };
    EXPECT_EQ(cor(painel->botao_da_troca(true)), UiKit::tab_button("x", true)->get_theme_color("font_color"));
    EXPECT_EQ(cor(painel->botao_da_troca(false)), UiKit::tab_button("x", false)->get_theme_color("font_color"));

    // Closing must not reset the choice: when the HUD button opens the window again, the guild is
    // still the view shown.
    j.acao(Acoes::UI_CANCEL);
    j.quadros(1);
    ASSERT_FALSE(painel->is_visible());
    j.clicar(*botao);
    j.quadros(2);
    ASSERT_TRUE(painel->is_visible());
    EXPECT_TRUE(painel->guild_selected());
    EXPECT_TRUE(painel->guild_panel()->is_visible());
    EXPECT_FALSE(painel->coluna_de_amigos()->is_visible());
    // Both requests go out once more on reopening, the friends' one too, although the guild is the
    // view on screen.
    EXPECT_EQ(enviados("amigos").size(), amigos + 1);
    EXPECT_EQ(enviados("guild_state").size(), guilda + 1);

    // Any screen width keeps the one view.
    for (const engine::Vector2 tela : {engine::Vector2{800, 600}, engine::Vector2{1920, 1080}}) {
        j.gui->set_viewport_size(tela);
        j.quadros(2);
        EXPECT_TRUE(painel->guild_panel()->is_visible());
        EXPECT_FALSE(painel->coluna_de_amigos()->is_visible());
    }
    j.clicar(*painel->botao_da_troca(false));
    j.quadros(1);
    EXPECT_FALSE(painel->guild_selected());
    EXPECT_TRUE(painel->coluna_de_amigos()->is_visible());
    EXPECT_FALSE(painel->guild_panel()->is_visible());
}

// Pictures of the friends list, with friends on and off line and empty, at
// the two screen sizes.
TEST(FriendsPicture, the_list_and_the_empty_list_at_both_sizes) {
    struct Tela {
        const char* nome;
        engine::Vector2 tamanho;
    };
    // Each size gets a game of its own, built with drawing turned on.
    for (const Tela& t : {Tela{"800x600", {800, 600}}, Tela{"1280x720", {1280, 720}}}) {
        SCOPED_TRACE(t.nome);
        teste::JanelaDeJogo j(t.tamanho, "mage", true);
        // Without a drawing surface there is nothing to photograph, so the test stops here and
        // shows the reason the platform gave.
        ASSERT_TRUE(j.desenhando) << j.p.erro;
        CharacterPanel* painel = j.main->painel_do_personagem();
        Rede* rede = Rede::de(*j.main);
        painel->abrir_em(CharacterPanel::ABA_AMIGOS);
        j.quadros(2);
        // This test has no fixture, so the reply is emitted by hand. Three frames run before a
        // picture is taken.
        const auto responder = [&](Variant lista) {
            rede->social_respondeu.emit({{"o_que", "amigos"}, {"lista", std::move(lista)}});
            j.quadros(3);
        };
        std::string erro;
        responder(Variant::array());
        EXPECT_TRUE(j.foto(std::string("friends_empty_") + t.nome, &erro)) << erro;
        // The entries cover what a row can show: Dario has no class and gets "Lv.2" alone, Elisa
        // has no level and gets only her class, and the others have both.
        responder(Variant::array({amigo("Bruna Lima", true, "knight", 12), amigo("Caio", false, "archer", 31),
                                  amigo("Ana", true, "mage", 7), amigo("Dario", false, "", 2),
                                  Variant{{"nome", "Elisa"}, {"classe", "mage"}, {"online", false}}}));
        EXPECT_TRUE(j.foto(std::string("friends_list_") + t.nome, &erro)) << erro;
    }
}

}  // namespace

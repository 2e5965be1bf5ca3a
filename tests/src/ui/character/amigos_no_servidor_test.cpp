// The friends page against a real dedicated server: `quorim --servidor` runs
// as a child process on a port of its own over a temporary user folder. Ana
// is the game's own client road ("--entrar=") with its HUD and character
// window, driven by synthetic input; Bia is a headless client that signs in
// and out, so her row moves between the groups; Cris has a character in the
// store and never plays.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/popup_menu.hpp"
#include "src/core/const.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/jogo_no_servidor.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"

namespace {

using cliente_na_estrada::ClienteInteiro;
using cliente_na_estrada::Conta;
using engine::Variant;
using Relogio = std::chrono::steady_clock;

using cliente_na_estrada::PRAZO;
// The server's request budget refills at this pace; a request waits for it.
constexpr auto ENTRE_PEDIDOS =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(1.0 / Servidor::PEDIDOS_POR_SEGUNDO)) +
    std::chrono::milliseconds(20);

// Ana's whole client, once in the world, and what the test reads of it.
// Each of its steps also steps the headless clients beside it.
struct Ana {
    explicit Ana(std::unique_ptr<ClienteInteiro> c)
        : cliente(std::move(c)), tree(cliente->tree), hub(cliente->hub), gui(cliente->gui), rede(cliente->rede) {
        rede->social_respondeu.connect([this](const Variant& r) { respostas.push_back(r); });
    }

    template <class Cond>
    bool esperar(Cond pronto) {
        return cliente->esperar(pronto);
    }
    // Steps until the server's budget has room for one more request.
    void aguardar_a_vez() {
        const auto vez = _ultimo_pedido + ENTRE_PEDIDOS;
        esperar([&] { return Relogio::now() >= vez; });
        _ultimo_pedido = Relogio::now();
    }
    void clicar(const engine::Control& c) { cliente->clicar(c); }
    void escrever(engine::LineEdit& campo, const std::string& texto) {
        clicar(campo);
        cliente->digitar(texto);
    }
    // The replies "amigos" heard so far.
    std::size_t listas() const {
        std::size_t n = 0;
        for (const Variant& r : respostas) {
            n += engine::read_text(r, "o_que") == "amigos" ? 1 : 0;
        }
        return n;
    }
    bool esperar_lista(std::size_t antes) {
        return esperar([&] { return listas() > antes; });
    }
    Hud* hud() const { return cliente->main()->ui()->get_node_as<Hud>(Hud::NOME); }
    CharacterPanel* painel() const { return cliente->main()->painel_do_personagem(); }
    engine::Button* botao_de_amigos() const {
        for (engine::Node* n : hud()->find_children("*")) {
            auto* b = dynamic_cast<engine::Button*>(n);
            if (b && b->get_tooltip_text() == "UI_FRIENDS") {
                return b;
            }
        }
        return nullptr;
    }
    // The rows of the list as "group name | detail", headings as "#".
    std::vector<std::string> linhas() const {
        std::vector<std::string> r;
        for (engine::Node* n : painel()->lista_de_amigos()->get_children()) {
            if (auto* rotulo = dynamic_cast<engine::Label*>(n)) {
                r.push_back(rotulo->get_text());
            } else if (n->get_name().starts_with("Amigo")) {
                const auto* ponto = dynamic_cast<engine::Label*>(n->get_child(0));
                const auto* nome = dynamic_cast<engine::Button*>(n->get_child(1));
                const auto* detalhe = dynamic_cast<engine::Label*>(n->get_child(2));
                const bool on = ponto->get_theme_color("font_color") == UiKit::OK;
                r.push_back(std::string(on ? "on " : "off ") + nome->get_text() + " | " + detalhe->get_text());
            } else {
                r.push_back("#");
            }
        }
        return r;
    }
    engine::Node* linha_de(const std::string& nome) const {
        for (engine::Node* n : painel()->lista_de_amigos()->get_children()) {
            const auto* b = n->get_name().starts_with("Amigo") ? dynamic_cast<engine::Button*>(n->get_child(1)) : nullptr;
            if (b && b->get_text() == nome) {
                return n;
            }
        }
        return nullptr;
    }

    std::unique_ptr<ClienteInteiro> cliente;
    engine::SceneTree& tree;
    engine::InputHub* hub;
    engine::Gui* gui;
    Rede* rede;
    std::vector<Variant> respostas;

private:
    Relogio::time_point _ultimo_pedido = Relogio::now();
};

class AmigosNoServidor : public ::testing::Test {
protected:
    void SetUp() override {
        Conta conta_da_ana{.sub = "sub-ana", .nome = "Ana", .classe = "knight"};
        Conta conta_da_cris{.sub = "sub-cris", .nome = "Cris", .classe = "archer"};
        ASSERT_TRUE(jogo.criar({&conta_da_ana, &conta_da_cris}));
        ASSERT_TRUE(jogo.ligar());

        bia = std::make_unique<ClienteDeTeste>(jogo.m.jogo, jogo.m.raiz.path() / "bia");
        bia->dormir_ms = ClienteDeTeste::PASSO_MS;
        ASSERT_TRUE(servidor_de_teste::entrar_no_mundo(*bia, jogo.m.verificador, jogo.porta, "sub-bia", "Bia"));

        // Bia steps with every step of Ana's, so she never falls silent.
        ClienteInteiro::Como como{.tela = {1280, 720}, .tambem = [this] { bia->passo(); }};
        std::unique_ptr<ClienteInteiro> c = jogo.entrar(conta_da_ana, "ana", {}, std::move(como));
        ASSERT_NE(c, nullptr) << "Ana is in the world";
        ana = std::make_unique<Ana>(std::move(c));
    }
    void TearDown() override {
        ana.reset();
        bia.reset();
    }

    cliente_na_estrada::JogoNoServidor jogo;
    std::unique_ptr<ClienteDeTeste> bia;
    std::unique_ptr<Ana> ana;
};

TEST_F(AmigosNoServidor, friends_are_added_grouped_by_their_state_and_removed_through_the_page) {
    Ana& a = *ana;
    ASSERT_NE(a.hud(), nullptr);
    engine::Button* hud_amigos = a.botao_de_amigos();
    ASSERT_NE(hud_amigos, nullptr);
    a.aguardar_a_vez();
    std::size_t antes = a.listas();
    a.clicar(*hud_amigos);
    ASSERT_TRUE(a.esperar_lista(antes)) << "opening the page asks for the list";
    CharacterPanel& painel = *a.painel();
    ASSERT_TRUE(painel.is_visible());
    EXPECT_EQ(a.linhas(), std::vector<std::string>{"TEXT_YOUR_FRIENDS_LIST_IS_EMPTY"});

    const std::string cavaleiro = UiLocale::class_name_for("knight") + " · Lv.1";
    const std::string arqueiro = UiLocale::class_name_for("archer") + " · Lv.1";
    a.aguardar_a_vez();
    antes = a.listas();
    a.escrever(*painel.campo_do_amigo(), "  Bia  ");
    a.hub->feed(engine::InputEvent::key(engine::keys::RETURN, true));
    a.hub->feed(engine::InputEvent::key(engine::keys::RETURN, false));
    EXPECT_EQ(painel.campo_do_amigo()->get_text(), "");
    ASSERT_TRUE(a.esperar_lista(antes));
    EXPECT_EQ(a.linhas(), (std::vector<std::string>{"#", "on Bia | " + cavaleiro, "#"}));

    a.aguardar_a_vez();
    antes = a.listas();
    a.escrever(*painel.campo_do_amigo(), "Cris");
    a.clicar(*dynamic_cast<engine::Control*>(painel.coluna_de_amigos()->find_child("JuntarAmigo")));
    ASSERT_TRUE(a.esperar_lista(antes));
    EXPECT_EQ(a.linhas(), (std::vector<std::string>{"#", "on Bia | " + cavaleiro, "#", "off Cris | " + arqueiro}));

    // A name nobody bears: a notice, then the same list again.
    a.aguardar_a_vez();
    antes = a.listas();
    const std::size_t respostas = a.respostas.size();
    a.escrever(*painel.campo_do_amigo(), "Ninguem");
    a.hub->feed(engine::InputEvent::key(engine::keys::RETURN, true));
    a.hub->feed(engine::InputEvent::key(engine::keys::RETURN, false));
    ASSERT_TRUE(a.esperar_lista(antes));
    bool recado = false;
    for (std::size_t i = respostas; i < a.respostas.size(); ++i) {
        recado = recado || (engine::read_text(a.respostas[i], "o_que") == "recado" &&
                            a.respostas[i].dump().find("TEXT_NO_CHARACTER_WITH_THAT_NAME_WAS_FOUND") != std::string::npos);
    }
    EXPECT_TRUE(recado) << "the refusal comes before the list";
    EXPECT_EQ(a.linhas(), (std::vector<std::string>{"#", "on Bia | " + cavaleiro, "#", "off Cris | " + arqueiro}));

    // Bia stands in Ana's view: her menu offers the party, and the
    // invitation reaches her.
    ASSERT_TRUE(a.esperar([&] {
        for (engine::Node* n : a.tree.get_nodes_in_group(Const::GROUP_PLAYER)) {
            const auto* corpo = dynamic_cast<Player*>(n);
            if (corpo && corpo->display_name() == "Bia" && Espelho::nome_de(corpo) > 0) {
                return true;
            }
        }
        return false;
    })) << "Bia's body in Ana's mirror";
    a.clicar(*dynamic_cast<engine::Control*>(a.linha_de("Bia")->get_child(1)));
    engine::PopupMenu* menu = nullptr;
    for (engine::Node* n : a.gui->get_overlay().get_children()) {
        menu = dynamic_cast<engine::PopupMenu*>(n) ? dynamic_cast<engine::PopupMenu*>(n) : menu;
    }
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> entradas;
    for (int i = 1; i < menu->get_item_count(); ++i) {
        entradas.push_back(menu->get_item(i).text);
    }
    EXPECT_EQ(entradas,
              (std::vector<std::string>{"TEXT_PRIVATE_MESSAGE", "TEXT_INVITE_TO_PARTY", "TEXT_REMOVE_FRIEND"}));
    a.aguardar_a_vez();
    menu->activate_item(2);
    EXPECT_TRUE(a.esperar([&] {
        for (const Variant& r : bia->sociais) {
            if (engine::read_text(r, "o_que") == "party_convite") {
                return true;
            }
        }
        return false;
    })) << "the invitation reaches Bia";

    // Bia logs out to her character list: the list asked for when the page
    // shows again has her offline. (She stays connected: the role is the
    // process's, and a client that hangs up takes every client here with it.)
    const std::size_t contas = bia->contas.size();
    bia->rede->deslogar_personagem();
    ASSERT_TRUE(a.esperar([&] {
        return bia->contas.size() > contas && engine::read_text(bia->contas.back(), "o_que") == "deslogou";
    }));
    const auto bia_offline = [&] {
        const std::vector<std::string> l = a.linhas();
        return l.size() == 4 && l[2] == "off Bia | " + cavaleiro;
    };
    const auto fim = Relogio::now() + PRAZO;
    while (!bia_offline() && Relogio::now() < fim) {
        a.clicar(*dynamic_cast<engine::Control*>(painel.janela()->find_child("Fechar")));
        ASSERT_FALSE(painel.is_visible()) << "the close button closes the window";
        a.aguardar_a_vez();
        antes = a.listas();
        a.clicar(*hud_amigos);
        ASSERT_TRUE(a.esperar_lista(antes)) << "shown " << painel.is_visible() << ", linked " << a.rede->conexao_ativa()
                                            << ", last " << a.respostas.back().dump();
    }
    EXPECT_EQ(a.linhas(), (std::vector<std::string>{"#", "#", "off Bia | " + cavaleiro, "off Cris | " + arqueiro}))
        << "the server keeps the order in which they were added";

    a.aguardar_a_vez();
    antes = a.listas();
    a.clicar(*dynamic_cast<engine::Control*>(a.linha_de("Cris")->find_child("TirarAmigo")));
    ASSERT_TRUE(a.esperar_lista(antes));
    EXPECT_EQ(a.linhas(), (std::vector<std::string>{"#", "#", "off Bia | " + cavaleiro}));
}

}  // namespace

// The settings page's logout on a real dedicated server: `quorim --servidor`
// runs as a child process on a port of its own over a temporary user folder,
// and the client is the game's own client road in this test's tree, with a
// `Gui` over its input, pressed with synthetic keys and clicks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/button.hpp"
#include "src/core/acoes.hpp"
#include "src/main/main.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "tests/src/rede/jogo_no_servidor.hpp"

namespace {

using cliente_na_estrada::ClienteInteiro;
using engine::Variant;

// The login screen on the client's main scene, while it stands.
TelaDeEntrada* tela(const ClienteInteiro& c) {
    Main* m = c.main();
    auto* t = m ? dynamic_cast<TelaDeEntrada*>(m->find_child(TelaDeEntrada::NOME)) : nullptr;
    return t && !t->is_queued_for_deletion() ? t : nullptr;
}

TEST(PaginaDeConfigNoServidor, the_logout_button_takes_the_client_back_to_its_character_list) {
    cliente_na_estrada::JogoNoServidor jogo;
    cliente_na_estrada::Conta conta{.sub = "sub-ana", .nome = "Ana", .classe = "knight"};
    ASSERT_TRUE(jogo.criar({&conta}));
    ASSERT_TRUE(jogo.ligar());
    std::unique_ptr<ClienteInteiro> cliente = jogo.entrar(conta, "cliente");
    ASSERT_NE(cliente, nullptr);
    ClienteInteiro& c = *cliente;
    ASSERT_TRUE(c.esperar([&] { return !tela(c); })) << "the login screen has gone";
    // From here on nobody presses the login screen: the character list the
    // logout brings back must stay on screen.
    c.conduzir(false);
    auto respostas = std::make_shared<std::vector<std::string>>();
    c.rede->conta_respondeu.connect(
        [respostas](const Variant& r) { respostas->push_back(engine::read_text(r, "o_que")); });

    // The settings key opens the window on its settings page, General first.
    const Main* antes = c.main();
    CharacterPanel* painel = c.main()->painel_do_personagem();
    ASSERT_NE(painel, nullptr);
    engine::InputEvent tecla = c.hub->map().action_get_events(Acoes::TOGGLE_CONFIG).front();
    tecla.pressed = true;
    c.hub->feed(tecla);
    tecla.pressed = false;
    c.hub->feed(tecla);
    ASSERT_TRUE(painel->is_visible());
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_CONFIG);
    c.passo();
    c.clicar(*painel->botao_de_config("TEXT_GENERAL"));
    c.passo();
    auto* sair = dynamic_cast<engine::Button*>(painel->pagina_de_config("TEXT_GENERAL")->find_child("Deslogar"));
    ASSERT_NE(sair, nullptr) << "a client can log out";
    ASSERT_TRUE(sair->is_visible_in_tree());
    c.clicar(*sair);

    // The server saves the character and answers with the list, and the
    // main scene is built anew on it.
    ASSERT_TRUE(c.esperar([&] {
        const TelaDeEntrada* t = tela(c);
        return c.main() != antes && t && t->fase() == TelaDeEntrada::PERSONAGENS && !t->ocupado();
    })) << "back on the character list";
    EXPECT_EQ(*respostas, (std::vector<std::string>{"deslogou"}));
    EXPECT_EQ(c.main()->jogador(), nullptr);
    EXPECT_EQ(tela(c)->find_children("CharacterButton_*").size(), 1u);
}

}  // namespace

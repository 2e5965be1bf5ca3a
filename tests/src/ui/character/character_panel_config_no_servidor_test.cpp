// The settings page's logout on a real dedicated server: `quorim --servidor`
// runs as a child process on a port of its own over a temporary user folder,
// and the client is the game's own client road in this test's tree, with a
// `Gui` over its input, pressed with synthetic keys and clicks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/main/main.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "tests/src/rede/cliente_na_estrada.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

namespace {

using engine::Variant;
using Relogio = std::chrono::steady_clock;

// Far above what a loaded machine needs; every wait below stops on it.
constexpr std::chrono::seconds PRAZO{60};
constexpr int64_t PASSO_MS = 16;

// The client as the program installs it, the main scene with its factory so
// that a logout builds it anew, and the interface's `Gui` above it.
struct Cliente {
    Cliente(const servidor_de_teste::Maquina& m, int porta) {
        cliente_na_estrada::preparar(os, fs, tree, m.jogo, m.raiz.path() / "cliente", porta,
                                     m.endereco_do_verificador());
        hub = engine::InputHub::of(*tree.get_root());
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->set_viewport_size({800, 600});
        gui->attach(hub->router());
        tree.set_current_scene(std::make_unique<Main>(Estrada::CLIENTE),
                               [] { return std::make_unique<Main>(Estrada::CLIENTE); });
        cliente_na_estrada::retorno_numa_porta_propria(*main());
        rede = Rede::de(*tree.get_root());
    }
    ~Cliente() { rede->desligar(); }

    Main* main() const { return dynamic_cast<Main*>(tree.get_current_scene()); }
    TelaDeEntrada* tela() const {
        Main* m = main();
        auto* t = m ? dynamic_cast<TelaDeEntrada*>(m->find_child(TelaDeEntrada::NOME)) : nullptr;
        return t && !t->is_queued_for_deletion() ? t : nullptr;
    }
    template <class Cond>
    bool esperar(Cond pronto, bool conduzir = false) {
        const auto fim = Relogio::now() + PRAZO;
        while (Relogio::now() < fim) {
            os.manual_clock.advance_ms(PASSO_MS);
            tree.step(static_cast<double>(PASSO_MS) / 1000.0);
            if (conduzir && main()) {
                cliente_na_estrada::conduzir_a_tela(*main());
            }
            if (pronto()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void clicar(const engine::Control& c) {
        const engine::Vector2 onde = c.get_global_rect().position + c.get_size() * 0.5;
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    Rede* rede = nullptr;
};

TEST(PaginaDeConfigNoServidor, the_logout_button_takes_the_client_back_to_its_character_list) {
    engine::Log::set_sink([](engine::LogLevel, std::string_view) {});
    servidor_de_teste::Maquina m;
    engine::GameFs fs;
    fs.add_base(m.jogo);
    cliente_na_estrada::Catalogos catalogos(fs);
    {
        engine::FakeOs dono;
        dono.user_data = m.usuario();
        dono.game_data = m.jogo;
        Definitions definicoes{fs};
        Persistencia loja(dono, definicoes);
        ASSERT_GE(loja.criar_personagem(loja.entrar_google("sub-ana", "ana@example.com"), "Ana", "knight"), 0);
    }
    const int porta = engine::testing::porta_livre();
    auto servidor = m.servidor(porta, m.casa, "servidor.log");
    ASSERT_TRUE(servidor->esperar_na_saida(servidor_de_teste::Maquina::de_pe(porta))) << servidor->saida();
    m.verificador.definir_identidade({"sub-ana", "ana@example.com", true});

    Cliente c(m, porta);
    ASSERT_TRUE(cliente_na_estrada::navegar(c.os, m.verificador.porta(),
                                            [&](auto pronto) { return c.esperar(pronto, true); }));
    ASSERT_TRUE(c.esperar([&] { return c.main() && c.main()->jogador() && c.rede->meu_id > 0 && !c.tela(); }, true))
        << "Ana is in the world";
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
    c.esperar([] { return true; });
    c.clicar(*painel->botao_de_config("TEXT_GENERAL"));
    c.esperar([] { return true; });
    auto* sair = dynamic_cast<engine::Button*>(painel->pagina_de_config("TEXT_GENERAL")->find_child("Deslogar"));
    ASSERT_NE(sair, nullptr) << "a client can log out";
    ASSERT_TRUE(sair->is_visible_in_tree());
    c.clicar(*sair);

    // The server saves the character and answers with the list, and the
    // main scene is built anew on it.
    ASSERT_TRUE(c.esperar([&] {
        const TelaDeEntrada* t = c.tela();
        return c.main() != antes && t && t->fase() == TelaDeEntrada::PERSONAGENS && !t->ocupado();
    })) << "back on the character list";
    EXPECT_EQ(*respostas, (std::vector<std::string>{"deslogou"}));
    EXPECT_EQ(c.main()->jogador(), nullptr);
    EXPECT_EQ(c.tela()->find_children("CharacterButton_*").size(), 1u);
    engine::Log::set_sink({});
}

}  // namespace

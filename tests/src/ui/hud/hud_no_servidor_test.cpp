// The HUD of a client on a real dedicated server: `quorim --servidor` runs
// as a child process on a port of its own over a temporary user folder, and
// the client is the game's own client road ("--entrar=") in a tree of this
// process, with a `Gui` over its input as the program has, driven by
// synthetic mouse events.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/core/grid.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/hud/pvp_button.hpp"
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
constexpr engine::Vector2 TELA{800, 600};

class Cliente {
public:
    Cliente(const std::filesystem::path& jogo, const std::filesystem::path& usuario, int porta,
            uint16_t porta_do_verificador) {
        cliente_na_estrada::preparar(os, fs, tree, jogo, usuario, porta,
                                     "http://127.0.0.1:" + std::to_string(porta_do_verificador));
        hub = engine::InputHub::of(*tree.get_root());
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->set_viewport_size(TELA);
        gui->attach(hub->router());
        main = tree.get_root()->add_child(std::make_unique<Main>(Estrada::CLIENTE));
        rede = Rede::de(*main);
        cliente_na_estrada::retorno_numa_porta_propria(*main);
    }
    ~Cliente() { rede->desligar(); }

    void passo() {
        os.manual_clock.advance_ms(PASSO_MS);
        tree.step(static_cast<double>(PASSO_MS) / 1000.0);
        // The player presses the login screen's buttons as they come.
        cliente_na_estrada::conduzir_a_tela(*main);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    template <class Cond>
    bool esperar(Cond pronto) {
        const auto fim = Relogio::now() + PRAZO;
        while (Relogio::now() < fim) {
            passo();
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    void clicar(engine::Vector2 onde) {
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    void clicar(const engine::Control& c) { clicar(c.get_global_rect().position + c.get_size() * 0.5); }
    Player* eu() const { return main->jogador(); }
    Hud* hud() const { return main->ui()->get_node_as<Hud>(Hud::NOME); }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    Main* main = nullptr;
    Rede* rede = nullptr;
};


std::string texto_da_barra(const engine::Control& barra) {
    return dynamic_cast<const engine::Label*>(barra.get_child(0)->get_child(1))->get_text();
}
std::string fracao(int64_t atual, int64_t maximo) { return std::to_string(atual) + " / " + std::to_string(maximo); }

class HudNoServidor : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::set_sink([](engine::LogLevel, std::string_view) {});
        m = std::make_unique<servidor_de_teste::Maquina>();
        fs.add_base(m->jogo);
        catalogos = std::make_unique<cliente_na_estrada::Catalogos>(fs);
        {
            engine::FakeOs dono;
            dono.user_data = m->usuario();
            dono.game_data = m->jogo;
            Definitions definicoes{fs};
            Persistencia loja(dono, definicoes);
            ASSERT_GE(loja.criar_personagem(loja.entrar_google("sub-ana", "ana@example.com"), "Ana", "knight"), 0);
        }
        const int porta = engine::testing::porta_livre();
        servidor = m->servidor(porta, m->casa, "servidor.log");
        ASSERT_TRUE(servidor->esperar_na_saida(servidor_de_teste::Maquina::de_pe(porta))) << servidor->saida();
        m->verificador.definir_identidade({"sub-ana", "ana@example.com", true});
        ana = std::make_unique<Cliente>(m->jogo, m->raiz.path() / "ana", porta, m->verificador.porta());
        ASSERT_TRUE(cliente_na_estrada::navegar(ana->os, m->verificador.porta(), [&](auto pronto) { return ana->esperar(pronto); }));
        ASSERT_TRUE(ana->esperar([&] {
            return ana->eu() && ana->rede->meu_id > 0 && ana->main->espelho() && !ana->main->espelho()->esperando();
        })) << "Ana is in the world";
    }
    void TearDown() override {
        ana.reset();
        engine::Log::set_sink({});
    }

    std::unique_ptr<servidor_de_teste::Maquina> m;
    engine::GameFs fs;
    std::unique_ptr<cliente_na_estrada::Catalogos> catalogos;
    std::unique_ptr<engine::testing::ProcessoFilho> servidor;
    std::unique_ptr<Cliente> ana;
};

TEST_F(HudNoServidor, the_bars_show_the_servers_values_and_the_pvp_button_is_answered) {
    Cliente& a = *ana;
    Hud* hud = a.hud();
    ASSERT_NE(hud, nullptr) << "the client road makes the HUD";
    const StatsComponent& stats = *a.eu()->stats();
    // The own state from the server fills the bars.
    ASSERT_TRUE(a.esperar([&] {
        return stats.max_health() > 1 && texto_da_barra(*hud->barra_de_vida()) == fracao(stats.health, stats.max_health());
    })) << texto_da_barra(*hud->barra_de_vida());

    // A click on the swords asks the server for the next mode; its answer
    // ends the wait and the button shows the mode the server set.
    auto* botao = dynamic_cast<PvpButton*>(hud->find_child(PvpButton::NOME));
    ASSERT_NE(botao, nullptr);
    auto respostas = std::make_shared<std::vector<Variant>>();
    a.rede->social_respondeu.connect([respostas](const Variant& r) { respostas->push_back(r); });
    const int antes = botao->modo_mostrado();
    a.clicar(*botao);
    EXPECT_EQ(botao->pedidos_feitos(), 1);
    EXPECT_NE(botao->pendente(), -1);
    ASSERT_TRUE(a.esperar([&] {
        for (const Variant& r : *respostas) {
            if (engine::read_text(r, "o_que") == "pvp_mode_changed") {
                return botao->pendente() == -1;
            }
        }
        return false;
    })) << "the server answers the request";
    EXPECT_NE(botao->modo_mostrado(), antes);
    EXPECT_EQ(static_cast<int>(a.eu()->pvp().mode), botao->modo_mostrado());
}

TEST_F(HudNoServidor, a_click_on_the_minimap_walks_the_body_on_the_server) {
    Cliente& a = *ana;
    Hud* hud = a.hud();
    ASSERT_NE(hud, nullptr);
    MiniMap& mini = *hud->minimapa();
    ASSERT_TRUE(a.esperar([&] { return mini.textura_do_mapa() != nullptr; }));
    // The minimap is centred on the body: a few pixels to its right is a
    // cell a few steps away, which only the server's walk can reach.
    const engine::Vector2 centro = mini.get_global_rect().position + mini.get_size() * 0.5;
    const engine::Vector2 ponto = centro + engine::Vector2{6, 0};
    const engine::Vector2i inicio = Grid::celula_logica_de(a.eu());
    const engine::Vector2i alvo = mini.celula_no_pixel(mini.get_local_mouse_position(ponto));
    ASSERT_NE(alvo, inicio);
    a.clicar(ponto);
    EXPECT_TRUE(a.esperar([&] { return Grid::celula_logica_de(a.eu()) == alvo; }))
        << "from " << inicio.x << "," << inicio.y << " to " << alvo.x << "," << alvo.y << ", at "
        << Grid::celula_logica_de(a.eu()).x << "," << Grid::celula_logica_de(a.eu()).y;
}

}  // namespace

// Two clients play together on a real dedicated server: the program itself,
// `quorim --servidor`, runs as a child process on a port of its own over a
// temporary user data folder, with the sign-in verifier's stand-in beside it
// on the verifier's port. The clients are the game's own client road (the
// main scene with "--entrar=" and no login screen) in trees of this process,
// each with its own user folder and clock, signing in through the stand-in's
// Google endpoint as a browser would. Pictures of both clients are kept as
// test artefacts.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/main/singletons.hpp"
#include "src/rede/espelho.hpp"
#include "src/rede/google_oauth.hpp"
#include "src/rede/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"
#include "tests/support/tcp_cliente.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace {

using engine::Variant;
using Relogio = std::chrono::steady_clock;

// Far above what a loaded machine needs; every wait below stops on it.
constexpr std::chrono::seconds PRAZO{60};
constexpr int64_t PASSO_MS = 16;
constexpr engine::Vector2i TELA{640, 384};

// One client as the program builds it: the main scene on the client road
// with "--entrar=" and the server's port, over its own user folder.
class Cliente {
public:
    Cliente(const std::filesystem::path& jogo, const std::filesystem::path& usuario, int porta,
            uint16_t porta_do_verificador) {
        os.user_data = usuario;
        os.game_data = jogo;
        engine::files::make_dirs(usuario);
        os.args = {"--entrar=127.0.0.1", "--porta=" + std::to_string(porta)};
        const std::string verificador = "http://127.0.0.1:" + std::to_string(porta_do_verificador);
        os.env_vars = {{"QUORIM_GOOGLE_CLIENT_ID", "test-client"},
                       {"QUORIM_GOOGLE_AUTH_URL", verificador + "/o/oauth2/v2/auth"}};
        fs.add_base(jogo);
        tree.set_os(os);
        tree.set_game_fs(fs);
        Singletons::registrar_cenas(tree.scene_registry());
        Singletons::criar(tree, false);
        auto* hub = tree.add_singleton(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        main = tree.get_root()->add_child(std::make_unique<Main>(Estrada::CLIENTE));
        rede = Rede::de(*main);
        // Beside other tests, the browser's return comes to a port of its own.
        if (auto* google = main->get_node_as<GoogleOAuth>("GoogleOAuth")) {
            google->definir_porta_de_retorno(0);
        }
    }
    ~Cliente() { rede->desligar(); }

    void passo() {
        os.manual_clock.advance_ms(PASSO_MS);
        tree.step(static_cast<double>(PASSO_MS) / 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Espelho* espelho() const { return main->espelho(); }
    Player* eu() const { return main->jogador(); }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    Main* main = nullptr;
    Rede* rede = nullptr;
};

// Steps every client until `pronto` holds or the deadline passes.
template <class Cond>
bool esperar(std::vector<Cliente*> clientes, Cond pronto) {
    const auto fim = Relogio::now() + PRAZO;
    while (Relogio::now() < fim) {
        for (Cliente* c : clientes) {
            c->passo();
        }
        if (pronto()) {
            return true;
        }
    }
    return false;
}

// One HTTP request to 127.0.0.1; the whole answer.
std::string http_get(uint16_t porta, const std::string& alvo) {
    engine::testing::TcpCliente c(porta);
    if (!c.conectado() || !c.enviar("GET " + alvo + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) {
        return {};
    }
    return c.ler_ate_fechar();
}

// Plays the browser: the sign-in address the client opened, the stand-in's
// redirect back to the client's loopback port, and that return.
bool navegar(Cliente& c, uint16_t porta_do_verificador) {
    if (!esperar({&c}, [&] { return !c.os.opened_urls.empty(); })) {
        return false;
    }
    const std::string url = c.os.opened_urls.back();
    const std::string prefixo = "http://127.0.0.1:" + std::to_string(porta_do_verificador);
    if (!url.starts_with(prefixo)) {
        return false;
    }
    const std::string resposta = http_get(porta_do_verificador, url.substr(prefixo.size()));
    const std::size_t onde = resposta.find("Location: http://127.0.0.1:");
    if (onde == std::string::npos) {
        return false;
    }
    const std::size_t porta_em = onde + std::string("Location: http://127.0.0.1:").size();
    const std::size_t barra = resposta.find('/', porta_em);
    const std::size_t fim = resposta.find("\r\n", porta_em);
    const int porta = std::stoi(resposta.substr(porta_em, barra - porta_em));
    std::string volta;
    std::thread navegador([&] { volta = http_get(static_cast<uint16_t>(porta), resposta.substr(barra, fim - barra)); });
    const bool ok = esperar({&c}, [&] { return c.os.opened_urls.size() > 1 || !volta.empty(); });
    navegador.join();
    return ok && volta.starts_with("HTTP/1.1 200");
}

void fotografar(Cliente& c, const std::filesystem::path& arquivo) {
    std::string erro;
    auto janela = engine::testing::janela_de_teste(TELA, c.fs, &erro);
    ASSERT_TRUE(janela) << erro;
    engine::Renderer& r = janela->renderer();
    engine::Camera2D* camera = c.main->camera();
    ASSERT_NE(camera, nullptr);
    camera->set_viewport_size({TELA.x, TELA.y});
    camera->reset_smoothing();
    r.set_view_transform(camera->get_canvas_transform());
    r.draw_tree(c.tree);
    auto quadro = r.read_pixels(&erro);
    ASSERT_TRUE(quadro) << erro;
    std::filesystem::create_directories(arquivo.parent_path());
    EXPECT_TRUE(engine::save_png(*quadro, arquivo, &erro)) << erro;
}

// The loaded catalogues of this test's game data, for the clients' texts.
struct Catalogos {
    explicit Catalogos(engine::GameFs& fs) {
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
    }
    ~Catalogos() {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
};

// A dedicated server with an account and a character for each of two
// Google identities, and the two clients signed in there and in the world,
// one after the other as two people on their own machines would.
class EspelhoPontaAPonta : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::set_sink([this](engine::LogLevel, std::string_view texto) { log.emplace_back(texto); });
        m = std::make_unique<servidor_de_teste::Maquina>();
        fs.add_base(m->jogo);
        catalogos = std::make_unique<Catalogos>(fs);
        {
            engine::FakeOs dono;
            dono.user_data = m->usuario();
            dono.game_data = m->jogo;
            Definitions definicoes{fs};
            Persistencia loja(dono, definicoes);
            ASSERT_GE(loja.criar_personagem(loja.entrar_google("sub-ana", "ana@example.com"), "Ana", "archer"), 0);
            ASSERT_GE(loja.criar_personagem(loja.entrar_google("sub-bia", "bia@example.com"), "Bia", "knight"), 0);
        }
        const int porta = engine::testing::porta_livre();
        servidor = m->servidor(porta, m->casa, "servidor.log");
        ASSERT_TRUE(servidor->esperar_na_saida(servidor_de_teste::Maquina::de_pe(porta))) << servidor->saida();

        m->verificador.definir_identidade({"sub-ana", "ana@example.com", true});
        ana = std::make_unique<Cliente>(m->jogo, m->raiz.path() / "ana", porta, m->verificador.porta());
        ASSERT_TRUE(navegar(*ana, m->verificador.porta()));
        ASSERT_TRUE(esperar({ana.get()}, [&] { return ana->eu() && ana->rede->meu_id > 0; })) << "Ana is in the world";
        m->verificador.definir_identidade({"sub-bia", "bia@example.com", true});
        bia = std::make_unique<Cliente>(m->jogo, m->raiz.path() / "bia", porta, m->verificador.porta());
        ASSERT_TRUE(navegar(*bia, m->verificador.porta()));
        ASSERT_TRUE(esperar({ana.get(), bia.get()}, [&] { return bia->eu() && bia->rede->meu_id > 0; }))
            << "Bia is in the world";
    }
    void TearDown() override {
        bia.reset();
        ana.reset();
        engine::Log::set_sink({});
    }

    int linhas(std::string_view inicio) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.rfind(inicio, 0) == 0;
        }));
    }

    std::vector<std::string> log;
    std::unique_ptr<servidor_de_teste::Maquina> m;
    engine::GameFs fs;
    std::unique_ptr<Catalogos> catalogos;
    std::unique_ptr<engine::testing::ProcessoFilho> servidor;
    std::unique_ptr<Cliente> ana;
    std::unique_ptr<Cliente> bia;
};

TEST_F(EspelhoPontaAPonta, two_clients_sign_in_on_a_dedicated_server_and_ask_for_their_world) {
    EXPECT_NE(ana->rede->meu_id, bia->rede->meu_id);
    for (Cliente* c : {ana.get(), bia.get()}) {
        ASSERT_NE(c->espelho(), nullptr);
        EXPECT_EQ(c->espelho()->get_parent(), c->main->world());
        EXPECT_EQ(c->espelho()->get_name(), Espelho::NOME);
    }
    // Each mirror asks for the initial world, and again every 2 s until its
    // own body arrives.
    const int antes = linhas(Espelho::PEDINDO_O_MUNDO);
    EXPECT_GE(antes, 1);
    ASSERT_TRUE(esperar({ana.get(), bia.get()}, [&] {
        const bool chegou = !ana->espelho()->esperando() && !bia->espelho()->esperando();
        return chegou || linhas(Espelho::PEDINDO_O_MUNDO) >= antes + 2;
    }));
    fotografar(*ana, m->saida / "ana_entrou.png");
    fotografar(*bia, m->saida / "bia_entrou.png");
}

TEST_F(EspelhoPontaAPonta, each_client_mirrors_the_other_moving_leaving_and_gone) {
    Cliente& a = *ana;
    Cliente& b = *bia;
    const int64_t id_a = a.rede->meu_id;
    const int64_t id_b = b.rede->meu_id;
    // Each mirror gets its own body from the initial world, and the other's.
    ASSERT_TRUE(esperar({&a, &b}, [&] {
        return !a.espelho()->esperando() && !b.espelho()->esperando() && a.espelho()->corpo_de(id_b) &&
               b.espelho()->corpo_de(id_a);
    })) << "the server sends no initial world or frames";
    auto* vista_de_a = dynamic_cast<Player*>(b.espelho()->corpo_de(id_a));
    ASSERT_NE(vista_de_a, nullptr);
    ASSERT_TRUE(esperar({&a, &b}, [&] { return vista_de_a->display_name() == "Ana"; })) << "details";
    fotografar(a, m->saida / "ana.png");
    fotografar(b, m->saida / "bia.png");

    // Ana walks: Bia sees her body follow.
    const engine::Vector2i inicio = Grid::celula_logica_de(a.eu());
    const engine::Vector2i perto{inicio.x + 2, inicio.y};
    a.rede->pedir_andar(perto);
    ASSERT_TRUE(esperar({&a, &b}, [&] { return Grid::celula_logica_de(b.espelho()->corpo_de(id_a)) == perto; }));

    // Ana's client dies mid-game: it sends nothing more, and Bia loses her.
    const bool sumiu = esperar({&b}, [&] { return b.espelho()->corpo_de(id_a) == nullptr; });
    EXPECT_TRUE(sumiu) << "a silent client disappears for the others";
    fotografar(b, m->saida / "bia_sozinha.png");
}

}  // namespace

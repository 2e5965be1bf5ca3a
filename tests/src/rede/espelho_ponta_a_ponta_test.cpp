// Two clients play together on a real dedicated server: the program itself,
// `quorim --servidor`, runs as a child process on a port of its own over a
// temporary user data folder, with the sign-in verifier's stand-in beside it
// on the verifier's port. The clients are the game's own client road (the
// main scene with "--entrar=" and no login screen) in trees of this process,
// each with its own user folder and clock, signing in through the stand-in's
// Google endpoint as a browser would. Pictures of both clients are kept as
// test artefacts.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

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
#include "tests/support/tcp_cliente.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/verificador_local/verificador_local.hpp"

extern char** environ;

namespace {

using engine::Variant;
using Relogio = std::chrono::steady_clock;

// Far above what a loaded machine needs; every wait below stops on it.
constexpr std::chrono::seconds PRAZO{60};
constexpr int64_t PASSO_MS = 16;
constexpr engine::Vector2i TELA{640, 384};

int porta_udp_livre() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int porta = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0) {
        porta = ntohs(a.sin_port);
    }
    ::close(fd);
    return porta;
}

// The build's game data with a certificate of this test's own: every entry
// linked, but "certificados", which the key generation writes.
void montar_dados_do_jogo(const std::filesystem::path& jogo) {
    std::filesystem::create_directories(jogo);
    for (const auto& entrada : std::filesystem::directory_iterator(QUORIM_GAME_DATA_DIR)) {
        if (entrada.path().filename() != "certificados") {
            std::filesystem::create_symlink(entrada.path(), jogo / entrada.path().filename());
        }
    }
}

// The dedicated server as a child process; its log goes to a file.
struct ServidorFilho {
    pid_t pid = -1;
    std::filesystem::path log;

    bool subir(const std::filesystem::path& xdg, const std::filesystem::path& jogo, int porta) {
        std::vector<std::string> ambiente{"XDG_DATA_HOME=" + xdg.string(), "QUORIM_GAME_DATA=" + jogo.string()};
        for (char** e = environ; *e; ++e) {
            const std::string_view v(*e);
            if (!v.starts_with("XDG_DATA_HOME=") && !v.starts_with("QUORIM_GAME_DATA=")) {
                ambiente.emplace_back(v);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : ambiente) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string programa = QUORIM_PROGRAMA;
        std::string servidor = "--servidor";
        std::string a_porta = "--porta=" + std::to_string(porta);
        char* argv[] = {programa.data(), servidor.data(), a_porta.data(), nullptr};
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addopen(&acoes, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&acoes, 1, 2);
        const int erro = ::posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&acoes);
        return erro == 0;
    }
    bool disse(std::string_view texto) const {
        return engine::files::read(log).value_or("").find(texto) != std::string::npos;
    }
    ~ServidorFilho() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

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

void fotografar(Cliente& c, const std::string& nome) {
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
    const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(saida);
    EXPECT_TRUE(engine::save_png(*quadro, saida / nome, &erro)) << erro;
}

TEST(EspelhoPontaAPonta, two_clients_join_a_dedicated_server_and_mirror_each_other) {
    engine::testing::TempFolder pasta;
    const std::filesystem::path jogo = pasta.path() / "jogo";
    const std::filesystem::path xdg = pasta.path() / "servidor";
    montar_dados_do_jogo(jogo);
    engine::GameFs fs;
    fs.add_base(jogo);
    UiLocale::set_game_fs(&fs);
    {
        // The server's key and certificate, and an account with a character
        // for each of the two Google identities.
        engine::FakeOs dono;
        dono.user_data = xdg / "quorim";
        dono.game_data = jogo;
        ASSERT_TRUE(Segredo::gerar(dono));
        Definitions definicoes{fs};
        Persistencia loja(dono, definicoes);
        ASSERT_GE(loja.criar_personagem(loja.entrar_google("sub-ana", "ana@example.com"), "Ana", "archer"), 0);
        ASSERT_GE(loja.criar_personagem(loja.entrar_google("sub-bia", "bia@example.com"), "Bia", "knight"), 0);
    }
    // The server asks its verifier on a fixed port, which a connection that
    // just closed there may hold for a while yet.
    VerificadorLocal verificador{{}};
    const auto livre = Relogio::now() + std::chrono::seconds(90);
    bool ouvindo = verificador.ouvir(VerificadorLocal::PORTA_PADRAO);
    while (!ouvindo && Relogio::now() < livre) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ouvindo = verificador.ouvir(VerificadorLocal::PORTA_PADRAO);
    }
    ASSERT_TRUE(ouvindo) << "something else holds the verifier's port";

    const int porta = porta_udp_livre();
    ASSERT_GT(porta, 0);
    ServidorFilho servidor;
    servidor.log = pasta.path() / "servidor.log";
    ASSERT_TRUE(servidor.subir(xdg, jogo, porta));
    const auto subiu = Relogio::now() + PRAZO;
    while (!servidor.disse("servidor de pe na porta") && Relogio::now() < subiu) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(servidor.disse("servidor de pe na porta")) << engine::files::read(servidor.log).value_or("");

    // One after the other, as two people signing in on their own machines.
    verificador.definir_identidade({"sub-ana", "ana@example.com", true});
    Cliente ana(jogo, pasta.path() / "ana", porta, VerificadorLocal::PORTA_PADRAO);
    ASSERT_TRUE(navegar(ana, VerificadorLocal::PORTA_PADRAO));
    ASSERT_TRUE(esperar({&ana}, [&] { return ana.eu() && ana.rede->meu_id > 0; })) << "Ana is in the world";
    verificador.definir_identidade({"sub-bia", "bia@example.com", true});
    Cliente bia(jogo, pasta.path() / "bia", porta, VerificadorLocal::PORTA_PADRAO);
    ASSERT_TRUE(navegar(bia, VerificadorLocal::PORTA_PADRAO));
    ASSERT_TRUE(esperar({&ana, &bia}, [&] { return bia.eu() && bia.rede->meu_id > 0; })) << "Bia is in the world";
    EXPECT_NE(ana.rede->meu_id, bia.rede->meu_id);
    ASSERT_NE(ana.espelho(), nullptr);
    ASSERT_NE(bia.espelho(), nullptr);
    EXPECT_EQ(ana.espelho()->get_parent(), ana.main->world());

    // Each mirror gets its own body from the initial world, and the other's.
    const bool replicou = esperar({&ana, &bia}, [&] {
        return !ana.espelho()->esperando() && !bia.espelho()->esperando() &&
               ana.espelho()->corpo_de(bia.rede->meu_id) && bia.espelho()->corpo_de(ana.rede->meu_id);
    });
    fotografar(ana, "espelho_ana.png");
    fotografar(bia, "espelho_bia.png");
    ASSERT_TRUE(replicou) << "the server sends no initial world or frames";
}

}  // namespace

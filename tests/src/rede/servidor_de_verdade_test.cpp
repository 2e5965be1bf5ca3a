// The dedicated server as it ships: `quorim --servidor` as a child process
// on a port of its own over temporary user folders, reached by a headless
// client, the operator's probe and a second server.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "src/rede/google_verifier.hpp"
#include "src/rede/persistencia.hpp"
#include "src/rede/segredo.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/google_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/verificador_local/verificador_local.hpp"

using engine::Variant;
using engine::testing::ProcessoFilho;
namespace fs = std::filesystem;

namespace {

const std::string VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const std::string REDIRECT = "http://127.0.0.1:50158";

// A machine for one server: the build's game data with a certificate of its
// own (every entry linked in but "certificados"), and a user folder that
// holds the matching key, as `gerar_certificado` leaves them.
struct Maquina {
    Maquina() {
        engine::files::make_dirs(jogo);
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(QUORIM_GAME_DATA_DIR)) {
            if (e.path().filename() != "certificados") {
                fs::create_symlink(e.path(), jogo / e.path().filename(), ec);
            }
        }
        engine::FakeOs os;
        os.user_data = usuario();
        os.game_data = jogo;
        EXPECT_TRUE(Segredo::gerar(os));
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        saida = fs::path(QUORIM_TEST_OUTPUT_DIR) / "servidor_de_verdade" / info->name();
        fs::remove_all(saida, ec);
    }

    // XDG_DATA_HOME is `casa`; the game's user folder is "quorim" inside it.
    fs::path usuario() const { return casa / "quorim"; }
    std::map<std::string, std::string> ambiente(const fs::path& xdg) const {
        return {{"XDG_DATA_HOME", xdg.string()}, {"QUORIM_GAME_DATA", jogo.string()}, {"SDL_VIDEODRIVER", "dummy"}};
    }
    std::unique_ptr<ProcessoFilho> servidor(int porta, const fs::path& xdg, const std::string& log) const {
        return std::make_unique<ProcessoFilho>(QUORIM_EXE,
                                               std::vector<std::string>{"--servidor", "--porta=" + std::to_string(porta)},
                                               ambiente(xdg), saida / log);
    }
    static std::string de_pe(int porta) { return "Rede: servidor de pe na porta " + std::to_string(porta); }

    engine::testing::TempFolder raiz;
    fs::path jogo = raiz.path() / "jogo";
    fs::path casa = raiz.path() / "servidor";
    fs::path saida;
};

TEST(ServidorDeVerdade, hosts_signs_a_player_in_and_saves_the_character_when_sigterm_stops_it) {
    // The server's verifier is on this machine's fixed port; the stand-in
    // takes it. The port stays closed for a while after an earlier run's
    // connections, and another test run may hold it for its own server: wait.
    VerificadorLocal verificador{{}};
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool ouvindo = verificador.ouvir(VerificadorLocal::PORTA_PADRAO);
    while (!ouvindo && std::chrono::steady_clock::now() < fim) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ouvindo = verificador.ouvir(VerificadorLocal::PORTA_PADRAO);
    }
    ASSERT_TRUE(ouvindo) << "port " << VerificadorLocal::PORTA_PADRAO
                         << " stayed taken: a verifier runs on this machine";
    Maquina m;
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta, m.casa, "servidor.log");
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    // A second server with its own store and the same key cannot take the port.
    const fs::path outra = m.raiz.path() / "outro";
    engine::files::make_dirs(outra / "quorim");
    fs::copy(m.usuario() / "tls", outra / "quorim" / "tls", fs::copy_options::recursive);
    std::unique_ptr<ProcessoFilho> segundo = m.servidor(porta, outra, "segundo.log");
    EXPECT_EQ(segundo->esperar(), std::optional<int>(1)) << segundo->saida();
    EXPECT_NE(segundo->saida().find("nao consegui abrir a porta"), std::string::npos) << segundo->saida();

    // The operator's check passes against it.
    ProcessoFilho sonda(QUORIM_SONDA, {"--porta=" + std::to_string(porta)}, m.ambiente(m.raiz.path() / "sonda"),
                        m.saida / "sonda.log");
    EXPECT_EQ(sonda.esperar(), std::optional<int>(0)) << sonda.saida();

    // A player signs in with Google through the stand-in, makes a knight and enters the world.
    ClienteDeTeste c(m.jogo, m.raiz.path() / "cliente");
    c.dormir_ms = ClienteDeTeste::PASSO_MS;
    ASSERT_TRUE(c.entrar(porta));
    Variant r = c.responder([](Rede& rede) { rede.pedir_conta({{"o_que", "google_desafio"}}); });
    ASSERT_EQ(engine::read_text(r, "o_que"), "google_desafio") << r.dump();
    const std::string nonce = engine::read_text(r, "nonce");
    const std::string codigo = google_de_teste::codigo(verificador, VERIFIER, nonce, REDIRECT);
    ASSERT_FALSE(codigo.empty());
    r = c.responder([&](Rede& rede) {
        rede.pedir_conta({{"o_que", "google_entrar"},
                          {"code", codigo},
                          {"code_verifier", VERIFIER},
                          {"redirect_uri", REDIRECT},
                          {"nonce", nonce}});
    });
    ASSERT_EQ(engine::read_text(r, "o_que"), "entrou") << r.dump();
    r = c.responder([](Rede& rede) { rede.criar_o_personagem("Ana", "knight"); });
    ASSERT_EQ(engine::read_text(r, "o_que"), "personagem_criado") << r.dump();
    const int64_t ana = engine::read_int(r, "id");
    r = c.responder([ana](Rede& rede) { rede.escolher_o_personagem(ana); });
    EXPECT_EQ(r, Variant({{"o_que", "no_mundo"}, {"nome", "Ana"}}));
    ASSERT_TRUE(c.esperar([&] { return c.rede->meu_id > 0; })) << "voce_e";

    // Nothing saved it since it was made at (0, 0); the stop saves where it stands.
    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
    EXPECT_NE(servidor->saida().find("Servidor: parando (SIGTERM)"), std::string::npos);
    EXPECT_NE(servidor->saida().find("parado; 1 personagem(ns) e o mundo salvos"), std::string::npos)
        << servidor->saida();
    const fs::path tabela = m.usuario() / Persistencia::PASTA / "personagens.json";
    const Variant linhas = Variant::parse(engine::files::read(tabela).value_or(""), nullptr, false);
    const Variant linha = engine::read_dict(linhas, std::to_string(ana));
    EXPECT_EQ(engine::read_text(linha, "nome"), "Ana");
    EXPECT_EQ(engine::read_text(linha, "mapa"), "src/world/maps/mundo/mundo");
    EXPECT_NE(Variant({{"x", linha.value("x", 0)}, {"y", linha.value("y", 0)}}), Variant({{"x", 0}, {"y", 0}}));
    const Variant corpo = engine::read_dict(linha, "corpo");
    EXPECT_EQ(engine::read_text(corpo, "classe"), "knight");
    EXPECT_TRUE(engine::read_bool(corpo, "kit_inicial_recebido"));
    EXPECT_TRUE(engine::files::exists(m.usuario() / "world_time.cfg")) << "the world clock was stored too";
}

TEST(ServidorDeVerdade, sigint_and_sigterm_stop_an_idle_server_cleanly) {
    Maquina m;
    for (const auto& [sinal, nome] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
        SCOPED_TRACE(nome);
        const int porta = engine::testing::porta_livre();
        std::unique_ptr<ProcessoFilho> servidor = m.servidor(porta, m.casa, std::string(nome) + ".log");
        ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();
        ASSERT_TRUE(servidor->sinalizar(sinal));
        EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
        EXPECT_NE(servidor->saida().find("parado; 0 personagem(ns) e o mundo salvos"), std::string::npos)
            << servidor->saida();
    }
}

}  // namespace

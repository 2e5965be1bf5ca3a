// The dedicated server as it ships: `quorim --servidor` as a child process
// on a port of its own over temporary user folders, reached by a headless
// client, the operator's probe and a second server.
#include <signal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/os/files.hpp"
#include "src/rede/persistencia.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

using engine::Variant;
using engine::testing::ProcessoFilho;
using servidor_de_teste::Maquina;
namespace fs = std::filesystem;

namespace {

TEST(ServidorDeVerdade, hosts_signs_a_player_in_and_saves_the_character_when_sigterm_stops_it) {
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
    Variant r = servidor_de_teste::entrar_com_google(c, m.verificador, {});
    ASSERT_EQ(engine::read_text(r, "o_que"), "entrou") << r.dump();
    r = c.responder([](Rede& rede) { rede.criar_o_personagem("Ana", "knight"); });
    ASSERT_EQ(engine::read_text(r, "o_que"), "personagem_criado") << r.dump();
    const int64_t ana = engine::read_int(r, "id");
    ASSERT_TRUE(servidor_de_teste::escolher(c, ana));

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

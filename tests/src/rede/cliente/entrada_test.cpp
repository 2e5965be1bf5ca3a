#include "src/rede/cliente/entrada.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/manual_clock.hpp"
#include "src/core/papel.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/rede/cliente/transporte_falso.hpp"

namespace {

using engine::Variant;
using teste::TransporteFalso;

class EntradaTest : public ::testing::Test {
protected:
    EntradaTest() {
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        entrada = tree.get_root()->add_child(std::make_unique<Entrada>(transporte, relogio));
        entrada->recusado.connect([this](const std::string& onde, const std::string& porque) {
            recusas.push_back(onde + ": " + porque);
        });
        entrada->escolha_de_personagem.connect([this](const Variant& l) { listas.push_back(l); });
        entrada->google_desafio.connect([this](const std::string& n) { desafios.push_back(n); });
        entrada->google_pendente.connect([this] { ++pendentes; });
    }
    ~EntradaTest() override {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }
    // Through the challenge, as the login screen starts the road.
    void desafiado() {
        entrada->ligar_google("mundo.example", 8412);
        transporte.conectar();
        transporte.responder({{"o_que", "google_desafio"}, {"nonce", "N"}});
    }
    static std::string fonte(const char* chave) { return UiLocale::source(chave); }

    engine::GameFs fs;
    engine::ManualClock relogio;
    TransporteFalso transporte;
    engine::SceneTree tree;
    Entrada* entrada = nullptr;
    std::vector<std::string> recusas;
    std::vector<Variant> listas;
    std::vector<std::string> desafios;
    int pendentes = 0;
};

TEST_F(EntradaTest, loopback_road_from_challenge_to_character_list) {
    entrada->ligar_google("mundo.example", 8412);
    EXPECT_EQ(transporte.chamadas, (std::vector<std::string>{"desligar", "entrar mundo.example:8412"}));
    transporte.conectar();
    ASSERT_EQ(transporte.pedidos.size(), 1u);
    EXPECT_EQ(transporte.pedidos[0], (Variant{{"o_que", "google_desafio"}}));
    transporte.responder({{"o_que", "google_desafio"}, {"nonce", "N"}});
    EXPECT_EQ(desafios, std::vector<std::string>{"N"});

    // Lost while the person is in the browser: no signal.
    transporte.perder();
    EXPECT_TRUE(recusas.empty());
    // The confirmation reconnects and goes out once connected.
    entrada->confirmar_google("C", "V", "http://127.0.0.1:50158");
    EXPECT_EQ(transporte.chamadas.back(), "entrar mundo.example:8412");
    EXPECT_EQ(transporte.pedidos.size(), 1u);
    transporte.conectar();
    ASSERT_EQ(transporte.pedidos.size(), 2u);
    EXPECT_EQ(transporte.pedidos[1], (Variant{{"o_que", "google_entrar"},
                                              {"code", "C"},
                                              {"code_verifier", "V"},
                                              {"redirect_uri", "http://127.0.0.1:50158"},
                                              {"nonce", "N"}}));
    const Variant duas = Variant::array({{{"nome", "Ana"}}, {{"nome", "Bia"}}});
    transporte.responder({{"o_que", "entrou"}, {"personagens", duas}});
    EXPECT_EQ(listas, std::vector<Variant>{duas});
    EXPECT_TRUE(entrada->pode_criar_personagem);  // two rows: fewer than three
    EXPECT_EQ(entrada->nonce(), "");
    EXPECT_EQ(entrada->achar("bIA"), (Variant{{"nome", "Bia"}}));
    EXPECT_EQ(entrada->achar("Caio"), Variant::object());

    transporte.responder({{"o_que", "personagem_criado"}, {"personagens", Variant::array({{}, {}, {}})}});
    EXPECT_FALSE(entrada->pode_criar_personagem);
    transporte.responder({{"o_que", "erro"}, {"onde", "criar_personagem"}, {"porque", "x"}});
    EXPECT_FALSE(entrada->pode_criar_personagem);  // an error without the flag leaves it
    transporte.responder({{"o_que", "erro"}, {"onde", "limite"}, {"porque", "x"}, {"pode_criar_personagem", true}});
    EXPECT_TRUE(entrada->pode_criar_personagem);

    // Signed in, nothing pending, no challenge: a loss closes the road.
    recusas.clear();
    transporte.perder();
    EXPECT_EQ(recusas, std::vector<std::string>{"conectar: " + fonte("TEXT_CONNECTION_CLOSED_SIGN_IN_AGAIN")});
}

TEST_F(EntradaTest, connection_problems) {
    transporte.entrar_funciona = false;
    entrada->ligar_google("mundo.example", 8412);
    EXPECT_EQ(recusas.back(), "google: " + fonte("TEXT_UNABLE_TO_CONNECT_TO_THE_WORLD_TRY_AGAIN"));
    transporte.entrar_funciona = true;
    entrada->ligar_google("mundo.example", 8412);
    transporte.recusar();
    EXPECT_EQ(recusas.back(), "conectar: " + fonte("TEXT_THE_SERVER_IS_UNAVAILABLE_TRY_AGAIN_SHORTLY"));
    // Waiting for the challenge when the connection goes.
    entrada->ligar_google("mundo.example", 8412);
    transporte.conectar();
    transporte.perder();
    EXPECT_EQ(recusas.back(), "conectar: " + fonte("TEXT_CONNECTION_CLOSED_SIGN_IN_AGAIN"));
    EXPECT_EQ(recusas.size(), 3u);
}

TEST_F(EntradaTest, app_flow_reconnects_after_the_browser_and_survives_a_lost_connection) {
    desafiado();
    const std::size_t entradas = transporte.chamadas.size();
    // Leaving for the browser marks the connection suspect: the first poll
    // reconnects although the transport still says connected.
    entrada->pausado_ou_sem_foco();
    entrada->confirmar_google_app("VVV");
    EXPECT_EQ(transporte.chamadas.size(), entradas + 2);
    EXPECT_EQ(transporte.pedidos.size(), 1u);
    // A second poll within 12000 ms while connecting sends nothing and keeps the request.
    relogio.advance_ms(11999);
    entrada->confirmar_google_app("VVV");
    EXPECT_EQ(transporte.chamadas.size(), entradas + 2);
    EXPECT_TRUE(entrada->tem_pendente());
    transporte.conectar();
    ASSERT_EQ(transporte.pedidos.size(), 2u);
    EXPECT_EQ(transporte.pedidos[1], (Variant{{"o_que", "google_entrar"}, {"modo", "app"}, {"verifier", "VVV"}}));
    transporte.responder({{"o_que", "google_pendente"}});
    EXPECT_EQ(pendentes, 1);
    // Connected and not suspect: the next poll goes out at once.
    entrada->confirmar_google_app("VVV");
    EXPECT_EQ(transporte.pedidos.size(), 3u);

    // The server goes while the person is in the browser: the transport is
    // back in the solo role, and the next poll still reconnects and asks.
    transporte.perder();
    EXPECT_TRUE(recusas.empty());
    entrada->confirmar_google_app("VVV");
    EXPECT_EQ(transporte.chamadas.back(), "entrar mundo.example:8412");
    transporte.conectar();
    EXPECT_EQ(transporte.pedidos.size(), 4u);
    // A poll that has waited 12000 ms on a connection still being made tries anew.
    transporte.perder();
    entrada->confirmar_google_app("VVV");
    const std::size_t n = transporte.chamadas.size();
    relogio.advance_ms(12000);
    entrada->confirmar_google_app("VVV");
    EXPECT_EQ(transporte.chamadas.size(), n + 2);
}

TEST_F(EntradaTest, a_pending_request_reconnects_when_the_connection_is_lost) {
    desafiado();
    transporte.ligada = false;  // a confirmation while the connection is down
    entrada->confirmar_google("C", "V", "R");
    transporte.perder();
    EXPECT_TRUE(recusas.empty());
    EXPECT_EQ(transporte.chamadas.back(), "entrar mundo.example:8412");
    transporte.conectar();
    EXPECT_EQ(engine::read_text(transporte.pedidos.back(), "o_que"), "google_entrar");
}

TEST_F(EntradaTest, the_server_role_confirms_nothing) {
    Papel::definir(Papel::Qual::SERVIDOR);
    entrada->confirmar_google("C", "V", "R");
    entrada->confirmar_google_app("V");
    EXPECT_TRUE(transporte.chamadas.empty());
    EXPECT_TRUE(transporte.pedidos.empty());
    EXPECT_FALSE(entrada->tem_pendente());
}

}  // namespace

#include "src/rede/servidor/conversa_no_servidor.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/text_format.hpp"
#include "engine/os/files.hpp"
#include "src/rede/conversa.hpp"
#include "tests/src/rede/social_de_teste.hpp"

namespace {

using engine::Variant;
using social_de_teste::Cenario;
using social_de_teste::Jogador;
using Comando = NucleoSocial::Comando;

std::string texto(const char* chave) { return UiLocale::source(chave); }

// Ana speaks from (10, 10) on the first map; the others stand where each
// test puts them.
class ConversaNoServidorTest : public ::testing::Test {
protected:
    void dizer(const Jogador& j, const std::string& canal, const std::string& linha, const std::string& destino = "") {
        conversa._chat(j.peer, *j.corpo, {{"chat", canal}, {"texto", linha}, {"destino", destino}});
    }
    // Who got the chat line, by peer, with what it carried.
    std::map<int, Variant> linhas() {
        std::map<int, Variant> por_peer;
        for (const auto& chamada : c.nucleo.chamadas) {
            if (chamada.nome == "receber_chat") {
                EXPECT_FALSE(por_peer.count(chamada.peer)) << chamada.peer;
                por_peer[chamada.peer] = chamada.args;
            }
        }
        return por_peer;
    }
    std::vector<int> ouviram() {
        std::vector<int> peers;
        for (const auto& [peer, _] : linhas()) {
            peers.push_back(peer);
        }
        return peers;
    }

    Cenario c;
    ConversaNoServidor conversa{c.nucleo, c.tree};
    Jogador ana = c.jogador("Ana", {10, 10});
};

TEST_F(ConversaNoServidorTest, a_local_line_reaches_30_cells_but_not_31_with_its_bubble) {
    const Jogador perto = c.jogador("Perto", {40, 10});
    const Jogador longe = c.jogador("Longe", {41, 10});
    const Jogador fora = c.jogador("Fora", {10, 10}, c.mapa_b);
    const Jogador diagonal = c.jogador("Diagonal", {-20, 40});
    dizer(ana, "local", "  ola a todos \n");
    EXPECT_EQ(ouviram(), (std::vector<int>{ana.peer, perto.peer, diagonal.peer}));
    EXPECT_EQ(linhas()[perto.peer], Variant::array({"local", "Ana", "ola a todos", ""}));
    const int64_t id = c.nucleo.ids.nome_de(ana.corpo);
    for (const Jogador* j : {&std::as_const(ana), &perto, &diagonal}) {
        const std::vector<Variant> bolhas = c.nucleo.eventos_de(j->peer, "fala");
        ASSERT_EQ(bolhas.size(), 1u) << j->peer;
        EXPECT_EQ(bolhas[0], (Variant{{"tipo", "fala"}, {"id", id}, {"texto", "ola a todos"}}));
    }
    EXPECT_TRUE(c.nucleo.eventos.empty());
    (void)longe;
    (void)fora;
}

TEST_F(ConversaNoServidorTest, every_line_is_cleaned_before_anyone_hears_it) {
    dizer(ana, "global", std::string(250, 'x'));
    EXPECT_EQ(linhas()[ana.peer], Variant::array({"global", "Ana", std::string(200, 'x'), ""}));
    c.nucleo.esquecer();
    for (const char* vazia : {"   \n\r\n  ", "\xe2\x80\x8b\xe2\x80\xae", "\x01\x02", ""}) {
        dizer(ana, "local", vazia);
    }
    EXPECT_TRUE(c.nucleo.chamadas.empty());
    EXPECT_TRUE(c.nucleo.eventos.empty());
    dizer(ana, "local", "a\xe2\x80\xae" "b\xff");
    EXPECT_EQ(engine::read_text(c.nucleo.eventos_de(ana.peer, "fala").at(0), "texto"), "ab");
}

TEST_F(ConversaNoServidorTest, a_private_line_finds_its_addressee_in_any_case_and_echoes) {
    const Jogador bia = c.jogador("BiaLuz", {200, 200}, c.mapa_b);
    const Jogador cris = c.jogador("Cris", {11, 10});
    c.loja->criar_personagem(cris.conta, "Dormindo", "knight");  // stored, but nobody's session
    // Names come from the index: the characters table is not read for a line.
    ASSERT_TRUE(engine::files::write(c.loja->pasta() / "personagens.json", "{ nao e json"));
    dizer(ana, "privado", "segredo", "  BIALUZ ");
    EXPECT_EQ(ouviram(), (std::vector<int>{ana.peer, bia.peer}));
    EXPECT_EQ(linhas()[bia.peer], Variant::array({"privado", "Ana", "segredo", "BIALUZ"}));
    EXPECT_TRUE(c.nucleo.eventos.empty());  // no bubble off the local channel
    c.nucleo.esquecer();

    dizer(bia, "privado", "para mim", "bialuz");
    EXPECT_EQ(ouviram(), std::vector<int>{bia.peer});
    c.nucleo.esquecer();

    for (const char* ausente : {"Dormindo", "Ninguem"}) {
        SCOPED_TRACE(ausente);
        dizer(ana, "privado", "oi", ausente);
        EXPECT_EQ(c.nucleo.recusas(ana.peer),
                  std::vector<std::string>{
                      engine::format_printf(texto("TEXT_PLAYER_IS_OFFLINE_S"), {Variant(std::string(ausente))})});
        EXPECT_TRUE(c.nucleo.chamadas.empty());
    }
}

TEST_F(ConversaNoServidorTest, global_reaches_every_body_and_guild_only_the_members) {
    const Jogador bia = c.jogador("Bia", {500, 500}, c.mapa_b);
    const Jogador cris = c.jogador("Cris", {11, 10});
    c.nucleo.sessoes.push_back({99, -1, -1, nullptr});  // signed in, no body
    dizer(ana, "global", "todos");
    EXPECT_EQ(ouviram(), (std::vector<int>{ana.peer, bia.peer, cris.peer}));
    EXPECT_TRUE(c.nucleo.eventos.empty());
    c.nucleo.esquecer();

    dizer(ana, "guild", "so nos");
    EXPECT_EQ(c.nucleo.recusas(ana.peer), std::vector<std::string>{texto("GUILD_ERROR_NO_GUILD")});
    EXPECT_TRUE(c.nucleo.chamadas.empty());
    c.nucleo.guilds = {{ana.personagem, 3}, {bia.personagem, 3}, {cris.personagem, 4}};
    dizer(ana, "guild", "so nos");
    EXPECT_EQ(ouviram(), (std::vector<int>{ana.peer, bia.peer}));
    c.nucleo.esquecer();

    dizer(ana, "sussurro", "canal que nao existe");
    EXPECT_TRUE(c.nucleo.chamadas.empty());
    EXPECT_TRUE(c.nucleo.avisos.empty());
}

TEST_F(ConversaNoServidorTest, only_the_owner_announces_and_only_with_a_text) {
    const Jogador bia = c.jogador("Bia", {500, 500}, c.mapa_b);
    c.nucleo.dono = "ana@exemplo.com";
    struct Caso {
        const char* nome;
        const Jogador* quem;
        std::string linha;
        const char* recusa;  // "" when it is announced
    };
    const Caso CASOS[] = {
        {"someone else", &bia, "/m ola", ConversaNoServidor::SO_O_DONO},
        {"someone else with a longer word", &bia, "/me danca", ConversaNoServidor::SO_O_DONO},
        {"the owner without a text", &ana, "/m", ConversaNoServidor::USO_DO_ANUNCIO},
        {"the owner with blanks only", &ana, "  /m    ", ConversaNoServidor::USO_DO_ANUNCIO},
        {"the owner with a longer word", &ana, "/mensagem", ConversaNoServidor::USO_DO_ANUNCIO},
        {"the owner", &ana, " /m  Servidor reinicia em 5 minutos ", ""},
    };
    for (const Caso& caso : CASOS) {
        SCOPED_TRACE(caso.nome);
        dizer(*caso.quem, "global", caso.linha);
        const std::string recusa(caso.recusa);
        EXPECT_EQ(c.nucleo.recusas(caso.quem->peer),
                  recusa.empty() ? std::vector<std::string>{} : std::vector<std::string>{recusa});
        EXPECT_TRUE(c.nucleo.chamadas.empty());
    }
    for (const Jogador* j : {&std::as_const(ana), &bia}) {
        const Variant anuncio = {{"tipo", "evento_global"},
                                 {"categoria", "GLOBAL_ANNOUNCEMENT"},
                                 {"text", "Servidor reinicia em 5 minutos"},
                                 {"duration", 15.0}};
        EXPECT_EQ(c.nucleo.eventos_de(j->peer, "evento_global"), std::vector<Variant>{anuncio});
    }
    // Announcing is not chatting: a hidden owner still announces.
    ana.corpo->set_meta("admin_invisible", true);
    dizer(ana, "global", "/m de novo");
    EXPECT_EQ(c.nucleo.eventos_de(bia.peer, "evento_global").size(), 1u);
}

TEST_F(ConversaNoServidorTest, an_unset_owner_is_nobody) {
    const int64_t sem_email = c.loja->criar_conta("velha@exemplo.com", "senha-antiga");
    ASSERT_GT(sem_email, 0);
    c.nucleo.sessoes[0].conta = sem_email;  // a password account: no e-mail in the store's sense
    c.nucleo.dono = "";
    dizer(ana, "global", "/m todos");
    EXPECT_EQ(c.nucleo.recusas(ana.peer), std::vector<std::string>{ConversaNoServidor::SO_O_DONO});
    c.nucleo.dono = " ANA@Exemplo.com ";
    c.nucleo.sessoes[0].conta = ana.conta;
    dizer(ana, "global", "/m todos");
    EXPECT_EQ(c.nucleo.eventos_de(ana.peer, "evento_global").size(), 1u);
}

TEST_F(ConversaNoServidorTest, administration_commands_go_to_the_service_before_any_channel) {
    c.nucleo.ler_comando = [](const std::string& linha) {
        if (linha.rfind("/god", 0) == 0) {
            return Comando{true, "", {{"action", "god"}, {"args", Variant::array({"on"})}}};
        }
        if (linha.rfind("/x", 0) == 0) {
            return Comando{true, "Comando desconhecido: /x", Variant()};
        }
        return Comando{};
    };
    ana.corpo->set_meta("admin_invisible", true);
    dizer(ana, "qualquer", "/god on");
    const std::vector<Variant> respostas = c.nucleo.avisos_de(ana.peer, "admin");
    ASSERT_EQ(respostas.size(), 1u);
    EXPECT_EQ(engine::read_dict(respostas[0], "command_request"),
              (Variant{{"action", "god"}, {"args", Variant::array({"on"})}}));
    EXPECT_TRUE(engine::read_bool(respostas[0], "ok"));
    ASSERT_EQ(c.nucleo.pedidos_admin.size(), 1u);
    EXPECT_EQ(c.nucleo.pedidos_admin[0].first, ana.peer);

    dizer(ana, "local", "/x");
    EXPECT_EQ(c.nucleo.recados(ana.peer), std::vector<std::string>{"Comando desconhecido: /x"});

    // A hidden speaker's ordinary line is refused.
    dizer(ana, "global", "ola");
    EXPECT_EQ(c.nucleo.recados(ana.peer), std::vector<std::string>{ConversaNoServidor::SEM_INVISIVEL});
    EXPECT_TRUE(c.nucleo.chamadas.empty());
}

TEST_F(ConversaNoServidorTest, speech_is_heard_within_range_and_costs_a_token) {
    const Jogador perto = c.jogador("Perto", {10, 40});
    const Jogador longe = c.jogador("Longe", {10, 41});
    const Jogador fora = c.jogador("Fora", {10, 11}, c.mapa_b);
    conversa._atender_fala(ana.peer, "  bom dia\t");
    EXPECT_EQ(c.nucleo.chamadas_de(ana.peer, "ouvir"), std::vector<Variant>{Variant::array({"Ana", "bom dia"})});
    EXPECT_EQ(c.nucleo.chamadas_de(perto.peer, "ouvir").size(), 1u);
    EXPECT_TRUE(c.nucleo.chamadas.empty());
    EXPECT_EQ(c.nucleo.fichas[ana.peer], 7);

    conversa._atender_fala(ana.peer, " \n ");
    EXPECT_TRUE(c.nucleo.chamadas.empty());
    c.nucleo.fichas[ana.peer] = 0;
    conversa._atender_fala(ana.peer, "sem ficha");
    EXPECT_TRUE(c.nucleo.chamadas.empty());
    c.nucleo.fichas[ana.peer] = 5;
    ana.corpo->set_meta("admin_invisible", true);
    conversa._atender_fala(ana.peer, "escondida");
    EXPECT_TRUE(c.nucleo.chamadas.empty());
    EXPECT_EQ(c.nucleo.fichas[ana.peer], 5);  // ignored before the token
    c.nucleo.sessoes.push_back({77, -1, -1, nullptr});
    c.nucleo.fichas[77] = 5;
    conversa._atender_fala(77, "sem corpo");
    EXPECT_TRUE(c.nucleo.chamadas.empty());
    (void)longe;
    (void)fora;
}

TEST_F(ConversaNoServidorTest, who_is_answers_for_players_only) {
    const Jogador bia = c.jogador("Bia", {11, 10});
    ASSERT_TRUE(c.loja->salvar_personagem(bia.personagem, Variant::object(), "", {11, 10}, 12, 0));
    engine::Node* lobo = c.mapa_a->add_child(std::make_unique<engine::Node2D>("Lobo"));
    const int64_t id_da_bia = c.nucleo.ids.nome_de(bia.corpo);
    ASSERT_TRUE(conversa.atender(ana.peer, {{"o_que", "quem"}, {"id", id_da_bia}}));
    const Variant resposta = {{"o_que", "quem"}, {"id", id_da_bia}, {"nome", "Bia"}, {"level", 12}, {"classe", "knight"}};
    EXPECT_EQ(c.nucleo.avisos_de(ana.peer, "quem"), std::vector<Variant>{resposta});
    for (const int64_t id : {c.nucleo.ids.nome_de(lobo), int64_t{0}, int64_t{-4}, int64_t{999}}) {
        conversa._quem_e(ana.peer, id);
    }
    bia.corpo->set_meta("admin_invisible", true);
    conversa._quem_e(ana.peer, id_da_bia);
    EXPECT_TRUE(c.nucleo.avisos.empty());
}

TEST_F(ConversaNoServidorTest, the_friends_list_is_always_resent_after_a_change) {
    const Jogador bia = c.jogador("Bia", {11, 10});
    const Jogador cris = c.jogador("Cris", {12, 10});
    ASSERT_TRUE(c.loja->salvar_personagem(cris.personagem, Variant::object(), "", {12, 10}, 7, 0));
    c.nucleo.sessoes.pop_back();  // Cris leaves the world
    const auto mudar = [this](const char* nome, bool juntar) {
        ASSERT_TRUE(conversa.atender(ana.peer, {{"o_que", "amigo_mudar"}, {"nome", nome}, {"juntar", juntar}}));
    };
    const auto lista = [this] {
        const std::vector<Variant> listas = c.nucleo.avisos_de(ana.peer, "amigos");
        EXPECT_EQ(listas.size(), 1u);
        return listas.empty() ? Variant() : engine::read_array(listas.back(), "lista");
    };
    const Variant bia_online = {{"nome", "bia"}, {"level", 1}, {"classe", "knight"}, {"online", true}};
    const Variant cris_fora = {{"nome", "CRIS"}, {"level", 7}, {"classe", "knight"}, {"online", false}};
    const std::string nao_achei = texto("TEXT_NO_CHARACTER_WITH_THAT_NAME_WAS_FOUND");

    mudar(" bia ", true);
    EXPECT_EQ(lista(), Variant::array({bia_online}));
    EXPECT_TRUE(c.nucleo.recados(ana.peer).empty());
    mudar("CRIS", true);
    EXPECT_EQ(lista(), Variant::array({bia_online, cris_fora}));
    for (const char* recusado : {"Ninguem", "BIA", ""}) {
        SCOPED_TRACE(recusado);
        mudar(recusado, true);
        EXPECT_EQ(c.nucleo.recados(ana.peer), std::vector<std::string>{nao_achei});
        EXPECT_EQ(lista(), Variant::array({bia_online, cris_fora}));
    }
    mudar("Ninguem", false);  // removing what is not there says nothing
    EXPECT_TRUE(c.nucleo.recados(ana.peer).empty());
    EXPECT_EQ(lista().size(), 2u);
    mudar("bia", false);
    EXPECT_EQ(lista(), Variant::array({cris_fora}));

    // A failed write shows the stored list.
    c.arquivos->falhar(mundo_de_teste::ArquivosComFalhas::Passo::TROCAR, "contas.json");
    mudar("Bia", true);
    EXPECT_EQ(c.nucleo.recados(ana.peer), std::vector<std::string>{nao_achei});
    EXPECT_EQ(lista(), Variant::array({cris_fora}));

    ASSERT_TRUE(conversa.atender(ana.peer, {{"o_que", "amigos"}}));
    EXPECT_EQ(lista(), Variant::array({cris_fora}));
    c.nucleo.sessoes[0].conta = -1;
    ASSERT_TRUE(conversa.atender(ana.peer, {{"o_que", "amigos"}}));
    mudar("Bia", true);
    EXPECT_TRUE(c.nucleo.avisos.empty());
    EXPECT_FALSE(conversa.atender(ana.peer, {{"o_que", "troca_aceitar"}}));
    (void)bia;
}

}  // namespace

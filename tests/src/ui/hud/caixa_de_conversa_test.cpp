// The chat box and the speech bubble in a running solo game: lines arrive as
// the mirror delivers them (the tree's real `Rede`), typing goes through the
// `Gui`, and what the box sends is read off the player's door.
#include "src/ui/hud/caixa_de_conversa.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_log.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/hud/fala_personagem.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"
#include "tests/src/ui/hud/porta_que_anota.hpp"

namespace {

using engine::InputEvent;
using engine::Vector2;

// A line counts as a private message only if "/pm" is followed by a blank, then a non-empty name
// in closed quotes, then either the end of the line or another blank. Blanks around the message
// are dropped, tabs included, while blanks inside the quoted name stay, so "Ana Maria" is one
// name.
TEST(LerPm, so_o_nome_entre_aspas_com_a_mensagem_separada) {
    struct Caso {
        const char* linha;
        bool cabe;
        const char* nome;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"/pm \"Bob\" oi tudo bem", true, "Bob", "oi tudo bem"},
        {"/pm \"Bob\"", true, "Bob", ""},
        {"/pm   \"Ana Maria\"   oi  ", true, "Ana Maria", "oi"},
        {"/pm \"Bob\"\t oi", true, "Bob", "oi"},
        {"/pm Bob oi", false, "", ""},
        {"/pm \"Bob\"oi", false, "", ""},
        {"/pm \"\" oi", false, "", ""},
        {"/pm \"Bob", false, "", ""},
        {"/pm ", false, "", ""},
        {"/pm\"Bob\" oi", false, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        const auto pm = CaixaDeConversa::ler_pm(c.linha);
        // Fatal on a mismatch, so the fields are read only when a result exists and was expected.
        // In the refused rows the empty name and message are placeholders that nothing compares.
        ASSERT_EQ(pm.has_value(), c.cabe);
        if (pm) {
            EXPECT_EQ(pm->nome, c.nome);
            EXPECT_EQ(pm->mensagem, c.mensagem);
        }
    }
}

TEST(FalaPersonagem, vida_pelo_tamanho_da_linha) {
    // The expected values follow 3 + 0.045 × n seconds, held between 4 and 10. For 22 characters
    // that gives 3.99, raised to 4; 100 gives 7.5; 155 gives 9.975, still under the cap; 156 gives
    // 10.02, cut to 10.
    const std::pair<std::size_t, double> casos[] = {{0, 4.0}, {22, 4.0}, {100, 7.5}, {155, 9.975}, {156, 10.0}, {999, 10.0}};
    for (const auto& [n, vida] : casos) {
        SCOPED_TRACE(n);
        EXPECT_NEAR(FalaPersonagem::vida_de(n), vida, 1e-9);
    }
}

// Builds the game with a chat box on the HUD and a recording door on the player, so a test can
// push lines in through `rede` and read what goes out from `porta`. The pointers below are
// borrowed: the nodes belong to the tree and the door to whoever received it.
struct NaConversa : ::testing::Test, teste::JogoComHud {
    void SetUp() override {
        ASSERT_TRUE(comecar({800, 600}));
        auto porta_nova = std::make_unique<teste::PortaQueAnota>();
        // The raw pointer has to be taken before the move on the next line, which leaves
        // `porta_nova` empty.
        porta = porta_nova.get();
        jogador->usar_pedidos(std::move(porta_nova));
        // This name decides which side of a private line is the player: the tests use it as the
        // destination of incoming lines and, in lower case, as the sender of the player's own
        // echo.
        jogador->set_display_name("Eu");
        caixa = hud->add_child(std::make_unique<CaixaDeConversa>());
        caixa->set_position({10, 380});
        caixa->set_size({340, 180});
        rede = Rede::de(*hud);
        ASSERT_NE(rede, nullptr);
        EventBus::de(*hud)->aviso_pedido.connect([this](const std::string& t) { avisos.push_back(t); });
        p.passos(1);
    }
    // Press and release go in at the same point, which makes one whole click and leaves no button
    // held for the next step.
    void clicar(Vector2 onde) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    void tecla(int scancode) {
        p.hub->feed(InputEvent::key(scancode, true));
        p.hub->feed(InputEvent::key(scancode, false));
    }
    // Text arrives as its own kind of event, separate from key presses, so typing needs no
    // scancodes.
    void digitar(const std::string& texto) { p.hub->feed(InputEvent::typed(texto)); }
    // Clicks into the field, types and presses Enter.
    void enviar(const std::string& texto) {
        const engine::Control& campo = *caixa->campo();
        clicar(campo.get_global_rect().position + campo.get_size() * 0.5);
        digitar(texto);
        tecla(engine::keys::RETURN);
    }
    // Emits the mirror's signal directly, in the order channel, sender, text, destination. Only
    // the private lines in these tests give a destination.
    void chega(const std::string& canal, const std::string& quem, const std::string& texto,
               const std::string& destino = "") {
        rede->mensagem_chat.emit(canal, quem, texto, destino);
    }
    // Tabs 0 to 3 are fixed: all, local, global and guild. Private conversations come after them,
    // so the first one opened has index 4.
    void selecionar(std::size_t aba) {
        const engine::Control& b = *caixa->abas()[aba].botao;
        clicar(b.get_global_rect().position + b.get_size() * 0.5);
    }
    // The caption on the button, which carries the unread count, as in "Guild (1)"; `titulo` is
    // compared where only the name matters.
    std::string legenda(std::size_t aba) const { return caixa->abas()[aba].botao->get_text(); }

    teste::PortaQueAnota* porta = nullptr;
    CaixaDeConversa* caixa = nullptr;
    Rede* rede = nullptr;
    std::vector<std::string> avisos;
};

TEST_F(NaConversa, o_pm_abre_a_conversa_e_manda_so_a_mensagem) {
    enviar("/pm \"Bob\" oi Bob");
    ASSERT_EQ(porta->chats.size(), 1u);
    EXPECT_EQ(porta->chats[0].canal, "privado");
    EXPECT_EQ(porta->chats[0].texto, "oi Bob");
    EXPECT_EQ(porta->chats[0].destino, "Bob");
    EXPECT_EQ(caixa->abas()[caixa->selecionada()].titulo, "Bob");
    EXPECT_FALSE(caixa->escrevendo());

    // A quoted name alone opens another tab, focused and empty, sending nothing.
    enviar("/pm \"Carla\"");
    EXPECT_EQ(porta->chats.size(), 1u);
    EXPECT_EQ(caixa->abas()[caixa->selecionada()].titulo, "Carla");
    EXPECT_TRUE(caixa->escrevendo());
    EXPECT_EQ(caixa->campo()->get_text(), "");
    caixa->fechar();

    // Malformed: the notice, nothing sent, the text kept for correcting.
    for (const std::string linha : {"/pm Bob oi", "/pm \"Bob\"oi"}) {
        SCOPED_TRACE(linha);
        // Emptied on each round because the check below compares the whole list and expects
        // exactly one notice.
        avisos.clear();
        enviar(linha);
        EXPECT_EQ(porta->chats.size(), 1u);
        EXPECT_EQ(avisos, std::vector<std::string>{CaixaDeConversa::USO_DO_PM});
        EXPECT_EQ(caixa->campo()->get_text(), linha);
        // The refused line is still in the field here. The next round compares the field with its
        // own line alone, so closing must not leave the old text in front of it.
        caixa->fechar();
    }

    // Capitals, or no blank after the command: an ordinary line, untrimmed,
    // on the selected tab's channel.
    selecionar(2);
    // The last malformed line left its notice in the list, which would fail the empty check at the
    // end of this step.
    avisos.clear();
    enviar("/PM \"Bob\" oi ");
    enviar("/pm\"Bob\" oi");
    ASSERT_EQ(porta->chats.size(), 3u);
    EXPECT_EQ(porta->chats[1].canal, "global");
    EXPECT_EQ(porta->chats[1].texto, "/PM \"Bob\" oi ");
    EXPECT_EQ(porta->chats[1].destino, "");
    EXPECT_EQ(porta->chats[2].texto, "/pm\"Bob\" oi");
    EXPECT_TRUE(avisos.empty());

    // A blank line only closes the field.
    enviar("   ");
    EXPECT_EQ(porta->chats.size(), 3u);
    EXPECT_FALSE(caixa->escrevendo());
}

TEST_F(NaConversa, o_campo_recusa_o_caractere_271) {
    const engine::Control& campo = *caixa->campo();
    // The steps of `enviar` are done by hand here, because the field has to be read between typing
    // and Enter.
    clicar(campo.get_global_rect().position + campo.get_size() * 0.5);
    digitar(std::string(269, 'a'));
    // One place is left after 269 characters, so "b" enters and "c" is refused: an insertion that
    // is too long is cut, not rejected whole.
    digitar("bc");
    EXPECT_EQ(caixa->campo()->get_text(), std::string(269, 'a') + "b");
    tecla(engine::keys::RETURN);
    ASSERT_EQ(porta->chats.size(), 1u);
    EXPECT_EQ(porta->chats[0].texto.size(), 270u);
}

TEST_F(NaConversa, a_linha_151_tira_a_mais_antiga_de_qualquer_canal) {
    // The private line goes in first, so with the 150 global ones it is the oldest of 151 and the
    // one dropped, although its own channel holds nothing else.
    chega("privado", "Bob", "a primeira", "Eu");
    for (int i = 0; i < 150; ++i) {
        chega("global", "Ana", "linha " + std::to_string(i));
    }
    ASSERT_EQ(caixa->historico().size(), CaixaDeConversa::QUANTAS);
    EXPECT_EQ(caixa->historico().front().texto, "linha 0");
    EXPECT_EQ(caixa->historico().back().texto, "linha 149");
    EXPECT_EQ(caixa->log()->get_paragraph_count(), 150u);
    // The quiet conversation keeps its tab but lost its line.
    const auto bob = caixa->aba_de("bob", true);
    ASSERT_TRUE(bob);
    selecionar(*bob);
    EXPECT_EQ(caixa->log()->get_paragraph_count(), 0u);
}

TEST_F(NaConversa, contagens_de_nao_lidas_por_aba) {
    selecionar(1);  // local
    chega("guild", "Ana", "reunião");
    chega("local", "Ana", "aqui");
    // Guild was not on screen and counts one unread line; local was selected when its line came,
    // so its caption stays bare.
    EXPECT_EQ(legenda(3), "Guild (1)");
    EXPECT_EQ(legenda(1), "Local");
    selecionar(0);  // the all tab leaves counts in place and adds none
    chega("guild", "Ana", "outra");
    EXPECT_EQ(legenda(3), "Guild (1)");
    // The all tab mixes the channels in order of arrival. Guild lines carry a tag and local ones
    // do not.
    EXPECT_EQ(caixa->log()->get_plain_text(), "[Guild] Ana: reunião\nAna: aqui\n[Guild] Ana: outra");
    selecionar(3);
    // Selecting the tab clears its count and narrows the log to that channel, including the line
    // that came while the all tab was open.
    EXPECT_EQ(legenda(3), "Guild");
    EXPECT_EQ(caixa->log()->get_plain_text(), "[Guild] Ana: reunião\n[Guild] Ana: outra");
    EXPECT_EQ(caixa->log()->get_paragraph(0).at(0).color, engine::Color::rgba8(0xee, 0x91, 0xcb));
}

TEST_F(NaConversa, privadas_pela_chave_em_minusculas_com_a_primeira_grafia) {
    // The tab is named after the other person: the sender here, since the destination is the
    // player, and the destination for the echo below.
    chega("privado", "BoB", "oi", "Eu");
    const auto bob = caixa->aba_de("bob", true);
    ASSERT_TRUE(bob);
    EXPECT_EQ(caixa->abas()[*bob].titulo, "BoB");
    EXPECT_EQ(caixa->nao_lidas(*bob), 0);  // the all tab is selected
    // The own echo, typed to "bob", lands in the same tab with the arrow.
    chega("privado", "eu", "tudo bem?", "bob");
    EXPECT_EQ(caixa->abas().size(), 5u);
    selecionar(*bob);
    EXPECT_EQ(caixa->log()->get_plain_text(), "BoB \xE2\x86\x92 Eu: oi\neu \xE2\x86\x92 bob: tudo bem?");
    EXPECT_EQ(caixa->log()->get_paragraph(1).at(0).color, engine::Color::rgba8(0x69, 0xb9, 0xff));
    // Sending from the tab goes to the spelling first seen.
    enviar("e você?");
    ASSERT_EQ(porta->chats.size(), 1u);
    EXPECT_EQ(porta->chats[0].destino, "BoB");
    // The friends page asks for a conversation that exists: no new tab.
    selecionar(0);
    // The blanks around the name and its lower case must both be ignored for this to find the
    // "BoB" tab.
    rede->privado_pedido.emit("  bob ");
    EXPECT_EQ(caixa->abas().size(), 5u);
    EXPECT_EQ(caixa->selecionada(), *bob);
    EXPECT_TRUE(caixa->escrevendo());
}

TEST_F(NaConversa, quem_fala_de_perto_vai_para_o_local) {
    // This signal carries no channel, so the box itself files the line under local.
    rede->alguem_falou.emit("Ana", "olá");
    ASSERT_EQ(caixa->historico().size(), 1u);
    EXPECT_EQ(caixa->historico()[0].canal, "local");
    EXPECT_EQ(caixa->log()->get_plain_text(), "Ana: olá");
}

TEST_F(NaConversa, a_segunda_fala_substitui_a_primeira_e_some_sozinha) {
    // Two characters give the minimum life of 4 seconds, so this bubble is still up when the
    // second line comes at 2 seconds.
    FalaPersonagem::mostrar(*jogador, "oi");
    auto* fala = dynamic_cast<FalaPersonagem*>(jogador->get_node_or_null(FalaPersonagem::NOME));
    ASSERT_NE(fala, nullptr);
    EXPECT_TRUE(fala->is_unlit());
    for (int i = 0; i < 120; ++i) {
        p.passos(1);  // two seconds
    }
    const std::string longa(100, 'x');
    FalaPersonagem::mostrar(*jogador, longa);
    // The same node is reused: the text changes, the life starts again from the new length and the
    // opacity returns to full.
    EXPECT_EQ(jogador->get_node_or_null(FalaPersonagem::NOME), fala);
    EXPECT_EQ(fala->texto(), longa);
    EXPECT_NEAR(fala->vida(), 7.5, 1e-9);
    EXPECT_FLOAT_EQ(fala->get_modulate().a, 1.0f);
    // The bubble removes itself from the tree when its life ends, so the raw pointer can't be used
    // to ask whether it still exists.
    engine::WeakRef<FalaPersonagem> ref(fala);
    // At 60 steps a second this is 7 of the 7.5 seconds: the bubble is still there but already
    // fading.
    for (int i = 0; i < 60 * 7; ++i) {
        p.passos(1);
    }
    ASSERT_TRUE(ref.get());
    EXPECT_LT(fala->get_modulate().a, 1.0f);
    // Brings the total to 460 steps, past the 450 that make up 7.5 seconds.
    for (int i = 0; i < 40; ++i) {
        p.passos(1);
    }
    EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace

// Pictures of the HUD's social pieces in a running solo game, drawn as the
// program draws them, kept as test artefacts for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input_event.hpp"
#include "src/core/const.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/hud/caixa_de_conversa.hpp"
#include "src/ui/hud/fala_personagem.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/manche.hpp"
#include "src/ui/hud/menu_do_jogador.hpp"
#include "src/ui/hud/party_panel.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

using engine::Variant;

// The parameter is the window size; the whole scene runs once for each size, in a game of its own.
class SocialPicture : public ::testing::TestWithParam<engine::Vector2i> {};


// Builds one entry of the membros list. Class and maximum are the same for everybody, so a vida of
// 64 stands for 64 out of 120.
Variant membro(int64_t peer, const std::string& nome, int64_t level, int64_t vida, bool ativo) {
    return Variant{{"peer", peer}, {"nome", nome}, {"level", level}, {"classe", "guerreiro"},
                   {"vida", vida},  {"max", 120},  {"ativo", ativo}};
}

TEST_P(SocialPicture, conversa_grupo_menu_e_manche) {
    const engine::Vector2i tela = GetParam();
    teste::JogoComHud f;
    ASSERT_TRUE(f.comecar(tela, true)) << f.p.erro;
    f.jogador->set_display_name("Lirien");
    Rede& rede = *Rede::de(*f.hud);
    CaixaDeConversa& caixa = *f.hud->conversa();
    caixa.selecionar(1);  // local: the other channels count unread lines
    // Emitting the signals by hand brings the lines to the HUD without a server. The two private
    // ones cover both directions, Bia to Lirien and back, and the second has [b] tags inside its
    // text.
    rede.mensagem_chat.emit("local", "Bia", "Anyone up for the crypt?", "");
    rede.mensagem_chat.emit("global", "Caio", "Selling iron ore, whisper me", "");
    rede.mensagem_chat.emit("guild", "Ana", "Meeting at the well at nine", "");
    rede.mensagem_chat.emit("privado", "Bia", "Bring potions", "Lirien");
    rede.mensagem_chat.emit("privado", "Lirien", "On my way [b]now[/b]", "Bia");
    rede.mensagem_chat.emit("local", "Lirien", "Sure, wait for me", "");
    caixa.selecionar(0);
    FalaPersonagem::mostrar(*f.jogador, "Sure, wait for me at the gate");

    PartyPanel& grupo = *f.hud->painel_do_grupo();
    // Leader and viewer are both peer 1, so the panel is drawn from the leader's side. Caio is the
    // inactive member.
    grupo.mostrar(Variant{{"lider", 1}, {"eu", 1},
                          {"membros", Variant::array({membro(1, "Lirien", 12, 120, true), membro(2, "Bia", 11, 64, true),
                                                      membro(3, "Caio", 9, 20, false)})}});
    rede.social_respondeu.emit(Variant{{"o_que", "party_convite"}, {"de", "Ana"}, {"segundos", 30}});

    f.hud->manche()->show();
    // The centre is read from the stick's rectangle, so these steps come between showing it and
    // measuring it.
    f.p.passos(2);
    const engine::Vector2 centro =
        f.hud->manche()->get_global_rect().position + f.hud->manche()->get_size() * 0.5;
    // This touch is not released in the test, so the finger is still down, (30, -20) away from the
    // centre, in both pictures.
    f.p.hub->feed(engine::InputEvent::touch(0, true, centro + engine::Vector2{30, -20}));

    Monster* outro = nullptr;
    for (engine::Node* n : f.p.tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
        // A monster stands in for another player's body. A failed cast leaves null behind, so the
        // assert after the loop covers an empty group as well as one without a Monster.
        if ((outro = dynamic_cast<Monster*>(n))) {
            break;
        }
    }
    ASSERT_NE(outro, nullptr);
    // Opens 20 units from the right edge, at x = 780 for a width of 800, where the menu has little
    // room; the long name then tries its width.
    f.hud->menu_do_jogador()->abrir(outro, 5, {static_cast<double>(tela.x) - 20, 120});
    f.hud->menu_do_jogador()->dizer_quem_e(5, "Morgath the Unyielding Wanderer", 14);
    f.p.passos(2);
    f.foto("hud_social", tela);

    f.hud->menu_do_jogador()->fechar();
    grupo.minimizar(true);
    rede.social_respondeu.emit(Variant{{"o_que", "troca_convite"}, {"de", "Caio"}});
    f.p.passos(2);
    f.foto("hud_social_minimizado_e_convite_de_troca", tela);
}

// Names the cases by size, such as 800x600. GoogleTest takes only letters, digits and underscores
// in these names.
INSTANTIATE_TEST_SUITE_P(Telas, SocialPicture, ::testing::Values(engine::Vector2i{800, 600}, engine::Vector2i{1280, 720}),
                         [](const auto& caso) { return std::to_string(caso.param.x) + "x" + std::to_string(caso.param.y); });

}  // namespace

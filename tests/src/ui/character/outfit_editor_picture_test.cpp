// Pictures of the outfit page, recoloured, in each facing and each motion, at
// the two screen sizes the windows are laid out for. They are kept as test
// artefacts for a person to look at; the checks make sure each picture is
// taken and that the preview drew its recoloured frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/character/outfit_editor.hpp"
#include "src/core/acoes.hpp"
#include "src/ui/character/outfit_preview.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"

namespace {

struct Tela {
    const char* nome;
    engine::Vector2 tamanho;
};
constexpr Tela TELAS[] = {{"1280x720", {1280, 720}}, {"800x600", {800, 600}}};
constexpr const char* MOVIMENTOS[] = {"idle", "walk", "attack"};
constexpr const char* FACES[] = {"down", "side", "up", "mirrored"};

TEST(OutfitEditorPicture, each_facing_and_motion_at_both_sizes) {
    for (const Tela& t : TELAS) {
        SCOPED_TRACE(t.nome);
        teste::JanelaDeJogo j(t.tamanho, "mage", true);
        ASSERT_TRUE(j.desenhando) << j.p.erro;
        CharacterPanel* painel = j.main->painel_do_personagem();
        painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
        j.quadros(2);
        j.clicar(*painel->botao_da_aba(CharacterPanel::ABA_OUTFIT));
        j.quadros(2);
        OutfitEditor& editor = *painel->outfit_editor();
        // Body and legs recoloured: red robe, dark blue legs.
        editor.choose_channel(1);
        j.clicar(*editor.palette_button(7));
        editor.choose_channel(2);
        j.clicar(*editor.palette_button(12));
        j.quadros(2);
        ASSERT_TRUE(editor.preview()->recolor().is_active());
        const std::string sufixo = std::string("_") + t.nome;
        std::string erro;
        for (int m = 0; m < 3; ++m) {
            editor.motion_list()->select(m);
            editor.motion_list()->item_selected.emit(m);
            for (int f = 0; f < 4; ++f) {
                SCOPED_TRACE(std::string(MOVIMENTOS[m]) + " " + FACES[f]);
                j.quadros(5);
                EXPECT_EQ(editor.preview()->direction, f);
                EXPECT_TRUE(j.foto(std::string("outfit_") + MOVIMENTOS[m] + "_" + FACES[f] + sufixo, &erro)) << erro;
                j.clicar(*editor.button("OutfitTurnRight"));
            }
        }
        // The close question, in view under the page.
        j.acao(Acoes::UI_CANCEL);
        j.quadros(2);
        ASSERT_TRUE(editor.question_shown());
        EXPECT_TRUE(j.foto("outfit_question" + sufixo, &erro)) << erro;
    }
}

}  // namespace

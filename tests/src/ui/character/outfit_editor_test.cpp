/*
 * Drives the outfit page of the character window with simulated pointer clicks, actions and
 * frames, then checks its draft, status line, controls and preview. A colour click changes the
 * page's draft; a save sends that draft with a request number, and the matching answer moves it to
 * the player and to the page's baseline. The tests play the server by replacing the player's
 * request port with a recording one and emitting replies by hand, or leave the solo port in place
 * so that a save is settled at once. The fixture's helpers run frames after their clicks, so a
 * check that follows sees the page updated.
 */
#include "src/ui/character/outfit_editor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/animation_set.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/outfits/outfits.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/rede.hpp"
#include "src/save_system/save_system.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/character/outfit_preview.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"
#include "tests/src/ui/hud/porta_que_anota.hpp"

namespace {

using engine::Variant;

constexpr double QUADRO = 1.0 / 60.0;

// Builds an outfit with the id of `base` and four channel colours. -1 stands for the frames' own
// colour, so roupa(inicial, -1, -1, 5) recolours channel 2 with palette entry 5 and leaves the
// other three as drawn.
Variant roupa(const Variant& base, int c0, int c1 = -1, int c2 = -1, int c3 = -1) {
    return {{"id", engine::read_text(base, "id")}, {"colors", {c0, c1, c2, c3}}};
}

// The outfit page of the solo game's character window, shown through its tab.
class Outfit : public ::testing::Test {
protected:
    // `inicial` is read before the page is touched, so the tests can compare with what the
    // character wore at the start.
    explicit Outfit(engine::Vector2 tela = {1280, 720}, bool desenhar = false) : j(tela, "mage", desenhar) {
        painel = j.main->painel_do_personagem();
        inicial = j.jogador->outfit();
        abrir();
    }

    // Goes in through the inventory tab and then clicks the outfit tab, so the page is reached by
    // the pointer as in play. Tests call it again to reopen the window after it has closed. The
    // frames in between let the window be laid out before the click needs the tab's position.
    void abrir() {
        painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
        j.quadros(2);
        j.clicar(*painel->botao_da_aba(CharacterPanel::ABA_OUTFIT));
        j.quadros(2);
    }
    // Asks the panel again at each call because a language change replaces the page with a new
    // object. A reference kept from before such a change must not be used after it.
    OutfitEditor& editor() { return *painel->outfit_editor(); }

    // The player asks as a client does: nothing is saved until an answer.
    teste::PortaQueAnota& como_cliente() {
        // The raw pointer is taken before the move, since the player owns the port from then on.
        // The returned reference is good for as long as the player keeps this port.
        auto porta = std::make_unique<teste::PortaQueAnota>();
        teste::PortaQueAnota* p = porta.get();
        j.jogador->usar_pedidos(std::move(porta));
        return *p;
    }
    // Emits the reply on the same signal that server answers arrive on, so the page's own matching
    // of kind and request number decides what happens to it.
    void responder(const Variant& r) {
        Rede::de(*painel)->social_respondeu.emit(r);
        j.quadros(1);
    }
    static Variant resposta(int64_t pedido, bool ok, const Variant& outfit) {
        return {{"o_que", "outfit_saved"}, {"ok", ok}, {"outfit", outfit}, {"request", pedido}};
    }
    // The assertion leaves this helper and not the test that called it. A disabled button is
    // clicked all the same, which lets a test show that the click has no effect.
    void clicar(std::string_view nome) {
        engine::Button* b = editor().button(nome);
        ASSERT_NE(b, nullptr) << nome;
        j.clicar(*b);
        j.quadros(1);
    }
    // Colours whichever channel is chosen at that moment: channel 0 on a fresh page, or channel 2
    // once `escolher` has picked item 2 of the channel list.
    void cor(int i) {
        j.clicar(*editor().palette_button(i));
        j.quadros(1);
    }
    // Picks item `i` of a drop-down list with the pointer.
    void escolher(engine::OptionButton& lista, int i) {
        // The height of a row is not assumed. The menu is probed down its middle in steps of 2
        // pixels until a point belongs to item `i`, and the press lands 4 pixels further down, off
        // the row's upper edge. The probe uses the menu's own coordinates, so its global position
        // is added for the pointer.
        j.clicar(lista);
        j.quadros(1);
        engine::PopupMenu* menu = lista.get_open_popup();
        ASSERT_NE(menu, nullptr);
        for (double y = 0; y < menu->get_size().y; y += 2) {
            if (menu->get_item_at({menu->get_size().x * 0.5, y}) == i) {
                const engine::Vector2 onde = menu->get_global_position() + engine::Vector2{menu->get_size().x * 0.5, y + 4};
                j.apertar(onde);
                j.soltar(onde);
                j.quadros(1);
                return;
            }
        }
        FAIL() << "no row for item " << i;
    }
    bool ligado(std::string_view nome) { return !editor().button(nome)->is_disabled(); }
    bool aberta() const { return painel->is_visible(); }

    teste::JanelaDeJogo j;
    CharacterPanel* painel = nullptr;
    Variant inicial;
};

// Walks one page through its three states in order. The recording port goes in before the first
// save, otherwise the solo game would settle the request at once and the pending state could not
// be seen.
TEST_F(Outfit, clean_dirty_and_pending_decide_what_each_control_may_do) {
    ASSERT_NE(painel->outfit_editor(), nullptr);
    ASSERT_TRUE(editor().is_visible_in_tree());
    ASSERT_EQ(editor().draft(), inicial);
    teste::PortaQueAnota& porta = como_cliente();

    // Clean: nothing to save or revert, and the frames' own colour chosen
    // again changes nothing.
    EXPECT_FALSE(editor().dirty());
    EXPECT_FALSE(ligado("OutfitSave"));
    EXPECT_FALSE(ligado("OutfitRevert"));
    // The draft already has -1 in channel 0, so choosing the frames' own colour gives an equal
    // outfit. Dirty therefore means different from the baseline, not merely clicked.
    clicar("OutfitOriginal");
    EXPECT_FALSE(editor().dirty());

    // Dirty: the chosen swatch carries the gold border.
    cor(3);
    EXPECT_TRUE(editor().dirty());
    EXPECT_EQ(editor().draft(), roupa(inicial, 3));
    EXPECT_TRUE(ligado("OutfitSave"));
    EXPECT_TRUE(ligado("OutfitRevert"));
    EXPECT_EQ(editor().palette_button(3)->get_theme_stylebox("normal").border_color, UiKit::GOLD);
    EXPECT_EQ(editor().palette_button(2)->get_theme_stylebox("normal").border_color, UiKit::BORDER);
    // The preview wears the draft: channel 0 in palette colour 3, the others their own.
    const engine::Recolor& recolor = editor().preview()->recolor();
    // A channel with -1 stays disabled in the recolour, so its pixels keep the colours of the
    // picture. Channel 0 alone is enabled here because the draft is {3, -1, -1, -1}.
    EXPECT_TRUE(recolor.enabled[0]);
    EXPECT_EQ(recolor.colors[0], Definitions::of(j.p.tree).outfits().palette_colors()[3]);
    EXPECT_FALSE(recolor.enabled[1] || recolor.enabled[2] || recolor.enabled[3]);
    // The baseline's colour chosen again by hand makes the page clean.
    clicar("OutfitOriginal");
    EXPECT_FALSE(editor().dirty());
    EXPECT_FALSE(ligado("OutfitSave"));
    // With channel 0 back at -1 no swatch is the chosen one, so the gold border has to leave
    // swatch 3 and must not move to another of the first four.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(editor().palette_button(i)->get_theme_stylebox("normal").border_color, UiKit::BORDER) << i;
    }

    // Another channel, then pending: the request goes out with the draft.
    escolher(*editor().channel_list(), 2);
    EXPECT_EQ(editor().channel(), 2);
    cor(5);
    EXPECT_EQ(editor().draft(), roupa(inicial, -1, -1, 5));
    clicar("OutfitSave");
    ASSERT_TRUE(editor().pending());
    EXPECT_EQ(editor().status(), "OUTFIT_SAVING");
    ASSERT_FALSE(porta.sociais.empty());
    // The whole request is compared, so an extra or missing field fails too. Its number must be
    // the one the page reports, since that is what the answer is matched by.
    EXPECT_EQ(porta.sociais.back(),
              (Variant{{"o_que", "outfit_save"}, {"outfit", roupa(inicial, -1, -1, 5)}, {"request", editor().request_id()}}));
    EXPECT_EQ(j.jogador->outfit(), inicial) << "a client changes nothing before the answer";
    EXPECT_TRUE(editor().palette_button(0)->is_disabled());
    EXPECT_TRUE(editor().channel_list()->is_disabled());
    EXPECT_FALSE(ligado("OutfitRandom"));
    EXPECT_FALSE(ligado("OutfitSave"));
    EXPECT_FALSE(ligado("OutfitRevert"));
    // This button stays enabled during a save, unlike the swatches, so the page itself has to
    // refuse the change. The click below proves it: the draft must stay equal to the one that was
    // sent.
    EXPECT_TRUE(ligado("OutfitOriginal"));
    EXPECT_TRUE(ligado("OutfitTurnLeft"));
    clicar("OutfitOriginal");
    EXPECT_EQ(editor().draft(), roupa(inicial, -1, -1, 5)) << "no colour changes while saving";

    // Every close request keeps the window open while the save is out.
    for (std::string_view fecha : {Acoes::UI_CANCEL, Acoes::TOGGLE_INVENTORY, Acoes::TOGGLE_CONFIG}) {
        SCOPED_TRACE(fecha);
        j.acao(fecha);
        j.quadros(1);
        EXPECT_TRUE(aberta());
        EXPECT_EQ(painel->aba(), CharacterPanel::ABA_OUTFIT);
        EXPECT_EQ(editor().status(), "OUTFIT_SAVING");
    }
}

// Shows that an answer counts when its kind, its number and the number's type all fit, and that it
// counts once. The numbers rise by one per save, so after n the next saves carry n + 1 and n + 2.
TEST_F(Outfit, answers_match_their_own_request_and_two_saves_get_n_and_n_plus_one) {
    como_cliente();
    int salvos = 0;
    editor().saved.connect([&salvos] { ++salvos; });
    cor(4);
    clicar("OutfitSave");
    const int64_t n = editor().request_id();
    ASSERT_GT(n, 0);
    const Variant guardada = roupa(inicial, 4);

    struct Caso {
        const char* nome;
        Variant resposta;
    };
    // Each of these is wrong in one way: a number never sent, no number, the right number as a
    // string, and the right number on another kind of reply. None may end the wait, or a stray
    // message could pass for a finished save.
    const Caso ignoradas[] = {
        {"another request", resposta(n + 100, true, guardada)},
        {"no request", Variant{{"o_que", "outfit_saved"}, {"ok", true}, {"outfit", guardada}}},
        {"a request as text", Variant{{"o_que", "outfit_saved"}, {"ok", true}, {"outfit", guardada}, {"request", std::to_string(n)}}},
        {"another reply", Variant{{"o_que", "guild_result"}, {"ok", true}, {"request", n}}},
    };
    for (const Caso& c : ignoradas) {
        SCOPED_TRACE(c.nome);
        responder(c.resposta);
        EXPECT_TRUE(editor().pending());
    }

    responder(resposta(n, true, guardada));
    EXPECT_FALSE(editor().pending());
    EXPECT_EQ(editor().status(), "OUTFIT_SAVED");
    EXPECT_EQ(j.jogador->outfit(), guardada);
    EXPECT_EQ(editor().baseline(), guardada);
    EXPECT_FALSE(editor().dirty());
    EXPECT_FALSE(ligado("OutfitSave"));
    EXPECT_EQ(salvos, 1);
    // The first answer has already ended the wait, so the same one again must not emit `saved` a
    // second time. Listeners may rely on one signal per save.
    responder(resposta(n, true, guardada));
    EXPECT_EQ(salvos, 1) << "a repeated answer is ignored";

    cor(6);
    clicar("OutfitSave");
    EXPECT_EQ(editor().request_id(), n + 1);
    // A refusal, and a success whose outfit the class may not wear, both fail.
    responder(resposta(n + 1, true, Variant{{"id", "knight"}, {"colors", {1, 1, 1, 1}}}));
    EXPECT_EQ(editor().status(), "OUTFIT_FAILED");
    EXPECT_TRUE(editor().dirty()) << "the draft stays to be saved again";
    EXPECT_EQ(j.jogador->outfit(), guardada);
    // No new colour is needed before trying again: the failed draft still differs from the
    // baseline, so the save button is enabled, and the new attempt gets a number of its own.
    clicar("OutfitSave");
    EXPECT_EQ(editor().request_id(), n + 2);
    responder(resposta(n + 2, false, guardada));
    EXPECT_EQ(editor().status(), "OUTFIT_FAILED");
    EXPECT_EQ(salvos, 1);
}

// The save starts from the close question, so three things must cross the rebuild: the draft with
// its baseline, the request number, and the wish to close the window on success.
TEST_F(Outfit, a_save_still_out_across_a_language_rebuild_completes_on_the_new_page) {
    como_cliente();
    cor(2);
    j.acao(Acoes::UI_CANCEL);
    j.quadros(1);
    ASSERT_TRUE(editor().question_shown());
    clicar("OutfitQuestionSave");
    ASSERT_TRUE(editor().pending());
    const int64_t n = editor().request_id();
    // Kept for comparing addresses and not to be dereferenced, because the language change puts
    // another page in its place.
    const OutfitEditor* antiga = &editor();

    ASSERT_TRUE(Settings::de(*painel)->definir_idioma("pt_BR"));
    j.quadros(2);
    ASSERT_NE(&editor(), antiga);
    EXPECT_TRUE(editor().pending());
    EXPECT_EQ(editor().request_id(), n);
    EXPECT_EQ(editor().draft(), roupa(inicial, 2));
    EXPECT_EQ(editor().baseline(), inicial);
    EXPECT_EQ(editor().status(), "") << "the status line starts empty on the new page";
    EXPECT_FALSE(editor().question_shown());
    EXPECT_TRUE(aberta());

    bool salvou = false;
    // Connected after the rebuild, since the signal belongs to the page object and the answer is
    // completed by the new one.
    editor().saved.connect([&salvou] { salvou = true; });
    responder(resposta(n, true, roupa(inicial, 2)));
    EXPECT_TRUE(salvou);
    EXPECT_FALSE(editor().pending());
    EXPECT_EQ(j.jogador->outfit(), roupa(inicial, 2));
    EXPECT_EQ(editor().baseline(), roupa(inicial, 2));
    EXPECT_FALSE(editor().dirty());
    EXPECT_FALSE(aberta()) << "the question's save closes the window once it stands";
    Settings::de(*painel)->definir_idioma("en");
}

// Goes through the three answers to the close question on one window, and the stages build on each
// other: the colour saved in one stage is the baseline for the next.
TEST_F(Outfit, the_close_guard_discards_keeps_editing_or_saves_before_closing) {
    como_cliente();
    // Discard: back to what the character wears, and closed.
    cor(1);
    j.acao(Acoes::UI_CANCEL);
    j.quadros(1);
    EXPECT_TRUE(aberta());
    ASSERT_TRUE(editor().question_shown());
    clicar("OutfitDiscard");
    EXPECT_FALSE(aberta());
    EXPECT_FALSE(editor().dirty());
    EXPECT_EQ(j.jogador->outfit(), inicial);

    // Keep editing: the question goes, the draft and the window stay. A
    // second question replaces the first one's buttons.
    abrir();
    cor(1);
    // The two requests come with no frame between them, so the second finds the first question
    // still up. One row of buttons must remain; a second row would leave two buttons under each
    // name.
    j.acao(Acoes::TOGGLE_INVENTORY);
    j.acao(Acoes::TOGGLE_INVENTORY);
    j.quadros(1);
    EXPECT_EQ(editor().find_children("OutfitQuestionButtons").size(), 1u);
    clicar("OutfitKeepEditing");
    EXPECT_FALSE(editor().question_shown());
    EXPECT_TRUE(aberta());
    EXPECT_TRUE(editor().dirty());

    // Save from the close button's question, refused: the window stays with
    // the question; the main save's later success then does not close it.
    auto* fechar = dynamic_cast<engine::Button*>(painel->janela()->find_child("Fechar", true));
    ASSERT_NE(fechar, nullptr);
    j.clicar(*fechar);
    j.quadros(1);
    ASSERT_TRUE(editor().question_shown());
    clicar("OutfitQuestionSave");
    // Closing is held back as a step to run after the save. The refusal has to drop that step, or
    // the ordinary save further down would close a window the player meant to keep open.
    EXPECT_TRUE(editor().has_after_save());
    responder(resposta(editor().request_id(), false, inicial));
    EXPECT_TRUE(aberta());
    EXPECT_TRUE(editor().question_shown());
    EXPECT_FALSE(editor().has_after_save());
    clicar("OutfitSave");
    responder(resposta(editor().request_id(), true, roupa(inicial, 1)));
    EXPECT_EQ(editor().status(), "OUTFIT_SAVED");
    EXPECT_TRUE(aberta());

    // Save, standing: the window closes after the answer, not before.
    cor(8);
    j.acao(Acoes::UI_CANCEL);
    j.quadros(1);
    clicar("OutfitQuestionSave");
    EXPECT_TRUE(aberta());
    responder(resposta(editor().request_id(), true, roupa(inicial, 8)));
    EXPECT_FALSE(aberta());

    // A reopened window shows the page clean, from what is worn.
    abrir();
    EXPECT_EQ(editor().draft(), roupa(inicial, 8));
    EXPECT_EQ(editor().status(), "");
}

TEST_F(Outfit, a_save_times_out_after_eight_seconds_and_a_late_success_still_completes_it) {
    como_cliente();
    cor(3);
    clicar("OutfitSave");
    const int64_t n = editor().request_id();
    // Frames of a slow machine: 0.1 s each.
    for (int i = 0; i < 78; ++i) {
        j.p.tree.step(0.1);
    }
    EXPECT_TRUE(editor().pending()) << "7.8 s is not yet the time-out";
    for (int i = 0; i < 3; ++i) {
        j.p.tree.step(0.1);
    }
    EXPECT_FALSE(editor().pending());
    EXPECT_EQ(editor().status(), "OUTFIT_FAILED");
    EXPECT_TRUE(editor().dirty());

    // A late refusal changes nothing; a late success completes the save the
    // server kept.
    responder(resposta(n, false, inicial));
    EXPECT_EQ(editor().status(), "OUTFIT_FAILED");
    responder(resposta(n, true, roupa(inicial, 3)));
    EXPECT_EQ(editor().status(), "OUTFIT_SAVED");
    EXPECT_EQ(j.jogador->outfit(), roupa(inicial, 3));
    EXPECT_EQ(editor().baseline(), roupa(inicial, 3));
    EXPECT_FALSE(editor().dirty());

    // Once a newer save is out, the answer to a timed-out one is ignored.
    cor(5);
    clicar("OutfitSave");
    const int64_t velha = editor().request_id();
    for (int i = 0; i < 90; ++i) {
        j.p.tree.step(0.1);
    }
    ASSERT_EQ(editor().status(), "OUTFIT_FAILED");
    cor(6);
    clicar("OutfitSave");
    ASSERT_EQ(editor().request_id(), velha + 1);
    // The old answer carries colour 5 while the save now out carries colour 6. Accepting it would
    // end the wrong wait and dress the player in 5, so the player must still wear 3, the last
    // outfit that was confirmed.
    responder(resposta(velha, true, roupa(inicial, 5)));
    EXPECT_TRUE(editor().pending());
    EXPECT_EQ(editor().status(), "OUTFIT_SAVING");
    EXPECT_EQ(j.jogador->outfit(), roupa(inicial, 3));
}

TEST_F(Outfit, the_preview_turns_round_mirrors_the_fourth_side_and_falls_back_to_standing) {
    OutfitPreview& previa = *editor().preview();
    ASSERT_NE(previa.frames, nullptr);
    cor(9);
    ASSERT_TRUE(previa.recolor().is_active());
    EXPECT_EQ(previa.animation(), "idle_down");
    // Directions run 0 down, 1 side, 2 up, 3 side mirrored. Four turns from 0 give 1, 2, 3 and 0
    // again, so \"idle_side\" appears twice: there are no separate frames for the fourth facing.
    const char* esperadas[] = {"idle_side", "idle_up", "idle_side", "idle_down"};
    for (int volta = 0; volta < 4; ++volta) {
        clicar("OutfitTurnRight");
        SCOPED_TRACE(volta);
        EXPECT_EQ(previa.direction, (volta + 1) % 4);
        EXPECT_EQ(previa.animation(), esperadas[volta]);
        EXPECT_EQ(previa.last_frame(), previa.direction);
    }
    // A left turn from 0 has to wrap to 3 and not go to -1.
    clicar("OutfitTurnLeft");
    EXPECT_EQ(previa.direction, 3);

    // The fourth facing draws the side picture mirrored, in the same place.
    const auto desenho = [&previa] {
        previa.update_draw_commands();
        for (const engine::DrawCommand& c : previa.get_draw_commands()) {
            if (c.kind == engine::DrawCommand::Kind::TEXTURE) {
                return c;
            }
        }
        return engine::DrawCommand{};
    };
    const engine::DrawCommand espelhado = desenho();
    EXPECT_TRUE(espelhado.flip_h);
    EXPECT_EQ(espelhado.source, previa.region());
    EXPECT_TRUE(espelhado.recolor == previa.recolor()) << "drawn with the draft's recolour";
    // A whole magnification of the frame that fits the control, centred on
    // whole pixels.
    const engine::Rect2& onde = espelhado.rect;
    // How many times larger the frame is drawn. It has to be whole, so that each pixel of the
    // picture covers the same number of screen pixels.
    const double fator = onde.size.x / previa.region().size.x;
    EXPECT_EQ(fator, std::floor(fator));
    EXPECT_GE(fator, 2.0) << "a 48-pixel frame in a control of at least 128";
    EXPECT_EQ(onde.size.y, previa.region().size.y * fator);
    EXPECT_LE(onde.size.x, previa.get_size().x);
    EXPECT_LE(onde.size.y, previa.get_size().y);
    // One more step of magnification would overflow the shorter side. With a 48-pixel frame in a
    // 128-pixel control the factor is 2: 96 fits, and 96 + 48 = 144 does not.
    EXPECT_GT(onde.size.x + previa.region().size.x, std::min(previa.get_size().x, previa.get_size().y))
        << "the largest that fits";
    // The position is checked after the transform to the screen, because a whole number inside the
    // control may still fall between pixels once its parents have placed it.
    const engine::Vector2 na_tela = previa.get_screen_transform().xform(onde.position);
    EXPECT_EQ(na_tela.x, std::round(na_tela.x));
    EXPECT_EQ(na_tela.y, std::round(na_tela.y));
    // From 3, two left turns pass through 2 and reach 1, the plain side view. It must use the same
    // rectangle as the mirrored one, so the figure does not shift when it turns round.
    clicar("OutfitTurnLeft");
    clicar("OutfitTurnLeft");
    ASSERT_EQ(previa.direction, 1);
    const engine::DrawCommand lado = desenho();
    EXPECT_FALSE(lado.flip_h);
    EXPECT_EQ(lado.rect, espelhado.rect);

    // Walking and attacking follow the motion list.
    escolher(*editor().motion_list(), 1);
    EXPECT_EQ(previa.animation(), "walk_side");
    escolher(*editor().motion_list(), 2);
    EXPECT_EQ(previa.animation(), "attack_side");

    // A set without walking or attacking shows that facing's standing frames,
    // and the frame follows the running time.
    auto so_parado = std::make_shared<engine::AnimationSet>();
    so_parado->set_texture(previa.frames->get_texture());
    so_parado->set_frame_size({32, 32});
    for (const char* nome : {"idle_down", "idle_side", "idle_up"}) {
        so_parado->add_animation({nome, {{0, 0}, {1, 0}, {2, 0}}, 4.0, true});
    }
    previa.frames = so_parado;
    // 1.3 s at 4 frames per second is 5.2, so frame 5; 5 modulo 3 is 2, the cell {2, 0}, which
    // starts at x = 2 * 32 = 64. The update is called directly because stepping the tree could
    // move the elapsed time on.
    previa.elapsed = 1.3;  // frame 5 of a 3-frame loop at 4 per second: 2
    previa._update_frame();
    EXPECT_EQ(previa.animation(), "idle_side");
    EXPECT_EQ(previa.region(), (engine::Rect2{{64, 0}, {32, 32}}));
    EXPECT_EQ(OutfitPreview::animation_for(*so_parado, 2, true, false), "idle_up");
}

// Runs without `como_cliente`, so the solo save is settled within the click and the page is not
// left pending. The player is dressed first and put back when the write fails, which is why the
// change signal comes twice.
TEST_F(Outfit, a_failed_solo_save_puts_the_outfit_worn_before_back) {
    // A folder where the save file goes: the write fails.
    const std::filesystem::path arquivo = SaveSystem::de(*painel)->save_path();
    ASSERT_FALSE(arquivo.empty());
    std::filesystem::remove_all(arquivo);
    // The folder is given a file of its own, since a folder with content can neither be replaced
    // by a rename nor deleted by a plain remove.
    std::filesystem::create_directories(arquivo / "ocupado");
    std::ofstream(arquivo / "ocupado" / "x") << "x";

    int mudancas = 0;
    j.jogador->outfit_changed.connect([&mudancas] { ++mudancas; });
    cor(7);
    clicar("OutfitSave");
    EXPECT_FALSE(editor().pending());
    EXPECT_EQ(editor().status(), "OUTFIT_FAILED");
    EXPECT_EQ(j.jogador->outfit(), inicial);
    EXPECT_EQ(mudancas, 2) << "dressed, then put back";
    EXPECT_TRUE(editor().dirty());

    // With the folder gone, the same draft is saved again with no new colour chosen.
    std::filesystem::remove_all(arquivo);
    clicar("OutfitSave");
    EXPECT_EQ(editor().status(), "OUTFIT_SAVED");
    EXPECT_EQ(j.jogador->outfit(), roupa(inicial, 7));
    EXPECT_TRUE(std::filesystem::is_regular_file(arquivo));
}

// A random draft may not leave a channel at -1. An entry that is no integer is read as -1 too, so
// it fails the same check.
TEST_F(Outfit, random_fills_all_four_colours_and_the_result_can_be_saved) {
    clicar("OutfitRandom");
    const Variant cores = engine::read_array(editor().draft(), "colors");
    ASSERT_EQ(cores.size(), 4u);
    for (const Variant& c : cores) {
        EXPECT_GE(engine::as_int(c).value_or(-1), 0);
    }
    clicar("OutfitSave");
    EXPECT_EQ(editor().status(), "OUTFIT_SAVED");
    EXPECT_EQ(j.jogador->outfit(), editor().draft());
}

// Built outside the fixture, which needs a character. The page gets a null player and holds one
// label in place of its controls.
TEST(OutfitSemJogador, without_a_character_the_page_only_says_to_enter_the_world) {
    teste::JanelaDeJogo j;
    auto* camada = j.p.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Outfit", 20));
    auto* pagina = camada->add_child(std::make_unique<OutfitEditor>(nullptr));
    j.quadros(1);
    ASSERT_EQ(pagina->get_child_count(), 1);
    auto* aviso = dynamic_cast<engine::Label*>(pagina->get_child(0));
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->get_text(), "OUTFIT_ENTER_WORLD");
    bool fechou = false;
    // With no draft there is nothing to ask about, so the callback runs at once. `revert` and
    // `_refresh` must also cope with the absent controls, and must add no children.
    pagina->request_close([&fechou] { fechou = true; });
    EXPECT_TRUE(fechou);
    pagina->revert();
    pagina->_refresh();
    EXPECT_EQ(pagina->get_child_count(), 1);
}

}  // namespace

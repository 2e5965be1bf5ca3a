// The HUD's layout editor in a running solo game: stored places applied to
// the real parts, drags through real mouse events, the toolbar's buttons,
// keys while editing, resizes and the settings file across a restart.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "engine/os/config_file.hpp"
#include "engine/ui/button.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/hud/caixa_de_conversa.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/hud_layout.hpp"
#include "src/ui/hud/manche.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/hud/party_panel.hpp"
#include "src/ui/hud/world_map.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

using engine::Control;
using engine::InputEvent;
using engine::Variant;
using engine::Vector2;

// The trailing underscore keeps the name apart from the NAN macro that <cmath> defines.
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

Vector2 centro(const Control& c) { return c.get_global_rect().position + c.get_size() * 0.5; }

// A game whose HUD is laid out, with the editor's helpers.
struct Editor : teste::JogoComHud {
    // Must succeed before any other helper is used, since they go through `layout` and `settings`,
    // which stay null until the game has started.
    bool abrir(engine::Vector2i tela, bool janela = false) {
        if (!comecar(tela, janela)) {
            return false;
        }
        layout = hud->layout();
        settings = Settings::de(*hud);
        return layout && settings;
    }
    void editar() {
        EventBus::de(*hud)->hud_edit_requested.emit();
        p.passos(1);  // the overlay is laid out and drawn from the next frame
    }
    // Storing the value and announcing it are separate steps. The tests read positions straight
    // after this call, with no frame in between, so the signal's handlers have to place the parts
    // at once.
    void guardar(Variant valores) {
        settings->hud_layout = std::move(valores);
        settings->hud_layout_changed.emit();
    }
    void apertar(Vector2 onde, bool baixo) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, baixo, onde));
    }
    void mover(Vector2 onde) {
        InputEvent e;
        e.type = InputEvent::Type::MOUSE_MOTION;
        e.position = onde;
        p.hub->feed(e);
    }
    // Presses `id`'s handle at its centre and moves the part's corner to `canto`.
    void pegar_e_levar(const std::string& id, Vector2 canto) {
        Control& alca = *layout->handle(id);
        // The press lands on the handle's centre, so the pointer stays half a size away from the
        // part's corner. For the 112 x 52 potions the offset is (56, 26), and a corner wanted at
        // (300, 100) needs the pointer at (356, 126).
        const Vector2 desvio = alca.get_size() * 0.5;
        apertar(centro(alca), true);
        mover(canto + desvio);
    }
    // Valid only during a drag, because the handle is looked up by the id being dragged. Releasing
    // at its present centre adds no further movement.
    void soltar() { apertar(centro(*layout->handle(layout->dragging())), false); }
    void clicar(const char* botao) {
        // The search goes through nested children. A failed ASSERT leaves only this helper, so the
        // calling test would carry on without the click.
        auto* b = dynamic_cast<engine::Button*>(layout->toolbar()->find_child(botao, true));
        ASSERT_NE(b, nullptr) << botao;
        apertar(centro(*b), true);
        apertar(centro(*b), false);
    }
    // Returns whether the press was taken. The release is sent too, so that no key stays held for
    // the next call, but its result is not reported.
    bool tecla(int scancode) {
        const bool tomou = p.hub->feed(InputEvent::key(scancode, true));
        p.hub->feed(InputEvent::key(scancode, false));
        return tomou;
    }

    HudLayout* layout = nullptr;
    Settings* settings = nullptr;
};

// A fatal failure in SetUp makes the framework skip the test body, so the bodies can use the
// layout and settings without checking them again.
struct NoEditor : ::testing::Test, Editor {
    void SetUp() override { ASSERT_TRUE(abrir({1280, 720})); }
};

TEST_F(NoEditor, lugares_guardados_em_fracoes_do_espaco_livre) {
    Control& pocoes = *hud->grupo_das_pocoes();
    ASSERT_EQ(pocoes.get_size(), (Vector2{112, 52}));
    const Vector2 padrao = pocoes.get_position();
    EXPECT_EQ(padrao, (Vector2{640 - 125, 720 - 24 - 52}));
    // The free space is the screen less the part's size and a 6 px margin on both sides: 1280 -
    // 112 - 12 = 1156 and 720 - 52 - 12 = 656.
    EXPECT_EQ(layout->available(pocoes), (Vector2{1156, 656}));

    struct Caso {
        const char* nome;
        Variant valor;
        bool padrao;
        Vector2 lugar;
    };
    // A place is the margin plus the fraction of the free space: 0.5 across gives 6 + 0.5 * 1156 =
    // 584, and 1.0 down gives 6 + 656 = 662. Finite numbers outside 0 to 1 are clamped, while a
    // wrong type, a wrong count or a non-finite number rejects the whole pair.
    const Caso casos[] = {
        {"meio e fundo", Variant::array({0.5, 1.0}), false, {584, 662}},
        {"inteiros", Variant::array({0, 1}), false, {6, 662}},
        {"acima de 1 preso", Variant::array({1.5, 2.0}), false, {1162, 662}},
        {"abaixo de 0 preso", Variant::array({-1.0, 0.5}), false, {6, 334}},
        {"x nao e numero", Variant::array({NAN_, 0.5}), true, {}},
        {"y infinito", Variant::array({0.5, -INF}), true, {}},
        // A non-finite real written into the file comes back as null.
        {"nulo do arquivo", Variant::array({nullptr, 0.5}), true, {}},
        {"texto", Variant::array({"0.5", 0.5}), true, {}},
        {"um so", Variant::array({0.5}), true, {}},
        {"tres", Variant::array({0.1, 0.2, 0.3}), true, {}},
        {"dicionario", Variant{{"x", 0.5}, {"y", 0.5}}, true, {}},
    };
    // The rows share one HUD, so the first bad row also shows that the part is taken back from (6,
    // 334) to its default, not left where the previous row put it. Values are compared as text
    // because NaN never equals itself.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        guardar(Variant{{"potions", c.valor}});
        EXPECT_EQ(pocoes.get_position(), c.padrao ? padrao : c.lugar);
        // A bad value is left as it is until the next save.
        EXPECT_EQ(settings->hud_layout["potions"].dump(), c.valor.dump());
    }
    guardar(Variant::object());
    EXPECT_EQ(pocoes.get_position(), padrao);
    EXPECT_EQ(pocoes.get_anchor(engine::SIDE_LEFT), 0.5);  // its own anchors back
}

TEST_F(NoEditor, o_arrasto_encaixa_na_margem_e_guarda_a_fracao_no_rascunho) {
    editar();
    ASSERT_TRUE(layout->editing());
    EXPECT_TRUE(GameState::de(*hud)->editing_hud);
    Control& pocoes = *hud->grupo_das_pocoes();
    pegar_e_levar("potions", {300.4, 10});
    EXPECT_EQ(layout->dragging(), "potions");
    EXPECT_EQ(pocoes.get_position(), (Vector2{300, 6}));  // y 10 is within 8 of the margin
    // The fraction comes from the snapped and rounded corner, not from the pointer: x is 294 /
    // 1156, where the raw 300.4 would have given 294.4 / 1156.
    EXPECT_EQ(layout->draft()["potions"], Variant::array({(300.0 - 6.0) / 1156.0, 0.0}));
    EXPECT_EQ(layout->handle("potions")->get_global_rect(), pocoes.get_global_rect());
    soltar();
    EXPECT_EQ(layout->dragging(), "");
    EXPECT_TRUE(settings->hud_layout.empty());  // nothing stored before saving

    // Aligned with another part's left edge (snapped from 3 px off): a guide
    // joins the two from the higher top to the lower bottom.
    Control& habilidades = *hud->grupo_das_habilidades();
    // The potions still stand at (300, 6) from the unsaved draft, so this also shows that snapping
    // uses the places on screen. The guide starts at their top, 6, and ends at the skills' bottom,
    // 352, which is lower than the potions' own bottom at 58.
    pegar_e_levar("skills", {303, 300});
    EXPECT_EQ(habilidades.get_position(), (Vector2{300, 300}));
    EXPECT_EQ(layout->guias(), (std::vector<HudLayout::Guia>{{{300, 6}, {300, 352}}}));
    soltar();
    EXPECT_TRUE(layout->guias().empty());
}

TEST_F(NoEditor, nenhuma_parte_entra_na_coluna_das_barras) {
    const engine::Rect2 barras = hud->barras()->get_global_rect();
    ASSERT_EQ(barras.position, (Vector2{10, 10}));
    // The forbidden area is the bars' rectangle widened by the gap on every side, so a part may
    // touch this outer edge but not the space between it and the bars.
    const engine::Rect2 area = barras.grow(HudLayout::FOLGA);
    Control& pocoes = *hud->grupo_das_pocoes();
    struct Caso {
        const char* nome;
        Vector2 ponto;
        Vector2 esperado;
    };
    // A point inside the area is moved along one axis only and keeps its other coordinate. The
    // last row starts exactly on the right edge, which already counts as outside.
    const Caso casos[] = {
        {"perto do canto: para baixo", {20, 20}, {20, area.end().y}},
        {"na borda direita: para a direita", {200, 30}, {area.end().x, 30}},
        {"fora: fica", {300, 30}, {300, 30}},
        {"encostada: fica", {area.end().x, 20}, {area.end().x, 20}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Vector2 v = layout->constrain(pocoes, c.ponto);
        EXPECT_EQ(v, c.esperado);
        // Testing the whole rectangle, not just the corner, catches a part whose corner is clear
        // but whose body overlaps. A shared edge must not count as an intersection, or the
        // touching row would fail.
        EXPECT_FALSE((engine::Rect2{v, pocoes.get_size()}.intersects(area)));
    }
    // Dropped there by hand, it lands below the column as well.
    editar();
    pegar_e_levar("potions", {20, 20});
    soltar();
    EXPECT_EQ(pocoes.get_position(), (Vector2{20, area.end().y}));
    EXPECT_FALSE(pocoes.get_global_rect().intersects(area));
}

TEST_F(NoEditor, padrao_depois_reverter_ou_salvar) {
    const Variant guardado{{"potions", Variant::array({0.5, 1.0})}};
    guardar(guardado);
    Control& pocoes = *hud->grupo_das_pocoes();
    const Vector2 padrao{640 - 125, 720 - 24 - 52};

    editar();
    // Restoring the defaults changes the draft and the parts on screen but keeps the editor open.
    // The stored value is untouched, which is why reverting can bring back [0.5, 1.0] as (584,
    // 662).
    clicar(HudLayout::PADRAO);
    EXPECT_TRUE(layout->editing());
    EXPECT_EQ(pocoes.get_position(), padrao);
    clicar(HudLayout::REVERTER);
    EXPECT_FALSE(layout->editing());
    EXPECT_FALSE(GameState::de(*hud)->editing_hud);
    EXPECT_EQ(settings->hud_layout, guardado);
    EXPECT_EQ(pocoes.get_position(), (Vector2{584, 662}));
    // The overlay is removed by the next frame, so its absence can be checked only after one has
    // run.
    p.passos(1);
    EXPECT_EQ(layout->overlay(), nullptr);
    EXPECT_EQ(hud->find_child("Edicao", true), nullptr);  // freed with its handles

    editar();
    clicar(HudLayout::PADRAO);
    // Saving the defaults stores an empty object and not the fractions of the default places, so
    // each part goes on following its own anchors.
    clicar(HudLayout::SALVAR);
    EXPECT_FALSE(layout->editing());
    EXPECT_EQ(settings->hud_layout, Variant::object());
    EXPECT_EQ(pocoes.get_position(), padrao);
}

TEST_F(NoEditor, mudar_a_janela_enquanto_edita_mantem_as_fracoes) {
    editar();
    pegar_e_levar("minimap", {400, 250});
    soltar();
    Control& mini = *hud->minimapa();
    ASSERT_EQ(mini.get_position(), (Vector2{400, 250}));
    // Read before the resize, because the fractions refer to the free space of the old screen.
    const Vector2 livre = layout->available(mini);
    const Vector2 f{(400 - 6) / livre.x, (250 - 6) / livre.y};
    gui->set_viewport_size({800, 600});
    p.passos(1);
    const Vector2 novo = layout->available(mini);
    EXPECT_EQ(novo, (Vector2{800 - 132 - 12, 600 - 132 - 12}));
    // For a map 132 px square at both sizes, x is 394 / 1136 of the old space, and 6 + 0.3468 *
    // 656 = 233.5 rounds to 234. Likewise y is 244 / 576, which gives 199. Without the rounding
    // the two sides would differ by part of a pixel.
    EXPECT_EQ(mini.get_position(), (Vector2{std::round(6 + f.x * novo.x), std::round(6 + f.y * novo.y)}));
    EXPECT_EQ(layout->handle("minimap")->get_global_rect(), mini.get_global_rect());
    EXPECT_TRUE(layout->editing());
}

TEST_F(NoEditor, todas_as_teclas_sao_engolidas_e_esc_reverte) {
    Monster* alvo = nullptr;
    // Takes the first group member that really is a Monster; once one is found, the remaining
    // nodes leave it unchanged.
    for (engine::Node* n : p.tree.get_nodes_in_group("monster")) {
        alvo = alvo ? alvo : dynamic_cast<Monster*>(n);
    }
    ASSERT_NE(alvo, nullptr);
    jogador->input()->seguir_corpo(alvo);
    ASSERT_EQ(jogador->input()->seguindo(), alvo);
    editar();
    EXPECT_EQ(jogador->input()->seguindo(), nullptr);  // editing stops following
    // Remembered before the keys are sent, so the later check proves that none of them toggled the
    // map, whatever its state was at the start.
    const bool mapa = hud->mapa_do_mundo()->is_visible();
    const int teclas[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_M, SDL_SCANCODE_3, SDL_SCANCODE_I,
                          SDL_SCANCODE_W,      SDL_SCANCODE_F10, SDL_SCANCODE_Q};
    for (const int t : teclas) {
        SCOPED_TRACE(t);
        // The hub must report the press as taken, and the editor must stay open after each key,
        // since only Escape is expected to close it.
        EXPECT_TRUE(tecla(t));
        EXPECT_TRUE(layout->editing());
    }
    EXPECT_FALSE(hud->conversa()->escrevendo());
    EXPECT_EQ(hud->mapa_do_mundo()->is_visible(), mapa);
    // The drag is left unfinished on purpose: Escape has to end it as well as drop the draft,
    // leaving no part attached to the pointer.
    pegar_e_levar("chat", {500, 300});
    EXPECT_TRUE(tecla(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(layout->editing());
    EXPECT_EQ(layout->dragging(), "");
    EXPECT_TRUE(settings->hud_layout.empty());
    EXPECT_EQ(hud->conversa()->get_anchor(engine::SIDE_TOP), 1.0);  // back at its default
    // Keys reach the HUD again.
    tecla(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(hud->conversa()->escrevendo());
}

TEST_F(NoEditor, trocar_a_lingua_no_meio_do_arrasto_e_sair_do_jogo_editando) {
    editar();
    pegar_e_levar("potions", {400, 300});
    // Changing the language rebuilds the overlay while the button is down. The drag has to live in
    // the layout and not in the handle pressed, or it would end together with that handle.
    ASSERT_TRUE(settings->definir_idioma("pt_BR"));
    p.passos(1);  // the old overlay, with the handle that took the press, is freed
    ASSERT_NE(layout->caption("potions"), nullptr);
    // The handle is looked up again because the earlier one no longer exists. Half its size is
    // added for the same reason as in `pegar_e_levar`: the offset from the press still applies.
    mover(Vector2{500, 300} + layout->handle("potions")->get_size() * 0.5);
    EXPECT_EQ(hud->grupo_das_pocoes()->get_position(), (Vector2{500, 300}));
    // Released far from the handle, which shows that the drag ends wherever the button comes up.
    apertar({10, 10}, false);
    EXPECT_EQ(layout->dragging(), "");

    // Leaving the world while editing does not leave the next game frozen.
    hud->queue_free();
    p.passos(1);
    // The state is reached through the tree's root, since the HUD used for this elsewhere has just
    // been freed.
    EXPECT_FALSE(GameState::de(*p.tree.get_root())->editing_hud);
}

TEST_F(NoEditor, o_manche_aparece_para_ser_posto) {
    Manche& manche = *hud->manche();
    // With the stick switched off it is hidden during play, yet it must show while editing so that
    // it can be placed. Leaving the editor has to bring back the visibility the setting asks for,
    // in both cases.
    for (const bool ligado : {false, true}) {
        SCOPED_TRACE(ligado);
        settings->definir_joystick(ligado);
        EXPECT_EQ(manche.is_visible(), ligado);
        editar();
        EXPECT_TRUE(manche.is_visible());
        EXPECT_TRUE(layout->handle("joystick")->is_visible());
        clicar(HudLayout::REVERTER);
        EXPECT_EQ(manche.is_visible(), ligado);
    }
}

// The settings file as a fresh start of the program finds it.
struct DoArquivo : ::testing::Test {
    static std::string ler(const std::filesystem::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The order matters: the file is written before the settings start, and the settings start
    // before the game opens, so the HUD's first layout already uses the stored places. With no
    // text given, no file is written and the run begins from the defaults.
    static std::unique_ptr<Editor> abrir(const std::string& arquivo) {
        auto e = std::make_unique<Editor>();
        if (!arquivo.empty()) {
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the settings read it.
            std::ofstream(e->p.pasta.path() / Settings::ARQUIVO) << arquivo;
        }
        Settings::de(*e->p.tree.get_root())->iniciar(e->p.os);
        // A function that returns a value cannot use ASSERT, so a failure here is recorded and the
        // editor is returned anyway.
        EXPECT_TRUE(e->abrir({1280, 720}));
        return e;
    }
};

TEST_F(DoArquivo, o_lugar_guardado_sobrevive_ao_reinicio_e_ao_reset_do_layout) {
    std::string arquivo;
    Vector2 lugar;
    {
        // This block ends the first run completely before the second begins. The file's text is
        // carried out in a string because the next editor writes it into its own folder.
        auto e = abrir("");
        e->editar();
        e->pegar_e_levar("potions", {400, 300});
        e->soltar();
        e->clicar(HudLayout::SALVAR);
        lugar = e->hud->grupo_das_pocoes()->get_position();
        EXPECT_EQ(lugar, (Vector2{400, 300}));
        // The party window's place is saved by a separate call from the layout's, which is why the
        // reset further down can clear one and keep the other.
        e->settings->save_hud_window(PartyPanel::JANELA, {300, 200}, false);
        arquivo = ler(e->p.pasta.path() / Settings::ARQUIVO);
    }
    auto e = abrir(arquivo);
    EXPECT_EQ(e->hud->grupo_das_pocoes()->get_position(), lugar);
    PartyPanel& grupo = *e->hud->painel_do_grupo();
    EXPECT_EQ(grupo.get_position(), (Vector2{300, 200}));

    // The settings page's reset: every part back at its default place, the
    // party window where it was put.
    e->settings->hud_layout = Variant::object();
    e->settings->salvar();
    e->settings->hud_layout_changed.emit();
    EXPECT_EQ(e->hud->grupo_das_pocoes()->get_position(), (Vector2{640 - 125, 720 - 24 - 52}));
    EXPECT_EQ(grupo.get_position(), (Vector2{300, 200}));
    engine::ConfigFile lido;
    // Read back from disk with a separate reader, so the check covers what was written and not
    // just the value held in memory.
    ASSERT_TRUE(lido.load(e->p.pasta.path() / Settings::ARQUIVO));
    EXPECT_EQ(lido.get_value("ui", "hud_layout"), Variant::object());
}

// The editor during a drag, drawn as the program draws it: the handles with
// their captions, the reserved groups' outlines, the toolbar and the guide
// of the potions aligned under the ability slots.
class FotoDoEditor : public ::testing::TestWithParam<engine::Vector2i> {};

TEST_P(FotoDoEditor, guias_durante_o_arrasto) {
    const engine::Vector2i tela = GetParam();
    Editor e;
    ASSERT_TRUE(e.abrir(tela, true)) << e.p.erro;
    e.editar();
    const Control& habilidades = *e.hud->grupo_das_habilidades();
    // The target is taken from the ability group's actual place, so the test needs no coordinates
    // of its own for either screen size. The extra 2 px given to the drag are for snapping to
    // remove, which the equal x values then prove.
    const Vector2 alvo = habilidades.get_position() - Vector2{0, 140};
    e.pegar_e_levar("potions", alvo + Vector2{2, 0});
    // The frames let the overlay and its guide be drawn before the picture is taken. The button is
    // still down at that point, because releasing it would clear the guides.
    e.p.passos(2);
    ASSERT_FALSE(e.layout->guias().empty());
    EXPECT_EQ(e.hud->grupo_das_pocoes()->get_position().x, habilidades.get_position().x);
    e.foto("hud_layout_editor", tela);
    e.soltar();
}

// Runs the test once for each screen size and names each run after it, as in "800x600".
INSTANTIATE_TEST_SUITE_P(Telas, FotoDoEditor, ::testing::Values(engine::Vector2i{800, 600}, engine::Vector2i{1280, 720}),
                         [](const auto& caso) { return std::to_string(caso.param.x) + "x" + std::to_string(caso.param.y); });

}  // namespace

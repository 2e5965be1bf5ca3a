// Pictures of the HUD in a running solo game, drawn as the program draws
// them, kept as test artefacts for a person to look at.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/const.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/ui/hud/faixa_global.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/core/grid.hpp"
#include "src/ui/hud/pvp_button.hpp"
#include "src/ui/hud/world_map.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

// Drives one solo game towards a picture: comecar starts it, em_combate and hora put it into a
// state worth drawing, and foto draws the tree and saves it as a PNG. The helpers dereference the
// player, the HUD and the main node, so a test must see comecar return true first.
struct FotoDoHud : teste::JogoComHud {
    explicit FotoDoHud(engine::Vector2i t) : tela(t) {}

    // The base must be named in the call, because this method hides the base's own comecar.
    bool comecar() { return JogoComHud::comecar(tela, true); }
    // A target, a spell cooling down and the stance switched on.
    void em_combate() {
        // The cast skips group members that aren't a Monster, and the break keeps it to one
        // target. With no monster on the map the picture simply has no target.
        for (engine::Node* n : p.tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
            if (auto* m = dynamic_cast<Monster*>(n)) {
                jogador->combat()->target_changed.emit(m);
                break;
            }
        }
        if (const auto magia = postura_e_magia()) {
            jogador->spells()->definir_esperas({{magia->id, 2.3}});
        }
        jogador->stance()->ativar();
        p.passos(1);
    }
    void hora(double h) {
        TimeOfDay::de(*hud)->definir_hora(h);
        p.passos(1);
    }
    // An ASSERT in here returns from foto alone, so the calling test goes on to its next picture
    // while still being marked as failed.
    void foto(const std::string& nome) {
        engine::Renderer& r = p.janela->renderer();
        engine::Camera2D* camera = main->camera();
        ASSERT_NE(camera, nullptr);
        // The camera gets the picture's size and drops its smoothing before its transform is read,
        // since the renderer is handed the transform as it stands at that moment.
        camera->set_viewport_size({static_cast<double>(tela.x), static_cast<double>(tela.y)});
        camera->reset_smoothing();
        r.set_view_transform(camera->get_canvas_transform());
        r.draw_tree(p.tree);
        std::string erro;
        auto quadro = r.read_pixels(&erro);
        ASSERT_TRUE(quadro) << erro;
        const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(saida);
        // The size goes into the name, as in hud_combate_800x600.png, so the runs at different
        // sizes don't overwrite each other.
        EXPECT_TRUE(engine::save_png(*quadro, saida / (nome + "_" + std::to_string(tela.x) + "x" +
                                                       std::to_string(tela.y) + ".png"),
                                     &erro))
            << erro;
    }

    engine::Vector2i tela;
};

class HudPicture : public ::testing::TestWithParam<engine::Vector2i> {};

// No picture is compared with a stored one: the test fails on its own only when starting, drawing
// or saving fails. After each global event the step inside hora runs before the picture.
TEST_P(HudPicture, o_hud_em_combate_com_aviso_e_faixas) {
    FotoDoHud f(GetParam());
    ASSERT_TRUE(f.comecar()) << f.p.erro;
    f.em_combate();
    f.hora(12.0);
    EventBus::de(*f.hud)->aviso_pedido.emit("TEXT_YOU_DON_T_HAVE_A_WEAPON_OF_THIS_TYPE");
    f.p.passos(1);
    f.foto("hud_combate");
    EventBus::de(*f.hud)->global_event.emit({{"categoria", FaixaGlobal::CAVEIRA_NEGRA}, {"player", "Lirien"}});
    f.hora(0.0);
    f.foto("hud_caveira_negra");
    EventBus::de(*f.hud)->global_event.emit(
        {{"categoria", FaixaGlobal::ANUNCIO}, {"text", "The server restarts in 5 minutes."}});
    f.hora(18.5);
    f.foto("hud_anuncio");
}

TEST_P(HudPicture, o_botao_pvp_em_cada_modo_com_o_tempo_da_caveira) {
    FotoDoHud f(GetParam());
    ASSERT_TRUE(f.comecar()) << f.p.erro;
    Player* jogador = f.main->jogador();
    jogador->pvp().pk = PvpState::RED;
    // pk_until is a moment on the clock of agora, not a duration, so the present time has to be
    // added.
    jogador->pvp().pk_until = PvpRules::agora(jogador) + 3725;
    auto* botao = f.hud->botoes_do_sistema()->get_node_as<PvpButton>(PvpButton::NOME);
    ASSERT_NE(botao, nullptr);
    // The picture comes before ciclar, so number 0 shows the mode the button starts in. The number
    // counts the rounds and isn't read from the button.
    for (int modo = 0; modo < 3; ++modo) {
        f.p.passos(10);
        f.foto("hud_pvp_" + std::to_string(modo));
        botao->ciclar();
    }
}

TEST_P(HudPicture, o_mapa_do_mundo_ajustado_e_de_perto) {
    FotoDoHud f(GetParam());
    ASSERT_TRUE(f.comecar()) << f.p.erro;
    f.foto("hud_minimapa");
    // The art tool's prepared picture is taken, and it is what painting
    // would give: the two painters keep one rule.
    const MiniMap& mini = *f.hud->minimapa();
    const engine::Node* cena = mini.mapa();
    const engine::PixelBuffer* pronta = Imagens::de(cena, MiniMap::caminho_pre_pintado(cena));
    ASSERT_TRUE(pronta && mini.textura_do_mapa());
    EXPECT_EQ(mini.textura_do_mapa()->rgba, pronta->rgba);
    const auto camadas = MiniMap::camadas_de(cena);
    const Grid::Vista vista(cena);
    MiniMap::Cache cache;
    int diferentes = 0;
    // Every third pixel both ways is enough to catch a differing rule: a picture of 120 by 90
    // gives 40 x 30 = 1200 samples.
    for (int y = 0; y < pronta->height; y += 3) {
        for (int x = 0; x < pronta->width; x += 3) {
            // One pixel is one cell, and pixel (0, 0) is the area's first cell, which needn't be
            // cell (0, 0) of the map.
            engine::Color c = MiniMap::cor_da_celula(vista, camadas, mini.area_do_mapa().position + engine::Vector2i{x, y}, cache);
            if (c.a <= 0) {
                c = MiniMap::COR_VAZIO;
            }
            const engine::Color q = pronta->get_pixel(x, y);
            // The limit is on the sum of three channels: one 8-bit level off in each gives 3/255
            // and passes, while 4/255 counts as different. This leaves room for rounding when a
            // colour is stored in bytes.
            diferentes += std::abs(c.r - q.r) + std::abs(c.g - q.g) + std::abs(c.b - q.b) > 3.5f / 255 ? 1 : 0;
        }
    }
    EXPECT_EQ(diferentes, 0);
    WorldMap& mapa = *f.hud->mapa_do_mundo();
    mapa.alternar();
    f.p.passos(3);
    f.foto("hud_mapa_do_mundo");
    for (int i = 0; i < 6; ++i) {
        mapa.mudar_zoom(WorldMap::PASSO_DO_ZOOM);
    }
    mapa.centrar_no_jogador();
    f.p.passos(1);
    f.foto("hud_mapa_do_mundo_perto");
}

// The generator turns {800, 600} into "800x600"; GoogleTest accepts only letters, digits and
// underscores here, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Telas, HudPicture, ::testing::Values(engine::Vector2i{800, 600}, engine::Vector2i{1280, 720}),
                         [](const auto& caso) { return std::to_string(caso.param.x) + "x" + std::to_string(caso.param.y); });

}  // namespace

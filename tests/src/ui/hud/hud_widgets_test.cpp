// The HUD's small pieces on their own: the day clock, the PvP button and
// its skull timer, the banner's highlights and the world map's view.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/pixel_buffer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "src/combat/pvp_icons.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/rede/cliente/pedidos_do_cliente.hpp"
#include "src/rede/rede.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/ui/hud/day_clock.hpp"
#include "src/ui/hud/faixa_global.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/hud/pk_timer.hpp"
#include "src/ui/hud/pvp_button.hpp"
#include "src/ui/hud/world_map.hpp"
#include "tests/src/main/partida.hpp"

namespace {

using engine::Vector2;

// The phase limits take their lower hour in: 6.0 is already MANHA, 17.0 TARDE and 20.0 NOITE, and
// NOITE runs on past midnight to 5.99. Minutes are cut, not rounded: 7.9999 h is 7 h 59.99 min and
// must read "07:59", since rounding would show "08:00" before the hour turns.
TEST(DayClock, a_fase_a_hora_e_o_setor_de_cada_hora) {
    struct Caso {
        double hora;
        TimeOfDay::Fase fase;
        const char* texto;
    };
    const Caso casos[] = {
        {0.0, TimeOfDay::Fase::NOITE, "00:00"},   {5.99, TimeOfDay::Fase::NOITE, "05:59"},
        {6.0, TimeOfDay::Fase::MANHA, "06:00"},   {16.99, TimeOfDay::Fase::MANHA, "16:59"},
        {17.0, TimeOfDay::Fase::TARDE, "17:00"},  {19.99, TimeOfDay::Fase::TARDE, "19:59"},
        {20.0, TimeOfDay::Fase::NOITE, "20:00"},  {7.9999, TimeOfDay::Fase::MANHA, "07:59"},
        {23.999, TimeOfDay::Fase::NOITE, "23:59"}, {8.5, TimeOfDay::Fase::MANHA, "08:30"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hora);
        EXPECT_EQ(TimeOfDay::fase_de(c.hora), c.fase);
        EXPECT_EQ(DayClock::texto_da_hora(c.hora), c.texto);
    }
    // Twelve hours make 24 steps, two an hour. Half an hour would then give 1, but 3 is expected,
    // so a short span that is not zero gets more steps than its share, while an empty span stays
    // at 0.
    EXPECT_EQ(DayClock::passos_do_setor(0.0), 0);
    EXPECT_EQ(DayClock::passos_do_setor(12.0), 24);
    EXPECT_EQ(DayClock::passos_do_setor(0.5), 3);
    EXPECT_EQ(DayClock::cor_de(TimeOfDay::Fase::TARDE), DayClock::TARDE);
}

TEST(DayClock, mostra_a_fase_traduzida_e_segue_o_relogio) {
    teste::Partida p;
    auto* relogio = p.tree.get_root()->add_child(std::make_unique<DayClock>());
    // No step runs between setting the hour and reading the labels, so the widget must follow the
    // change within the call itself. 18.5 falls between 17 and 20, which gives TARDE and "18:30".
    TimeOfDay::de(*relogio)->definir_hora(18.5);
    EXPECT_EQ(relogio->rotulo_da_hora()->get_text(), "18:30");
    EXPECT_EQ(relogio->rotulo_da_fase()->get_text(), "Tarde");
    // The label holds the source word "Tarde", while the tooltip is one finished string, so its
    // phase part has to be translated before the hour is joined to it.
    EXPECT_EQ(relogio->get_tooltip_text(), UiLocale::render("Tarde") + "   18:30");
    EXPECT_EQ(UiLocale::render("Manha"), UiLocale::text("DAY_MORNING"));
}

TEST(PkTimer, format_time) {
    struct Caso {
        int64_t s;
        const char* texto;
    };
    // The hours field appears from 3600 s on: 3599 still reads "59:59" and 3600 becomes
    // "01:00:00". 61 s checks that the seconds carry into the minutes.
    const Caso casos[] = {{0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {3599, "59:59"}, {3600, "01:00:00"},
                          {86399, "23:59:59"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(PkTimer::format_time(c.s), c.texto);
    }
}

// Puts the button and the skull timer on the client's side with no server running. The game starts
// first and the role changes to CLIENTE afterwards, so the player already exists when its requests
// are handed to PedidosDoCliente. The tests then play the server's part, through responder() or by
// writing the player's replica. The raw pointers belong to the tree inside `p`.
struct PvpNoCliente : ::testing::Test {
    PvpNoCliente() {
        main = p.comecar(Estrada::SOZINHO);
        jogador = main->jogador();
        Papel::definir(Papel::Qual::CLIENTE);
        jogador->usar_pedidos(std::make_unique<PedidosDoCliente>(*jogador));
        botao = main->ui()->add_child(std::make_unique<PvpButton>());
        timer = main->ui()->add_child(std::make_unique<PkTimer>());
        p.passos(1);
    }
    // Emits the signal that carries social answers, as if one had arrived. `pedido` is the number
    // of the tap being answered, counted from 1, and it is what lets the button tell a late answer
    // from the one it waits for.
    void responder(int modo, int64_t pedido) {
        Rede::de(*botao)->social_respondeu.emit({{"o_que", "pvp_mode_changed"}, {"mode", modo}, {"request", pedido}});
    }
    teste::Partida p;
    Main* main = nullptr;
    Player* jogador = nullptr;
    PvpButton* botao = nullptr;
    PkTimer* timer = nullptr;
};

// The taps cycle OFF, PK_ONLY, ON and back to OFF, and pendente() shows the mode asked for last.
// Three requests are then open, and the answers to 1 and 2 must not disturb the wait for 3, or the
// button would flicker through modes the player has already left.
TEST_F(PvpNoCliente, tres_toques_seguidos_e_so_a_resposta_ao_ultimo_encerra_a_espera) {
    botao->ciclar();
    EXPECT_EQ(botao->pendente(), PvpState::PK_ONLY);
    botao->ciclar();
    EXPECT_EQ(botao->pendente(), PvpState::ON);
    botao->ciclar();
    EXPECT_EQ(botao->pendente(), PvpState::OFF);
    EXPECT_EQ(botao->pedidos_feitos(), 3);
    responder(PvpState::PK_ONLY, 1);
    EXPECT_EQ(botao->pendente(), PvpState::OFF) << "an older answer leaves the newer wait";
    responder(PvpState::ON, 2);
    EXPECT_EQ(botao->modo_mostrado(), PvpState::OFF);
    responder(PvpState::OFF, 3);
    // -1 means that no answer is awaited. It can't be 0, because the replica below writes the OFF
    // mode as 0.
    EXPECT_EQ(botao->pendente(), -1);
    EXPECT_EQ(jogador->pvp().mode, PvpState::OFF);
}

TEST_F(PvpNoCliente, a_espera_acaba_em_tres_segundos_e_volta_ao_modo_do_servidor) {
    // The replica is the server's view of this player: mode off, a skull of level 3 with 0.2 s
    // left, and 2 kills. With no answer coming, the button has to fall back to this mode.
    jogador->pvp().replica = {{"mode", 0}, {"pk", 3}, {"pk_left", 0.2}, {"kills", 2}};
    botao->ciclar();
    EXPECT_EQ(botao->modo_mostrado(), PvpState::PK_ONLY);
    // 200 steps, about 3.3 s at 60 a second, so the three-second wait is over with a small margin.
    p.passos(3 * 60 + 20);
    EXPECT_EQ(botao->pendente(), -1);
    EXPECT_EQ(botao->modo_mostrado(), PvpState::OFF);
    timer->refresh();
    EXPECT_TRUE(timer->is_visible());
    EXPECT_EQ(timer->get_text(), "00:01") << "0.2 s still shows a second";
    // The timer needs both a skull and time left. First the time goes to 0 with the skull kept,
    // then 90 s come back without a skull, and either one missing hides it.
    jogador->pvp().replica["pk_left"] = 0;
    timer->refresh();
    EXPECT_FALSE(timer->is_visible());
    jogador->pvp().replica["pk_left"] = 90;
    jogador->pvp().replica["pk"] = 0;
    timer->refresh();
    EXPECT_FALSE(timer->is_visible()) << "no skull, no timer";
}

// With no change to the client role, the tap is applied inside ciclar() itself: the mode is new on
// return and nothing is pending. Leaving OFF also drops the target, here another player.
TEST(PvpNaAutoridade, o_toque_muda_o_modo_na_hora_e_larga_um_alvo_jogador) {
    teste::Partida p;
    Main* main = p.comecar(Estrada::SOZINHO);
    Player* jogador = main->jogador();
    auto* botao = main->ui()->add_child(std::make_unique<PvpButton>());
    auto* outro = main->world()->add_child(Player::criar(false));
    jogador->combat()->set_target(outro);
    botao->ciclar();
    EXPECT_EQ(jogador->pvp().mode, PvpState::PK_ONLY);
    EXPECT_EQ(botao->pendente(), -1);
    EXPECT_EQ(jogador->combat()->target(), nullptr);
    // Two more taps go through ON and close the cycle at OFF.
    botao->ciclar();
    botao->ciclar();
    EXPECT_EQ(jogador->pvp().mode, PvpState::OFF);
}

TEST(PvpIcons, espadas_e_caveiras_nas_suas_colunas) {
    engine::PixelBuffer folha(3 * 30, 30);
    // Each column holds a block at its own place, so the cut shows the column.
    for (int c = 0; c < 3; ++c) {
        for (int y = 4; y < 20; ++y) {
            // Column c has a block 10 wide and 16 high, shifted by c pixels from its neighbour's
            // place: column 1 starts at x = 30 + 2 + 1 = 33. A cut from the wrong column therefore
            // gives a different x within the cell too.
            for (int x = 30 * c + 2 + c; x < 30 * c + 12 + c; ++x) {
                folha.set_pixel(x, y, {1, 1, 1, 1});
            }
        }
    }
    // Modes outside 0 to 2 take the nearest column, so -1 draws column 0 and 7 draws column 2.
    for (int modo : {-1, 0, 1, 2, 7}) {
        SCOPED_TRACE(modo);
        const int c = std::clamp(modo, 0, 2);
        const PvpIcons::Figura f = PvpIcons::sword(modo, &folha);
        EXPECT_EQ(f.textura, PvpIcons::FOLHA_DAS_ESPADAS);
        EXPECT_EQ(f.regiao, (engine::Rect2{{30.0 * c + 2 + c, 4}, {10, 16}}));
        // The region is the trimmed block and not the whole 30-pixel cell, so the scale has to
        // bring its 10 pixels to the width of SWORD_SIZE.
        EXPECT_EQ(f.regiao.size.x * f.escala.x, PvpIcons::SWORD_SIZE.x);
    }
    EXPECT_EQ(PvpIcons::coluna(PvpState::GREEN), 3);
    EXPECT_EQ(PvpIcons::coluna(PvpState::BLACK), 4);
}

TEST(FaixaGlobal, os_destaques_saem_em_ordem_e_o_primeiro_vence) {
    const engine::Color N = FaixaGlobal::COR_DO_NOME;
    const engine::Color K = FaixaGlobal::COR_DA_CAVEIRA;
    const engine::Color T{1, 1, 1, 1};
    struct Caso {
        const char* nome;
        std::string frase;
        std::vector<FaixaGlobal::Destaque> destaques;
        std::vector<std::pair<std::string, bool>> trechos;  // text, highlighted
    };
    // A highlight marks one occurrence, the first: the second "Ana" stays inside the plain run "
    // viu Ana com a ". An empty text marks nothing, and "caveira negra" inside a longer name gets
    // no run of its own because the name came first in the list.
    const Caso casos[] = {
        {"nome duas vezes", "Ana viu Ana com a caveira negra", {{"Ana", N}, {"caveira negra", K}},
         {{"Ana", true}, {" viu Ana com a ", false}, {"caveira negra", true}}},
        {"nome vazio", "caveira negra de alguem", {{"", N}, {"caveira negra", K}},
         {{"caveira negra", true}, {" de alguem", false}}},
        {"caveira dentro do nome", "Sir caveira negra Jr. agora tem a marca", {{"Sir caveira negra Jr.", N}, {"caveira negra", K}},
         {{"Sir caveira negra Jr.", true}, {" agora tem a marca", false}}},
        {"nada ocorre", "sem nada", {{"Zeca", N}}, {{"sem nada", false}}},
        {"marcacao fica como texto", "[b]Eu[/b] <i>x</i>", {{"[b]Eu[/b]", N}}, {{"[b]Eu[/b]", true}, {" <i>x</i>", false}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto runs = FaixaGlobal::compor(c.frase, c.destaques, T);
        // The sizes must match before the loop, which indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.trechos.size());
        std::string inteira;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.trechos[i].first);
            EXPECT_EQ(runs[i].bold, c.trechos[i].second);
            inteira += runs[i].text;
        }
        // The runs joined together give back the whole phrase, so nothing is lost or repeated at
        // the cuts and bracketed text comes through as plain characters.
        EXPECT_EQ(inteira, c.frase);
    }
    // The first argument is kept when the second leaves room for it. With 600 the 700 is cut to
    // 576, and with 100 the result stops at 220, so the lower limit wins even when it is wider
    // than the space.
    EXPECT_EQ(FaixaGlobal::largura_minima(500, 1280), 500);
    EXPECT_EQ(FaixaGlobal::largura_minima(700, 600), 576);
    EXPECT_EQ(FaixaGlobal::largura_minima(500, 100), 220);
}

// The Gui gets its 800 by 600 viewport before the game starts, so the HUD is built with a screen
// size already in place.
struct MapaDoMundo : ::testing::Test {
    MapaDoMundo() {
        gui = p.tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->set_viewport_size({800, 600});
        main = p.comecar(Estrada::SOZINHO);
        hud = main->ui()->get_node_as<Hud>(Hud::NOME);
        mapa = hud->mapa_do_mundo();
    }
    teste::Partida p;
    engine::Gui* gui = nullptr;
    Main* main = nullptr;
    Hud* hud = nullptr;
    WorldMap* mapa = nullptr;
};

TEST_F(MapaDoMundo, ajuste_zoom_e_arrasto_dentro_da_area) {
    mapa->alternar();
    p.passos(2);
    const engine::Rect2i area = hud->minimapa()->area_do_mapa();
    const Vector2 s = mapa->superficie()->get_size();
    ASSERT_GT(s.x, 600);
    // The map opens fitted, at 94% of the tighter of the two ratios. A 700 by 500 surface over 200
    // by 100 cells gives 3.5 and 5, so the zoom would be 0.94 × 3.5 = 3.29.
    EXPECT_DOUBLE_EQ(mapa->zoom(), 0.94 * std::min(s.x / area.size.x, s.y / area.size.y));
    EXPECT_EQ(mapa->centro(), (Vector2{area.position.x + area.size.x / 2.0, area.position.y + area.size.y / 2.0}));
    EXPECT_NE(mapa->titulo()->get_text(), "UI_WORLD_MAP");

    // mudar_zoom() returns false once the limit holds the zoom, which ends the loop. The last step
    // is cut to the limit, so the value can be compared exactly.
    while (mapa->mudar_zoom(WorldMap::PASSO_DO_ZOOM)) {
    }
    EXPECT_EQ(mapa->zoom(), WorldMap::ZOOM_MAXIMO);
    // This step lets the redraw left by the zooming happen before the count is taken. Without it,
    // that redraw would be charged to the refused step below.
    p.passos(1);
    const int desenhos = mapa->desenhos();
    EXPECT_FALSE(mapa->mudar_zoom(WorldMap::PASSO_DO_ZOOM));
    p.passos(1);
    EXPECT_EQ(mapa->desenhos(), desenhos) << "a step at the limit redraws nothing";
    while (mapa->mudar_zoom(1 / WorldMap::PASSO_DO_ZOOM)) {
    }
    EXPECT_EQ(mapa->zoom(), WorldMap::ZOOM_MINIMO);

    // The picture follows the pointer, so dragging right and up moves the centre left and down. A
    // huge drag stops with the centre on the left and bottom edges of the area.
    mapa->arrastar({1e6, -1e6});
    EXPECT_EQ(mapa->centro(), (Vector2{static_cast<double>(area.position.x), static_cast<double>(area.end().y)}));
}

TEST_F(MapaDoMundo, nomes_de_regiao_desde_75_por_50_e_de_personagens_desde_o_zoom_4) {
    mapa->alternar();
    p.passos(3);
    // Brings the surface's command list up to date and counts its TEXT entries, so names are
    // checked without a window.
    auto textos = [&] {
        mapa->superficie()->update_draw_commands();
        int n = 0;
        for (const engine::DrawCommand& c : mapa->superficie()->get_draw_commands()) {
            n += c.kind == engine::DrawCommand::Kind::TEXT ? 1 : 0;
        }
        return n;
    };
    const std::size_t pontos = hud->minimapa()->pontos_de_interesse.size();
    while (mapa->mudar_zoom(1 / WorldMap::PASSO_DO_ZOOM)) {
    }
    // Forces a new list at the smallest zoom. There a region would need 750 by 500 cells to reach
    // 75 by 50 pixels.
    mapa->superficie()->queue_redraw();
    EXPECT_EQ(textos(), 0) << "at 0.1 px a cell no region reaches 75 × 50";
    // Stops at the last zoom whose next step reaches 4, so the two counts differ by a single step
    // across the limit.
    while (mapa->zoom() * WorldMap::PASSO_DO_ZOOM < 4.0) {
        mapa->mudar_zoom(WorldMap::PASSO_DO_ZOOM);
    }
    const int sem_nomes = textos();
    mapa->mudar_zoom(WorldMap::PASSO_DO_ZOOM);
    ASSERT_GE(mapa->zoom(), 4.0);
    // At least one more text for each point of interest. The comparison is not exact, since the
    // same step can also bring a region's name over its own size limit.
    EXPECT_GE(static_cast<std::size_t>(textos()), static_cast<std::size_t>(sem_nomes) + pontos);
}

}  // namespace

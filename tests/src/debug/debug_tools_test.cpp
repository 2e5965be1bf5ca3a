/*
 * Exercises the debugging aids inside a running game: the overlay panel with its function keys,
 * the shortcut that raises a player to the PvP test level, and the observer that reports on the
 * mirror and then quits. `teste::Partida` starts the game in a chosen mode; the tests feed key
 * events to its hub, step its tree and read the nodes back. Command-line arguments and feature
 * flags are set on the fake `os` before the code that reads them runs. The last test draws the
 * overlay in a window, saves the picture and samples single pixels.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/os/config_file.hpp"
#include "engine/os/files.hpp"
#include "engine/render/image_store.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/character_class.hpp"
#include "src/core/papel.hpp"
#include "src/core/progression_data.hpp"
#include "src/debug/debug_overlay.hpp"
#include "src/debug/grid_debug.hpp"
#include "src/debug/olho_da_rede.hpp"
#include "src/debug/pvp_test_tools.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "tests/src/main/partida.hpp"

namespace {

using engine::InputEvent;

InputEvent shift_f1() {
    InputEvent e = InputEvent::key(SDL_SCANCODE_F1);
    e.shift = true;
    return e;
}

// Looks the overlay up by node name and may return null, so callers assert on the result before
// using it.
DebugOverlay* overlay_de(Main& m) {
    return m.get_node_as<DebugOverlay>("DebugOverlay");
}

// Matches only the start of a line, because the rest of many panel lines holds values that change
// from run to run.
bool tem_linha(const std::vector<std::string>& linhas, const std::string& inicio) {
    return std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.starts_with(inicio); });
}

TEST(DebugOverlay, lists_the_local_player_and_stops_without_one) {
    teste::Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    DebugOverlay* o = overlay_de(*m);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_layer(), DebugOverlay::CAMADA);
    EXPECT_FALSE(o->mostrando());
    // `feed` returns whether some node took the event, so it shows both that the shortcut works
    // and that it is not passed on.
    EXPECT_TRUE(p.hub->feed(shift_f1()));
    EXPECT_TRUE(o->mostrando());
    // Steps after showing the panel let it refresh the text that `texto()` is checked for further
    // down.
    p.passos(2);
    const std::vector<std::string> l = o->linhas();
    Player* jogador = m->jogador();
    ASSERT_NE(jogador, nullptr);
    EXPECT_EQ(l.front(), "QUORIM - DEBUG (Shift+F1)");
    EXPECT_EQ(l[2], "Mapa: " + p.mapa()->get_display_name());
    EXPECT_EQ(l[3], "Classe: " + GameState::de(*m)->selected_class->display_name);
    const engine::Vector2 pos = jogador->get_global_position();
    EXPECT_EQ(l[4], "Pos: " + std::to_string(std::lround(pos.x)) + ", " + std::to_string(std::lround(pos.y)));
    EXPECT_EQ(l[5], "Tile: " + std::to_string(jogador->current_tile().x) + ", " + std::to_string(jogador->current_tile().y));
    for (const char* inicio : {"Lógica: (", "Passo: false | 0.", "Alvo: - | LOS: false", "Rota: 0 células",
                               "Mouse: (", "Base: fonte ", "Facing: DOWN", "Modo: teclado", "Lv 1  HP ", "XP 0 / "}) {
        EXPECT_TRUE(tem_linha(l, inicio)) << inicio;
    }
    EXPECT_EQ(l.back(), "Ciano: posição/rota | Rosa: alvo");
    EXPECT_NE(o->texto().find("Rota: 0 células"), std::string::npos) << "the panel shows the refreshed text";

    // Shown again by the same key, which is taken both times.
    EXPECT_TRUE(p.hub->feed(shift_f1()));
    EXPECT_FALSE(o->mostrando());
    EXPECT_FALSE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F1))) << "F1 alone is not the shortcut";
}

TEST(DebugOverlay, without_a_map_or_a_player) {
    teste::Partida p;
    // Started as a client, the game has neither map nor player yet, so the list uses dashes and
    // ends at the "Player: ausente" line instead of going on to position, route and target.
    Main* m = p.comecar(Estrada::CLIENTE);
    DebugOverlay* o = overlay_de(*m);
    ASSERT_NE(o, nullptr);
    const std::vector<std::string> l = o->linhas();
    EXPECT_EQ(l, (std::vector<std::string>{"QUORIM - DEBUG (Shift+F1)", "FPS: 0", "Mapa: -", "Classe: -",
                                           "Player: ausente"}));
    EXPECT_TRUE(p.hub->feed(shift_f1())) << "the toggle works without a player";
    EXPECT_FALSE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F4))) << "F-keys pass on without a player";
}

TEST(DebugOverlay, function_keys_give_experience_and_damage_only_while_shown) {
    teste::Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    ASSERT_NE(overlay_de(*m), nullptr);
    StatsComponent* s = m->jogador()->stats();
    ASSERT_NE(s, nullptr);
    const int64_t vida = s->health;
    // F4 is tried first while the panel is hidden; the unchanged health shows that the key had no
    // effect, not just that it was reported as unhandled.
    EXPECT_FALSE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F4))) << "hidden: the key passes on";
    EXPECT_EQ(s->health, vida);

    ASSERT_TRUE(p.hub->feed(shift_f1()));
    const int64_t precisa = s->experience_to_next();
    EXPECT_TRUE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F2)));
    // F2 gives a quarter of what the level needs, rounded down, with a minimum of 1.
    EXPECT_EQ(s->experience, std::max<int64_t>(1, precisa / 4));
    EXPECT_FALSE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F2, true, true))) << "a repeat is not handled";
    EXPECT_EQ(s->experience, std::max<int64_t>(1, precisa / 4));
    // F3 is pressed with the quarter from F2 already earned. It must give only the missing part,
    // since a full level's worth would leave experience over at level 2.
    EXPECT_TRUE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F3)));
    EXPECT_EQ(s->level, 2) << "exactly one level";
    EXPECT_EQ(s->experience, 0);
    EXPECT_TRUE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F4)));
    // The hit is subtracted from the maximum, so the player must be at full health after gaining
    // the level. The result is held at 0 if the damage is larger than the maximum.
    EXPECT_EQ(s->health, std::max<int64_t>(0, s->max_health() - DebugOverlay::DEBUG_DAMAGE));
    EXPECT_FALSE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F5)));

    // Two experience needed: a quarter rounds down to nothing, so one is given.
    auto curta = std::make_shared<ProgressionData>();
    curta->base_experience = 2;
    curta->faixas.clear();
    // Replacing the progression changes `experience_to_next()` at once; the assertion on 2 makes
    // sure the rounding case is really the one tested, since 2 / 4 is 0 in integers.
    s->progression = curta;
    ASSERT_EQ(s->experience_to_next(), 2);
    const int64_t antes = s->experience;
    EXPECT_TRUE(p.hub->feed(InputEvent::key(SDL_SCANCODE_F2)));
    EXPECT_EQ(s->experience - antes, 1);
}

// `apply` answers with a message key instead of a flag, so the cases tell the different refusals
// apart. The table covers who may use the shortcut, and the steps after it cover the state of the
// player.
TEST(PvpTestTools, the_shortcut_is_a_development_aid_of_the_authority) {
    teste::Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    Player* jogador = m->jogador();
    StatsComponent* s = jogador->stats();
    struct Caso {
        const char* nome;
        Papel::Qual papel;
        bool dev;
        bool argumento;
        const char* arquivo;  // "pvp-test.cfg", or null
        std::string esperado;
    };
    // Three things are needed together: a role other than client, the `dev_run` feature, and a
    // request. The request is either the argument or a config value that is a real boolean, so the
    // quoted text "true" does not count.
    const std::vector<Caso> casos = {
        {"cliente com tudo", Papel::Qual::CLIENTE, true, true, "[testing]\npvp_level_shortcut=true\n", "TEST_PVP_DISABLED"},
        {"versao de entrega", Papel::Qual::SOZINHO, false, true, nullptr, "TEST_PVP_DISABLED"},
        {"sem pedido", Papel::Qual::SOZINHO, true, false, nullptr, "TEST_PVP_DISABLED"},
        {"arquivo desligado", Papel::Qual::SOZINHO, true, false, "[testing]\npvp_level_shortcut=false\n", "TEST_PVP_DISABLED"},
        {"arquivo com texto", Papel::Qual::SOZINHO, true, false, "[testing]\npvp_level_shortcut=\"true\"\n", "TEST_PVP_DISABLED"},
        {"arquivo", Papel::Qual::SOZINHO, true, false, "[testing]\npvp_level_shortcut=true\n", "TEST_PVP_READY"},
        {"argumento", Papel::Qual::SERVIDOR, true, true, nullptr, "TEST_PVP_READY"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Papel::definir(c.papel);
        // All cases share one game, so the feature, the arguments and the config file are reset
        // each time; otherwise a case could pass on what an earlier one left behind.
        p.os.features.erase("dev_run");
        if (c.dev) {
            p.os.features.insert("dev_run");
        }
        p.os.args = c.argumento ? std::vector<std::string>{"--pvp-test"} : std::vector<std::string>{};
        engine::files::remove(p.pasta.path() / PvpTestTools::CONFIG);
        if (c.arquivo) {
            ASSERT_TRUE(engine::files::write(p.pasta.path() / PvpTestTools::CONFIG, c.arquivo));
        }
        // A successful case leaves the player at the test level, so level and experience go back
        // to the start before each call.
        s->level = 1;
        s->experience = 0;
        EXPECT_EQ(PvpTestTools::apply(p.os, jogador), c.esperado);
        if (c.esperado == "TEST_PVP_READY") {
            EXPECT_EQ(s->level, PvpTestTools::LEVEL);
            EXPECT_EQ(s->experience, 0);
        } else {
            EXPECT_EQ(s->level, 1);
        }
    }
    // The last case left `dev_run` and the argument in place and the player at the test level.
    // Only the role changes here, so the shortcut stays enabled and `apply` finds nothing to do.
    Papel::definir(Papel::Qual::SOZINHO);
    ASSERT_TRUE(PvpTestTools::enabled(p.os));
    EXPECT_EQ(PvpTestTools::apply(p.os, jogador), "TEST_PVP_ALREADY_READY");
    EXPECT_EQ(PvpTestTools::apply(p.os, nullptr), "TEXT_TARGET_UNAVAILABLE");

    // At level 19 with some experience only the rest of level 19 is given.
    s->level = 19;
    const int64_t falta = s->progression->experience_to_next(19);
    // A third of level 19 is already earned. Giving the whole level again would leave experience
    // over, so the 0 checked below shows that just the remainder was added.
    s->experience = falta / 3;
    EXPECT_EQ(PvpTestTools::apply(p.os, jogador), "TEST_PVP_READY");
    EXPECT_EQ(s->level, 20);
    EXPECT_EQ(s->experience, 0);

    s->level = 5;
    // The combat mark is a point in time, here 30 seconds ahead of the manual clock. Level 5 keeps
    // the "already ready" answer out of the way.
    jogador->pvp().combat_until = p.os.manual_clock.unix_time() + 30.0;
    EXPECT_EQ(PvpTestTools::apply(p.os, jogador), "TEST_PVP_IN_COMBAT");
    // The combat mark is cleared first, so that the refusal that follows comes from the zero
    // health alone.
    jogador->pvp().combat_until = 0.0;
    s->health = 0;
    EXPECT_EQ(PvpTestTools::apply(p.os, jogador), "TEXT_TARGET_UNAVAILABLE");
}

TEST(OlhoDaRede, prints_the_mirror_after_twelve_seconds_and_quits) {
    for (const bool com_espelho : {false, true}) {
        SCOPED_TRACE(com_espelho);
        teste::Partida p;
        Main* m = p.comecar(Estrada::SOZINHO);
        // Each pass forces the state it needs, whether or not the game started with a mirror.
        if (com_espelho && !m->espelho()) {
            m->world()->add_child(std::make_unique<Espelho>());
        } else if (!com_espelho && m->espelho()) {
            m->espelho()->queue_free();
            // The queued node is removed during a step; a step of 0.0 does that without using up
            // any of the twelve seconds.
            p.tree.step(0.0);
        }
        std::vector<std::string> linhas;
        m->add_child(std::make_unique<OlhoDaRede>([&](const std::string& l) { linhas.push_back(l); }));
        // 119 steps of 0.1 s make 11.9 s, just short of the limit. The 0.2 s step then reaches
        // 12.1 s, so neither check depends on rounding at exactly 12.
        for (int i = 0; i < 119; ++i) {
            p.tree.step(0.1);
        }
        EXPECT_TRUE(linhas.empty()) << "nothing before 12 s";
        EXPECT_FALSE(p.tree.is_quitting());
        p.tree.step(0.2);
        ASSERT_TRUE(p.tree.is_quitting());
        EXPECT_EQ(p.tree.get_exit_code(), 0);
        if (com_espelho) {
            EXPECT_EQ(linhas, (std::vector<std::string>{"OLHO: 0 corpos, meu id = 0",
                                                        "OLHO: jogadores locais no World = 1"}));
        } else {
            EXPECT_EQ(linhas, std::vector<std::string>{"OLHO: nao achei o espelho"});
        }
    }
}

TEST(OlhoDaRede, the_main_scene_adds_it_with_the_argument) {
    for (const bool olhar : {false, true}) {
        SCOPED_TRACE(olhar);
        teste::Partida p;
        if (olhar) {
            // The argument has to be set before `comecar`, since the main scene decides at start
            // whether to add the observer.
            p.os.args = {"--olhar"};
        }
        Main* m = p.comecar(Estrada::SOZINHO);
        ASSERT_NE(m->jogador(), nullptr);
        EXPECT_EQ(m->get_node_or_null(OlhoDaRede::NOME) != nullptr, olhar);
    }
}

TEST(DebugOverlayPicture, the_grid_over_the_town_with_a_route_and_a_target) {
    for (const engine::Vector2i tela : {engine::Vector2i{800, 600}, engine::Vector2i{1280, 720}}) {
        SCOPED_TRACE(tela.x);
        teste::Partida p;
        ASSERT_TRUE(p.abrir_janela(tela)) << p.erro;
        Main* m = p.comecar(Estrada::SOZINHO);
        Player* jogador = m->jogador();
        ASSERT_NE(jogador, nullptr);
        engine::Camera2D* camera = m->camera();
        camera->set_viewport_size({static_cast<double>(tela.x), static_cast<double>(tela.y)});
        // Smoothing is reset so that the camera sits at its final place at once; the same
        // transform is used to draw and later to find the pixels.
        camera->reset_smoothing();
        // A target three cells away, a route of four cells.
        const Grid::Celula casa = jogador->current_tile();
        Monster* alvo = p.mapa()->add_child(std::make_unique<Monster>("Alvo"));
        alvo->set_global_position({(casa.x + 3) * 48.0 + 24.0, (casa.y - 2) * 48.0 + 24.0});
        // The monster is placed by hand, so its cell is also marked as occupied in the grid, which
        // setting the position is not relied on to do.
        Grid::ocupar(p.mapa(), {casa.x + 3, casa.y - 2}, alvo);
        jogador->combat()->set_target(alvo);
        jogador->input()->seguir_ate(p.mapa(), jogador, {casa.x - 3, casa.y + 1}, casa);
        ASSERT_TRUE(p.hub->feed(shift_f1()));
        p.tree.step(0.01);
        // Without a route the picture would lack one of the things it is meant to show, so the
        // test stops here.
        ASSERT_FALSE(jogador->input()->caminho().empty());
        DebugOverlay* o = overlay_de(*m);
        // The grid is sized to the window and asked to redraw before the tree is drawn, so that it
        // covers the whole view.
        o->grade()->set_size({static_cast<double>(tela.x), static_cast<double>(tela.y)});
        o->grade()->queue_redraw();

        engine::Renderer& r = p.janela->renderer();
        // The view transform must be set before drawing, and `read_pixels` comes after it to fetch
        // the finished frame.
        r.set_view_transform(camera->get_canvas_transform());
        r.draw_tree(p.tree);
        std::string erro;
        auto quadro = r.read_pixels(&erro);
        ASSERT_TRUE(quadro) << erro;
        const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(saida);
        // Each window size gets its own file name, so the second pass does not overwrite the first
        // picture.
        const std::string nome = tela.x == 800 ? "debug_overlay.png" : "debug_overlay_1280.png";
        EXPECT_TRUE(engine::save_png(*quadro, saida / nome, &erro)) << erro;

        // The player's cell centre is cyan; the target's cell has a yellow
        // frame two pixels inside its square.
        const engine::Transform2D vista = camera->get_canvas_transform();
        const engine::Vector2 centro = vista.xform(jogador->movement() ? engine::Vector2{casa.x * 48.0 + 24, casa.y * 48.0 + 24} : engine::Vector2{});
        const engine::Color ciano = quadro->get_pixel(static_cast<int>(centro.x), static_cast<int>(centro.y));
        EXPECT_GT(ciano.g, 0.8f);
        EXPECT_GT(ciano.b, 0.8f);
        EXPECT_LT(ciano.r, 0.3f);
        const engine::Vector2 canto = vista.xform(engine::Vector2{(casa.x + 3) * 48.0, (casa.y - 2) * 48.0});
        // `vista.x.x` is the horizontal scale of the view, which turns the 48 px cell into its
        // width on screen. The sample is taken halfway along the top edge, 2.5 px down, to land on
        // the frame line.
        const double lado = 48.0 * vista.x.x;
        const engine::Color amarelo =
            quadro->get_pixel(static_cast<int>(canto.x + lado / 2), static_cast<int>(canto.y + 2.5));
        EXPECT_GT(amarelo.r, 0.8f);
        EXPECT_GT(amarelo.g, 0.6f);
        EXPECT_LT(amarelo.b, 0.4f);
    }
}

}  // namespace

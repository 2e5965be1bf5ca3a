/*
 * Tests how keys, clicks, a joystick and a followed body turn into the one step a player wants
 * next. The fixture feeds events to a real input hub, and andar plays the part of the body by
 * asking passo_desejado and passing the answer to the movement component. Notices to the player
 * and walk requests meant for the server are collected in two vectors. Playing alone or as the
 * server, a destination becomes a planned route, while a client sends the cell and plans nothing.
 * Many tests call passo_desejado for its side effects too, as it also ends routes and follows.
 */
#include "src/entities/components/player_input.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_hub.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "src/core/acoes.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/fonte_de_passo.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

using Celula = Grid::Celula;
using engine::InputEvent;
using engine::Vector2;

// Physical keys (SDL scancodes) of the default bindings.
constexpr int W = 26;
constexpr int A = 4;
constexpr int D = 7;
constexpr int SETA_DIREITA = 79;

// Stands in for the on-screen stick: agora is the direction it reports, and being a Node2D lets a
// test hide it.
class Manche final : public engine::Node2D, public FonteDePasso {
public:
    Manche() : engine::Node2D("Manche") {}
    Celula passo() const override { return agora; }
    Celula agora{0, 0};
};

// A 12 × 12 map, the hub of input with the game's actions, the event hub and
// the game state, and a locally controlled player whose wanted steps are
// carried out by its movement every physics step, as its body does.
class Comando : public ::testing::Test {
protected:
    void SetUp() override {
        Papel::definir(Papel::Qual::SOZINHO);
        // Texts are read from the source tree, so the notice tests compare real strings.
        dados.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&dados);
        UiLocale::reset();
        hub = m.tree.get_root()->add_child(std::make_unique<engine::InputHub>());
        // The actions must be in the hub's map before a key is fed, or the scancodes would mean
        // nothing.
        Acoes::instalar(hub->map());
        bus = m.tree.add_singleton(std::make_unique<EventBus>());
        estado = m.tree.add_singleton(std::make_unique<GameState>());
        bus->aviso_pedido.connect([this](const std::string& t) { avisos.push_back(t); });
        jogador = corpo("Jogador", {2, 2});
        mv = jogador->get_node_as<MovementComponent>("movement");
        in = jogador->add_child(std::make_unique<PlayerInput>());
        in->controle_local = true;
        // Replaces the network sender, so a test can read which cells a client would ask for.
        in->enviar_andar = [this](Celula c) { enviados.push_back(c); };
    }
    void TearDown() override {
        Papel::definir(Papel::Qual::SOZINHO);
        // UiLocale holds a pointer to this fixture's file system and must drop it before the
        // fixture is destroyed.
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    engine::CharacterBody2D* corpo(const std::string& nome, Celula c) {
        auto* b = m.mapa->add_child(std::make_unique<engine::CharacterBody2D>(nome));
        b->set_position(Grid::centro_de(c));
        b->add_child(std::make_unique<MovementComponent>());
        return b;
    }
    void tecla(int scancode, bool pressed = true) { hub->feed(InputEvent::key(scancode, pressed)); }
    // Clicks the centre of a cell and returns whether the hub reports the event as consumed.
    bool clicar(Celula c) {
        return hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, Grid::centro_de(c)));
    }
    // Physics steps with the body acting on its wanted step.
    void andar(int passos) {
        for (int i = 0; i < passos; ++i) {
            // The wish is asked for on every physics step, even in the middle of a slide, but it
            // is acted on only when the body is at rest.
            const Celula p = in->passo_desejado(mv->celula());
            if (p != Celula{0, 0} && !mv->is_moving()) {
                mv->tentar_passo(p);
            }
            m.tree.step(engine::SceneTree::physics_delta());
        }
    }

    engine::GameFs dados;
    teste::MapaDeTeste m{12, 12};
    engine::InputHub* hub = nullptr;
    EventBus* bus = nullptr;
    GameState* estado = nullptr;
    engine::CharacterBody2D* jogador = nullptr;
    MovementComponent* mv = nullptr;
    PlayerInput* in = nullptr;
    std::vector<std::string> avisos;
    std::vector<Celula> enviados;
};

// Two keys for the same direction count once, and opposite keys cancel out. Up is negative y. Keys
// outrank a click route and end it, whereas the list of cells stays, so casas_no_caminho alone
// does not tell whether a route is being followed.
TEST_F(Comando, keys_give_the_step_and_stop_a_click_route_for_good) {
    struct Caso {
        const char* nome;
        std::vector<int> teclas;
        Celula passo;
    };
    const Caso casos[] = {
        {"nada", {}, {0, 0}},
        {"direita", {D}, {1, 0}},
        {"seta e letra", {D, SETA_DIREITA}, {1, 0}},
        {"cima e direita", {W, D}, {1, -1}},
        {"esquerda e direita", {A, D}, {0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (int t : c.teclas) {
            tecla(t);
        }
        EXPECT_EQ(in->passo_desejado(mv->celula()), c.passo);
        // Released again because the hub remembers held keys, which would leak into the next case.
        for (int t : c.teclas) {
            tecla(t, false);
        }
    }

    EXPECT_TRUE(clicar({8, 2}));  // consumed
    EXPECT_TRUE(in->is_following_click());
    EXPECT_EQ(in->casas_no_caminho(), 6);
    tecla(W);
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, -1}));
    EXPECT_FALSE(in->is_following_click());
    tecla(W, false);
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));  // the route never resumes
    EXPECT_EQ(in->casas_no_caminho(), 6);  // kept, though no longer followed
}

// The handler sees the click first. Returning true uses it up, and returning false lets it become
// a route.
TEST_F(Comando, a_click_becomes_a_route_unless_the_handler_takes_it) {
    std::vector<Vector2> oferecidos;
    bool usa = true;
    in->click_handler = [&](Vector2 p) {
        oferecidos.push_back(p);
        return usa;
    };
    EXPECT_TRUE(clicar({6, 2}));
    EXPECT_EQ(oferecidos, (std::vector<Vector2>{Grid::centro_de({6, 2})}));
    EXPECT_FALSE(in->is_following_click());

    usa = false;
    m.parede({4, 2});
    EXPECT_TRUE(clicar({6, 2}));
    EXPECT_TRUE(in->is_following_click());
    EXPECT_TRUE(in->caminho_e_deste_mapa(m.mapa));
    // 120 physics steps allow twelve straight steps at 10 each, more than the detour around (4, 2)
    // needs.
    andar(120);
    EXPECT_EQ(mv->celula(), (Celula{6, 2}));  // around the wall
    EXPECT_FALSE(in->is_following_click());  // arrived
    EXPECT_TRUE(avisos.empty());

    // A click the handler declines on the player's own cell finds no route.
    EXPECT_TRUE(clicar({6, 2}));
    EXPECT_EQ(avisos, (std::vector<std::string>{UiLocale::source(PlayerInput::NAO_ALCANCA)}));
    EXPECT_EQ(avisos.front(), "Cannot reach that location.");

    // Nobody's click: a body not controlled here, or the HUD being edited.
    in->controle_local = false;
    EXPECT_FALSE(clicar({8, 8}));
    in->controle_local = true;
    estado->editing_hud = true;
    EXPECT_FALSE(clicar({8, 8}));
    // Three clicks reached the handler: the one it took, the one around the wall and the one on
    // the player's own cell. The last two were turned away earlier and are left for others to
    // consume.
    EXPECT_EQ(oferecidos.size(), 3u);
}

// Each blocker is tried on a fresh route, because the one before it has ended the old route for
// good. A held key behaves differently: it is ignored while the window shows and works again once
// it is hidden.
TEST_F(Comando, windows_text_fields_and_the_hud_editor_stop_the_walk) {
    auto* janela = m.tree.get_root()->add_child(std::make_unique<engine::Node2D>("Janela"));
    janela->add_to_group(PlayerInput::GRUPO_QUE_BLOQUEIA);
    janela->hide();
    ASSERT_TRUE(in->andar_ate(Grid::centro_de({8, 2})));
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{1, 0}));  // a hidden window does nothing
    janela->show();
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));
    EXPECT_FALSE(in->is_following_click());
    tecla(D);
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));  // keys too
    janela->hide();
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{1, 0}));
    tecla(D, false);
    // A window that is a screen layer of its own blocks while the layer shows.
    auto* modal = m.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Modal", 30));
    modal->add_to_group(PlayerInput::GRUPO_QUE_BLOQUEIA);
    modal->set_visible(false);
    ASSERT_TRUE(in->andar_ate(Grid::centro_de({8, 2})));
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{1, 0}));
    modal->set_visible(true);
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));
    modal->set_visible(false);

    auto* gui = m.tree.get_root()->add_child(std::make_unique<engine::Gui>());
    auto* camada = m.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Janelas", 10));
    auto* campo = camada->add_child(std::make_unique<engine::LineEdit>("Conversa"));
    ASSERT_TRUE(in->andar_ate(Grid::centro_de({8, 2})));
    gui->set_focus_owner(campo);
    // Makes sure the focus really is on a text field, otherwise the refusal below would prove
    // nothing.
    ASSERT_TRUE(gui->is_text_field_focused());
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));
    EXPECT_FALSE(in->is_following_click());
    gui->set_focus_owner(nullptr);

    ASSERT_TRUE(in->andar_ate(Grid::centro_de({8, 2})));
    estado->editing_hud = true;
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));
    EXPECT_FALSE(in->is_following_click());
    estado->editing_hud = false;

    // None of it stops a body not controlled here.
    in->controle_local = false;
    janela->show();
    ASSERT_TRUE(in->andar_ate(Grid::centro_de({8, 2})));
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{1, 0}));
}

// A route is valid on the map it was planned on and from cells along it. Changing map empties it,
// so the count drops to 0, unlike a route ended by a key.
TEST_F(Comando, a_route_ends_when_the_body_changes_map_or_leaves_it) {
    ASSERT_TRUE(in->andar_ate(Grid::centro_de({8, 2})));
    teste::MapaDeTeste outro(12, 12);
    mv->usar_mapa(outro.mapa);
    EXPECT_FALSE(in->caminho_e_deste_mapa(outro.mapa));
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));
    EXPECT_EQ(in->casas_no_caminho(), 0);
    // The second half needs the fixture's map, and the other map is destroyed when this test ends.
    mv->usar_mapa(m.mapa);

    ASSERT_TRUE(in->andar_ate(Grid::centro_de({8, 2})));
    // (2, 5) is not next to the first cells of the route from (2, 2), so the body has left it.
    ASSERT_TRUE(mv->assentar({2, 5}));  // moved away by a seat
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));
    EXPECT_FALSE(in->is_following_click());
}

TEST_F(Comando, the_joystick_steps_only_while_shown_and_keeps_the_follow) {
    auto* manche = m.tree.get_root()->add_child(std::make_unique<Manche>());
    in->joystick = manche;
    manche->agora = {-1, 1};
    // The friend stands diagonally beside the player, so the follow itself asks for no step and
    // the answers below come from the stick or the keys.
    engine::CharacterBody2D* amigo = corpo("Amigo", {3, 3});
    in->seguir_corpo(amigo);
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{-1, 1}));
    EXPECT_EQ(in->seguindo(), amigo);
    manche->hide();
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{0, 0}));
    manche->show();
    tecla(D);
    EXPECT_EQ(in->passo_desejado(mv->celula()), (Celula{1, 0}));  // keys win, and end the follow
    EXPECT_EQ(in->seguindo(), nullptr);
}

TEST_F(Comando, following_walks_up_beside_the_body_and_asks_once_per_new_cell) {
    // Seven cells away, so the walk is six straight steps to (8, 2), well within the 200 physics
    // steps allowed.
    engine::CharacterBody2D* amigo = corpo("Amigo", {9, 2});
    in->seguir_corpo(amigo);
    andar(200);
    EXPECT_EQ(mv->celula(), (Celula{8, 2}));  // the free cell beside it, not its own
    EXPECT_EQ(in->seguindo(), amigo);
    EXPECT_TRUE(avisos.empty());

    in->seguir_corpo(amigo);  // the same body again stops it
    EXPECT_EQ(in->seguindo(), nullptr);

    // On a client each new far cell is one walk intent, to a free cell beside the body.
    Papel::definir(Papel::Qual::CLIENTE);
    in->seguir_corpo(amigo);
    in->passo_desejado(mv->celula());
    EXPECT_TRUE(enviados.empty());  // within one cell: nothing asked
    amigo->set_position(Grid::centro_de({9, 6}));
    // A client body does not step by itself, so the friend is moved the way the server would move
    // it.
    amigo->get_node_as<MovementComponent>("movement")->reconciliar_da_rede({9, 6});
    in->passo_desejado(mv->celula());
    // The second call with the friend still on the same cell sends nothing, which keeps the
    // requests from repeating on every physics step.
    in->passo_desejado(mv->celula());
    EXPECT_EQ(enviados, (std::vector<Celula>{{8, 5}}));
    amigo->get_node_as<MovementComponent>("movement")->reconciliar_da_rede({9, 9});
    in->passo_desejado(mv->celula());
    EXPECT_EQ(enviados, (std::vector<Celula>{{8, 5}, {8, 8}}));

    // A click on a client is a walk intent and plans nothing.
    in->parar_de_seguir();
    EXPECT_TRUE(clicar({5, 5}));
    EXPECT_EQ(enviados.back(), (Celula{5, 5}));
    EXPECT_FALSE(in->is_following_click());

    // A freed body ends the follow.
    in->seguir_corpo(amigo);
    amigo->queue_free();
    // A step of zero time lets the queued free happen without moving anything.
    m.tree.step(0.0);
    in->passo_desejado(mv->celula());
    EXPECT_EQ(in->seguindo(), nullptr);
}

// The server plans for a player it does not control locally. A wall as the target gives a plain
// false with no notice, since no one at this machine made the request.
TEST_F(Comando, the_server_plans_a_walk_intent_without_a_notice) {
    Papel::definir(Papel::Qual::SERVIDOR);
    in->controle_local = false;
    m.parede({5, 5});
    EXPECT_FALSE(in->seguir_ate(m.mapa, jogador, {5, 5}, mv->celula()));
    EXPECT_FALSE(in->is_following_click());
    EXPECT_TRUE(avisos.empty());
    EXPECT_TRUE(in->seguir_ate(m.mapa, jogador, {4, 2}, mv->celula()));
    EXPECT_EQ(in->casas_no_caminho(), 2);
    // Two straight steps take 20 physics steps, so 40 leave room.
    andar(40);
    EXPECT_EQ(mv->celula(), (Celula{4, 2}));
}

}  // namespace

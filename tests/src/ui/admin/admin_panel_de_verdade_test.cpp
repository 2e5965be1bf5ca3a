// The administration window against the dedicated server as it ships:
// `quorim --servidor` as a child on a port of its own over temporary user
// folders, an administrator's client and a player's client, each with the
// HUD's administration client under real input, driving the window by
// clicks and typing as a person would.
#include <signal.h>

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/input_hub.hpp"
#include "engine/os/files.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/node2d.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/acoes.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/cliente/pedidos_do_cliente.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/ui/admin/admin_client.hpp"
#include "src/ui/admin/admin_panel.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/src/ui/admin/maos.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace {

using engine::Variant;
using servidor_de_teste::Maquina;

constexpr int F10 = 67;

// A headless client with what the HUD gives the administration: the input
// hub with the game's actions, the interface, the event hub and the game
// state, the local body with the client's door (its camera turns clicks
// into cells) and the HUD's layer with its administration client.
struct Mesa {
    explicit Mesa(ClienteDeTeste& c) : cliente(c) {
        engine::SceneTree& tree = c.tree;
        bus = tree.add_singleton(std::make_unique<EventBus>());
        estado = tree.add_singleton(std::make_unique<GameState>());
        bus->aviso_pedido.connect([this](const std::string& t) { avisos.push_back(t); });
        hub = tree.get_root()->add_child(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->attach(hub->router());
        gui->set_viewport_size({1280, 720});
        auto* mapa = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Mapa"));
        mapa->add_to_group(Const::GROUP_MAP);
        auto corpo = Player::criar(true);
        eu = mapa->add_child(std::move(corpo));
        eu->usar_pedidos(std::make_unique<PedidosDoCliente>(*eu));
        auto* hud = tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Hud", 10));
        admin = hud->add_child(std::make_unique<AdminClient>());
    }

    AdminPanel* painel() const { return admin->panel(); }

    void passos(int n) { cliente.esperar([] { return false; }, n); }
    // The administration answers heard so far.
    std::size_t respostas() const {
        std::size_t n = 0;
        for (const Variant& r : cliente.sociais) {
            n += engine::read_text(r, "o_que") == "admin" ? 1 : 0;
        }
        return n;
    }
    // Runs `agir` and waits for the administration's next answer; the
    // pause first keeps every request within the server's budget.
    template <class Agir>
    Variant responder(Agir agir) {
        passos(12);
        const std::size_t antes = respostas();
        agir();
        Variant achada;
        cliente.esperar([&] {
            std::size_t n = 0;
            for (const Variant& r : cliente.sociais) {
                if (engine::read_text(r, "o_que") == "admin" && n++ == antes) {
                    achada = r;
                    return true;
                }
            }
            return false;
        });
        passos(2);
        return achada;
    }

    void clicar_em(engine::Vector2 ponto) { maos::clicar_em(*hub, ponto); }
    void clicar(engine::Control* c) { maos::clicar(*hub, c); }
    void clicar(const std::string& botao) {
        ASSERT_NE(painel(), nullptr);
        engine::Button* b = painel()->button(botao);
        ASSERT_NE(b, nullptr) << botao;
        clicar(b);
    }
    void tecla(int scancode) { maos::tecla(*hub, scancode); }
    void digitar(engine::LineEdit* campo, const std::string& texto) { maos::digitar(*hub, campo, texto); }
    void digitar(const std::string& chave, const std::string& texto) {
        digitar(chave == "alvo" ? painel()->target_field() : dynamic_cast<engine::LineEdit*>(painel()->input(chave)),
                texto);
    }
    void buscar(const std::string& texto) {
        digitar(painel()->find_child("Busca")->as<engine::LineEdit>(), texto);
    }
    // Where a cell of the world stands on this client's screen.
    engine::Vector2 na_tela(Grid::Celula c) const {
        const engine::Camera2D* cam = eu->camera();
        return cam ? cam->get_canvas_transform().xform(Grid::centro_de(c)) : Grid::centro_de(c);
    }

    ClienteDeTeste& cliente;
    EventBus* bus = nullptr;
    GameState* estado = nullptr;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    Player* eu = nullptr;
    AdminClient* admin = nullptr;
    std::vector<std::string> avisos;
};

Grid::Celula celula_de(const Variant& estado) {
    return {static_cast<int>(engine::read_int(estado, "x")), static_cast<int>(engine::read_int(estado, "y"))};
}

bool contem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

TEST(AdminPanelDeVerdade, an_administrator_works_the_world_through_the_window_and_a_player_is_refused) {
    Maquina m;
    engine::files::make_dirs(m.usuario() / Persistencia::PASTA);
    ASSERT_TRUE(engine::files::write(m.usuario() / Persistencia::PASTA / "contas.json",
                                     R"({"1": {"id": 1, "provider": "google", "google_sub": "sub-ada",
                                        "nome": "sub-ada@example.com", "email": "sub-ada@example.com",
                                        "admin_role": "ADMIN"}})"));
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<engine::testing::ProcessoFilho> servidor = m.servidor(porta);
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    ClienteDeTeste ada_c(m.jogo, m.raiz.path() / "ada");
    ClienteDeTeste bia_c(m.jogo, m.raiz.path() / "bia");
    ada_c.dormir_ms = bia_c.dormir_ms = ClienteDeTeste::PASSO_MS;
    ada_c.junto = {&bia_c};
    bia_c.junto = {&ada_c};
    Mesa ada(ada_c);
    Mesa bia(bia_c);
    ASSERT_TRUE(servidor_de_teste::entrar_no_mundo(ada_c, m.verificador, porta, "sub-ada", "Ada"));
    ASSERT_TRUE(servidor_de_teste::entrar_no_mundo(bia_c, m.verificador, porta, "sub-bia", "Bia"));

    // The player without a role: a notice, no window.
    Variant r = bia.responder([&] { bia.tecla(F10); });
    EXPECT_EQ(engine::read_text(r, "message"), "Acesso administrativo negado.");
    EXPECT_EQ(bia.avisos, std::vector<std::string>{"Acesso administrativo negado."});
    EXPECT_EQ(bia.painel(), nullptr);

    // The dashboard.
    r = ada.responder([&] { ada.tecla(F10); });
    ASSERT_NE(ada.painel(), nullptr) << r.dump();
    EXPECT_TRUE(ada.painel()->is_visible());
    EXPECT_EQ(ada.painel()->page(), "Dashboard");
    EXPECT_EQ(ada.painel()->find_child("Titulo")->as<engine::Label>()->get_text(), "QUORIM · ADMIN PANEL · ADMIN");
    EXPECT_TRUE(contem(ada.painel()->output_text(), "Online: 2")) << ada.painel()->output_text();

    // Powers first, so the monsters leave the administrator be.
    ada.clicar(ada.painel()->button("Developer"));
    r = ada.responder([&] { ada.clicar("god ON"); });
    EXPECT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    r = ada.responder([&] { ada.clicar("ignore_aggro ON"); });
    EXPECT_TRUE(engine::read_bool(r, "ok")) << r.dump();

    // Out of the city's protection, to the training field, by coordinates.
    ada.clicar(ada.painel()->button("Teleport"));
    ada.digitar("x", "65");
    ada.digitar("y", "34");
    r = ada.responder([&] { ada.clicar("Mover personagem para coordenadas"); });
    ASSERT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    const Grid::Celula campo = celula_de(engine::read_dict(r, "state"));
    EXPECT_LE(Grid::distancia(campo, {65, 34}), 4);
    ada.eu->set_position(Grid::centro_de(campo));  // the mirror's job in the game

    // The player to a region of the catalogue, then back beside the
    // administrator whatever the coordinate fields hold.
    ada.digitar("alvo", "Bia");
    r = ada.responder([&] { ada.clicar("Mover para região / cidade"); });
    ASSERT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    const Variant regiao = engine::read_array(ada.painel()->catalog(), "regions")[0];
    EXPECT_LE(Grid::distancia(celula_de(engine::read_dict(r, "state")), celula_de(regiao)), 4) << r.dump();
    r = ada.responder([&] { ada.clicar("Trazer para mim"); });
    ASSERT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    EXPECT_EQ(Grid::distancia(celula_de(engine::read_dict(r, "state")), campo), 1) << r.dump();

    // Level and gold of the administrator's own character.
    ada.digitar("alvo", "");
    ada.clicar(ada.painel()->button("Level / XP"));
    ada.digitar("value", "7");
    r = ada.responder([&] { ada.clicar("LEVEL · set"); });
    ASSERT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    EXPECT_EQ(engine::read_int(engine::read_dict(r, "state"), "level"), 7) << r.dump();
    r = ada.responder([&] { ada.clicar("+10 Levels"); });
    EXPECT_EQ(engine::read_int(engine::read_dict(r, "state"), "level"), 17) << r.dump();
    ada.clicar(ada.painel()->button("Gold"));
    ada.digitar("value", "2500");
    r = ada.responder([&] { ada.clicar("GOLD · set"); });
    ASSERT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    EXPECT_TRUE(contem(ada.painel()->output_text(), "2500")) << ada.painel()->output_text();

    // An item for the player.
    ada.clicar(ada.painel()->button("Items"));
    ada.digitar("alvo", "Bia");
    ada.buscar("HEALTH");
    ada.digitar("value", "3");
    r = ada.responder([&] { ada.clicar("Conceder item"); });
    EXPECT_TRUE(engine::read_bool(r, "ok")) << r.dump();

    // A training dummy on a clicked tile, then inspected by a click.
    ada.digitar("alvo", "");
    ada.clicar(ada.painel()->button("Monsters"));
    ada.buscar("dummy");
    ada.clicar("Escolher tile no mundo e spawnar");
    EXPECT_FALSE(ada.painel()->is_visible());
    const Grid::Celula tile{campo.x + 3, campo.y + 1};
    r = ada.responder([&] { ada.clicar_em(ada.na_tela(tile)); });
    EXPECT_EQ(engine::read_text(r, "message"), "training_dummy × 1 criados.") << r.dump();
    EXPECT_TRUE(ada.painel()->is_visible());
    ada.clicar(ada.painel()->button("Developer"));
    ada.clicar("Inspecionar próximo clique no mundo");
    r = ada.responder([&] { ada.clicar_em(ada.na_tela(tile)); });
    const Variant visto = engine::read_dict(r, "inspect");
    EXPECT_EQ(engine::read_text(visto, "monster"), "training_dummy") << r.dump();
    for (const char* linha : {"Entity: ", "Ai State: ", "Hp: ", "Contributors: "}) {
        EXPECT_TRUE(contem(ada.painel()->output_text(), linha)) << linha << "\n" << ada.painel()->output_text();
    }

    // A wolf at the administrator's cell, killed after its confirmation.
    ada.clicar(ada.painel()->button("Monsters"));
    ada.buscar("wolf");
    r = ada.responder([&] { ada.clicar("Spawn"); });
    EXPECT_EQ(engine::read_text(r, "message"), "wolf × 1 criados.") << r.dump();
    ada.digitar("radius", "2");
    r = ada.responder([&] { ada.clicar("Kill · morte normal / XP / loot"); });
    ASSERT_TRUE(engine::has_field(r, "confirm")) << r.dump();
    ASSERT_TRUE(ada.painel()->dialog()->is_open());
    r = ada.responder([&] { ada.clicar(&ada.painel()->dialog()->get_ok_button()); });
    EXPECT_TRUE(engine::read_bool(r, "ok")) << r.dump();

    // A typed kick needs a confirmation: the window shows its dialog; declined, nothing happens.
    ada.tecla(F10);
    EXPECT_FALSE(ada.painel()->is_visible());
    r = ada.responder([&] { ada.eu->pedidos()->enviar_chat("local", "/kick Bia", ""); });
    ASSERT_TRUE(engine::has_field(r, "confirm")) << r.dump();
    EXPECT_TRUE(ada.painel()->is_visible());
    ASSERT_TRUE(ada.painel()->dialog()->is_open());
    ada.clicar(&ada.painel()->dialog()->get_cancel_button());
    ada.passos(30);
    EXPECT_TRUE(bia_c.rede->conexao_ativa());

    // The players search, the player's row chosen by its button, the kick confirmed.
    ada.clicar(ada.painel()->button("Players"));
    ada.digitar("query", "Bia");
    r = ada.responder([&] { ada.clicar("Pesquisar (máximo 100)"); });
    ASSERT_EQ(engine::read_array(r, "players").size(), 1u) << r.dump();
    ada.clicar("Bia · Lv.1 · Online");
    EXPECT_EQ(ada.painel()->target_field()->get_text(), "Bia");
    r = ada.responder([&] { ada.clicar("Expulsar personagem selecionado"); });
    ASSERT_TRUE(engine::has_field(r, "confirm")) << r.dump();
    r = ada.responder([&] { ada.clicar(&ada.painel()->dialog()->get_ok_button()); });
    EXPECT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    EXPECT_TRUE(bia_c.esperar([&] { return !bia_c.rede->conexao_ativa(); })) << "the kicked player's connection ends";

    // The server goes: the window goes with it.
    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
    EXPECT_TRUE(ada_c.esperar([&] { return ada.painel() == nullptr; })) << "freed on the lost connection";
}

}  // namespace

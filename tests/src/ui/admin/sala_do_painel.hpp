#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/net/net_host.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/core/acoes.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/cliente/pedidos_do_cliente.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/ui/admin/admin_client.hpp"
#include "src/ui/admin/admin_panel.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/core/mapa_de_teste.hpp"
#include "tests/src/ui/admin/maos.hpp"
#include "tests/support/temp_folder.hpp"

namespace sala_do_painel {

using engine::Variant;

constexpr int F10 = 67;
constexpr int ESCAPE = engine::keys::ESCAPE;
constexpr int64_t PASSO_MS = 16;
constexpr int PASSOS = 3000;  // far above what a loopback session needs

// A client's game in one tree, as the HUD sees it: a map with the local
// knight steered through the client's door, the input hub with the game's
// actions feeding the interface and then the world, the event hub and the
// game state, the HUD's layer holding the administration client, and the
// client's transport joined over DTLS on 127.0.0.1 to a bare server
// transport that keeps every social request it hears. Answers are emitted
// on the tree's real transport, as they arrive from a server.
class SalaDoPainel : public ::testing::Test {
protected:
    explicit SalaDoPainel(bool conectar = true) {
        os.user_data = pasta.path() / "usuario";
        os.game_data = pasta.path() / "jogo";
        engine::files::make_dirs(os.user_data);
        engine::files::make_dirs(os.game_data);
        fs.add_base(QUORIM_GAME_DATA_DIR);
        fs.add_base(os.game_data);  // the certificate the client trusts
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        engine::TranslationServer::set_locale("en");
        EXPECT_TRUE(Segredo::gerar(os));
        rede = tree.add_singleton(std::make_unique<Rede>());
        bus = tree.add_singleton(std::make_unique<EventBus>());
        estado = tree.add_singleton(std::make_unique<GameState>());
        bus->aviso_pedido.connect([this](const std::string& t) { avisos.push_back(t); });
        hub = tree.get_root()->add_child(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->attach(hub->router());
        gui->set_viewport_size({800, 600});

        auto corpo = Player::criar(true);
        corpo->set_position(Grid::centro_de({5, 5}));
        eu = m.mapa->add_child(std::move(corpo));
        eu->usar_pedidos(std::make_unique<PedidosDoCliente>(*eu));
        hud = tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Hud", 10));
        admin = hud->add_child(std::make_unique<AdminClient>());
        if (conectar) {
            _conectar();
        }
        tree.step(0.05);
    }
    ~SalaDoPainel() override {
        rede->desligar();
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }

    // Steps both ends; true once `pronto` holds.
    bool rodar(const std::function<bool()>& pronto, int passos = PASSOS) {
        for (int i = 0; i < passos; ++i) {
            os.manual_clock.advance_ms(PASSO_MS);
            tree.step(static_cast<double>(PASSO_MS) / 1000.0);
            if (servidor) {
                servidor->poll(os.manual_clock.monotonic_ms());
                for (engine::NetEvent& e : servidor->take_events()) {
                    if (e.kind == engine::NetEvent::Kind::CALL && e.call.decl.name == "pedir_social") {
                        pedidos.push_back(e.call.args.empty() ? Variant() : e.call.args[0]);
                    }
                }
            }
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    // The next request the server hears; null when none comes.
    Variant proximo() {
        const std::size_t antes = pedidos.size();
        return rodar([&] { return pedidos.size() > antes; }) ? pedidos[antes] : Variant();
    }
    // True when nothing reaches the server in a while (a round trip is a few steps).
    bool nada_chega() {
        const std::size_t antes = pedidos.size();
        rodar([] { return false; }, 40);
        return pedidos.size() == antes;
    }

    // An answer of the server, as the transport hands it over.
    void chega(const Variant& resposta) { rede->social_respondeu.emit(resposta); }

    AdminPanel* painel() const { return admin->panel(); }

    // A person's clicks, keys and typing, through the whole input road.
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
    engine::LineEdit* campo(const std::string& chave) const {
        return painel() ? dynamic_cast<engine::LineEdit*>(painel()->input(chave)) : nullptr;
    }

    // The answer to "open" of an administrator with a small catalogue.
    static Variant abertura() {
        return Variant::parse(R"({"o_que": "admin", "ok": true, "role": "ADMIN",
            "dashboard": {"online": 2, "monsters": 14, "uptime_s": 3600, "maintenance": false},
            "items": [{"id": "hp_potion", "name": "Health Potion"}, {"id": "short_bow", "name": "Short Bow"},
                      {"id": "iron_sword", "name": "Iron Sword"}],
            "monsters": [{"id": "wolf", "name": "Wolf"}, {"id": "skeleton", "name": "Skeleton"}],
            "regions": [{"name": "Cidade", "x": 30, "y": 20}, {"name": "Campo", "x": 65, "y": 34}],
            "self": "Ada"})");
    }

    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    teste::MapaDeTeste m{40, 40};
    engine::SceneTree& tree = m.tree;
    Rede* rede = nullptr;
    EventBus* bus = nullptr;
    GameState* estado = nullptr;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    Player* eu = nullptr;
    engine::CanvasLayer* hud = nullptr;
    AdminClient* admin = nullptr;
    std::unique_ptr<engine::NetHost> servidor;
    std::vector<Variant> pedidos;
    std::vector<std::string> avisos;

private:
    void _conectar() {
        std::string erro;
        int codigo = 0;
        engine::NetHostConfig cfg;
        cfg.protocol_version = Rede::VERSAO_DA_REDE;
        servidor = engine::NetHost::serve(Segredo::opcoes_do_servidor(os, fs),
                                          *engine::NetAddress::resolve("127.0.0.1", 0), Rede::tabela(), cfg, erro,
                                          codigo);
        ASSERT_TRUE(servidor) << erro;
        ASSERT_TRUE(rede->entrar("127.0.0.1", servidor->local_port()));
        ASSERT_TRUE(rodar([&] { return rede->conexao_ativa() && servidor->peers().size() == 1; }));
        ASSERT_EQ(Papel::atual(), Papel::Qual::CLIENTE);
    }
};

}  // namespace sala_do_painel

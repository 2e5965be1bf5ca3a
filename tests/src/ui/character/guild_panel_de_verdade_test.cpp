// The guild panel against the dedicated server as it ships: `quorim
// --servidor` as a child on a port of its own over a world store laid out
// before it starts (two level-30 knights, Ana carrying 500 gold), and two
// headless clients, each with a guild panel on its own screen under real
// input, living a guild's whole life by clicks and typing.
#include <signal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input_hub.hpp"
#include "engine/os/files.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/node2d.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "src/core/acoes.hpp"
#include "src/core/const.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/cliente/pedidos_do_cliente.hpp"
#include "src/ui/character/guild_panel.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/src/ui/admin/maos.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

namespace {

using engine::Variant;
using servidor_de_teste::Maquina;

// A headless client with what the social page gives the guild panel: the
// input hub with the game's actions, the interface, the game state and the
// local body with the client's door, and the panel on a screen layer.
struct Mesa {
    Mesa(ClienteDeTeste& c, const std::string& nome, int64_t ouro) : cliente(c) {
        engine::SceneTree& tree = c.tree;
        tree.add_singleton(std::make_unique<EventBus>());
        tree.add_singleton(std::make_unique<GameState>());
        hub = tree.get_root()->add_child(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->attach(hub->router());
        gui->set_viewport_size({1280, 720});
        auto* mapa = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Mapa"));
        mapa->add_to_group(Const::GROUP_MAP);
        eu = mapa->add_child(Player::criar(true));
        eu->usar_pedidos(std::make_unique<PedidosDoCliente>(*eu));
        // What the mirror would write from the server's own state.
        eu->set_display_name(nome);
        eu->stats()->level = 30;
        eu->inventory()->gold = ouro;
        auto* camada = tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Social", 20));
        auto* fundo = camada->add_child(std::make_unique<engine::Control>("Fundo"));
        fundo->set_size({1280, 720});
        painel = fundo->add_child(std::make_unique<GuildPanel>());
        painel->set_size({1280, 720});
    }

    // A few steps of both clients: the layout settles, and the pause keeps
    // every request within the server's budget.
    void passos(int n = 12) { cliente.esperar([] { return false; }, n); }
    template <class Cond>
    bool esperar(Cond pronto) {
        return cliente.esperar(pronto);
    }
    void clicar(const engine::Control* c) {
        passos(2);
        maos::clicar(*hub, const_cast<engine::Control*>(c));
        passos();
    }
    void clicar(std::string_view nome) {
        engine::Node* n = painel->find_child(nome);
        ASSERT_NE(n, nullptr) << nome;
        clicar(n->as<engine::Control>());
    }
    void digitar(engine::LineEdit* campo, const std::string& texto) {
        passos(2);
        maos::digitar(*hub, campo, texto);
        passos(2);
    }
    // Answers the open question with its confirm button, after setting its
    // gold amount when it asks for one.
    void confirmar(int64_t quantia = 0) {
        engine::ConfirmationDialog* pergunta = painel->confirmation();
        ASSERT_NE(pergunta, nullptr);
        if (quantia > 0) {
            auto* caixa = pergunta->find_child("GuildAmount")->as<engine::SpinBox>();
            digitar(&caixa->get_line_edit(), std::to_string(quantia));
        }
        clicar(&pergunta->get_ok_button());
    }
    engine::Button* botao_com(const std::string& texto) const {
        for (engine::Node* n : painel->find_children("*")) {
            auto* b = dynamic_cast<engine::Button*>(n);
            if (b && b->get_text() == texto && b->is_visible_in_tree()) {
                return b;
            }
        }
        return nullptr;
    }
    std::vector<std::string> membros() const {
        std::vector<std::string> r;
        for (const Variant& m : engine::read_array(engine::read_dict(painel->state(), "guild"), "members")) {
            r.push_back(engine::read_text(m, "name") + ":" + engine::read_text(m, "role"));
        }
        return r;
    }
    int64_t ouro_da_guilda() const { return engine::read_int(engine::read_dict(painel->state(), "guild"), "gold", -2); }

    ClienteDeTeste& cliente;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    Player* eu = nullptr;
    GuildPanel* painel = nullptr;
};

TEST(GuildPanelDeVerdade, a_guilds_life_through_two_panels_on_the_real_server) {
    Maquina m;
    ASSERT_TRUE(servidor_de_teste::guardar_dois_fundadores(m.usuario()));
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<engine::testing::ProcessoFilho> servidor = m.servidor(porta, m.casa, "servidor.log");
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    ClienteDeTeste ana_c(m.jogo, m.raiz.path() / "cliente_ana");
    ClienteDeTeste bia_c(m.jogo, m.raiz.path() / "cliente_bia");
    ana_c.dormir_ms = bia_c.dormir_ms = ClienteDeTeste::PASSO_MS;
    ana_c.junto = {&bia_c};
    bia_c.junto = {&ana_c};
    Mesa ana(ana_c, "Ana", 500);
    Mesa bia(bia_c, "Bia", 0);
    for (auto [c, sub, email, id] :
         {std::tuple{&ana_c, "sub-ana", "ana@ex.com", 1}, std::tuple{&bia_c, "sub-bia", "bia@ex.com", 2}}) {
        ASSERT_TRUE(c->entrar(porta));
        ASSERT_EQ(engine::read_text(servidor_de_teste::entrar_com_google(*c, m.verificador, {sub, email, true}),
                                    "o_que"),
                  "entrou")
            << email;
        ASSERT_TRUE(servidor_de_teste::escolher(*c, id)) << email;
    }
    for (Mesa* mesa : {&ana, &bia}) {
        mesa->clicar("GuildRefresh");
    }
    ASSERT_TRUE(ana.esperar([&] { return ana.painel->state().contains("guild") && bia.painel->state().contains("guild"); }));
    EXPECT_FALSE(ana.painel->in_guild());

    // Ana founds the guild.
    ana.digitar(ana.painel->name_field(), "Lobos");
    ana.digitar(ana.painel->tag_field(), "lob");
    EXPECT_EQ(ana.painel->tag_field()->get_text(), "LOB");
    ana.clicar(ana.painel->create_button());
    ana.confirmar();
    ASSERT_TRUE(ana.esperar([&] { return ana.painel->in_guild(); })) << ana.painel->notice();
    EXPECT_EQ(ana.membros(), std::vector<std::string>{"Ana:leader"});

    // Bia tries the same name: the refusal stays readable through the
    // state that follows it, with what she typed.
    const std::size_t antes = bia_c.sociais.size();
    bia.digitar(bia.painel->name_field(), "lobos");
    bia.digitar(bia.painel->tag_field(), "bia");
    bia.clicar(bia.painel->create_button());
    bia.confirmar();
    ASSERT_TRUE(bia.esperar([&] {
        for (std::size_t i = antes; i < bia_c.sociais.size(); ++i) {
            if (engine::read_text(bia_c.sociais[i], "o_que") == "guild_result") {
                for (std::size_t k = i + 1; k < bia_c.sociais.size(); ++k) {
                    if (engine::read_text(bia_c.sociais[k], "o_que") == "guild_state") {
                        return true;
                    }
                }
            }
        }
        return false;
    }));
    bia.passos();
    EXPECT_EQ(bia.painel->notice(), UiLocale::text("GUILD_ERROR_NAME_TAKEN"));
    EXPECT_EQ(bia.painel->name_field()->get_text(), "lobos");

    // Ana invites Bia by name, with Enter; Bia accepts.
    ana.clicar(ana.painel->page_button("admin"));
    ana.digitar(ana.painel->invite_field(), "bia");
    maos::tecla(*ana.hub, engine::keys::RETURN);
    ASSERT_TRUE(bia.esperar([&] { return bia.botao_com(UiLocale::text("GUILD_ACCEPT")) != nullptr; }))
        << ana.painel->notice();
    bia.clicar(bia.botao_com(UiLocale::text("GUILD_ACCEPT")));
    ASSERT_TRUE(ana.esperar([&] {
        return ana.membros() == std::vector<std::string>{"Ana:leader", "Bia:new_member"} && bia.painel->in_guild();
    }));

    // A promotion from Bia's row.
    ana.clicar(ana.painel->page_button("members"));
    ana.clicar(ana.painel->member_rows().at(2));
    ana.clicar(ana.painel->member_rows().at(2)->find_child("GUILD_PROMOTE")->as<engine::Control>());
    ASSERT_TRUE(ana.esperar([&] { return bia.membros() == std::vector<std::string>{"Ana:leader", "Bia:member"}; }));

    // A donation and a withdrawal, and the bank's history newest first.
    ana.clicar(ana.painel->page_button("bank"));
    ana.clicar("GuildDonate");
    ana.confirmar(200);
    ASSERT_TRUE(ana.esperar([&] { return ana.ouro_da_guilda() == 200; })) << ana.painel->notice();
    EXPECT_EQ(bia.ouro_da_guilda(), -1) << "a member does not see the bank";
    ana.clicar("GuildWithdraw");
    ana.confirmar(50);
    ASSERT_TRUE(ana.esperar([&] { return ana.ouro_da_guilda() == 150; })) << ana.painel->notice();
    EXPECT_EQ(ana.painel->find_child("GuildGoldValue")->as<engine::Label>()->get_text(), "150");
    ana.clicar(ana.painel->page_button("history"));
    ASSERT_TRUE(ana.esperar([&] { return ana.painel->find_child("DonationRows")->get_child_count() == 2; }));
    std::vector<std::string> quantias;
    for (engine::Node* linha : ana.painel->find_child("DonationRows")->get_children()) {
        quantias.push_back(linha->find_child("GuildDonationAmount")->as<engine::Label>()->get_text());
    }
    EXPECT_EQ(quantias, (std::vector<std::string>{"\xE2\x88\x92" "50", "+200"}));

    // Bia leaves; Ana disbands the guild she is alone in.
    bia.clicar(bia.painel->page_button("admin"));
    bia.clicar("LeaveGuild");
    bia.confirmar();
    ASSERT_TRUE(ana.esperar([&] { return !bia.painel->in_guild() && ana.membros().size() == 1; }));
    ana.clicar(ana.painel->page_button("admin"));
    ana.clicar("DisbandGuild");
    ana.confirmar();
    ASSERT_TRUE(ana.esperar([&] { return !ana.painel->in_guild(); })) << ana.painel->notice();
    EXPECT_NE(ana.painel->find_child("CreateGuild"), nullptr) << "the no-guild view is back";

    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
}

}  // namespace

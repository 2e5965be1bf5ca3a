// A trade through both players' trade windows on a real dedicated server:
// `quorim --servidor` runs as a child process on a port of its own over a
// world store the test laid out first (two characters side by side, each
// with something to give), and two clients on the game's own client road
// ("--entrar=") in trees of this process, each with a `Gui` over its input,
// driven by synthetic mouse and key events as a person would.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/spin_box.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_data.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/menu_do_jogador.hpp"
#include "src/ui/hud/painel_de_troca.hpp"
#include "src/ui/seletor_quantidade.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/rede/jogo_no_servidor.hpp"

namespace {

using cliente_na_estrada::ClienteInteiro;
using cliente_na_estrada::Conta;
using engine::Variant;

// One player's program, once signed in, and what the test reads of it.
struct Pessoa {
    Pessoa(std::string nome_, engine::Vector2i casa, int64_t ouro, Variant slots)
        : nome(std::move(nome_)),
          conta{.sub = "sub-" + nome,
                .nome = nome,
                .corpo = {{"classe", "knight"},
                          {"kit_inicial_recebido", true},
                          {"inventario", {{"gold", ouro}, {"slots", std::move(slots)}}}},
                .casa = casa} {}

    void entrou(std::unique_ptr<ClienteInteiro> c) {
        cliente = std::move(c);
        cliente->rede->social_respondeu.connect([this](const Variant& r) { respostas.push_back(r); });
    }
    void passo() { cliente->passo(); }
    void clicar(const engine::Control& c) { cliente->clicar(c); }
    void digitar(const std::string& texto) { cliente->digitar(texto); }
    void tecla(int scancode) { cliente->tecla(scancode); }
    Player* eu() const { return cliente->eu(); }
    Hud* hud() const { return cliente->main()->ui()->get_node_as<Hud>(Hud::NOME); }
    PainelDeTroca& janela() const { return *hud()->painel_de_troca(); }
    // The other player's body as this client mirrors it.
    Player* corpo_de(const std::string& quem) {
        for (engine::Node* n : cliente->tree.get_nodes_in_group(Const::GROUP_PLAYER)) {
            if (auto* p = dynamic_cast<Player*>(n); p && p != eu() && p->display_name() == quem) {
                return p;
            }
        }
        return nullptr;
    }
    // The backpack cell that shows `item`.
    engine::Control* celula_de(const std::string& item) {
        const std::shared_ptr<const ItemData> dado = Definitions::of(cliente->tree).items().item(item);
        const std::string mostrado = UiLocale::resource_text(dado.get(), "display_name", dado->display_name);
        for (int i = 0; i < janela().celulas_da_mochila(); ++i) {
            if (janela().celula_da_mochila(i)->get_tooltip_text().starts_with(mostrado)) {
                return janela().celula_da_mochila(i);
            }
        }
        return nullptr;
    }
    SeletorQuantidade* dialogo() {
        for (engine::Node* n : janela().find_children("*", false)) {
            if (auto* d = dynamic_cast<SeletorQuantidade*>(n); d && !d->is_queued_for_deletion()) {
                return d;
            }
        }
        return nullptr;
    }
    std::vector<Variant> do_tipo(const std::string& o_que) const {
        std::vector<Variant> achadas;
        for (const Variant& r : respostas) {
            if (engine::read_text(r, "o_que") == o_que) {
                achadas.push_back(r);
            }
        }
        return achadas;
    }
    int64_t quantos(const std::string& item) {
        return eu()->inventory()->count_of(Definitions::of(cliente->tree).items().item(item).get());
    }

    std::string nome;
    Conta conta;
    std::unique_ptr<ClienteInteiro> cliente;
    std::vector<Variant> respostas;
};

class TrocaPelasJanelas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(jogo.criar({&bia.conta, &cris.conta}));
        ASSERT_TRUE(jogo.ligar());
        std::vector<ClienteInteiro*> junto;
        for (Pessoa* j : {&bia, &cris}) {
            std::unique_ptr<ClienteInteiro> c = jogo.entrar(j->conta, j->nome, junto);
            ASSERT_NE(c, nullptr) << j->nome << " is in the world";
            junto.push_back(c.get());
            j->entrou(std::move(c));
        }
    }

    // Steps `quem` (both players when empty) until `pronto` or the deadline.
    template <class Cond>
    bool rodar(Cond pronto, std::vector<Pessoa*> quem = {}) {
        if (quem.empty()) {
            quem = {&bia, &cris};
        }
        std::vector<ClienteInteiro*> clientes;
        for (Pessoa* j : quem) {
            clientes.push_back(j->cliente.get());
        }
        return cliente_na_estrada::esperar(clientes, pronto);
    }
    // Offers all of `item` through the backpack cell and its quantity
    // dialog, then `ouro` through the gold field, waiting for each portrait.
    void oferecer(Pessoa& j, const std::string& item, int64_t ouro) {
        PainelDeTroca& janela = j.janela();
        engine::Control* celula = j.celula_de(item);
        ASSERT_NE(celula, nullptr) << j.nome << " " << item;
        const int64_t antes = janela.revisao();
        j.clicar(*celula);
        SeletorQuantidade* dialogo = j.dialogo();
        ASSERT_NE(dialogo, nullptr) << j.nome;
        dialogo->campo().set_value(static_cast<double>(j.quantos(item)));
        j.clicar(*dynamic_cast<engine::Control*>(dialogo->find_child("Confirm", true)));
        ASSERT_EQ(janela.estado(), PainelDeTroca::Estado::ENVIANDO);
        ASSERT_TRUE(rodar([&] { return janela.estado() != PainelDeTroca::Estado::ENVIANDO; })) << j.nome;
        EXPECT_GT(janela.revisao(), antes);
        j.clicar(*janela.campo_do_ouro());
        j.digitar(std::to_string(ouro));
        j.tecla(engine::keys::RETURN);
        ASSERT_EQ(janela.estado(), PainelDeTroca::Estado::ENVIANDO);
        ASSERT_TRUE(rodar([&] { return janela.estado() != PainelDeTroca::Estado::ENVIANDO; })) << j.nome;
        EXPECT_EQ(janela.meu_ouro(), ouro);
    }

    cliente_na_estrada::JogoNoServidor jogo;
    // Side by side in the town's square.
    Pessoa bia{"Bia", {82, 39}, 100, Variant::array({{{"id", "hp_potion"}, {"qtd", 5}}})};
    Pessoa cris{"Cris", {83, 39}, 30, Variant::array({{{"id", "mana_potion"}, {"qtd", 2}}})};
};

TEST_F(TrocaPelasJanelas, items_and_gold_change_hands_and_a_stale_confirmation_is_refused_and_made_again) {
    // Bia asks from the player menu; Cris accepts in the invitation.
    Player* corpo = nullptr;
    ASSERT_TRUE(rodar([&] { return (corpo = bia.corpo_de("Cris")) != nullptr; })) << "Bia sees Cris";
    const int64_t id = bia.eu()->pedidos()->id_na_rede(corpo);
    ASSERT_GT(id, 0);
    MenuDoJogador& menu = *bia.hud()->menu_do_jogador();
    menu.abrir(corpo, id, {300, 300});
    bia.passo();
    bia.clicar(*menu.botao_trocar());
    ASSERT_TRUE(rodar([&] { return cris.hud()->convite_de_troca()->is_visible(); })) << "the invitation reaches Cris";
    engine::Button* aceitar = nullptr;
    for (engine::Node* n : cris.hud()->convite_de_troca()->find_children("*", true)) {
        if (auto* b = dynamic_cast<engine::Button*>(n); b && b->get_text() == "TEXT_ACCEPT") {
            aceitar = b;
        }
    }
    ASSERT_NE(aceitar, nullptr);
    cris.clicar(*aceitar);
    ASSERT_TRUE(rodar([&] { return bia.janela().aberto() && cris.janela().aberto(); })) << "both windows open";
    EXPECT_EQ(bia.janela().com(), "Cris");
    EXPECT_EQ(cris.janela().com(), "Bia");

    // Each side offers what it carries, one request at a time, well inside
    // the server's request budget.
    oferecer(bia, "hp_potion", 100);
    oferecer(cris, "mana_potion", 30);
    ASSERT_TRUE(rodar([&] {
        return bia.janela().revisao() == cris.janela().revisao() && bia.janela().ouro_dele()->get_text() == "30" &&
               cris.janela().ouro_dele()->get_text() == "100";
    })) << "both see both offers";
    const int64_t visto = cris.janela().revisao();

    // Bia raises her gold offer while Cris has not seen it yet: the server
    // refuses Cris's confirmation of what she saw, and sends a fresh portrait.
    bia.clicar(*bia.janela().campo_do_ouro());
    bia.tecla(engine::keys::BACKSPACE);
    bia.tecla(engine::keys::BACKSPACE);
    bia.tecla(engine::keys::BACKSPACE);
    bia.digitar("90");
    bia.tecla(engine::keys::RETURN);
    ASSERT_TRUE(rodar([&] { return bia.janela().revisao() > visto && bia.janela().estado() == PainelDeTroca::Estado::EDITANDO; },
                      {&bia}))
        << "only Bia's client steps meanwhile";
    EXPECT_EQ(bia.janela().meu_ouro(), 90);
    ASSERT_EQ(cris.janela().revisao(), visto);
    cris.clicar(*cris.janela().botao_confirmar());
    EXPECT_TRUE(cris.janela().botao_confirmar()->is_disabled());
    const std::string mudou = UiLocale::render("TEXT_THE_OFFER_CHANGED_CHECK_THE_ITEMS_AND_CONFIRM_AGAIN");
    ASSERT_TRUE(rodar([&] {
        const engine::Label* aviso = cris.hud()->aviso();
        return aviso && aviso->get_text() == mudou && cris.janela().revisao() > visto &&
               !cris.janela().botao_confirmar()->is_disabled();
    })) << "the refusal and the fresh portrait";
    EXPECT_EQ(cris.janela().ouro_dele()->get_text(), "90");
    EXPECT_EQ(cris.janela().estado(), PainelDeTroca::Estado::EDITANDO);

    // Confirmed again on the new revision, on both sides.
    cris.clicar(*cris.janela().botao_confirmar());
    ASSERT_TRUE(rodar([&] { return bia.janela().confirmacao_dele()->get_text() == "UI_CONFIRMED"; }));
    bia.clicar(*bia.janela().botao_confirmar());
    ASSERT_TRUE(rodar([&] {
        return !bia.do_tipo("troca_feita").empty() && !cris.do_tipo("troca_feita").empty() && !bia.janela().aberto() &&
               !cris.janela().aberto();
    })) << "the trade is carried out";
    ASSERT_NE(bia.hud()->aviso(), nullptr);
    EXPECT_EQ(bia.hud()->aviso()->get_text(), UiLocale::render("TEXT_TRADE_COMPLETE"));

    // The mirrors show the backpacks the server wrote.
    EXPECT_TRUE(rodar([&] {
        return bia.quantos("mana_potion") == 2 && bia.quantos("hp_potion") == 0 && cris.quantos("hp_potion") == 5 &&
               cris.quantos("mana_potion") == 0 && bia.eu()->inventory()->gold == 40 &&
               cris.eu()->inventory()->gold == 90;
    })) << "Bia " << bia.eu()->inventory()->gold << ", Cris " << cris.eu()->inventory()->gold;
}

}  // namespace

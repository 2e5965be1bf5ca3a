// The trade window in a running solo game: scripted trade portraits arrive
// on the tree's real `Rede` as the mirror delivers them, the player's door
// writes down what the window asks, and the window is driven by real mouse
// and key events through the `Gui`.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/weak_ref.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/spin_box.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_data.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/troca.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/menu_do_jogador.hpp"
#include "src/ui/hud/painel_de_troca.hpp"
#include "src/ui/seletor_quantidade.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"
#include "tests/src/ui/hud/porta_que_anota.hpp"

namespace {

using engine::InputEvent;
using engine::Variant;
using engine::Vector2;
using Estado = PainelDeTroca::Estado;

// One offer line, in the shape shared by the portraits and the "troca_oferecer" requests, so the
// same helper builds both what arrives and what the tests expect to be sent.
Variant linha(const std::string& item, int64_t q) { return Variant{{"item", item}, {"quantidade", q}}; }

// A "troca_estado" reply as the server spreads its portrait.
Variant retrato(int64_t revisao, Variant meus = Variant::array(), int64_t meu_ouro = 0,
                Variant dele = Variant::array(), int64_t ouro_dele = 0, bool confirmei = false,
                bool confirmou = false) {
    // The defaults describe a fresh trade: both sides empty, no gold, nobody confirmed. Partner
    // and phase are fixed here; a test that needs another partner overwrites the key on the
    // returned value.
    return Variant{{"o_que", "troca_estado"}, {"revisao", revisao},  {"fase", 1},
                   {"com", "Bia"},            {"meus_itens", meus},  {"meu_ouro", meu_ouro},
                   {"itens_dele", dele},      {"ouro_dele", ouro_dele}, {"confirmei", confirmei},
                   {"confirmou", confirmou}};
}

// Text counts only when the whole of it is an integer: spaces around it and a leading plus are
// accepted, while "12abc" gives 0 and not 12. Results stay between 0 and Troca::QUANTIDADE_MAXIMA.
// The long digit strings do not fit in an int64_t, so they show that overflow ends at the maximum
// for positive text and at 0 for negative text, without wrapping round.
TEST(OuroDaTroca, o_campo_le_so_numeros_inteiros_e_nunca_passa_do_maior) {
    const struct {
        const char* texto;
        int64_t ouro;
    } casos[] = {
        {"250", 250},
        {"  250 ", 250},
        {"+7", 7},
        {"-5", 0},
        {"12.5", 0},
        {"1e3", 0},
        {"abc", 0},
        {"12abc", 0},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"2147483647", Troca::QUANTIDADE_MAXIMA},
        {"2147483648", Troca::QUANTIDADE_MAXIMA},
        {"9223372036854775808", Troca::QUANTIDADE_MAXIMA},
        {"123456789012345678901234567890", Troca::QUANTIDADE_MAXIMA},
        {"-123456789012345678901234567890", 0},
    };
    // The trace prints the text of the failing row, since the expectation alone would show just
    // two numbers.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(PainelDeTroca::ouro_do_texto(c.texto), c.ouro);
    }
}

// Two offers are the same when they hold the same items with the same quantities, whatever the
// order. The unequal rows each change one thing: a quantity, the number of lines, or the item.
TEST(OuroDaTroca, ofertas_iguais_em_qualquer_ordem) {
    using L = std::vector<PainelDeTroca::Linha>;
    const struct {
        L a, b;
        bool iguais;
    } casos[] = {
        {{}, {}, true},
        {{{"bone", 2}, {"rat_tail", 1}}, {{"rat_tail", 1}, {"bone", 2}}, true},
        {{{"bone", 2}}, {{"bone", 3}}, false},
        {{{"bone", 2}}, {{"bone", 2}, {"rat_tail", 1}}, false},
        {{{"bone", 2}}, {{"rat_tail", 2}}, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PainelDeTroca::mesmas_linhas(c.a, c.b), c.iguais);
    }
}

// Joins the running game to a gtest fixture. Tests push portraits in through `chega`, act through
// the mouse and key helpers, then read the outcome from the window and from the recorded requests,
// notices and modal changes.
struct NaTroca : ::testing::Test, teste::JogoComHud {
    // The order matters: `comecar` must succeed before `jogador` and `hud` are used, and the door
    // must be in place before a portrait can make the window ask for something. A failed assertion
    // here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(comecar({800, 600}));
        auto porta_nova = std::make_unique<teste::PortaQueAnota>();
        // The address is taken before the move, because the unique_ptr is null afterwards. The
        // player owns the door from then on, and the fixture just looks at it.
        porta = porta_nova.get();
        jogador->usar_pedidos(std::move(porta_nova));
        rede = Rede::de(*hud);
        ASSERT_NE(rede, nullptr);
        janela = hud->painel_de_troca();
        ASSERT_NE(janela, nullptr);
        EventBus* bus = EventBus::de(*hud);
        // Both signals are connected after the game has started, so the lists hold what happens
        // from here on and tests can compare them whole.
        bus->aviso_pedido.connect([this](const std::string& t) { avisos.push_back(t); });
        bus->ui_modal_changed.connect([this](bool m) { modais.push_back(m); });
        InventoryComponent* mochila = jogador->inventory();
        // Each filled slot loses its full quantity, so what the game starts with cannot add cells
        // or shift slots. After this, the first item given by a test sits in slot 0 and the second
        // in slot 1.
        for (int64_t i = 0; i < mochila->capacidade(); ++i) {
            if (const ItemStack* s = mochila->slot_at(i); s && !s->empty()) {
                mochila->remove_at(i, s->quantity);
            }
        }
    }
    std::shared_ptr<const ItemData> item(const std::string& id) { return Definitions::of(p.tree).items().item(id); }
    // ASSERT_NE returns from this helper alone: an unknown id marks the test as failed and adds
    // nothing, but the calling test goes on.
    void dar(const std::string& id, int64_t q) {
        ASSERT_NE(item(id), nullptr) << id;
        jogador->inventory()->add(item(id), q);
    }
    // A portrait takes the same signal that the window listens to, and one step of the game
    // follows, so the tree has had its turn before the test looks at it or clicks.
    void chega(const Variant& r) {
        rede->social_respondeu.emit(r);
        p.passos(1);
    }
    // Press and release land on the same point, which makes a whole click and leaves no button
    // held down for the next event.
    void clicar(Vector2 onde) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    // Clicks the middle of the control in screen coordinates: at (100, 40) with size 60 by 20 the
    // point is (130, 50). A hidden control fails the test and no click is sent, as the click would
    // land on whatever else is there.
    void clicar(const engine::Control& c) {
        ASSERT_TRUE(c.is_visible_in_tree());
        clicar(c.get_global_rect().position + c.get_size() * 0.5);
    }
    void tecla(int scancode) {
        p.hub->feed(InputEvent::key(scancode, true));
        p.hub->feed(InputEvent::key(scancode, false));
    }
    // Typed text carries no target, so the field must have the focus first; the tests click it
    // before they type.
    void digitar(const std::string& texto) { p.hub->feed(InputEvent::typed(texto)); }
    // The backpack cell showing `id`.
    engine::Control* celula_de(const std::string& id) {
        // Cells are matched by how their tooltip begins, because the quantity comes after the
        // name. The name goes through the locale in the same way as the window's text. The result
        // is null when no cell matches, and callers dereference it at once, so the item must be in
        // the backpack and a portrait must have arrived first.
        for (int i = 0; i < janela->celulas_da_mochila(); ++i) {
            engine::Control* c = janela->celula_da_mochila(i);
            if (c->get_tooltip_text().starts_with(UiLocale::resource_text(item(id).get(), "display_name",
                                                                          item(id)->display_name))) {
                return c;
            }
        }
        return nullptr;
    }
    SeletorQuantidade* dialogo() const {
        // A closed dialog may stay in the tree until the end of the step, so one already queued
        // for deletion counts as gone. The result is null when no dialog is open.
        for (engine::Node* n : janela->find_children("*", false)) {
            if (auto* d = dynamic_cast<SeletorQuantidade*>(n); d && !d->is_queued_for_deletion()) {
                return d;
            }
        }
        return nullptr;
    }
    // The social requests of kind `o_que`, in order.
    std::vector<Variant> pedidos(const std::string& o_que) const {
        // The door records every social request in one list. Filtering by kind lets a test count
        // offers without the confirmations in between, and an empty result means that none was
        // sent.
        std::vector<Variant> achados;
        for (const Variant& v : porta->sociais) {
            if (engine::read_text(v, "o_que") == o_que) {
                achados.push_back(v);
            }
        }
        return achados;
    }
    Variant oferta(Variant itens, int64_t ouro) const {
        return Variant{{"o_que", "troca_oferecer"}, {"itens", std::move(itens)}, {"ouro", ouro}};
    }

    // None of these three pointers owns its object. `porta` belongs to the player, while `rede`
    // and `janela` live in the game's tree.
    teste::PortaQueAnota* porta = nullptr;
    Rede* rede = nullptr;
    PainelDeTroca* janela = nullptr;
    std::vector<std::string> avisos;
    // One entry for each change the window announces: true when it opens, false when it closes.
    std::vector<bool> modais;
};

// Follows one trade from hidden to editing, confirmed, sending, editing again and hidden. The
// window moves to confirmed only when a portrait says so, but to sending by itself as soon as an
// offer leaves.
TEST_F(NaTroca, os_quatro_estados_seguem_os_retratos) {
    // Given before the first portrait, so that the backpack has a cell to click later on.
    dar("bone", 1);
    EXPECT_EQ(janela->estado(), Estado::OCULTO);
    EXPECT_FALSE(janela->aberto());

    // The first portrait opens the window, once.
    chega(retrato(1));
    EXPECT_EQ(janela->estado(), Estado::EDITANDO);
    EXPECT_EQ(janela->titulo()->get_text(), "Trade with Bia");
    EXPECT_FALSE(janela->botao_confirmar()->is_disabled());
    EXPECT_EQ(janela->botao_confirmar()->get_text(), "TEXT_CONFIRM_TRADE");
    EXPECT_EQ(janela->minha_confirmacao()->get_text(), "TEXT_WAITING_FOR_YOUR_CONFIRMATION");
    chega(retrato(1));
    EXPECT_EQ(modais, std::vector<bool>{true}) << "a visible window tells nobody again";

    // Confirming sends the revision shown; the button waits for the server.
    clicar(*janela->botao_confirmar());
    ASSERT_EQ(pedidos("troca_confirmar").size(), 1u);
    EXPECT_EQ(pedidos("troca_confirmar")[0], (Variant{{"o_que", "troca_confirmar"}, {"revisao", 1}}));
    EXPECT_TRUE(janela->botao_confirmar()->is_disabled());

    // The revision is still 1, because a confirmation does not change the offer; only `confirmei`
    // differs from the portrait before.
    chega(retrato(1, Variant::array(), 0, Variant::array(), 0, true, false));
    EXPECT_EQ(janela->estado(), Estado::CONFIRMADO);
    EXPECT_TRUE(janela->botao_confirmar()->is_disabled());
    EXPECT_EQ(janela->botao_confirmar()->get_text(), "TEXT_CONFIRMED_WAITING");
    EXPECT_EQ(janela->minha_confirmacao()->get_text(), "UI_CONFIRMED");
    EXPECT_EQ(janela->confirmacao_dele()->get_text(), "TEXT_WAITING_FOR_CONFIRMATION");

    // Edits still work after confirming: the change is sent and waited for.
    clicar(*celula_de("bone"));
    EXPECT_EQ(janela->estado(), Estado::ENVIANDO);
    EXPECT_EQ(janela->ajuda()->get_text(), "TEXT_UPDATING_OFFER");
    EXPECT_TRUE(janela->botao_confirmar()->is_disabled());
    ASSERT_EQ(pedidos("troca_oferecer").size(), 1u);
    EXPECT_EQ(pedidos("troca_oferecer")[0], oferta(Variant::array({linha("bone", 1)}), 0));
    // While it travels, edits and the confirm button do nothing.
    clicar(*janela->minha_celula(0));
    // `confirmar` is called directly because a click on a disabled button would prove just that
    // the button is off. The window itself must refuse while an offer is on its way.
    janela->confirmar();
    // The two are the confirmation and the offer sent above. Neither attempt made during the wait
    // has added a third.
    EXPECT_EQ(porta->sociais.size(), 2u);

    // The server's answer: a new revision, both confirmations reset, and the
    // other side's offer with its gold grouped by thousands.
    chega(retrato(2, Variant::array({linha("bone", 1)}), 0, Variant::array({linha("rat_tail", 4)}), 12500, false,
                  true));
    EXPECT_EQ(janela->estado(), Estado::EDITANDO);
    EXPECT_FALSE(janela->botao_confirmar()->is_disabled());
    EXPECT_EQ(janela->ajuda()->get_text(), "TEXT_CHANGING_THE_OFFER_RESETS_BOTH_CONFIRMATIONS");
    EXPECT_EQ(janela->ouro_dele()->get_text(), "12,500");
    EXPECT_EQ(janela->confirmacao_dele()->get_text(), "UI_CONFIRMED");
    // The second child of a cell is its quantity label. If it were some other control the cast
    // would give null and the next line would crash.
    const auto* quantidade = dynamic_cast<const engine::Label*>(janela->celula_dele(0)->get_child(1));
    EXPECT_EQ(quantidade->get_text(), "×4");
    EXPECT_EQ(janela->celula_dele(0)->get_tooltip_text(), "Rat Tail ×4");
    EXPECT_TRUE(janela->celula_dele(1)->get_tooltip_text().empty()) << "an empty cell";
    EXPECT_EQ(janela->minha_celula(0)->get_tooltip_text(),
              "Bone ×1\n" + UiLocale::text("TEXT_CLICK_TO_ADJUST_QUANTITY_0_REMOVES"));

    // The end of the trade hides the window and forgets the own offer.
    chega(Variant{{"o_que", "troca_fim"}, {"porque", "TEXT_TRADE_CANCELED"}});
    EXPECT_EQ(janela->estado(), Estado::OCULTO);
    EXPECT_TRUE(janela->minhas_linhas().empty());
    // One opening and one closing in the whole trade, although several portraits arrived in
    // between.
    EXPECT_EQ(modais, (std::vector<bool>{true, false}));
    // The reason travels as a text key and the player reads its translation.
    EXPECT_EQ(avisos, std::vector<std::string>{"Trade canceled."});
}

TEST_F(NaTroca, um_item_unico_e_um_item_que_acabou_entram_e_saem_sem_dialogo) {
    dar("bone", 1);
    dar("rat_tail", 3);
    chega(retrato(1));
    clicar(*celula_de("bone"));
    EXPECT_EQ(dialogo(), nullptr) << "one bone: nothing to choose";
    ASSERT_EQ(pedidos("troca_oferecer").size(), 1u);
    EXPECT_EQ(pedidos("troca_oferecer")[0], oferta(Variant::array({linha("bone", 1)}), 0));

    // The rat tails went away after they were offered: a click removes them.
    jogador->inventory()->remove_at(1, 3);
    ASSERT_EQ(jogador->inventory()->count_of(item("rat_tail").get()), 0);
    // The server still lists the 3 rat tails. This newer portrait also ends the wait for the first
    // offer, without which the click below would be ignored.
    chega(retrato(2, Variant::array({linha("bone", 1), linha("rat_tail", 3)})));
    EXPECT_EQ(janela->celulas_da_mochila(), 1) << "the backpack follows the portraits";
    clicar(*janela->minha_celula(1));
    EXPECT_EQ(dialogo(), nullptr);
    ASSERT_EQ(pedidos("troca_oferecer").size(), 2u);
    // An offer replaces the whole list, so an item is removed by sending the remaining lines
    // without it.
    EXPECT_EQ(pedidos("troca_oferecer")[1], oferta(Variant::array({linha("bone", 1)}), 0));
}

TEST_F(NaTroca, o_setimo_item_avisa_e_o_sexto_ainda_muda_de_quantidade) {
    const std::vector<std::string> ids = {"bone", "rat_tail", "bat_wing", "orc_tusk", "wolf_pelt", "spider_silk"};
    Variant seis = Variant::array();
    for (const std::string& id : ids) {
        // Two of each are held and one is offered, which leaves room to raise the quantity from 1
        // to 2 further down.
        dar(id, 2);
        seis.push_back(linha(id, 1));
    }
    dar("slime_gel", 1);
    chega(retrato(4, seis));
    // Six item types are already offered, so a seventh is refused in the window itself: the player
    // gets a notice, nothing is sent and the offer keeps its six lines.
    clicar(*celula_de("slime_gel"));
    EXPECT_EQ(avisos, std::vector<std::string>{"The offer accepts up to 6 item types."});
    EXPECT_TRUE(pedidos("troca_oferecer").empty());
    EXPECT_EQ(janela->minhas_linhas().size(), 6u);

    // Choosing the quantity already offered sends nothing.
    clicar(*janela->minha_celula(5));
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_EQ(dialogo()->valor(), 1);
    clicar(*dynamic_cast<engine::Control*>(dialogo()->find_child("Confirm", true)));
    // Lets the answered dialog leave the tree before the same cell is clicked again.
    p.passos(1);
    EXPECT_TRUE(pedidos("troca_oferecer").empty());
    EXPECT_EQ(janela->estado(), Estado::EDITANDO);

    // Raising one of the six offered items goes out, in place.
    clicar(*janela->minha_celula(5));
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_EQ(dialogo()->campo().get_min(), 0.0) << "0 removes an offered item";
    dialogo()->campo().set_value(2);
    clicar(*dynamic_cast<engine::Control*>(dialogo()->find_child("Confirm", true)));
    ASSERT_EQ(pedidos("troca_oferecer").size(), 1u);
    // The expected list is a copy of the six with just index 5 raised from 1 to 2. The changed
    // item must keep its place and the other lines must go out unchanged.
    Variant esperada = seis;
    esperada[5]["quantidade"] = 2;
    EXPECT_EQ(pedidos("troca_oferecer")[0], oferta(esperada, 0));
}

// The same reading rule as in `ouro_do_texto`, this time through the real field: text that is no
// integer offers 0 gold, and a number that is too large offers the maximum.
TEST_F(NaTroca, o_campo_do_ouro_oferece_o_que_le) {
    const struct {
        const char* texto;
        int64_t ouro;
    } casos[] = {
        {"-5", 0}, {"12.5", 0}, {"abc", 0}, {"   ", 0}, {"", 0},
        {"123456789012345678901234567890", Troca::QUANTIDADE_MAXIMA}, {"40", 40},
    };
    int64_t revisao = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        engine::LineEdit& campo = *janela->campo_do_ouro();
        // Out of the field (which sends it once more), so the portrait writes it.
        campo.release_focus();
        // Cleared after the focus is released, because leaving the field may itself send an offer
        // that belongs to the case before.
        porta->sociais.clear();
        // The server last saw 5, so every case differs from the received copy.
        chega(retrato(revisao++, Variant::array(), 5));
        EXPECT_EQ(campo.get_text(), "5");
        clicar(campo);
        // Emptied first so that the typed text stands alone; otherwise the digits could join the 5
        // written by the portrait.
        campo.set_text("");
        digitar(c.texto);
        tecla(engine::keys::RETURN);
        ASSERT_FALSE(porta->sociais.empty());
        EXPECT_EQ(porta->sociais.back(), oferta(Variant::array(), c.ouro));
        EXPECT_EQ(janela->estado(), Estado::ENVIANDO);
    }
}

TEST_F(NaTroca, o_ouro_digitado_e_confirmar_mandam_so_a_oferta) {
    chega(retrato(3));
    clicar(*janela->campo_do_ouro());
    digitar("40");
    // Pressing the button also takes the focus from the field. The gold goes from 0 to 40, so this
    // one press must not confirm revision 3 as well, whose portrait still had no gold.
    clicar(*janela->botao_confirmar());
    ASSERT_EQ(porta->sociais.size(), 1u);
    EXPECT_EQ(porta->sociais[0], oferta(Variant::array(), 40)) << "the changed offer, not the confirmation";

    // On the new portrait the same press confirms; the gold already offered
    // is not sent again.
    chega(retrato(4, Variant::array(), 40));
    clicar(*janela->campo_do_ouro());
    // The field holds 40 and the portrait says 40, so Return finds nothing to send. The count
    // stays at 1 and the window stays in editing, ready for the confirmation.
    tecla(engine::keys::RETURN);
    EXPECT_EQ(porta->sociais.size(), 1u);
    EXPECT_EQ(janela->estado(), Estado::EDITANDO);
    clicar(*janela->botao_confirmar());
    ASSERT_EQ(porta->sociais.size(), 2u);
    EXPECT_EQ(porta->sociais[1], (Variant{{"o_que", "troca_confirmar"}, {"revisao", 4}}));
}

// A portrait writes the gold field only while the player is not in it. Here one arrives with 10
// gold while "77" is being typed, and the typed text has to survive.
TEST_F(NaTroca, um_retrato_durante_a_digitacao_guarda_o_texto) {
    chega(retrato(1, Variant::array(), 10));
    engine::LineEdit& campo = *janela->campo_do_ouro();
    clicar(campo);
    campo.set_text("");
    digitar("77");
    chega(retrato(2, Variant::array(), 10, Variant::array({linha("bone", 1)})));
    EXPECT_EQ(campo.get_text(), "77");
    // Typing alone sends nothing; the offer waits until the field is left or Return is pressed.
    EXPECT_TRUE(porta->sociais.empty());
    // Leaving the field sends what it holds.
    tecla(engine::keys::TAB);
    ASSERT_EQ(porta->sociais.size(), 1u);
    EXPECT_EQ(porta->sociais[0], oferta(Variant::array(), 77));
}

TEST_F(NaTroca, o_cancelar_fecha_primeiro_o_dialogo_de_quantidade) {
    // Five bones, since a single one would go straight into the offer without a dialog.
    dar("bone", 5);
    chega(retrato(1));
    clicar(*celula_de("bone"));
    ASSERT_NE(dialogo(), nullptr);
    // The first Escape goes to the dialog alone: the trade stays open and no request leaves. The
    // second one reaches the window and cancels the trade.
    tecla(engine::keys::ESCAPE);
    p.passos(1);
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_TRUE(janela->aberto());
    EXPECT_TRUE(porta->sociais.empty());

    tecla(engine::keys::ESCAPE);
    EXPECT_FALSE(janela->aberto()) << "closed at once, before the server's end";
    ASSERT_EQ(porta->sociais.size(), 1u);
    EXPECT_EQ(porta->sociais[0], (Variant{{"o_que", "troca_cancelar"}}));
    EXPECT_EQ(modais, (std::vector<bool>{true, false}));

    // A dialog still open when the trade ends goes with the window, and its
    // answer never reaches the next trade.
    chega(retrato(5));
    clicar(*celula_de("bone"));
    ASSERT_NE(dialogo(), nullptr);
    // A weak reference, because the dialog is destroyed along with the trade. A plain pointer
    // would dangle here, while this one reads as null once the node is gone.
    const engine::WeakRef<engine::Node> velho = dialogo();
    chega(Variant{{"o_que", "troca_feita"}});
    EXPECT_EQ(velho.get(), nullptr);
    EXPECT_EQ(avisos.back(), "TEXT_TRADE_COMPLETE");
}

TEST_F(NaTroca, um_clique_numa_figura_com_a_janela_aberta_nao_abre_o_menu) {
    Monster* outro = nullptr;
    // Any figure will do for the click, so the first monster found in the group is taken.
    for (engine::Node* n : p.tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
        if ((outro = dynamic_cast<Monster*>(n))) {
            break;
        }
    }
    ASSERT_NE(outro, nullptr);
    EventBus& bus = *EventBus::de(*hud);
    chega(Variant{{"o_que", "troca_convite"}, {"de", "Bia"}});
    // The first portrait also puts away the invitation that came just before it, as the trade has
    // now begun.
    chega(retrato(1));
    EXPECT_FALSE(hud->convite_de_troca()->is_visible());
    // The signal is emitted directly, so it arrives although the window is open. The check is
    // therefore on who handles it, not on whether the mouse can reach the figure.
    bus.jogador_clicado.emit(outro, 77, {200, 200});
    EXPECT_FALSE(hud->menu_do_jogador()->aberto());
    EXPECT_TRUE(pedidos("quem").empty());

    chega(Variant{{"o_que", "troca_fim"}});
    // The same signal after the end of the trade does open the menu and asks "quem" once, which
    // proves that the silence above came from the open window.
    bus.jogador_clicado.emit(outro, 77, {200, 200});
    EXPECT_TRUE(hud->menu_do_jogador()->aberto());
    EXPECT_EQ(pedidos("quem").size(), 1u);
}

class PinturaDaTroca : public ::testing::TestWithParam<engine::Vector2i> {};

// Takes pictures of the window while editing and when both sides have confirmed, once for each
// screen size. The expectations just make sure that the window is in the right state before each
// picture.
TEST_P(PinturaDaTroca, editando_e_confirmada) {
    const engine::Vector2i tela = GetParam();
    teste::JogoComHud f;
    ASSERT_TRUE(f.comecar(tela, true)) << f.p.erro;
    ItemRegistry& itens = Definitions::of(f.p.tree).items();
    InventoryComponent& mochila = *f.jogador->inventory();
    // Seven of each covers the offer below, which takes 5 potions and 2 scales, and fills the
    // backpack side with several cells.
    for (const char* id : {"hp_potion", "bone", "wolf_pelt", "spider_silk", "dragon_scale", "ectoplasm"}) {
        mochila.add(itens.item(id), 7);
    }
    Rede& rede = *Rede::de(*f.hud);
    PainelDeTroca& janela = *f.hud->painel_de_troca();
    const Variant meus = Variant::array({linha("hp_potion", 5), linha("dragon_scale", 2)});
    const Variant dele = Variant::array({linha("great_mana_potion", 3), linha("golden_scarab", 1),
                                         linha("shadow_essence", 12), linha("troll_hide", 4)});
    Variant r = retrato(3, meus, 150, dele, 2400);
    r["com"] = "Morgath";
    rede.social_respondeu.emit(r);
    f.p.passos(2);
    ASSERT_TRUE(janela.aberto());
    f.foto("troca_editando", tela);

    // The portrait is changed in place, so both pictures show the same offers and differ just by
    // the confirmations. The revision still rises from 3 to 4.
    r["revisao"] = 4;
    r["confirmei"] = true;
    r["confirmou"] = true;
    rede.social_respondeu.emit(r);
    f.p.passos(2);
    EXPECT_EQ(janela.estado(), Estado::CONFIRMADO);
    f.foto("troca_confirmada", tela);
}

// The name generator turns each size into a suffix such as "800x600", so a failing run names its
// screen instead of an index.
INSTANTIATE_TEST_SUITE_P(Telas, PinturaDaTroca, ::testing::Values(engine::Vector2i{800, 600}, engine::Vector2i{1280, 720}),
                         [](const auto& caso) { return std::to_string(caso.param.x) + "x" + std::to_string(caso.param.y); });

}  // namespace

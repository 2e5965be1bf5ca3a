/*
 * Drives the bank and shop panels of a running game window: the tests emit talk events on its
 * event bus, click the panels' controls, and read back gold, stacks and messages. One fixture
 * empties the backpack and records modal changes; a second builds on it and talks to the merchant,
 * so its tests begin with the shop showing. Panels and tests work on the same backpack and vault
 * objects, which is why a test sets balances or stacks directly, clicks, and then checks both the
 * component and what the panel shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/label.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/npc_data.hpp"
#include "src/core/shop_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/ui/town/bank_panel.hpp"
#include "src/ui/town/shop_panel.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/world/game_map/game_map.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"

namespace {

class Cidade : public ::testing::Test {
protected:
    Cidade() {
        banco = j.main->banco();
        loja = j.main->loja();
        mochila = j.jogador->inventory();
        cofre = j.jogador->bank();
        // Tests address slots by index and expect the first item they add in slot 0, so whatever
        // the character starts with is removed. Gold is not touched here.
        for (int64_t i = 0; i < mochila->capacidade(); ++i) {
            if (const ItemStack* s = mochila->slot_at(i); s && !s->empty()) {
                mochila->remove_at(i, s->quantity);
            }
        }
        bus = EventBus::de(*j.main);
        // Keeps the announcements in the order they were emitted, which lets a test check that the
        // closings come before the opening.
        bus->ui_modal_changed.connect([this](bool aberto) { modais.push_back(aberto); });
    }
    std::shared_ptr<const ItemData> item(std::string_view id) { return Definitions::of(j.p.tree).items().item(id); }
    Npc* npc(const char* nome) { return j.p.mapa()->get_node_as<Npc>(nome); }
    // Writes backpack and vault out as one string, so a single comparison shows whether a click
    // changed either of them.
    std::string posses() const {
        return engine::dump_json(engine::Variant{{"mochila", mochila->to_save()}, {"cofre", cofre->to_save()}});
    }

    // Stays the first member: it is built before the constructor body uses it, and the raw
    // pointers below are taken from it and own nothing.
    teste::JanelaDeJogo j;
    BankPanel* banco = nullptr;
    ShopPanel* loja = nullptr;
    InventoryComponent* mochila = nullptr;
    BankComponent* cofre = nullptr;
    EventBus* bus = nullptr;
    std::vector<bool> modais;
};

TEST_F(Cidade, the_banker_opens_the_bank_after_closing_both_panels_and_interact_closes_it) {
    ASSERT_NE(banco, nullptr);
    ASSERT_NE(loja, nullptr);
    EXPECT_EQ(loja->titulo()->get_text(), "UI_SHOP") << "before the first opening";
    bus->npc_interacted.emit(npc("Mercador"), j.jogador);
    EXPECT_TRUE(loja->aberto());
    EXPECT_EQ(loja->titulo()->get_text(), "GENERAL STORE");
    // Two closings are announced before the opening, even though no panel was open yet.
    EXPECT_EQ(modais, (std::vector<bool>{false, false, true}));
    modais.clear();
    bus->npc_interacted.emit(npc("Banqueiro"), j.jogador);
    EXPECT_FALSE(loja->aberto()) << "the shop closes before the bank opens";
    EXPECT_TRUE(banco->aberto());
    EXPECT_EQ(modais, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(loja->titulo()->get_text(), "GENERAL STORE") << "the last shop's name stays while closed";

    // The interact key closes the panel and is not taken for a new talk.
    modais.clear();
    EXPECT_TRUE(j.acao(Acoes::INTERACT));
    EXPECT_FALSE(banco->aberto());
    EXPECT_EQ(modais, (std::vector<bool>{false}));
    // Opened without a banker this time, to show that the cancel key closes it as well.
    banco->open();
    j.acao(Acoes::UI_CANCEL);
    EXPECT_FALSE(banco->aberto());
}

TEST_F(Cidade, the_banks_moves_on_the_authority) {
    banco->open();
    // The two balances before the click, the button to press, and what must follow. An amount of
    // -1 asks for everything: with 999 carried, that row deposits 999 and leaves 0.
    struct Caso {
        const char* nome;
        int64_t carregado;
        int64_t guardado;
        bool depositar;
        int64_t quantia;
        const char* mensagem;
        bool ok;
        int64_t carregado_depois;
    };
    const Caso casos[] = {
        {"1000 with 999 carried", 999, 0, true, 1000, "Not enough gold.", false, 999},
        {"all with none carried", 0, 0, true, -1, "Not enough gold.", false, 0},
        {"100 of 999", 999, 0, true, 100, "Deposited 100 gold.", true, 899},
        {"all of 999", 999, 0, true, -1, "Deposited 999 gold.", true, 0},
        {"1000 with 500 banked", 0, 500, false, 1000, "Insufficient balance.", false, 0},
        {"all of 500 banked", 0, 500, false, -1, "Withdrew 500 gold.", true, 500},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears what the previous row left and sets up this one. The vault's gold is withdrawn
        // before the second spend, or it would stay in the balance. For the row with 500 banked,
        // 500 is added, deposited, and then 0 is added, which ends at 0 carried and 500 stored.
        mochila->spend_gold(mochila->gold);
        mochila->add_gold(c.carregado);
        cofre->withdraw_gold(mochila, cofre->gold);
        mochila->spend_gold(mochila->gold);
        mochila->add_gold(c.guardado);
        cofre->deposit_gold(mochila, c.guardado);
        mochila->add_gold(c.carregado);
        j.clicar(*banco->botao_de_ouro(c.depositar, c.quantia));
        EXPECT_EQ(banco->mensagem(), c.mensagem);
        EXPECT_EQ(banco->mensagem_ok(), c.ok);
        EXPECT_EQ(mochila->gold, c.carregado_depois);
        // The label is compared as well as the component, so a move that changed the gold without
        // repainting the panel would fail.
        EXPECT_EQ(banco->carregado()->get_text(), UiKit::amount(c.carregado_depois));
    }
}

// Closed, the bank does not repaint on each change of the backpack; it
// shows what is carried when it opens, and follows changes while open.
TEST_F(Cidade, the_bank_shows_what_is_carried_when_it_opens) {
    mochila->spend_gold(mochila->gold);
    // Opening and closing first lets the panel paint a balance of 0, so the 250 expected later has
    // to come from the second opening.
    banco->open();
    banco->close();
    mochila->add_gold(250);
    banco->open();
    EXPECT_EQ(banco->carregado()->get_text(), UiKit::amount(250));
    mochila->add_gold(50);
    EXPECT_EQ(banco->carregado()->get_text(), UiKit::amount(300));
}

TEST_F(Cidade, a_stack_moves_whole_or_in_part_and_only_a_left_press_acts) {
    banco->open();
    mochila->add(item("bone"), 7);
    j.quadros(1);
    const std::string antes = posses();
    j.clicar(*banco->caixa_da_mochila(0), engine::MouseButton::RIGHT);
    j.soltar(engine::Vector2{}, engine::MouseButton::LEFT);
    // Slot 3 is empty, because the bones are the only stack in the backpack and lie in slot 0.
    j.clicar(*banco->caixa_da_mochila(3));
    EXPECT_EQ(posses(), antes) << "a right click, a stray release and an empty slot do nothing";

    // A vault with room for only 4 more bones takes 4 and leaves 3.
    const int64_t maximo = item("bone")->max_stack;
    engine::Variant cheio = engine::Variant::array();
    // Rings occupy each slot after the first, so the 3 bones that do not fit the stack have no
    // free slot to start a new one in.
    for (int64_t i = 0; i < cofre->slot_count; ++i) {
        cheio.push_back(engine::Variant{{"id", i == 0 ? "bone" : "copper_ring"}, {"qtd", i == 0 ? maximo - 4 : 1}});
    }
    cofre->from_save(engine::Variant{{"gold", 0}, {"slots", cheio}});
    j.clicar(*banco->caixa_da_mochila(0));
    EXPECT_EQ(mochila->slot_at(0)->quantity, 3);
    EXPECT_EQ(cofre->slot_at(0)->quantity, maximo);
    EXPECT_EQ(banco->mensagem(), "") << "a partial move is a success";

    // A saved vault longer than 40 slots shows every slot.
    cheio.push_back(engine::Variant{{"id", "copper_ring"}, {"qtd", 1}});
    // With the extra ring and these seven nulls, the saved list is eight entries longer than the
    // vault it was built from.
    for (int i = 0; i < 7; ++i) {
        cheio.push_back(nullptr);
    }
    cofre->from_save(engine::Variant{{"gold", 0}, {"slots", cheio}});
    // Shows that loading really enlarged the vault; without it the next comparison would also hold
    // for a vault cut back to its first size.
    ASSERT_GT(cofre->slot_count, BankComponent::SLOTS_INICIAIS);
    EXPECT_EQ(banco->caixas_do_cofre(), cofre->slot_count);
    j.clicar(*banco->caixa_do_cofre(1));
    EXPECT_EQ(banco->mensagem(), "") << "a withdrawn stack says nothing";
}

// The base constructor has already run, so the bus, the window and the emptied backpack are ready
// when the merchant is spoken to.
class Loja : public Cidade {
protected:
    Loja() {
        bus->npc_interacted.emit(npc("Mercador"), j.jogador);
        j.quadros(1);
    }
    // Empty stock entries have no row, so entries and rows are counted apart: in a stock of
    // potion, nothing, bag, the bag is entry 2 but row 1. An id that is not stocked gives null,
    // and the callers here use the result unchecked, so they must ask for stocked items.
    engine::Control* linha_de(std::string_view id) {
        const auto& estoque = loja->loja()->stock;
        for (std::size_t i = 0, r = 0; i < estoque.size(); ++i) {
            if (!estoque[i]) {
                continue;
            }
            if (estoque[i]->id == id) {
                return loja->linhas()[r];
            }
            ++r;
        }
        return nullptr;
    }
    // The buy button is the row's last child, whatever comes before it.
    engine::Control* comprar(std::string_view id) {
        return dynamic_cast<engine::Control*>(linha_de(id)->get_child(linha_de(id)->get_child_count() - 1));
    }
};

TEST_F(Loja, buys_one_unit_at_the_exact_price_and_names_a_shortfall) {
    ASSERT_TRUE(loja->aberto());
    const int64_t preco = loja->loja()->price_of(item("hp_potion").get());
    mochila->add_gold(preco - 1);
    j.clicar(*comprar("hp_potion"));
    EXPECT_EQ(loja->mensagem(), "You need 1 more gold.");
    EXPECT_EQ(mochila->count_of(item("hp_potion").get()), 0);
    // One coin brings the balance to exactly the price, so ending at 0 also proves that the
    // refused attempt cost nothing.
    mochila->add_gold(1);
    j.clicar(*comprar("hp_potion"));
    EXPECT_EQ(mochila->count_of(item("hp_potion").get()), 1);
    EXPECT_EQ(mochila->gold, 0);
    EXPECT_TRUE(loja->mensagem_ok());
    EXPECT_NE(loja->mensagem().find("for " + std::to_string(preco)), std::string::npos) << loja->mensagem();
    // The stock box buys too.
    mochila->add_gold(preco);
    j.clicar(*dynamic_cast<engine::Control*>(linha_de("hp_potion")->get_child(0)));
    EXPECT_EQ(mochila->count_of(item("hp_potion").get()), 2);
}

TEST_F(Loja, a_full_backpack_still_takes_what_joins_a_stack) {
    // Far more gold than needed, so that only lack of room can refuse a purchase.
    mochila->add_gold(100000);
    mochila->add(item("hp_potion"));
    // The loop ends only if the bags keep taking up new slots, so the filler must be an item that
    // does not pile up in one stack.
    while (mochila->used_slots() < mochila->capacidade()) {
        mochila->add(item("small_bag"));
    }
    const std::string antes = posses();
    j.clicar(*comprar("mana_potion"));
    EXPECT_EQ(loja->mensagem(), "Backpack full.");
    // Joins the potion added at the start, while the mana potion had neither a stack to join nor a
    // free slot.
    j.clicar(*comprar("hp_potion"));
    EXPECT_EQ(mochila->count_of(item("hp_potion").get()), 2);
    EXPECT_NE(posses(), antes);
}

TEST_F(Loja, sells_one_unit_per_click_and_colours_equipment_by_rarity) {
    mochila->add(item("bone"), 2);
    j.quadros(1);
    const int64_t paga = loja->loja()->payout_for(item("bone").get());
    j.clicar(*loja->caixa_da_mochila(0));
    EXPECT_EQ(mochila->slot_at(0)->quantity, 1);
    // Compares the whole balance with one payout, so it relies on the character starting without
    // gold.
    EXPECT_EQ(mochila->gold, paga);
    j.clicar(*loja->caixa_da_mochila(0));
    EXPECT_TRUE(!mochila->slot_at(0) || mochila->slot_at(0)->empty()) << "the last unit empties the slot";
    EXPECT_NE(loja->mensagem().find(std::to_string(paga)), std::string::npos);

    auto* nome_da_bolsa = dynamic_cast<engine::Label*>(linha_de("small_bag")->find_child("Nome"));
    auto* nome_da_pocao = dynamic_cast<engine::Label*>(linha_de("hp_potion")->find_child("Nome"));
    ASSERT_NE(nome_da_bolsa, nullptr);
    const auto* bolsa = dynamic_cast<const EquipmentData*>(item("small_bag").get());
    const std::string_view hex = EquipmentData::rarity_color(bolsa->rarity);
    // The colour is text of six hex digits, read two at a time in base 16: "FF8000" would give
    // 255, 128, 0.
    const engine::Color esperado = engine::Color::rgba8(static_cast<uint8_t>(std::stoi(std::string(hex.substr(0, 2)), nullptr, 16)),
                                                        static_cast<uint8_t>(std::stoi(std::string(hex.substr(2, 2)), nullptr, 16)),
                                                        static_cast<uint8_t>(std::stoi(std::string(hex.substr(4, 2)), nullptr, 16)));
    EXPECT_EQ(nome_da_bolsa->get_theme_color("font_color"), esperado);
    EXPECT_EQ(nome_da_pocao->get_theme_color("font_color"), UiKit::TEXT);
}

TEST_F(Loja, echoes_notices_only_while_it_shows) {
    bus->aviso_pedido.emit("TEXT_TRANSACTION_COMPLETE");
    EXPECT_EQ(loja->mensagem(), "Transaction complete.");
    // An echoed notice is not marked as a success, even when its text reports a completed
    // transaction.
    EXPECT_FALSE(loja->mensagem_ok());
    loja->close();
    // The panel stays closed for 200 frames before the second notice, and the message must then be
    // empty: neither the old text nor the new one may remain.
    j.quadros(200);
    bus->aviso_pedido.emit("TEXT_BACKPACK_FULL");
    EXPECT_EQ(loja->mensagem(), "");
}

}  // namespace

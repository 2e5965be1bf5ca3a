/*
 * Plays one signed-in player against a real server world and checks what each request changes,
 * what is answered and what reaches the store. The tests share the world fixture below: requests
 * go in as dictionaries through its helpers, and results are read back from the player's
 * components, from the messages sent to the peer, or from the saved character. Answers pile up
 * during a test, so counts of refusals and events are running totals until they are cleared. Shop
 * and bank operations need a conversation with the right character first. The tests of failed
 * writes compare possessions before and after, then mend the store to show that the same kind of
 * request can succeed.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/equipment_data.hpp"
#include "src/core/item_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "tests/src/rede/cena_do_servidor.hpp"

using cena_do_servidor::CenaDoServidor;
using engine::Variant;
using Passo = mundo_de_teste::ArquivosComFalhas::Passo;

namespace {

// Looks the expected answer up by its key, so that assertions are tied to which message was sent
// and not to its wording.
std::string fonte(const char* chave) { return UiLocale::source(chave); }

// The meaning of x depends on the type: a column for a walk, a target id for an attack, a slot for
// an ability. Types that need no argument go out with both numbers at 0.
Variant intencao(int tipo, int64_t x = 0, int64_t y = 0) { return Variant{{"tipo", tipo}, {"x", x}, {"y", y}}; }

// Sums over every slot because one item may lie in several stacks: stacks of 3 and 2 count as 5.
// Null and empty slots add 0, and they are tested first because the item is dereferenced next.
int64_t quantos(const InventoryComponent& mochila, std::string_view id) {
    int64_t n = 0;
    for (int64_t i = 0; i < mochila.capacidade(); ++i) {
        const ItemStack* s = mochila.slot_at(i);
        n += (s && !s->empty() && s->item->id == id) ? s->quantity : 0;
    }
    return n;
}

// Gives the first matching slot, or -1 when the item is not carried. The index holds only while
// the stack stays where it is, so look it up again after a change that may move it.
int64_t slot_de(const InventoryComponent& mochila, std::string_view id) {
    for (int64_t i = 0; i < mochila.capacidade(); ++i) {
        const ItemStack* s = mochila.slot_at(i);
        if (s && !s->empty() && s->item->id == id) {
            return i;
        }
    }
    return -1;
}

// A knight next to a merchant at (10, 10) and a banker at (10, 12), with
// gold, a few potions and the store working.
class Mundo {
public:
    // The peer has to be connected before the player is made for it. At (11, 11) the player is one
    // diagonal cell from both the merchant at (10, 10) and the banker at (10, 12), so either can
    // be spoken to without walking.
    Mundo() {
        peer = c.conectar();
        eu = c.jogador(peer, {11, 11});
        mercador = c.npc({10, 10}, "data/npcs/merchant", "Mercador");
        banqueiro = c.npc({10, 12}, "data/npcs/banker", "Banqueiro");
        // Gold and potions are added to whatever the character already holds. This is why the
        // tests read the balance and the count first instead of assuming 500 and 3.
        eu->inventory()->add_gold(500);
        eu->inventory()->add(c.item("hp_potion"), 3);
        // Nothing in the ability slots until a test puts something there.
        eu->loadout()->esvaziar(0);
        eu->loadout()->esvaziar(1);
        c.passo();
    }
    // The character is addressed by its node name, sent in the item field. A test calls this
    // before trading or banking, since those requests are refused while nobody has been spoken to.
    void falar_com(Npc* npc) {
        c.pedir(peer, Variant{{"npc_acao", "interagir"}, {"valor", 0}, {"item", npc->get_name()}});
    }
    // The value is an amount of gold when gold is moved, and a backpack slot when something is
    // sold or deposited. Slot requests send the item id as well, so that the server can tell
    // whether the slot still holds what the player meant.
    void npc(const std::string& acao, int64_t valor, const std::string& item = "") {
        c.pedir(peer, Variant{{"npc_acao", acao}, {"valor", valor}, {"item", item}});
    }
    // The index changes meaning with the action: a backpack slot for dropping, equipping and
    // using, an equipment slot for taking off, and the id of a drop for picking up.
    void item(const std::string& acao, int64_t indice, const std::string& item, int64_t quantidade = 1) {
        c.pedir(peer, Variant{{"item_acao", acao}, {"indice", indice}, {"item", item}, {"quantidade", quantidade}});
    }
    // Success texts such as TEXT_TRANSACTION_COMPLETE arrive in this same list, so this is the
    // last answer and not always a refusal. A request that is met with silence leaves the previous
    // answer here. The placeholder avoids calling back() on an empty vector.
    std::string ultima_recusa() const {
        const std::vector<std::string> r = c.recusas(peer);
        return r.empty() ? std::string("<nenhuma>") : r.back();
    }
    // The failure lasts over several requests, until curar() is called on the same files.
    void quebrar_a_loja() { c.m.arquivos->falhar(Passo::TROCAR, "personagens.json"); }

    // The pointers below refer to bodies made through this scene. The fixture does not free them
    // itself.
    CenaDoServidor c;
    int peer = 0;
    Player* eu = nullptr;
    Npc* mercador = nullptr;
    Npc* banqueiro = nullptr;
};

// --- walking, stopping, attacking

TEST(ServidorMundo, a_walk_to_a_cell_beyond_the_interest_radius_is_refused_before_any_route_search) {
    Mundo w;
    w.c.pedir(w.peer, intencao(Protocolo::ANDAR, 41, 11));  // 30 cells: walks
    EXPECT_GT(w.eu->input()->casas_no_caminho(), 0);
    // Stopping empties the path, so that the zeros checked after the next two walks show that
    // those walks were refused and are not covered by cells left from this one.
    w.c.pedir(w.peer, intencao(Protocolo::PARAR));
    EXPECT_EQ(w.eu->input()->casas_no_caminho(), 0);
    w.c.passos(10);  // the step under way ends
    // The last step may have carried the player away from (11, 11), so the distance of 31 is
    // measured from the cell where it really stopped.
    const Grid::Celula aqui = Grid::celula_logica_de(w.eu);
    w.c.pedir(w.peer, intencao(Protocolo::ANDAR, aqui.x + 31, aqui.y));
    EXPECT_EQ(w.eu->input()->casas_no_caminho(), 0);
    // The number still fits a signed 32-bit integer, whose limit is 2,147,483,647, so narrowing
    // would not turn it into a nearby cell.
    w.c.pedir(w.peer, intencao(Protocolo::ANDAR, 2'000'000'000, 11));
    EXPECT_EQ(w.eu->input()->casas_no_caminho(), 0);
}

TEST(ServidorMundo, an_attack_takes_a_target_within_thirty_cells_and_id_zero_stops_it) {
    Mundo w;
    // With the player in column 11, columns 41 and 42 are 30 and 31 cells away, one on each side
    // of the limit.
    Monster* a30 = w.c.monstro({41, 11});
    Monster* a31 = w.c.monstro({42, 11});
    w.c.passo();
    // The refused targets are tried while the player has none. After a valid attack, a refusal
    // that kept the old target would not show as null.
    w.c.pedir(w.peer, intencao(Protocolo::ATACAR, w.c.id_de(a31)));
    EXPECT_EQ(w.eu->combat()->target(), nullptr);
    w.c.pedir(w.peer, intencao(Protocolo::ATACAR, 99'999));  // nobody's id
    EXPECT_EQ(w.eu->combat()->target(), nullptr);
    w.c.pedir(w.peer, intencao(Protocolo::ATACAR, w.c.id_de(a30)));
    EXPECT_EQ(w.eu->combat()->target(), a30);
    // The walk gives the player a path to lose, since id 0 has to leave neither a target nor any
    // cells to walk.
    w.c.pedir(w.peer, intencao(Protocolo::ANDAR, 20, 11));
    w.c.pedir(w.peer, intencao(Protocolo::ATACAR, 0));
    EXPECT_EQ(w.eu->combat()->target(), nullptr);
    EXPECT_EQ(w.eu->input()->casas_no_caminho(), 0);

    // A hidden administrator's attack is ignored.
    w.eu->set_meta("admin_invisible", true);
    // This is the monster that was accepted above, so the flag is what makes the difference.
    w.c.pedir(w.peer, intencao(Protocolo::ATACAR, w.c.id_de(a30)));
    EXPECT_EQ(w.eu->combat()->target(), nullptr);
    EXPECT_TRUE(w.c.recusas(w.peer).empty()) << "no refusal of an attack is answered";
}

TEST(ServidorMundo, fields_of_the_wrong_type_refuse_the_request_without_an_exception) {
    Mundo w;
    const int64_t ouro = w.eu->inventory()->gold;
    // Text is not converted even when it reads as a number: "41" taken as 41 would start a walk,
    // and "10" taken as 10 would drop gold. A fraction such as 20.5 is not rounded to a cell
    // either. The checks after the loop would show such a conversion.
    const std::vector<Variant> pedidos = {
        Variant{{"tipo", "0"}, {"x", 41}, {"y", 11}},
        Variant{{"tipo", Protocolo::ANDAR}, {"x", "41"}, {"y", 11}},
        Variant{{"tipo", Protocolo::ANDAR}, {"x", 20.5}, {"y", 11}},
        Variant{{"tipo", Protocolo::HABILIDADE}, {"x", 0}, {"celula", "12,12"}},
        Variant{{"npc_acao", 7}, {"valor", 0}, {"item", ""}},
        Variant{{"npc_acao", "depositar_ouro"}, {"valor", "-1"}, {"item", ""}},
        Variant{{"item_acao", "gold"}, {"indice", 0}, {"item", ""}, {"quantidade", "10"}},
        Variant{{"item_acao", "usar"}, {"indice", Variant::array({0})}, {"item", "hp_potion"}},
        Variant{{"slots", "war_cry"}},
        Variant::array({1, 2}),
    };
    for (const Variant& p : pedidos) {
        EXPECT_NO_THROW(w.c.pedir(w.peer, p)) << p.dump();
    }
    EXPECT_EQ(w.eu->input()->casas_no_caminho(), 0);
    EXPECT_EQ(w.eu->inventory()->gold, ouro);
    // Malformed requests get no answer at all, unlike well-formed ones that the rules of the game
    // turn down.
    EXPECT_TRUE(w.c.recusas(w.peer).empty());
}

TEST(ServidorMundo, requests_beyond_the_budget_or_without_a_body_are_dropped_silently) {
    Mundo w;
    // This peer is connected but no player is made for it, so its request has nobody to act on.
    const int sem_corpo = w.c.conectar();
    w.c.rede->tratar_intencao(sem_corpo, intencao(Protocolo::HABILIDADE, 0));
    EXPECT_TRUE(w.c.eventos(sem_corpo).empty());
    // Eight in a burst are served; the ninth has no token.
    for (int i = 0; i < 9; ++i) {
        // Each served request on the emptied slot yields one refusal, so counting refusals counts
        // the requests served: nine go in and eight answers come out. The handler is called
        // directly, with no step between calls that could give the budget time to refill.
        w.c.rede->tratar_intencao(w.peer, intencao(Protocolo::HABILIDADE, 0));  // an empty slot: refused
    }
    EXPECT_EQ(w.c.recusas(w.peer).size(), static_cast<std::size_t>(Servidor::RAJADA));
}

// --- abilities

TEST(ServidorMundo, an_ability_names_slot_zero_or_one_and_its_refusal_goes_back_to_the_peer) {
    Mundo w;
    // Slots 2 and -1 do not exist and are dropped without an answer. Slot 1 exists but is empty,
    // and that does get a refusal.
    w.c.pedir(w.peer, intencao(Protocolo::HABILIDADE, 2));
    w.c.pedir(w.peer, intencao(Protocolo::HABILIDADE, -1));
    EXPECT_TRUE(w.c.recusas(w.peer).empty());
    w.c.pedir(w.peer, intencao(Protocolo::HABILIDADE, 1));  // nothing in it yet
    ASSERT_EQ(w.c.recusas(w.peer).size(), 1u);
    // Slots are counted from 0 in the request but from 1 in the text shown to the player, so slot
    // 1 is named as 2.
    EXPECT_NE(w.ultima_recusa().find('2'), std::string::npos) << w.ultima_recusa();

    // The slots are set by the peer, then a ground-aimed spell is fired at a cell.
    w.eu->stats()->level = 20;
    w.c.pedir(w.peer, Variant{{"slots", Variant::array({"ground_slam", "war_cry"})}});
    const LoadoutComponent::Peca no_zero = w.eu->loadout()->no_slot(0);
    ASSERT_TRUE(no_zero) << "the class offers ground_slam";
    // Mana is filled so that a lack of it cannot be what stops the spell.
    w.eu->stats()->mana = w.eu->stats()->max_mana();
    w.c.pedir(w.peer, Variant{{"tipo", Protocolo::HABILIDADE}, {"x", 0}, {"celula", engine::make_cell(12, 11)}});
    EXPECT_EQ(w.eu->magia_armada(), nullptr) << "the aimed spell is fired, not left armed";
    // The one refusal still listed is the earlier one for the empty slot, so setting the slots and
    // firing the spell added none.
    EXPECT_TRUE(w.c.recusas(w.peer).size() == 1u) << w.ultima_recusa();
}

// --- interaction and the merchant and bank

TEST(ServidorMundo, the_npc_path_resolves_only_to_a_character_below_the_current_map) {
    Mundo w;
    // The name has to match exactly. "./Mercador" and "Mercador//" would lead to the merchant if
    // the path were normalised, and they are refused like the paths that climb out of the map.
    for (const std::string caminho : {"../Mapas", "/root/Mundo/Jogador2", "Mercador/..", "./Mercador", "",
                                      "%Mercador", "Mercador//", "Base"}) {
        w.c.pedir(w.peer, Variant{{"npc_acao", "interagir"}, {"valor", 0}, {"item", caminho}});
        EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_MOVE_CLOSER_TO_THE_NPC_AND_SPEAK_AGAIN")) << caminho;
    }
    EXPECT_TRUE(w.c.eventos(w.peer, "npc").empty());
    w.falar_com(w.mercador);
    const std::vector<Variant> npc = w.c.eventos(w.peer, "npc");
    ASSERT_EQ(npc.size(), 1u);
    EXPECT_EQ(engine::read_text(npc[0], "caminho"), "Mercador");

    // The binary intent speaks to the nearest.
    w.c.pedir(w.peer, intencao(Protocolo::INTERAGIR));
    // The total grows from 1 to 2. Merchant and banker are equally far from (11, 11), so the test
    // checks that somebody answered and not which of them.
    EXPECT_EQ(w.c.eventos(w.peer, "npc").size(), 2u);
}

TEST(ServidorMundo, a_purchase_is_saved_and_answered_and_a_stale_or_far_merchant_refuses) {
    Mundo w;
    // The item and the merchant are both valid here. The missing conversation is what refuses the
    // purchase.
    w.npc("comprar", 0, "hp_potion");  // nobody spoken to yet
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_MOVE_CLOSER_TO_THE_NPC_AND_SPEAK_AGAIN"));
    w.falar_com(w.mercador);
    const int64_t ouro = w.eu->inventory()->gold;
    const int64_t pocoes = quantos(*w.eu->inventory(), "hp_potion");
    w.npc("comprar", 0, "hp_potion");
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_TRANSACTION_COMPLETE"));
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), pocoes + 1);
    // Only a fall in gold is checked, so the test does not depend on the price of the potion.
    EXPECT_LT(w.eu->inventory()->gold, ouro);
    w.npc("comprar", 0, "dragon_scale");
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_THIS_ITEM_IS_NOT_SOLD_HERE"));
    w.npc("depositar_ouro", 10);
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_THIS_NPC_DOES_NOT_OFFER_THAT_SERVICE"));

    // The body is placed directly, without a walk, after the conversation has begun. The merchant
    // stands in column 10 and the player is now in column 13, so the refusal shows that reach is
    // checked at the purchase too and not only when speaking.
    w.eu->movement()->assentar({13, 11});  // two cells from the merchant
    w.npc("comprar", 0, "hp_potion");
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_MOVE_CLOSER_TO_THE_NPC_AND_SPEAK_AGAIN"));
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), pocoes + 1);
}

TEST(ServidorMundo, selling_a_slot_whose_stack_moved_is_refused_and_changes_nothing) {
    Mundo w;
    w.falar_com(w.mercador);
    const int64_t onde = slot_de(*w.eu->inventory(), "hp_potion");
    ASSERT_GE(onde, 0);
    // The whole saved form is compared, which would also reveal a change in a slot other than the
    // two involved.
    const Variant antes = w.eu->inventory()->to_save();
    const int64_t pocoes = quantos(*w.eu->inventory(), "hp_potion");
    // The next slot does not hold the potions, as when a stack moved between the click and its
    // arrival. Slot and item id must agree before anything is sold.
    w.npc("vender", onde + 1, "hp_potion");
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_THE_ITEM_MOVED_TRY_AGAIN"));
    EXPECT_EQ(w.eu->inventory()->to_save(), antes);
    w.npc("vender", onde, "hp_potion");
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_TRANSACTION_COMPLETE"));
    // A sale request carries no quantity and takes one unit from the stack, not all of it.
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), pocoes - 1);
}

TEST(ServidorMundo, the_banker_moves_all_gold_for_minus_one_and_refuses_more_than_is_carried) {
    Mundo w;
    w.falar_com(w.banqueiro);
    const int64_t ouro = w.eu->inventory()->gold;
    // One coin more than is carried refuses the whole deposit; it is not cut down to what is
    // there. The deposit of -1 that follows can therefore still find the full balance.
    w.npc("depositar_ouro", ouro + 1);
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_UNABLE_TO_COMPLETE_CHECK_YOUR_BALANCE_ITEM_AND_AVAILABLE_SPACE"));
    w.npc("depositar_ouro", -1);
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_TRANSACTION_COMPLETE"));
    EXPECT_EQ(w.eu->inventory()->gold, 0);
    // The bank starts at 0, so after a deposit of everything it holds exactly what the purse held.
    EXPECT_EQ(w.eu->bank()->gold, ouro);
    w.npc("sacar_ouro", 100);
    EXPECT_EQ(w.eu->inventory()->gold, 100);
    w.npc("comprar", 0, "hp_potion");  // a banker asked to sell
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_UNABLE_TO_COMPLETE_CHECK_YOUR_BALANCE_ITEM_AND_AVAILABLE_SPACE"));

    const int64_t onde = slot_de(*w.eu->inventory(), "hp_potion");
    w.npc("depositar_item", onde, "mana_potion");  // not what is there
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_UNABLE_TO_COMPLETE_CHECK_YOUR_BALANCE_ITEM_AND_AVAILABLE_SPACE"));
    // No quantity is sent, and the deposit takes the whole stack, which leaves a count of 0.
    w.npc("depositar_item", onde, "hp_potion");
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_TRANSACTION_COMPLETE"));
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), 0);
}

TEST(ServidorMundo, when_the_store_cannot_write_a_bank_operation_is_put_back) {
    Mundo w;
    w.falar_com(w.banqueiro);
    w.quebrar_a_loja();
    const int64_t ouro = w.eu->inventory()->gold;
    w.npc("depositar_ouro", -1);
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_UNABLE_TO_SAVE_YOUR_ITEMS_AND_GOLD_ARE_SAFE"));
    // Both sides are checked because undoing only one would destroy the gold or double it.
    EXPECT_EQ(w.eu->inventory()->gold, ouro);
    EXPECT_EQ(w.eu->bank()->gold, 0);
}

// --- item operations

TEST(ServidorMundo, dropping_more_than_the_stack_holds_is_refused_and_a_drop_lands_only_after_the_save) {
    Mundo w;
    // The refused and rolled-back drops below leave the stack in place, so this index serves for
    // the whole test.
    const int64_t onde = slot_de(*w.eu->inventory(), "hp_potion");
    const int64_t pocoes = w.eu->inventory()->slot_at(onde)->quantity;
    w.item("dropar", onde, "hp_potion", pocoes + 1);
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_THE_QUANTITY_CHANGED_CHECK_THE_ITEM_AGAIN"));
    // Zero is refused as well as too many. The count of 2 shows that this request got its own
    // answer, which comparing the last text could not show.
    w.item("dropar", onde, "hp_potion", 0);
    EXPECT_EQ(w.c.recusas(w.peer).size(), 2u);
    w.quebrar_a_loja();
    w.item("dropar", onde, "hp_potion", 2);
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_UNABLE_TO_SAVE_THE_OPERATION_WAS_CANCELED"));
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), pocoes);
    // A step runs before looking at the ground, so that a drop which appeared late would be seen
    // too.
    w.c.passo();
    EXPECT_TRUE(w.c.servidor->_drops_visiveis(*w.eu).empty());

    w.c.m.arquivos->curar();
    w.item("dropar", onde, "hp_potion", 2);
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), pocoes - 2);
    const Variant drops = w.c.servidor->_drops_visiveis(*w.eu);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(engine::read_int(drops[0], "quantidade"), 2);
    EXPECT_EQ(drops[0]["casa"], engine::make_cell(11, 11));

    // Picked up again by its id.
    w.item("coletar", engine::read_int(drops[0], "id"), "mana_potion");  // not that item
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), pocoes - 2);
    // The helper sends a quantity of 1 by default, yet the pile of 2 comes back whole.
    w.item("coletar", engine::read_int(drops[0], "id"), "hp_potion");
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), pocoes);
}

// Every operation on possessions takes the one save-or-rollback: with the
// store broken the possessions stay as they were and the player is told that
// nothing was lost, each place in its own words; with the store mended the
// same request goes through.
TEST(ServidorMundo, a_failed_save_puts_the_possessions_back_and_says_nothing_was_lost) {
    struct Caso {
        const char* nome;
        // Runs twice on the same world, first with the store broken and then mended. It therefore
        // looks up slots and items at each call instead of capturing them.
        std::function<void(Mundo&)> pedir;
        const char* falha;  // the answer while the store is broken
        bool como_recado;   // a notice rather than a refusal
    };
    const Caso CASOS[] = {
        {"a deposit at the banker",
         [](Mundo& w) {
             w.falar_com(w.banqueiro);
             w.npc("depositar_ouro", 100);
         },
         "TEXT_UNABLE_TO_SAVE_YOUR_ITEMS_AND_GOLD_ARE_SAFE", false},
        {"a sale at the merchant",
         [](Mundo& w) {
             w.falar_com(w.mercador);
             w.npc("vender", slot_de(*w.eu->inventory(), "hp_potion"), "hp_potion");
         },
         "TEXT_UNABLE_TO_SAVE_YOUR_ITEMS_AND_GOLD_ARE_SAFE", false},
        {"taking off the weapon",
         [](Mundo& w) {
             const auto arma = static_cast<int64_t>(EquipmentData::Slot::WEAPON);
             // Reading the id needs a weapon in place. The assertion at the start of the loop
             // covers the first run, and the rollback covers the second.
             w.item("remover", arma, w.eu->equipment()->item_in(EquipmentData::Slot::WEAPON)->id);
         },
         "TEXT_UNABLE_TO_SAVE_THE_OPERATION_WAS_CANCELED", false},
        {"dropping gold", [](Mundo& w) { w.item("gold", 0, "", 50); }, "TEXT_UNABLE_TO_SAVE_YOU_STILL_HAVE_YOUR_GOLD",
         true},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // A new world for each case keeps moved possessions and old answers from reaching the next
        // one.
        Mundo w;
        ASSERT_TRUE(w.eu->equipment()->item_in(EquipmentData::Slot::WEAPON));
        // Backpack, equipment and bank are compared together, so something that left one of them
        // without arriving in another would show as a difference.
        auto posses = [&w] {
            return Variant{{"inventario", w.eu->inventory()->to_save()},
                           {"equipamento", w.eu->equipment()->to_save()},
                           {"banco", w.eu->bank()->to_save()}};
        };
        // Notices travel as social messages and not in the list of refusals, so they are filtered
        // out by their kind.
        auto recados = [&w] {
            std::vector<std::string> textos;
            for (const cena_do_servidor::Envio& e : w.c.de(w.peer, "responder_social")) {
                if (engine::read_text(e.args[0], "o_que") == "recado") {
                    textos.push_back(engine::read_text(e.args[0], "texto"));
                }
            }
            return textos;
        };
        const Variant antes = posses();
        w.quebrar_a_loja();
        c.pedir(w);
        EXPECT_EQ(posses(), antes);
        if (c.como_recado) {
            EXPECT_EQ(recados(), std::vector<std::string>{fonte(c.falha)});
        } else {
            EXPECT_EQ(w.ultima_recusa(), fonte(c.falha));
        }

        w.c.m.arquivos->curar();
        // Clears the messages of the failed attempt. Without this its text would still be listed
        // and would break the checks on the second run.
        w.c.esquecer();
        c.pedir(w);
        // Proves that the request does move something when it can be saved. Otherwise the equality
        // above could come from a request that never did anything.
        EXPECT_NE(posses(), antes);
        EXPECT_TRUE(recados().empty());
        // An operation that answers nothing on success passes this loop too; any answer given has
        // to be the success text.
        for (const std::string& r : w.c.recusas(w.peer)) {
            EXPECT_EQ(r, fonte("TEXT_TRANSACTION_COMPLETE"));
        }
    }
}

TEST(ServidorMundo, when_the_store_cannot_write_equipping_and_dropping_gold_change_nothing) {
    Mundo w;
    // Kept for comparison, because a rollback has to bring back this same piece as well as return
    // the sword to its slot.
    const EquipmentComponent::Piece arma = w.eu->equipment()->item_in(EquipmentData::Slot::WEAPON);
    w.eu->inventory()->add(w.c.item("wooden_sword"), 1);
    const int64_t onde = slot_de(*w.eu->inventory(), "wooden_sword");
    ASSERT_GE(onde, 0);
    const int64_t ouro = w.eu->inventory()->gold;
    w.quebrar_a_loja();
    w.item("equipar", onde, "wooden_sword");
    EXPECT_EQ(w.ultima_recusa(), fonte("TEXT_UNABLE_TO_SAVE_THE_OPERATION_WAS_CANCELED"));
    EXPECT_EQ(w.eu->inventory()->slot_at(onde)->item->id, "wooden_sword");
    EXPECT_EQ(w.eu->equipment()->item_in(EquipmentData::Slot::WEAPON), arma);
    w.item("gold", 0, "", 50);
    EXPECT_EQ(w.eu->inventory()->gold, ouro);
    w.c.passo();
    EXPECT_TRUE(w.c.servidor->_drops_visiveis(*w.eu).empty());

    w.c.m.arquivos->curar();
    w.item("gold", 0, "", 50);
    EXPECT_EQ(w.eu->inventory()->gold, ouro - 50);
    w.c.passo();
    const Variant drops = w.c.servidor->_drops_visiveis(*w.eu);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(engine::read_text(drops[0], "item"), "gold");
    // If the player began with 500, 450 are left, and asking for 500 drops nothing instead of
    // dropping the 450.
    w.item("gold", 0, "", ouro);  // more than is left
    EXPECT_EQ(w.eu->inventory()->gold, ouro - 50);
}

// The requests and the body's own door are one road: a move asked straight
// through the door of a server's body is saved to the store, or put back and
// answered as the request's would be.
TEST(ServidorMundo, a_server_bodys_door_saves_its_moves_to_the_store_until_the_server_goes) {
    Mundo w;
    const int64_t ouro = w.eu->inventory()->gold;
    // Reads the gold from the stored character and not from the live body. The default of -1 tells
    // a missing entry from a balance of 0. It goes through the server's session, so it must not be
    // called once the server has been removed.
    auto ouro_guardado = [&w] {
        const int64_t personagem = engine::read_int(*w.c.servidor->sessao(w.peer), "personagem");
        const Variant salvo = engine::read_dict(w.c.loja->carregar_personagem(personagem), "corpo");
        return engine::read_int(engine::read_dict(salvo, "inventario"), "gold", -1);
    };
    w.quebrar_a_loja();
    // The door returns its answer as text to the caller, and an empty string means success.
    EXPECT_EQ(w.eu->pedidos()->largar_ouro(50), fonte("TEXT_UNABLE_TO_SAVE_YOU_STILL_HAVE_YOUR_GOLD"));
    EXPECT_EQ(w.eu->inventory()->gold, ouro);
    w.c.m.arquivos->curar();
    EXPECT_EQ(w.eu->pedidos()->largar_ouro(50), "");
    EXPECT_EQ(ouro_guardado(), ouro - 50);

    // Gone, the server leaves the body a door that calls nothing of it.
    w.c.servidor->get_parent()->remove_child(w.c.servidor).reset();
    // The store is broken again on purpose: the drop still succeeds, so the door no longer depends
    // on a save.
    w.quebrar_a_loja();
    EXPECT_EQ(w.eu->pedidos()->largar_ouro(50), "");
    // Two drops went through, one with the server and one without it: from 500 to 450 to 400.
    EXPECT_EQ(w.eu->inventory()->gold, ouro - 100);
}

TEST(ServidorMundo, a_used_potion_is_saved_at_the_end_of_the_frame_and_not_only_by_the_periodic_save) {
    Mundo w;
    // Leaves the player with health to recover.
    w.eu->stats()->health = 1;
    const int64_t onde = slot_de(*w.eu->inventory(), "hp_potion");
    const int64_t pocoes = quantos(*w.eu->inventory(), "hp_potion");
    w.c.passos(2);
    // The handler is called directly so that the backpack can be checked before the step that ends
    // the frame and brings the save.
    w.c.rede->tratar_intencao(w.peer, Variant{{"item_acao", "usar"}, {"indice", onde}, {"item", "hp_potion"}});
    EXPECT_EQ(quantos(*w.eu->inventory(), "hp_potion"), pocoes - 1);
    w.c.passo();  // the end of the frame
    const int64_t personagem = engine::read_int(*w.c.servidor->sessao(w.peer), "personagem");
    const Variant salvo = engine::read_dict(w.c.loja->carregar_personagem(personagem), "corpo");
    // The saved data is loaded into a separate backpack, so the count comes from what was written
    // and not from the live player.
    InventoryComponent lida;
    ASSERT_TRUE(lida.from_save(engine::read_dict(salvo, "inventario"), Definitions::of(w.c.tree).items()));
    EXPECT_EQ(quantos(lida, "hp_potion"), pocoes - 1);

    // The potion has just been used, so a second use is refused although the stack may still hold
    // more.
    w.item("usar", onde, "hp_potion");  // cooling down
    EXPECT_FALSE(w.c.recusas(w.peer).empty());
}

TEST(ServidorMundo, taking_off_a_piece_needs_room_in_the_backpack) {
    Mundo w;
    const EquipmentComponent::Piece arma = w.eu->equipment()->item_in(EquipmentData::Slot::WEAPON);
    ASSERT_TRUE(arma) << "the knight starts with a sword";
    const int64_t slot = static_cast<int64_t>(EquipmentData::Slot::WEAPON);
    // The slot is right but the id is not, so the weapon stays on. Taking off checks both, as the
    // backpack requests do.
    w.item("remover", slot, "not_it");
    EXPECT_EQ(w.eu->equipment()->item_in(EquipmentData::Slot::WEAPON), arma);
    w.item("remover", slot, arma->id);
    EXPECT_FALSE(w.eu->equipment()->item_in(EquipmentData::Slot::WEAPON));
    // The sword now counts once in the backpack and its equipment slot is empty, so it was moved
    // and not copied.
    EXPECT_EQ(quantos(*w.eu->inventory(), arma->id), 1);
}

}  // namespace

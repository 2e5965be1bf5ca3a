/*
 * Checks the door through which a player's body trades, banks, drops, picks up, wears and walks
 * when its own process decides the outcome. Requests on possessions answer with a text: a refusal,
 * or an empty string, which alone does not prove that something moved, since a client process gets
 * it too. Tests therefore also compare a JSON snapshot of backpack, worn pieces and vault, and
 * look for piles on the map. Given a save callback, the door keeps a move only if the callback
 * returns true. The role is process-wide, so the fixture sets it before making the body and
 * restores it afterwards.
 */
#include "src/entities/player/pedidos_da_autoridade.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/papel.hpp"
#include "src/core/shop_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/player/player.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/src/core/mapa_de_teste.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::Variant;
using Slot = EquipmentData::Slot;

// A solo game's knight on an open 8 x 8 map, with coins, a bone, two swords,
// a helmet it is too young for, the pile scene and the shipped catalogues.
class PortaDaAutoridade : public ::testing::Test {
protected:
    // The order matters: the item and class files are written before Definitions is first asked
    // for them, and the pile scene is registered so that a drop has something to build.
    PortaDaAutoridade() {
        data.write("data/items/gold.json", R"({"type": "ItemData", "id": "gold", "kind": "CURRENCY",
            "stackable": true, "max_stack": 1000000})");
        data.write("data/items/osso.json",
                   R"({"type": "ItemData", "id": "osso", "value": 10, "stackable": true, "max_stack": 10})");
        peca("espada", "WEAPON", R"("power": 10, "weapon_category": "sword")");
        peca("sabre", "WEAPON", R"("power": 12, "weapon_category": "sword")");
        peca("elmo", "HEAD", R"("power": 8, "required_level": 5)");
        data.write("data/classes/knight.json", R"({"type": "CharacterClass", "id": "knight",
            "display_name": "Knight", "weapon": "sword", "base_health": 100, "playable": true})");
        catalogos.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&catalogos);
        UiLocale::reset();
        // Refusals are compared word for word, so the language has to be fixed.
        engine::TranslationServer::set_locale("en");
        Papel::definir(Papel::Qual::SOZINHO);
        tree.set_os(os);
        tree.set_game_fs(data.fs);
        ItemDrop::registrar(tree.scene_registry());
        auto corpo = Player::criar(true);
        corpo->set_position(Grid::centro_de({2, 2}));
        p = m.mapa->add_child(std::move(corpo));
        p->apply_class(Definitions::of(tree).items().character_class("knight"));
        porta = p->pedidos();
    }
    ~PortaDaAutoridade() override {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }

    // Writes one equipment file. `resto` is a raw piece of JSON pasted after a comma, so it needs
    // at least one field and no comma of its own: the helmet passes its power and its required
    // level of 5.
    void peca(const std::string& id, const std::string& slot, const std::string& resto) {
        data.write("data/items/equipment/" + id + ".json", R"({"type": "EquipmentData", "kind": "EQUIPMENT", "id": ")" +
                                                              id + R"(", "slot": ")" + slot + "\", " + resto + "}");
    }
    std::shared_ptr<const ItemData> item(std::string_view id) { return Definitions::of(tree).items().item(id); }
    InventoryComponent& mochila() { return *p->inventory(); }
    // Everything the body owns as one text, so that a single comparison shows whether any of it
    // changed. Coins are part of it, which the cases that only move gold depend on. Piles on the
    // ground are not, and are checked through pilhas().
    std::string posses() const {
        return engine::dump_json(Variant{{"mochila", p->inventory()->to_save()},
                                         {"vestidos", p->equipment()->to_save()},
                                         {"cofre", p->bank()->to_save()}});
    }
    // Looks at the map's direct children in their order, so the pile dropped first comes first.
    std::vector<ItemDrop*> pilhas() {
        std::vector<ItemDrop*> achadas;
        for (engine::Node* n : m.mapa->get_children()) {
            if (auto* d = dynamic_cast<ItemDrop*>(n)) {
                achadas.push_back(d);
            }
        }
        return achadas;
    }

    engine::testing::DataFolder data;
    engine::testing::LogCapture log;
    engine::GameFs catalogos;
    engine::FakeOs os;
    teste::MapaDeTeste m{8, 8};
    // A reference into `m`, so it has to be declared after it.
    engine::SceneTree& tree = m.tree;
    Player* p = nullptr;
    // Belongs to the body. Installing another door with usar_pedidos replaces it, so a test must
    // fetch this pointer again before using it.
    PedidosDoJogador* porta = nullptr;
};

TEST_F(PortaDaAutoridade, a_body_without_a_door_of_its_own_has_the_authoritys) {
    EXPECT_NE(dynamic_cast<PedidosDaAutoridade*>(porta), nullptr);
    EXPECT_TRUE(porta->age_aqui());
    EXPECT_EQ(porta->id_na_rede(p), 0);
    p->usar_pedidos(nullptr);
    EXPECT_NE(dynamic_cast<PedidosDaAutoridade*>(p->pedidos()), nullptr) << "none puts the authority's back";
}

TEST_F(PortaDaAutoridade, wearing_takes_the_piece_out_of_the_backpack_and_a_refusal_puts_it_back) {
    mochila().add(item("osso"));    // slot 0
    mochila().add(item("espada"));  // slot 1
    mochila().add(item("elmo"));    // slot 2
    struct Caso {
        const char* nome;
        int64_t indice;
        const char* recusa;
    };
    // After each refusal the snapshot must match text for text, so a piece taken out for the
    // attempt has to be back just as it was.
    const Caso recusas[] = {
        {"an empty slot", 7, "Empty slot."},
        {"no slot at all", -1, "Empty slot."},
        {"not a piece", 0, "Invalid item."},
        {"too young for it", 2, "Requires level 5."},
    };
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.nome);
        const std::string antes = posses();
        EXPECT_EQ(porta->equipar(c.indice), c.recusa);
        EXPECT_EQ(posses(), antes);
    }

    ASSERT_EQ(porta->equipar(1), "");
    EXPECT_EQ(p->equipment()->item_in(Slot::WEAPON)->id, "espada");
    // The slot stays empty instead of closing up: the helmet is still in slot 2.
    EXPECT_EQ(mochila().slot_at(1), nullptr);
    // Another sword: the one worn goes back to the backpack.
    mochila().add(item("sabre"));
    // The sabre went into slot 1, the first free one, so the same index now wears it, and the old
    // sword ends up in the slot it leaves.
    ASSERT_EQ(porta->equipar(1), "");
    EXPECT_EQ(p->equipment()->item_in(Slot::WEAPON)->id, "sabre");
    EXPECT_EQ(mochila().slot_at(1)->item->id, "espada");
}

TEST_F(PortaDaAutoridade, taking_off_needs_room_in_the_backpack) {
    // Put on directly, without passing through the backpack, so the backpack starts empty.
    p->equip_item(std::dynamic_pointer_cast<const EquipmentData>(item("espada")));
    const int arma = static_cast<int>(Slot::WEAPON);
    EXPECT_EQ(porta->remover(-1), "Invalid item.");
    // SLOT_COUNT is the first index past the end; with -1 it covers both edges of the valid range.
    EXPECT_EQ(porta->remover(EquipmentData::SLOT_COUNT), "Invalid item.");
    EXPECT_EQ(porta->remover(static_cast<int>(Slot::HEAD)), "Empty slot.");

    // Each sabre takes a slot of its own, so the loop ends when none is left for the sword that is
    // about to come off.
    while (mochila().has_space_for(item("espada").get())) {
        mochila().add(item("sabre"));
    }
    const std::string cheia = posses();
    EXPECT_EQ(porta->remover(arma), "Backpack full.");
    EXPECT_EQ(posses(), cheia);

    // One free slot is enough, and the sword lands in that very slot.
    mochila().remove_at(0, 1);
    EXPECT_EQ(porta->remover(arma), "");
    EXPECT_FALSE(p->equipment()->item_in(Slot::WEAPON));
    EXPECT_EQ(mochila().slot_at(0)->item->id, "espada");
}

TEST_F(PortaDaAutoridade, dropping_puts_a_pile_on_the_bodys_cell_that_it_does_not_pick_up_again) {
    mochila().add(item("osso"), 3);  // slot 0
    mochila().add_gold(50);
    struct Caso {
        const char* nome;
        std::function<std::string()> pedido;
        const char* recusa;
    };
    // With three bones and 50 coins carried, the cases sit just outside the valid ranges: 0 and 4
    // bones, 0 and 51 coins.
    const Caso recusas[] = {
        {"an empty slot", [&] { return porta->largar(5, 1); }, "Empty slot."},
        {"none of it", [&] { return porta->largar(0, 0); }, "The quantity changed. Check the item again."},
        {"more than the stack", [&] { return porta->largar(0, 4); }, "The quantity changed. Check the item again."},
        {"no coins", [&] { return porta->largar_ouro(0); }, "Not enough gold."},
        {"more coins than carried", [&] { return porta->largar_ouro(51); }, "Not enough gold."},
    };
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.nome);
        const std::string antes = posses();
        EXPECT_EQ(c.pedido(), c.recusa);
        EXPECT_EQ(posses(), antes);
        EXPECT_TRUE(pilhas().empty());
    }

    ASSERT_EQ(porta->largar(0, 2), "");
    ASSERT_EQ(porta->largar_ouro(20), "");
    EXPECT_EQ(mochila().slot_at(0)->quantity, 1);
    EXPECT_EQ(mochila().gold, 30);
    // Both piles lie on the same cell and stay separate, since they hold different items. Coins on
    // the ground are a pile of the item with the id gold.
    const std::vector<ItemDrop*> chao = pilhas();
    ASSERT_EQ(chao.size(), 2u);
    for (ItemDrop* pilha : chao) {
        EXPECT_EQ(pilha->celula(), (Grid::Celula{2, 2}));
        // The pile remembers who dropped it; otherwise the body, standing on that cell, would be a
        // collector at once.
        EXPECT_EQ(pilha->ignorar_coletor, p->get_instance_id());
    }
    EXPECT_EQ(chao[0]->item->id, "osso");
    EXPECT_EQ(chao[0]->quantity, 2);
    EXPECT_EQ(chao[1]->item->id, "gold");
    EXPECT_EQ(chao[1]->quantity, 20);
}

// Nothing leaves the backpack or the purse for a pile that cannot land: a
// body outside any map, or a world that makes no piles, drops nothing.
TEST_F(PortaDaAutoridade, a_drop_with_nowhere_to_land_takes_nothing) {
    mochila().add(item("osso"), 3);
    mochila().add_gold(50);
    // remove_child hands over ownership, and moving the body under the root keeps it alive in the
    // tree but outside the map.
    std::unique_ptr<engine::Node> fora = m.mapa->remove_child(p);
    tree.get_root()->add_child(std::move(fora));
    // The movement component keeps its own link to the map, so this has to be cut as well for the
    // body to stand nowhere.
    p->movement()->usar_mapa(nullptr);
    const std::string antes = posses();
    EXPECT_EQ(porta->largar(0, 2), "Invalid item.");
    EXPECT_EQ(porta->largar_ouro(20), "Invalid item.");
    EXPECT_EQ(posses(), antes);
    EXPECT_EQ(mochila().gold, 50);

    // The second world has a map but never calls ItemDrop::registrar, so here the pile itself
    // cannot be made, while the cell to drop it on exists.
    teste::MapaDeTeste sem_pilhas{4, 4};
    sem_pilhas.tree.set_os(os);
    sem_pilhas.tree.set_game_fs(data.fs);
    Player* outro = sem_pilhas.mapa->add_child(Player::criar(true));
    outro->inventory()->add(Definitions::of(sem_pilhas.tree).items().item("osso"), 3);
    outro->inventory()->add_gold(50);
    EXPECT_EQ(outro->pedidos()->largar(0, 1), "Invalid item.");
    EXPECT_EQ(outro->pedidos()->largar_ouro(5), "Invalid item.");
    EXPECT_EQ(outro->inventory()->slot_at(0)->quantity, 3);
    EXPECT_EQ(outro->inventory()->gold, 50);
}

TEST_F(PortaDaAutoridade, the_bank_moves_gold_and_items_or_gives_its_one_refusal) {
    const std::string recusa = "Unable to complete. Check your balance, the item and the available space.";
    mochila().add_gold(40);
    mochila().add(item("osso"), 2);  // slot 0
    // Each request fails for a different reason, yet the text is the same: 41 coins of 40, an
    // empty backpack slot, no coins in the vault, no item in the vault.
    EXPECT_EQ(porta->depositar_ouro(41), recusa);
    EXPECT_EQ(porta->depositar_item(3), recusa);
    EXPECT_EQ(porta->sacar_ouro(1), recusa);
    EXPECT_EQ(porta->sacar_item(0), recusa);

    EXPECT_EQ(porta->depositar_ouro(-1), "");  // all of it
    EXPECT_EQ(mochila().gold, 0);
    EXPECT_EQ(porta->depositar_item(0), "");
    EXPECT_EQ(p->bank()->gold, 40);
    EXPECT_EQ(p->bank()->slot_at(0)->quantity, 2);
    // Of the 40 coins deposited 15 come back, which leaves 25 in the vault.
    EXPECT_EQ(porta->sacar_ouro(15), "");
    EXPECT_EQ(porta->sacar_item(0), "");
    EXPECT_EQ(mochila().gold, 15);
    EXPECT_EQ(p->bank()->gold, 25);
    EXPECT_EQ(mochila().slot_at(0)->quantity, 2);
}

TEST_F(PortaDaAutoridade, the_merchant_walking_and_the_target_act_on_the_body) {
    ShopData loja;
    mochila().add_gold(100);
    EXPECT_EQ(porta->comprar(&loja, nullptr), "Nothing for sale.");
    // With a default shop a bone of value 10 costs 20 and sells for 5, so the purse goes from 100
    // to 80 and then to 85.
    EXPECT_EQ(porta->comprar(&loja, item("osso")), "");
    EXPECT_EQ(mochila().gold, 80);
    EXPECT_EQ(porta->vender(&loja, 0), "");
    EXPECT_EQ(mochila().gold, 85);
    EXPECT_EQ(mochila().slot_at(0), nullptr);

    m.parede({6, 6});
    EXPECT_FALSE(porta->andar({6, 6}));
    // Accepting a walk only sets the input to follow the destination; no step is run here, so the
    // body has not moved yet when parar() cancels it.
    EXPECT_TRUE(porta->andar({5, 2}));
    EXPECT_TRUE(p->input()->is_following_click());
    porta->parar();
    EXPECT_FALSE(p->input()->is_following_click());

    engine::Node2D* alvo = m.mapa->add_child(std::make_unique<engine::Node2D>("Alvo"));
    porta->atacar(alvo);
    EXPECT_EQ(p->combat()->target(), alvo);
    // A null target is a valid request and clears the current one.
    porta->atacar(nullptr);
    EXPECT_EQ(p->combat()->target(), nullptr);
}

// The server's bodies take this same door with the save of their character:
// each move of possessions is saved once and stands, and when the save fails
// it is put back whole and says, in the move's own words, that nothing was
// lost; a pile dropped meanwhile never reaches the ground.
TEST_F(PortaDaAutoridade, given_a_save_each_move_of_possessions_is_saved_once_or_put_back_whole) {
    ShopData loja;
    mochila().add_gold(120);
    mochila().add(item("osso"), 3);
    // The setup goes straight to the bank and the body, not through the door. It leaves 100 coins
    // carried and 20 banked, three bones in slot 0 and three in the vault, a sword in slot 1 and
    // the sabre worn, so that each case below has something to move.
    ASSERT_TRUE(p->bank()->deposit_gold(p->inventory(), 20));
    ASSERT_TRUE(p->bank()->deposit_item(p->inventory(), 0));
    mochila().add(item("osso"), 3);  // slot 0 again, with three more in the vault
    mochila().add(item("espada"));   // slot 1
    ASSERT_EQ(p->equip_item(std::dynamic_pointer_cast<const EquipmentData>(item("sabre"))), "");
    const Variant inicio{{"mochila", mochila().to_save()},
                         {"vestidos", p->equipment()->to_save()},
                         {"cofre", p->bank()->to_save()}};
    auto repor = [&] {
        mochila().from_save(inicio["mochila"]);
        p->equipment()->from_save(inicio["vestidos"]);
        p->bank()->from_save(inicio["cofre"]);
        // Piles are detached at once so that the next count starts from zero, while the nodes
        // themselves are freed only when the frame ends.
        for (ItemDrop* pilha : pilhas()) {
            tree.free_at_end_of_frame(m.mapa->remove_child(pilha));
        }
    };
    const char* troca = "Unable to save. Your items and gold are safe.";
    const char* no_item = "Unable to save. The operation was canceled.";
    struct Caso {
        const char* nome;
        std::function<std::string()> pedido;
        const char* falha;
        // True for the two drops, whose success must also leave one pile on the map.
        bool solta_uma_pilha;
    };
    const Caso casos[] = {
        {"buy", [&] { return porta->comprar(&loja, item("osso")); }, troca, false},
        {"sell", [&] { return porta->vender(&loja, 0); }, troca, false},
        {"bank gold", [&] { return porta->depositar_ouro(-1); }, troca, false},
        {"withdraw gold", [&] { return porta->sacar_ouro(5); }, troca, false},
        {"bank an item", [&] { return porta->depositar_item(1); }, troca, false},
        {"withdraw an item", [&] { return porta->sacar_item(0); }, troca, false},
        {"wear", [&] { return porta->equipar(1); }, no_item, false},
        {"take off", [&] { return porta->remover(static_cast<int>(Slot::WEAPON)); }, no_item, false},
        {"drop", [&] { return porta->largar(0, 2); }, no_item, true},
        {"drop coins", [&] { return porta->largar_ouro(30); }, "Unable to save. You still have your gold.", true},
    };
    // The door's callback captures these two by reference: one counts how often a save was asked
    // for, the other is the answer it gives.
    int salvos = 0;
    bool guarda = false;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        repor();
        const std::string antes = posses();
        // Installing a door destroys the previous one, so `porta` is read again right after.
        p->usar_pedidos(std::make_unique<PedidosDaAutoridade>(*p, [&] {
            ++salvos;
            return guarda;
        }));
        porta = p->pedidos();

        // The failing run comes first and the successful one follows without another repor(), so
        // it works from whatever the failure left behind.
        guarda = false;
        salvos = 0;
        EXPECT_EQ(c.pedido(), c.falha);
        EXPECT_EQ(salvos, 1);
        EXPECT_EQ(posses(), antes);
        // A pile made for a drop must not stay on the map when the save fails, or the item would
        // exist both there and in the backpack.
        EXPECT_TRUE(pilhas().empty());

        guarda = true;
        salvos = 0;
        EXPECT_EQ(c.pedido(), "");
        EXPECT_EQ(salvos, 1);
        EXPECT_NE(posses(), antes);
        EXPECT_EQ(pilhas().size(), c.solta_uma_pilha ? 1u : 0u);
    }

    // A refusal is no move: nothing to save.
    salvos = 0;
    // The last case dropped only coins, so slot 0 still holds three bones: 99 are too many, and a
    // bone cannot be worn.
    EXPECT_EQ(porta->largar(0, 99), "The quantity changed. Check the item again.");
    EXPECT_EQ(porta->equipar(0), "Invalid item.");
    EXPECT_EQ(salvos, 0);
}

TEST_F(PortaDaAutoridade, a_pickup_the_save_does_not_take_stays_on_the_ground) {
    // Built by hand instead of dropped by the body, so the pile does not name this body as the
    // collector to ignore.
    std::unique_ptr<ItemDrop> feita = ItemDrop::fazer(tree.scene_registry());
    ASSERT_TRUE(feita);
    feita->setup(item("osso"), 2);
    feita->colocar_em({2, 2});
    ItemDrop* pilha = m.mapa->add_child(std::move(feita));
    bool guarda = false;
    p->usar_pedidos(std::make_unique<PedidosDaAutoridade>(*p, [&] { return guarda; }));
    porta = p->pedidos();
    const std::string antes = posses();
    EXPECT_FALSE(porta->coletar(*pilha));
    EXPECT_EQ(posses(), antes);
    EXPECT_EQ(pilha->quantity, 2);
    // The pile may go only once the save has held. Still being on the map with its two bones, it
    // can be picked up by the second attempt.
    EXPECT_FALSE(pilha->is_queued_for_deletion());
    guarda = true;
    EXPECT_TRUE(porta->coletar(*pilha));
    EXPECT_EQ(mochila().slot_at(0)->quantity, 2);
}

TEST_F(PortaDaAutoridade, in_a_client_process_a_body_without_the_clients_door_neither_acts_nor_asks) {
    // Such a body is a mirror of somebody else's: the server decides for it.
    ShopData loja;
    mochila().add_gold(100);
    mochila().add(item("espada"));
    mochila().add(item("osso"), 3);
    // The role changes only after the body, its door and its possessions exist, so the door must
    // ask for the role at each call and not remember it from its creation.
    Papel::definir(Papel::Qual::CLIENTE);
    EXPECT_FALSE(porta->age_aqui());
    const std::string antes = posses();
    // In the authority's process these would be valid requests: 100 coins pay for a bone at 20,
    // slot 0 holds a sword and slot 1 three bones. What stops them is therefore the role and not a
    // refusal.
    const std::vector<std::function<std::string()>> pedidos = {
        [&] { return porta->comprar(&loja, item("osso")); }, [&] { return porta->vender(&loja, 1); },
        [&] { return porta->equipar(0); },                    [&] { return porta->largar(1, 1); },
        [&] { return porta->largar_ouro(10); },              [&] { return porta->depositar_ouro(-1); },
        [&] { return porta->usar_item(1); },
    };
    for (const auto& pedido : pedidos) {
        // The empty answer only says that there is no refusal to show; the unchanged snapshot
        // below is what proves that nothing was done.
        EXPECT_EQ(pedido(), "");
    }
    EXPECT_FALSE(porta->andar({5, 2}));
    EXPECT_EQ(posses(), antes);
    EXPECT_TRUE(pilhas().empty());
    EXPECT_FALSE(p->input()->is_following_click());
    // Damage follows the same rule: the mirror reports 0 of the 30 as taken.
    EXPECT_EQ(p->receive_damage(30, nullptr), 0);
}

}  // namespace

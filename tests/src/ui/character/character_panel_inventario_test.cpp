/*
 * Drives the inventory tab of the character panel with real presses, clicks and drags, and also
 * calls some of the panel's handlers directly. The fixture strips the player of everything, so
 * backpack indices in a test follow from the order in which it adds items. Results are read from
 * both sides: the backpack and worn pieces for what moved, and the panel's cells, messages and
 * tooltips for what is shown. Tests run a frame where the panel has to catch up with a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"

namespace {

using Slot = EquipmentData::Slot;

// The player's class is a constructor argument so that a derived fixture can run the same setup
// for another one. `j` has to be built first, since the pointers below are taken from it and stay
// owned by the game.
class Inventario : public ::testing::Test {
protected:
    explicit Inventario(std::string_view classe = "mage") : j({1280, 720}, classe) {
        painel = j.main->painel_do_personagem();
        mochila = j.jogador->inventory();
        vestidos = j.jogador->equipment();
        // An empty backpack and nothing worn: each case adds what it needs.
        for (int64_t i = 0; i < mochila->capacidade(); ++i) {
            // A slot without items may come back as null or as an empty stack, and both are
            // skipped. Removing the full quantity clears the slot in one call.
            if (const ItemStack* s = mochila->slot_at(i); s && !s->empty()) {
                mochila->remove_at(i, s->quantity);
            }
        }
        for (int s = 0; s < EquipmentData::SLOT_COUNT; ++s) {
            vestidos->unequip(static_cast<Slot>(s));
        }
        painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
        j.quadros(2);
    }

    std::shared_ptr<const ItemData> item(std::string_view id) { return Definitions::of(j.p.tree).items().item(id); }
    std::vector<std::string> acoes(int64_t indice) {
        std::vector<std::string> chaves;
        // Only the first half of each action is kept, its text key, so the cases compare which
        // actions are offered and in what order.
        for (const CharacterPanel::Acao& a : painel->_acoes_do_item(indice)) {
            chaves.push_back(a.first);
        }
        return chaves;
    }
    std::vector<ItemDrop*> pilhas() {
        std::vector<ItemDrop*> achadas;
        for (engine::Node* n : j.p.tree.get_nodes_in_group(ItemDrop::GRUPO)) {
            // A drop already queued for deletion can still be in the group until it is freed, so
            // it is left out of the count.
            if (auto* d = dynamic_cast<ItemDrop*>(n); d && !d->is_queued_for_deletion()) {
                achadas.push_back(d);
            }
        }
        return achadas;
    }
    bool detalhes() const { return painel->has_node("ItemDetails"); }
    void fechar_detalhes() {
        if (engine::Node* d = painel->get_node_or_null("ItemDetails")) {
            // The node is only queued here and goes away later; the frame below lets that happen,
            // so the next `detalhes()` does not see the old window. With no details open, this
            // just runs a frame.
            d->queue_free();
        }
        j.quadros(1);
    }

    teste::JanelaDeJogo j;
    CharacterPanel* painel = nullptr;
    InventoryComponent* mochila = nullptr;
    EquipmentComponent* vestidos = nullptr;
};

TEST_F(Inventario, each_item_offers_its_actions) {
    struct Caso {
        const char* nome;
        const char* id;
        int64_t quantidade;
        std::vector<std::string> esperado;
    };
    // Each case relies on the backpack being empty, so that its item lands in cell 0. The order of
    // the expected keys matters, as the vectors are compared whole.
    const Caso casos[] = {
        {"a stack of one", "bone", 1, {"TEXT_DROP"}},
        {"a stack of five", "bone", 5, {"TEXT_DROP_97"}},
        {"a potion", "hp_potion", 1, {"ITEM_ACTION_USE", "TEXT_DROP"}},
        {"a piece the mage wears", "copper_ring", 1, {"TEXT_EQUIP", "TEXT_DROP"}},
        {"a piece above its level", "dragon_ring", 1, {"TEXT_DROP"}},
        {"another class's weapon", "hunting_bow", 1, {"TEXT_DROP"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_NE(item(c.id), nullptr);
        mochila->add(item(c.id), c.quantidade);
        EXPECT_EQ(acoes(0), c.esperado);
        // Takes the whole stack away so that the next case's item lands in cell 0 again.
        mochila->remove_at(0, c.quantidade);
    }
    EXPECT_TRUE(acoes(3).empty()) << "an empty cell offers nothing";
}

TEST_F(Inventario, a_right_press_opens_the_details_at_once_and_a_left_click_on_release) {
    mochila->add(item("copper_ring"));
    j.quadros(1);
    engine::Control* anel = painel->celula_da_bolsa(0);
    ASSERT_NE(anel, nullptr);
    // Press and release are sent separately to pin down the moment: the right button opens the
    // details on the press, the left one only on the release.
    j.apertar(teste::JanelaDeJogo::centro(*anel), engine::MouseButton::RIGHT);
    EXPECT_TRUE(detalhes());
    j.soltar(teste::JanelaDeJogo::centro(*anel), engine::MouseButton::RIGHT);
    fechar_detalhes();

    j.apertar(teste::JanelaDeJogo::centro(*anel));
    EXPECT_FALSE(detalhes()) << "a left press alone";
    j.soltar(teste::JanelaDeJogo::centro(*anel));
    EXPECT_TRUE(detalhes());
    fechar_detalhes();

    // A drag that ends on its own cell is no click.
    j.arrastar(*anel, *anel);
    j.quadros(1);
    EXPECT_FALSE(detalhes());
    // An empty cell opens nothing.
    j.clicar(*painel->celula_da_bolsa(5));
    EXPECT_FALSE(detalhes());
}

TEST_F(Inventario, drags_move_pieces_only_between_the_backpack_and_the_worn_set) {
    mochila->add(item("copper_ring"));      // 0
    mochila->add(item("leather_shield"));   // 1
    mochila->add(item("bone"));             // 2
    vestidos->equip(std::dynamic_pointer_cast<const EquipmentData>(item("copper_amulet")), nullptr, 1);
    // Builds the same kind of payload that a drag in this panel carries. What `index` means
    // depends on `equipped`: a worn slot's number when true, a backpack cell when false. The
    // panel's instance id ties the drag to this one window.
    const auto dados = [this](bool equipado, int64_t indice, const std::string& id) {
        return engine::Variant{{"panel", static_cast<int64_t>(painel->get_instance_id())},
                               {"index", indice},
                               {"equipped", equipado},
                               {"item", id}};
    };
    const int anel = static_cast<int>(Slot::RING);
    const int amuleto = static_cast<int>(Slot::AMULET);
    const int escudo = static_cast<int>(Slot::SHIELD);
    const int aljava = static_cast<int>(Slot::QUIVER);
    struct Caso {
        const char* nome;
        engine::Variant dados;
        bool alvo_equipado;
        int64_t alvo;
        bool aceita;
    };
    // The item id is compared with what the source holds now: cell 0 has the copper ring, so a
    // payload claiming a leather shield there is refused. Shield and quiver share one position on
    // the body, so either of their cells takes a shield.
    const Caso casos[] = {
        {"a ring onto its cell", dados(false, 0, "copper_ring"), true, anel, true},
        {"a ring onto the amulet cell", dados(false, 0, "copper_ring"), true, amuleto, false},
        {"a shield onto the quiver cell", dados(false, 1, "leather_shield"), true, aljava, true},
        {"a shield onto its own cell", dados(false, 1, "leather_shield"), true, escudo, true},
        {"backpack to backpack", dados(false, 0, "copper_ring"), false, 5, false},
        {"equipment to equipment", dados(true, amuleto, "copper_amulet"), true, anel, false},
        {"a worn piece onto an empty backpack cell", dados(true, amuleto, "copper_amulet"), false, 9, true},
        {"a worn piece onto a filled backpack cell", dados(true, amuleto, "copper_amulet"), false, 2, true},
        {"no equipment", dados(false, 2, "bone"), true, anel, false},
        {"the slot no longer holds it", dados(false, 0, "leather_shield"), true, escudo, false},
        {"another window's drag", engine::Variant{{"panel", 1}, {"index", 0}, {"equipped", false},
                                                  {"item", "copper_ring"}}, true, anel, false},
        {"not a drag of ours at all", engine::Variant("copper_ring"), true, anel, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // This only asks whether a drop would be taken and moves nothing, so all cases can share
        // the same backpack and worn amulet.
        EXPECT_EQ(painel->_can_drop_item(c.dados, c.alvo_equipado, c.alvo), c.aceita);
    }

    // The real drag: a quiver dropped on the shield cell is worn as a
    // quiver, and the shared position shows the quiver cell from then on.
    mochila->add(item("leather_quiver"));  // 3
    j.quadros(1);
    // The drag below aims at the shield cell, so that must be the one shown at the shared position
    // when it starts.
    ASSERT_EQ(painel->offhand_slot(), escudo);
    j.arrastar(*painel->celula_da_bolsa(3), *painel->celula_do_corpo(escudo));
    j.quadros(1);
    ASSERT_TRUE(vestidos->item_in(Slot::QUIVER));
    EXPECT_EQ(vestidos->item_in(Slot::QUIVER)->id, "leather_quiver");
    EXPECT_EQ(painel->offhand_slot(), aljava);
    EXPECT_TRUE(painel->celula_do_corpo(aljava)->is_visible());
    EXPECT_FALSE(painel->celula_do_corpo(escudo)->is_visible());
    EXPECT_FALSE(detalhes()) << "the release that ends a drag is no click";

    // A worn piece dragged onto an empty cell at the end goes to the first free slot.
    const int64_t ultima = mochila->capacidade() - 1;
    j.arrastar(*painel->celula_do_corpo(amuleto), *painel->celula_da_bolsa(ultima));
    j.quadros(1);
    EXPECT_FALSE(vestidos->item_in(Slot::AMULET));
    ASSERT_NE(mochila->slot_at(3), nullptr) << "the first free slot, where the quiver was";
    EXPECT_EQ(mochila->slot_at(3)->item->id, "copper_amulet");
}

TEST_F(Inventario, a_piece_above_the_level_is_taken_by_its_cell_and_then_refused) {
    mochila->add(item("dragon_ring"));
    j.quadros(1);
    // The cell judges only whether the piece fits its slot; the level is checked when the piece is
    // put on. The drop therefore goes through, the refusal arrives as a message, and the ring
    // stays in slot 0.
    j.arrastar(*painel->celula_da_bolsa(0), *painel->celula_do_corpo(static_cast<int>(Slot::RING)));
    j.quadros(1);
    EXPECT_FALSE(vestidos->item_in(Slot::RING));
    ASSERT_NE(mochila->slot_at(0), nullptr);
    EXPECT_EQ(mochila->slot_at(0)->item->id, "dragon_ring");
    EXPECT_EQ(painel->mensagem(), "Requires level 70.");
}

TEST_F(Inventario, taking_off_needs_room_and_a_bag_leaves_the_grid_down_to_its_last_item) {
    mochila->add(item("small_bag"));
    // An empty string means the request succeeded; a refusal would return its reason.
    ASSERT_EQ(j.jogador->pedidos()->equipar(0), "");
    j.quadros(1);
    const int64_t com_a_bolsa = mochila->capacidade();
    // The grid holds one cell for each backpack slot, so its child count has to follow the
    // capacity.
    EXPECT_EQ(static_cast<int64_t>(painel->grade_bolsa()->get_child_count()), com_a_bolsa);
    // Fills the backpack to the last slot, including those the bag added. That first leaves no
    // room for the bag itself, and later keeps its extra slots in use.
    while (mochila->has_space_for(item("copper_ring").get())) {
        mochila->add(item("copper_ring"));
    }
    j.quadros(1);
    j.clicar(*painel->celula_do_corpo(static_cast<int>(Slot::BAG)));
    EXPECT_EQ(painel->mensagem(), "Backpack full.");
    ASSERT_TRUE(vestidos->item_in(Slot::BAG));

    // Room again, but items lie in the bag's extra slots.
    mochila->remove_at(0, 1);
    j.clicar(*painel->celula_do_corpo(static_cast<int>(Slot::BAG)));
    j.quadros(1);
    EXPECT_FALSE(vestidos->item_in(Slot::BAG));
    EXPECT_EQ(mochila->capacidade(), com_a_bolsa);
    EXPECT_EQ(static_cast<int64_t>(painel->grade_bolsa()->get_child_count()), com_a_bolsa);
}

TEST_F(Inventario, drops_take_only_what_the_cell_still_holds_from_a_living_player) {
    mochila->add(item("bone"), 3);
    const auto osso = item("bone");
    // The stack holds 3 bones, so a request for 4 is refused outright and not cut down to 3. The
    // next request names an item that cell 0 does not hold, and is refused as well.
    painel->_largar(0, osso, 4);
    painel->_largar(0, item("copper_ring"), 1);
    EXPECT_EQ(mochila->slot_at(0)->quantity, 3) << "a changed stack drops nothing";
    EXPECT_TRUE(pilhas().empty());
    // Dropping 2 of the 3 bones leaves 1 in the cell and puts a single pile of 2 on the ground.
    painel->_largar(0, osso, 2);
    EXPECT_EQ(mochila->slot_at(0)->quantity, 1);
    ASSERT_EQ(pilhas().size(), 1u);
    EXPECT_EQ(pilhas()[0]->quantity, 2);

    // No frame is run after this, so the player is still dead at the request. One bone remains and
    // one is asked for, which leaves death as the only reason to refuse.
    j.jogador->stats()->health = 0;  // dead, before the respawn comes
    ASSERT_FALSE(j.jogador->is_alive());
    painel->_largar(0, osso, 1);
    EXPECT_EQ(mochila->slot_at(0)->quantity, 1) << "a dead player drops nothing";
}

// Same stripped player and open tab, but as an archer; with nothing worn, the class alone decides
// which cell the shared off-hand position shows.
class InventarioDoArqueiro : public Inventario {
protected:
    InventarioDoArqueiro() : Inventario("archer") {}
};

TEST_F(InventarioDoArqueiro, sees_the_quiver_cell_first) {
    EXPECT_EQ(painel->offhand_slot(), static_cast<int>(Slot::QUIVER));
    EXPECT_TRUE(painel->celula_do_corpo(static_cast<int>(Slot::QUIVER))->is_visible());
    EXPECT_FALSE(painel->celula_do_corpo(static_cast<int>(Slot::SHIELD))->is_visible());
}

// A cell's tooltip is written again only when its item changes, so it must
// follow every change of item and never keep the last one's text.
TEST_F(Inventario, cell_tooltips_follow_the_item_through_filling_changing_and_emptying) {
    // The tooltip is fetched anew at each call. No frames are run in this test, so the text has to
    // be right immediately after the item changes.
    const auto dica_da_bolsa = [this] { return painel->celula_da_bolsa(0)->get_tooltip_text(); };
    const auto dica_do_anel = [this] {
        return painel->celula_do_corpo(static_cast<int>(Slot::RING))->get_tooltip_text();
    };
    // The text of the empty cells is recorded before anything is added, and the same text must
    // come back after emptying.
    const std::string vazia = dica_da_bolsa();
    const std::string sem_anel = dica_do_anel();
    EXPECT_EQ(sem_anel, CharacterPanel::_slot_label(static_cast<int>(Slot::RING)));

    mochila->add(item("bone"), 2);
    EXPECT_EQ(dica_da_bolsa(), CharacterPanel::_dica_item(*item("bone")));
    mochila->add(item("bone"), 1);  // the same item, more of it
    EXPECT_EQ(dica_da_bolsa(), CharacterPanel::_dica_item(*item("bone")));
    // The two additions joined into one stack of 3 in cell 0, so removing 3 empties the cell.
    mochila->remove_at(0, 3);
    EXPECT_EQ(dica_da_bolsa(), vazia);
    // A different item in the same cell must bring its own text, not the bone's from before.
    mochila->add(item("rat_tail"), 1);
    EXPECT_EQ(dica_da_bolsa(), CharacterPanel::_dica_item(*item("rat_tail")));

    // The same round for a worn cell, which falls back to its slot's label when the piece comes
    // off.
    vestidos->equip(std::dynamic_pointer_cast<const EquipmentData>(item("copper_ring")), nullptr, 1);
    EXPECT_EQ(dica_do_anel(), CharacterPanel::_dica_item(*item("copper_ring")));
    vestidos->unequip(Slot::RING);
    EXPECT_EQ(dica_do_anel(), sem_anel);
}

TEST_F(Inventario, the_mage_sees_the_shield_cell_and_the_tooltip_lists_what_a_piece_has) {
    // Counterpart of the archer's case: with nothing worn, the mage's shared position starts on
    // the shield.
    EXPECT_EQ(painel->offhand_slot(), static_cast<int>(Slot::SHIELD));
    const std::string dica = CharacterPanel::_dica_item(*item("apprentice_wand"));
    // The leading newline requires the level to begin a line of its own instead of following other
    // text.
    EXPECT_NE(dica.find("\nLevel: 1"), std::string::npos) << dica;
    EXPECT_NE(dica.find("Attack: +2"), std::string::npos) << dica;
    EXPECT_NE(dica.find("Weapon: wand"), std::string::npos) << dica;
    EXPECT_EQ(CharacterPanel::_slot_label(static_cast<int>(Slot::BAG)), "Backpack");
    EXPECT_EQ(CharacterPanel::_slot_label(static_cast<int>(Slot::QUIVER)), "Quiver");
}

}  // namespace

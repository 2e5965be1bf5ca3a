/*
 * Checks that an operation over a body's backpack, worn set and vault stands only when it answers
 * with an empty text and its save, if it has one, succeeds. A fixture builds the three components
 * in a small tree, and the tests hand `Posses` an operation, a save and a failure message.
 * Comparing the saved forms before and after shows whether the change was kept or undone. The
 * later tests watch the order of the restore and the case of absent components.
 */
#include "src/entities/components/posses.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "tests/src/entities/components/posses_de_teste.hpp"

namespace {

using engine::Variant;

constexpr const char* FALHA = "Unable to save. Your items and gold are safe.";

// A body with a backpack, a worn set and a vault over the items of
// `PossesDeTeste`, and a save that answers as a row asks.
class PossesTest : public ::testing::Test {
protected:
    // Starts from 100 gold and 3 `pocao` in the backpack and 40 gold in the vault, the figures the
    // tests count from. The tree gets its file system before `item` looks up a definition through
    // it.
    PossesTest() {
        tree.set_os(os);
        tree.set_game_fs(dados.data.fs);
        corpo = tree.get_root()->add_child(std::make_unique<engine::Node>("Corpo"));
        mochila = corpo->add_child(std::make_unique<InventoryComponent>());
        vestidos = corpo->add_child(std::make_unique<EquipmentComponent>());
        cofre = corpo->add_child(std::make_unique<BankComponent>());
        mochila->add_gold(100);
        mochila->add(item("pocao"), 3);
        cofre->gold = 40;
    }

    std::shared_ptr<const ItemData> item(std::string_view id) { return Definitions::of(tree).items().item(id); }
    Posses posses() const { return Posses(mochila, vestidos, cofre); }
    // One value holds all three saved forms, so a single comparison catches a difference in gold,
    // items or worn pieces. The same keys are read back to reset the components between rows.
    Variant registro() const {
        return Variant{{"mochila", mochila->to_save()}, {"vestidos", vestidos->to_save()}, {"cofre", cofre->to_save()}};
    }
    // Moves gold and an item across all three, as a shop, a bank and a worn
    // bag would, before answering `resposta`.
    Posses::Operacao mexer(std::string resposta) {
        // The change comes before the answer, so a refusal leaves something to undo. Gold goes
        // from 100 to 70 in the backpack and from 40 to 70 in the vault. `resposta` is copied
        // because the callable outlives this call.
        return [this, resposta] {
            cofre->deposit_gold(mochila, 30);
            mochila->remove_at(0, 1);
            vestidos->equip(std::dynamic_pointer_cast<const EquipmentData>(item("mochila")), nullptr, 1);
            return resposta;
        };
    }

    // Members die in reverse order, so the tree goes first, while the data and the OS it was given
    // still exist.
    PossesDeTeste dados;
    engine::FakeOs os;
    engine::SceneTree tree;
    // These four point at nodes the tree owns; they are valid only as long as it is.
    engine::Node* corpo = nullptr;
    InventoryComponent* mochila = nullptr;
    EquipmentComponent* vestidos = nullptr;
    BankComponent* cofre = nullptr;
};

TEST_F(PossesTest, a_change_stands_only_when_it_is_saved_and_anything_else_puts_it_back) {
    // `NENHUM` leaves the save callable empty, which is not the same as a save that returns false.
    enum class Save { NENHUM, CERTO, FALHOU };
    struct Caso {
        const char* nome;
        const char* recusa;  // what the operation answers
        Save salvar;
        // `salvos` counts calls to the save: a refusal must end with 0 even where a working save
        // was offered.
        std::string resposta;
        int salvos;
        bool fica;
    };
    const Caso CASOS[] = {
        {"saved", "", Save::CERTO, "", 1, true},
        {"a failed save", "", Save::FALHOU, FALHA, 1, false},
        {"a refusal after a partial change", "Backpack full.", Save::CERTO, "Backpack full.", 0, false},
        {"nothing to save", "", Save::NENHUM, "", 0, true},
        {"a refusal with nothing to save", "Backpack full.", Save::NENHUM, "Backpack full.", 0, false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const Variant antes = registro();
        int salvos = 0;
        Variant visto_ao_salvar;
        Posses::Salvar salvar;
        if (c.salvar != Save::NENHUM) {
            // `ok` is fixed by value, while the counter and the record are taken by reference
            // because the checks read them after the call.
            salvar = [&, ok = c.salvar == Save::CERTO] {
                ++salvos;
                visto_ao_salvar = registro();
                return ok;
            };
        }
        EXPECT_EQ(posses().salvar_ou_desfazer(mexer(c.recusa), salvar, FALHA), c.resposta);
        EXPECT_EQ(salvos, c.salvos);
        if (salvos > 0) {
            EXPECT_NE(visto_ao_salvar, antes) << "the save sees the change";
        }
        if (c.fica) {
            EXPECT_NE(registro(), antes);
            EXPECT_EQ(mochila->gold, 70);
            EXPECT_EQ(cofre->gold, 70);
            EXPECT_EQ(vestidos->bag_slots(), 8);
        } else {
            EXPECT_EQ(registro(), antes);
        }
        // Each row starts from the same possessions.
        ASSERT_TRUE(mochila->from_save(engine::read_dict(antes, "mochila")));
        ASSERT_TRUE(vestidos->from_save(engine::read_dict(antes, "vestidos")));
        ASSERT_TRUE(cofre->from_save(engine::read_dict(antes, "cofre")));
    }
}

TEST_F(PossesTest, the_backpack_comes_back_first_and_state_beyond_the_possessions_last) {
    std::vector<std::string> ordem;
    mochila->changed.connect([&] { ordem.push_back("mochila"); });
    vestidos->changed.connect([&] { ordem.push_back("vestidos"); });
    cofre->changed.connect([&] { ordem.push_back("cofre"); });
    int marca = 1;
    // Has to run before the operation: `copia` then holds 1, and the restore turns `marca` from 2
    // back to 1. A copy taken afterwards would hold 2 and restore nothing.
    auto copiar = [&]() -> Posses::Restaurar {
        return [&marca, &ordem, copia = marca] {
            marca = copia;
            ordem.push_back("alem");
        };
    };
    // Touches no component, yet a failed save still makes each of the three report a change once
    // as it is restored.
    auto operacao = [&]() -> std::string {
        marca = 2;
        ordem.clear();  // only the restore's order counts
        return {};
    };
    EXPECT_EQ(posses().salvar_ou_desfazer(operacao, [] { return false; }, FALHA, copiar), FALHA);
    EXPECT_EQ(ordem, (std::vector<std::string>{"mochila", "vestidos", "cofre", "alem"}));
    EXPECT_EQ(marca, 1);

    // A saved change keeps what `alem` copied as the operation left it.
    ordem.clear();
    EXPECT_EQ(posses().salvar_ou_desfazer(operacao, [] { return true; }, FALHA, copiar), "");
    EXPECT_EQ(marca, 2);
    EXPECT_TRUE(ordem.empty());
}

TEST_F(PossesTest, a_body_without_a_component_has_nothing_there_to_put_back) {
    const Variant mochila_antes = mochila->to_save();
    // Spends 60 of the 100 gold. The first call below puts it back through the backpack alone; the
    // second starts from 100 again and stays at 40.
    auto gastar = [&]() -> std::string {
        mochila->spend_gold(60);
        return {};
    };
    EXPECT_EQ(Posses(mochila, nullptr, nullptr).salvar_ou_desfazer(gastar, [] { return false; }, FALHA), FALHA);
    EXPECT_EQ(mochila->to_save(), mochila_antes);
    EXPECT_EQ(Posses().salvar_ou_desfazer(gastar, [] { return false; }, FALHA), FALHA);
    EXPECT_EQ(mochila->gold, 40) << "nothing was copied, so nothing comes back";
}

}  // namespace

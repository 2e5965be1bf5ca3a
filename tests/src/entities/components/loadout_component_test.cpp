/*
 * Checks a two-slot ability loadout: which pieces it refuses and why, when it announces a change,
 * and how it is written to and read back from a save. The fixture builds the component with three
 * offered abilities and counts its change signal. The save cases feed malformed and foreign data
 * and read the result back through to_save. The last test puts a second loadout under a parent
 * that reports local control, to run the client branch with no connection present.
 */
#include "src/entities/components/loadout_component.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/ability_data.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/controle_local.hpp"
#include "src/rede/rede.hpp"
#include "tests/src/combat/cena_de_combate.hpp"
#include "tests/src/entities/components/componentes_de_teste.hpp"

namespace {

using Peca = LoadoutComponent::Peca;

// The display name differs from the id on purpose, so a refusal text such as "flecha nome does not
// belong to this class." shows which of the two was used.
Peca habilidade(const std::string& id) {
    auto h = std::make_shared<AbilityData>();
    h->id = id;
    h->display_name = id + " nome";
    return h;
}

class LoadoutTest : public ::testing::Test, public ComponentesDeTeste {
public:
    LoadoutTest() {
        loadout = adicionar(std::make_unique<LoadoutComponent>());
        // The offer is made before the signal is connected, so mudancas starts at 0 and counts
        // what the test itself does.
        loadout->definir_disponiveis({postura, raio, gelo});
        loadout->mudou.connect([this] { ++mudancas; });
    }

    teste::Catalogos catalogos;
    Peca postura = habilidade("guarda");
    Peca raio = habilidade("raio");
    Peca gelo = habilidade("gelo");
    Peca alheia = habilidade("flecha");
    LoadoutComponent* loadout = nullptr;
    int mudancas = 0;
};

// Slot 1 holds postura throughout, because motivo_da_recusa asks without equipping. The index is
// judged before the piece: slot 2 with a null piece is still a missing slot, while slot 0 with a
// null piece is accepted as emptying.
TEST_F(LoadoutTest, recusas_na_ordem) {
    ASSERT_EQ(loadout->equipar(1, postura), "");
    struct Caso {
        const char* nome;
        int indice;
        Peca peca;
        std::string esperado;
    };
    const Caso casos[] = {
        {"slot negativo", -1, raio, "This slot does not exist."},
        {"slot alem do fim", 2, nullptr, "This slot does not exist."},
        {"esvaziar sempre pode", 0, nullptr, ""},
        {"nao e da classe", 0, alheia, "flecha nome does not belong to this class."},
        {"ja no outro slot", 0, postura, "guarda nome is already in slot 2."},
        {"no proprio slot", 1, postura, ""},
        {"livre", 0, raio, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(loadout->motivo_da_recusa(c.indice, c.peca), c.esperado);
    }
}

TEST_F(LoadoutTest, equipar_muda_so_quando_aceita_e_diferente) {
    EXPECT_EQ(loadout->equipar(0, raio), "");
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(loadout->equipar(0, raio), "");  // already there: nothing said
    EXPECT_EQ(mudancas, 1);
    EXPECT_NE(loadout->equipar(1, raio), "");
    EXPECT_EQ(loadout->no_slot(1), nullptr);
    EXPECT_EQ(loadout->equipar(1, gelo), "");
    EXPECT_EQ(loadout->slot_de(gelo), 1);
    EXPECT_EQ(loadout->slot_de(postura), -1);
    EXPECT_EQ(loadout->no_slot(5), nullptr);
    loadout->trocar_slots();
    EXPECT_EQ(loadout->no_slot(0), gelo);
    EXPECT_EQ(loadout->equipadas(), (std::vector<Peca>{gelo, raio}));
    loadout->esvaziar(0);
    EXPECT_EQ(loadout->equipadas(), std::vector<Peca>{raio});
    // Four changes: raio into slot 0, gelo into slot 1, the swap and the emptying. The repeated
    // raio and the refused one add nothing.
    EXPECT_EQ(mudancas, 4);
    // An ability no longer offered leaves its slot.
    loadout->definir_disponiveis({postura, gelo});
    EXPECT_EQ(loadout->no_slot(1), nullptr);
}

TEST_F(LoadoutTest, guarda_e_restaura_so_o_que_a_classe_oferece) {
    loadout->equipar(0, raio);
    // An empty slot is saved as an empty id, so the position of the other one is kept.
    EXPECT_EQ(loadout->to_save(), (engine::Variant{{"slots", {"raio", ""}}}));
    struct Caso {
        const char* nome;
        engine::Variant dados;
        std::string slot1, slot2;
    };
    const Caso casos[] = {
        {"dois", {{"slots", {"gelo", "guarda"}}}, "gelo", "guarda"},
        {"o mesmo duas vezes", {{"slots", {"raio", "raio"}}}, "raio", ""},
        {"um id alheio", {{"slots", {"flecha"}}}, "", ""},
        {"vazio", engine::Variant::object(), "", ""},
        {"lista curta", {{"slots", {"gelo"}}}, "gelo", ""},
        {"tipos errados", {{"slots", {5, true}}}, "", ""},
        {"nao e lista", {{"slots", "raio"}}, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with raio in slot 0, so a load that left old contents behind would
        // show. After "dois", for instance, slot 2 still holds guarda, and loading raio twice must
        // clear it.
        loadout->equipar(0, raio);
        loadout->from_save(c.dados);
        const engine::Variant ids = loadout->to_save()["slots"];
        EXPECT_EQ(ids[0], c.slot1);
        EXPECT_EQ(ids[1], c.slot2);
    }
}

// A player body that says whether it is steered here and ready.
class Pilotado final : public engine::Node, public ControleLocal {
public:
    Pilotado() : engine::Node("Jogador") {}
    bool controle_local() const override { return local; }
    bool rede_pronto() const override { return pronto; }
    bool local = true;
    bool pronto = false;
};

TEST_F(LoadoutTest, um_cliente_antes_dos_primeiros_detalhes_nao_envia) {
    // Without a connection the sender is a no-op; the loadout must not fail
    // on any of the conditions, and the slots change locally all the same.
    tree.add_singleton(std::make_unique<Rede>());
    auto* jogador = tree.get_root()->add_child(std::make_unique<Pilotado>());
    auto* l = jogador->add_child(std::make_unique<LoadoutComponent>());
    l->definir_disponiveis({raio, gelo});
    Papel::definir(Papel::Qual::CLIENTE);
    EXPECT_EQ(l->equipar(0, raio), "");
    // The equip above ran with pronto false and this swap runs with it true, so both outcomes of
    // that condition are passed through.
    jogador->pronto = true;
    l->trocar_slots();
    EXPECT_EQ(l->no_slot(1), raio);
    // The network side declares its own slot count, which has to agree with the component's.
    EXPECT_EQ(Rede::SLOTS, static_cast<std::size_t>(LoadoutComponent::SLOTS));
}

}  // namespace

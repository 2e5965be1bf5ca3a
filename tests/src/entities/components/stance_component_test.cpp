/*
 * Drives a StanceComponent tied to a StatsComponent in one test tree and checks what switching a
 * stance does to the armour, damage and healing factors and to maximum health. The fixture builds
 * a sheet of 200 health, hands it to the stance by pointer and records mudou emissions in avisos,
 * so the tests can compare both the state and the notices. A stance is first set with definir,
 * which leaves it off, and then switched on; the save test takes the on/off flag through to_save
 * and from_save.
 */
#include "src/entities/components/stance_component.hpp"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/character_class.hpp"
#include "src/core/stance_data.hpp"
#include "src/entities/components/stats_component.hpp"
#include "tests/src/entities/components/componentes_de_teste.hpp"

namespace {

using engine::Variant;

// The first four arguments are percentages and become factors once the stance is on: 30 armour
// gives 1.3 and 50 damage gives 1.5. The healing penalty is subtracted, so 50 gives 0.5.
std::shared_ptr<StanceData> postura(double armadura, double vida, double dano, double cura, bool mana) {
    auto p = std::make_shared<StanceData>();
    p->armor_bonus_percent = armadura;
    p->max_health_bonus_percent = vida;
    p->damage_bonus_percent = dano;
    p->healing_penalty_percent = cura;
    p->mana_absorve_dano = mana;
    return p;
}

class StanceTest : public ::testing::Test {
protected:
    StanceTest() {
        auto classe = std::make_shared<CharacterClass>();
        // The health figures below follow from this base: a 20 percent bonus gives 240 and a 50
        // percent bonus gives 300.
        classe->base_health = 200;
        stats = mundo.adicionar(std::make_unique<StatsComponent>());
        stats->setup_from_class(classe);
        stance = mundo.adicionar(std::make_unique<StanceComponent>());
        stance->stats = stats;
        stance->mudou.connect([this](const std::shared_ptr<const StanceData>& p, bool ativa) {
            // Only the raw pointer is kept, to compare identity, so the test must hold its own
            // shared_ptr while it checks avisos.
            avisos.emplace_back(p.get(), ativa);
        });
    }

    ComponentesDeTeste mundo;
    StatsComponent* stats = nullptr;
    StanceComponent* stance = nullptr;
    std::vector<std::pair<const StanceData*, bool>> avisos;
};

TEST_F(StanceTest, factors_off_and_on) {
    struct Caso {
        const char* nome;
        std::shared_ptr<StanceData> p;
        double armadura, dano, cura;
        bool mana;
    };
    const Caso CASOS[] = {
        {"a guard", postura(30, 20, 0, 50, false), 1.3, 1.0, 0.5, false},
        {"a rage", postura(0, 0, 50, 0, false), 1.0, 1.5, 1.0, false},
        {"no healing at all", postura(0, 0, 0, 100, false), 1.0, 1.0, 0.0, false},
        {"a penalty past 100 never turns healing into harm", postura(0, 0, 0, 250, false), 1.0, 1.0, 0.0, false},
        {"a mana shield", postura(0, 0, 0, 0, true), 1.0, 1.0, 1.0, true},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // The component is shared by all cases and the previous one left its stance on. Setting a
        // new stance switches that off, which is why the neutral factors are expected first.
        stance->definir(c.p);
        EXPECT_TRUE(stance->tem_postura());
        EXPECT_FALSE(stance->esta_ativa());
        EXPECT_DOUBLE_EQ(stance->multiplicador_de_armadura(), 1.0);
        EXPECT_DOUBLE_EQ(stance->multiplicador_de_dano(), 1.0);
        EXPECT_DOUBLE_EQ(stance->multiplicador_de_cura(), 1.0);
        EXPECT_FALSE(stance->absorve_com_mana());
        // alternar returns the state it ends in: true here, false when it switches an active
        // stance off.
        EXPECT_TRUE(stance->alternar());
        EXPECT_DOUBLE_EQ(stance->multiplicador_de_armadura(), c.armadura);
        EXPECT_DOUBLE_EQ(stance->multiplicador_de_dano(), c.dano);
        EXPECT_DOUBLE_EQ(stance->multiplicador_de_cura(), c.cura);
        EXPECT_EQ(stance->absorve_com_mana(), c.mana);
    }
}

TEST_F(StanceTest, switching_moves_the_maximum_health) {
    auto guarda = postura(0, 20, 0, 0, false);
    stance->definir(guarda);
    stance->ativar();
    // A second ativar while the stance is on emits nothing, so avisos still holds one entry.
    stance->ativar();
    EXPECT_EQ(avisos, (std::vector<std::pair<const StanceData*, bool>>{{guarda.get(), true}}));
    EXPECT_EQ(stats->max_health(), 240);
    EXPECT_EQ(stats->health, 200);
    // The extra 40 points are only room to heal into: 200 becomes 230, and switching off cuts it
    // back to the plain maximum of 200.
    stats->heal(30);
    EXPECT_EQ(stats->health, 230);
    EXPECT_FALSE(stance->alternar());
    EXPECT_EQ(stats->max_health(), 200);
    EXPECT_EQ(stats->health, 200);
    stance->desativar();
    EXPECT_EQ(avisos.size(), 2u);

    // Setting any stance, even the same one, switches the active one off and leaves it off.
    stance->ativar();
    stance->definir(guarda);
    EXPECT_FALSE(stance->esta_ativa());
    EXPECT_EQ(stats->max_health(), 200);
    EXPECT_EQ(avisos.back(), std::make_pair(static_cast<const StanceData*>(guarda.get()), false));

    stance->definir(nullptr);
    // Counted after definir, so the comparison below measures alternar alone.
    const std::size_t antes = avisos.size();
    EXPECT_FALSE(stance->alternar());
    EXPECT_FALSE(stance->tem_postura());
    EXPECT_EQ(avisos.size(), antes);
}

TEST_F(StanceTest, the_save_dictionary) {
    auto guarda = postura(0, 50, 0, 0, false);
    stance->definir(guarda);
    EXPECT_EQ(stance->to_save().dump(), R"({"ativa":false})");
    stance->ativar();
    const Variant salvo = stance->to_save();
    EXPECT_EQ(salvo.dump(), R"({"ativa":true})");

    // A restore applies the bonus anew, to a sheet restored after the stance was on.
    stats->set_health_bonus_percent(0.0);
    ASSERT_TRUE(stance->from_save(salvo));
    EXPECT_TRUE(stance->esta_ativa());
    EXPECT_EQ(stats->max_health(), 300);

    ASSERT_TRUE(stance->from_save({{"ativa", false}}));
    EXPECT_FALSE(stance->esta_ativa());
    EXPECT_EQ(stats->max_health(), 200);
    // A dictionary without the key is accepted and leaves the stance off.
    ASSERT_TRUE(stance->from_save(Variant::object()));
    EXPECT_FALSE(stance->esta_ativa());

    stance->ativar();
    // Values that are not dictionaries are refused and leave the active stance on.
    for (const Variant& ruim : {Variant(nullptr), Variant(true), Variant::array({true})}) {
        EXPECT_FALSE(stance->from_save(ruim));
        EXPECT_TRUE(stance->esta_ativa());
    }

    // Without a stance a restored flag does nothing.
    StanceComponent* vazio = mundo.adicionar(std::make_unique<StanceComponent>("Vazio"));
    ASSERT_TRUE(vazio->from_save(salvo));
    EXPECT_FALSE(vazio->esta_ativa());
    EXPECT_EQ(vazio->to_save().dump(), R"({"ativa":false})");
}

}  // namespace

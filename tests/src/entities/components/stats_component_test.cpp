/*
 * Checks the character sheet held by StatsComponent: level, experience, health, mana,
 * regeneration, speed, saving and the signals sent on a change. The fixture puts one sheet in a
 * test tree with a progression and a class, and a test then calls an operation and compares both
 * the fields and the lines gathered by Escuta. Signal order is part of what is checked, so Escuta
 * is created after the preparation whose signals should not count. Papel is global and decides
 * whether the sheet acts as the authority or as a client mirror, so tests that need a certain role
 * set it themselves.
 */
#include "src/entities/components/stats_component.hpp"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/os/files.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/character_class.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/progression_data.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "tests/src/admin/diario_de_teste.hpp"
#include "tests/src/entities/components/componentes_de_teste.hpp"

namespace {

using engine::Variant;
// Used for gains, heals and blows at the edge of the 64-bit range, where a plain addition or
// subtraction could wrap.
constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();

// Every signal of a sheet, as a line per emission in emission order.
struct Escuta {
    // The handlers capture this, so the connections are kept in order to cut them when the
    // listener goes away.
    explicit Escuta(StatsComponent& s) {
        ligacoes = {
            s.health_changed.connect([this](int64_t a, int64_t m) { ouvir("vida " + par(a, m)); }),
            s.mana_changed.connect([this](int64_t a, int64_t m) { ouvir("mana " + par(a, m)); }),
            s.experience_changed.connect([this](int64_t a, int64_t m) { ouvir("xp " + par(a, m)); }),
            s.leveled_up.connect([this](int64_t l) { ouvir("level " + std::to_string(l)); }),
            s.depleted.connect([this] { ouvir("esgotou"); }),
        };
    }
    // The sheet outlives a listener made inside a loop. Without the disconnect, the next emission
    // would call into a destroyed object.
    ~Escuta() {
        for (const engine::Connection& c : ligacoes) {
            c.disconnect();
        }
    }
    // A copy would hold the same connections while their handlers still wrote to the first object,
    // so copying is ruled out.
    Escuta(const Escuta&) = delete;
    Escuta& operator=(const Escuta&) = delete;

    static std::string par(int64_t a, int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }
    void ouvir(std::string linha) { linhas.push_back(std::move(linha)); }
    // Matches by prefix, so "level" counts level announcements whatever number follows.
    int contar(std::string_view inicio) const {
        int n = 0;
        for (const std::string& l : linhas) {
            n += l.starts_with(inicio) ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> linhas;
    std::vector<engine::Connection> ligacoes;
};

// At level L the class gives 100 + 8 * (L - 1) health and 50 + 5 * (L - 1) mana, so level 6 has
// 140 and 75. The expected pools in the tests come from these two formulas.
class StatsTest : public ::testing::Test {
protected:
    StatsTest() {
        classe->base_health = 100;
        classe->health_per_level = 8;
        classe->base_mana = 50;
        classe->mana_per_level = 5;
        auto s = std::make_unique<StatsComponent>();
        // Assigned before the sheet joins the tree, because a sheet added without a progression
        // logs a message, as a later test checks.
        s->progression = progressao;
        stats = mundo.adicionar(std::move(s));
        stats->setup_from_class(classe);
    }

    // Experience needed to go from this level to the next; for level 1 it is 225.
    int64_t precisa(int64_t nivel) const { return progressao->experience_to_next(nivel); }

    ComponentesDeTeste mundo;
    std::shared_ptr<ProgressionData> progressao = std::make_shared<ProgressionData>();
    std::shared_ptr<CharacterClass> classe = std::make_shared<CharacterClass>();
    StatsComponent* stats = nullptr;
};

TEST_F(StatsTest, a_class_sheet_follows_the_level_and_announces_no_level_up_at_the_start) {
    EXPECT_EQ(stats->max_health(), 100);
    EXPECT_EQ(stats->max_mana(), 50);
    EXPECT_EQ(stats->health, 100);
    EXPECT_DOUBLE_EQ(stats->health_regeneration, classe->health_regen);

    Escuta escuta(*stats);
    // Setting up at level 1 sends the three pool and experience signals but no level line; at
    // level 6 the level line comes last.
    stats->setup_from_class(classe, 1);
    EXPECT_EQ(escuta.linhas, (std::vector<std::string>{"vida 100/100", "mana 50/50", "xp 0/225"}));
    stats->setup_from_class(classe, 6);
    EXPECT_EQ(stats->max_health(), 140);
    EXPECT_EQ(stats->max_mana(), 75);
    EXPECT_EQ(escuta.linhas.back(), "level 6");

    // A null class is logged and changes nothing, so the level stays 6 and does not become 3.
    stats->setup_from_class(nullptr, 3);
    EXPECT_TRUE(mundo.disse("StatsComponent: classe nula."));
    EXPECT_EQ(stats->level, 6);
}

TEST_F(StatsTest, the_level_up_loop) {
    // level_ups counts announcements, not levels: a gain that climbs from 1 to 4 still announces
    // once.
    struct Caso {
        const char* nome;
        int64_t level, xp, ganho;
        int64_t level_esperado, xp_esperado;
        int level_ups;
    };
    // The needs of the first three levels build the gains below. In the several-levels case 7 +
    // (n1 - 7 + n2 + n3 + 5) pays for levels 1, 2 and 3 and leaves 5 points at level 4.
    const int64_t n1 = precisa(1), n2 = precisa(2), n3 = precisa(3);
    const Caso CASOS[] = {
        {"nothing for zero", 1, 10, 0, 1, 10, 0},
        {"nothing for a loss", 1, 10, -50, 1, 10, 0},
        {"one short of the level", 1, 0, n1 - 1, 1, n1 - 1, 0},
        {"exactly the level", 1, 0, n1, 2, 0, 1},
        {"several levels at once", 1, 7, n1 - 7 + n2 + n3 + 5, 4, 5, 1},
        {"from inside a level", 2, n2 - 1, 1, 3, 0, 1},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        stats->setup_from_class(classe, c.level);
        // Written after the setup, which puts experience back to zero.
        stats->experience = c.xp;
        // Emptying the pools a little makes a refill visible: a level-up must bring them to the
        // maximum, and a gain without one must leave the wound of 30.
        stats->take_damage(30);
        stats->spend_mana(20);
        Escuta escuta(*stats);
        stats->gain_experience(c.ganho);
        EXPECT_EQ(stats->level, c.level_esperado);
        EXPECT_EQ(stats->experience, c.xp_esperado);
        EXPECT_EQ(escuta.contar("level"), c.level_ups);
        if (c.ganho <= 0) {
            EXPECT_TRUE(escuta.linhas.empty());
            // A zero or negative gain emits nothing, so there is no last line to compare.
            continue;
        }
        ASSERT_FALSE(escuta.linhas.empty());
        EXPECT_EQ(escuta.linhas.back(), "xp " + Escuta::par(c.xp_esperado, precisa(c.level_esperado)));
        if (c.level_ups > 0) {
            // One refill, announced after the final level.
            EXPECT_EQ(escuta.linhas.front(), "level " + std::to_string(c.level_esperado));
            EXPECT_EQ(stats->health, stats->max_health());
            EXPECT_EQ(stats->mana, stats->max_mana());
            EXPECT_EQ(stats->max_health(), 100 + 8 * (c.level_esperado - 1));
        } else {
            EXPECT_EQ(stats->health, stats->max_health() - 30);
        }
    }
}

TEST_F(StatsTest, at_the_cap_experience_piles_up_and_never_overflows) {
    // With the cap at 3 only two levels are paid for, and the rest of the gain stays as
    // experience. Two more gains of MAXIMO then stop at MAXIMO and do not wrap to a negative
    // number.
    progressao->level_cap = 3;
    stats->gain_experience(MAXIMO / 2);
    EXPECT_EQ(stats->level, 3);
    EXPECT_EQ(stats->experience, MAXIMO / 2 - precisa(1) - precisa(2));
    stats->gain_experience(MAXIMO);
    stats->gain_experience(MAXIMO);
    EXPECT_EQ(stats->level, 3);
    EXPECT_EQ(stats->experience, MAXIMO);

    // The default cap is far above what a gain can reach, and the need there still fits.
    progressao->level_cap = 100000;
    stats->setup_from_class(classe, 99999);
    stats->gain_experience(MAXIMO);
    EXPECT_EQ(stats->level, 100000);
    // A positive remainder shows that neither the need at this level nor the subtraction wrapped.
    EXPECT_GT(stats->experience, 0);
}

TEST_F(StatsTest, without_progression_experience_does_nothing) {
    ComponentesDeTeste outro;
    StatsComponent* s = outro.adicionar(std::make_unique<StatsComponent>());
    EXPECT_TRUE(outro.disse("StatsComponent: nenhum ProgressionData atribuido."));
    s->setup_from_class(classe);
    Escuta escuta(*s);
    s->gain_experience(1000);
    s->apply_death_penalty();
    EXPECT_TRUE(escuta.linhas.empty());
    // Without a progression the need is reported as 1, not 0.
    EXPECT_EQ(s->experience_to_next(), 1);
}

TEST_F(StatsTest, the_death_penalty_never_lowers_the_level) {
    struct Caso {
        int64_t level, xp, esperado;
    };
    // Level 1 loses 11 points, so 100 becomes 89, while 11 and 3 both end at 0 with the level
    // kept. The signal is sent even when there was nothing to lose.
    const int64_t perda5 = progressao->death_loss(5);
    const Caso CASOS[] = {
        {1, 100, 89}, {1, 11, 0}, {1, 3, 0}, {1, 0, 0}, {5, perda5 + 40, 40}, {5, perda5 - 1, 0},
    };
    EXPECT_EQ(progressao->death_loss(1), 11);
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.xp));
        stats->setup_from_class(classe, c.level);
        stats->experience = c.xp;
        Escuta escuta(*stats);
        stats->apply_death_penalty();
        EXPECT_EQ(stats->level, c.level);
        EXPECT_EQ(stats->experience, c.esperado);
        EXPECT_EQ(escuta.linhas, (std::vector<std::string>{"xp " + Escuta::par(c.esperado, precisa(c.level))}));
    }
}

TEST_F(StatsTest, regeneration_steps_with_a_carry) {
    stats->health_regeneration = 0.5;
    stats->mana_regeneration = 0.8;
    stats->take_damage(10);
    stats->spend_mana(10);
    struct Passo {
        double segundos;
        int64_t vida, mana;
    };
    // 0.5 a second is one point every 2 s; the carry survives across frames.
    const Passo PASSOS[] = {{1.0, 90, 40}, {0.5, 90, 41}, {0.5, 91, 41}, {0.25, 91, 41}, {2.0, 92, 43}};
    // Mana gains 0.8 a second: after 1 s the carry is 0.8, after 0.5 s more it is 1.2, which gives
    // one point and keeps 0.2. The next two steps bring it to 0.8, and the last adds 1.6 for two
    // points, leaving 0.4.
    for (const Passo& p : PASSOS) {
        mundo.tree.step(p.segundos);
        EXPECT_EQ(stats->health, p.vida);
        EXPECT_EQ(stats->mana, p.mana);
    }

    // At the maximum nothing gathers: a later wound heals on the normal schedule.
    stats->revive();
    // Ten seconds at full health would be worth 5 points if they were carried over. The wound of 5
    // would then close at once, but one second adds only half a point and health stays at 95.
    mundo.tree.step(10.0);
    stats->take_damage(5);
    mundo.tree.step(1.0);
    EXPECT_EQ(stats->health, 95);

    // A client only mirrors, and the dead do not regenerate.
    Papel::definir(Papel::Qual::CLIENTE);
    mundo.tree.step(10.0);
    EXPECT_EQ(stats->health, 95);
    Papel::definir(Papel::Qual::SERVIDOR);
    // Mana is set below its maximum so that regeneration on a dead body would show.
    stats->mana = 10;
    stats->take_damage(1000);
    mundo.tree.step(10.0);
    EXPECT_EQ(stats->health, 0);
    EXPECT_EQ(stats->mana, 10);
}

TEST_F(StatsTest, speed) {
    auto bota = std::make_shared<EquipmentData>();
    bota->slot = EquipmentData::Slot::BOOTS;
    bota->speed_bonus = 5;
    EquipmentComponent* equipamento = mundo.adicionar(std::make_unique<EquipmentComponent>());

    struct Caso {
        const char* nome;
        Papel::Qual papel;
        int64_t level;
        bool com_bota;
        Variant marca;
        int64_t replicada;
        int64_t esperado;
    };
    // The computed speed is 100, plus one per level above the first, plus equipment: level 11 with
    // the boots gives 100 + 10 + 5 = 115. On the authority a nonzero mark replaces that sum. A
    // client ignores the mark and takes a nonzero replicated value, or else computes, as in 100 +
    // 3 + 5 = 108.
    const Caso CASOS[] = {
        {"level 1 bare", Papel::Qual::SOZINHO, 1, false, nullptr, 0, 100},
        {"level 11 with a +5 piece", Papel::Qual::SERVIDOR, 11, true, nullptr, 0, 115},
        {"an administrator's value", Papel::Qual::SERVIDOR, 11, true, 250, 0, 250},
        {"a zero override is none", Papel::Qual::SERVIDOR, 3, false, 0, 0, 102},
        {"the authority ignores a replicated value", Papel::Qual::SOZINHO, 1, false, nullptr, 130, 100},
        {"a client takes what the server sent", Papel::Qual::CLIENTE, 1, false, 250, 130, 130},
        {"a client without it computes", Papel::Qual::CLIENTE, 4, true, 250, 0, 108},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        Papel::definir(c.papel);
        stats->level = c.level;
        stats->replicated_speed = c.replicada;
        stats->equipment = c.com_bota ? equipamento : nullptr;
        // The equipment component is shared by all cases, so the boots of the previous one come
        // off before this case decides.
        equipamento->unequip(EquipmentData::Slot::BOOTS);
        if (c.com_bota) {
            equipamento->equip(bota, nullptr, 1);
        }
        // A null marca stands for a body without the mark, so the mark is removed rather than
        // stored as null.
        if (c.marca.is_null()) {
            mundo.corpo->remove_meta(StatsComponent::MARCA_SPEED);
        } else {
            mundo.corpo->set_meta(StatsComponent::MARCA_SPEED, c.marca);
        }
        EXPECT_EQ(stats->speed(), c.esperado);
    }
}

TEST_F(StatsTest, damage_intake) {
    // sinais lists the lines in emission order. The blow that empties the pool sends the health
    // line first and then "esgotou"; a blow on a body already at zero sends neither.
    struct Caso {
        const char* nome;
        Papel::Qual papel;
        bool deus;
        int64_t vida, golpe;
        int64_t esperado;
        std::vector<std::string> sinais;
    };
    const Caso CASOS[] = {
        {"a hit", Papel::Qual::SOZINHO, false, 100, 30, 70, {"vida 70/100"}},
        {"zero", Papel::Qual::SOZINHO, false, 100, 0, 100, {}},
        {"negative never heals", Papel::Qual::SOZINHO, false, 100, -40, 100, {}},
        {"overkill stops at zero", Papel::Qual::SOZINHO, false, 20, 500, 0, {"vida 0/100", "esgotou"}},
        {"the dead take nothing", Papel::Qual::SOZINHO, false, 0, 10, 0, {}},
        {"the god mark on the authority", Papel::Qual::SERVIDOR, true, 100, 30, 100, {}},
        {"a client mirrors the god mark away", Papel::Qual::CLIENTE, true, 100, 30, 70, {"vida 70/100"}},
        {"the largest blow", Papel::Qual::SOZINHO, false, 100, MAXIMO, 0, {"vida 0/100", "esgotou"}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // The role decides whether the god mark counts: the same mark stops the blow on the server
        // and does not on a client.
        Papel::definir(c.papel);
        mundo.corpo->set_meta(StatsComponent::MARCA_GOD, c.deus);
        // Written directly so a case can start wounded or dead, whatever the previous case left
        // behind.
        stats->health = c.vida;
        Escuta escuta(*stats);
        stats->take_damage(c.golpe);
        EXPECT_EQ(stats->health, c.esperado);
        EXPECT_EQ(escuta.linhas, c.sinais);
        EXPECT_EQ(stats->is_alive(), c.esperado > 0);
    }
}

TEST_F(StatsTest, healing_and_mana) {
    stats->take_damage(40);
    stats->heal(25);
    EXPECT_EQ(stats->health, 85);
    // 85 + MAXIMO does not fit in 64 bits, yet the heal has to stop at 100.
    stats->heal(MAXIMO);
    EXPECT_EQ(stats->health, 100);

    Escuta escuta(*stats);
    // A cost of zero succeeds without a signal. A cost of 51 with 50 points is refused whole, with
    // nothing taken.
    EXPECT_TRUE(stats->spend_mana(0));
    EXPECT_TRUE(escuta.linhas.empty());
    EXPECT_FALSE(stats->spend_mana(51));
    EXPECT_EQ(stats->mana, 50);
    EXPECT_TRUE(stats->spend_mana(50));
    EXPECT_EQ(stats->mana, 0);

    stats->take_damage(100);
    // heal does not raise the dead, while restore_mana still works on them and ignores a negative
    // amount. Only revive, further down, brings the health back.
    stats->heal(10);
    EXPECT_EQ(stats->health, 0);
    stats->restore_mana(-5);
    stats->restore_mana(20);
    EXPECT_EQ(stats->mana, 20);

    Escuta volta(*stats);
    stats->revive();
    EXPECT_EQ(volta.linhas, (std::vector<std::string>{"vida 100/100", "mana 50/50", "xp 0/225"}));
    stats->definir_vida_e_mana(std::nullopt, std::nullopt);  // every signal, the pools as they are
    EXPECT_EQ(volta.linhas.back(), "level 1");
}

TEST_F(StatsTest, the_health_bonus_raises_the_maximum_but_not_the_current_value) {
    stats->setup_from_class(classe, 13);  // maximum 196
    Escuta escuta(*stats);
    // 196 * 1.25 = 245. Only the maximum moves, and the single signal carries the unchanged
    // current value.
    stats->set_health_bonus_percent(25.0);
    EXPECT_EQ(stats->max_health(), 245);
    EXPECT_EQ(stats->health, 196);
    EXPECT_EQ(escuta.linhas, (std::vector<std::string>{"vida 196/245"}));
    // A difference this small sends no second signal.
    stats->set_health_bonus_percent(25.000001);
    EXPECT_EQ(escuta.linhas.size(), 1u);

    stats->heal(1000);
    // A negative bonus counts as none: the maximum returns to 196 and the current value, healed to
    // 245 just before, is cut to it.
    stats->set_health_bonus_percent(-10.0);
    EXPECT_EQ(stats->max_health(), 196);
    EXPECT_EQ(stats->health, 196);

    StatsComponent* plano = mundo.adicionar(std::make_unique<StatsComponent>("Plano"));
    // A flat sheet stores the percentage and reports it back, but its maximum stays at 300.
    plano->setup_flat(300, 0, 1.0);
    plano->set_health_bonus_percent(50.0);
    EXPECT_EQ(plano->max_health(), 300);
    EXPECT_DOUBLE_EQ(plano->health_bonus_percent(), 50.0);
    plano->espelhar_level(plano->level, nullptr, false);  // no class: the maxima stay
    EXPECT_EQ(plano->max_health(), 300);
}

// The mirror and the administration change the sheet only through these,
// and each fires the signals the bars listen to, in this order.
TEST_F(StatsTest, the_mirror_and_the_administration_write_through_named_operations) {
    using Linhas = std::vector<std::string>;
    const std::string xp1 = Escuta::par(0, precisa(1));
    // The pool and level fields are what the sheet must hold after the operation; linhas must
    // match in order and in full.
    struct Caso {
        const char* nome;
        std::function<void(StatsComponent&)> fazer;
        Linhas linhas;
        int64_t vida, vida_max, mana, mana_max, level;
    };
    // Each case starts at level 1 with 60 of 100 health and 30 of 50 mana. An administrator's
    // level 5 refills to 132 and 70. A mirrored level 3 moves the maxima to 116 and 60 but leaves
    // 60 and 30 in the pools, since the server sends the current values separately.
    const Caso CASOS[] = {
        {"an administrator's level fills both pools",
         [](StatsComponent& s) { s.definir_level(5, 12); },
         {"vida 132/132", "mana 70/70", "xp " + Escuta::par(12, precisa(5)), "level 5"}, 132, 132, 70, 70, 5},
        {"an administrator's heal of health alone",
         [](StatsComponent& s) { s.definir_vida_e_mana(30, std::nullopt); },
         {"vida 30/100", "mana 30/50", "xp " + xp1, "level 1"}, 30, 100, 30, 50, 1},
        {"an administrator's heal to nothing leaves one point",
         [](StatsComponent& s) { s.definir_vida_e_mana(0, 0); },
         {"vida 1/100", "mana 0/50", "xp " + xp1, "level 1"}, 1, 100, 0, 50, 1},
        {"an administrator's heal stops at the maxima",
         [](StatsComponent& s) { s.definir_vida_e_mana(MAXIMO, MAXIMO); },
         {"vida 100/100", "mana 50/50", "xp " + xp1, "level 1"}, 100, 100, 50, 50, 1},
        {"the mirror's health as the server sent it",
         [](StatsComponent& s) { s.espelhar_vida(30, 250); },
         {"vida 30/250"}, 30, 250, 30, 50, 1},
        {"the mirror's level, announced",
         [this](StatsComponent& s) { s.espelhar_level(3, classe.get(), true); },
         {"level 3"}, 60, 116, 30, 60, 3},
        {"the mirror's level of a body seen for the first time",
         [this](StatsComponent& s) { s.espelhar_level(3, classe.get(), false); },
         {}, 60, 116, 30, 60, 3},
        {"the mirror's level without a class keeps the maxima",
         [](StatsComponent& s) { s.espelhar_level(3, nullptr, false); },
         {}, 60, 100, 30, 50, 3},
        {"the mirror's mana and experience",
         [](StatsComponent& s) { s.espelhar_mana_e_experiencia(5, 80, 12); },
         {"xp " + Escuta::par(12, precisa(1)), "mana 5/80"}, 60, 100, 5, 80, 1},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // Also undoes what the previous case left, such as a mirrored maximum of 250 that no class
        // formula gives.
        stats->setup_from_class(classe);
        stats->take_damage(40);
        ASSERT_TRUE(stats->spend_mana(20));
        Escuta escuta(*stats);
        c.fazer(*stats);
        EXPECT_EQ(escuta.linhas, c.linhas);
        EXPECT_EQ(stats->health, c.vida);
        EXPECT_EQ(stats->max_health(), c.vida_max);
        EXPECT_EQ(stats->mana, c.mana);
        EXPECT_EQ(stats->max_mana(), c.mana_max);
        EXPECT_EQ(stats->level, c.level);
    }
}

TEST_F(StatsTest, a_flat_sheet) {
    StatsComponent* plano = mundo.adicionar(std::make_unique<StatsComponent>("Plano"));
    plano->progression = progressao;
    // Negative arguments are raised to the lowest allowed maximum, 1 for health and 0 for mana.
    plano->setup_flat(-5, -3);
    EXPECT_EQ(plano->max_health(), 1);
    EXPECT_EQ(plano->max_mana(), 0);
    plano->setup_flat(80, 20, 0.5, 0.25);
    EXPECT_EQ(plano->health, 80);
    EXPECT_EQ(plano->mana, 20);
    EXPECT_EQ(plano->source_class(), nullptr);
}

TEST_F(StatsTest, the_save_dictionary) {
    stats->setup_from_class(classe, 7);
    stats->experience = 321;
    stats->take_damage(9);
    stats->spend_mana(4);
    const Variant salvo = stats->to_save();
    // At level 7 the maxima are 148 and 80, so a wound of 9 leaves 139 and a cost of 4 leaves 76.
    // The maxima are not saved; the restoring sheet derives them from its class and the level.
    EXPECT_EQ(salvo.dump(), R"({"level":7,"experience":321,"health":139,"mana":76})");

    StatsComponent* outro = mundo.adicionar(std::make_unique<StatsComponent>("Outro"));
    outro->progression = progressao;
    outro->setup_from_class(classe);
    Escuta escuta(*outro);
    ASSERT_TRUE(outro->from_save(salvo));
    EXPECT_EQ(outro->to_save(), salvo);
    EXPECT_EQ(outro->max_health(), 148);
    // The restore takes the sheet from level 1 to 7 without a level line, so loading does not look
    // like a level-up.
    EXPECT_EQ(escuta.linhas, (std::vector<std::string>{"vida 139/148", "mana 76/80", "xp 321/" +
                                                                                    std::to_string(precisa(7))}));

    struct Caso {
        const char* nome;
        Variant dados;
        int64_t level, xp, vida, mana;
    };
    // A missing or non-numeric pool falls back to full, while a number is clamped between zero and
    // the maximum. Zero health is therefore kept as a dead body and not taken for a missing value.
    // Level -3 becomes 1 and experience -9 becomes 0.
    const Caso CASOS[] = {
        {"level alone gives full pools", {{"level", 5}}, 5, 0, 132, 70},
        {"above the maximum clamps", {{"level", 1}, {"health", 5000}, {"mana", -4}}, 1, 0, 100, 0},
        {"zero health restores a dead body", {{"level", 2}, {"health", 0}}, 2, 0, 0, 55},
        {"nonsense values fall back", {{"level", -3}, {"experience", -9}, {"health", "x"}}, 1, 0, 100, 50},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // The sheet is reused, so a missing key must not keep the earlier value: mana is 0 after
        // the second case and 55, the full pool of level 2, after the third.
        ASSERT_TRUE(outro->from_save(c.dados));
        EXPECT_EQ(outro->level, c.level);
        EXPECT_EQ(outro->experience, c.xp);
        EXPECT_EQ(outro->health, c.vida);
        EXPECT_EQ(outro->mana, c.mana);
    }

    // Refused data must leave the whole sheet as it was, which comparing the saved form covers in
    // one step.
    const Variant antes = outro->to_save();
    for (const Variant& ruim : {Variant(nullptr), Variant::array({1, 2}), Variant("stats"), Variant(7)}) {
        EXPECT_FALSE(outro->from_save(ruim));
        EXPECT_EQ(outro->to_save(), antes);
    }
}

TEST_F(StatsTest, an_experience_gain_is_journaled_before_it_changes_anything) {
    DiarioDeTeste diario(mundo.os);
    // The rows take their player from this session mark on the body.
    mundo.corpo->set_meta(ControlAudit::MARCA_DA_SESSAO, Variant{{"player_id", "7"}, {"session_id", "s"}});
    stats->experience = 200;
    stats->gain_experience(50);
    // A gain of zero writes no row, so the journal ends with two: 50 and 12.
    stats->gain_experience(0);
    {
        // The scope lasts until the end of the block. A gain inside it takes its origin and extra
        // fields, while the gain before it is journaled as "unknown".
        ControlAudit::Scope s = ControlAudit::begin("monster_reward", {{"monster", "Lobo"}, {"base_xp", 12}});
        stats->gain_experience(12);
    }
    const std::vector<Variant> rows = diario.linhas();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["kind"], "xp");
    EXPECT_EQ(rows[0]["amount"], 50);
    // 200 + 50 passes the 225 needed for level 2, so level 1 and 200 experience in the row show
    // that it was written from the state before the gain.
    EXPECT_EQ(rows[0]["level_before"], 1);
    EXPECT_EQ(rows[0]["xp_before"], 200);
    EXPECT_EQ(rows[0]["origin"], "unknown");
    EXPECT_EQ(rows[0]["player_id"], "7");
    EXPECT_EQ(rows[1]["origin"], "monster_reward");
    EXPECT_EQ(rows[1]["monster"], "Lobo");

    // A sheet outside the dedicated server, or of a body without a session, writes nothing.
    Papel::definir(Papel::Qual::SOZINHO);
    // Each of the two gains here lacks one condition: the first has a session but the wrong role,
    // the second the right role but no session.
    stats->gain_experience(5);
    Papel::definir(Papel::Qual::SERVIDOR);
    mundo.corpo->remove_meta(ControlAudit::MARCA_DA_SESSAO);
    stats->gain_experience(5);
    EXPECT_EQ(diario.linhas().size(), 2u);
}

}  // namespace

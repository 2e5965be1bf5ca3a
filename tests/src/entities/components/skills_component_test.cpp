/*
 * Drives one SkillsComponent in a test world and checks how hits turn into points, levels, signals
 * and save data. The fixture listens to three signals and keeps what they report, so tests can
 * compare the stored state with the number of notifications. Hits go through register_hit, where
 * the authority, target budget and training dummy rules apply, while train adds points directly.
 * Time moves by hand through the world's clock, so the order of hits and waits is part of what is
 * tested. The label test has no fixture and sets up the global locale itself.
 */
#include "src/entities/components/skills_component.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/translation_server.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/character_class.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/entities/components/componentes_de_teste.hpp"

namespace {

using engine::Variant;
using Skill = SkillsComponent::Skill;

// A monster body as the skills see it: a training dummy or not.
class AlvoFalso final : public engine::Node, public TrainingTarget {
public:
    explicit AlvoFalso(bool boneco) : engine::Node("Alvo"), _boneco(boneco) {}
    bool is_training_target() const override { return _boneco; }

private:
    bool _boneco;
};

class SkillsTest : public ::testing::Test {
protected:
    SkillsTest() {
        skills = mundo.adicionar(std::make_unique<SkillsComponent>());
        skills->changed.connect([this] { ++mudancas; });
        // The enum is kept as an int so a level-up compares as a plain pair: {0, 2} means MELEE
        // reached level 2.
        skills->skill_leveled.connect([this](Skill s, int64_t l) { subidas.emplace_back(static_cast<int>(s), l); });
        skills->target_exhausted.connect([this](const engine::Node* alvo) { esgotados.push_back(alvo); });
    }

    // The root takes ownership, so the returned pointer is valid until the test removes the node.
    engine::Node* novo_alvo(bool boneco = false) {
        return mundo.tree.get_root()->add_child(std::make_unique<AlvoFalso>(boneco));
    }
    // Moves the manual clock without really waiting, which lets a test stop one millisecond short
    // of a limit.
    void esperar_ms(int64_t ms) { mundo.os.manual_clock.advance_ms(ms); }

    ComponentesDeTeste mundo;
    SkillsComponent* skills = nullptr;
    int mudancas = 0;
    std::vector<std::pair<int, int64_t>> subidas;
    std::vector<const engine::Node*> esgotados;
};

TEST_F(SkillsTest, points_needed_per_level_and_the_bonus) {
    // The values match 25 * 1.25^(level - 1) rounded to the nearest whole number: level 4 gives
    // 48.83, so 49, and level 10 gives 186.26, so 186.
    const std::pair<int64_t, int64_t> CASOS[] = {{1, 25}, {2, 31}, {3, 39}, {4, 49}, {5, 61}, {6, 76}, {10, 186}};
    for (auto [nivel, pontos] : CASOS) {
        SCOPED_TRACE(nivel);
        ASSERT_TRUE(skills->from_save({{"1", {{"nivel", nivel}}}}));
        EXPECT_EQ(skills->points_needed(Skill::DISTANCE), pontos);
        EXPECT_EQ(skills->bonus(Skill::DISTANCE), nivel - 1);
        // The save holds key "1" alone, which is DISTANCE, so MELEE stays at level 1 and its cost
        // of 25.
        EXPECT_EQ(skills->points_needed(Skill::MELEE), 25);
    }
}

TEST_F(SkillsTest, training_levels_up_in_one_call) {
    // Level 1 costs 25, so 26 points buy level 2 and the last point carries over.
    skills->train(Skill::MELEE, 26);
    EXPECT_EQ(skills->level(Skill::MELEE), 2);
    EXPECT_EQ(skills->points(Skill::MELEE), 1);
    EXPECT_EQ(subidas, (std::vector<std::pair<int, int64_t>>{{0, 2}}));
    EXPECT_EQ(mudancas, 1);

    // Pays for three levels and leaves 3 points. Each level gained emits skill_leveled, taking the
    // list from 1 to 4 entries, but the whole call emits changed once.
    skills->train(Skill::MAGIC, 25 + 31 + 39 + 3);
    EXPECT_EQ(skills->level(Skill::MAGIC), 4);
    EXPECT_EQ(skills->points(Skill::MAGIC), 3);
    EXPECT_EQ(subidas.size(), 4u);
    EXPECT_EQ(mudancas, 2);

    // Zero, negative amounts and a skill outside the enum are ignored without a changed signal.
    // Reading the unknown skill gives level 1.
    skills->train(Skill::MAGIC, 0);
    skills->train(Skill::MAGIC, -10);
    skills->train(static_cast<Skill>(9), 5);
    EXPECT_EQ(mudancas, 2);
    EXPECT_EQ(skills->level(static_cast<Skill>(9)), 1);
}

TEST_F(SkillsTest, the_training_budget_and_its_recovery_on_one_timeline) {
    engine::Node* rato = novo_alvo();
    engine::Node* outro = novo_alvo();

    EXPECT_FALSE(skills->register_hit(rato, 0, Skill::MELEE)) << "a refused hit trains nothing";
    EXPECT_EQ(skills->budget_entries(), 0u);
    // Stops one hit short of the budget of 120. The 100 ms steps add up to 11.9 s, showing that
    // hits spread over time still share one budget.
    for (int i = 1; i <= 119; ++i) {
        ASSERT_TRUE(skills->register_hit(rato, 7, Skill::MELEE)) << i;
        esperar_ms(100);
    }
    EXPECT_TRUE(esgotados.empty());
    // The 120th hit still trains and is also the one that reports the target as exhausted. The
    // refusal starts with the 121st.
    EXPECT_TRUE(skills->register_hit(rato, 7, Skill::MELEE));
    EXPECT_EQ(esgotados, (std::vector<const engine::Node*>{rato}));
    EXPECT_FALSE(skills->register_hit(rato, 7, Skill::MELEE));
    EXPECT_TRUE(skills->register_hit(outro, 7, Skill::MELEE)) << "each target has its own budget";

    // Refused hits do not renew the pause: 45 s after the 120th it counts again.
    esperar_ms(44'999);
    EXPECT_FALSE(skills->register_hit(rato, 7, Skill::MELEE));
    esperar_ms(1);
    EXPECT_TRUE(skills->register_hit(rato, 7, Skill::MELEE));
    // Starts at 2 because the hit just above was the first of the renewed budget. All 120 fit
    // again, and the last one reports the target a second time.
    for (int i = 2; i <= 120; ++i) {
        ASSERT_TRUE(skills->register_hit(rato, 7, Skill::MELEE)) << i;
    }
    EXPECT_FALSE(skills->register_hit(rato, 7, Skill::MELEE));
    EXPECT_EQ(esgotados.size(), 2u);

    // MELEE took 120 + 1 + 120 = 241 points, one per hit whatever the damage of 7. Levels 2 to 6
    // used 205, leaving 36, short of the 76 that level 7 needs.
    const int64_t treinados = 25 + 31 + 39 + 49 + 61;  // what levels 2 to 6 took
    EXPECT_EQ(skills->level(Skill::MELEE), 6);
    EXPECT_EQ(skills->points(Skill::MELEE), 120 + 1 + 120 - treinados);

    // This target has used one hit of its budget, so the refusal can come only from the role.
    Papel::definir(Papel::Qual::CLIENTE);
    EXPECT_FALSE(skills->register_hit(outro, 7, Skill::MELEE)) << "only the authority trains";
}

TEST_F(SkillsTest, a_hit_without_a_living_source_trains_without_budget) {
    // 200 hits go well past 120, so a budget would show up as a refusal. The points pay 25 + 31 +
    // 39 + 49 = 144, and the 56 left do not reach the 61 for level 6.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(skills->register_hit(nullptr, 3, Skill::DEFENSE));
    }
    EXPECT_EQ(skills->budget_entries(), 0u);
    EXPECT_EQ(skills->level(Skill::DEFENSE), 5);
}

TEST_F(SkillsTest, budgets_follow_the_instance_and_are_swept) {
    engine::Node* velho = novo_alvo();
    for (int i = 0; i < 120; ++i) {
        skills->register_hit(velho, 1, Skill::DISTANCE);
    }
    EXPECT_FALSE(skills->register_hit(velho, 1, Skill::DISTANCE));
    // remove_child hands back ownership and reset destroys the node at once. Its address may be
    // used again by the next one, so a budget tied to the address could pass to the wrong body.
    mundo.tree.get_root()->remove_child(velho).reset();
    // A new body, wherever it lives in memory, starts with a fresh budget.
    engine::Node* novo = novo_alvo();
    EXPECT_TRUE(skills->register_hit(novo, 1, Skill::DISTANCE));
    // The dead target's entry is still there beside the new one until a sweep removes it.
    EXPECT_EQ(skills->budget_entries(), 2u);
    skills->forget_dead_targets();
    EXPECT_EQ(skills->budget_entries(), 1u);

    std::vector<engine::Node*> bando;
    // These targets are alive while the table fills, so their entries stay, plus the one for novo.
    for (std::size_t i = 0; i < SkillsComponent::LIMPEZA_A_PARTIR_DE; ++i) {
        bando.push_back(novo_alvo());
        skills->register_hit(bando.back(), 1, Skill::DISTANCE);
    }
    EXPECT_EQ(skills->budget_entries(), SkillsComponent::LIMPEZA_A_PARTIR_DE + 1);
    for (engine::Node* n : bando) {
        mundo.tree.get_root()->remove_child(n).reset();
    }
    EXPECT_TRUE(skills->register_hit(novo, 1, Skill::DISTANCE));
    EXPECT_EQ(skills->budget_entries(), 1u) << "a full table sweeps the freed targets";
}

TEST_F(SkillsTest, a_training_dummy_gives_a_point_every_ten_hits) {
    engine::Node* boneco = novo_alvo(true);
    for (int i = 1; i <= 9; ++i) {
        ASSERT_TRUE(skills->register_hit(boneco, 5, Skill::MAGIC));
    }
    EXPECT_EQ(skills->points(Skill::MAGIC), 0);
    EXPECT_EQ(skills->training_hits(Skill::MAGIC), 9);
    // Each dummy hit changes the saved hit counter, so changed is emitted even when no point is
    // gained.
    EXPECT_EQ(mudancas, 9);
    EXPECT_TRUE(skills->register_hit(boneco, 5, Skill::MAGIC));
    EXPECT_EQ(skills->points(Skill::MAGIC), 1);
    EXPECT_EQ(skills->training_hits(Skill::MAGIC), 0);

    // Dummies have no budget and never train defence.
    for (int i = 0; i < 300; ++i) {
        skills->register_hit(boneco, 5, Skill::MELEE);
    }
    EXPECT_EQ(skills->level(Skill::MELEE), 2);
    EXPECT_EQ(skills->points(Skill::MELEE), 30 - 25);
    EXPECT_FALSE(skills->register_hit(boneco, 5, Skill::DEFENSE));
    EXPECT_EQ(skills->training_hits(Skill::DEFENSE), 0);
    EXPECT_EQ(skills->budget_entries(), 0u);
}

TEST_F(SkillsTest, the_save_dictionary) {
    // Comparing the exact text fixes the key names and their order. The outer keys are the skill's
    // enum value as text, from "0" for MELEE to "3" for DEFENSE.
    EXPECT_EQ(skills->to_save().dump(),
              R"({"0":{"nivel":1,"pontos":0,"training_hits":0},"1":{"nivel":1,"pontos":0,"training_hits":0},)"
              R"("2":{"nivel":1,"pontos":0,"training_hits":0},"3":{"nivel":1,"pontos":0,"training_hits":0}})");
    // Leaves DEFENSE at level 2 with 15 points, and the dummy then leaves 4 hits on DISTANCE, so
    // the round trip carries values other than the defaults in the three fields.
    skills->train(Skill::DEFENSE, 40);
    engine::Node* boneco = novo_alvo(true);
    for (int i = 0; i < 4; ++i) {
        skills->register_hit(boneco, 1, Skill::DISTANCE);
    }
    const Variant salvo = skills->to_save();
    SkillsComponent* outro = mundo.adicionar(std::make_unique<SkillsComponent>("Outro"));
    ASSERT_TRUE(outro->from_save(salvo));
    EXPECT_EQ(outro->to_save(), salvo);

    struct Caso {
        const char* nome;
        Variant dados;
        Skill skill;
        int64_t nivel, pontos;
        int hits;
    };
    // The same component is loaded again for each case, so a skill missing from the data must go
    // back to level 1. Hits clamp to 0..9 because the tenth would already be a point. "7" is no
    // skill, and "01x" must not be read as 1 through its leading digits.
    const Caso CASOS[] = {
        {"one skill alone", {{"2", {{"nivel", 3}}}}, Skill::MAGIC, 3, 0, 0},
        {"the others restart", {{"2", {{"nivel", 3}}}}, Skill::DEFENSE, 1, 0, 0},
        {"dummy hits clamp high", {{"0", {{"training_hits", 15}}}}, Skill::MELEE, 1, 0, 9},
        {"and low", {{"0", {{"training_hits", -2}, {"nivel", 0}, {"pontos", -7}}}}, Skill::MELEE, 1, 0, 0},
        {"unknown keys are skipped", {{"7", {{"nivel", 9}}}, {"x", 1}, {"01x", {{"nivel", 9}}}}, Skill::DISTANCE, 1,
         0, 0},
        {"a non-dictionary entry is skipped", {{"1", 5}}, Skill::DISTANCE, 1, 0, 0},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(outro->from_save(c.dados));
        EXPECT_EQ(outro->level(c.skill), c.nivel);
        EXPECT_EQ(outro->points(c.skill), c.pontos);
        EXPECT_EQ(outro->training_hits(c.skill), c.hits);
    }
    // Loads a known state first, so that a rejected value can be seen to leave it untouched.
    ASSERT_TRUE(outro->from_save(salvo));
    for (const Variant& ruim : {Variant(nullptr), Variant::array(), Variant("pericias")}) {
        EXPECT_FALSE(outro->from_save(ruim));
        EXPECT_EQ(outro->to_save(), salvo);
    }
}

TEST(SkillsComponent, from_class_and_labels) {
    CharacterClass mago;
    mago.main_skill = "Magic";
    CharacterClass arqueiro;
    arqueiro.main_skill = "Distance";
    CharacterClass outro;
    outro.main_skill = "magic";
    EXPECT_EQ(SkillsComponent::from_class(&mago), Skill::MAGIC);
    EXPECT_EQ(SkillsComponent::from_class(&arqueiro), Skill::DISTANCE);
    EXPECT_EQ(SkillsComponent::from_class(&outro), Skill::MELEE) << "compared as exact text";
    EXPECT_EQ(SkillsComponent::from_class(nullptr), Skill::MELEE);

    engine::GameFs fs;
    fs.add_base(QUORIM_SOURCE_DIR);
    UiLocale::set_game_fs(&fs);
    UiLocale::reset();
    EXPECT_EQ(SkillsComponent::label(Skill::MELEE), "Melee");
    EXPECT_EQ(SkillsComponent::label(Skill::DISTANCE), "Distance");
    EXPECT_EQ(SkillsComponent::label(Skill::MAGIC), "Magia");
    EXPECT_EQ(SkillsComponent::label(Skill::DEFENSE), "Defesa");
    // The fixed words read in the player's language, as the rarity and slot labels do.
    const struct {
        const char* lingua;
        const char* magia;
        const char* defesa;
    } LINGUAS[] = {{"en", "Magic", "Defence"}, {"es", "Magia", "Defensa"}, {"pt_BR", "Magia", "Defesa"}};
    // The locale is global, so it is put back after the loop to keep other tests unaffected.
    const std::string antes = engine::TranslationServer::get_locale();
    for (const auto& l : LINGUAS) {
        SCOPED_TRACE(l.lingua);
        engine::TranslationServer::set_locale(l.lingua);
        EXPECT_EQ(UiLocale::text(SkillsComponent::label(Skill::MAGIC)), l.magia);
        EXPECT_EQ(UiLocale::text(SkillsComponent::label(Skill::DEFENSE)), l.defesa);
    }
    engine::TranslationServer::set_locale(antes);
    // fs is a local object, so the global pointer to it is cleared before it goes out of scope.
    UiLocale::set_game_fs(nullptr);
    UiLocale::reset();
}

}  // namespace

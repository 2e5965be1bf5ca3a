/*
 * Checks how a character's worn equipment accepts, swaps, sums, saves and restores pieces, and
 * that the rarity and slot labels translate. A fixture connects the component's signals to one
 * list of strings, so a test can compare what was announced as well as its order. Test pieces and
 * the registry that saved ids are resolved against come from a shared helper, and refusal texts
 * pass through the real translation catalogues with English selected. Equipping goes through the
 * level and class rules, while restoring a save checks just the piece and its slot.
 */
#include "src/entities/components/equipment_component.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/translation_server.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/character_class.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/entities/components/posses_de_teste.hpp"

namespace {

using engine::Variant;
using Slot = EquipmentData::Slot;

// The shipped catalogues, so the refusals read as players see them.
class EquipmentTest : public ::testing::Test {
protected:
    // The catalogue source is handed to UiLocale before the reset and before English is selected,
    // because the expected refusals are compared as full English sentences. The two classes differ
    // in weapon category and in shield use; the archer is never given shield permission and so
    // relies on the default.
    EquipmentTest() {
        catalogos.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&catalogos);
        UiLocale::reset();
        engine::TranslationServer::set_locale("en");
        cavaleiro.display_name = "Knight";
        cavaleiro.weapon = "sword";
        cavaleiro.can_use_shield = true;
        arqueiro.display_name = "Archer";
        arqueiro.weapon = "bow";
        equipamento.changed.connect([this] { sinais.emplace_back("changed"); });
        equipamento.equipped.connect([this](const EquipmentComponent::Piece& p, Slot s) {
            sinais.push_back("equipped " + p->id + " " + std::to_string(static_cast<int>(s)));
        });
        equipamento.unequipped.connect([this](const EquipmentComponent::Piece& p, Slot s) {
            sinais.push_back("unequipped " + p->id + " " + std::to_string(static_cast<int>(s)));
        });
        // A refusal can carry a null piece, when there was no item to equip, so the id is read
        // only after a check and "-" takes its place.
        equipamento.rejected.connect([this](const EquipmentComponent::Piece& p, const std::string& motivo) {
            sinais.push_back("rejected " + (p ? p->id : std::string("-")) + ": " + motivo);
        });
    }
    // UiLocale was given a pointer to the catalogos member. This body runs before members are
    // destroyed, so clearing the pointer here keeps the global from outliving what it points to.
    ~EquipmentTest() override {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    engine::GameFs catalogos;
    PossesDeTeste posses;
    engine::testing::LogCapture log;
    CharacterClass cavaleiro;
    CharacterClass arqueiro;
    EquipmentComponent equipamento;
    std::vector<std::string> sinais;
};

TEST_F(EquipmentTest, the_equip_rules) {
    // Differs from the knight's category just in its capital letter, which shows that categories
    // are compared without folding case.
    auto espada_maiuscula = std::make_shared<EquipmentData>();
    espada_maiuscula->slot = Slot::WEAPON;
    espada_maiuscula->weapon_category = "Sword";
    struct Caso {
        const char* nome;
        std::shared_ptr<const EquipmentData> peca;
        const CharacterClass* classe;
        int64_t level;
        std::string motivo;
    };
    // An empty motivo means the piece is accepted. The helmet's level 5 is an inclusive minimum:
    // level 4 is refused, with or without a class, and level 5 passes. A null class switches off
    // the weapon and shield rules but not the level rule.
    const Caso CASOS[] = {
        {"no item", nullptr, &cavaleiro, 10, "Invalid item."},
        {"too low a level", posses.peca("elmo"), &cavaleiro, 4, "Requires level 5."},
        {"the level rule holds without a class", posses.peca("elmo"), nullptr, 4, "Requires level 5."},
        {"without a class anything else goes", posses.peca("arco"), nullptr, 1, ""},
        {"the required level itself", posses.peca("elmo"), &arqueiro, 5, ""},
        {"a shield for a class without shields", posses.peca("escudo"), &arqueiro, 1,
         "Archer cannot use shields."},
        {"a shield for a class with shields", posses.peca("escudo"), &cavaleiro, 1, ""},
        {"another class's weapon", posses.peca("espada"), &arqueiro, 1, "Archer uses bow, not sword."},
        {"its own weapon", posses.peca("arco"), &arqueiro, 1, ""},
        {"a weapon of no category", posses.peca("cajado"), &arqueiro, 1, ""},
        {"categories are exact text", espada_maiuscula, &cavaleiro, 1, "Knight uses sword, not Sword."},
        {"no rule for other slots", posses.peca("botas"), &arqueiro, 1, ""},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // The same row goes through the text answer, the yes/no answer and a real equip, so the
        // three cannot drift apart.
        EXPECT_EQ(EquipmentComponent::rejection_reason(c.peca.get(), c.classe, c.level), c.motivo);
        EXPECT_EQ(EquipmentComponent::can_equip(c.peca.get(), c.classe, c.level), c.motivo.empty());
        sinais.clear();
        const EquipmentComponent::Piece antiga = equipamento.equip(c.peca, c.classe, c.level);
        // Null is expected on both paths: a refusal displaces nothing, and an accepted piece goes
        // into an empty slot because the previous pass took its own piece off again.
        EXPECT_EQ(antiga, nullptr);
        if (c.motivo.empty()) {
            EXPECT_EQ(equipamento.item_in(c.peca->slot), c.peca);
            EXPECT_EQ(sinais.back(), "changed");
            equipamento.unequip(c.peca->slot);
        } else {
            // The whole list is compared, so a refusal must emit exactly one signal and no
            // "changed".
            EXPECT_EQ(sinais, (std::vector<std::string>{"rejected " + (c.peca ? c.peca->id : std::string("-")) +
                                                        ": " + c.motivo}));
        }
    }
}

TEST_F(EquipmentTest, equipping_answers_the_displaced_piece) {
    EXPECT_EQ(equipamento.equip(posses.peca("espada"), &cavaleiro, 1), nullptr);
    // The number is the slot's enum value, 4 for the weapon. The specific signal comes before the
    // general "changed".
    EXPECT_EQ(sinais, (std::vector<std::string>{"equipped espada 4", "changed"}));
    // The staff has no category, so the knight may wield it. Shared pointers compare by address,
    // so the answer must be the very sword object that was worn, not an equal copy.
    EXPECT_EQ(equipamento.equip(posses.peca("cajado"), &cavaleiro, 1), posses.peca("espada"));
    EXPECT_EQ(equipamento.item_in(Slot::WEAPON), posses.peca("cajado"));

    sinais.clear();
    // Taking off from an empty slot is a silent no-op: null comes back and listeners hear nothing.
    EXPECT_EQ(equipamento.unequip(Slot::HEAD), nullptr);
    EXPECT_TRUE(sinais.empty());
    EXPECT_EQ(equipamento.unequip(Slot::WEAPON), posses.peca("cajado"));
    EXPECT_EQ(sinais, (std::vector<std::string>{"unequipped cajado 4", "changed"}));
    EXPECT_EQ(equipamento.item_in(Slot::WEAPON), nullptr);
    // Slot values outside the enum, above or below, must answer null instead of indexing the array
    // of pieces.
    EXPECT_EQ(equipamento.item_in(static_cast<Slot>(40)), nullptr);
    EXPECT_EQ(equipamento.unequip(static_cast<Slot>(-1)), nullptr);
}

TEST_F(EquipmentTest, what_the_worn_set_adds_up_to) {
    EXPECT_EQ(equipamento.attack_power(), 0);
    EXPECT_EQ(equipamento.defense_power(), 0);
    // With no class a bow and a shield can be worn together, and level 10 clears the helmet's
    // requirement, so one set can exercise every total below.
    for (const char* id : {"arco", "escudo", "elmo", "botas", "anel", "mochila"}) {
        equipamento.equip(posses.peca(id), nullptr, 10);
    }
    EXPECT_EQ(equipamento.attack_power(), 8);
    EXPECT_EQ(equipamento.pecas()[static_cast<std::size_t>(Slot::WEAPON)], posses.peca("arco"));
    EXPECT_EQ(equipamento.defense_power(), 4 + 2 + 1);
    EXPECT_EQ(equipamento.bonus_de_pericia(SkillsComponent::Skill::MAGIC), 3);
    EXPECT_EQ(equipamento.bonus_de_pericia(SkillsComponent::Skill::DISTANCE), 5);
    // Skills that no worn piece raises answer zero.
    EXPECT_EQ(equipamento.bonus_de_pericia(SkillsComponent::Skill::MELEE), 0);
    EXPECT_EQ(equipamento.bonus_de_pericia(SkillsComponent::Skill::DEFENSE), 0);
    EXPECT_EQ(equipamento.speed_bonus(), 5);
    EXPECT_EQ(equipamento.bag_slots(), 8);
}

TEST_F(EquipmentTest, the_save_dictionary_keeps_the_put_on_order) {
    for (const char* id : {"botas", "espada", "elmo", "anel"}) {
        equipamento.equip(posses.peca(id), nullptr, 10);
    }
    // Puts on boots, sword, helmet, ring, then drops the ring and swaps the sword for the staff.
    // The weapon moves to the end of the order, giving 3, 0, 4; replacing it in place would have
    // given 3, 4, 0.
    equipamento.unequip(Slot::RING);
    equipamento.equip(posses.peca("cajado"), nullptr, 10);
    const Variant salvo = equipamento.to_save();
    EXPECT_EQ(salvo.dump(), R"({"3":"botas","0":"elmo","4":"cajado"})");

    EquipmentComponent outro;
    int mudancas = 0;
    outro.changed.connect([&] { ++mudancas; });
    ASSERT_TRUE(outro.from_save(salvo, posses.registry));
    EXPECT_EQ(outro.to_save(), salvo);
    // Three pieces are restored but "changed" fires once, for the whole set.
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(outro.item_in(Slot::WEAPON), posses.peca("cajado"));
}

TEST_F(EquipmentTest, a_restore_seats_a_piece_only_in_its_own_slot) {
    struct Caso {
        const char* nome;
        Variant dados;
        const char* esperado;
        std::vector<std::string> avisos;
    };
    // Keys are slot numbers as text and must parse completely, so "4x" is not read as 4. An id
    // that is not text is reported as an empty one. In the last row the helmet is seated although
    // a restore is told neither level nor class.
    const Caso CASOS[] = {
        {"a weapon named into the head is dropped", {{"0", "espada"}, {"3", "botas"}}, R"({"3":"botas"})",
         {"espada", "'0'"}},
        {"a slot out of range", {{"12", "elmo"}, {"-1", "elmo"}}, "{}", {"elmo", "'12'"}},
        {"a key that is no number", {{"4x", "espada"}, {"", "arco"}}, "{}", {"espada", "'4x'"}},
        {"an unknown id", {{"4", "excalibur"}}, "{}", {"Save: equipamento desconhecido 'excalibur'"}},
        {"an item that is no equipment", {{"4", "pocao"}}, "{}", {"Save: equipamento desconhecido 'pocao'"}},
        {"an id that is no text", {{"4", 7}}, "{}", {"Save: equipamento desconhecido ''"}},
        {"the equip rules do not apply", {{"0", "elmo"}, {"5", "escudo"}}, R"({"0":"elmo","5":"escudo"})", {}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        log.lines.clear();
        // Something is worn before each restore, so a row expecting "{}" also proves that the old
        // set is cleared and not merged.
        equipamento.equip(posses.peca("arco"), nullptr, 1);
        ASSERT_TRUE(equipamento.from_save(c.dados, posses.registry));
        EXPECT_EQ(equipamento.to_save().dump(), c.esperado);
        if (!c.avisos.empty()) {
            // Front and back are the same fragment when a row lists one, so this handles one or
            // two. The check above is needed because front() on an empty vector is undefined.
            EXPECT_TRUE(log.said({c.avisos.front(), c.avisos.back()}));
        }
        for (int s = 0; s < EquipmentData::SLOT_COUNT; ++s) {
            if (const auto& p = equipamento.item_in(static_cast<Slot>(s))) {
                EXPECT_EQ(p->slot, static_cast<Slot>(s));
            }
        }
    }

    // Sets a known state, so the loop can show that a record which is no dictionary is refused
    // before anything worn is touched.
    equipamento.from_save({{"4", "arco"}}, posses.registry);
    for (const Variant& ruim : {Variant(nullptr), Variant::array({"arco"}), Variant("arco")}) {
        EXPECT_FALSE(equipamento.from_save(ruim, posses.registry));
        EXPECT_EQ(equipamento.item_in(Slot::WEAPON), posses.peca("arco"));
    }
    // An empty dictionary is a valid record, so the refusal here comes from the absent registry
    // alone.
    EXPECT_FALSE(equipamento.from_save(Variant::object())) << "detached, no registry";
}

TEST_F(EquipmentTest, rarity_and_slot_labels_read_in_every_language) {
    for (const char* lingua : {"en", "es", "pt_BR"}) {
        SCOPED_TRACE(lingua);
        engine::TranslationServer::set_locale(lingua);
        for (int r = 0; r < EquipmentData::RARITY_COUNT; ++r) {
            const std::string_view rotulo = EquipmentData::rarity_label(static_cast<EquipmentData::Rarity>(r));
            const std::string texto = UiLocale::text(rotulo);
            EXPECT_FALSE(texto.empty());
            EXPECT_NE(texto, UiLocale::INDISPONIVEL) << rotulo;
            // Only in English must the text differ from its key; the keys are Portuguese words, so
            // another language may rightly spell a label the same way.
            if (std::string_view(lingua) == "en") {
                EXPECT_NE(texto, rotulo);
            }
        }
        for (int s = 0; s < EquipmentData::SLOT_COUNT; ++s) {
            const std::string_view rotulo = EquipmentData::slot_label(static_cast<Slot>(s));
            const std::string texto = UiLocale::text(rotulo);
            EXPECT_NE(texto, UiLocale::INDISPONIVEL) << rotulo;
            if (std::string_view(lingua) == "en") {
                EXPECT_NE(texto, rotulo);
            }
        }
    }
    // The loop leaves the global locale at pt_BR, so English has to be selected again for the two
    // exact texts.
    engine::TranslationServer::set_locale("en");
    EXPECT_EQ(UiLocale::text("Cabeca"), "Head");
    EXPECT_EQ(UiLocale::text("Lendario"), "Legendary");
}

}  // namespace

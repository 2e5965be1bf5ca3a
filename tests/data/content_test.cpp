// The shipped content under data/: every file loads without a single report,
// the references between files hold, and every picture, sound, animation set
// and scene a file names is one the build draws or the game can make.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/render/image_info.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/ability_data.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/consumable_data.hpp"
#include "src/core/definition_loader.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/loot_entry.hpp"
#include "src/core/loot_table.hpp"
#include "src/core/monster_behavior_data.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/npc_data.hpp"
#include "src/core/progression_data.hpp"
#include "src/core/shop_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "src/core/world_rules.hpp"
#include "src/outfits/outfit_definition.hpp"
#include "src/outfits/outfits.hpp"
#include "src/combat/combat_scenes.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/world/world_classes.hpp"
#include "tests/support/data_folder.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using engine::testing::LogCapture;

// The species a frame names by its place in this list; the files must match.
const char* const SPECIES[] = {
    "ancient_mummy", "anubis", "bat", "bear", "beetle", "cyclops", "dark_ghost", "desert_spirit", "dragon", "ent",
    "fire_beetle", "ghost", "giant_spider", "goblin", "goblin_archer", "goblin_shaman", "goblin_warrior",
    "green_slime", "leech", "mummy", "orc", "orc_shaman", "orc_warrior", "rat", "sand_worm", "scorpion",
    "scorpion_red", "skeleton", "skeleton_archer", "skeleton_mage", "skeleton_warrior", "snake", "spider",
    "training_dummy", "troll", "troll_warrior", "witch", "wolf",
};
// Each id doubles as a file stem: "mage" yields `data/classes/mage`, `mage.anim.json` and
// `mage_mask.png` in the checks below.
const char* const CLASSES[] = {"archer", "knight", "mage"};

// Folders whose files are not data definitions.
bool is_definition(const std::string& path) {
    // The localization folder is left out as a whole, the outfit catalogue by its exact path.
    // Another JSON file under data/ that is no definition has to be excluded here too, or the
    // loading test will try to load it as one.
    return !path.starts_with("data/localization/") && path != "data/outfits/catalog.json";
}

// The fixture is built anew for each test, so what one test loads does not carry over into the
// loader or registry of the next.
class Content : public ::testing::Test {
protected:
    // Runs after all three members are built, so the loader and the registry exist before the file
    // system has a folder to read from.
    Content() { fs_.add_base(QUORIM_SOURCE_DIR); }

    // Lists the JSON files under data/ by their path from the source root, in the form the prefix
    // tests and the loader calls below use.
    std::vector<std::string> all_files() const {
        std::vector<std::string> caminhos;
        const fs::path raiz = fs::path(QUORIM_SOURCE_DIR);
        for (const auto& entrada : fs::recursive_directory_iterator(raiz / "data")) {
            if (entrada.is_regular_file() && entrada.path().extension() == ".json") {
                // `generic_string` writes forward slashes on every platform; with native
                // separators a prefix such as "data/items/" would not match on Windows.
                caminhos.push_back(fs::relative(entrada.path(), raiz).generic_string());
            }
        }
        // Directory iteration has no specified order, so sorting keeps the order of loading and of
        // failures the same between runs.
        std::sort(caminhos.begin(), caminhos.end());
        return caminhos;
    }

    // Finds definitions by type instead of folder: it loads each candidate file and keeps those
    // the cast accepts. A file that fails to load is dropped just like one of another type, so a
    // caller that needs a minimum must check the size itself.
    template <class T>
    std::vector<std::shared_ptr<const T>> all_of() {
        std::vector<std::shared_ptr<const T>> achados;
        for (const std::string& caminho : all_files()) {
            if (!is_definition(caminho)) {
                continue;
            }
            if (auto d = std::dynamic_pointer_cast<const T>(loader.load(caminho))) {
                achados.push_back(d);
            }
        }
        return achados;
    }

    // Declaration order matters here: members are built from top to bottom, and the loader takes
    // `fs_` while the registry takes the loader.
    engine::GameFs fs_;
    DefinitionLoader loader{fs_};
    ItemRegistry registry{loader};
};

TEST_F(Content, every_file_loads_without_a_report) {
    // Starts before the first load, so a report about any of the files ends up in it.
    LogCapture log;
    std::size_t definicoes = 0;
    for (const std::string& caminho : all_files()) {
        if (!is_definition(caminho)) {
            continue;
        }
        SCOPED_TRACE(caminho);
        EXPECT_NE(loader.load(caminho), nullptr);
        ++definicoes;
    }
    // Built while the capture is running, so anything logged on the way counts against this test
    // as well.
    Outfits outfits(loader);
    EXPECT_EQ(outfits.definitions().size(), 3u);
    // Guards against passing by visiting nothing: 150 definitions still fail, 151 pass.
    EXPECT_GT(definicoes, 150u);
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
}

TEST_F(Content, items_have_unique_ids_and_what_the_game_loads_by_path) {
    std::set<std::string> ids;
    for (const std::string& caminho : all_files()) {
        if (caminho.starts_with("data/items/")) {
            auto item = std::dynamic_pointer_cast<const ItemData>(loader.load(caminho));
            ASSERT_NE(item, nullptr) << caminho;
            // `insert` returns false in `second` when the id is already in the set, which is how a
            // repeat in another file shows.
            EXPECT_TRUE(ids.insert(item->id).second) << "repeated id " << item->id;
            // Compares pointers: registry and loader must give out the same object, not two with
            // equal contents.
            EXPECT_EQ(registry.item(item->id), item) << caminho;
            // The resource path carries no extension, so "data/items/gold" becomes
            // "data/items/gold.json" before it is compared.
            EXPECT_EQ(caminho, item->resource_path() + ".json") << "a file is named after its item";
            EXPECT_EQ(item->icon, "assets/icons/items/" + item->id + ".png");
            EXPECT_GE(item->value, 1) << caminho;
            EXPECT_GE(item->max_stack, 1) << caminho;
            // Both directions are checked: a limit of 1 demands a non-stackable item, a limit of 2
            // or more a stackable one.
            EXPECT_EQ(item->stackable, item->max_stack > 1) << caminho;
        }
    }
    // The loop found each of these ids in the registry, so equal sizes mean that it holds no item
    // from anywhere else.
    EXPECT_EQ(registry._itens.size(), ids.size());

    auto ouro = registry.item("gold");
    ASSERT_NE(ouro, nullptr);
    EXPECT_TRUE(ouro->is_currency());
    // Asked for without the extension, while the loop above used the full file name; both
    // spellings must lead to the same object.
    EXPECT_EQ(ouro, loader.load("data/items/gold"));
    auto vida = loader.load_as<ConsumableData>("data/items/hp_potion");
    auto mana = loader.load_as<ConsumableData>("data/items/mana_potion");
    ASSERT_TRUE(vida && mana);
    EXPECT_GT(vida->heals, 0);
    EXPECT_EQ(vida->restores_mana, 0);
    EXPECT_GT(mana->restores_mana, 0);
}

TEST_F(Content, equipment_for_every_slot_and_rarity) {
    // Pairs of slot and rarity for which at least one piece exists.
    std::set<std::pair<int, int>> vistos;
    for (const auto& peca : all_of<EquipmentData>()) {
        SCOPED_TRACE(peca->id);
        EXPECT_EQ(peca->kind, ItemData::Kind::EQUIPMENT);
        vistos.emplace(static_cast<int>(peca->slot), static_cast<int>(peca->rarity));
        // An equality of two conditions, so a bag without slots fails and so does any other piece
        // that offers them.
        EXPECT_EQ(peca->slot == EquipmentData::Slot::BAG, peca->bag_slots > 0);
        EXPECT_EQ(peca->is_weapon(), !peca->weapon_category.empty());
    }
    // Walks the full grid, one piece per pair being enough. It relies on the numeric values of
    // slot and rarity running from 0 to their counts without gaps.
    for (int slot = 0; slot < EquipmentData::SLOT_COUNT; ++slot) {
        for (int raridade = 0; raridade < EquipmentData::RARITY_COUNT; ++raridade) {
            EXPECT_TRUE(vistos.contains({slot, raridade})) << "slot " << slot << " rarity " << raridade;
        }
    }
}

TEST_F(Content, classes_and_their_kits) {
    std::set<std::string> armas;
    for (const char* id : CLASSES) {
        SCOPED_TRACE(id);
        auto classe = registry.character_class(id);
        // An `ASSERT` leaves the whole test at once, which protects the dereferences that follow;
        // the remaining classes are then not looked at.
        ASSERT_NE(classe, nullptr);
        EXPECT_EQ(classe, loader.load(std::string("data/classes/") + id));
        EXPECT_TRUE(classe->playable);
        ASSERT_NE(classe->basic_attack, nullptr);
        ASSERT_NE(classe->stance, nullptr);
        EXPECT_GE(classe->abilities.size(), 3u);
        ASSERT_NE(classe->starting_weapon, nullptr);
        // The weapon a class starts with must be of the kind the class fights with, and the next
        // check keeps it usable from level 1.
        EXPECT_EQ(classe->starting_weapon->weapon_category, classe->weapon);
        EXPECT_EQ(classe->starting_weapon->required_level, 1);
        EXPECT_EQ(registry.item(classe->starting_weapon->id), classe->starting_weapon);
        EXPECT_EQ(classe->sprite_frames, std::string("assets/sprites/classes/") + id + ".anim.json");
        EXPECT_FALSE(classe->menu_head_regions.empty());
        armas.insert(classe->weapon);
        // Created anew for each class, so two classes may offer the same ability but one class may
        // not offer it twice.
        std::set<std::string> ids;
        for (const auto& habilidade : classe->habilidades_oferecidas()) {
            EXPECT_TRUE(ids.insert(habilidade->id).second) << habilidade->id;
            EXPECT_FALSE(habilidade->icon.empty());
        }
    }
    // The set drops repeats, so a size of 3 means that no two classes share a weapon kind.
    EXPECT_EQ(armas.size(), 3u);
    EXPECT_EQ(registry.character_class("mage")->main_skill, "Magic");
    EXPECT_EQ(registry.character_class("archer")->main_skill, "Distance");
    EXPECT_TRUE(registry.character_class("knight")->can_use_shield);
    EXPECT_FALSE(registry.character_class("knight")->basic_attack->is_ranged());
    EXPECT_TRUE(registry.character_class("archer")->basic_attack->is_ranged());
}

// Every kind of spell behaviour the casting rules know is used by some class.
TEST_F(Content, the_spells_cover_every_behaviour) {
    // Collected over all the classes together: a behaviour counts as covered when one spell of one
    // class has it.
    std::vector<std::shared_ptr<const SpellData>> magias;
    std::vector<std::shared_ptr<const StanceData>> posturas;
    for (const char* id : CLASSES) {
        auto classe = registry.character_class(id);
        ASSERT_NE(classe, nullptr);
        posturas.push_back(classe->stance);
        for (const auto& habilidade : classe->abilities) {
            // Abilities of other types give a null cast and are left out of the spell checks.
            if (auto magia = std::dynamic_pointer_cast<const SpellData>(habilidade)) {
                magias.push_back(magia);
            }
        }
    }
    // `any_of` is false for an empty list, so if no spell were gathered the checks below would
    // fail instead of passing unnoticed.
    auto alguma = [&](auto teste) { return std::any_of(magias.begin(), magias.end(), teste); };
    EXPECT_TRUE(alguma([](const auto& m) { return m->em_area && m->causa_dano(); })) << "area";
    EXPECT_TRUE(alguma([](const auto& m) { return m->tem_projetil(); })) << "shots";
    EXPECT_TRUE(alguma([](const auto& m) { return m->ticks > 1; })) << "ticks";
    // Both conditions must hold in the same spell; one with several shots and another with several
    // targets do not add up to a volley.
    EXPECT_TRUE(alguma([](const auto& m) { return m->disparos > 1 && m->alvos_maximos > 1; })) << "volleys";
    EXPECT_TRUE(alguma([](const auto& m) { return m->taunts; })) << "taunts";
    EXPECT_TRUE(alguma([](const auto& m) { return m->mira_no_chao; })) << "ground aim";
    EXPECT_TRUE(alguma([](const auto& m) { return m->tem_bola_de_lancamento(); })) << "cast ball";
    // The two stance traits are looked for separately, so they may come from different classes.
    EXPECT_TRUE(std::any_of(posturas.begin(), posturas.end(), [](const auto& p) { return p->mana_absorve_dano; }));
    EXPECT_TRUE(std::any_of(posturas.begin(), posturas.end(), [](const auto& p) { return p->armor_bonus_percent > 0; }));
    // From here on the rules bind each spell, not just one: it must deal damage or taunt, have a
    // cooldown above zero, and no count may fall below 1.
    for (const auto& m : magias) {
        SCOPED_TRACE(m->id);
        EXPECT_TRUE(m->causa_dano() || m->taunts);
        EXPECT_GT(m->cooldown, 0.0);
        EXPECT_GE(m->ticks, 1);
        EXPECT_GE(m->disparos, 1);
        EXPECT_GE(m->alvos_maximos, 1);
    }
}

TEST_F(Content, every_species_has_its_file) {
    for (const char* id : SPECIES) {
        SCOPED_TRACE(id);
        auto monstro = loader.load_as<MonsterData>(std::string("data/monsters/") + id);
        // Stops the test at the first species that cannot be loaded, since everything after it
        // reads through this pointer.
        ASSERT_NE(monstro, nullptr);
        EXPECT_EQ(monstro->id, id);
        EXPECT_FALSE(monstro->display_name.empty());
        EXPECT_EQ(monstro->sprite_frames, std::string("assets/sprites/monsters/") + id + ".anim.json");
        EXPECT_GE(monstro->escala_do_sprite, 1.0);
        EXPECT_GE(monstro->respawn_seconds, 0.5);
        // A training target is done here, because the combat parts required below may be absent:
        // the dummy checked at the end has no behaviour at all.
        if (monstro->training_target) {
            continue;
        }
        // These three are asserted, not expected, because the checks after them dereference
        // attack, behaviour and loot table.
        ASSERT_NE(monstro->attack, nullptr);
        ASSERT_NE(monstro->behavior, nullptr);
        ASSERT_NE(monstro->loot_table, nullptr);
        EXPECT_GT(monstro->max_health, 0);
        EXPECT_GT(monstro->experience_reward, 0);
        // A ranged monster keeps its distance; a melee one closes in.
        if (monstro->attack->is_ranged()) {
            // Together these bounds place the distance strictly between zero and the attack range:
            // with a range of 200, 199 passes and 200 fails.
            EXPECT_GT(monstro->behavior->comfort_distance, 0.0);
            EXPECT_LT(monstro->behavior->comfort_distance, monstro->attack->attack_range);
        } else {
            EXPECT_EQ(monstro->behavior->comfort_distance, 0.0);
        }
        for (const auto& entrada : monstro->loot_table->entries) {
            ASSERT_NE(entrada->item, nullptr);
            EXPECT_EQ(registry.item(entrada->item->id), entrada->item) << entrada->item->id;
            // The accepted chances are above 0 and up to 1, so an entry that could never drop is
            // refused and a certain drop is allowed.
            EXPECT_GT(entrada->chance, 0.0);
            EXPECT_LE(entrada->chance, 1.0);
            EXPECT_GE(entrada->min_quantity, 1);
            // Equal bounds are fine and mean a fixed quantity; with the line above, 1 to 1 is the
            // smallest range that passes.
            EXPECT_LE(entrada->min_quantity, entrada->max_quantity);
        }
    }
    // The loop proved that each listed species has a file carrying its own id, so equal counts
    // leave no room for an unlisted one.
    EXPECT_EQ(all_of<MonsterData>().size(), std::size(SPECIES)) << "no monster file outside the species table";

    // The species picked out here are all in the table above, so their files are already known to
    // load and are used without a null check.
    auto boneco = loader.load_as<MonsterData>("data/monsters/training_dummy");
    EXPECT_TRUE(boneco->training_target);
    EXPECT_EQ(boneco->behavior, nullptr);
    auto chefe = loader.load_as<MonsterData>("data/monsters/anubis");
    EXPECT_TRUE(chefe->e_chefe);
    EXPECT_FALSE(chefe->spawn_scene.empty());
    EXPECT_GT(loader.load_as<MonsterData>("data/monsters/rat")->behavior->flee_below, 0.0);
    EXPECT_GT(loader.load_as<MonsterData>("data/monsters/wolf")->behavior->dash_range, 0.0);
}

// Buying anywhere and selling anywhere never gains gold.
TEST_F(Content, shops_sell_their_stock_and_never_mint_gold) {
    const auto lojas = all_of<ShopData>();
    // With fewer shops the price comparison below would have no second shop to set against the
    // first.
    ASSERT_GE(lojas.size(), 2u);
    std::vector<std::shared_ptr<const ItemData>> itens;
    for (const auto& [id, item] : registry._itens) {
        itens.push_back(item);
    }
    for (const auto& loja : lojas) {
        SCOPED_TRACE(loja->display_name);
        EXPECT_FALSE(loja->stock.empty());
        for (const auto& item : loja->stock) {
            // The stock must point at the registry's own object for that id, the same identity
            // rule the loot entries follow.
            EXPECT_EQ(registry.item(item->id), item) << item->id;
            EXPECT_FALSE(item->is_currency());
        }
    }
    // Tries each item with every pair of a shop that sells it and a shop that accepts it, the same
    // shop on both sides included. An item no shop sells sets no limit on what others pay for it.
    for (const auto& item : itens) {
        for (const auto& vende : lojas) {
            if (!vende->sells(item.get())) {
                continue;
            }
            for (const auto& compra : lojas) {
                if (compra->accepts(item.get())) {
                    // Breaking even is allowed: an item sold for 10 may be bought back for 10, but
                    // not for 11.
                    EXPECT_LE(compra->payout_for(item.get()), vende->price_of(item.get())) << item->id;
                }
            }
        }
    }
    int mercadores = 0;
    int banqueiros = 0;
    for (const auto& npc : all_of<NpcData>()) {
        SCOPED_TRACE(npc->display_name);
        EXPECT_FALSE(npc->display_name.empty());
        EXPECT_FALSE(npc->greeting.empty());
        mercadores += npc->is_merchant() ? 1 : 0;
        banqueiros += npc->is_banker() ? 1 : 0;
        // Checked in both directions, so the merchant role without `is_merchant()` fails, and so
        // does `is_merchant()` in an NPC of another role.
        EXPECT_EQ(npc->role == NpcData::Role::MERCHANT, npc->is_merchant()) << "a merchant without a shop";
    }
    EXPECT_GE(mercadores, 1);
    EXPECT_GE(banqueiros, 1);
}

TEST_F(Content, progression_and_world_rules_are_the_defaults) {
    auto progressao = loader.load_as<ProgressionData>("data/balance/progression");
    ASSERT_NE(progressao, nullptr);
    // A default-constructed object carries the values written in the code, and the data file has
    // to repeat them. Changing a default on one side only makes this test fail.
    const ProgressionData padrao;
    // Samples the curve at chosen levels from 1 to 100000; a difference at a level not listed here
    // goes unseen.
    for (int64_t nivel : {1, 2, 10, 54, 55, 100, 330, 1000, 100000}) {
        EXPECT_EQ(progressao->experience_to_next(nivel), padrao.experience_to_next(nivel)) << nivel;
    }
    EXPECT_EQ(progressao->level_cap, padrao.level_cap);
    EXPECT_DOUBLE_EQ(progressao->death_penalty, padrao.death_penalty);

    auto regras = loader.load_as<WorldRules>("data/world/rules");
    ASSERT_NE(regras, nullptr);
    const WorldRules r;
    // Pairs the value read with the default, so one loop can compare them. A new real-valued rule
    // needs its own row, or a difference between file and code passes unnoticed.
    const std::pair<double, double> REAIS[] = {
        {regras->world_time_scale, r.world_time_scale},
        {regras->base_day_seconds, r.base_day_seconds},
        {regras->party_activity_seconds, r.party_activity_seconds},
        {regras->party_max_level_ratio, r.party_max_level_ratio},
        {regras->party_invite_seconds, r.party_invite_seconds},
        {regras->loot_protection_time, r.loot_protection_time},
        {regras->damage_contribution_timeout, r.damage_contribution_timeout},
        {regras->pvp_combat_seconds, r.pvp_combat_seconds},
        {regras->pvp_aggression_seconds, r.pvp_aggression_seconds},
        {regras->pvp_white_kill_seconds, r.pvp_white_kill_seconds},
        {regras->pvp_yellow_seconds, r.pvp_yellow_seconds},
        {regras->pvp_red_seconds, r.pvp_red_seconds},
        {regras->pvp_black_seconds, r.pvp_black_seconds},
        {regras->pvp_revenge_seconds, r.pvp_revenge_seconds},
    };
    for (const auto& [lido, esperado] : REAIS) {
        EXPECT_DOUBLE_EQ(lido, esperado);
    }
    // These are compared for exact equality, while `EXPECT_DOUBLE_EQ` above accepts a difference
    // of up to 4 units in the last place.
    EXPECT_EQ(regras->party_max_members, r.party_max_members);
    EXPECT_EQ(regras->party_xp_distance, r.party_xp_distance);
    EXPECT_EQ(regras->party_min_damage, r.party_min_damage);
    EXPECT_EQ(regras->party_invite_distance, r.party_invite_distance);
    EXPECT_EQ(regras->pvp_min_level, r.pvp_min_level);
}

TEST_F(Content, each_class_starts_in_a_valid_outfit) {
    Outfits outfits(loader);
    EXPECT_GE(outfits.palette().size(), 8u);
    for (const auto& roupa : outfits.definitions()) {
        SCOPED_TRACE(roupa->id);
        // An outfit may use fewer colour channels than the limit, but not more.
        EXPECT_LE(roupa->channels.size(), std::size_t{Outfits::CHANNELS});
        EXPECT_FALSE(roupa->frames.empty());
        EXPECT_FALSE(roupa->mask.empty());
        for (const std::string& classe : roupa->allowed_classes) {
            // Catches an allowed class whose id matches no class the registry knows.
            EXPECT_NE(registry.character_class(classe), nullptr) << classe;
        }
    }
    for (const char* id : CLASSES) {
        SCOPED_TRACE(id);
        const engine::Variant inicial = outfits.default_for(id);
        EXPECT_TRUE(outfits.valid(inicial, id));
        // Works on a copy, so the default outfit stays as it was for the lookup by id further
        // down.
        engine::Variant pintada = inicial;
        // Uses the lowest indices and the last one the palette has, to show that the upper end is
        // accepted: a palette of 8 colours gives 0, 1, 2 and 7.
        pintada["colors"] = {0, 1, 2, static_cast<int64_t>(outfits.palette().size()) - 1};
        EXPECT_TRUE(outfits.valid(pintada, id));
        auto roupa = outfits.definition(engine::read_text(inicial, "id"));
        ASSERT_NE(roupa, nullptr);
        EXPECT_EQ(roupa->mask, std::string("assets/sprites/classes/") + id + "_mask.png");
        // Outfit and class must name the same animation set, so the default look and the class's
        // own sprite cannot drift apart.
        EXPECT_EQ(roupa->frames, registry.character_class(id)->sprite_frames);
    }
}

// Scene paths the data names ahead of the work that registers them, each with
// the work it waits for. A path leaves this list the moment its scene exists:
// the test fails for a path listed here that the game can already make. So
// `register_game_scenes` must register every scene the game registers:
// whoever adds a scene registration adds it there too.
const std::map<std::string, std::string, std::less<>> SCENES_EXPECTED_LATER = {};

// Used by the check of the data and by the check of the checker, so both judge scene names against
// the same registrations.
void register_game_scenes(engine::SceneRegistry& cenas) {
    registrar_classes_do_mundo(cenas);
    CombatScenes::registrar(cenas);
}

// The animation of the hit spark's frames an impact name asks for, as
// "<frames>#<animation>"; "physical" is the spark of any attack that names none.
const std::string SPARKS = std::string(HitSpark::FRAMES) + "#";
// For "magic" the result is the path of the spark frames followed by "#magic"; `missing` splits it
// again at the '#'.
std::string spark_of(const std::string& impacto) { return SPARKS + impacto; }

// Every text anywhere in `v` that names a game file ("assets/...") or a
// scene ("src/..."), and the spark of every impact name, with the file it
// was found in.
void named_in(const engine::Variant& v, const std::string& file, std::map<std::string, std::set<std::string>>& out) {
    if (v.is_string()) {
        const std::string& texto = v.get_ref<const std::string&>();
        // Only the start of the text counts, so a sentence that mentions such a path further in is
        // not taken for a reference.
        if (texto.starts_with("assets/") || texto.starts_with("src/")) {
            // Keyed by name, so a picture used in many files is looked up once, with the files
            // that name it gathered in the set.
            out[texto].insert(file);
        }
    } else if (v.is_object()) {
        for (const auto& [chave, filho] : v.items()) {
            // An impact name is a bare word such as "magic", which the prefix test above would
            // pass over, so it is recognised by its key.
            if (chave == "impact_effect" && filho.is_string()) {
                out[spark_of(filho.get_ref<const std::string&>())].insert(file);
            }
            // Goes into the value of an impact name as well; a bare word adds nothing there.
            // Numbers, booleans and nulls match none of the branches and end the recursion.
            named_in(filho, file, out);
        }
    } else if (v.is_array()) {
        for (const engine::Variant& filho : v) {
            named_in(filho, file, out);
        }
    }
}

// What a name points at is missing; empty when it is there.
std::string missing(const engine::GameFs& jogo, const engine::SceneRegistry& cenas, const std::string& nome) {
    // Scenes come first because they are looked up in the registry and not as files.
    if (nome.starts_with("src/")) {
        return cenas.has_scene(nome) ? "" : "no scene";
    }
    // Has to be handled before the suffix tests: a name with '#' ends in its animation, so it
    // would otherwise reach the last line and be sought as a file.
    if (const std::size_t marca = nome.find('#'); marca != std::string::npos) {
        std::string erro;
        const auto set = engine::AnimationSet::load(jogo, nome.substr(0, marca), &erro);
        if (!set) {
            return "no animation set (" + erro + ")";
        }
        // For a name ending in "#acido" the part after the mark is "acido"; if the set lacks it,
        // the answer is "no animation acido".
        return set->has_animation(nome.substr(marca + 1)) ? "" : "no animation " + nome.substr(marca + 1);
    }
    if (nome.ends_with(".anim.json")) {
        std::string erro;
        const auto set = engine::AnimationSet::load(jogo, nome, &erro);
        if (!set) {
            return "no animation set (" + erro + ")";
        }
        // A set that loads is not enough: the sheet it names must also yield an image size.
        return engine::read_image_size(jogo, set->get_texture()) ? "" : "its sheet " + set->get_texture() + " is missing";
    }
    if (nome.ends_with(".png")) {
        return engine::read_image_size(jogo, nome) ? "" : "no picture";
    }
    // Whatever is left, such as sounds, is only checked for existence.
    return jogo.exists(nome) ? "" : "no file";
}

TEST_F(Content, every_picture_sound_animation_and_scene_named_exists) {
    std::map<std::string, std::set<std::string>> nomes;
    for (const std::string& caminho : all_files()) {
        if (caminho.starts_with("data/localization/")) {
            continue;  // texts, not references
        }
        // Reads the raw JSON without the loader, so the outfit catalogue, which is no definition,
        // is searched for names too.
        const auto texto = engine::files::read(fs::path(QUORIM_SOURCE_DIR) / caminho);
        const auto dados = texto ? engine::parse_json(*texto) : std::nullopt;
        ASSERT_TRUE(dados) << caminho;
        named_in(*dados, caminho, nomes);
    }
    // Guards against a search that finds next to nothing and lets the loop below pass: more than
    // 100 distinct names are required.
    ASSERT_GT(nomes.size(), 100u);
    // Counts distinct spark names, not their uses. The default is added only after this check, so
    // it cannot help to reach 3.
    const auto faiscas = std::count_if(nomes.begin(), nomes.end(),
                                       [](const auto& n) { return n.first.starts_with(SPARKS); });
    EXPECT_GE(faiscas, 3) << "the impact names of the attacks and spells are read";
    nomes[spark_of("physical")].insert("the default of every attack");

    // The build's game data: the authored files and what the art tool drew.
    engine::GameFs jogo;
    ASSERT_TRUE(jogo.add_base(QUORIM_GAME_DATA_DIR));
    engine::SceneRegistry cenas(jogo);
    register_game_scenes(cenas);
    LogCapture log;  // a failed look-up is reported here, and that is what this test asks
    for (const auto& [nome, onde] : nomes) {
        // A name enters the map only together with a file, so the set is never empty; the trace
        // shows the first file in alphabetical order.
        SCOPED_TRACE(nome + " named in " + *onde.begin());
        const std::string falta = missing(jogo, cenas, nome);
        const auto depois = SCENES_EXPECTED_LATER.find(nome);
        if (depois == SCENES_EXPECTED_LATER.end()) {
            // Compared with an empty text and not just tested for emptiness, so a failure prints
            // what is missing.
            EXPECT_EQ(falta, "");
        } else {
            EXPECT_NE(falta, "") << "the scene exists now: take it off the list (it waited for " << depois->second << ")";
        }
    }
    // Keeps the waiting list from holding names the data has dropped; with an empty list the loop
    // does nothing.
    for (const auto& [nome, assunto] : SCENES_EXPECTED_LATER) {
        EXPECT_TRUE(nomes.contains(nome)) << nome << " is named by no data file any more (" << assunto << ")";
    }
}

// The checker itself: each kind of miss is told apart, and what is there
// passes. A set of frames in a folder of the test's own names a sheet that
// nothing drew.
TEST(ContentCheck, tells_each_kind_of_miss) {
    engine::testing::TempFolder pasta;
    fs::create_directories(pasta / "assets/fx");
    // Only the set is written, never the picture it names, so loading succeeds and the miss
    // appears at the sheet.
    engine::files::write(pasta / "assets/fx/sem_folha.anim.json",
                         R"({"texture": "assets/fx/sem_folha.png", "frame_width": 48, "frame_height": 48,
                             "animations": {"default": {"frames": [[0, 0]], "fps": 10, "loop": false}}})");
    engine::GameFs jogo;
    // Both folders serve one file system, so the cases can mix the set made here with files of the
    // real build.
    ASSERT_TRUE(jogo.add_base(pasta.path()));
    ASSERT_TRUE(jogo.add_base(QUORIM_GAME_DATA_DIR));
    engine::SceneRegistry cenas(jogo);
    register_game_scenes(cenas);
    struct Caso {
        const char* nome;
        std::string caminho;
        std::string_view comeco;  // of the answer; empty when nothing is missing
    };
    // The cases cover the branches of `missing` with names that are there and names that are not.
    // Expected answers are only beginnings, because the message for a set that does not load goes
    // on with the loader's own error text.
    const Caso CASOS[] = {
        {"a drawn picture", "assets/icons/items/gold.png", ""},
        {"a drawn set", "assets/fx/explosion.anim.json", ""},
        {"a spark the frames hold", spark_of("magic"), ""},
        {"a spark the frames lack", spark_of("acido"), "no animation acido"},
        {"a registered scene", "src/combat/projectiles/arrow", ""},
        {"a sound", "assets/audio/sfx/golpe_fisico.wav", ""},
        {"a picture nobody drew", "assets/fx/nenhum.png", "no picture"},
        {"a set nobody drew", "assets/fx/nenhum.anim.json", "no animation set"},
        {"a set whose sheet is missing", "assets/fx/sem_folha.anim.json", "its sheet assets/fx/sem_folha.png"},
        {"a sound nobody made", "assets/audio/sfx/nenhum.wav", "no file"},
        {"a scene nobody registered", "src/combat/nenhum", "no scene"},
    };
    // Takes in what the deliberately failing look-ups log.
    LogCapture log;
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const std::string falta = missing(jogo, cenas, c.caminho);
        EXPECT_TRUE(falta.starts_with(c.comeco)) << falta;
        // Needed beside the line above, since every text starts with an empty one: without it, a
        // case that expects nothing missing would pass with any answer.
        EXPECT_EQ(falta.empty(), c.comeco.empty()) << falta;
    }
}

}  // namespace

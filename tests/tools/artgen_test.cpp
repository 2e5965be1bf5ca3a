/*
 * Checks the generated pictures, sheets, sounds and fonts against the names and sizes that code
 * and data ask for. The `GeneratedArt` tests read finished files through a `GameFs` rooted at the
 * game data folder, so that folder must be filled before they run. The `Artgen` test instead runs
 * the generator as a separate program on a small data tree in a temporary folder. `conferir_corpo`
 * holds the checks shared by class and species sheets, and `conferir_nomes` walks parsed JSON
 * looking for names that must resolve.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/render/image_info.hpp"
#include "engine/render/image_store.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/combat/combat_scenes.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/combat/projectile.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

// The species the wire's table names, by data file.
const char* const ESPECIES[] = {
    "ancient_mummy", "anubis", "bat", "bear", "beetle", "cyclops", "dark_ghost", "desert_spirit", "dragon",
    "ent", "fire_beetle", "ghost", "giant_spider", "goblin", "goblin_archer", "goblin_shaman", "goblin_warrior",
    "green_slime", "leech", "mummy", "orc", "orc_shaman", "orc_warrior", "rat", "sand_worm", "scorpion",
    "scorpion_red", "skeleton", "skeleton_archer", "skeleton_mage", "skeleton_warrior", "snake", "spider",
    "training_dummy", "troll", "troll_warrior", "witch", "wolf",
};

// Gives each test a file system of its own over the game data folder. GoogleTest builds a new
// fixture object per test, so nothing mounted or read in one test carries into the next.
class GeneratedArt : public ::testing::Test {
protected:
    // A fatal failure in `SetUp` makes GoogleTest skip the test body, so a missing data folder
    // shows up as one clear failure instead of one per picture.
    void SetUp() override { ASSERT_TRUE(fs.add_base(QUORIM_GAME_DATA_DIR)); }

    // Every body plays idle and walk toward every facing, its sheet holds
    // every frame it names, and a mask, when asked for, matches the sheet.
    void conferir_corpo(const std::string& base, bool com_mascara) {
        // The `ASSERT_` lines below leave this helper, not the test that called it, so one broken
        // body still lets the caller's loop go on to the next. The trace puts the body's path on
        // each failure, which would otherwise point at the same lines for all of them.
        SCOPED_TRACE(base);
        std::string erro;
        const auto set = AnimationSet::load(fs, base + ".anim.json", &erro);
        ASSERT_TRUE(set) << erro;
        EXPECT_EQ(set->get_texture(), base + ".png");
        for (const char* acao : {"idle", "walk", "attack"}) {
            for (const char* lado : {"_down", "_up", "_side"}) {
                EXPECT_TRUE(set->has_animation(std::string(acao) + lado)) << acao << lado;
            }
        }
        const auto folha = read_image_size(fs, base + ".png");
        ASSERT_TRUE(folha);
        // A region's end is exclusive, hence "less or equal": on a sheet of four 48-pixel columns
        // the last frame spans x 144 to 192, and 192 is also the sheet's width.
        for (const auto& a : set->get_animations()) {
            for (int f = 0; f < static_cast<int>(a.frames.size()); ++f) {
                const Rect2 r = set->frame_region(a.name, f);
                EXPECT_LE(r.end().x, folha->x) << a.name;
                EXPECT_LE(r.end().y, folha->y) << a.name;
            }
        }
        // The mask has to be as large as the sheet, because the two are matched pixel for pixel. A
        // mask that cannot be read fails here too, since `folha` is already known to hold a size.
        if (com_mascara) {
            EXPECT_EQ(read_image_size(fs, base + "_mask.png"), folha);
        }
    }

    GameFs fs;
};

// Classes are checked with a mask and species without one, as `gerar_corpos` writes them. The
// boss's extra rows carry no facing in their names, so the shared helper does not cover them and
// they are looked up separately.
TEST_F(GeneratedArt, every_class_and_species_has_a_complete_body) {
    for (const char* classe : {"knight", "archer", "mage"}) {
        conferir_corpo(std::string("assets/sprites/classes/") + classe, true);
    }
    for (const char* especie : ESPECIES) {
        conferir_corpo(std::string("assets/sprites/monsters/") + especie, false);
    }
    const auto chefe = AnimationSet::load(fs, "assets/sprites/monsters/anubis.anim.json");
    ASSERT_TRUE(chefe);
    for (const char* acao : {"slash", "cast", "regen"}) {
        EXPECT_TRUE(chefe->has_animation(acao)) << acao;
    }
}

TEST_F(GeneratedArt, atlas_lights_icons_sounds_and_fonts_are_where_the_game_looks) {
    // 57 columns by 8 rows of 48-pixel cells, or 2736 by 384 pixels. The cells below count from
    // zero, so `lever` at (30, 7) sits in the last row. Moving a tile in the atlas means changing
    // its cell here as well.
    EXPECT_EQ(read_image_size(fs, "assets/tiles/mundo.png"), (Vector2i{57 * 48, 8 * 48}));
    const auto tiles = fs.read_json("assets/tiles/mundo.json");
    ASSERT_TRUE(tiles);
    const Variant nomes = read_dict(*tiles, "tiles");
    EXPECT_EQ(read_dict(nomes, "torch"), make_cell(41, 2));
    // The dungeon props paint these cells when a map gives them no others.
    EXPECT_EQ(read_dict(nomes, "chamber_door_locked"), make_cell(29, 3));
    EXPECT_EQ(read_dict(nomes, "lever_slab"), make_cell(42, 3));
    EXPECT_EQ(read_dict(nomes, "sarcophagus_prop_closed"), make_cell(35, 4));
    EXPECT_EQ(read_dict(nomes, "sarcophagus_prop_open"), make_cell(36, 4));
    EXPECT_EQ(read_dict(nomes, "lever"), make_cell(30, 7));
    EXPECT_EQ(read_image_size(fs, "assets/pksystem.png"), (Vector2i{5 * 18, 22}));
    EXPECT_EQ(read_image_size(fs, "assets/swordpvp.png"), (Vector2i{3 * 28, 28}));
    for (const char* caminho :
         {"assets/fx/luz_tocha.png", "assets/fx/luz_jogador.png", "assets/icons/items/gold.png",
          "assets/icons/items/hp_potion.png", "assets/icons/items/mana_potion.png", "assets/ui/engrenagem.png",
          "assets/ui/login/world.png", "assets/ui/login/google-g.png", "assets/ui/friends.svg",
          "assets/audio/sfx/golpe_fisico.wav", "assets/audio/sfx/subir_nivel.wav", "assets/audio/musica/cidade.wav",
          "assets/fonts/DejaVuSans.ttf", "assets/fonts/AlegreyaSans-Regular.ttf"}) {
        EXPECT_TRUE(fs.exists(caminho)) << caminho;
    }
}

TEST_F(GeneratedArt, every_non_player_character_has_its_picture) {
    const std::filesystem::path pasta = std::filesystem::path(QUORIM_SOURCE_DIR) / "data/npcs";
    const std::vector<std::string> nomes = files::list_dir(pasta);
    // An empty listing would let the loop below pass without looking at a single picture, so it
    // counts as a failure.
    ASSERT_FALSE(nomes.empty());
    for (const std::string& nome : nomes) {
        SCOPED_TRACE(nome);
        const auto texto = files::read(pasta / nome);
        ASSERT_TRUE(texto);
        const auto definicao = parse_json(*texto);
        ASSERT_TRUE(definicao);
        const std::string sprite = read_text(*definicao, "sprite");
        ASSERT_FALSE(sprite.empty());
        // The definition is read from the source tree, but the picture it names is looked up in
        // the game data. 48 by 48 is what `em_pe` draws at a scale of 1.
        EXPECT_EQ(read_image_size(fs, sprite), (Vector2i{48, 48}));
    }
}

TEST(Artgen, draws_an_icon_for_every_icon_an_item_names) {
    testing::TempFolder pasta;
    std::filesystem::create_directories(pasta / "data/items/equipment");
    files::write(pasta / "data/items/equipment/espada_de_ferro.json",
                 R"({"id": "espada_de_ferro", "icon": "assets/icons/items/espada_de_ferro.png"})");
    files::write(pasta / "data/items/fora.json", R"({"icon": "../../fora.png"})");
    // This file is not valid JSON, and the command below must still exit with 0: one bad
    // definition may not stop the whole run.
    files::write(pasta / "data/items/quebrado.json", "{ not json");
    // The paths are quoted because the temporary folder's name could hold a space, which the shell
    // would split on. Normal output is thrown away, while error output still reaches the test log.
    const std::string comando = std::string("\"") + QUORIM_ARTGEN + "\" --out \"" + (pasta / "out").string() +
                                "\" --data \"" + (pasta / "data").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(comando.c_str()), 0);
    GameFs saida;
    ASSERT_TRUE(saida.add_base(pasta / "out"));
    EXPECT_EQ(read_image_size(saida, "assets/icons/items/espada_de_ferro.png"), (Vector2i{32, 32}));
    EXPECT_FALSE(files::exists(pasta / "fora.png"));
}

// Every picture, animation set and scene that a fighting definition (an
// ability, an attack, a monster) names is there, and every impact name has
// its spark, so a fight never finds a hole.
void conferir_nomes(const Variant& v, const std::string& arquivo, const std::string& chave, const GameFs& fs,
                    const SceneRegistry& cenas, const AnimationSet& faiscas) {
    // Each member is visited with its own key, since the key decides in the end what a string is
    // checked against. List elements have no key and keep the list's: in `{"impact_effect": ["a",
    // "b"]}` both strings are checked as impact names.
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            conferir_nomes(it.value(), arquivo, it.key(), fs, cenas, faiscas);
        }
        return;
    }
    if (v.is_array()) {
        for (const Variant& e : v) {
            conferir_nomes(e, arquivo, chave, fs, cenas, faiscas);
        }
        return;
    }
    // Numbers, booleans and nulls name nothing, so the walk ends there.
    if (!v.is_string()) {
        return;
    }
    const std::string& texto = v.get_ref<const std::string&>();
    SCOPED_TRACE(arquivo + ": " + chave + " = " + texto);
    // The key is looked at before the text: a projectile scene has to build as a `Projectile`, not
    // merely exist as a file. An empty value under either key means no scene or effect and passes
    // unchecked. Other strings count as file names if they start with `assets/`.
    if (chave == "projectile_scene" && !texto.empty()) {
        std::string erro;
        EXPECT_TRUE(cenas.instantiate_as<Projectile>(texto, "Projectile", &erro)) << erro;
    } else if (chave == "impact_effect" && !texto.empty()) {
        EXPECT_TRUE(faiscas.has_animation(texto));
    } else if (texto.starts_with("assets/")) {
        EXPECT_TRUE(fs.exists(texto));
    }
}

TEST_F(GeneratedArt, every_picture_and_scene_the_data_names_exists) {
    SceneRegistry cenas(fs);
    CombatScenes::registrar(cenas);
    std::string erro;
    // Loaded once and shared by the whole walk. The impact names listed in code are checked
    // straight away, and those that appear in data files are checked as the walk meets them.
    const auto faiscas = AnimationSet::load(fs, HitSpark::FRAMES, &erro);
    ASSERT_TRUE(faiscas) << erro;
    for (std::string_view impacto : CombatScenes::IMPACTOS) {
        EXPECT_TRUE(faiscas->has_animation(impacto)) << impacto;
    }
    // Counts the definitions read, so the test cannot pass by finding next to nothing; the last
    // line asks for more than 40. A folder that does not exist makes the directory iterator throw,
    // which also fails the test.
    int arquivos = 0;
    const std::filesystem::path raiz = std::filesystem::path(QUORIM_GAME_DATA_DIR) / "data";
    for (const char* pasta : {"abilities", "attacks", "monsters"}) {
        for (const auto& entrada : std::filesystem::recursive_directory_iterator(raiz / pasta)) {
            if (!entrada.is_regular_file() || entrada.path().extension() != ".json") {
                continue;
            }
            // `fs` is rooted one level above `raiz`, so the `data/` prefix goes back on:
            // `monsters/bat.json` under `raiz` is read as `data/monsters/bat.json`.
            const std::string caminho = "data/" + std::filesystem::relative(entrada.path(), raiz).generic_string();
            const auto dados = fs.read_json(caminho);
            ASSERT_TRUE(dados) << caminho;
            conferir_nomes(*dados, caminho, "", fs, cenas, *faiscas);
            ++arquivos;
        }
    }
    EXPECT_GT(arquivos, 40);
}

// The starting map's prepared minimap picture: one pixel per cell of the
// map's painted area, where the minimap looks for it, with walls darker than
// the floor beside them and the void between the surface and the dungeon
// left empty. Every region's music is drawn too.
TEST_F(GeneratedArt, the_starting_map_has_its_minimap_picture_and_music) {
    // The picture is named after the map's own path, with slashes turned into underscores:
    // `src/world/maps/mundo/mundo.tmj` gives `src_world_maps_mundo_mundo.png`.
    const auto bytes = fs.read("assets/minimap/src_world_maps_mundo_mundo.png");
    ASSERT_TRUE(bytes);
    const auto imagem = decode_image(*bytes);
    ASSERT_TRUE(imagem);
    const auto mapa = fs.read_json("src/world/maps/mundo/mundo.tmj");
    ASSERT_TRUE(mapa);
    EXPECT_EQ(imagem->width, read_int(*mapa, "width"));
    EXPECT_EQ(imagem->height, read_int(*mapa, "height"));
    const auto brilho = [&](int x, int y) {
        const Color c = imagem->get_pixel(x, y);
        return c.r + c.g + c.b;
    };
    // The town's wall on its north side against the stone floor inside.
    EXPECT_LT(brilho(38, 30), brilho(38, 31));
    // The margin of 0.01 is wider than one step of an 8-bit channel (about 0.004), so rounding on
    // the way through the image file does not fail the comparison.
    const Color vazio = imagem->get_pixel(89, 40);
    EXPECT_NEAR(vazio.r, 0.05, 0.01);
    EXPECT_NEAR(vazio.b, 0.06, 0.01);
    for (const Variant& p : read_array(*mapa, "properties")) {
        if (read_text(p, "name") != "zonas") {
            continue;
        }
        // The property's value is itself JSON kept as text, so it needs a second parse before the
        // regions can be walked.
        const auto zonas = parse_json(read_text(p, "value"));
        ASSERT_TRUE(zonas && zonas->is_array());
        for (const Variant& z : *zonas) {
            EXPECT_TRUE(fs.exists("assets/audio/musica/" + read_text(z, "trilha") + ".wav")) << read_text(z, "nome");
        }
    }
}

}  // namespace
}  // namespace engine

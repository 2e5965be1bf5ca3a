/*
 * Checks how outfits are read from a catalogue on disk and how a chosen value, an outfit id plus
 * four palette indexes, becomes a material on a sprite. The fixture writes the JSON files, and
 * each test builds a loader and an Outfits over them, so files can still be replaced before the
 * first read. Checking a value, building its material and applying it are tested apart, because
 * material and apply also accept values that were never checked. The last tests cover a missing
 * catalogue and the parsing of hex colours.
 */
#include "src/outfits/outfits.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "src/core/definition_loader.hpp"
#include "src/outfits/outfit_definition.hpp"
#include "src/outfits/outfit_sprite.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::Variant;
using engine::testing::DataFolder;
using engine::testing::LogCapture;

// Gives each test a fresh data folder holding a small catalogue. Five outfits are listed, but one
// has no file and two share an id, so three definitions remain. The log capture lets tests check
// that the bad entries were reported.
class OutfitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The palette mixes the accepted spellings, with and without '#', with alpha and in upper
        // case, and ends with an entry that cannot be parsed, at index 3.
        data.write("data/outfits/catalog.json", R"({
            "colors": [{"hex": "ff0000"}, {"hex": "#00ff0080"}, {"hex": "0000FF"}, {"hex": "bad"}],
            "outfits": ["data/outfits/locked", "data/outfits/plain", "data/outfits/shared", "data/outfits/plain2",
                        "data/outfits/missing"]})");
        // A knight's first starter is not freely available, so it never passes.
        data.write("data/outfits/locked.json", R"({"type": "OutfitDefinition", "id": "locked",
            "allowed_classes": ["knight"], "starter": true, "freely_available": false})");
        data.write("data/outfits/plain.json", R"({"type": "OutfitDefinition", "id": "plain",
            "allowed_classes": ["mage"], "starter": false, "freely_available": true, "mask": "m1.png"})");
        data.write("data/outfits/shared.json", R"({"type": "OutfitDefinition", "id": "shared",
            "allowed_classes": ["mage", "archer"], "starter": true, "freely_available": true})");
        // Same id as "plain": replaces it and keeps its place, before "shared".
        data.write("data/outfits/plain2.json", R"({"type": "OutfitDefinition", "id": "plain",
            "allowed_classes": ["mage"], "starter": true, "freely_available": true, "mask": "m2.png"})");
    }

    DataFolder data;
    LogCapture log;
};

TEST_F(OutfitsTest, catalogue_order_palette_and_starters) {
    DefinitionLoader loader(data.fs);
    Outfits outfits(loader);

    const auto& roupas = outfits.definitions();
    // Five entries leave three: the missing file is skipped and the two files with the id "plain"
    // become one.
    ASSERT_EQ(roupas.size(), 3u);
    EXPECT_EQ(roupas[0]->id, "locked");
    EXPECT_EQ(roupas[1]->id, "plain");
    EXPECT_EQ(roupas[1]->mask, "m2.png");
    EXPECT_EQ(roupas[2]->id, "shared");
    // The unreadable colour keeps its slot. Dropping it would shift the index of every colour
    // placed after it, and outfit values refer to colours by index.
    EXPECT_EQ(outfits.palette().size(), 4u);
    ASSERT_EQ(outfits.palette_colors().size(), 4u);
    // The alpha digits 80 are hexadecimal, which is 128.
    EXPECT_EQ(outfits.palette_colors()[1], engine::Color::rgba8(0, 255, 0, 128));
    EXPECT_EQ(outfits.palette_colors()[3], engine::Color{});
    EXPECT_TRUE(log.said({"missing"}));
    EXPECT_TRUE(log.said({"cor 3"}));

    // An index of -1 means the channel keeps its own colour, so a default outfit has no
    // recolouring.
    const Variant sem_cor = {-1, -1, -1, -1};
    // The first starter in catalogue order that allows the class wins. For a mage "locked" does
    // not fit and "plain" comes next. It is a starter only because plain2.json replaced
    // plain.json, which says false.
    EXPECT_EQ(outfits.default_for("mage"), (Variant{{"id", "plain"}, {"colors", sem_cor}}));
    // "plain" is for mages alone, so the search goes on to "shared".
    EXPECT_EQ(outfits.default_for("archer"), (Variant{{"id", "shared"}, {"colors", sem_cor}}));
    // The knight's starter is named, but the body keeps it only when valid.
    EXPECT_EQ(outfits.default_for("knight"), (Variant{{"id", "locked"}, {"colors", sem_cor}}));
    EXPECT_FALSE(outfits.valid(outfits.default_for("knight"), "knight"));
    // With no outfit for the class the answer is an empty object, which valid() refuses.
    EXPECT_EQ(outfits.default_for("rogue"), Variant::object());
}

TEST_F(OutfitsTest, which_values_are_valid) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    const double NAN_ = std::nan("");
    // One value, the class that wants to wear it and whether valid() must accept it. The name
    // shows up in the trace when a row fails.
    struct Caso {
        const char* nome;
        Variant valor;
        const char* classe;
        bool valido;
    };
    // The refused rows each break one rule. With a palette of four colours the accepted indexes
    // run from -1 to 3, so -2 and 4 are the first values outside. Whole reals such as 1.0 pass,
    // because a number may arrive as a real. The huge number is 2^64 - 1, which would turn into a
    // valid -1 if it were cast to a signed 64-bit integer before the range check.
    const Caso CASOS[] = {
        {"integers and whole reals", {{"id", "shared"}, {"colors", {0, 1.0, -1, 3}}}, "archer", true},
        {"all own colours", {{"id", "plain"}, {"colors", {-1, -1, -1, -1}}}, "mage", true},
        {"the empty value", Variant::object(), "mage", false},
        {"not a map", Variant::array(), "mage", false},
        {"a third key", {{"id", "plain"}, {"colors", {0, 0, 0, 0}}, {"pedido", 7}}, "mage", false},
        {"id not text", {{"id", 3}, {"colors", {0, 0, 0, 0}}}, "mage", false},
        {"unknown id", {{"id", "gown"}, {"colors", {0, 0, 0, 0}}}, "mage", false},
        {"class not allowed", {{"id", "plain"}, {"colors", {0, 0, 0, 0}}}, "archer", false},
        {"not freely available", {{"id", "locked"}, {"colors", {0, 0, 0, 0}}}, "knight", false},
        {"three colours", {{"id", "plain"}, {"colors", {0, 0, 0}}}, "mage", false},
        {"five colours", {{"id", "plain"}, {"colors", {0, 0, 0, 0, 0}}}, "mage", false},
        {"colors not a list", {{"id", "plain"}, {"colors", "0000"}}, "mage", false},
        {"a fraction", {{"id", "plain"}, {"colors", {0.5, 0, 0, 0}}}, "mage", false},
        {"below -1", {{"id", "plain"}, {"colors", {-2, 0, 0, 0}}}, "mage", false},
        {"the palette size", {{"id", "plain"}, {"colors", {4, 0, 0, 0}}}, "mage", false},
        {"a huge number", {{"id", "plain"}, {"colors", {18446744073709551615ull, 0, 0, 0}}}, "mage", false},
        {"a text that spells a number", {{"id", "plain"}, {"colors", {"1", 0, 0, 0}}}, "mage", false},
        {"a boolean", {{"id", "plain"}, {"colors", {true, 0, 0, 0}}}, "mage", false},
        {"infinity", {{"id", "plain"}, {"colors", {INF, 0, 0, 0}}}, "mage", false},
        {"not a number", {{"id", "plain"}, {"colors", {NAN_, 0, 0, 0}}}, "mage", false},
        {"null colour", {{"id", "plain"}, {"colors", {nullptr, 0, 0, 0}}}, "mage", false},
    };
    DefinitionLoader loader(data.fs);
    Outfits outfits(loader);
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(outfits.valid(c.valor, c.classe), c.valido);
    }
}

TEST_F(OutfitsTest, material_sets_only_the_chosen_channels) {
    DefinitionLoader loader(data.fs);
    Outfits outfits(loader);

    // Index 2 is the blue entry and 0.0 counts as index 0, the red one. The two channels at -1 get
    // no colour and an enabled weight of 0.
    const auto material = outfits.material({{"id", "plain"}, {"colors", {2, -1, 0.0, -1}}});
    ASSERT_TRUE(material.has_value());
    EXPECT_EQ(material->shader, "src/outfits/outfit");
    // The mask comes from plain2.json, the definition that replaced the first "plain".
    EXPECT_EQ(material->region_mask, "m2.png");
    EXPECT_EQ(material->colors[0], engine::Color::rgba8(0, 0, 255));
    EXPECT_FALSE(material->colors[1].has_value());
    EXPECT_EQ(material->colors[2], engine::Color::rgba8(255, 0, 0));
    EXPECT_FALSE(material->colors[3].has_value());
    EXPECT_EQ(material->enabled, (std::array<float, 4>{1.0f, 0.0f, 1.0f, 0.0f}));
    // An unchecked value naming no outfit is a no-op, never a crash.
    EXPECT_FALSE(outfits.material({{"id", "gown"}, {"colors", {0, 0, 0, 0}}}).has_value());
    EXPECT_FALSE(outfits.material(Variant::object()).has_value());
    // The outfit exists, so there is a material, but no channel is usable: 99 is outside the
    // palette, "x" is not a number, and the last two entries are absent. Each of them leaves its
    // channel off.
    const auto fora = outfits.material({{"id", "plain"}, {"colors", {99, "x"}}});
    ASSERT_TRUE(fora.has_value());
    EXPECT_EQ(fora->enabled, (std::array<float, 4>{}));
}

// Records what dressing did to it.
class FakeSprite final : public OutfitSprite {
public:
    std::string sprite_frames() const override { return frames; }
    // Counts each call, even one with the same frames, so a needless change shows up in trocas.
    void set_sprite_frames(const std::string& novos) override {
        frames = novos;
        ++trocas;
    }
    void set_outfit_material(std::optional<OutfitMaterial> novo) override { material = std::move(novo); }
    void set_nearest_filter() override { nearest = true; }

    std::string frames = "class.anim.json";
    int trocas = 0;
    // Starts with a value, so that a material cleared by apply can be told from one that was never
    // touched.
    std::optional<OutfitMaterial> material = OutfitMaterial{};
    bool nearest = false;
};

TEST_F(OutfitsTest, apply_dresses_the_sprite) {
    // Replaces the file from SetUp before the Outfits below is created. This "plain" brings its
    // own frames and has no mask.
    data.write("data/outfits/plain2.json", R"({"type": "OutfitDefinition", "id": "plain",
        "allowed_classes": ["mage"], "freely_available": true, "frames": "plain.anim.json"})");
    DefinitionLoader loader(data.fs);
    Outfits outfits(loader);
    FakeSprite sprite;

    // All four at -1: the outfit's frames with no recolour.
    ASSERT_TRUE(outfits.apply(sprite, {{"id", "plain"}, {"colors", {-1, -1, -1, -1}}}));
    EXPECT_EQ(sprite.frames, "plain.anim.json");
    EXPECT_FALSE(sprite.material.has_value());
    EXPECT_TRUE(sprite.nearest);
    // Dressed again with the same outfit and one colour: the material changes while the frames
    // stay as they are.
    ASSERT_TRUE(outfits.apply(sprite, {{"id", "plain"}, {"colors", {-1, 1, -1, -1}}}));
    EXPECT_EQ(sprite.trocas, 1) << "the same frames are not put on again";
    ASSERT_TRUE(sprite.material.has_value());
    EXPECT_EQ(sprite.material->enabled, (std::array<float, 4>{0.0f, 1.0f, 0.0f, 0.0f}));

    // An unknown id must leave frames, material and filter exactly as they were, with no
    // half-applied outfit.
    FakeSprite intocado;
    intocado.nearest = false;
    EXPECT_FALSE(outfits.apply(intocado, {{"id", "gown"}, {"colors", {0, 0, 0, 0}}}));
    EXPECT_EQ(intocado.frames, "class.anim.json");
    EXPECT_TRUE(intocado.material.has_value());
    EXPECT_FALSE(intocado.nearest);
}

// The empty result of a failed read is kept. Two queries leave one log line, so the file is not
// looked for again at each call.
TEST(Outfits, a_missing_catalogue_is_read_once_and_leaves_it_empty) {
    DataFolder data;
    LogCapture log;
    DefinitionLoader loader(data.fs);
    Outfits outfits(loader);

    EXPECT_EQ(outfits.default_for("mage"), Variant::object());
    EXPECT_FALSE(outfits.valid({{"id", "plain"}, {"colors", {-1, -1, -1, -1}}}, "mage"));
    EXPECT_EQ(log.lines.size(), 1u);
    // A catalogue that appears later is not read: the empty one stands.
    data.write("data/outfits/catalog.json", R"({"colors": [], "outfits": ["data/outfits/x"]})");
    EXPECT_TRUE(outfits.definitions().empty());
    EXPECT_EQ(log.lines.size(), 1u);
}

// A colour is six or eight hex digits in either case, after at most one '#'. "ff8000" gives 255,
// 128, 0, since 80 in hexadecimal is 128. Four or seven digits, a letter beyond f and a second '#'
// are refused.
TEST(Outfits, hex_colours) {
    struct Caso {
        const char* hex;
        // Empty when the text must be refused, which keeps a refusal apart from a real colour such
        // as the fully transparent black of "00000000".
        std::optional<engine::Color> cor;
    };
    const Caso CASOS[] = {
        {"ff8000", engine::Color::rgba8(255, 128, 0)},   {"#FF8000", engine::Color::rgba8(255, 128, 0)},
        {"00000000", engine::Color::rgba8(0, 0, 0, 0)}, {"", std::nullopt},
        {"#", std::nullopt},                             {"ff80", std::nullopt},
        {"ff800g", std::nullopt},                        {"##ff8000", std::nullopt},
        {"ff80001", std::nullopt},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(Outfits::parse_hex(c.hex), c.cor);
    }
}

}  // namespace

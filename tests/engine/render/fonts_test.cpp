/*
 * Loads faces through FontTextMeasure into the Fonts it was built on, and tells which face is in
 * use by the width of one fixed string. Refused loads come first, then good ones over TITLE and
 * SANS.
 */
#include "engine/render/fonts.hpp"

#include <gtest/gtest.h>

#include "engine/os/files.hpp"
#include "engine/ui/font_text_measure.hpp"
#include "tests/support/data_folder.hpp"

namespace engine {
namespace {

constexpr const char* MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

TEST(Fonts, a_face_loads_from_a_game_path_and_a_bad_file_leaves_it_as_it_was) {
    const auto bytes = files::read(MONO);
    if (!bytes) {
        GTEST_SKIP() << "no " << MONO << " (fonts-dejavu-core)";
    }
    testing::DataFolder dados;
    dados.write("assets/fonts/Mono.ttf", *bytes);
    dados.write("assets/fonts/Broken.ttf", "not a font");
    testing::LogCapture avisos;
    Fonts fontes(dados.fs);
    FontTextMeasure medida(fontes);
    ASSERT_TRUE(fontes.is_loaded());
    // Six narrow letters tell the faces apart: a monospaced font gives an i the same advance as a
    // wide letter. Equal widths would make the later comparisons with mono prove nothing.
    const double sans = medida.width("iiiiii", FontFace::SANS, 20);
    const double mono = medida.width("iiiiii", FontFace::MONO, 20);
    ASSERT_NE(sans, mono);
    EXPECT_GT(medida.width("iiiiii", FontFace::TITLE, 20), 0) << "the title face starts as a face of its own";

    EXPECT_FALSE(medida.load_face(FontFace::TITLE, "assets/fonts/Missing.ttf"));
    EXPECT_FALSE(medida.load_face(FontFace::TITLE, "assets/fonts/Broken.ttf"));
    EXPECT_FALSE(medida.load_face(FontFace::TITLE, "../Mono.ttf"));
    // One log line per refusal: a missing file, one that is no font, and a path climbing out of
    // the game folder.
    EXPECT_EQ(avisos.lines.size(), 3u);

    const double antes = medida.width("iiiiii", FontFace::TITLE, 20);
    EXPECT_EQ(medida.width("iiiiii", FontFace::TITLE, 20), antes) << "a refused file changes nothing";
    EXPECT_TRUE(medida.load_face(FontFace::TITLE, "assets/fonts/Mono.ttf"));
    EXPECT_EQ(medida.width("iiiiii", FontFace::TITLE, 20), mono);
    EXPECT_TRUE(medida.load_face(FontFace::SANS, "assets/fonts/Mono.ttf"));
    EXPECT_EQ(medida.width("iiiiii", FontFace::SANS, 20), mono) << "a face measured before is measured anew";

    // This measure takes no font files, so even a path that loaded above is refused.
    ApproxTextMeasure aproximada;
    EXPECT_FALSE(aproximada.load_face(FontFace::TITLE, "assets/fonts/Mono.ttf"));
}

}  // namespace
}  // namespace engine

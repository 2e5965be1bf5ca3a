/*
 * Checks that ConfigFile turns sections of typed values into text and back without loss, and that
 * bad input changes nothing. Values go in through set_value, parse or load, and come out through
 * get_value, to_text or save. A parse that succeeds replaces the whole content, and one that fails
 * reports a line and leaves the old content alone. Most checks compare through expect_same,
 * because an ordinary comparison would hide a change between integer and real or a lost sign on
 * zero.
 */
#include "engine/os/config_file.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/os/files.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

using Names = std::vector<std::string>;

// Equal values of the same kind: 1 and 1.0 differ here, as do 0.0 and -0.0.
// Signed and unsigned integers are one kind (the JSON reader gives
// non-negative numbers as unsigned, and they compare equal by value).
void expect_same(const Variant& lido, const Variant& esperado) {
    // Integers are handled before the type comparison, since 2 written as a signed literal may
    // come back as unsigned and the types would then differ. A failed ASSERT in this helper leaves
    // only the helper, so the calling test goes on with its next check.
    if (esperado.is_number_integer()) {
        ASSERT_TRUE(lido.is_number_integer()) << lido.dump();
        EXPECT_EQ(lido, esperado);
        return;
    }
    ASSERT_EQ(lido.type(), esperado.type()) << lido.dump() << " vs " << esperado.dump();
    if (esperado.is_number_float()) {
        const double a = lido.get<double>();
        const double b = esperado.get<double>();
        // NaN is not equal to itself, so EXPECT_EQ would fail even on a correct round trip.
        if (std::isnan(b)) {
            EXPECT_TRUE(std::isnan(a));
            return;
        }
        EXPECT_EQ(a, b);
        // 0.0 == -0.0 holds, so only the sign bit shows whether the minus survived.
        EXPECT_EQ(std::signbit(a), std::signbit(b));
        return;
    }
    EXPECT_EQ(lido, esperado);
}

// The name doubles as the key under which the value is stored, so it must be unique and must be a
// key the text form accepts. A duplicate would overwrite the earlier case.
struct CasoValor {
    const char* nome;
    Variant valor;
};

// Covers the ends of each number range, where a detour through another type would show: uint64 max
// does not fit int64_t, and neither 64-bit maximum is exact as a double. 5e-324 is the smallest
// positive double. The texts hold quotes, line breaks and the characters that mark comments,
// headers and keys, which must stay plain data inside a quoted value.
std::vector<CasoValor> every_kind_of_value() {
    return {
        {"true", true},
        {"false", false},
        {"zero", 0},
        {"negative int", -42},
        {"int64 max", std::numeric_limits<int64_t>::max()},
        {"int64 min", std::numeric_limits<int64_t>::min()},
        {"uint64 max", std::numeric_limits<uint64_t>::max()},
        {"real one", 1.0},
        {"real tenth", 0.1},
        {"real huge", 1e300},
        {"real tiny", 5e-324},
        {"negative zero", -0.0},
        {"real negative", -2.5},
        {"real max", std::numeric_limits<double>::max()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"empty text", ""},
        {"quoted text", "Fulano \"o bravo\""},
        {"escapes", "linha1\nlinha2\ttab\\barra\r"},
        {"unicode", "ação — 日本 🐉"},
        {"looks like a number", "12"},
        {"looks like a comment", "; # [x] a=b"},
        {"array", Variant::array({87, 38})},
        {"empty array", Variant::array()},
        {"nested", Variant::parse(R"([1, 2.0, "três", {"a": [true, null, -0.0]}, []])")},
        {"dictionary", Variant::parse(R"({"z": 1, "a": {"b": "c"}, "m": 0.5})")},
        {"empty dictionary", Variant::object()},
    };
}

TEST(ConfigFileRoundTrip, every_type_reads_back_equal) {
    ConfigFile original;
    const std::vector<CasoValor> casos = every_kind_of_value();
    for (const CasoValor& c : casos) {
        ASSERT_TRUE(original.set_value("valores", c.nome, c.valor)) << c.nome;
    }
    // A key in the unnamed section has no header above it. It is set last here but has to be
    // written before [valores], or it would be read back as one more key of that section and the
    // key comparison below would fail.
    ASSERT_TRUE(original.set_value("", "topo", 1));
    const std::string texto = original.to_text();

    ConfigFile lido;
    std::string erro;
    ASSERT_TRUE(lido.parse(texto, &erro)) << erro << "\n" << texto;
    for (const CasoValor& c : casos) {
        SCOPED_TRACE(c.nome);
        expect_same(lido.get_value("valores", c.nome), c.valor);
    }
    EXPECT_EQ(lido.section_keys("valores"), original.section_keys("valores"));
    // Writing what was read gives the same bytes, so repeated load and save cycles do not alter
    // the text.
    EXPECT_EQ(lido.to_text(), texto);
}

// Without the added ".0", 1.0 would be written as "1" and come back as an integer. 1e+300 needs no
// such suffix, because the exponent already marks it as a real.
TEST(ConfigFileRoundTrip, reals_are_written_so_they_stay_reals) {
    const struct {
        double valor;
        const char* texto;
    } casos[] = {{1.0, "1.0"}, {0.8, "0.8"}, {-0.0, "-0.0"}, {1e300, "1e+300"}, {100.0, "100.0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(ConfigFile::format_value(c.valor), c.texto);
    }
    EXPECT_EQ(ConfigFile::format_value(1), "1");
    EXPECT_EQ(ConfigFile::format_value("a\"b"), "\"a\\\"b\"");
    EXPECT_EQ(ConfigFile::format_value(Variant::array({87, 38})), "[87,38]");
}

TEST(ConfigFileParse, reads_the_documented_form) {
    ConfigFile cfg;
    std::string erro;
    // The text mixes the tolerated variations: a CRLF line end, spaces around a key, its value and
    // a section name, both comment signs, blank lines, and a key before any header, which goes to
    // the unnamed section.
    ASSERT_TRUE(cfg.parse("; settings\n"
                          "versao=2\n"
                          "\n"
                          "[audio]\r\n"
                          "master=0.8\n"
                          "  mudo = false  \n"
                          "# comment\n"
                          "[teclas]\n"
                          "mover_cima=[87, 38]\n"
                          "nome=\"Fulano \\\"o bravo\\\"\"\n"
                          "perfil={\"a\": 1}\n"
                          "[ audio ]\n"
                          "master=0.5\n"
                          "[vazia]\n",
                          &erro))
        << erro;
    // Sections are listed in order of first appearance, and one with no keys still counts. The
    // extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the commas inside the braces.
    EXPECT_EQ(cfg.sections(), (Names{"", "audio", "teclas", "vazia"}));
    EXPECT_EQ(cfg.section_keys("audio"), (Names{"master", "mudo"}));
    expect_same(cfg.get_value("", "versao"), 2);
    expect_same(cfg.get_value("audio", "master"), 0.5);  // a repeated section merges, later wins
    expect_same(cfg.get_value("audio", "mudo"), false);
    expect_same(cfg.get_value("teclas", "mover_cima"), Variant::array({87, 38}));
    expect_same(cfg.get_value("teclas", "nome"), "Fulano \"o bravo\"");
    expect_same(cfg.get_value("teclas", "perfil"), Variant::parse(R"({"a": 1})"));
    EXPECT_TRUE(cfg.has_section("vazia"));
    EXPECT_TRUE(cfg.section_keys("vazia").empty());
    // The fallback is returned both for an unknown key in a known section and for an unknown
    // section.
    expect_same(cfg.get_value("audio", "nada", 7), 7);
    expect_same(cfg.get_value("nada", "master", "x"), "x");
}

TEST(ConfigFileParse, damaged_text_names_the_line_and_keeps_old_content) {
    const struct {
        const char* nome;
        const char* texto;
        const char* linha;
    } casos[] = {
        {"header not closed", "[audio]\nmaster=1\n[teclas\n", "line 3:"},
        {"empty header", "[]\n", "line 1:"},
        {"line without equals", "[audio]\n\nmaster 1\n", "line 3:"},
        {"empty key", "[audio]\n=1\n", "line 2:"},
        {"missing value", "a=1\nb=\n", "line 2:"},
        {"bare word", "nome=Fulano\n", "line 1:"},
        {"unclosed text", "nome=\"Fulano\n", "line 1:"},
        {"unclosed array", "a=[1, 2\n", "line 1:"},
        {"trailing garbage", "a=1 2\n", "line 1:"},
        {"garbage line", "a=1\n\x01\x02\x03\n", "line 2:"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ConfigFile cfg;
        ASSERT_TRUE(cfg.set_value("audio", "master", 0.25));
        std::string erro;
        EXPECT_FALSE(cfg.parse(c.texto, &erro));
        // rfind with position 0 can match only at the start, so this asks for the message to begin
        // with the line prefix.
        EXPECT_EQ(erro.rfind(c.linha, 0), 0u) << erro;
        EXPECT_EQ(cfg.sections(), Names{"audio"});
        EXPECT_EQ(cfg.section_keys("audio"), Names{"master"});
        expect_same(cfg.get_value("audio", "master"), 0.25);
    }
}

// A value nested 200,000 deep used to overflow the stack; it is now a
// damaged line like any other.
TEST(ConfigFileParse, a_value_nested_past_the_limit_is_a_damaged_line) {
    ConfigFile cfg;
    ASSERT_TRUE(cfg.set_value("audio", "master", 0.25));
    std::string erro;
    EXPECT_FALSE(cfg.parse("[audio]\nfundo=" + std::string(200000, '[') + std::string(200000, ']') + "\n", &erro));
    EXPECT_EQ(erro, "line 2: key \"fundo\": value nests deeper than 64 levels");
    // The limit is inclusive: 64 nested arrays are accepted and 65 are refused.
    EXPECT_TRUE(cfg.parse("[audio]\nno_limite=" + std::string(64, '[') + std::string(64, ']') + "\n", &erro)) << erro;
    // The successful parse above replaced everything, so the value has to be set again before the
    // next failure can show that it is kept.
    ASSERT_TRUE(cfg.set_value("audio", "master", 0.25));
    EXPECT_FALSE(cfg.parse("[audio]\nfundo=" + std::string(65, '[') + std::string(65, ']') + "\n", &erro));
    EXPECT_EQ(erro, "line 2: key \"fundo\": value nests deeper than 64 levels");
    expect_same(cfg.get_value("audio", "master"), 0.25);
}

// Reading used to look every section up in the ordered dictionary, the
// square of their number in all; a file of thousands still reads
// back in its order, repeats merged in place.
TEST(ConfigFileParse, many_sections_and_repeats_keep_their_order) {
    constexpr int SECOES = 5000;
    std::string texto = "solta=1\n";
    for (int i = 0; i < SECOES; ++i) {
        texto += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\nj=0\n";
    }
    // s7 already holds k=7 and j=0. Its second block changes k to 70 without moving it and adds
    // nova at the end, giving k, j, nova.
    texto += "[s7]\nk=70\nnova=1\n[s3]\nj=null\n";
    ConfigFile cfg;
    std::string erro;
    ASSERT_TRUE(cfg.parse(texto, &erro)) << erro;
    const Names secoes = cfg.sections();
    // The extra section is the unnamed one that holds "solta", which also shifts the others by
    // one: s0 is at index 1 and s4999 at index 5000.
    ASSERT_EQ(secoes.size(), SECOES + 1u);
    EXPECT_EQ(secoes[0], "");
    EXPECT_EQ(secoes[1], "s0");
    EXPECT_EQ(secoes[SECOES], "s" + std::to_string(SECOES - 1));
    EXPECT_EQ(cfg.section_keys("s7"), (Names{"k", "j", "nova"}));
    expect_same(cfg.get_value("s7", "k"), 70);
    expect_same(cfg.get_value("s3", "j"), 0);  // null sets nothing
    expect_same(cfg.get_value("s4999", "k"), 4999);
    ConfigFile relido;
    ASSERT_TRUE(relido.parse(cfg.to_text(), &erro)) << erro;
    EXPECT_EQ(relido.to_text(), cfg.to_text());
}

TEST(ConfigFileParse, empty_and_comment_only_text_is_empty) {
    for (const char* texto : {"", "\n\n", "; a\n# b\n   \n", "\r\n"}) {
        SCOPED_TRACE(texto);
        ConfigFile cfg;
        // Text without any entry is still valid, so it replaces the old section with nothing
        // instead of being ignored.
        ASSERT_TRUE(cfg.set_value("velho", "x", 1));
        EXPECT_TRUE(cfg.parse(texto));
        EXPECT_TRUE(cfg.sections().empty());
    }
}

TEST(ConfigFileEdit, set_get_erase) {
    ConfigFile cfg;
    // An empty dictionary is a real value and is stored, unlike null, which erases.
    EXPECT_TRUE(cfg.set_value("ui", "hud_layout", Variant::object()));
    EXPECT_TRUE(cfg.set_value("ui", "escala", 1.5));
    EXPECT_TRUE(cfg.set_value("audio", "master", 0.8));
    EXPECT_TRUE(cfg.has_section_key("ui", "escala"));
    EXPECT_FALSE(cfg.has_section_key("audio", "escala"));

    EXPECT_TRUE(cfg.set_value("ui", "escala", 2));  // replaced in place, order kept
    EXPECT_EQ(cfg.section_keys("ui"), (Names{"hud_layout", "escala"}));
    expect_same(cfg.get_value("ui", "escala"), 2);

    EXPECT_TRUE(cfg.set_value("audio", "master", nullptr));  // null erases, and the now empty section
    EXPECT_FALSE(cfg.has_section("audio"));
    cfg.erase_section_key("ui", "hud_layout");
    EXPECT_EQ(cfg.section_keys("ui"), Names{"escala"});
    cfg.erase_section("ui");
    // Erasing a section or key that does not exist does nothing.
    cfg.erase_section("nada");
    cfg.erase_section_key("nada", "x");
    EXPECT_TRUE(cfg.sections().empty());
}

// Each of these names would read back as something else: "x=y" would split at its first equals
// sign, "[x" would start a header, ";x" would be a comment, and outer spaces would be trimmed
// away.
TEST(ConfigFileEdit, names_the_text_form_cannot_carry_are_refused) {
    const struct {
        const char* nome;
        const char* secao;
        const char* chave;
    } casos[] = {
        {"empty key", "a", ""},
        {"equals in key", "a", "x=y"},
        {"newline in key", "a", "x\ny"},
        {"key like a header", "a", "[x"},
        {"key like a comment", "a", ";x"},
        {"key like a hash comment", "a", "#x"},
        {"key with outer space", "a", " x"},
        {"newline in section", "a\nb", "x"},
        {"section with outer space", "a ", "x"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ConfigFile cfg;
        EXPECT_FALSE(cfg.set_value(c.secao, c.chave, 1));
        // A refused set must not leave behind an empty section created for it.
        EXPECT_TRUE(cfg.sections().empty());
    }
    ConfigFile cfg;
    // The header becomes [a]b], so the reader has to take the last bracket as the closing one, not
    // the first.
    EXPECT_TRUE(cfg.set_value("a]b", "x y[z]", 1));  // odd but carried
    ConfigFile lido;
    ASSERT_TRUE(lido.parse(cfg.to_text()));
    expect_same(lido.get_value("a]b", "x y[z]"), 1);
}

TEST(ConfigFileDisk, save_and_load) {
    const testing::TempFolder temp;
    ConfigFile cfg;
    ASSERT_TRUE(cfg.set_value("audio", "master", 0.8));
    ASSERT_TRUE(cfg.set_value("teclas", "mover_cima", Variant::array({87, 38})));
    ASSERT_TRUE(cfg.save(temp / "quorim.cfg"));
    // Sections are separated by one blank line, with none before the first or after the last.
    EXPECT_EQ(files::read(temp / "quorim.cfg"), "[audio]\nmaster=0.8\n\n[teclas]\nmover_cima=[87,38]\n");

    ConfigFile lido;
    std::string erro;
    ASSERT_TRUE(lido.load(temp / "quorim.cfg", &erro)) << erro;
    expect_same(lido.get_value("audio", "master"), 0.8);

    ASSERT_TRUE(files::write(temp / "quebrado.cfg", "[audio]\nmaster=\n"));
    EXPECT_FALSE(lido.load(temp / "quebrado.cfg", &erro));
    // load puts the file name before the line message that parse gives.
    EXPECT_NE(erro.find("quebrado.cfg: line 2:"), std::string::npos) << erro;
    EXPECT_FALSE(lido.load(temp / "nada.cfg", &erro));
    EXPECT_NE(erro.find("nada.cfg"), std::string::npos) << erro;
    // Neither the damaged file nor the missing one disturbed what the earlier load had read.
    expect_same(lido.get_value("audio", "master"), 0.8);
}

}  // namespace
}  // namespace engine

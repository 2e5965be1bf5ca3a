/*
 * Checks JSON values on their way from text and back: parse_json builds a Variant, the read_
 * functions take typed fields out of it, and dump_json writes it again. Several tests run a table
 * of texts through that path, with SCOPED_TRACE naming the row that failed. No state is shared
 * between the tests, so they can run in any order.
 */
#include "engine/core/variant.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace engine {
namespace {

TEST(Variant, parse_refuses_bad_text_with_a_reason) {
    // Each text breaks at another point: nothing at all, a list or dictionary left open, a missing
    // value, a cut word. The last is a whole dictionary followed by "x", so a valid start is not
    // enough.
    const char* ruins[] = {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}x"};
    for (const char* texto : ruins) {
        SCOPED_TRACE(texto);
        // Made anew for each text, so a reason left by an earlier one cannot satisfy the check.
        std::string erro;
        EXPECT_FALSE(parse_json(texto, &erro).has_value());
        EXPECT_FALSE(erro.empty());
    }
    // The key "b" comes before "a" in the text, so a container that sorts its keys would give "a"
    // first.
    auto ok = parse_json("{\"b\": 1, \"a\": [true, 1.5]}");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->begin().key(), "b");  // insertion order kept
}

// Gives lists one inside another, the innermost empty: nested(2) is "[[]]".
std::string nested(std::size_t niveis) {
    return std::string(niveis, '[') + std::string(niveis, ']');
}

// Parsing never recurses, so even an attack's depth parses; whatever copies
// or writes the value would, so readers check the depth first, without
// recursing either.
TEST(Variant, nesting_is_measured_without_recursion) {
    // A dictionary counts as a level just as a list does: MAX_NESTING lists around one dictionary
    // are one past the limit. Brackets inside a text are characters and add no level.
    const struct {
        const char* nome;
        std::string texto;
        bool fundo_demais;
    } casos[] = {
        {"a plain value", "1", false},
        {"lists at the limit", nested(MAX_NESTING), false},
        {"lists one past it", nested(MAX_NESTING + 1), true},
        {"dictionaries past it", std::string(MAX_NESTING, '[') + "{\"a\": 1}" + std::string(MAX_NESTING, ']'), true},
        {"an attack's depth", nested(200000), true},
        {"brackets inside a text", "[\"" + std::string(1000, '[') + "\"]", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::optional<Variant> v = parse_json(c.texto);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(nests_deeper_than(*v, MAX_NESTING), c.fundo_demais);
    }
}

TEST(Variant, dump_is_tab_indented_and_survives_invalid_utf8) {
    Variant v = Variant::object();
    v["z"] = 1;
    v["a"] = "x";
    EXPECT_EQ(dump_json(v), "{\n\t\"z\": 1,\n\t\"a\": \"x\"\n}");
    EXPECT_EQ(dump_json(v, false), "{\"z\":1,\"a\":\"x\"}");

    Variant ruim = Variant::object();
    // The bytes 0xff and 0xfe never occur in UTF-8. The literal is split before "c" because a hex
    // escape would take that letter as one more digit.
    ruim["nome"] = std::string("ab\xff\xfe" "c");
    const std::string texto = dump_json(ruim, false);
    EXPECT_NE(texto.find("ab"), std::string::npos);
    EXPECT_TRUE(parse_json(texto).has_value());
}

TEST(Variant, integers_and_reals_stay_distinct_through_text) {
    // Held in a double, 9007199254740993 would become 9007199254740992.
    auto v = parse_json("{\"i\": 1, \"r\": 1.0, \"grande\": 9007199254740993}");
    ASSERT_TRUE(v);
    EXPECT_TRUE((*v)["i"].is_number_integer());
    EXPECT_TRUE((*v)["r"].is_number_float());
    EXPECT_EQ(read_int(*v, "grande"), 9007199254740993LL);  // past a double's exact range
    // The real is written with its ".0", so parsing this text again still gives a real.
    EXPECT_EQ(dump_json(*v, false), "{\"i\":1,\"r\":1.0,\"grande\":9007199254740993}");
}

struct CasoInt {
    const char* nome;
    const char* json;
    int64_t esperado;
};

TEST(Variant, read_int_is_tolerant_and_never_throws) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    constexpr int64_t MIN = std::numeric_limits<int64_t>::min();
    // Numbers are cut toward zero (-2.9 gives -2, not -3) and clamped to the int64_t range;
    // 18446744073709551615 gives MAX, where a plain cast would give -1. What is not a number gives
    // the fallback, -7.
    const CasoInt casos[] = {
        {"inteiro", "{\"v\": 42}", 42},
        {"real trunca", "{\"v\": 2.9}", 2},
        {"real negativo trunca", "{\"v\": -2.9}", -2},
        {"sem campo", "{}", -7},
        {"texto", "{\"v\": \"42\"}", -7},
        {"booleano", "{\"v\": true}", -7},
        {"nulo", "{\"v\": null}", -7},
        {"nao e dicionario", "[1]", -7},
        {"sem sinal enorme satura", "{\"v\": 18446744073709551615}", MAX},
        {"real enorme satura", "{\"v\": 1e300}", MAX},
        {"real muito negativo satura", "{\"v\": -1e300}", MIN},
        {"limite inferior", "{\"v\": -9223372036854775808}", MIN},
    };
    for (const CasoInt& c : casos) {
        SCOPED_TRACE(c.nome);
        auto v = parse_json(c.json);
        ASSERT_TRUE(v);
        EXPECT_EQ(read_int(*v, "v", -7), c.esperado);
    }
}

TEST(Variant, readers_of_other_types_fall_back_on_a_wrong_type) {
    auto v = parse_json("{\"t\": \"ola\", \"b\": false, \"r\": 3, \"d\": {\"x\": 1}, \"a\": [1]}");
    ASSERT_TRUE(v);
    EXPECT_EQ(read_text(*v, "t"), "ola");
    EXPECT_EQ(read_text(*v, "b", "nada"), "nada");
    // The fallback is the opposite of the stored value, so this passes just when the field was
    // really read.
    EXPECT_FALSE(read_bool(*v, "b", true));
    EXPECT_TRUE(read_bool(*v, "t", true));
    // An integer is accepted where a real is asked for.
    EXPECT_DOUBLE_EQ(read_real(*v, "r"), 3.0);
    EXPECT_DOUBLE_EQ(read_real(*v, "t", 0.5), 0.5);
    EXPECT_EQ(read_dict(*v, "d")["x"], 1);
    // A field of the wrong kind still gives a container of the kind asked for, so the caller can
    // use the result without testing it.
    EXPECT_TRUE(read_dict(*v, "a").is_object());
    EXPECT_TRUE(read_array(*v, "d").is_array());
    EXPECT_EQ(read_array(*v, "a").size(), 1u);
    EXPECT_EQ(dump_json(make_cell(-3, 4), false), "{\"x\":-3,\"y\":4}");
}

}  // namespace
}  // namespace engine

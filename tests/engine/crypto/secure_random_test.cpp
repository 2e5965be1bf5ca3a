/*
 * Checks that random bytes come in the count asked for, and that constant_time_equal gives the
 * same answers as plain equality. How long a comparison takes is not measured here.
 */
#include "engine/crypto/secure_random.hpp"

#include <gtest/gtest.h>

#include "engine/crypto/constant_time.hpp"

namespace {

TEST(SecureRandom, gives_the_count_asked_and_differs_each_time) {
    const std::optional<std::string> a = engine::secure_random_bytes(16);
    const std::optional<std::string> b = engine::secure_random_bytes(16);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 16u);
    // A repeat of 128 random bits would mean the generator is broken.
    EXPECT_NE(*a, *b);
    // Asking for nothing succeeds with an empty string, which is not the empty optional of a
    // failure.
    EXPECT_EQ(engine::secure_random_bytes(0), std::string());
}

TEST(ConstantTime, equal_only_for_the_same_bytes) {
    struct Caso {
        std::string a;
        std::string b;
        bool igual;
    };
    // A prefix is tried on either side, and one pair differs just after a zero byte, where a
    // comparison of C strings would already have stopped.
    const Caso CASOS[] = {
        {"", "", true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {std::string("a\0b", 3), std::string("a\0c", 3), false},
        {"", "x", false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.a + "|" + c.b);
        EXPECT_EQ(engine::constant_time_equal(c.a, c.b), c.igual);
    }
}

}  // namespace

/*
 * Checks that Direction picks the facing nearest a vector, with y growing downwards and ties
 * between the axes going to the vertical, so {1, -1} is UP. The suffixes then fold LEFT and RIGHT
 * into one.
 */
#include "src/core/direction.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Direction, from_vector) {
    struct Caso { const char* nome; engine::Vector2 v; Direction::Facing esperado; };
    const Caso casos[] = {
        {"diagonal desce", {1, 1}, Direction::DOWN},
        {"diagonal sobe", {1, -1}, Direction::UP},
        {"esquerda", {-1, 0}, Direction::LEFT},
        {"mais horizontal", {2, 1}, Direction::RIGHT},
        {"cima", {0, -3}, Direction::UP},
        {"zero", {0, 0}, Direction::RIGHT},
        {"quase zero", {1e-7, 0}, Direction::RIGHT},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A zero vector points nowhere and returns the second argument, here RIGHT; without one
        // the answer is DOWN.
        EXPECT_EQ(Direction::from_vector(c.v, Direction::RIGHT), c.esperado);
    }
    EXPECT_EQ(Direction::from_vector({0, 0}), Direction::DOWN);
    EXPECT_EQ(static_cast<int>(Direction::RIGHT), 3);
    EXPECT_EQ(Direction::animation_suffix(Direction::UP), "up");
    EXPECT_EQ(Direction::animation_suffix(Direction::LEFT), "side");
    EXPECT_EQ(Direction::animation_suffix(Direction::RIGHT), "side");
    EXPECT_EQ(Direction::animation_suffix(Direction::DOWN), "down");
}

}  // namespace

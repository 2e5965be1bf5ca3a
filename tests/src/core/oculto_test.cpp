#include "src/core/oculto.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"

namespace {

using engine::Variant;

// Only the mark set to true hides; anything else an outside writer might
// leave there (a number, a text, a null) hides nobody.
TEST(Oculto, only_the_mark_set_to_true_hides) {
    struct Caso {
        const char* nome;
        std::optional<Variant> marca;  // none: the node has no mark
        bool oculto;
    };
    const Caso CASOS[] = {
        {"no mark", std::nullopt, false},
        {"true", Variant(true), true},
        {"false", Variant(false), false},
        {"the number 1", Variant(1), false},
        {"the text true", Variant("true"), false},
        {"null", Variant(nullptr), false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        engine::Node corpo("Corpo");
        corpo.set_meta("outra_marca", true);
        if (c.marca) {
            corpo.set_meta(Oculto::MARCA, *c.marca);
        }
        EXPECT_EQ(Oculto::por_admin(&corpo), c.oculto);
    }
    EXPECT_FALSE(Oculto::por_admin(nullptr));
}

}  // namespace

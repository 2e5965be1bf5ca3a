/*
 * Follows a trade between two ids from invitation to closing and checks who may accept, which
 * offers are refused and with what text, when the revision rises and what each side is shown. The
 * fixture gives each test a trade that B has already accepted; tests of the invitation stage build
 * their own. An empty string from oferecer means the offer was taken, and other results are
 * compared with catalogue texts. Those texts come through the static UiLocale, which the fixture
 * points at its own file system and releases again on destruction.
 */
#include "src/rede/troca.hpp"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/text_format.hpp"
#include "engine/os/game_fs.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

constexpr int64_t A = 7;
constexpr int64_t B = 9;

// The catalogue's English texts, as the trade refuses with them.
class TrocaTest : public ::testing::Test {
protected:
    TrocaTest() {
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        // Takes the trade out of CONVIDADA, since offers are refused until the invitation is
        // accepted.
        troca.aceitar(B);
    }
    // The body runs before the members are destroyed, so UiLocale lets go of the pointer while fs
    // still exists.
    ~TrocaTest() override {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    // Both parameters are Variants so that the tables can also build malformed entries, such as an
    // id of 5 or a quantity of "3".
    static Variant entrada(const Variant& item, const Variant& quantidade) {
        return {{"item", item}, {"quantidade", quantidade}};
    }
    // Handed to oferecer to tell it which id stands for gold. An item with that id is refused, so
    // gold can enter a trade through the separate amount alone.
    static bool e_ouro(std::string_view id) { return id == "gold"; }

    engine::GameFs fs;
    // The first id invites and the second is invited, which is why the constructor accepts as B.
    Troca troca = Troca::nova(A, B);
};

TEST_F(TrocaTest, only_the_invitee_accepts_and_only_once) {
    Troca t = Troca::nova(A, B);
    EXPECT_EQ(t.fase, Troca::CONVIDADA);
    EXPECT_EQ(t.revisao, 0);
    EXPECT_FALSE(t.aceitar(A));
    // 42 belongs to neither side here and in the other tests.
    EXPECT_FALSE(t.aceitar(42));
    EXPECT_TRUE(t.aceitar(B));
    EXPECT_EQ(t.fase, Troca::ABERTA);
    EXPECT_FALSE(t.aceitar(B));
    EXPECT_EQ(t.o_outro(A), B);
    EXPECT_EQ(t.o_outro(B), A);
    EXPECT_TRUE(t.tem(A) && t.tem(B) && !t.tem(42));
}

// One row of the offer table. The items and the gold are Variants because many rows carry a value
// of the wrong type.
struct CasoDeOferta {
    const char* nome;
    int64_t quem;
    Variant itens;
    Variant ouro;
    const char* recusa;  // a catalogue key, or "" for an accepted offer
};

// The rows share the fixture's trade, so their order matters. The first leaves A with six kinds at
// revision 1, the refusals after it must keep that state, and the last row, an offer by B, brings
// the revision to 2.
TEST_F(TrocaTest, an_offer_is_checked_in_order_and_a_refused_one_changes_nothing) {
    const Variant seis = Variant::array({entrada("a", 1), entrada("b", 1), entrada("c", 1), entrada("d", 1),
                                         entrada("e", 1), entrada("f", 1)});
    // Six kinds is the most one side may offer, so a seventh entry is enough for a refusal.
    Variant sete = seis;
    sete.push_back(entrada("g", 1));
    // The row with seven kinds also has gold of -5 and still expects the text about kinds, which
    // pins that check ahead of the one on gold. 2147483648 is one more than a signed 32-bit
    // integer holds, and 18446744073709551615 does not fit a signed 64-bit one. The shift by 40
    // starts from int64_t because a 32-bit int cannot be shifted that far.
    const CasoDeOferta CASOS[] = {
        {"six kinds", A, seis, 0, ""},
        {"seven kinds, even with negative gold", A, sete, -5, "TEXT_UP_TO_D_ITEM_TYPES_PER_SIDE"},
        {"a stranger", 42, Variant::array(), 0, "TEXT_YOU_ARE_NOT_IN_THIS_TRADE"},
        {"negative gold", A, Variant::array(), -1, "TEXT_GOLD_CANNOT_BE_NEGATIVE"},
        {"gold as text", A, Variant::array(), "100", "TEXT_INVALID_OFFER"},
        {"gold as a real", A, Variant::array(), 10.5, "TEXT_INVALID_OFFER"},
        {"gold past what a backpack holds", A, Variant::array(), int64_t{2147483648}, "TEXT_INVALID_OFFER"},
        {"gold past int64", A, Variant::array(), uint64_t{18446744073709551615u}, "TEXT_INVALID_OFFER"},
        {"items not a list", A, Variant::object(), 0, "TEXT_INVALID_OFFER"},
        {"an entry not a dictionary", A, Variant::array({"pocao"}), 0, "TEXT_INVALID_OFFER"},
        {"an empty id", A, Variant::array({entrada("", 1)}), 0, "TEXT_INVALID_OFFER"},
        {"an id that is no text", A, Variant::array({entrada(5, 1)}), 0, "TEXT_INVALID_OFFER"},
        {"an id longer than any item's", A, Variant::array({entrada(std::string(81, 'x'), 1)}), 0,
         "TEXT_INVALID_OFFER"},
        {"quantity 0", A, Variant::array({entrada("pocao", 0)}), 0, "TEXT_INVALID_OFFER"},
        {"negative quantity", A, Variant::array({entrada("pocao", -3)}), 0, "TEXT_INVALID_OFFER"},
        {"quantity as text", A, Variant::array({entrada("pocao", "3")}), 0, "TEXT_INVALID_OFFER"},
        {"quantity as a real", A, Variant::array({entrada("pocao", 2.5)}), 0, "TEXT_INVALID_OFFER"},
        {"quantity missing", A, Variant::array({Variant{{"item", "pocao"}}}), 0, "TEXT_INVALID_OFFER"},
        {"huge quantity", A, Variant::array({entrada("pocao", int64_t{1} << 40)}), 0, "TEXT_INVALID_OFFER"},
        {"gold offered as an item", A, Variant::array({entrada("gold", 10)}), 0, "TEXT_INVALID_OFFER"},
        {"a duplicate", B, Variant::array({entrada("pocao", 1), entrada("pocao", 2)}), 0,
         "TEXT_DUPLICATE_ITEM_IN_THE_OFFER"},
        {"the other side", B, Variant::array({entrada("osso", 1)}), 50, ""},
    };
    for (const CasoDeOferta& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // A copy taken before the call, so that a refusal can be compared with the state it found.
        const Troca antes = troca;
        const std::string recusa = troca.oferecer(c.quem, c.itens, c.ouro, e_ouro);
        if (std::string(c.recusa).empty()) {
            EXPECT_EQ(recusa, "");
            EXPECT_EQ(troca.revisao, antes.revisao + 1);
            continue;
        }
        // This is the one text in the table with a placeholder. With 6 filled in it reads "Up to 6
        // item types per side."
        const std::string esperado = c.recusa == std::string("TEXT_UP_TO_D_ITEM_TYPES_PER_SIDE")
                                         ? engine::format_printf(UiLocale::source(c.recusa), {Variant(6)})
                                         : UiLocale::source(c.recusa);
        EXPECT_EQ(recusa, esperado);
        EXPECT_EQ(troca.revisao, antes.revisao);
        // For the stranger these calls get 42, so they must give an equal answer before and after
        // for an id outside the trade too.
        EXPECT_EQ(troca.itens_de(c.quem), antes.itens_de(c.quem));
        EXPECT_EQ(troca.ouro_de(c.quem), antes.ouro_de(c.quem));
    }
    // Pins the wording itself. The loop takes both sides of its comparison from the same catalogue
    // and would not notice a changed entry.
    EXPECT_EQ(UiLocale::source("TEXT_UP_TO_D_ITEM_TYPES_PER_SIDE"), "Up to %d item types per side.");
}

TEST_F(TrocaTest, an_offer_waits_for_acceptance) {
    Troca t = Troca::nova(A, B);
    EXPECT_EQ(t.oferecer(A, Variant::array(), 10), UiLocale::source("TEXT_THE_TRADE_IS_NOT_OPEN"));
    EXPECT_EQ(t.revisao, 0);
}

TEST_F(TrocaTest, the_same_offer_in_another_order_keeps_the_revision_and_the_confirmations) {
    ASSERT_EQ(troca.oferecer(A, Variant::array({entrada("osso", 1), entrada("flecha", 20)}), 5), "");
    EXPECT_EQ(troca.revisao, 1);
    ASSERT_EQ(Troca::lista(troca.itens_a),
              Variant::array({entrada("flecha", 20), entrada("osso", 1)}));  // sorted by item id
    // The result tells whether this call closed the trade, not whether the confirmation was
    // recorded: A gets false here, yet confirmou_a is true below.
    EXPECT_FALSE(troca.confirmar(A));
    EXPECT_FALSE(troca.confirmar(42));
    // The same entries in the other order. As they are kept sorted by id, the offer equals the
    // stored one and counts as no change.
    EXPECT_EQ(troca.oferecer(A, Variant::array({entrada("flecha", 20), entrada("osso", 1)}), 5), "");
    EXPECT_EQ(troca.revisao, 1);
    EXPECT_TRUE(troca.confirmou_a);

    // A change on the other side clears both confirmations and raises it.
    EXPECT_EQ(troca.oferecer(B, Variant::array(), 3), "");
    EXPECT_EQ(troca.revisao, 2);
    EXPECT_FALSE(troca.confirmou_a);
    // A's earlier confirmation is gone, so B's alone closes nothing. A has to confirm again to
    // complete the pair.
    EXPECT_FALSE(troca.confirmar(B));
    EXPECT_TRUE(troca.confirmar(A));
    EXPECT_EQ(troca.fase, Troca::FECHADA);
    EXPECT_EQ(troca.oferecer(A, Variant::array(), 0), UiLocale::source("TEXT_THE_TRADE_IS_NOT_OPEN"));
    EXPECT_FALSE(troca.confirmar(A));
}

TEST_F(TrocaTest, each_side_sees_its_own_offer_first) {
    troca.oferecer(A, Variant::array({entrada("osso", 1)}), 100);
    troca.oferecer(B, Variant::array(), 30);
    // Comes after both offers, because a changed offer would clear it.
    troca.confirmar(B);
    // The two offers make revision 2, and fase 1 is the number for ABERTA. The key confirmei is
    // the viewer's own confirmation and confirmou the other side's, so B's confirmation shows up
    // for A under confirmou.
    EXPECT_EQ(troca.retrato(A, "Bia"), (Variant{{"revisao", 2},
                                                {"fase", 1},
                                                {"com", "Bia"},
                                                {"meus_itens", Variant::array({entrada("osso", 1)})},
                                                {"meu_ouro", 100},
                                                {"itens_dele", Variant::array()},
                                                {"ouro_dele", 30},
                                                {"confirmei", false},
                                                {"confirmou", true}}));
    const Variant dela = troca.retrato(B, "Ana");
    EXPECT_EQ(engine::read_int(dela, "meu_ouro"), 30);
    EXPECT_EQ(engine::read_int(dela, "ouro_dele"), 100);
    EXPECT_TRUE(engine::read_bool(dela, "confirmei"));
    EXPECT_FALSE(engine::read_bool(dela, "confirmou"));
}

// The limit itself still counts as in time: 30000 has not expired and 30001 has. Once accepted,
// the trade no longer expires, even at 90000.
TEST_F(TrocaTest, an_invitation_expires_only_while_it_waits) {
    Troca t = Troca::nova(A, B);
    t.convite_ate = 30'000;
    EXPECT_FALSE(t.expirou(30'000));
    EXPECT_TRUE(t.expirou(30'001));
    t.aceitar(B);
    EXPECT_FALSE(t.expirou(90'000));
}

}  // namespace

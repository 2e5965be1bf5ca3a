#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The arithmetic of a party's shared experience: the bonus for a mix of
// classes and the split of whole points with a rotating remainder. Pure.
class PartyMath final {
public:
    PartyMath() = delete;

    // A percentage: two different classes 5, all three 10, all three with
    // one twice 12, all three with two twice 15; any other mix, and any mix
    // with a class other than "knight", "archer" and "mage", 0.
    static int bonus(const std::vector<std::string>& classes);

    // `total` shared by `members`: everyone gets the whole quotient and the
    // remainder's points go one each from position `start` on, wrapping
    // round. No members gives an empty list; a negative total counts as 0 and
    // any start is taken round the members.
    static std::vector<int64_t> dividir(int64_t total, int64_t members, int64_t start = 0);
};

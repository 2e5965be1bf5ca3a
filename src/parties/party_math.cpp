/*
 * Counts a party's classes and looks the sorted counts up in a small table for the bonus, and
 * splits a total into whole shares that add up to it. Both functions depend only on their
 * arguments.
 */
#include "src/parties/party_math.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 3> CLASSES = {"knight", "archer", "mage"};

struct Mistura {
    std::array<int, 3> contagens;  // members per class, ascending
    int bonus;
};

// Each row stays in ascending order because bonus() compares it with sorted counts: mage, knight,
// mage, archer counts as {1, 1, 2} and gives 12.
constexpr std::array<Mistura, 4> MISTURAS = {{
    {{0, 1, 1}, 5},
    {{1, 1, 1}, 10},
    {{1, 1, 2}, 12},
    {{1, 2, 2}, 15},
}};

}  // namespace

int PartyMath::bonus(const std::vector<std::string>& classes) {
    std::array<int, 3> contagens{};
    for (const std::string& classe : classes) {
        const auto it = std::find(CLASSES.begin(), CLASSES.end(), classe);
        if (it == CLASSES.end()) {
            return 0;
        }
        ++contagens[static_cast<std::size_t>(it - CLASSES.begin())];
    }
    std::sort(contagens.begin(), contagens.end());
    for (const Mistura& m : MISTURAS) {
        if (m.contagens == contagens) {
            return m.bonus;
        }
    }
    return 0;
}

std::vector<int64_t> PartyMath::dividir(int64_t total, int64_t members, int64_t start) {
    if (members <= 0) {
        return {};
    }
    total = std::max<int64_t>(total, 0);
    const int64_t parte = total / members;
    const int64_t extras = total % members;
    std::vector<int64_t> partes(static_cast<std::size_t>(members), parte);
    // The second modulo brings a negative start into range. Sharing 11 among 3 from start -1 gives
    // position 2, so the two extra points go to 2 and 0: {4, 3, 4}.
    const int64_t inicio = ((start % members) + members) % members;
    for (int64_t i = 0; i < extras; ++i) {
        ++partes[static_cast<std::size_t>((inicio + i) % members)];
    }
    return partes;
}

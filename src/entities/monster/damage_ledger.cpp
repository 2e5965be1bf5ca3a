/*
 * Adds hits into one entry per key, gathers the live entries into units and splits a reward
 * between those units in proportion to their damage. Entries are stamped with a growing sequence
 * number, which later settles ties both in the order of the units and in the handing out of
 * leftovers. Grouping skips lapsed entries without erasing them; only a new hit under the same
 * key, or a clear, removes one.
 */
#include "src/entities/monster/damage_ledger.hpp"

#include <algorithm>
#include <numeric>

#include "src/core/saturating.hpp"

namespace {

__extension__ using Largo = __int128;

bool lapsed(const DamageLedger::Entry& e, int64_t now, int64_t timeout_ms) {
    return now - e.last >= timeout_ms;
}

}  // namespace

void DamageLedger::record(const std::string& key, int64_t damage, int64_t remaining_hp, int64_t now,
                          int64_t timeout_ms) {
    // Overkill earns nothing: a hit of 50 on 30 remaining health counts 30. A result of zero or
    // less returns before the lookup, so it neither makes an entry nor renews the time of an
    // existing one.
    const int64_t counted = std::min(damage, remaining_hp);
    if (key.empty() || counted <= 0) {
        return;
    }
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it != _entries.end() && lapsed(*it, now, timeout_ms)) {
        _entries.erase(it);
        it = _entries.end();
    }
    if (it == _entries.end()) {
        _entries.push_back({key, 0, _sequence, now});
        ++_sequence;
        it = std::prev(_entries.end());
    }
    it->damage = saturating_add(it->damage, counted);
    it->last = now;
}

std::vector<DamageLedger::Unit> DamageLedger::groups(int64_t now, int64_t timeout_ms,
                                                     const Membership& membership) const {
    std::vector<Unit> units;
    for (const Entry& e : _entries) {
        if (lapsed(e, now, timeout_ms)) {
            continue;
        }
        const auto dono = membership.find(e.key);
        const std::string chave = dono != membership.end() ? dono->second : SOLO + e.key;
        auto u = std::find_if(units.begin(), units.end(), [&](const Unit& x) { return x.unit == chave; });
        if (u == units.end()) {
            units.push_back({chave, 0, e.first, {}});
            u = std::prev(units.end());
        }
        u->damage = saturating_add(u->damage, e.damage);
        u->first = std::min(u->first, e.first);
        u->players.push_back(e.key);
    }
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        return a.damage != b.damage ? a.damage > b.damage : a.first < b.first;
    });
    return units;
}

std::vector<int64_t> DamageLedger::shares(int64_t xp, const std::vector<Unit>& units) {
    int64_t total = 0;
    for (const Unit& u : units) {
        total = saturating_add(total, std::max<int64_t>(0, u.damage));
    }
    if (total <= 0 || xp <= 0) {
        // Without damage the list is empty; with damage but no reward it holds a zero for each
        // unit, so its indices still match the units.
        return total <= 0 ? std::vector<int64_t>{} : std::vector<int64_t>(units.size(), 0);
    }
    std::vector<int64_t> parts(units.size(), 0);
    std::vector<int64_t> restos(units.size(), 0);
    int64_t dado = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Largo produto = static_cast<Largo>(xp) * std::max<int64_t>(0, units[i].damage);
        parts[i] = static_cast<int64_t>(produto / total);
        restos[i] = static_cast<int64_t>(produto % total);
        dado += parts[i];
    }
    std::vector<std::size_t> ordem(units.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        return restos[a] != restos[b] ? restos[a] > restos[b] : units[a].first < units[b].first;
    });
    // Rounding down leaves fewer points over than there are units, so one pass is enough. With a
    // reward of 10 and damages 1, 1, 1 the parts start at 3, 3, 3 with equal remainders, and the
    // point left goes to the unit with the lowest `first`.
    int64_t sobra = xp - dado;
    for (std::size_t k = 0; k < ordem.size() && sobra > 0; ++k, --sobra) {
        ++parts[ordem[k]];
    }
    return parts;
}

void DamageLedger::clear() {
    _entries.clear();
    _sequence = 0;
}

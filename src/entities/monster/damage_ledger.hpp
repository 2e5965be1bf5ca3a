#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The damage players dealt to one life of a monster, and the arithmetic that
// shares its reward out. Entries keep the order they were made in; a lapsed
// entry (its latest hit `timeout_ms` or more old) starts over at the end of
// that order. Shares add up to the reward exactly (largest remainder) and
// are computed with a 128-bit product, so no reward or damage can overflow
// them. Pure: the caller passes the clock.
class DamageLedger final {
public:
    struct Entry {
        std::string key;
        int64_t damage = 0;
        int64_t first = 0;  // the sequence number given when it was made
        int64_t last = 0;   // monotonic ms of its latest counted hit
    };
    // Contributors gathered into one: a party ("party:<leader peer>") or a
    // player alone ("solo:<name>").
    struct Unit {
        std::string unit;
        int64_t damage = 0;
        int64_t first = 0;
        std::vector<std::string> players;  // in ledger order
    };
    using Membership = std::map<std::string, std::string>;  // name -> unit key

    static constexpr const char* PARTY = "party:";
    static constexpr const char* SOLO = "solo:";

    void record(const std::string& key, int64_t damage, int64_t remaining_hp, int64_t now, int64_t timeout_ms);
    // The live contributions in units, most damage first; equal damage puts
    // the unit that began contributing earlier first.
    std::vector<Unit> groups(int64_t now, int64_t timeout_ms, const Membership& membership) const;
    // One share per unit, in unit order; empty when nobody dealt damage.
    static std::vector<int64_t> shares(int64_t xp, const std::vector<Unit>& units);
    void clear();

    const std::vector<Entry>& entries() const { return _entries; }
    int64_t sequence() const { return _sequence; }

private:
    std::vector<Entry> _entries;
    int64_t _sequence = 0;
};

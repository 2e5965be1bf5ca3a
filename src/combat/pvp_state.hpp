#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "src/core/salvavel.hpp"

namespace engine {
class Clock;
}  // namespace engine
class WorldRules;

// The PvP state of one player body: the mode its player chose, the criminal
// mark (skull) with its kill count and timers, the combat lock, and three
// books of player names (whom it hunted of its own accord, who owes it
// revenge, whom it may fight back). Times are Unix seconds as reals; every
// question takes `now`, so the rules are stepped, never slept.
//
// `skull`, `criminal` and `snapshot` expire what ran out before they answer,
// so they change the state. On a client `replica` holds the server's last
// snapshot of the body and the questions answer from it instead.
class PvpState final : public Salvavel {
public:
    enum Mode { OFF = 0, PK_ONLY = 1, ON = 2 };
    enum Skull { NONE = 0, WHITE = 1, YELLOW = 2, RED = 3, BLACK = 4, GREEN = 5 };
    using Livro = std::map<std::string, double, std::less<>>;

    void expire(double now);
    int skull(double now);
    bool criminal(double now);
    bool has_revenge(std::string_view name, double now) const;
    bool defending_against(std::string_view name, double now) const;
    bool voluntary_against(std::string_view name, double now) const;
    void engage(double now);
    // On the attacker's state, for a player hit that landed.
    void aggression(PvpState& victim, std::string_view attacker_name, std::string_view victim_name, double now);
    // On the killer's state; true when the killer has just become BLACK.
    bool killed(PvpState& victim, std::string_view attacker_name, std::string_view victim_name, double now);

    // Through `relogio`; without a clock, now is 0.
    engine::Variant to_save() const override;
    bool from_save(const engine::Variant& data) override;
    engine::Variant to_save_at(double now) const;
    void from_save_at(const engine::Variant& data, double now);
    engine::Variant snapshot(double now, bool personal = false);

    // The shared world rules; the defaults while none is set.
    const WorldRules& regras() const;
    double agora() const;

    int mode = OFF;
    int pk = NONE;
    int64_t kills = 0;
    double pk_until = 0.0;
    double combat_until = 0.0;
    Livro green;
    Livro revenge;
    Livro defense;
    engine::Variant replica = engine::Variant::object();
    std::shared_ptr<const WorldRules> rules;
    // The body's clock for `to_save` and `from_save`; the body sets it.
    const engine::Clock* relogio = nullptr;

private:
    bool _tem_replica() const { return replica.is_object() && !replica.empty(); }
};

/*
 * Keeps one body's PvP marks as end times and answers questions by comparing them with the `now`
 * it is given. A landed hit goes through `aggression` and a death through `killed`; both run on
 * the attacker's state and may also write to the victim's, in books keyed by the other player's
 * name. Saving turns end times into seconds remaining and loading adds them to the new `now`, so
 * the timers stand still between a save and its load.
 */
#include "src/combat/pvp_state.hpp"

#include <algorithm>

#include "engine/os/clock.hpp"
#include "src/core/world_rules.hpp"

using engine::Variant;

namespace {

// An entry ending exactly at `now` is over, the same boundary `vale_ate` uses, so erasing never
// changes an answer.
void vencer(PvpState::Livro& livro, double now) {
    std::erase_if(livro, [now](const auto& par) { return par.second <= now; });
}

bool vale_ate(const PvpState::Livro& livro, std::string_view nome, double now) {
    auto it = livro.find(nome);
    return it != livro.end() && it->second > now;
}

// An entry ending at 130 and saved at 100 is written as 30; `de_restante`, loading it at 500,
// makes it end at 530.
Variant restante(const PvpState::Livro& livro, double now) {
    Variant saida = Variant::object();
    for (const auto& [nome, ate] : livro) {
        if (ate - now > 0.0) {
            saida[nome] = ate - now;
        }
    }
    return saida;
}

// A book saved as seconds remaining: the live entries come back against `now`.
PvpState::Livro de_restante(const Variant& dados, double now) {
    PvpState::Livro livro;
    for (const auto& [nome, valor] : dados.items()) {
        if (const auto s = engine::as_real(valor); s && *s > 0.0) {
            livro[nome] = now + *s;
        }
    }
    return livro;
}

// An older record's book of absolute times, kept as it stands.
PvpState::Livro de_absoluto(const Variant& dados) {
    // Entries already run out are kept here; the `expire` that closes `from_save_at` drops them.
    PvpState::Livro livro;
    for (const auto& [nome, valor] : dados.items()) {
        if (const auto t = engine::as_real(valor)) {
            livro[nome] = *t;
        }
    }
    return livro;
}

PvpState::Livro ler_livro(const Variant& data, std::string_view novo, std::string_view antigo, double now) {
    // The new field wins whenever it is present: if it is not an object the book comes back empty,
    // without trying the old one.
    if (const Variant* v = engine::field(data, novo)) {
        return v->is_object() ? de_restante(*v, now) : PvpState::Livro{};
    }
    const Variant* v = engine::field(data, antigo);
    return v && v->is_object() ? de_absoluto(*v) : PvpState::Livro{};
}

double ler_fim(const Variant& data, std::string_view novo, std::string_view antigo, double now) {
    // A negative remainder counts as zero and ends at `now`. The old field holds an absolute time,
    // so it is not shifted.
    if (engine::has_field(data, novo)) {
        return now + std::max(0.0, engine::read_real(data, novo));
    }
    return engine::read_real(data, antigo);
}

}  // namespace

const WorldRules& PvpState::regras() const {
    static const WorldRules PADRAO;
    return rules ? *rules : PADRAO;
}

double PvpState::agora() const {
    return relogio ? relogio->unix_time() : 0.0;
}

void PvpState::expire(double now) {
    // A mark never ends while its bearer is in PvP combat.
    if (now >= pk_until && now >= combat_until) {
        // Both ends must have passed: with `pk_until` 200 and `combat_until` 215 the mark holds
        // until 215. The kill count goes with it, so the next unjustified kill starts again at
        // WHITE.
        pk = NONE;
        kills = 0;
    }
    vencer(green, now);
    vencer(revenge, now);
    vencer(defense, now);
}

int PvpState::skull(double now) {
    if (_tem_replica()) {
        return static_cast<int>(engine::read_int(replica, "skull"));
    }
    expire(now);
    // The criminal mark hides the green one, which shows while at least one green entry is live.
    if (pk != NONE) {
        return pk;
    }
    return green.empty() ? NONE : GREEN;
}

bool PvpState::criminal(double now) {
    if (_tem_replica()) {
        // Reads "pk" and not "skull", because a green skull is also non-zero there but is no
        // crime.
        return engine::read_int(replica, "pk") != 0;
    }
    expire(now);
    return pk != NONE;
}

bool PvpState::has_revenge(std::string_view name, double now) const {
    if (_tem_replica()) {
        // The replica holds seconds left as of the snapshot, so `now` plays no part here.
        return engine::read_real(engine::read_dict(replica, "revenge"), name) > 0.0;
    }
    return vale_ate(revenge, name, now);
}

bool PvpState::defending_against(std::string_view name, double now) const {
    return vale_ate(defense, name, now);
}

bool PvpState::voluntary_against(std::string_view name, double now) const {
    return vale_ate(green, name, now);
}

void PvpState::engage(double now) {
    // Raised before the loop, which copies it into the green entries. The loop extends every
    // entry, even a run-out one, so call `expire` first, as `aggression` does.
    combat_until = std::max(combat_until, now + regras().pvp_combat_seconds);
    // A green skull lasts at least as long as the fight.
    for (auto& [nome, ate] : green) {
        ate = std::max(ate, combat_until);
    }
}

// If A hits unmarked B without cause, A becomes at least WHITE and B's `defense` gains A. B's
// answering hit is then justified: B stays unmarked and renews its right to fight A.
void PvpState::aggression(PvpState& victim, std::string_view attacker_name, std::string_view victim_name,
                          double now) {
    expire(now);
    victim.expire(now);
    const double luta = regras().pvp_combat_seconds;
    // Settled before any book changes, so this hit cannot justify itself.
    const bool defendendo = defending_against(victim_name, now);
    const bool justificado =
        has_revenge(victim_name, now) || defendendo || victim.voluntary_against(attacker_name, now);
    if (victim.criminal(now)) {
        // Hunting a criminal without cause costs a green entry, unless the attacker is a criminal
        // already.
        if (!criminal(now) && !justificado) {
            green[std::string(victim_name)] = now + luta;
        }
    } else if (!justificado) {
        // A hit never lowers a higher mark or shortens its time, and it leaves `kills` alone.
        pk = std::max(pk, static_cast<int>(WHITE));
        pk_until = std::max(pk_until, now + regras().pvp_aggression_seconds);
    }
    if (!justificado) {
        victim.defense[std::string(attacker_name)] = now + luta;
    } else if (defendendo) {
        defense[std::string(victim_name)] = now + luta;
    }
    // Comes after the book changes, so a green entry added by this hit is stretched to the end of
    // the fight too.
    engage(now);
    victim.engage(now);
}

bool PvpState::killed(PvpState& victim, std::string_view attacker_name, std::string_view victim_name, double now) {
    expire(now);
    victim.expire(now);
    const bool justificado = victim.criminal(now) || victim.voluntary_against(attacker_name, now) ||
                             has_revenge(victim_name, now) || defending_against(victim_name, now);
    if (justificado) {
        return false;
    }
    // Read before `pk` is overwritten, so that the result is true on the kill that turns the mark
    // BLACK and false on later kills under it.
    const bool ja_negra = pk == BLACK;
    kills += 1;
    // Kills 1, 2 and 3 give WHITE, YELLOW and RED; the fourth and later give BLACK. The cap also
    // keeps the index into `duracoes` within its four entries.
    const int64_t degrau = std::min<int64_t>(kills, 4);
    const WorldRules& r = regras();
    const double duracoes[] = {r.pvp_white_kill_seconds, r.pvp_yellow_seconds, r.pvp_red_seconds,
                               r.pvp_black_seconds};
    pk = static_cast<int>(WHITE + degrau - 1);
    pk_until = std::max(pk_until, now + duracoes[degrau - 1]);
    victim.revenge[std::string(attacker_name)] = now + r.pvp_revenge_seconds;
    return !ja_negra && pk == BLACK;
}

Variant PvpState::to_save() const {
    return to_save_at(agora());
}

bool PvpState::from_save(const Variant& data) {
    from_save_at(data, agora());
    return true;
}

Variant PvpState::to_save_at(double now) const {
    return Variant{{"pk", pk},
                   {"kills", kills},
                   {"pk_remaining", std::max(0.0, pk_until - now)},
                   {"combat_remaining", std::max(0.0, combat_until - now)},
                   {"defense_remaining", restante(defense, now)},
                   {"green_remaining", restante(green, now)},
                   {"revenge_remaining", restante(revenge, now)}};
}

void PvpState::from_save_at(const Variant& data, double now) {
    // The mode is not saved, so a loaded body starts with it off.
    mode = OFF;
    // Out-of-range marks are pulled in: a stored 5, the value of GREEN, becomes BLACK, since green
    // is worked out from its book.
    pk = static_cast<int>(std::clamp<int64_t>(engine::read_int(data, "pk"), NONE, BLACK));
    kills = std::max<int64_t>(0, engine::read_int(data, "kills"));
    pk_until = ler_fim(data, "pk_remaining", "pk_until", now);
    combat_until = ler_fim(data, "combat_remaining", "combat_until", now);
    green = ler_livro(data, "green_remaining", "green", now);
    defense = ler_livro(data, "defense_remaining", "defense", now);
    revenge = ler_livro(data, "revenge_remaining", "revenge", now);
    // With the replica empty, the questions answer from the fields just loaded.
    replica = Variant::object();
    expire(now);
}

Variant PvpState::snapshot(double now, bool personal) {
    // Comes first because, without a replica, it expires what ran out before the fields below are
    // copied.
    const int mostrada = skull(now);
    Variant s{{"mode", mode},
              {"pk", pk},
              {"skull", mostrada},
              {"kills", kills},
              {"pk_left", pk != NONE ? std::max(0.0, std::max(pk_until, combat_until) - now) : 0.0},
              {"combat_left", std::max(0.0, combat_until - now)}};
    if (personal) {
        Variant livro = Variant::object();
        for (const auto& [nome, ate] : revenge) {
            livro[nome] = std::max(0.0, ate - now);
        }
        s["revenge"] = livro;
    }
    return s;
}

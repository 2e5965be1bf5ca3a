#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/weak_ref.hpp"
#include "src/entities/monster/damage_ledger.hpp"

namespace engine {
class Node;
}  // namespace engine

// The kill credit of one life of a monster: records the players' hits and,
// at the death, shares the experience among them (a party counting as one)
// and names the loot owners. Only the authority records or settles; a life
// settles once, and hits after that are ignored. The time-out is read from
// the world rules at every use, so a change of the rules applies at once.
class KillRewards final {
public:
    static constexpr const char* FALHA_AO_CREDITAR = "KS: falha ao salvar XP do contribuidor desconectado.";
    // Credits the stored character of an absent player; true when stored.
    // The dedicated server installs it over its store while it serves; unset,
    // nothing is credited and the failure is logged.
    using CreditarAusente = std::function<bool(engine::Node& monster, const std::string& nome, int64_t xp)>;

    // Called by the monster for every hit: `damage` already limited to its
    // health, `hp` its health before the hit.
    void record(engine::Node& monster, engine::Node* source, int64_t damage, int64_t hp);
    // Shares `xp` out and answers the loot owners' display names.
    std::vector<std::string> settle(engine::Node& monster, int64_t xp);

    const DamageLedger& ledger() const { return _ledger; }
    bool resolved() const { return _resolved; }

    // The rules' contribution time-out in whole milliseconds.
    static int64_t timeout_ms(const engine::Node& monster);
    static int64_t agora_ms(const engine::Node& monster);
    // The body now playing under `nome`: a connected peer's body (the
    // parties' room knows them) first, else the body seen at its latest hit
    // while it still lives in the tree.
    engine::Node* corpo_de(const engine::Node& monster, const std::string& nome) const;

    static inline CreditarAusente creditar_ausente;

private:
    DamageLedger _ledger;
    std::map<std::string, engine::WeakRef<engine::Node>> _bodies;
    bool _resolved = false;
};

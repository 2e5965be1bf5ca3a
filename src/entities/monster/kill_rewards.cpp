/*
 * Collects the hits on a monster while it lives and pays its experience out once it dies.
 * Recording feeds the ledger and remembers each hitter's body by name; settling turns the names
 * back into bodies, groups them by party leader, splits the reward and pays each unit directly,
 * through its party or through the installed callback. `_resolved` closes both paths after the
 * first settlement and is not reset here, so a new life needs a new object.
 */
#include "src/entities/monster/kill_rewards.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "src/core/control_audit.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/core/definitions.hpp"
#include "src/core/papel.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster_rules.hpp"
#include "src/parties/parties.hpp"

using engine::Node;

namespace {

std::string nome_de(const Node* corpo) {
    const auto* j = dynamic_cast<const JogadorPvp*>(corpo);
    return j ? j->display_name() : std::string();
}

// The experience of a player present at the kill.
void premiar_sozinho(Node& corpo, int64_t xp) {
    if (StatsComponent* stats = componente_de<StatsComponent>(&corpo)) {
        stats->gain_experience(xp);
    }
}

bool creditar_no_banco(Node& monster, const std::string& nome, int64_t xp) {
    return KillRewards::creditar_ausente && KillRewards::creditar_ausente(monster, nome, xp);
}

}  // namespace

int64_t KillRewards::agora_ms(const Node& monster) {
    engine::SceneTree* tree = monster.get_tree();
    return tree ? tree->os().clock().monotonic_ms() : 0;
}

int64_t KillRewards::timeout_ms(const Node& monster) {
    // Rounds down to the millisecond: 1.2345 seconds become 1234.
    return static_cast<int64_t>(std::floor(MonsterRules::de(monster).damage_contribution_timeout * 1000.0));
}

void KillRewards::record(Node& monster, Node* source, int64_t damage, int64_t hp) {
    if (!Papel::manda() || _resolved || !dynamic_cast<JogadorPvp*>(source)) {
        return;
    }
    // Keyed by display name, not by body: a hit from another body under the same name adds to the
    // same entry, and the reference moves to that body.
    const std::string key = nome_de(source);
    _bodies[key] = source;
    _ledger.record(key, damage, hp, agora_ms(monster), timeout_ms(monster));
}

Node* KillRewards::corpo_de(const Node& monster, const std::string& nome) const {
    if (const Parties* parties = Parties::de(monster)) {
        const Parties::Sala& sala = parties->sala();
        for (const int peer : sala.peers()) {
            Node* corpo = sala.corpo_de(peer);
            if (corpo && nome_de(corpo) == nome) {
                return corpo;
            }
        }
    }
    const auto it = _bodies.find(nome);
    Node* lembrado = it != _bodies.end() ? it->second.get() : nullptr;
    // The reference can still answer a body that is queued for deletion, so that case is turned
    // away as well.
    return lembrado && !lembrado->is_queued_for_deletion() ? lembrado : nullptr;
}

std::vector<std::string> KillRewards::settle(Node& monster, int64_t xp) {
    if (!Papel::manda() || _resolved) {
        return {};
    }
    // Set before any payout, so a call that comes back into `record` or `settle` during the
    // payouts finds this life already closed.
    _resolved = true;
    const ControlAudit::Scope contexto =
        ControlAudit::begin("monster_reward", engine::Variant{{"monster", monster.get_name()}, {"base_xp", xp}});
    Parties* parties = Parties::de(monster);
    DamageLedger::Membership membership;
    for (const DamageLedger::Entry& e : _ledger.entries()) {
        Node* corpo = corpo_de(monster, e.key);
        // The party is looked up now, at the death, so damage dealt before joining it counts for
        // the party too. A leader of 0 means none, and the name is then grouped as a solo unit.
        const int lider = parties && corpo ? parties->lider_de(parties->peer_de(corpo)) : 0;
        if (lider != 0) {
            membership[e.key] = DamageLedger::PARTY + std::to_string(lider);
        }
    }
    const int64_t agora = agora_ms(monster);
    const std::vector<DamageLedger::Unit> units = _ledger.groups(agora, timeout_ms(monster), membership);
    const std::vector<int64_t> pools = DamageLedger::shares(xp, units);
    std::vector<std::string> owners;
    // `pools` is empty when no live contribution is left; then nobody is paid and no owner is
    // named.
    for (std::size_t i = 0; i < units.size() && i < pools.size(); ++i) {
        const DamageLedger::Unit& u = units[i];
        Node* representante = nullptr;
        for (const std::string& nome : u.players) {
            if ((representante = corpo_de(monster, nome))) {
                break;
            }
        }
        const bool em_grupo = u.unit.rfind(DamageLedger::PARTY, 0) == 0;
        if (em_grupo) {
            if (!representante || !parties) {
                continue;  // nobody of the party is here: its pool is lost
            }
            const std::vector<Node*> membros = parties->elegiveis(representante, &monster);
            parties->premiar(representante, &monster, pools[i]);
            // Units come sorted by damage, so index 0 is the top contributor and the only one to
            // own the loot: the eligible members of a party, or the solo player below, who is
            // named even when absent.
            if (i == 0) {
                for (const Node* m : membros) {
                    owners.push_back(nome_de(m));
                }
            }
            continue;
        }
        // A solo player without a body is credited through the callback only in the SERVIDOR role;
        // in other roles the share is not paid and nothing is logged.
        if (representante) {
            premiar_sozinho(*representante, pools[i]);
        } else if (Papel::atual() == Papel::Qual::SERVIDOR && !creditar_no_banco(monster, u.players.front(), pools[i])) {
            engine::Log::error(FALHA_AO_CREDITAR);
        }
        if (i == 0) {
            owners.push_back(u.players.front());
        }
    }
    _ledger.clear();
    _bodies.clear();
    return owners;
}

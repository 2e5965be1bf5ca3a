#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/vector2.hpp"

namespace engine {
class Node;
}  // namespace engine

// What a player's death at another player's hand costs, on the authority:
// the killer's skull moves on, the victim's carried gold is spent (a share by
// its skull destroyed, the rest dropped), a marked victim loses worn pieces,
// and on the dedicated server both characters are saved, or everything is
// put back when the save fails. The server core installs the hooks, so these
// rules never refer to the server; the ground items install the drop step.
class PvpCombat final {
public:
    using Celula = engine::Vector2i;

    // One planned drop: an item id ("gold" for coins) and its quantity.
    struct Queda {
        std::string item;
        int64_t quantidade = 0;
        bool operator==(const Queda&) const = default;
    };

    using PersistDeath = std::function<bool(engine::Node& victim, engine::Node& killer)>;
    using AnnounceBlackSkull = std::function<void(const std::string& killer_name)>;
    // Puts the drops on `map` around `cell`, reserved to nobody.
    using SoltarQuedas = std::function<void(engine::Node& map, Celula cell, const std::vector<Queda>& quedas)>;

    static constexpr double YELLOW_LOSS_CHANCE = 0.1;
    static constexpr const char* FALHA_AO_SALVAR = "PvP: falha ao salvar morte; loot cancelado e posses restauradas.";

    PvpCombat() = delete;

    // Called by the victim's body when a player's hit took its last health,
    // before the death penalty and before the body clears its own lock.
    static void died(engine::Node* victim, engine::Node* killer);

    // Process-wide by design: one server core installs them for the process.
    static inline PersistDeath persist_death;
    static inline AnnounceBlackSkull announce_black_skull;
    static inline SoltarQuedas soltar_quedas;

private:
    static std::vector<Queda> _perdas(engine::Node& victim, int skull);
    static void _soltar(engine::Node& victim, std::vector<Queda> quedas);
};

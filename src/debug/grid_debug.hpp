#pragma once

#include "engine/core/weak_ref.hpp"
#include "engine/ui/control.hpp"

class Player;

// The grid drawn over the screen for developers: blocked cells in red, every
// cell outlined, occupied cells in yellow, the player's logical cell and its
// click route in cyan and light blue, and a magenta line to its target. It
// takes no pointer input and draws only with both a player and a map.
class GridDebug final : public engine::Control {
public:
    static constexpr engine::Color BLOQUEADA{1.0f, 0.15f, 0.2f, 0.18f};
    static constexpr engine::Color CONTORNO{1.0f, 1.0f, 1.0f, 0.14f};
    static constexpr engine::Color OCUPADA{1.0f, 0.8f, 0.1f, 0.85f};
    static constexpr engine::Color POSICAO{0.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color ROTA{0.3f, 0.85f, 1.0f, 1.0f};
    static constexpr engine::Color ALVO{1.0f, 0.0f, 1.0f, 1.0f};

    GridDebug();

    void usar(Player* player_, engine::Node* mapa_);

private:
    void _draw() override;

    engine::WeakRef<Player> _player;
    engine::WeakRef<engine::Node> _mapa;
};

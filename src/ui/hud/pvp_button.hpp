#pragma once

#include <cstdint>

#include "engine/core/variant.hpp"
#include "engine/ui/button.hpp"

class Player;

// The HUD's circular PvP button: shows the player's mode as a sword and
// cycles it on a press, OFF → PK_ONLY → ON → OFF. The authority sets the
// mode at once (and drops a player target); a client asks the server and
// shows the asked mode as pending for `ESPERA` seconds, or until the
// answer to its latest request comes, whichever is first, so answers to
// older requests never end a newer wait. The tooltip tells the PvP timers.
class PvpButton final : public engine::Button {
public:
    static constexpr const char* NOME = "PvpButton";
    static constexpr double ESPERA = 3.0;
    static constexpr double INTERVALO = 0.25;
    static constexpr double LADO = 40.0;
    static constexpr const char* NOMES_DOS_MODOS[] = {"PvP OFF", "PK Only", "PvP ON"};

    PvpButton();

    // The personal PvP snapshot of the local player: the server's copy on a
    // client, the rules' own answer on the authority; null without a player.
    static engine::Variant estado_do_jogador(const engine::Node& perto);

    void ciclar();
    void refresh();
    int modo_mostrado() const { return _mostrado; }
    int pendente() const { return _pendente; }
    int64_t pedidos_feitos() const { return _pedido; }

protected:
    void _draw() override;

private:
    void _ready() override;
    void _process(double delta) override;
    void _on_rede_social_respondeu(const engine::Variant& resposta);
    Player* _jogador() const;

    double _proxima = 0.0;
    int _pendente = -1;
    double _resta = 0.0;
    int64_t _pedido = 0;
    int _mostrado = 0;
};

/*
 * Shows and cycles the local player's PvP mode. A press goes through `ciclar`, which applies the
 * next mode on the authority or sends a numbered request on a client. The network answer then
 * updates the player and its replica, and `refresh` joins that snapshot with any pending choice to
 * pick the sword and write the tooltip. `_process` runs the pending wait down and repeats the
 * refresh, so a wait can end without an answer.
 */
#include "src/ui/hud/pvp_button.hpp"

#include <algorithm>
#include <cmath>

#include "src/combat/pvp_icons.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/hud/botao_redondo.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

// Must match the number of entries in `NOMES_DOS_MODOS`, which is indexed with values clamped or
// wrapped by it.
constexpr int MODOS = 3;

// Rounds up, so a timer with 0.2 s left reads 1 and a running timer is not told as 0.
int segundos(double s) { return static_cast<int>(std::ceil(s)); }

}  // namespace

PvpButton::PvpButton() : engine::Button(NOME) {
    BotaoRedondo::vestir(*this);
    pressed.connect([this] { ciclar(); }, this);
}

void PvpButton::_ready() {
    if (Rede* rede = Rede::de(*this)) {
        rede->social_respondeu.connect([this](const engine::Variant& r) { _on_rede_social_respondeu(r); }, this);
    }
    refresh();
}

Player* PvpButton::_jogador() const {
    const GameState* estado = GameState::de(*this);
    return estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr;
}

// Null means no player, while a client whose replica is not an object yet gets an empty object, so
// callers can tell the two apart.
engine::Variant PvpButton::estado_do_jogador(const engine::Node& perto) {
    const GameState* estado = GameState::de(perto);
    auto* jogador = estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr;
    if (!jogador) {
        return nullptr;
    }
    PvpState& pvp = jogador->pvp();
    // A client's own state only mirrors the server's, which `replica` holds.
    if (!jogador->pedidos()->age_aqui()) {
        return pvp.replica.is_object() ? pvp.replica : engine::Variant::object();
    }
    return pvp.snapshot(PvpRules::agora(jogador), true);
}

void PvpButton::ciclar() {
    Player* jogador = _jogador();
    if (!jogador) {
        return;
    }
    // Counting on from the pending mode lets quick presses add up: from mode 0, two presses ask
    // for 1 and then 2, even if no answer has come between them.
    const int atual = _pendente >= 0 ? _pendente : jogador->pvp().mode;
    // The clamp comes first so that a stray mode still lands in the cycle: 2 goes to 0, and 7 is
    // taken as 2 and also goes to 0.
    const int novo = (std::clamp(atual, 0, MODOS - 1) + 1) % MODOS;
    if (jogador->pedidos()->age_aqui()) {
        jogador->set_pvp_mode(novo);
        jogador->esquecer_alvo_jogador();
    } else {
        ++_pedido;
        _pendente = novo;
        _resta = ESPERA;
        jogador->pedidos()->pedir_social({{"o_que", "pvp_mode"}, {"mode", novo}, {"request", _pedido}});
    }
    refresh();
}

void PvpButton::_process(double delta) {
    _resta = std::max(0.0, _resta - delta);
    _proxima -= delta;
    if (_proxima <= 0.0) {
        _proxima = INTERVALO;
        refresh();
    }
}

void PvpButton::_on_rede_social_respondeu(const engine::Variant& resposta) {
    Player* jogador = _jogador();
    if (!jogador || engine::read_text(resposta, "o_que") != "pvp_mode_changed") {
        return;
    }
    const auto modo = static_cast<int>(std::clamp<int64_t>(engine::read_int(resposta, "mode"), 0, MODOS - 1));
    jogador->set_pvp_mode(modo);
    // Refresh reads a client's mode from the replica, so it is patched here rather than left until
    // the next snapshot. An empty replica stays empty instead of becoming a snapshot that holds
    // nothing but a mode.
    if (jogador->pvp().replica.is_object() && !jogador->pvp().replica.empty()) {
        jogador->pvp().replica["mode"] = modo;
    }
    // An answer without a number reads as -1, which never matches because the counter starts at 0
    // and only grows.
    if (engine::read_int(resposta, "request", -1) == _pedido) {
        _pendente = -1;
    }
    refresh();
}

void PvpButton::refresh() {
    const engine::Variant estado = estado_do_jogador(*this);
    int mostrado = static_cast<int>(std::clamp<int64_t>(engine::read_int(estado, "mode"), 0, MODOS - 1));
    // The expiry is tested before the pending mode is used, so a wait that ran out falls back to
    // the snapshot's mode in this same refresh.
    if (_pendente >= 0 && _resta <= 0.0) {
        _pendente = -1;
    }
    if (_pendente >= 0) {
        mostrado = _pendente;
    }
    set_disabled(false);
    if (mostrado != _mostrado) {
        _mostrado = mostrado;
        queue_redraw();
    }
    // Names the shown mode and the one a press leads to; the modulo pairs "PvP ON" with "PvP OFF".
    // The text is rebuilt on every refresh because its timers run down even when the sword stays
    // the same.
    std::string dica = UiLocale::text("PVP_CYCLE_HINT", engine::Variant::array({NOMES_DOS_MODOS[mostrado],
                                                                               NOMES_DOS_MODOS[(mostrado + 1) % MODOS]}));
    auto linha = [&dica](const std::string& texto) { dica += "\n" + texto; };
    if (_pendente >= 0) {
        linha(UiLocale::text("PVP_MODE_PENDING"));
    }
    Player* jogador = _jogador();
    if (jogador && PvpRules::in_pz(jogador)) {
        linha(UiLocale::text("TEXT_PROTECTION_ZONE_PVP_BLOCKED"));
    }
    if (const double combate = engine::read_real(estado, "combat_left"); combate > 0.0) {
        linha(UiLocale::text("TEXT_IN_COMBAT_DS", engine::Variant::array({segundos(combate)})));
    }
    if (const double pk = engine::read_real(estado, "pk_left"); pk > 0.0) {
        linha(UiLocale::text("TEXT_PK_DS_D_KILLS",
                             engine::Variant::array({segundos(pk), engine::read_int(estado, "kills")})));
    }
    const engine::Variant vinganca = engine::read_dict(estado, "revenge");
    for (auto it = vinganca.begin(); it != vinganca.end(); ++it) {
        // A value that is not a number counts as zero seconds.
        const double resta = engine::as_real(it.value()).value_or(0.0);
        linha(UiLocale::text("TEXT_REVENGE_AGAINST_S_DS", engine::Variant::array({it.key(), segundos(resta)})));
    }
    set_tooltip_text(dica);
}

void PvpButton::_draw() {
    // The base button is drawn first so the sword lies on top of it.
    engine::Button::_draw();
    const PvpIcons::Figura f = PvpIcons::sword(_mostrado, Imagens::de(this, PvpIcons::FOLHA_DAS_ESPADAS));
    const engine::Vector2 lado{static_cast<double>(PvpIcons::SWORD_SIZE.x), static_cast<double>(PvpIcons::SWORD_SIZE.y)};
    draw_texture_rect_region(f.textura, {(get_size() - lado) * 0.5, lado}, f.regiao);
}

/*
 * Drives a boss that hangs as a child from a `Monster` body and adds a sweep, a cast of vortices
 * and a regeneration to it. The physics step is a state machine made of countdown timers: it runs
 * the cooldowns, advances the action in progress, and when idle picks a new one for the nearest
 * valid player. Sweep and regeneration first take the body from its AI, movement and combat with
 * `_segurar` and must give it back with `_soltar`; the cast leaves the body free. Actions are
 * announced by signals for local listeners and by a world event.
 */
#include "src/boss/anubis/anubis_boss.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/boss/anubis/anubis_vortex.hpp"
#include "src/combat/arbitro.hpp"
#include "src/combat/ground_effect.hpp"
#include "src/core/const.hpp"
#include "src/core/eventos_do_mundo.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/ui/ui_locale.hpp"

using Celula = Grid::Celula;

namespace {

// Lets a value that ran down by steps of the physics count as zero despite
// the rounding of its subtractions.
constexpr double FOLGA = 1e-9;

// Never returns a negative value, so the tests against zero elsewhere are exact: a remainder of
// 1e-17 after the last step becomes 0.0 instead of costing one more step.
double descontar(double valor, double delta) {
    const double resto = valor - delta;
    return resto <= FOLGA ? 0.0 : resto;
}

// The cell form used by `estado`; the world event in `_telegrafar` builds its cells with
// `make_cell` instead.
engine::Variant celulas(const std::vector<Celula>& casas) {
    engine::Variant lista = engine::Variant::array();
    for (Celula c : casas) {
        lista.push_back({{"x", c.x}, {"y", c.y}});
    }
    return lista;
}

}  // namespace

// Only the paths are set here; the animations are read in `_ready`, when there is a tree with a
// file system.
AnubisBoss::AnubisBoss(std::string_view name)
    : engine::Node(name), caminho_do_vortice(QUADROS_DO_VORTICE), caminho_do_impacto(QUADROS_DO_IMPACTO) {}

// The scene is a plain `Monster` with this node as its child, the relation that `_corpo` depends
// on. The data path is set before the body is handed out, hence before it can enter a tree.
void AnubisBoss::registrar_cena(engine::SceneRegistry& registro) {
    registro.register_scene(CENA, [] {
        auto corpo = std::make_unique<Monster>("Anubis");
        corpo->data_path = DADOS;
        corpo->add_child(std::make_unique<AnubisBoss>());
        return std::unique_ptr<engine::Node>(std::move(corpo));
    });
}

// A share of the maximum health, rounded to the nearest integer. The floor of 1 makes a tick heal
// even when the share of a small maximum rounds to zero.
int64_t AnubisBoss::cura_por_tique(int64_t vida_maxima) {
    return std::max<int64_t>(1, std::llround(static_cast<double>(vida_maxima) * REGEN_POR_TIQUE));
}

std::vector<Celula> AnubisBoss::casas_do_golpe(Celula de, Celula frente) {
    std::vector<Celula> casas;
    // Swapping the axes of a cardinal direction gives its perpendicular. Its sign does not matter,
    // since both sides are added.
    const Celula lado{frente.y, frente.x};
    // Three cells wide and `SLASH_CASAS` deep, starting one cell ahead, so the boss's own cell is
    // left out. From (5, 5) facing (0, 1) the first row is (5, 6), (6, 6) and (4, 6).
    for (int profundidade = 1; profundidade <= SLASH_CASAS; ++profundidade) {
        const Celula c{de.x + frente.x * profundidade, de.y + frente.y * profundidade};
        casas.push_back(c);
        casas.push_back(c + lado);
        casas.push_back(c - lado);
    }
    return casas;
}

// Without a `Monster` as parent the node reports the error and stops its physics. Animations
// already assigned are kept, and one that cannot be read only warns: the fight does not depend on
// them.
void AnubisBoss::_ready() {
    Monster* corpo = _corpo();
    if (!corpo) {
        engine::Log::error(SEM_CORPO);
        set_physics_process(false);
        return;
    }
    _inerte = false;
    engine::SceneTree* tree = get_tree();
    std::string erro;
    if (!quadros_do_vortice && !caminho_do_vortice.empty() && tree) {
        quadros_do_vortice = engine::AnimationSet::load(tree->game_fs(), caminho_do_vortice, &erro);
        if (!quadros_do_vortice) {
            engine::Log::warning("AnubisBoss: cannot read " + caminho_do_vortice + ": " + erro);
        }
    }
    if (!quadros_do_impacto && !caminho_do_impacto.empty() && tree) {
        quadros_do_impacto = engine::AnimationSet::load(tree->game_fs(), caminho_do_impacto, &erro);
        if (!quadros_do_impacto) {
            engine::Log::warning("AnubisBoss: cannot read " + caminho_do_impacto + ": " + erro);
        }
    }
}

Monster* AnubisBoss::_corpo() const {
    return dynamic_cast<Monster*>(get_parent());
}

// The node that holds the body; vortices and impact effects go there rather than under the boss,
// so they do not move along with it.
engine::Node* AnubisBoss::_mundo() const {
    Monster* corpo = _corpo();
    return corpo ? corpo->get_parent() : nullptr;
}

Celula AnubisBoss::_aqui() const {
    return Grid::celula_logica_de(_corpo());
}

// Turns the body's facing into a unit step on the grid. A missing body or movement component
// counts as facing down.
Celula AnubisBoss::_frente() const {
    const Monster* corpo = _corpo();
    const MovementComponent* m = corpo ? corpo->movement : nullptr;
    switch (m ? m->facing : Direction::DOWN) {
    case Direction::UP:
        return Grid::NORTE;
    case Direction::LEFT:
        return Grid::OESTE;
    case Direction::RIGHT:
        return Grid::LESTE;
    default:
        return Grid::SUL;
    }
}

// The phase is worked out from the timers and stored nowhere, so it cannot disagree with them. The
// order matters if more than one is running: regeneration comes first, then the sweep, then the
// cast.
AnubisBoss::Fase AnubisBoss::fase() const {
    if (_regen > 0.0) {
        return Fase::REGENERANDO;
    }
    if (_slash > 0.0) {
        return Fase::VARRENDO;
    }
    return _ocupado > 0.0 ? Fase::LANCANDO : Fase::PARADO;
}

// Seconds left before the named action may start again; an unknown name gives 0.0, the same as one
// that is ready.
double AnubisBoss::recarga(std::string_view qual) const {
    if (qual == "slash") {
        return _recarga_slash;
    }
    if (qual == "vortex") {
        return _recarga_vortex;
    }
    return qual == "regen" ? _recarga_regen : 0.0;
}

// The keys are the same in all phases, so a reader needs no special case; the cell list is filled
// only during the sweep.
engine::Variant AnubisBoss::estado() const {
    switch (fase()) {
    case Fase::VARRENDO:
        return {{"fase", "slash"}, {"resta", _slash}, {"casas", celulas(_casas_do_golpe)}};
    case Fase::REGENERANDO:
        return {{"fase", "regen"}, {"resta", _regen}, {"casas", engine::Variant::array()}};
    case Fase::LANCANDO:
        return {{"fase", "cast"}, {"resta", _ocupado}, {"casas", engine::Variant::array()}};
    default:
        return {{"fase", "parado"}, {"resta", 0.0}, {"casas", engine::Variant::array()}};
    }
}

// The nearest player on the boss's map that monsters may notice and the
// damage gate can hurt; a hidden administrator is never chosen.
engine::Node* AnubisBoss::_alvo() const {
    Monster* corpo = _corpo();
    engine::SceneTree* tree = get_tree();
    if (!corpo || !tree) {
        return nullptr;
    }
    engine::Node* mapa = Grid::mapa_de(corpo);
    const engine::Vector2 aqui = corpo->get_global_position();
    engine::Node* melhor = nullptr;
    double perto = std::numeric_limits<double>::infinity();
    for (engine::Node* membro : tree->get_nodes_in_group(Const::GROUP_PLAYER)) {
        auto* jogador = dynamic_cast<engine::Node2D*>(membro);
        if (!jogador || Grid::mapa_de(jogador) != mapa || !corpo->ai->valido(jogador) || !Arbitro::pode_ferir(jogador)) {
            continue;
        }
        // The strict comparison keeps the first player found when two are equally near.
        if (const double d = jogador->get_global_position().distance_to(aqui); d < perto) {
            melhor = jogador;
            perto = d;
        }
    }
    return melhor;
}

void AnubisBoss::_avisar(const char* chave) const {
    if (EventBus* bus = EventBus::de(*this)) {
        bus->aviso_pedido.emit(UiLocale::source(chave));
    }
}

void AnubisBoss::_physics_process(double delta) {
    Monster* corpo = _corpo();
    if (_inerte || !corpo) {
        return;
    }
    // A boss that is dead or not under this process's authority drops its action without finishing
    // it. Clearing the timers before the signal makes "morte" go out once per interrupted action,
    // since the next step finds nothing running.
    if (!Papel::manda() || !corpo->is_alive()) {
        const bool havia = _slash > 0.0 || _regen > 0.0;
        _slash = 0.0;
        _regen = 0.0;
        if (havia) {
            terminou.emit("morte");
        }
        return;
    }
    // Catches the hold left behind when an action was cut short above: if the body is alive again
    // under this authority, its AI and combat are given back here.
    if (_segurando && _slash <= 0.0 && _regen <= 0.0) {
        _soltar();
    }
    // Cooldowns run before the early returns below, so they also count down while an action is in
    // progress.
    _recarga_slash = descontar(_recarga_slash, delta);
    _recarga_vortex = descontar(_recarga_vortex, delta);
    _recarga_regen = descontar(_recarga_regen, delta);
    if (_regen > 0.0) {
        _passo_da_regen(delta);
        return;
    }
    if (_slash > 0.0) {
        _passo_do_slash(delta);
        return;
    }
    // The step that ends the cast returns as well; the next action is chosen one step later at the
    // earliest.
    if (_ocupado > 0.0) {
        _ocupado = descontar(_ocupado, delta);
        return;
    }
    engine::Node* alvo = _alvo();
    if (!alvo || Grid::distancia(_aqui(), Grid::celula_logica_de(alvo)) > ALCANCE_CASAS) {
        return;
    }
    // The division is made in floating point, as integers would give 0 for any health below the
    // maximum. The lower bound of 1 avoids dividing by zero.
    const double parcela =
        static_cast<double>(corpo->stats->health) / static_cast<double>(std::max<int64_t>(1, corpo->stats->max_health()));
    // The order is the priority: regeneration when health is low, then vortices, then the sweep.
    // The sweep accepts a target one cell beyond its own depth, so starting it does not mean it
    // will hit; `_golpe` decides that.
    if (_recarga_regen <= 0.0 && parcela < REGEN_LIMIAR) {
        _iniciar_regen();
    } else if (_recarga_vortex <= 0.0) {
        _lancar_vortices(alvo);
    } else if (_recarga_slash <= 0.0 && Grid::distancia(_aqui(), Grid::celula_logica_de(alvo)) <= SLASH_CASAS + 1) {
        _iniciar_slash(alvo);
    }
}

// Stops the parts that could walk, turn or attack during an action. Turning the body would matter
// most, because the struck cells depend on its facing. Whoever calls this needs a matching
// `_soltar`.
void AnubisBoss::_segurar() {
    Monster* corpo = _corpo();
    _segurando = true;
    corpo->combat->clear_target();
    corpo->combat->set_physics_process(false);
    corpo->movement->parar();
    corpo->ai->set_physics_process(false);
}

void AnubisBoss::_soltar() {
    Monster* corpo = _corpo();
    _segurando = false;
    // The flag is cleared first, but a dead body's processing stays off, so a corpse does not
    // start to chase or strike again.
    if (!corpo || !corpo->is_alive()) {
        return;
    }
    // The AI runs again only if it has a behavior to follow.
    corpo->ai->set_physics_process(corpo->ai->behavior != nullptr);
    corpo->combat->set_physics_process(true);
}

void AnubisBoss::_iniciar_slash(engine::Node* alvo) {
    Monster* corpo = _corpo();
    _segurar();
    _recarga_slash = SLASH_RECARGA;
    // The turn must come before `casas_do_golpe`, which reads the facing through `_frente`; in the
    // other order the warning would show the cells of the old direction.
    corpo->movement->encarar(Grid::passo_cardeal_para(_aqui(), Grid::celula_logica_de(alvo)));
    corpo->visual->aplicar_facing(corpo->movement->facing);
    _slash = SLASH_TOTAL;
    _casas_do_golpe = casas_do_golpe(_aqui(), _frente());
    corpo->visual->play_action("slash", SLASH_TOTAL);
    _avisar(AVISO_SLASH);
    telegrafou.emit("slash", SLASH_TOTAL, _casas_do_golpe);
    _telegrafar("varrida", SLASH_TOTAL, _casas_do_golpe);
}

void AnubisBoss::_passo_do_slash(double delta) {
    const double antes = _slash;
    _slash = descontar(_slash, delta);
    // `_slash` counts the time left, so the blow falls when it crosses `SLASH_AVISO`, and once
    // only. With that at 0.5, a step from 0.6 to 0.4 strikes and the next, from 0.4, does not. A
    // step long enough to end the sweep still strikes first.
    if (antes > SLASH_AVISO + FOLGA && _slash <= SLASH_AVISO + FOLGA) {
        _golpe();
    }
    if (_slash <= 0.0) {
        _soltar();
        terminou.emit("slash");
    }
}

// Only the nearest player can be struck, and only inside the block in front
// with a clear line from the boss.
void AnubisBoss::_golpe() {
    // The target is chosen again at the moment of the blow, so a player who left the marked cells
    // during the warning is missed, and another who is now the nearest may be hit.
    engine::Node* alvo = _alvo();
    const Celula aqui = _aqui();
    const std::vector<Celula> casas = casas_do_golpe(aqui, _frente());
    int64_t dano = 0;
    engine::Node* atingido = nullptr;
    if (alvo) {
        const Celula ali = Grid::celula_logica_de(alvo);
        if (std::find(casas.begin(), casas.end(), ali) != casas.end() &&
            Grid::linha_livre(Grid::mapa_de(_corpo()), aqui, ali)) {
            engine::SceneTree* tree = get_tree();
            dano = Arbitro::aplicar(_corpo(), alvo, tree->os().rng().randi_range(SLASH_DANO_MIN, SLASH_DANO_MAX),
                                    "chefe");
            atingido = alvo;
        }
    }
    // Sent for a miss too, with a null node and zero damage.
    golpeou.emit(atingido, dano);
}

void AnubisBoss::_lancar_vortices(engine::Node* alvo) {
    Monster* corpo = _corpo();
    engine::Node* mundo = _mundo();
    engine::SceneTree* tree = get_tree();
    // Checked before the cooldown is charged, so a cast that cannot happen costs nothing.
    if (!mundo || !tree) {
        return;
    }
    _recarga_vortex = VORTEX_RECARGA;
    _ocupado = VORTEX_OCUPADO;
    corpo->visual->play_action("cast", VORTEX_OCUPADO);
    const Celula aqui = _aqui();
    // The target's cell is spared, so no vortex opens under that player now.
    std::set<std::pair<int, int>> usadas{{Grid::celula_logica_de(alvo).x, Grid::celula_logica_de(alvo).y}};
    std::vector<Celula> abertas;
    engine::Rng& rng = tree->os().rng();
    for (int i = 0; i < VORTEX_QUANTOS; ++i) {
        // The boss's own cell is the fallback when all the attempts hit a used or blocked cell. It
        // is not checked against the used ones, so several vortices may end up sharing it.
        Celula escolhida = aqui;
        for (int tentativa = 0; tentativa < VORTEX_TENTATIVAS; ++tentativa) {
            // Braces evaluate from left to right, so x is drawn before y and the same random
            // sequence gives the same cells.
            const Celula c{aqui.x + static_cast<int>(rng.randi_range(-VORTEX_ESPALHAMENTO, VORTEX_ESPALHAMENTO)),
                           aqui.y + static_cast<int>(rng.randi_range(-VORTEX_ESPALHAMENTO, VORTEX_ESPALHAMENTO))};
            if (!usadas.count({c.x, c.y}) && !Grid::bloqueada_por_tile(mundo, c)) {
                escolhida = c;
                break;
            }
        }
        usadas.insert({escolhida.x, escolhida.y});
        abertas.push_back(escolhida);
    }
    // All cells are chosen before the first vortex opens, so a single announcement carries the
    // full list.
    telegrafou.emit("cast", VORTEX_OCUPADO, abertas);
    _telegrafar("vortices", VORTEX_OCUPADO, abertas);
    for (Celula c : abertas) {
        const engine::Vector2 centro = Grid::centro_de(c);
        if (quadros_do_impacto) {
            GroundEffect::tocar(mundo, quadros_do_impacto, centro, VORTEX_CASAS);
        }
        auto vortice = std::make_unique<AnubisVortex>();
        // Order matters: the vortex is set up before it enters the tree, placed once it has a
        // parent, shown to listeners, and announced last, when its position is final.
        vortice->montar(quadros_do_vortice, VORTEX_CASAS, VORTEX_DURACAO, VORTEX_INTERVALO,
                        {VORTEX_DANO_MIN, VORTEX_DANO_MAX}, quadros_do_impacto);
        AnubisVortex* feito = mundo->add_child(std::move(vortice));
        feito->set_global_position(centro);
        vortice_aberto.emit(feito);
        feito->anunciar();
    }
    _avisar(AVISO_VORTICES);
}

void AnubisBoss::_telegrafar(const char* acao, double duracao, const std::vector<Grid::Celula>& casas) {
    Monster* corpo = _corpo();
    if (!corpo) {
        return;
    }
    engine::Variant celulas = engine::Variant::array();
    for (const Grid::Celula c : casas) {
        celulas.push_back(engine::make_cell(c.x, c.y));
    }
    EventosDoMundo::emitir(*corpo, engine::Variant{{"tipo", EventosDoMundo::TELEGRAFO},
                                                   {"acao", acao},
                                                   {"celulas", celulas},
                                                   {"duracao", duracao}});
}

void AnubisBoss::_iniciar_regen() {
    Monster* corpo = _corpo();
    _segurar();
    _regen = REGEN_DURACAO;
    // At zero, the first tick of healing is due on the first step of the regeneration, not one
    // interval later.
    _cura = 0.0;
    _recarga_regen = REGEN_RECARGA;
    corpo->visual->play_action("regen", REGEN_DURACAO);
    _avisar(AVISO_REGEN);
    telegrafou.emit("regen", REGEN_DURACAO, {});
    _telegrafar("regenerar", REGEN_DURACAO, {});
}

void AnubisBoss::_passo_da_regen(double delta) {
    Monster* corpo = _corpo();
    _regen = descontar(_regen, delta);
    _cura -= delta;
    if (_cura <= FOLGA) {
        // The interval starts over instead of carrying the excess, so a step heals at most once.
        // With an interval of 0.5 and steps of 0.1, healing comes on steps 1, 6 and 11.
        _cura = REGEN_INTERVALO;
        corpo->stats->heal(cura_por_tique(corpo->stats->max_health()));
    }
    // Tested after the healing, so a tick due on the final step still counts.
    if (_regen <= 0.0) {
        _soltar();
        _avisar(AVISO_VOLTA);
        terminou.emit("regen");
    }
}

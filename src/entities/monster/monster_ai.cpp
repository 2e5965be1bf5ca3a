/*
 * Runs a monster's decisions as one pass per physics step: clocks run down, a player is chosen, a
 * state follows from that player and the distances, and the state yields at most one grid step
 * plus a target for the combat component. Target and route searches are costly, so their results
 * are kept in fields and renewed when a clock runs out or the situation changes. Route searches
 * also wait for their turn in a queue reached through the scene tree. Damage and taunts only set
 * fields, which the next pass reads.
 */
#include "src/entities/monster/monster_ai.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "src/combat/arbitro.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/core/oculto.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/const.hpp"
#include "src/core/corpo.hpp"
#include "src/core/monster_behavior_data.hpp"
#include "src/core/papel.hpp"
#include "src/core/rota.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/fila_de_buscas.hpp"

using engine::Node;
using Celula = Grid::Celula;

namespace {

// The zero offset means "no step": the step choosers return it to stay put, and _physics_process
// compares against it before moving.
constexpr Celula PARADO{0, 0};
constexpr double CASA = static_cast<double>(Grid::TILE);

// Rounds down, so a radius never reaches into a cell it covers only in part: 3.9 tiles of pixels
// give 3 cells.
int cortado(double px) { return static_cast<int>(std::floor(px / CASA)); }
// Rounds to the nearest cell but never below 1, since a wanted distance of 0 would mean the
// player's own cell: 0.4 tiles give 1, 2.6 give 3.
int proximo(double px) { return std::max(1, static_cast<int>(std::lround(px / CASA))); }

// Left squared because it is only compared with other squares, which keeps it exact in integers.
int64_t quadrado(Celula a, Celula b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Infinity for anything without a 2D position makes such a node lose every "nearer than"
// comparison without a separate check.
double distancia2_px(const Node* a, const Node* b) {
    const auto* na = dynamic_cast<const engine::Node2D*>(a);
    const auto* nb = dynamic_cast<const engine::Node2D*>(b);
    if (!na || !nb) {
        return std::numeric_limits<double>::infinity();
    }
    const engine::Vector2 d = na->get_global_position() - nb->get_global_position();
    return d.x * d.x + d.y * d.y;
}

// Where the players stood, taken once for every search made within one
// physics step: a search reads each player's transform only when that player
// may be in sight. A player walks at most one cell while the picture stands,
// so a search takes in the players up to one cell beyond its sight and then
// measures those where they stand now; a new physics step, a change of the
// players or any body's jump takes a new picture.
struct RetratoDosJogadores {
    engine::ObjectId arvore = 0;
    uint64_t passo = 0;
    uint64_t saltos = 0;
    std::vector<engine::ObjectId> ids;
    // Null for a member of the group that is not a 2D body.
    std::vector<const engine::Node2D*> corpos;
    std::vector<Celula> celulas;

    // The ids are compared in order, not as a set, because _achar_jogador reads the picture and
    // the group list with the same index.
    bool serve(const engine::SceneTree& tree, const std::vector<Node*>& jogadores) const {
        if (arvore != tree.get_instance_id() || passo != tree.get_physics_frame_count() ||
            saltos != MovementComponent::saltos() || ids.size() != jogadores.size()) {
            return false;
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] != jogadores[i]->get_instance_id()) {
                return false;
            }
        }
        return true;
    }

    // The three vectors stay parallel, one entry per group member. A member that is not 2D gets a
    // filler cell, which the search does not read because it tests the null body first.
    void tirar(const engine::SceneTree& tree, const std::vector<Node*>& jogadores) {
        arvore = tree.get_instance_id();
        passo = tree.get_physics_frame_count();
        saltos = MovementComponent::saltos();
        ids.clear();
        corpos.clear();
        celulas.clear();
        for (Node* p : jogadores) {
            const auto* corpo = dynamic_cast<const engine::Node2D*>(p);
            ids.push_back(p->get_instance_id());
            corpos.push_back(corpo);
            celulas.push_back(corpo ? Grid::celula_de(corpo->get_global_position()) : Celula{0, 0});
        }
    }
};

// The simulation runs on the main thread only.
RetratoDosJogadores& retrato(const engine::SceneTree& tree, const std::vector<Node*>& jogadores) {
    // One picture is shared by all brains, and a later call may overwrite it, so the reference is
    // for use at once and not for keeping.
    static RetratoDosJogadores r;
    if (!r.serve(tree, jogadores)) {
        r.tirar(tree, jogadores);
    }
    return r;
}

}  // namespace

MonsterAI::MonsterAI(std::string_view name) : Node(name) {}

std::string_view MonsterAI::nome_do_estado(State s) {
    switch (s) {
        case State::IDLE: return "IDLE";
        case State::CHASE: return "CHASE";
        case State::KITE: return "KITE";
        case State::DASH: return "DASH";
        case State::FLEE: return "FLEE";
        case State::RETURN: return "RETURN";
    }
    return "IDLE";
}

int MonsterAI::sight_cells() const { return behavior ? cortado(behavior->aggro_radius) : 0; }
int MonsterAI::leash_cells() const { return behavior ? cortado(behavior->leash_radius) : 0; }
int MonsterAI::preferred_cells() const { return behavior ? proximo(behavior->preferred_distance) : 1; }
int MonsterAI::comfort_cells() const { return behavior ? proximo(behavior->comfort_distance) : 1; }
int MonsterAI::dash_cells() const { return behavior ? cortado(behavior->dash_range) : 0; }

// Without a combat component or an attack the range counts as 1, so a chasing monster still stops
// beside its player.
int MonsterAI::attack_cells() const {
    const CombatComponent* c = combat.get();
    return c && c->attack ? static_cast<int>(c->attack->alcance_em_casas()) : 1;
}

// Seconds per cell. The floor of 1 pixel per second avoids dividing by zero for a speed of 0;
// without a behaviour the speed is 60.
double MonsterAI::step_time() const { return CASA / std::max(1.0, behavior ? behavior->move_speed : 60.0); }

engine::Node2D* MonsterAI::_corpo() const { return dynamic_cast<engine::CharacterBody2D*>(get_parent()); }

// A parent that is not a Corpo cannot say whether it lives and counts as alive.
bool MonsterAI::_vivo() const {
    return !_dono || _dono->is_alive();
}

Celula MonsterAI::_aqui() const {
    const MovementComponent* m = movement.get();
    return m ? m->celula() : Grid::celula_logica_de(get_parent());
}

// Home is wherever the body stands at this moment, so it must be placed before it becomes ready;
// the leash, the way back and reset_to_home all measure from it.
void MonsterAI::_ready() {
    engine::Node2D* corpo = _corpo();
    if (!corpo) {
        engine::Log::error("MonsterAI: o cerebro precisa ser filho do corpo do monstro.");
        _inerte = true;
        return;
    }
    _home = corpo->get_global_position();
    _dono = dynamic_cast<const Corpo*>(corpo);
    if (MovementComponent* m = movement.get(); m && behavior) {
        m->duracao_do_passo = step_time();
    }
}

bool MonsterAI::valido(const Node* jogador) const {
    const MovementComponent* m = movement.get();
    return _valido_em(jogador, m ? m->mapa() : Grid::mapa_de(get_parent()));
}

// The map is a parameter so that a search looks up the monster's own map once instead of once per
// player. A null map makes everyone invalid.
bool MonsterAI::_valido_em(const Node* jogador, const Node* mapa) const {
    if (!jogador || jogador->is_queued_for_deletion() || Oculto::por_admin(jogador) ||
        engine::as_bool(jogador->get_meta("admin_ignore_aggro")).value_or(false)) {
        return false;
    }
    return mapa && Grid::mapa_de(const_cast<Node*>(jogador)) == mapa && Arbitro::vivo(jogador);
}

// A taunt ends early when the taunter stops being valid, for instance by dying or changing map,
// even with time left on its clock.
bool MonsterAI::_provocado() const { return _provocacao > 0.0 && valido(_provocador.get()); }

bool MonsterAI::_em_casa() const {
    const Celula aqui = _aqui();
    const Celula casa = home_cell();
    if (aqui == casa) {
        return true;
    }
    // Someone standing on the home cell must not keep the monster walking
    // home for ever, harmless: next to a taken home is home.
    const MovementComponent* m = movement.get();
    return Grid::distancia(aqui, casa) == 1 && m && !Grid::livre(m->mapa(), casa, get_parent());
}

void MonsterAI::_largar_caminho() {
    _caminho.clear();
    _tem_meta = false;
}

// Only hits from a valid JogadorPvp count. Clearing the route and its clock makes the monster plan
// towards the attacker on its next free step instead of finishing the way to someone else.
void MonsterAI::react_to_damage(Node* source) {
    if (!Papel::manda() || !dynamic_cast<JogadorPvp*>(source) || !valido(source)) {
        return;
    }
    _atacante = source;
    _atual = source;
    _retaliacao = RETALIACAO;
    _repensar = 0.0;
    _largar_caminho();
    _refazer = 0.0;
}

void MonsterAI::provocar(Node* quem, double segundos) {
    if (!quem || quem->is_queued_for_deletion() || !_vivo()) {
        return;
    }
    _provocador = quem;
    // A shorter taunt does not cut a longer one: with 4 s left, a new 2 s taunt leaves 4 s, now
    // directed at the new taunter.
    _provocacao = std::max(_provocacao, segundos);
}

// Puts the brain back to its starting condition, with the body settled at home first. Zero clocks
// mean the next step searches for a player at once.
void MonsterAI::reset_to_home() {
    if (MovementComponent* m = movement.get()) {
        m->assentar_em(_home);
    }
    state = State::IDLE;
    _dash = _dash_espera = _provocacao = _retaliacao = _repensar = _refazer = 0.0;
    _provocador = nullptr;
    _atacante = nullptr;
    _atual = nullptr;
    _largar_caminho();
    _lembrar = 0.0;
    if (engine::SceneTree* tree = get_tree()) {
        // A search still waiting in the queue belongs to the goal just dropped, so its place is
        // given up.
        FilaDeBuscas::of(*tree).sair(*this);
    }
    if (CombatComponent* c = combat.get()) {
        c->clear_target();
    }
}

// Sources are tried in order: a valid recent attacker, then the remembered choice while its clock
// runs, then a full search of the player group. An empty choice is remembered too, which spares an
// idle monster a search on every step.
Node* MonsterAI::_achar_jogador() {
    Node* atual = _atual.get();
    Node* atacante = _atacante.get();
    if (_retaliacao > 0.0 && valido(atacante)) {
        return atacante;
    }
    if (_repensar > 0.0 && (!atual || valido(atual))) {
        return atual;
    }
    _repensar = REPENSAR_O_ALVO;
    Node* corpo = get_parent();
    Node* melhor = nullptr;
    double a_bater = std::numeric_limits<double>::infinity();
    // The current player enters with a handicap in its favour, so two players at similar distances
    // do not make the monster swing between them. With the current one at 100 px the bar is 6400:
    // another at 85 px (7225) loses, one at 79 px (6241) wins. Its sight is not tested here;
    // _decidir does that.
    if (valido(atual)) {
        melhor = atual;
        a_bater = distancia2_px(atual, corpo) * APEGO;
    }
    engine::SceneTree* tree = get_tree();
    const MovementComponent* m = movement.get();
    const Node* mapa = m ? m->mapa() : nullptr;
    const Celula aqui = _aqui();
    const int visao = sight_cells();
    if (tree) {
        const std::vector<Node*> jogadores = tree->get_nodes_in_group(Const::GROUP_PLAYER);
        const RetratoDosJogadores& r = retrato(*tree, jogadores);
        for (std::size_t i = 0; i < jogadores.size(); ++i) {
            // Distance first: it is cheap and rules out most players.
            Node* p = jogadores[i];
            const engine::Node2D* corpo_dele = r.corpos[i];
            // The current player is skipped because it already set the bar above. The extra cell
            // allows for a picture taken before the player's latest step.
            if (p == atual || !corpo_dele || Grid::distancia(aqui, r.celulas[i]) > visao + 1) {
                continue;
            }
            const Celula ali = Grid::celula_de(corpo_dele->get_global_position());
            // The line of sight comes last, so it is traced only for valid players within range.
            if (Grid::distancia(aqui, ali) > visao || !_valido_em(p, mapa) || !Grid::linha_livre(mapa, aqui, ali)) {
                continue;
            }
            if (const double d = distancia2_px(p, corpo); d < a_bater) {
                melhor = p;
                a_bater = d;
            }
        }
    }
    _atual = melhor;
    return melhor;
}

// The order of the checks is the priority of the states: a taunt beats even the leash, an
// unfinished way home beats any player, and the leash beats dashing, fleeing and fighting.
MonsterAI::State MonsterAI::_decidir(Node* jogador) {
    const Celula aqui = _aqui();
    const bool fora_de_casa = !_em_casa();
    if (_provocado()) {
        return State::CHASE;
    }
    if (state == State::RETURN && fora_de_casa) {
        return State::RETURN;
    }
    if (!valido(jogador)) {
        return fora_de_casa ? State::RETURN : State::IDLE;
    }
    if (Grid::distancia(aqui, home_cell()) > leash_cells()) {
        return State::RETURN;
    }
    // A dash under way is kept until its clock ends, ahead of the health and comfort checks below.
    if (_dash > 0.0) {
        return State::DASH;
    }
    const int d = Grid::distancia(aqui, Grid::celula_logica_de(jogador));
    // A recent attacker may stand beyond sight and still be chased, which lets the monster answer
    // ranged hits; the leash above still applies.
    const bool retaliando = _retaliacao > 0.0 && jogador == _atacante.get();
    if (d > sight_cells() && !retaliando) {
        return fora_de_casa ? State::RETURN : State::IDLE;
    }
    // The threshold is a fraction of full health: with 0.25, a monster at 25 of 100 flees and one
    // at 26 does not. A maximum of 0 is read as 1 to avoid dividing by zero.
    if (const StatsComponent* s = stats.get(); s && behavior->flee_below > 0.0 &&
        static_cast<double>(s->health) / static_cast<double>(std::max<int64_t>(1, s->max_health())) <=
            behavior->flee_below) {
        return State::FLEE;
    }
    // The extra cell while already keeping distance prevents flicker at the edge. With a comfort
    // of 3 cells it starts backing off at 2, goes on at 3 and stops at 4.
    if (behavior->comfort_distance > 0.0 && d < comfort_cells() + (state == State::KITE ? 1 : 0)) {
        return State::KITE;
    }
    // A dash starts only when the player is out of attack range but within dash range. Both clocks
    // start together, so a 0.5 s dash with a 4 s cooldown leaves 3.5 s of waiting after it ends.
    if (behavior->dash_range > 0.0 && _dash_espera <= 0.0 && d <= dash_cells() && d > attack_cells()) {
        _dash = behavior->dash_duration;
        _dash_espera = behavior->dash_cooldown;
        return State::DASH;
    }
    return State::CHASE;
}

double MonsterAI::_fator() const {
    if (state == State::FLEE) {
        return behavior->flee_speed_multiplier;
    }
    if (state == State::DASH) {
        return behavior->dash_speed_multiplier;
    }
    return 1.0;
}

// The order matters: clocks first, then player, state, facing and target, and the step last,
// because each reads what the one before it settled.
void MonsterAI::_physics_process(double delta) {
    MovementComponent* m = movement.get();
    if (_inerte || !is_node_ready() || !behavior || !m || !_vivo() || !Papel::manda()) {
        return;
    }
    // Runs apart from the other clocks because both early exits below depend on it: it decides
    // when the next player search is due.
    _repensar = std::max(0.0, _repensar - delta);
    if (_a_postos(*m)) {
        // Until the next search nothing can change for a monster waiting on
        // its home cell with nobody to deal with: only its clocks run.
        for (double* t : {&_dash, &_dash_espera, &_refazer, &_lembrar}) {
            *t = std::max(0.0, *t - delta);
        }
        _atualizar_visual(*m, false);
        return;
    }
    Node* jogador = _achar_jogador();
    if (state == State::IDLE && jogador && std::sqrt(distancia2_px(jogador, get_parent())) > LONGE) {
        return;
    }
    for (double* t : {&_dash, &_dash_espera, &_provocacao, &_retaliacao, &_refazer, &_lembrar}) {
        *t = std::max(0.0, *t - delta);
    }
    // Asked again because the clocks have just moved and the retaliation may have run out. If the
    // first call searched, this one normally returns the remembered choice without a new search.
    jogador = _achar_jogador();
    state = _decidir(jogador);
    const bool luta = state == State::CHASE || state == State::KITE || state == State::DASH;
    if (luta && jogador) {
        m->encarar_celula(Grid::celula_logica_de(jogador));
    }
    // Dashing, fleeing, returning and idling all clear the target, which holds back the automatic
    // attack in those states.
    if (CombatComponent* c = combat.get()) {
        Node* alvo = _provocado() ? _provocador.get() : jogador;
        if ((state == State::CHASE || state == State::KITE) && alvo) {
            c->set_target(alvo);
        } else {
            c->clear_target();
        }
    }
    bool escolheu = false;
    // A new step is chosen only between steps, so a change of state takes effect on the feet once
    // the current cell is reached.
    if (!m->is_moving()) {
        const Celula passo = _passo(jogador);
        if (passo != PARADO) {
            escolheu = true;
            // The pace is set before the step begins. A step time of 0.5 s with a dash factor of
            // 2.5 gives 0.2 s; the floor of 0.01 keeps a factor of 0 from dividing by zero.
            m->duracao_do_passo = step_time() / std::max(0.01, _fator());
            m->tentar_passo(passo);
        }
    }
    _atualizar_visual(*m, m->is_moving() || escolheu);
}

// The pending search clock is part of the test, so on the step when a search falls due the full
// path runs and can notice a player.
bool MonsterAI::_a_postos(const MovementComponent& m) const {
    // Every check here is a field: no handle is looked up. Taunts, attackers
    // and a current player, even a freed one, take the full path.
    return state == State::IDLE && _repensar > 0.0 && _atual.id() == 0 && _retaliacao <= 0.0 &&
           _provocacao <= 0.0 && !m.is_moving() && m.celula() == home_cell();
}

void MonsterAI::_atualizar_visual(const MovementComponent& m, bool andando) {
    if (CharacterVisual* v = visual.get()) {
        v->update_visual(m.facing, andando);
    }
}

// Turns the state into an offset to a neighbouring cell, or PARADO. Only CHASE, DASH and RETURN
// use routes; KITE and FLEE look one cell ahead.
Celula MonsterAI::_passo(Node* jogador) {
    const Celula aqui = _aqui();
    switch (state) {
        case State::CHASE:
        case State::DASH: {
            Node* alvo = _provocado() ? _provocador.get() : jogador;
            if (!alvo) {
                return PARADO;
            }
            const Celula ali = Grid::celula_logica_de(alvo);
            const MovementComponent* m = movement.get();
            // The smaller of the two distances decides: attack 5 and preferred 3 stop at 3, attack
            // 1 and preferred 3 stop at 1. Behind a wall the monster keeps walking even when near
            // enough.
            if (Grid::distancia(aqui, ali) <= std::min(attack_cells(), preferred_cells()) &&
                Grid::linha_livre(m->mapa(), aqui, ali)) {
                return PARADO;  // stands and fights
            }
            return _passo_de_rota(ali, alvo);
        }
        case State::KITE: {
            if (!jogador) {
                return PARADO;
            }
            const Celula ali = Grid::celula_logica_de(jogador);
            return Grid::distancia(aqui, ali) >= comfort_cells() + 1 ? PARADO : _recuo(ali, true);
        }
        // Fleeing does not ask for a clear line to the player, unlike keeping distance, where the
        // monster goes on attacking.
        case State::FLEE:
            return jogador ? _recuo(Grid::celula_logica_de(jogador), false) : PARADO;
        case State::RETURN: {
            if (_em_casa()) {
                return PARADO;
            }
            // A body on the home cell may end the route, so the monster can
            // come next to it and count as home.
            const MovementComponent* m = movement.get();
            return _passo_de_rota(home_cell(), Grid::ocupante(m->mapa(), home_cell()));
        }
        case State::IDLE:
            return PARADO;
    }
    return PARADO;
}

// The remembered failure holds only while start, goal, tolerated body and the map's solids are all
// unchanged; a body id of 0 stands for none.
bool MonsterAI::_ainda_inalcancavel(Celula goal, const Node* alem) const {
    const MovementComponent* m = movement.get();
    return _lembrar > 0.0 && _sem_rota_de == _aqui() && _sem_rota_para == goal &&
           _sem_rota_alem == (alem ? alem->get_instance_id() : 0) &&
           _sem_rota_solidos == Grid::versao_dos_solidos(m->mapa());
}

// Follows the stored route towards the goal and searches anew when the goal changes, no goal is
// set or the route's lifetime ends. The body given as alem is one the route may pass, such as the
// player standing on the goal cell.
Celula MonsterAI::_passo_de_rota(Celula goal, const Node* alem) {
    MovementComponent* m = movement.get();
    const Celula aqui = _aqui();
    if (!_tem_meta || goal != _meta || _refazer <= 0.0) {
        // Nothing that could open a way has moved since the last search
        // found none: no step, as after that search, and no new search.
        if (_ainda_inalcancavel(goal, alem)) {
            _caminho.clear();
            _meta = goal;
            _tem_meta = true;
            return PARADO;
        }
        // Waiting for its turn the monster stands where it is, in its state,
        // facing its target; it asks again every step until served.
        engine::SceneTree* tree = get_tree();
        if (tree && !FilaDeBuscas::of(*tree).vez(*this)) {
            return PARADO;
        }
        const std::vector<Celula> rota = Rota::achar(m->mapa(), aqui, goal, get_parent(), TETO_DO_CAMINHO, alem);
        ++_buscas;
        _caminho.assign(rota.begin(), rota.end());
        _meta = goal;
        _tem_meta = true;
        _refazer = REFAZER_O_CAMINHO;
        // An empty result starts the long memory. The route clock ends after 1 s, but until 5 s
        // have passed an unchanged situation is answered above without another search.
        _lembrar = rota.empty() ? LEMBRAR_INALCANCAVEL : 0.0;
        _sem_rota_de = aqui;
        _sem_rota_para = goal;
        _sem_rota_alem = alem ? alem->get_instance_id() : 0;
        _sem_rota_solidos = Grid::versao_dos_solidos(m->mapa());
    }
    // Drops cells already reached, so the front is the next cell to enter.
    while (!_caminho.empty() && _caminho.front() == aqui) {
        _caminho.pop_front();
    }
    if (_caminho.empty()) {
        return PARADO;
    }
    const Celula proxima = _caminho.front();
    const Celula passo = proxima - aqui;
    // The body may have been moved off the route, or the next cell may have become blocked. The
    // route is dropped and the wait shortened to at most 0.2 s: 0.7 s left becomes 0.2, while 0.1
    // stays 0.1.
    if (Grid::distancia(aqui, proxima) != 1 || !m->pode_passar(passo)) {
        _caminho.clear();
        _refazer = std::min(_refazer, REPLANEJAR);
        return PARADO;
    }
    return passo;
}

// Tries each neighbouring step and takes the one that ends farthest from the threat, without
// leaving the leash. In a corner, where no step gains distance, it returns PARADO.
Celula MonsterAI::_recuo(Celula de_quem, bool visao) const {
    const MovementComponent* m = movement.get();
    const Celula aqui = _aqui();
    Celula melhor = PARADO;
    int64_t a_bater = quadrado(aqui, de_quem);
    for (const Celula passo : Grid::TODAS) {
        const Celula c = aqui + passo;
        if (!m->pode_passar(passo) || Grid::distancia(c, home_cell()) > leash_cells() ||
            (visao && !Grid::linha_livre(m->mapa(), c, de_quem))) {
            continue;
        }
        // Strictly greater, so standing still wins over a step that gains nothing and the first of
        // equal steps is kept. From a square of 5, steps giving 8 and 10 lead to the 10.
        if (const int64_t s = quadrado(c, de_quem); s > a_bater) {
            melhor = passo;
            a_bater = s;
        }
    }
    return melhor;
}

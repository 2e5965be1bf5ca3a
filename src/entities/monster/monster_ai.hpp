#pragma once

#include <deque>
#include <memory>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "src/combat/provocavel.hpp"
#include "src/core/grid.hpp"

namespace engine {
class Node2D;
}  // namespace engine

class CharacterVisual;
class Corpo;
class CombatComponent;
class MonsterBehaviorData;
class MovementComponent;
class StatsComponent;

// A monster's brain: every physics step on the authority it picks a player to
// deal with, decides among six states, takes at most one grid step and tells
// the automatic attack whom to hit (only while chasing or keeping distance).
// Distances of the behaviour are pixels, turned into cells here. A monster
// sent home goes all the way before it fights again (a taunt excepted);
// standing next to its home cell while that cell is taken counts as home, so
// a body parked there cannot keep it harmless. Inert on a client, for a dead
// body and without a behaviour. Its parent is the monster's moving body.
class MonsterAI final : public engine::Node, public Provocavel {
public:
    enum class State { IDLE, CHASE, KITE, DASH, FLEE, RETURN };

    static constexpr double REPENSAR_O_ALVO = 0.5;  // seconds between target searches
    static constexpr int TETO_DO_CAMINHO = 1200;    // route search bound, nodes
    static constexpr double REFAZER_O_CAMINHO = 1.0;  // a route's lifetime, seconds
    static constexpr double LONGE = 1400.0;  // px: an idle monster this far from its player does nothing
    static constexpr double RETALIACAO = 6.0;  // seconds an attacker takes precedence
    static constexpr double REPLANEJAR = 0.2;  // at most this long before a blocked route is searched again
    static constexpr double APEGO = 0.64;      // on the current player's squared distance: 0.8²
    // How long a goal found out of reach stays so, unless the monster, the
    // goal or the map's solids move first: bodies that wall a player in are
    // not watched, so a way they open is found within this time.
    static constexpr double LEMBRAR_INALCANCAVEL = 5.0;

    explicit MonsterAI(std::string_view name = "ai");

    static std::string_view nome_do_estado(State s);

    void react_to_damage(engine::Node* source);
    void provocar(engine::Node* quem, double segundos) override;
    void reset_to_home();

    // A live player on the monster's map, not hidden from or ignored by
    // monsters, and alive.
    bool valido(const engine::Node* jogador) const;

    State state = State::IDLE;
    std::shared_ptr<const MonsterBehaviorData> behavior;
    engine::WeakRef<StatsComponent> stats;
    engine::WeakRef<MovementComponent> movement;
    engine::WeakRef<CombatComponent> combat;
    engine::WeakRef<CharacterVisual> visual;

    engine::Vector2 home() const { return _home; }
    Grid::Celula home_cell() const { return Grid::celula_de(_home); }
    engine::Node* current_player() const { return _atual.get(); }
    engine::Node* attacker() const { return _atacante.get(); }
    engine::Node* taunter() const { return _provocador.get(); }
    double dash_cooldown_left() const { return _dash_espera; }
    // Route searches made so far (a figure for tools and tests).
    int64_t buscas() const { return _buscas; }
    // Whether the goal the monster last searched for stands remembered as out of reach.
    bool sabe_inalcancavel() const { return _lembrar > 0.0; }

    // The behaviour's distances in cells.
    int sight_cells() const;
    int leash_cells() const;
    int preferred_cells() const;
    int comfort_cells() const;
    int dash_cells() const;
    int attack_cells() const;
    double step_time() const;

private:
    void _ready() override;
    void _physics_process(double delta) override;

    engine::Node2D* _corpo() const;
    bool _valido_em(const engine::Node* jogador, const engine::Node* mapa) const;
    bool _vivo() const;
    Grid::Celula _aqui() const;
    bool _em_casa() const;
    bool _provocado() const;
    engine::Node* _achar_jogador();
    State _decidir(engine::Node* jogador);
    Grid::Celula _passo(engine::Node* jogador);
    Grid::Celula _passo_de_rota(Grid::Celula goal, const engine::Node* alem);
    Grid::Celula _recuo(Grid::Celula de_quem, bool visao) const;
    double _fator() const;
    bool _a_postos(const MovementComponent& m) const;
    void _atualizar_visual(const MovementComponent& m, bool andando);
    void _largar_caminho();
    bool _ainda_inalcancavel(Grid::Celula goal, const engine::Node* alem) const;

    bool _inerte = false;
    // The parent owns this brain, so it outlives it; asked whether it lives every step.
    const Corpo* _dono = nullptr;
    engine::Vector2 _home;
    engine::WeakRef<engine::Node> _atual;
    engine::WeakRef<engine::Node> _atacante;
    engine::WeakRef<engine::Node> _provocador;
    double _retaliacao = 0.0;
    double _provocacao = 0.0;
    double _dash = 0.0;
    double _dash_espera = 0.0;
    double _repensar = 0.0;
    double _refazer = 0.0;
    std::deque<Grid::Celula> _caminho;
    Grid::Celula _meta{0, 0};
    bool _tem_meta = false;
    int64_t _buscas = 0;
    // The last search that found nothing: from where, to where, past whom,
    // with which solids, and for how much longer it holds.
    double _lembrar = 0.0;
    Grid::Celula _sem_rota_de{0, 0};
    Grid::Celula _sem_rota_para{0, 0};
    engine::ObjectId _sem_rota_alem = 0;
    uint64_t _sem_rota_solidos = 0;
};

#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "src/core/direction.hpp"
#include "src/core/grid.hpp"
#include "src/core/movimento.hpp"
#include "src/entities/components/movimento_visivel.hpp"

namespace engine {
class Node2D;
}  // namespace engine

// Moves its parent body over the cell grid, one cell per step. On the
// authority a step reserves its destination from its first instant and the
// body's logical position jumps there at once; what is drawn is a separate
// offset that slides back to zero over the step, so the world logic always
// sees whole cells. On a client the component only mirrors the cells the
// server reports and never reserves. A refused step or seat answers false and
// changes nothing but the facing. A body that lost its reservation (it gave
// its cell up, or moved to another map) and then fails a seat takes its old
// cell back, or the nearest free one, so a body on a map never stands
// unreserved while a free cell is near.
class MovementComponent final : public engine::Node, public Movimento, public MovimentoVisivel {
public:
    static constexpr const char* NOME = "movement";
    static constexpr double PASSO_PADRAO = 0.16;  // seconds per orthogonal step at base speed
    // Fast bodies approach, and never reach, 1 + this times the base pace.
    static constexpr double MARGEM_DE_SPEED = 0.35;
    // An administrator's speed power never steps faster than this.
    static constexpr double PASSO_MINIMO_ADMIN = 0.05;
    // Guards the divisions of progress against a zero duration.
    static constexpr double DURACAO_MINIMA = 0.001;
    // Before every other frame callback, so a frame draws that frame's offset.
    static constexpr int PRIORIDADE = -100;

    explicit MovementComponent(std::string_view name = NOME);

    // Movimento.
    engine::Node* mapa() const override;
    void usar_mapa(engine::Node* mapa) override;
    bool is_moving() const override { return _movendo; }
    Celula celula() const override { return _celula; }
    bool assentar(Celula c) override;
    bool assentar_perto(Celula c, int raio = ANEIS_PADRAO) override;
    bool assentar_em(engine::Vector2 ponto) override;
    engine::Vector2 posicao_visual() const override;
    engine::Signal<Celula>& passo_concluido() override { return _passo_concluido; }

    // MovimentoVisivel.
    Direction::Facing rumo() const override { return facing; }
    bool andando() const override { return _movendo; }
    engine::Vector2 deslocamento_desenhado() const override { return deslocamento_visual_local(); }
    engine::Signal<>& apresentacao() override { return apresentacao_atualizada; }

    // The time of one orthogonal step now.
    double tempo_do_passo() const;
    // How long the step under way (or the last one) takes.
    double duracao_deste_passo() const { return _duracao; }
    static double speed_equivalent(double speed);
    static double fator_de_speed(double speed);

    // Stops, clears the drawn offset and gives up the reserved cell.
    void desocupar();
    bool pode_passar(Celula direcao) const;
    bool tentar_passo(Celula direcao);
    // Ends a step under way at once: the body already stands on its new cell,
    // and only the drawn slide goes on. Nothing happens when it stands still.
    void parar();
    void encarar(Celula direcao);
    void encarar_celula(Celula c);
    // On a client: takes the server's cell for this body, sliding there when
    // it is one cell away, jumping when it is farther or the first one.
    bool reconciliar_da_rede(Celula c);

    // The drawn offset relative to the body's logical position.
    engine::Vector2 deslocamento_visual() const { return _deslocamento; }
    // The drawn position in the body's own coordinates (what sprites are offset by).
    engine::Vector2 deslocamento_visual_local() const;
    // Whether the body holds a reserved cell on its present map.
    bool reservada() const;
    // Counts every jump of any body in this process (a seat, a mirrored
    // jump): a position seen before it may be farther off than one step.
    static uint64_t saltos() { return _saltos; }

    double duracao_do_passo = PASSO_PADRAO;
    Direction::Facing facing = Direction::DOWN;
    // The step time the server sent for this body; −1 until known.
    double rede_tempo_do_passo = -1.0;

    engine::Signal<> reassentado;
    engine::Signal<> apresentacao_atualizada;

private:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

    engine::Node2D* _corpo() const;
    // The seat itself, without the fallback that keeps a reservation.
    bool _sentar(Celula c);
    bool _sentar_perto(Celula c, int raio);
    // After a failed seat: a body without a reservation on its map takes one.
    void _manter_reserva();
    void _liberar();
    void _iniciar_deslize(engine::Vector2 desenhado_antes, double duracao);
    void _limpar_deslize();

    // Set in `_ready` once the parent proved to be a 2D body.
    bool _ativo = false;
    Celula _celula{0, 0};
    bool _movendo = false;
    mutable engine::WeakRef<engine::Node> _mapa;
    // The map under which `_celula` is reserved, and whether it is.
    engine::ObjectId _chave = 0;
    bool _reservado = false;
    engine::Vector2 _destino;
    double _progresso = 0.0;
    double _duracao = PASSO_PADRAO;
    engine::Vector2 _deslocamento;
    engine::Vector2 _deslocamento_inicial;
    double _deslize_decorrido = 0.0;
    double _deslize_total = 0.0;
    bool _reconciliado = false;
    engine::Signal<Celula> _passo_concluido;
    // Process-wide, as the bodies it counts are: read on the main thread only.
    static inline uint64_t _saltos = 0;
};

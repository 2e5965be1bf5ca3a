/*
 * Moves a body on two clocks that start together: the logical step, counted in physics ticks, and
 * the drawn slide, counted in frames. On the authority, tentar_passo swaps the reserved cell,
 * places the body and starts both; _physics_process then ends the step and emits its signal.
 * Elsewhere reconciliar_da_rede takes the cell from outside and _process ends the movement
 * together with the slide. Seats go through _sentar, which ends both clocks at once. The
 * reservation is the trio _celula, _chave and _reservado, which must agree with what Grid holds.
 */
#include "src/entities/components/movement_component.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/stats_component.hpp"

using engine::Node;
using engine::Node2D;
using engine::Vector2;

namespace {

constexpr double RAIZ_DE_DOIS = 1.4142135623730951;
// A step lasts a whole number of physics steps; this keeps a duration that is
// an exact multiple of the tick from needing one tick more through rounding.
constexpr double FOLGA_DO_PROGRESSO = 1e-9;

int sinal(int v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

Grid::Celula passo_de(Grid::Celula direcao) {
    return {sinal(direcao.x), sinal(direcao.y)};
}

Vector2 arredondado(Vector2 v) {
    return {std::round(v.x), std::round(v.y)};
}

}  // namespace

MovementComponent::MovementComponent(std::string_view name) : engine::Node(name) {
    set_process_priority(PRIORIDADE);
    // The frame callback runs only while a slide does.
    set_process(false);
}

// Map.

Node* MovementComponent::mapa() const {
    // The weak reference is a cache: while the found map lives the ancestors are not searched
    // again, so a move to another map has to be told through usar_mapa.
    if (Node* m = _mapa.get()) {
        return m;
    }
    Node2D* corpo = _corpo();
    if (!corpo || !corpo->is_inside_tree()) {
        return nullptr;
    }
    Node* ancestral = Grid::mapa_ancestral(corpo);
    _mapa = ancestral;
    return ancestral;
}

void MovementComponent::usar_mapa(Node* m) {
    _mapa = m;
}

// Step time.

double MovementComponent::speed_equivalent(double s) {
    // The three pieces meet at their borders, so pace never jumps: 100 gives 100, 400 gives 150,
    // 1000 gives 250 and 2000 gives 350. The floor of 1 keeps zero or negative speeds out of the
    // divisions that use this result.
    if (s <= 100.0) {
        return std::max(1.0, s);
    }
    if (s <= 1000.0) {
        return 100.0 + (s - 100.0) / 6.0;
    }
    return 250.0 + (s - 1000.0) / 10.0;
}

double MovementComponent::fator_de_speed(double s) {
    const double r = speed_equivalent(s) / static_cast<double>(StatsComponent::SPEED_BASE);
    if (r <= 1.0) {
        return 1.0 / r;
    }
    const double b = r - 1.0;
    // Above the base the gain saturates. With r = 1.35, b is 0.35 and the factor is 1 / 1.175,
    // about 0.85; however large r grows, it stays above 1 / 1.35, about 0.74. At r = 1 both
    // branches give 1.
    return 1.0 / (1.0 + MARGEM_DE_SPEED * b / (MARGEM_DE_SPEED + b));
}

double MovementComponent::tempo_do_passo() const {
    // A pace received from the server wins over local stats; until one arrives the value is
    // negative and the stats below decide.
    if (!Papel::manda() && rede_tempo_do_passo > 0.0) {
        return rede_tempo_do_passo;
    }
    Node2D* corpo = _corpo();
    if (Papel::manda() && corpo) {
        // Read in place: the snapshot loop asks every body's pace each details tick.
        const engine::Variant* valor = engine::field(corpo->get_meta_dict(), StatsComponent::MARCA_SPEED);
        const auto marca = valor ? engine::as_int(*valor) : std::nullopt;
        if (marca && *marca > 0) {
            // This path skips the saturation of fator_de_speed, so it needs its own floor: at four
            // times the base, 0.16 s would become 0.04 s and is held at 0.05 s.
            return std::max(PASSO_MINIMO_ADMIN,
                            duracao_do_passo * static_cast<double>(StatsComponent::SPEED_BASE) / speed_equivalent(static_cast<double>(*marca)));
        }
    }
    // A body without stats keeps the base pace.
    const StatsComponent* stats = componente_de<const StatsComponent>(corpo);
    return stats ? duracao_do_passo * fator_de_speed(static_cast<double>(stats->speed())) : duracao_do_passo;
}

// Seating.

bool MovementComponent::assentar(Celula c) {
    if (_sentar(c)) {
        return true;
    }
    // The fallback may seat the body on some other cell, yet the answer stays false because the
    // requested seat was not given.
    _manter_reserva();
    return false;
}

bool MovementComponent::assentar_perto(Celula c, int raio) {
    if (_sentar_perto(c, raio)) {
        return true;
    }
    _manter_reserva();
    return false;
}

bool MovementComponent::assentar_em(Vector2 ponto) {
    return assentar_perto(Grid::celula_de(ponto));
}

bool MovementComponent::_sentar(Celula c) {
    Node2D* corpo = _corpo();
    Node* m = mapa();
    // The new cell is taken before the old one is let go, so a failure here leaves the present
    // reservation untouched.
    if (!corpo || !Grid::livre(m, c, corpo) || !Grid::ocupar(m, c, corpo)) {
        return false;
    }
    const engine::ObjectId chave = Grid::chave_de(m);
    // Seating again on the same cell of the same map must skip the release, or it would free the
    // cell just taken.
    if (_reservado && (chave != _chave || c != _celula)) {
        Grid::liberar_em(_chave, _celula, corpo);
    }
    _celula = c;
    _chave = chave;
    _reservado = true;
    _movendo = false;
    _progresso = 0.0;
    corpo->set_global_position(Grid::centro_de(c));
    ++_saltos;
    _limpar_deslize();
    reassentado.emit();
    return true;
}

bool MovementComponent::_sentar_perto(Celula c, int raio) {
    return nos_aneis(c, raio, [this](Celula alvo) { return _sentar(alvo); });
}

void MovementComponent::_manter_reserva() {
    if (!Papel::manda() || !_ativo || reservada()) {
        return;
    }
    // _liberar clears only the flag, so _celula still remembers the last cell and can centre this
    // search.
    if (!_sentar_perto(_celula, ANEIS_PADRAO)) {
        engine::Log::warning("MovementComponent: nenhuma casa livre perto de (" + std::to_string(_celula.x) + ", " +
                             std::to_string(_celula.y) + ") para " + (_corpo() ? _corpo()->get_name() : ""));
    }
}

bool MovementComponent::reservada() const {
    // Comparing map keys makes a reservation from an earlier map count as none without anyone
    // having to clear the flag.
    return _reservado && _chave == Grid::chave_de(mapa());
}

void MovementComponent::desocupar() {
    _movendo = false;
    _progresso = 0.0;
    _limpar_deslize();
    _liberar();
}

void MovementComponent::_liberar() {
    if (_reservado) {
        // The saved key is used instead of the present map, so the release reaches the map where
        // the cell was taken even after usar_mapa.
        Grid::liberar_em(_chave, _celula, _corpo());
    }
    _reservado = false;
}

// Steps.

bool MovementComponent::pode_passar(Celula direcao) const {
    // Only the signs count: {5, -2} becomes {1, -1}. A diagonal from (4, 4) to (5, 5) also needs
    // (5, 4) and (4, 5) free.
    const Celula passo = passo_de(direcao);
    if (passo == Celula{0, 0}) {
        return false;
    }
    const Node2D* corpo = _corpo();
    const Node* m = mapa();
    if (!Grid::livre(m, _celula + passo, corpo)) {
        return false;
    }
    if (passo.x == 0 || passo.y == 0) {
        return true;
    }
    // No corner may be cut past a wall, an object or another body.
    return Grid::livre(m, _celula + Celula{passo.x, 0}, corpo) && Grid::livre(m, _celula + Celula{0, passo.y}, corpo);
}

bool MovementComponent::tentar_passo(Celula direcao) {
    Node2D* corpo = _corpo();
    const Celula passo = passo_de(direcao);
    // A client never predicts its steps: its bodies move only by the server's cells.
    if (!_ativo || !Papel::manda() || passo == Celula{0, 0} || _movendo || !corpo) {
        return false;
    }
    // A call during a step has already returned and leaves the facing alone, while a blocked step
    // still turns the body.
    encarar(passo);
    if (!pode_passar(passo)) {
        return false;
    }
    Node* m = mapa();
    const Celula destino = _celula + passo;
    // The old cell is free for others from this instant.
    _liberar();
    _celula = destino;
    _chave = Grid::chave_de(m);
    _reservado = Grid::ocupar(m, destino, corpo);
    // Must be read before the body is placed on its new cell. It includes what is left of an
    // unfinished slide, so the next one starts where the body is seen.
    const Vector2 desenhado = corpo->get_global_position() + _deslocamento;
    _destino = Grid::centro_de(destino);
    corpo->set_global_position(_destino);
    _progresso = 0.0;
    // A diagonal is longer by the root of two, so 0.16 s becomes about 0.226 s and the ground
    // speed stays even.
    _duracao = tempo_do_passo() * (passo.x != 0 && passo.y != 0 ? RAIZ_DE_DOIS : 1.0);
    _movendo = true;
    _iniciar_deslize(desenhado, _duracao);
    return true;
}

void MovementComponent::_physics_process(double delta) {
    if (!_movendo || !Papel::manda()) {
        return;
    }
    _progresso += delta / std::max(DURACAO_MINIMA, _duracao);
    // Ten additions of 0.1 come to slightly under 1 in floating point; the slack lets the tenth
    // tick finish the step. Time beyond the end is not carried into the next step.
    if (_progresso + FOLGA_DO_PROGRESSO < 1.0) {
        return;
    }
    if (Node2D* corpo = _corpo()) {
        corpo->set_global_position(_destino);
    }
    // Cleared before the signal, because tentar_passo refuses while it is set and a listener may
    // want to start the next step right away.
    _movendo = false;
    _passo_concluido.emit(_celula);
}

void MovementComponent::parar() {
    if (!_movendo) {
        return;
    }
    if (Node2D* corpo = _corpo()) {
        corpo->set_global_position(_destino);
    }
    // The completion signal is not emitted here, so listeners cannot count on one for every step
    // begun.
    _movendo = false;
    _progresso = 0.0;
}

void MovementComponent::encarar(Celula direcao) {
    if (direcao == Celula{0, 0}) {
        return;
    }
    facing = Direction::from_vector({static_cast<double>(direcao.x), static_cast<double>(direcao.y)}, facing);
}

void MovementComponent::encarar_celula(Celula c) {
    encarar(Grid::passo_cardeal_para(_celula, c));
}

// The client's mirror.

bool MovementComponent::reconciliar_da_rede(Celula c) {
    Node2D* corpo = _corpo();
    if (!corpo) {
        return false;
    }
    // A repeated report must not restart a slide under way. The first report goes through even
    // when the cell matches, since the body may not stand on its centre yet.
    if (_reconciliado && c == _celula) {
        return true;
    }
    const Vector2 desenhado = corpo->get_global_position() + _deslocamento;
    // Both tests compare against the old cell, so they have to come before _celula is overwritten.
    const bool salto = !_reconciliado || Grid::distancia(_celula, c) > 1;
    const bool diagonal = c.x != _celula.x && c.y != _celula.y;
    _liberar();
    _celula = c;
    corpo->set_global_position(Grid::centro_de(c));
    ++_saltos;
    _reconciliado = true;
    _movendo = !salto;
    if (salto) {
        _limpar_deslize();
        reassentado.emit();
        return true;
    }
    _iniciar_deslize(desenhado, tempo_do_passo() * (diagonal ? RAIZ_DE_DOIS : 1.0));
    return true;
}

// Presentation.

Vector2 MovementComponent::posicao_visual() const {
    const Node2D* corpo = _corpo();
    return corpo ? corpo->get_global_position() + arredondado(_deslocamento) : Vector2{};
}

Vector2 MovementComponent::deslocamento_visual_local() const {
    const Node2D* corpo = _corpo();
    return corpo ? corpo->to_local(posicao_visual()) : Vector2{};
}

void MovementComponent::_iniciar_deslize(Vector2 desenhado_antes, double duracao) {
    Node2D* corpo = _corpo();
    // Expects the body to be on its new place already: drawn at x 100 and now standing at 132, it
    // starts with an offset of -32.
    _deslocamento = corpo ? desenhado_antes - corpo->get_global_position() : Vector2{};
    _deslocamento_inicial = _deslocamento;
    _deslize_decorrido = 0.0;
    _deslize_total = duracao;
    set_process(true);
    apresentacao_atualizada.emit();
}

void MovementComponent::_limpar_deslize() {
    _deslocamento = {};
    _deslocamento_inicial = {};
    _deslize_decorrido = 0.0;
    _deslize_total = 0.0;
    set_process(false);
    apresentacao_atualizada.emit();
}

void MovementComponent::_process(double delta) {
    _deslize_decorrido += std::max(0.0, delta);
    const double fracao = std::min(1.0, _deslize_decorrido / std::max(DURACAO_MINIMA, _deslize_total));
    // Scaled from the initial offset instead of the last one, so uneven frames add up no error:
    // half the time leaves half the offset.
    _deslocamento = _deslocamento_inicial * (1.0 - fracao);
    apresentacao_atualizada.emit();
    if (fracao >= 1.0) {
        set_process(false);
        // Without authority _physics_process does nothing, so the end of the slide is what ends
        // the movement.
        if (!Papel::manda()) {
            _movendo = false;
        }
    }
}

// Lifecycle.

Node2D* MovementComponent::_corpo() const {
    return dynamic_cast<Node2D*>(get_parent());
}


void MovementComponent::_ready() {
    Node2D* corpo = _corpo();
    if (!corpo) {
        engine::Log::error("MovementComponent: o componente de movimento precisa ser filho de um Node2D.");
        return;
    }
    _ativo = true;
    // Taken from the position in either role; if no seat is found, the cell stays set but
    // unreserved.
    _celula = Grid::celula_de(corpo->get_global_position());
    if (Papel::manda() && !_sentar_perto(_celula, ANEIS_PADRAO)) {
        engine::Log::warning("MovementComponent: nenhuma casa livre para " + corpo->get_name());
    }
}

void MovementComponent::_exit_tree() {
    _liberar();
}

#pragma once

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"

// What the world asks of a body's grid movement: whether a step is under way,
// the cell it holds (during a step already the destination), seating it in a
// cell, where it is drawn, and the end of each step. The body's movement
// component offers it; the grid finds that component among the body's children.
class Movimento {
public:
    using Celula = engine::Vector2i;

    // How far a seat searches around its cell unless the caller says otherwise.
    static constexpr int ANEIS_PADRAO = 8;

    virtual ~Movimento() = default;

    // Tries `c`, then the cells of each ring 1 to `raio` in rows from the top,
    // each row from the left; true at the first `tentar` that succeeds. The
    // one order every seat searches in.
    template <class F>
    static bool nos_aneis(Celula c, int raio, F&& tentar) {
        for (int r = 0; r <= raio; ++r) {
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    if ((dx == -r || dx == r || dy == -r || dy == r) && tentar(Celula{c.x + dx, c.y + dy})) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The map the body walks (a body lives outside the map scene).
    virtual engine::Node* mapa() const = 0;
    virtual void usar_mapa(engine::Node* mapa) = 0;
    virtual bool is_moving() const = 0;
    virtual Celula celula() const = 0;
    // Seats the body exactly in `c`; false, and nothing moved, when it is not free.
    virtual bool assentar(Celula c) = 0;
    // Seats the body in `c` or the free cell nearest to it, within `raio`
    // rings; false, and nothing moved, when there is none.
    virtual bool assentar_perto(Celula c, int raio = ANEIS_PADRAO) = 0;
    // `assentar_perto` of the cell under a world point.
    virtual bool assentar_em(engine::Vector2 ponto) = 0;
    // Where the body is drawn: its position plus the sliding offset.
    virtual engine::Vector2 posicao_visual() const = 0;
    // Emitted with the destination when a step has ended.
    virtual engine::Signal<Celula>& passo_concluido() = 0;
};

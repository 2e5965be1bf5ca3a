/*
 * Stands in for a player or monster on the grid, with no walking of its own. Movement goes through
 * _mover, which keeps the grid's occupied cells in line with the body's position; assentar asks
 * the grid first, colocar does not. The body must have its map through usar_mapa before it is
 * moved, since the grid calls are made on that map.
 */
#pragma once

#include <memory>

#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "src/core/const.hpp"
#include "src/core/corpo.hpp"
#include "src/core/grid.hpp"
#include "src/core/movimento.hpp"

// A player body for world tests: a body on the PLAYER layer with a grid
// movement that seats at once, a step the test starts and ends by hand and a
// drawn offset the test sets.
class MovimentoDeTeste final : public engine::Node, public Movimento {
public:
    MovimentoDeTeste() : engine::Node("Movimento") {}

    engine::Node* mapa() const override { return _mapa.get(); }
    bool is_moving() const override { return movendo; }
    Celula celula() const override { return Grid::celula_de(_corpo()->get_global_position()); }
    bool assentar(Celula c) override {
        if (!Grid::livre(mapa(), c, _corpo())) {
            return false;
        }
        _mover(c);
        return true;
    }
    bool assentar_perto(Celula alvo, int raio = ANEIS_PADRAO) override {
        return nos_aneis(alvo, raio, [this](Celula c) { return assentar(c); });
    }
    bool assentar_em(engine::Vector2 ponto) override { return assentar_perto(Grid::celula_de(ponto)); }
    engine::Vector2 posicao_visual() const override { return _corpo()->get_global_position() + deslocamento; }
    engine::Signal<Celula>& passo_concluido() override { return _passo; }

    void usar_mapa(engine::Node* m) override { _mapa = m; }
    // Puts the body on the cell even if it is blocked or taken, which lets a test stand it on a
    // gate.
    void colocar(Celula c) { _mover(c); }
    bool movendo = false;
    engine::Vector2 deslocamento;

private:
    // Valid only while this node is the child of a Node2D, as CorpoDeTeste makes it.
    engine::Node2D* _corpo() const { return static_cast<engine::Node2D*>(get_parent()); }
    void _mover(Celula c) {
        // The old cell must be freed before the body moves: celula() is worked out from the
        // position, so afterwards it would name the new cell.
        Grid::liberar(mapa(), celula(), _corpo());
        _corpo()->set_global_position(Grid::centro_de(c));
        Grid::ocupar(mapa(), c, _corpo());
    }

    engine::WeakRef<engine::Node> _mapa;
    engine::Signal<Celula> _passo;
};

class CorpoDeTeste final : public engine::CharacterBody2D, public Corpo {
public:
    explicit CorpoDeTeste(std::string_view name = "Jogador", std::string_view grupo = Const::GROUP_PLAYER)
        : engine::CharacterBody2D(name) {
        // Any group but the player's gets the MONSTER layer, "npc" included.
        set_collision_layer(std::string_view(grupo) == Const::GROUP_PLAYER ? Const::PLAYER : Const::MONSTER);
        add_to_group(grupo);
        add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({40, 40})));
        movimento = add_child(std::make_unique<MovimentoDeTeste>());
    }

    bool is_alive() const override { return vivo; }
    void cancelar_acoes() override { ++cancelamentos; }

    MovimentoDeTeste* movimento;
    bool vivo = true;
    int cancelamentos = 0;
};

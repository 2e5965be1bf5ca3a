#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "src/core/grid.hpp"

namespace engine {
class SceneTree;
}  // namespace engine

// Walking routes between two cells of one map: A* over the four orthogonal
// neighbours with unit steps and a Manhattan estimate, with a fixed
// neighbour order and a fixed tie order, so the same world gives the same
// route every time. No search depends on an earlier one: only the memory of
// its tables is kept, by the map's tree, so that a search neither allocates
// nor clears what it never meets.
class Rota final {
public:
    using Celula = Grid::Celula;
    class Bancada;

    // The default bound on the entries taken from the open list in one search.
    static constexpr int TETO_DE_BUSCA = 60000;
    // East, west, south, north.
    static constexpr std::array<Celula, 4> PASSOS{Celula{1, 0}, Celula{-1, 0}, Celula{0, 1}, Celula{0, -1}};

    Rota() = delete;

    // The cells from `de` (excluded) to `para` (included), each one
    // orthogonal step from the one before; empty when there is no route
    // within `teto` entries. `quem` is the walker (its own cell and the solids
    // that let it pass do not stop it); the cell of `alem` counts as passable.
    static std::vector<Celula> achar(const engine::Node* mapa, Celula de, Celula para,
                                     const engine::Node* quem = nullptr, int teto = TETO_DE_BUSCA,
                                     const engine::Node* alem = nullptr);
    // A map unloaded or its solids or terrain changed: whoever remembers a
    // search's answer on it (`versao_dos_solidos` of Grid) searches again.
    static void esquecer(const engine::Node* mapa);
};

// The tables a tree's route searches work in, kept from one search to the
// next. A singleton of the tree, made at its first search; a map outside any
// tree searches in tables of its own. What it holds never changes an answer.
class Rota::Bancada final : public engine::Node {
public:
    static constexpr std::string_view NAME = "BancadaDeRota";
    struct Mesa;

    Bancada();
    ~Bancada() override;
    Bancada(const Bancada&) = delete;
    Bancada& operator=(const Bancada&) = delete;

    static Bancada& of(engine::SceneTree& tree);

    Mesa& mesa() { return *_mesa; }

private:
    std::unique_ptr<Mesa> _mesa;
};

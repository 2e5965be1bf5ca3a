#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/weak_ref.hpp"
#include "src/core/grid.hpp"

// The cells a travel point makes solid while it is in the tree, remembered so
// that exactly those are cleared when it leaves, even if it moved since.
class MarcasSolidas final {
public:
    void marcar(engine::Node& dono, engine::Node* mapa, std::initializer_list<Grid::Celula> celulas);
    void desmarcar(engine::Node& dono);

private:
    engine::WeakRef<engine::Node> _mapa;
    std::vector<Grid::Celula> _celulas;
};

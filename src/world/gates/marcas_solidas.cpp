/*
 * Sets cells solid in Grid with the travel point as their owner, and clears them from the
 * remembered list.
 */
#include "src/world/gates/marcas_solidas.hpp"

void MarcasSolidas::marcar(engine::Node& dono, engine::Node* mapa, std::initializer_list<Grid::Celula> celulas) {
    // A second call first releases the earlier cells, which would otherwise be forgotten while
    // still solid.
    desmarcar(dono);
    _mapa = mapa;
    _celulas.assign(celulas);
    for (const Grid::Celula& c : _celulas) {
        Grid::definir_solido(mapa, c, &dono, true);
    }
}

void MarcasSolidas::desmarcar(engine::Node& dono) {
    for (const Grid::Celula& c : _celulas) {
        Grid::definir_solido(_mapa.get(), c, &dono, false);
    }
    _celulas.clear();
}

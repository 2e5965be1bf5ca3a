/*
 * Runs a change of possessions as a transaction: records are taken first, then the operation and
 * the save run, and the records are written back unless both succeed. A null component yields an
 * empty record and is skipped on the way back.
 */
#include "src/entities/components/posses.hpp"

#include <cassert>

#include "engine/core/variant.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"

namespace {

template <class Componente>
engine::Variant copia(const Componente* componente) {
    return componente ? componente->to_save() : engine::Variant();
}

template <class Componente>
void restaurar(Componente* componente, const engine::Variant& registro) {
    if (componente) {
        componente->from_save(registro);
    }
}

}  // namespace

Posses::Posses(InventoryComponent* mochila, EquipmentComponent* vestidos, BankComponent* cofre)
    : _mochila(mochila), _vestidos(vestidos), _cofre(cofre) {}

std::string Posses::salvar_ou_desfazer(const Operacao& operacao, const Salvar& salvar, std::string_view falha,
                                       const Copiar& alem) const {
    assert(!falha.empty() && "a failed save must never read as a success");
    const engine::Variant mochila = copia(_mochila);
    const engine::Variant vestidos = copia(_vestidos);
    const engine::Variant cofre = copia(_cofre);
    // Taken before the operation runs, like the records above; without `alem` the restorer stays
    // empty.
    const Restaurar o_resto = alem ? alem() : Restaurar();
    std::string resultado = operacao();
    // A refused operation does not reach `salvar`. From here on, a non-empty result, whether the
    // refusal or `falha`, selects the rollback.
    if (resultado.empty() && salvar && !salvar()) {
        resultado = std::string(falha);
    }
    if (resultado.empty()) {
        return resultado;
    }
    restaurar(_mochila, mochila);
    restaurar(_vestidos, vestidos);
    restaurar(_cofre, cofre);
    if (o_resto) {
        o_resto();
    }
    return resultado;
}

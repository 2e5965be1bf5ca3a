#pragma once

#include <functional>
#include <string>
#include <string_view>

class BankComponent;
class EquipmentComponent;
class InventoryComponent;

// What one body owns, as the components that hold it: the backpack with its
// gold, the worn set and the vault; any of them may be null (a body without
// one has nothing there to change). `salvar_ou_desfazer` is the one road of
// every change of possessions that must be saved whole or not at all: the
// shop, the bank, item operations, ground pickups, PvP deaths, guild gold and
// the administration all take it, so the live body never keeps a change the
// store did not take. Copies and restores go through the components' records
// (`to_save`, `from_save`), which emit their usual signals.
class Posses final {
public:
    // "" when the change may stand, else the refusal text.
    using Operacao = std::function<std::string()>;
    // True when the change was saved.
    using Salvar = std::function<bool()>;
    using Restaurar = std::function<void()>;
    // Copies state beyond the possessions and answers how to put it back.
    using Copiar = std::function<Restaurar()>;

    Posses() = default;
    Posses(InventoryComponent* mochila, EquipmentComponent* vestidos, BankComponent* cofre);

    // Copies the possessions (and what `alem` copies), runs `operacao` and,
    // when it answers "", commits it with `salvar`; without `salvar` the
    // operation commits itself or needs no save. A refusal, or a save that
    // fails, puts everything back as it was copied: the backpack first, so
    // the worn set's restore sizes it for a worn bag, then the worn set, the
    // vault and `alem`'s part. A failed save answers `falha` (never empty),
    // which tells whoever reads it that nothing was lost; a refusal answers
    // itself.
    std::string salvar_ou_desfazer(const Operacao& operacao, const Salvar& salvar, std::string_view falha,
                                   const Copiar& alem = {}) const;

private:
    InventoryComponent* _mochila = nullptr;
    EquipmentComponent* _vestidos = nullptr;
    BankComponent* _cofre = nullptr;
};

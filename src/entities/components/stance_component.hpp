#pragma once

#include <memory>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "src/core/salvavel.hpp"

class StanceData;
class StatsComponent;

// The one stance a player has placed in an ability slot, switched on and off.
// While on it scales armour, damage and healing, may turn mana into a shield,
// and raises the sheet's maximum health by the stance's percent. Setting a
// stance always leaves it off.
class StanceComponent final : public engine::Node, public Salvavel {
public:
    explicit StanceComponent(std::string_view name = "Stance");

    bool esta_ativa() const { return _ativa && stance; }
    bool tem_postura() const { return stance != nullptr; }

    void definir(std::shared_ptr<const StanceData> nova);
    void ativar();
    void desativar();
    // The new state; false without a stance.
    bool alternar();

    double multiplicador_de_armadura() const;
    double multiplicador_de_dano() const;
    double multiplicador_de_cura() const;
    bool absorve_com_mana() const;

    engine::Variant to_save() const override;
    // Refuses anything but a dictionary, changing nothing.
    bool from_save(const engine::Variant& dados) override;

    engine::Signal<const std::shared_ptr<const StanceData>&, bool> mudou;

    std::shared_ptr<const StanceData> stance;
    engine::WeakRef<StatsComponent> stats;

private:
    void _aplicar_bonus();

    bool _ativa = false;
};

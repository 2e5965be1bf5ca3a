#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"

// What a death at another player's hand takes from the victim's possessions:
// the carried gold (never the bank), and worn pieces by their slot numbers.
// `copiar` and `restaurar` take and put back the backpack and the worn set
// whole ({"inventario", "equipamento"}, the shapes of the character record),
// so a death whose save failed can be undone.
class PossesPvp {
public:
    virtual ~PossesPvp() = default;

    virtual int64_t gold() const = 0;
    virtual bool spend_gold(int64_t amount) = 0;
    // Occupied equipment slots, in slot order.
    virtual std::vector<int> slots_ocupados() const = 0;
    // Takes the piece off `slot`; its item id, or "" for an empty slot.
    virtual std::string tirar(int slot) = 0;
    virtual engine::Variant copiar() const = 0;
    virtual void restaurar(const engine::Variant& copia) = 0;
};

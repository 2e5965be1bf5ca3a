/*
 * Stores items in slots and rebuilds a slot array from a record that may be oversized, sparse or
 * malformed. The restore works in passes whose order matters: entries settle in their own slots,
 * the excess then looks for room, and only then are split stacks merged. The slot limit from
 * limit_of bounds each stack that these passes and guardar write. Items match by definition
 * pointer, so ids are resolved through the registry before anything is compared.
 */
#include "src/entities/components/item_slots.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/saturating.hpp"

namespace {

// Units of one entry that its own slot could not take, waiting until every entry has been placed.
// Spreading them at once could take a slot that a later entry names.
struct Sobra {
    std::shared_ptr<const ItemData> item;
    int64_t quantidade;
};

// Step 2 of the normaliser: each entry in its own slot up to the limit, the
// rest kept aside. Entries past the end of the result only go aside.
void ler_entradas(ItemRegistry& registry, const engine::Variant& salvos, std::vector<ItemStack>& slots,
                  std::vector<Sobra>& sobras) {
    std::size_t i = 0;
    for (const engine::Variant& entrada : salvos) {
        // Counts skipped entries too, so an empty or unknown one leaves a gap and the later items
        // keep their positions.
        const std::size_t indice = i++;
        if (!entrada.is_object()) {
            continue;
        }
        std::shared_ptr<const ItemData> item = registry.item(engine::read_text(entrada, "id"));
        // An entry without a quantity counts as one unit.
        const int64_t quantidade = engine::read_int(entrada, "qtd", 1);
        if (!item || quantidade <= 0) {
            continue;
        }
        int64_t resto = quantidade;
        if (indice < slots.size()) {
            // With a limit of 10, an entry of 25 leaves 10 here and sends 15 aside, which later
            // become parcels of 10 and 5.
            const int64_t aqui = std::min(ItemSlots::limit_of(*item), quantidade);
            slots[indice] = {item, aqui};
            resto -= aqui;
        }
        if (resto > 0) {
            sobras.push_back({std::move(item), resto});
        }
    }
}

// Step 3: each extra in parcels of its limit into the first empty slots, or
// appended, up to the cap. Answers how many units found no room.
int64_t assentar_sobras(std::vector<Sobra>& sobras, std::vector<ItemStack>& slots, std::size_t teto) {
    // Shared by all extras and never moved back: slots only fill up during this pass, so those
    // behind it stay occupied.
    std::size_t vazio = 0;
    int64_t perdidos = 0;
    for (Sobra& s : sobras) {
        const int64_t limite = ItemSlots::limit_of(*s.item);
        while (s.quantidade > 0) {
            while (vazio < slots.size() && !slots[vazio].empty()) {
                ++vazio;
            }
            if (vazio == slots.size()) {
                if (slots.size() >= teto) {
                    // Only this extra's remainder is counted here; the loop goes on, and each
                    // later extra adds its own units to the loss.
                    perdidos = saturating_add(perdidos, s.quantidade);
                    break;
                }
                // The new slot lands exactly at `vazio`, so the parcel below goes into it.
                slots.emplace_back();
            }
            const int64_t parcela = std::min(limite, s.quantidade);
            slots[vazio] = {s.item, parcela};
            s.quantidade -= parcela;
        }
    }
    return perdidos;
}

// Step 4: stacks of one stackable item poured back into their earliest slots.
void juntar_pilhas(std::vector<ItemStack>& slots) {
    // With a limit of 10, stacks of 3, 4 and 6 total 13 and become 10, 3 and an empty slot. Other
    // items between them don't move. Each stack arrives no larger than the limit, so the total
    // fits in the slots it came from.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].empty() || !slots[i].item->stackable) {
            continue;
        }
        const ItemData* item = slots[i].item.get();
        std::vector<std::size_t> onde;
        int64_t total = 0;
        for (std::size_t j = i; j < slots.size(); ++j) {
            if (slots[j].item.get() == item) {
                onde.push_back(j);
                total = saturating_add(total, slots[j].quantity);
            }
        }
        if (onde.size() < 2) {
            continue;
        }
        // A counted copy, since the loop below overwrites or clears the slots that hold the
        // definition.
        const std::shared_ptr<const ItemData> dono = slots[i].item;
        const int64_t limite = ItemSlots::limit_of(*item);
        for (std::size_t j : onde) {
            const int64_t aqui = std::min(limite, total);
            total -= aqui;
            if (aqui > 0) {
                slots[j] = {dono, aqui};
            } else {
                slots[j].clear();
            }
        }
    }
}

}  // namespace

int64_t ItemSlots::limit_of(const ItemData& item) {
    // A `max_stack` of 0 or less counts as 1. The parcel loop of the restore relies on this: a
    // limit of 0 would never reduce what is left.
    return item.stackable ? std::max<int64_t>(1, item.max_stack) : 1;
}

std::vector<ItemStack> ItemSlots::restaurar(ItemRegistry& registry, const engine::Variant& salvos, int64_t minimo) {
    const std::size_t pedidos = salvos.is_array() ? salvos.size() : 0;
    // The minimum is the holder's own size, never the record's, so it is
    // honoured even above the cap: a big bag must not lose what it holds.
    const auto base = static_cast<std::size_t>(std::max<int64_t>(0, minimo));
    const std::size_t teto = std::max(base, MAX_SLOTS);
    // With a minimum of 20, a record of 35 entries gets 35 slots and one of 5000 gets 1000;
    // entries past the end then compete for free slots as extras.
    std::vector<ItemStack> slots(std::min(std::max(base, pedidos), teto));
    std::vector<Sobra> sobras;
    if (salvos.is_array()) {
        ler_entradas(registry, salvos, slots, sobras);
    }
    if (const int64_t perdidos = assentar_sobras(sobras, slots, teto); perdidos > 0) {
        engine::Log::warning("Save: " + std::to_string(perdidos) + " itens alem de " + std::to_string(teto) +
                             " espacos descartados");
    }
    juntar_pilhas(slots);
    return slots;
}

ItemRegistry* ItemSlots::registry_of(const engine::Node& quem) {
    engine::SceneTree* tree = quem.get_tree();
    if (!tree) {
        engine::Log::warning("Save: " + quem.get_name() + " restaurado fora da arvore, sem itens para consultar");
        return nullptr;
    }
    return &Definitions::of(*tree).items();
}

// With a limit of 10 and slots holding 8, nothing and 9 of the item, storing 15 tops up with 2 and
// 1, puts 10 in the empty slot and returns 2. The slot array never grows here, and no signal is
// sent: the holder does that from the returned rest.
int64_t ItemSlots::guardar(const std::shared_ptr<const ItemData>& item, int64_t quantidade) {
    if (!item || quantidade <= 0) {
        // A negative quantity answers 0, so a caller never sees a negative rest.
        return std::max<int64_t>(0, quantidade);
    }
    const int64_t limite = limit_of(*item);
    int64_t resto = quantidade;
    if (item->stackable) {
        for (ItemStack& s : slots) {
            if (resto == 0) {
                break;
            }
            if (s.item == item && s.quantity < limite) {
                const int64_t aqui = std::min(limite - s.quantity, resto);
                s.quantity += aqui;
                resto -= aqui;
            }
        }
    }
    for (ItemStack& s : slots) {
        if (resto == 0) {
            break;
        }
        if (s.empty()) {
            const int64_t aqui = std::min(limite, resto);
            s = {item, aqui};
            resto -= aqui;
        }
    }
    return resto;
}

ItemStack* ItemSlots::at(int64_t index) {
    // The cast is sound because this overload runs only on a non-const object, whose slots are
    // therefore writable.
    return const_cast<ItemStack*>(std::as_const(*this).at(index));
}

const ItemStack* ItemSlots::at(int64_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) {
        return nullptr;
    }
    const ItemStack& s = slots[static_cast<std::size_t>(index)];
    return s.empty() ? nullptr : &s;
}

int64_t ItemSlots::used() const {
    return std::count_if(slots.begin(), slots.end(), [](const ItemStack& s) { return !s.empty(); });
}

int64_t ItemSlots::count_of(const ItemData* item) const {
    int64_t total = 0;
    for (const ItemStack& s : slots) {
        if (item && s.item.get() == item) {
            total = saturating_add(total, s.quantity);
        }
    }
    return total;
}

bool ItemSlots::has_space_for(const ItemData* item, bool moeda_cabe) const {
    // No item at all gets the same answer as currency.
    if (!item) {
        return moeda_cabe;
    }
    if (item->is_currency()) {
        return moeda_cabe;
    }
    bool pilha_com_espaco = false;
    for (const ItemStack& s : slots) {
        if (s.empty()) {
            return true;
        }
        pilha_com_espaco = pilha_com_espaco || (item->stackable && s.item.get() == item && s.quantity < limit_of(*item));
    }
    return pilha_com_espaco;
}

std::size_t ItemSlots::fim_ocupado() const {
    // Counts down from the size and reads `i - 1`, so the unsigned index never drops below 0.
    for (std::size_t i = slots.size(); i > 0; --i) {
        if (!slots[i - 1].empty()) {
            return i;
        }
    }
    return 0;
}

engine::Variant ItemSlots::to_save() const {
    engine::Variant lista = engine::Variant::array();
    for (const ItemStack& s : slots) {
        if (s.empty()) {
            // Empty slots are written as null, not left out: the restore takes an entry's position
            // as its slot.
            lista.push_back(nullptr);
        } else {
            lista.push_back({{"id", s.item->id}, {"qtd", s.quantity}});
        }
    }
    return lista;
}

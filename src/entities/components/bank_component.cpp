/*
 * Moves gold and item stacks between the vault and a backpack, in both directions. An operation
 * answers false when nothing moved; a success is announced through `gold_changed` or `changed`.
 * Stacks may move in part: the quantity that found room decides how much the source loses.
 */
#include "src/entities/components/bank_component.hpp"

#include <algorithm>

#include "src/core/item_data.hpp"
#include "src/core/tetos_de_ouro.hpp"
#include "src/entities/components/inventory_component.hpp"

BankComponent::BankComponent(std::string_view name) : ItemHolder(name, SLOTS_INICIAIS) {}

bool BankComponent::deposit_gold(InventoryComponent* wallet, int64_t amount) {
    // `spend_gold` comes last, so the backpack is debited only after the other checks pass, and
    // its own refusal ends the deposit.
    if (!wallet || amount <= 0 || !TetosDeOuro::cabe(gold, amount) || !wallet->spend_gold(amount)) {
        return false;
    }
    gold += amount;
    gold_changed.emit(gold);
    return true;
}

bool BankComponent::withdraw_gold(InventoryComponent* wallet, int64_t amount) {
    if (!wallet || amount <= 0 || amount > gold || !TetosDeOuro::cabe(wallet->gold, amount)) {
        return false;
    }
    gold -= amount;
    wallet->add_gold(amount);
    gold_changed.emit(gold);
    return true;
}

bool BankComponent::deposit_item(InventoryComponent* wallet, int64_t index) {
    const ItemStack* pilha = wallet ? wallet->slot_at(index) : nullptr;
    if (!pilha || !_slots.has_space_for(pilha->item.get(), false)) {
        return false;
    }
    const int64_t quantidade = pilha->quantity;
    // `guardar` returns what did not fit: of 50 with 20 left over, 30 were stored, and those 30
    // leave the backpack below.
    const int64_t guardado = quantidade - _slots.guardar(pilha->item, quantidade);
    if (guardado <= 0) {
        return false;
    }
    changed.emit();
    wallet->remove_at(index, guardado);
    return true;
}

bool BankComponent::withdraw_item(InventoryComponent* wallet, int64_t index) {
    const ItemStack* pilha = _slots.at(index);
    if (!wallet || !pilha) {
        return false;
    }
    // Copied first: the backpack's signals may run code that touches the vault.
    const ItemStack oferta = *pilha;
    const int64_t resto = wallet->add(oferta.item, oferta.quantity);
    if (resto >= oferta.quantity) {
        return false;
    }
    // Looked up again because the slot may have changed during `add`. If 30 of 50 were accepted,
    // 20 stay here.
    if (ItemStack* agora = _slots.at(index); agora && agora->item == oferta.item) {
        agora->quantity -= oferta.quantity - resto;
        if (agora->quantity <= 0) {
            agora->clear();
        }
    }
    changed.emit();
    return true;
}

void BankComponent::_restaurado() {
    slot_count = std::max(slot_count, static_cast<int64_t>(_slots.slots.size()));
}

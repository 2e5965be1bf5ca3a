#include "src/entities/components/bank_component.hpp"

#include <algorithm>
#include <limits>

#include "src/core/item_data.hpp"
#include "src/entities/components/inventory_component.hpp"

namespace {

bool cabe_no_saldo(int64_t saldo, int64_t amount) {
    return saldo <= std::numeric_limits<int64_t>::max() - amount;
}

}  // namespace

BankComponent::BankComponent(std::string_view name) : engine::Node(name) {
    _slots.slots.resize(static_cast<std::size_t>(slot_count));
}

void BankComponent::_ready() {
    // The scene may have changed `slot_count` after construction.
    const auto alvo = static_cast<std::size_t>(std::clamp<int64_t>(slot_count, 0, ItemSlots::MAX_SLOTS));
    if (_slots.slots.size() < alvo) {
        _slots.slots.resize(alvo);
    }
}

bool BankComponent::deposit_gold(InventoryComponent* wallet, int64_t amount) {
    if (!wallet || amount <= 0 || !cabe_no_saldo(gold, amount) || !wallet->spend_gold(amount)) {
        return false;
    }
    gold += amount;
    gold_changed.emit(gold);
    return true;
}

bool BankComponent::withdraw_gold(InventoryComponent* wallet, int64_t amount) {
    if (!wallet || amount <= 0 || amount > gold || !cabe_no_saldo(wallet->gold, amount)) {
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
    if (ItemStack* agora = _slots.at(index); agora && agora->item == oferta.item) {
        agora->quantity -= oferta.quantity - resto;
        if (agora->quantity <= 0) {
            agora->clear();
        }
    }
    changed.emit();
    return true;
}

engine::Variant BankComponent::to_save() const {
    return {{"gold", gold}, {"slots", _slots.to_save()}};
}

bool BankComponent::from_save(const engine::Variant& dados) {
    ItemRegistry* registry = ItemSlots::registry_of(*this);
    return registry && from_save(dados, *registry);
}

bool BankComponent::from_save(const engine::Variant& dados, ItemRegistry& registry) {
    if (!dados.is_object()) {
        return false;
    }
    gold = std::max<int64_t>(0, engine::read_int(dados, "gold", 0));
    _slots.slots = ItemSlots::restaurar(registry, engine::read_array(dados, "slots"), slot_count);
    slot_count = std::max(slot_count, static_cast<int64_t>(_slots.slots.size()));
    changed.emit();
    gold_changed.emit(gold);
    return true;
}

/*
 * Keeps the worn pieces in an array indexed by slot, with `_ordem` listing the occupied slots in
 * the order they were filled. `equip`, `unequip` and `from_save` change both together, and the
 * signals go out once both agree. Bonuses are summed from the array on demand, so there is no
 * cached total to refresh. `to_save` walks `_ordem`, and `from_save` rebuilds both from the
 * record.
 */
#include "src/entities/components/equipment_component.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "src/core/character_class.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/saturating.hpp"
#include "src/entities/components/item_slots.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

std::size_t indice(EquipmentData::Slot slot) {
    return static_cast<std::size_t>(slot);
}

bool slot_valido(int64_t n) {
    return n >= 0 && n < EquipmentData::SLOT_COUNT;
}

// The slot number a record key names; none for anything but a plain decimal number in range.
std::optional<EquipmentData::Slot> slot_da_chave(std::string_view chave) {
    int64_t n = -1;
    // The number must use up the whole key: "3x" stops early and is refused, an empty key is a
    // parse error, and "-1" parses but fails the range check. Leading zeros pass, so "03" reads as
    // 3.
    const auto [fim, erro] = std::from_chars(chave.data(), chave.data() + chave.size(), n);
    if (erro != std::errc() || fim != chave.data() + chave.size() || !slot_valido(n)) {
        return std::nullopt;
    }
    return static_cast<EquipmentData::Slot>(n);
}

std::string recusa(std::string_view chave, const std::vector<engine::Variant>& args = {}) {
    return engine::format_printf(UiLocale::source(chave), args);
}

}  // namespace

EquipmentComponent::EquipmentComponent(std::string_view name) : engine::Node(name) {}

// The first broken rule gives the text, level before class. Without a class only the level is
// checked, and a weapon with no category is open to every class.
std::string EquipmentComponent::rejection_reason(const EquipmentData* item, const CharacterClass* character_class,
                                                 int64_t level) {
    if (!item) {
        return recusa("TEXT_INVALID_ITEM");
    }
    if (level < item->required_level) {
        return recusa("TEXT_REQUIRES_LEVEL_D", {item->required_level});
    }
    if (!character_class) {
        return {};
    }
    if (item->slot == Slot::SHIELD && !character_class->can_use_shield) {
        return recusa("TEXT_S_CANNOT_USE_SHIELDS", {character_class->display_name});
    }
    if (item->is_weapon() && !item->weapon_category.empty() && item->weapon_category != character_class->weapon) {
        return recusa("TEXT_S_USES_S_NOT_S",
                      {character_class->display_name, character_class->weapon, item->weapon_category});
    }
    return {};
}

EquipmentComponent::Piece EquipmentComponent::equip(const Piece& item, const CharacterClass* character_class,
                                                    int64_t level) {
    // Null is returned both for a refusal and for a slot that was empty. A caller moving items
    // must tell them apart through `can_equip` or the `rejected` signal.
    if (std::string motivo = rejection_reason(item.get(), character_class, level); !motivo.empty()) {
        rejected.emit(item, motivo);
        return nullptr;
    }
    const Slot slot = item->slot;
    if (!slot_valido(static_cast<int64_t>(slot))) {
        rejected.emit(item, recusa("TEXT_INVALID_ITEM"));
        return nullptr;
    }
    Piece antiga = std::move(_pecas[indice(slot)]);
    _pecas[indice(slot)] = item;
    // A replacement moves the slot to the end: with weapon then shield worn, a new weapon leaves
    // shield, weapon. The displaced piece is returned without an `unequipped` signal.
    _esquecer_ordem(slot);
    _ordem.push_back(slot);
    equipped.emit(item, slot);
    changed.emit();
    return antiga;
}

EquipmentComponent::Piece EquipmentComponent::unequip(Slot slot) {
    // Checked for range before it is used as an index. An empty slot gives null and no signal.
    if (!slot_valido(static_cast<int64_t>(slot)) || !_pecas[indice(slot)]) {
        return nullptr;
    }
    Piece tirada = std::move(_pecas[indice(slot)]);
    _pecas[indice(slot)].reset();
    _esquecer_ordem(slot);
    unequipped.emit(tirada, slot);
    changed.emit();
    return tirada;
}

const EquipmentComponent::Piece& EquipmentComponent::item_in(Slot slot) const {
    // Static because a reference is returned: it must outlive the call when the slot is out of
    // range.
    static const Piece nenhuma;
    return slot_valido(static_cast<int64_t>(slot)) ? _pecas[indice(slot)] : nenhuma;
}

void EquipmentComponent::_esquecer_ordem(Slot slot) {
    std::erase(_ordem, slot);
}

// Adds up one numeric field, chosen by member pointer, over the worn pieces. The sum saturates
// instead of overflowing; `com_arma` false leaves weapons out.
template <class Campo>
int64_t EquipmentComponent::_soma(Campo campo, bool com_arma) const {
    int64_t total = 0;
    for (const Piece& p : _pecas) {
        if (p && (com_arma || !p->is_weapon())) {
            total = saturating_add(total, (*p).*campo);
        }
    }
    return total;
}

int64_t EquipmentComponent::attack_power() const {
    const Piece& arma = _pecas[indice(Slot::WEAPON)];
    return arma ? arma->power : 0;
}

int64_t EquipmentComponent::defense_power() const {
    // `power` means attack on a weapon and defence on other pieces. Sword 12, shield 5 and helmet
    // 3 give 12 attack and 8 defence.
    return _soma(&EquipmentData::power, false);
}

int64_t EquipmentComponent::bonus_de_pericia(SkillsComponent::Skill qual) const {
    switch (qual) {
        case SkillsComponent::Skill::MAGIC:
            return _soma(&EquipmentData::magic_bonus);
        case SkillsComponent::Skill::DISTANCE:
            return _soma(&EquipmentData::distance_bonus);
        default:
            return 0;
    }
}

int64_t EquipmentComponent::speed_bonus() const {
    return _soma(&EquipmentData::speed_bonus);
}

int64_t EquipmentComponent::bag_slots() const {
    return _soma(&EquipmentData::bag_slots);
}

engine::Variant EquipmentComponent::to_save() const {
    engine::Variant dados = engine::Variant::object();
    for (Slot slot : _ordem) {
        if (const Piece& p = _pecas[indice(slot)]) {
            // The key is the slot number as text and the value the item's id; the piece itself is
            // looked up in the registry on restore.
            dados[std::to_string(static_cast<int>(slot))] = p->id;
        }
    }
    return dados;
}

bool EquipmentComponent::from_save(const engine::Variant& dados) {
    ItemRegistry* registry = ItemSlots::registry_of(*this);
    return registry && from_save(dados, *registry);
}

bool EquipmentComponent::from_save(const engine::Variant& dados, ItemRegistry& registry) {
    // Tested before anything is cleared, so a refused record leaves the worn set as it was. Past
    // this point bad entries are skipped one by one and the restore still answers true.
    if (!dados.is_object()) {
        return false;
    }
    _pecas = {};
    _ordem.clear();
    for (auto it = dados.begin(); it != dados.end(); ++it) {
        const std::string id = engine::as_text(it.value()).value_or("");
        // The cast also gives null for a known item that is not equipment, which is then skipped
        // like an unknown one.
        auto peca = std::dynamic_pointer_cast<const EquipmentData>(registry.item(id));
        if (!peca) {
            engine::Log::warning("Save: equipamento desconhecido '" + id + "'");
            continue;
        }
        // A piece is only ever worn in its own slot: a record that names
        // another one (or none in range) would make a weapon count as armour.
        const std::optional<Slot> slot = slot_da_chave(it.key());
        if (!slot || *slot != peca->slot) {
            engine::Log::warning("Save: equipamento '" + id + "' fora do seu lugar ('" + it.key() + "')");
            continue;
        }
        // Keys such as "3" and "03" name the same slot. The later piece wins, and the earlier
        // entry is removed so that `_ordem` lists the slot once.
        if (_pecas[indice(*slot)]) {
            _esquecer_ordem(*slot);
        }
        _pecas[indice(*slot)] = std::move(peca);
        _ordem.push_back(*slot);
    }
    // One signal for the whole set, with no `equipped` per piece. Level and class are not checked
    // on this path.
    changed.emit();
    return true;
}

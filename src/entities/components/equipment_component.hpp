#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/salvavel.hpp"
#include "src/entities/components/skills_component.hpp"

class CharacterClass;
class ItemRegistry;

// The worn items of a body: at most one piece per slot of EquipmentData, each
// always in its own slot. It enforces the equip rules but never touches the
// backpack: the caller takes the new piece out and puts a displaced one back.
// A restore seats only pieces whose own slot is the one the record names.
class EquipmentComponent final : public engine::Node, public Salvavel {
public:
    using Slot = EquipmentData::Slot;
    using Piece = std::shared_ptr<const EquipmentData>;

    explicit EquipmentComponent(std::string_view name = "Equipment");

    // "" when the piece may be worn, else the refusal text in English.
    static std::string rejection_reason(const EquipmentData* item, const CharacterClass* character_class,
                                        int64_t level);
    static bool can_equip(const EquipmentData* item, const CharacterClass* character_class, int64_t level) {
        return rejection_reason(item, character_class, level).empty();
    }

    // The piece it displaced, or none (also on a refusal, which emits `rejected`).
    Piece equip(const Piece& item, const CharacterClass* character_class, int64_t level);
    Piece unequip(Slot slot);
    const Piece& item_in(Slot slot) const;

    int64_t attack_power() const;
    int64_t defense_power() const;
    // The worn set's bonus to a skill: magic and distance have one, the others none.
    int64_t bonus_de_pericia(SkillsComponent::Skill qual) const;
    int64_t speed_bonus() const;
    int64_t bag_slots() const;

    engine::Variant to_save() const override;
    // Over the tree's item registry; refuses anything but a dictionary.
    bool from_save(const engine::Variant& dados) override;
    bool from_save(const engine::Variant& dados, ItemRegistry& registry);

    engine::Signal<> changed;
    engine::Signal<const Piece&, Slot> equipped;
    engine::Signal<const Piece&, Slot> unequipped;
    engine::Signal<const Piece&, const std::string&> rejected;

    // The whole worn set by slot, for the administration tools. Read only: a
    // piece put on past `equip` would be missing from the record.
    const std::array<Piece, EquipmentData::SLOT_COUNT>& pecas() const { return _pecas; }

private:
    template <class Campo>
    int64_t _soma(Campo campo, bool com_arma = true) const;
    void _esquecer_ordem(Slot slot);

    std::array<Piece, EquipmentData::SLOT_COUNT> _pecas;
    // Slots in the order their pieces were put on, which the record keeps.
    std::vector<Slot> _ordem;
};

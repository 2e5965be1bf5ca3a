#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "src/core/salvavel.hpp"

class AbilityData;

// The player's two ability slots, filled from the abilities its class offers
// (its stance first, then its spells). A client changes its slots at once and
// sends the pair of ids to the server through its body's door; the server
// applies them through the same restore rule, so it accepts only what its own
// copy of the class offers. Abilities are compared by identity: definitions
// are shared.
class LoadoutComponent final : public engine::Node, public Salvavel {
public:
    using Peca = std::shared_ptr<const AbilityData>;

    static constexpr int SLOTS = 2;

    explicit LoadoutComponent(std::string_view name = "Loadout");

    // A slot holding an ability no longer offered is emptied; nothing is sent.
    void definir_disponiveis(std::vector<Peca> lista);
    const std::vector<Peca>& disponiveis() const { return _disponiveis; }

    // None outside 0…1.
    Peca no_slot(int indice) const;
    std::vector<Peca> equipadas() const;
    int slot_de(const Peca& peca) const;
    // "" when `peca` (none empties) may go into slot `indice`, else the refusal.
    std::string motivo_da_recusa(int indice, const Peca& peca) const;
    std::string equipar(int indice, const Peca& peca);
    void esvaziar(int indice) { equipar(indice, nullptr); }
    void trocar_slots();

    // {"slots": [id or "", id or ""]}.
    engine::Variant to_save() const override;
    using Salvavel::from_save;
    // Takes only offered ids; the same ability twice stays in slot 1 only.
    bool from_save(const engine::Variant& dados) override;

    engine::Signal<> mudou;

private:
    bool _oferecida(const Peca& peca) const;
    void _enviar() const;

    std::vector<Peca> _disponiveis;
    std::array<Peca, SLOTS> _slots{};
};

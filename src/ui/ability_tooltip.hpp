#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/panel_container.hpp"

class AbilityData;

// The card that describes an ability, shown as the tooltip of the ability
// widgets: icon, name and kind, the value rows of a stance or a spell, the
// description and a hint on how to use it. Built anew for every tooltip and
// freed with it; the pointer passes through it. Labels and values that are
// keys show in the user's language when drawn.
class AbilityTooltip final : public engine::PanelContainer {
public:
    static constexpr double LARGURA = 300.0;
    static constexpr double LARGURA_DO_ROTULO = 150.0;

    // One row: a label key and the value text.
    struct Linha {
        std::string rotulo;
        std::string valor;
        bool operator==(const Linha&) const = default;
    };

    AbilityTooltip();

    // A new card for `peca`; an empty panel for none.
    static std::unique_ptr<AbilityTooltip> criar(const AbilityData* peca);

    // The value rows of a stance or a spell, in order; none for anything else.
    static std::vector<Linha> linhas(const AbilityData& peca);
    // The key of the usage hint.
    static std::string dica_de_uso(const AbilityData& peca);
    // The key of the kind under the name.
    static std::string tipo(const AbilityData& peca);
};

#pragma once

#include <cstdint>
#include <vector>

#include "src/core/definition.hpp"

// The experience curve: a chain of power laws, one per band of levels, shared
// by every character's stats.
class ProgressionData final : public Definition {
public:
    static constexpr const char* TYPE = "ProgressionData";

    struct Faixa {
        double teto;      // the band's highest level
        double expoente;  // the power of the band
    };

    // Experience needed from `level` to the next; levels below 1 need what
    // level 1 needs. Saturates at the int64 maximum instead of overflowing.
    int64_t experience_to_next(int64_t level) const;
    // Experience a death at `level` costs.
    int64_t death_loss(int64_t level) const;

    void read_fields(DefinitionReader& reader) override;

    int64_t base_experience = 225;
    std::vector<Faixa> faixas = {{54, 1.22}, {104, 2.83}, {169, 2.82}, {249, 2.95}, {330, 3.8}};
    double death_penalty = 0.05;
    int64_t level_cap = 100000;
};

/*
 * Computes the experience curve, derives the death cost from it and loads the bands that shape it.
 * The loader keeps the ceilings strictly rising from above level 1, and the curve relies on that
 * order when it divides by the previous ceiling.
 */
#include "src/core/progression_data.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "src/core/definition_reader.hpp"
#include "src/core/saturating.hpp"

int64_t ProgressionData::experience_to_next(int64_t level) const {
    const double nivel = static_cast<double>(std::max<int64_t>(1, level));
    if (faixas.empty()) {
        return std::max<int64_t>(1, base_experience);
    }
    double valor = static_cast<double>(base_experience);
    double ancora = 1.0;
    for (const Faixa& faixa : faixas) {
        if (nivel <= faixa.teto) {
            return saturating_int64(std::round(valor * std::pow(nivel / ancora, faixa.expoente)));
        }
        // Carry the value reached at this ceiling forward, so the next band starts where this one
        // ends: with the default bands, level 55 needs the level 54 value times (55 / 54)^2.83,
        // before rounding.
        valor *= std::pow(faixa.teto / ancora, faixa.expoente);
        ancora = faixa.teto;
    }
    // Past the last band its power goes on.
    return saturating_int64(std::round(valor * std::pow(nivel / ancora, faixas.back().expoente)));
}

int64_t ProgressionData::death_loss(int64_t level) const {
    // Rounds down: with the defaults, level 1 needs 225 and loses floor(11.25) = 11.
    const double perda = std::floor(static_cast<double>(experience_to_next(level)) * death_penalty);
    return saturating_int64(perda);
}

void ProgressionData::read_fields(DefinitionReader& reader) {
    reader.integer("base_experience", base_experience);
    reader.real("death_penalty", death_penalty);
    reader.integer("level_cap", level_cap);
    const engine::Variant* lista = reader.raw("faixas");
    if (!lista || lista->is_null()) {
        return;
    }
    if (!lista->is_array()) {
        reader.warn("faixas", "deveria ser uma lista de [nivel, expoente]");
        return;
    }
    // A band must end above the one before it (and above level 1, the first
    // anchor): a ceiling at or below the anchor would divide by zero or bend
    // the curve backwards.
    std::vector<Faixa> lidas;
    double ancora = 1.0;
    for (const engine::Variant& par : *lista) {
        const std::optional<double> teto = par.is_array() && par.size() == 2 ? engine::as_real(par[0]) : std::nullopt;
        const std::optional<double> expoente = teto ? engine::as_real(par[1]) : std::nullopt;
        if (!teto || !expoente || !std::isfinite(*teto) || !std::isfinite(*expoente)) {
            reader.warn("faixas", "cada faixa deveria ser [nivel, expoente]");
            continue;
        }
        if (*teto <= ancora) {
            reader.warn("faixas", "a faixa ate " + std::to_string(*teto) + " nao sobe acima da anterior");
            continue;
        }
        lidas.push_back({*teto, *expoente});
        // Only an accepted band moves the anchor: with ceilings 54, 50, 104 the 50 is dropped and
        // 104 is compared with 54.
        ancora = *teto;
    }
    // A list without a valid band still replaces the old ones, and the curve is then flat.
    faixas = std::move(lidas);
}

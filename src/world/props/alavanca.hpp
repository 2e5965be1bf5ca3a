#pragma once

#include <string_view>
#include <vector>

#include "engine/core/vector2.hpp"
#include "src/core/interativo.hpp"
#include "src/world/gates/map_gate.hpp"

// A lever: a travel gate that never reacts to being stepped on; a player
// uses it instead, and travels only while standing on one of its slabs.
// With a landing gate in the map it moves that player at once; otherwise it
// announces the trip like any gate. It acts on the authority only.
class Alavanca final : public MapGate, public Interativo {
public:
    static constexpr const char* CLASSE = "Alavanca";
    static constexpr const char* AVISO_SEM_LAJES = "TEXT_THE_LEVER_CREAKS_BUT_NOTHING_HAPPENS";
    static constexpr const char* AVISO_FORA_DA_LAJE = "TEXT_THE_EMPTY_SLABS_GLOW_STAND_ON_THEM_FIRST";
    static constexpr const char* AVISO_ABRIU = "TEXT_THE_LEVER_DROPS_THE_GROUND_OPENS";

    explicit Alavanca(std::string_view name = CLASSE);

    // The gate's properties, plus "lajes" ([[x, y], ...]), "peca_da_laje" and "peca" ([x, y]).
    bool set_property(std::string_view name, const engine::Variant& value) override;

    void interact(engine::Node* quem) override;
    bool sobre_laje(const engine::Node* quem) const;

    std::vector<engine::Vector2i> lajes;
    engine::Vector2i peca_da_laje{42, 3};
    engine::Vector2i peca{30, 7};

private:
    void _ready() override;
};

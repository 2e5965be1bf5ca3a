#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world2d/character_body_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/combat/posses_pvp.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/const.hpp"
#include "src/core/corpo.hpp"
#include "tests/src/world/corpo_de_teste.hpp"

namespace teste {

// Gold and worn pieces by slot, as a PvP death sees a victim's possessions.
class PossesDeTeste final : public PossesPvp {
public:
    int64_t gold() const override { return ouro; }
    bool spend_gold(int64_t amount) override {
        if (amount > ouro) {
            return false;
        }
        ouro -= amount > 0 ? amount : 0;
        return true;
    }
    std::vector<int> slots_ocupados() const override {
        std::vector<int> s;
        for (const auto& [slot, id] : vestidos) {
            s.push_back(slot);
        }
        return s;
    }
    std::string tirar(int slot) override {
        auto it = vestidos.find(slot);
        if (it == vestidos.end()) {
            return "";
        }
        std::string id = it->second;
        vestidos.erase(it);
        return id;
    }
    engine::Variant copiar() const override {
        engine::Variant eq = engine::Variant::object();
        for (const auto& [slot, id] : vestidos) {
            eq[std::to_string(slot)] = id;
        }
        return engine::Variant{{"inventario", {{"gold", ouro}}}, {"equipamento", eq}};
    }
    void restaurar(const engine::Variant& copia) override {
        ouro = engine::read_int(engine::read_dict(copia, "inventario"), "gold");
        vestidos.clear();
        const engine::Variant equipamento = engine::read_dict(copia, "equipamento");
        for (const auto& [k, v] : equipamento.items()) {
            vestidos[std::stoi(k)] = v.get<std::string>();
        }
    }

    int64_t ouro = 0;
    std::map<int, std::string> vestidos;
};

// A player body for the PvP rules: the world tests' body with a PvP state,
// a name, a level and possessions.
class JogadorDeTeste final : public engine::CharacterBody2D, public Corpo, public JogadorPvp {
public:
    explicit JogadorDeTeste(std::string_view nome = "Ana", int64_t nivel_ = 30) : engine::CharacterBody2D(nome) {
        set_collision_layer(Const::PLAYER);
        add_to_group(Const::GROUP_PLAYER);
        add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({40, 40})));
        movimento = add_child(std::make_unique<MovimentoDeTeste>());
        nivel = nivel_;
    }

    bool is_alive() const override { return vivo; }
    void cancelar_acoes() override { ++cancelamentos; }
    PvpState& pvp() override { return estado; }
    std::string display_name() const override { return get_name(); }
    int64_t level() const override { return nivel; }
    PossesPvp* posses_pvp() override { return &posses; }

    MovimentoDeTeste* movimento;
    PvpState estado;
    PossesDeTeste posses;
    int64_t nivel = 30;
    bool vivo = true;
    int cancelamentos = 0;
};

}  // namespace teste

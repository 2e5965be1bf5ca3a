#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"
#include "src/combat/ferivel.hpp"
#include "src/core/corpo.hpp"
#include "src/core/const.hpp"

namespace teste {

// A body that can be hurt: it records every hit it was handed and takes all
// of it, or a fixed part when `absorve` is set.
class AlvoDeTeste final : public engine::Node2D, public Ferivel, public Corpo {
public:
    explicit AlvoDeTeste(std::string_view nome = "Alvo", std::string_view grupo = Const::GROUP_MONSTER)
        : engine::Node2D(nome) {
        if (!grupo.empty()) {
            add_to_group(grupo);
        }
    }

    int64_t receive_damage(int64_t amount, engine::Node* source) override {
        golpes.emplace_back(amount, source ? source->get_instance_id() : 0);
        const int64_t tomado = absorve >= 0 ? std::min(amount, absorve) : amount;
        recebido += tomado;
        return tomado;
    }
    bool is_alive() const override { return vivo; }
    void cancelar_acoes() override {}

    std::vector<std::pair<int64_t, engine::ObjectId>> golpes;  // amount, source id
    int64_t recebido = 0;
    int64_t absorve = -1;
    bool vivo = true;
};

// A body that lives but offers nothing to hurt.
class SemDano final : public engine::Node2D {
public:
    SemDano() : engine::Node2D("Pedra") {}
};

}  // namespace teste

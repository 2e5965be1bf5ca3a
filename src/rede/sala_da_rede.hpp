#pragma once

#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "src/parties/parties.hpp"

// The parties' room of a game: the peers and their bodies as `Rede` knows
// them, and notices sent through it. `Rede` is looked up in the owner's tree
// at every call, so a transport that closes or was never made reads as no
// peers. Owned by the parties it serves; main thread only.
class SalaDaRede final : public Parties::Sala {
public:
    explicit SalaDaRede(const engine::Node& dono) : _dono(dono) {}

    std::vector<int> peers() const override;
    engine::Node* corpo_de(int peer) const override;
    void avisar(int peer, const engine::Variant& o_que) override;

private:
    const engine::Node& _dono;
};

/*
 * Answers the parties' questions from public maps that a test fills in, and records what the
 * parties send so that the test can read it back.
 */
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "src/parties/parties.hpp"

namespace teste {

// The parties' room of a test: a peer -> body table, the sheets of the
// bodies, and every notice and experience gain sent.
class SalaDeTeste final : public Parties::Sala {
public:
    std::vector<int> peers() const override {
        std::vector<int> todos;
        // The map is ordered by key, so peers come out ascending whatever the order they were
        // added in.
        for (const auto& [peer, corpo] : corpos) {
            todos.push_back(peer);
        }
        return todos;
    }
    engine::Node* corpo_de(int peer) const override {
        const auto it = corpos.find(peer);
        return it == corpos.end() ? nullptr : it->second;
    }
    void avisar(int peer, const engine::Variant& o_que) override { avisos.emplace_back(peer, o_que); }
    Parties::Ficha ficha(engine::Node& corpo) const override {
        // A body without a sheet yields a default Ficha.
        const auto it = fichas.find(&corpo);
        return it == fichas.end() ? Parties::Ficha{} : it->second;
    }
    void gain_experience(engine::Node& corpo, int64_t amount) override { ganhos[&corpo].push_back(amount); }

    // The nodes are not owned here; the test must keep them alive while they are listed.
    std::map<int, engine::Node*> corpos;
    std::map<const engine::Node*, Parties::Ficha> fichas;
    std::vector<std::pair<int, engine::Variant>> avisos;
    std::map<const engine::Node*, std::vector<int64_t>> ganhos;
};

}  // namespace teste

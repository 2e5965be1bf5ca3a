#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

namespace engine {
class SceneTree;
}  // namespace engine

// The monsters' turns at a route search, one line per tree (a singleton of
// the tree, made at the first ask). Each physics step grants at most
// `POR_PASSO` searches, so many monsters wanting a route at once (all
// noticing one player, all planning again in the same second) spread over
// the next steps instead of stalling one; those left waiting are served in
// the order they first asked. A place in line lasts while its holder asks
// again every physics step: one that stops asking (it changed its mind, was
// reset, died or was freed) loses its place a step later. Main thread only.
class FilaDeBuscas final : public engine::Node {
public:
    static constexpr std::string_view NAME = "FilaDeBuscas";
    static constexpr int POR_PASSO = 8;

    FilaDeBuscas();
    FilaDeBuscas(const FilaDeBuscas&) = delete;
    FilaDeBuscas& operator=(const FilaDeBuscas&) = delete;

    static FilaDeBuscas& of(engine::SceneTree& tree);

    // Whether `quem` may search now. Yes counts against this step's share and
    // gives up the place; no keeps (or takes) `quem`'s place in line.
    bool vez(const engine::Node& quem);
    // Gives up `quem`'s place, if it holds one.
    void sair(const engine::Node& quem);
    // How many hold a place in line.
    int esperando() const { return static_cast<int>(_lugares.size()); }

private:
    struct Lugar {
        engine::ObjectId quem = 0;
        uint64_t pediu = 0;  // the physics step of its latest ask
    };

    uint64_t _passo = 0;
    int _usadas = 0;  // searches granted in `_passo`
    uint64_t _proximo = 0;
    std::map<uint64_t, Lugar> _lugares;  // by ticket, so in the order of asking
    std::unordered_map<engine::ObjectId, uint64_t> _bilhetes;
};

#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/weak_ref.hpp"

// The server's entity ids: a body gets one the first time anything asks for
// it, from 1 upward, and no id is ever handed out twice in a run (ids are not
// stored; a new process starts again at 1). Only weak handles are kept, so the
// table never keeps a body alive; the ids of freed bodies are forgotten lazily
// by `no_de` and in batches by `limpar_os_mortos`. Main thread only.
class Identidades final {
public:
    static constexpr int64_t NINGUEM = 0;  // the id of nobody: a missing or freed node

    Identidades() = default;
    Identidades(const Identidades&) = delete;
    Identidades& operator=(const Identidades&) = delete;

    // The body's id, handing out a new one when it has none.
    int64_t nome_de(engine::Node* quem);
    // The live body of an id, or null (forgetting the id of a freed body).
    engine::Node* no_de(int64_t nome);
    // Forgets every id whose body is gone; returns how many.
    int limpar_os_mortos();

    std::size_t quantos() const { return _corpos.size(); }

private:
    void _esquecer(int64_t nome);

    int64_t _proximo = 1;
    std::unordered_map<int64_t, engine::WeakRef<engine::Node>> _corpos;
    // By the body's instance id, the platform's process-unique number.
    std::unordered_map<engine::ObjectId, int64_t> _nomes;
};

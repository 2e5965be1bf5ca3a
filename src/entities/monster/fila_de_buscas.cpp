#include "src/entities/monster/fila_de_buscas.hpp"

#include <map>
#include <unordered_map>

#include "engine/core/object.hpp"

using engine::ObjectId;

namespace {

struct Lugar {
    ObjectId quem = 0;
    uint64_t pediu = 0;  // the physics step of its latest ask
};

struct Fila {
    uint64_t passo = 0;
    int usadas = 0;  // searches granted in `passo`
    uint64_t proximo = 0;
    std::map<uint64_t, Lugar> lugares;  // by ticket, so in the order of asking
    std::unordered_map<ObjectId, uint64_t> bilhetes;
};

// Keyed by the tree's instance id. The simulation runs on the main thread only.
std::unordered_map<ObjectId, Fila>& filas() {
    static std::unordered_map<ObjectId, Fila> f;
    return f;
}

// The line of `tree`; a new one first drops the lines of freed trees.
Fila& fila_de(const engine::SceneTree& tree) {
    auto& todas = filas();
    if (auto it = todas.find(tree.get_instance_id()); it != todas.end()) {
        return it->second;
    }
    std::erase_if(todas, [](const auto& par) { return !engine::Object::from_instance_id(par.first); });
    return todas[tree.get_instance_id()];
}

}  // namespace

bool FilaDeBuscas::vez(const engine::SceneTree& tree, const engine::Node& quem) {
    Fila& f = fila_de(tree);
    const uint64_t agora = tree.get_physics_frame_count();
    if (f.passo != agora) {
        f.passo = agora;
        f.usadas = 0;
    }
    const ObjectId eu = quem.get_instance_id();
    if (auto [b, novo] = f.bilhetes.try_emplace(eu, f.proximo); novo) {
        f.lugares[f.proximo++] = {eu, agora};
    } else {
        f.lugares[b->second].pediu = agora;
    }
    // The share left this step goes to the first places in line; one whose
    // holder is gone or skipped the last step is given up on the way.
    int livres = POR_PASSO - f.usadas;
    for (auto l = f.lugares.begin(); l != f.lugares.end() && livres > 0;) {
        const Lugar& lugar = l->second;
        if (!engine::Object::from_instance_id(lugar.quem) || lugar.pediu + 1 < agora) {
            f.bilhetes.erase(lugar.quem);
            l = f.lugares.erase(l);
            continue;
        }
        if (lugar.quem == eu) {
            ++f.usadas;
            f.bilhetes.erase(eu);
            f.lugares.erase(l);
            return true;
        }
        --livres;
        ++l;
    }
    return false;
}

void FilaDeBuscas::sair(const engine::SceneTree& tree, const engine::Node& quem) {
    auto it = filas().find(tree.get_instance_id());
    if (it == filas().end()) {
        return;
    }
    Fila& f = it->second;
    if (auto b = f.bilhetes.find(quem.get_instance_id()); b != f.bilhetes.end()) {
        f.lugares.erase(b->second);
        f.bilhetes.erase(b);
    }
}

int FilaDeBuscas::esperando(const engine::SceneTree& tree) {
    auto it = filas().find(tree.get_instance_id());
    return it == filas().end() ? 0 : static_cast<int>(it->second.lugares.size());
}

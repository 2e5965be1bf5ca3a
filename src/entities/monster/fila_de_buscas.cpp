/*
 * Grants a limited number of turns per physics step through a line ordered by ticket. An ask
 * renews the caller's place or makes one, then walks the line from the lowest ticket, dropping
 * dead or stale places. `_lugares` and `_bilhetes` mirror each other, so a place is added to or
 * removed from both together.
 */
#include "src/entities/monster/fila_de_buscas.hpp"

#include <memory>

#include "engine/core/scene_tree.hpp"

using engine::ObjectId;

FilaDeBuscas::FilaDeBuscas() : engine::Node(NAME) {}

FilaDeBuscas& FilaDeBuscas::of(engine::SceneTree& tree) {
    if (auto* achada = tree.get_singleton_as<FilaDeBuscas>(NAME)) {
        return *achada;
    }
    return *tree.add_singleton(std::make_unique<FilaDeBuscas>());
}

bool FilaDeBuscas::vez(const engine::Node& quem) {
    const engine::SceneTree* tree = get_tree();
    const uint64_t agora = tree ? tree->get_physics_frame_count() : 0;
    if (_passo != agora) {
        _passo = agora;
        _usadas = 0;
    }
    const ObjectId eu = quem.get_instance_id();
    if (auto [b, novo] = _bilhetes.try_emplace(eu, _proximo); novo) {
        _lugares[_proximo++] = {eu, agora};
    } else {
        _lugares[b->second].pediu = agora;
    }
    // The share left this step goes to the first places in line; one whose
    // holder is gone or skipped the last step is given up on the way.
    int livres = POR_PASSO - _usadas;
    for (auto l = _lugares.begin(); l != _lugares.end() && livres > 0;) {
        const Lugar& lugar = l->second;
        if (!engine::Object::from_instance_id(lugar.quem) || lugar.pediu + 1 < agora) {
            _bilhetes.erase(lugar.quem);
            l = _lugares.erase(l);
            continue;
        }
        if (lugar.quem == eu) {
            ++_usadas;
            _bilhetes.erase(eu);
            _lugares.erase(l);
            return true;
        }
        // A live holder further ahead keeps one grant reserved, even if it has not asked yet in
        // this step. With 6 of the 8 used, 2 are free: the caller passes with one live place
        // before it, not with two.
        --livres;
        ++l;
    }
    return false;
}

void FilaDeBuscas::sair(const engine::Node& quem) {
    if (auto b = _bilhetes.find(quem.get_instance_id()); b != _bilhetes.end()) {
        _lugares.erase(b->second);
        _bilhetes.erase(b);
    }
}

#include "src/rede/identidades.hpp"

#include <vector>

using engine::Node;

int64_t Identidades::nome_de(Node* quem) {
    if (!engine::is_instance_valid(quem)) {
        return NINGUEM;
    }
    const engine::ObjectId identidade = quem->get_instance_id();
    if (auto achado = _nomes.find(identidade); achado != _nomes.end()) {
        const int64_t nome = achado->second;
        if (auto corpo = _corpos.find(nome); corpo != _corpos.end() && corpo->second.get() == quem) {
            return nome;
        }
        // The number now names another object than the one that got this id:
        // the old id must not follow it.
        _esquecer(nome);
    }
    const int64_t nome = _proximo++;
    _corpos.emplace(nome, engine::WeakRef<Node>(quem));
    _nomes[identidade] = nome;
    return nome;
}

Node* Identidades::no_de(int64_t nome) {
    auto corpo = _corpos.find(nome);
    if (corpo == _corpos.end()) {
        return nullptr;
    }
    Node* vivo = corpo->second.get();
    if (!vivo) {
        _esquecer(nome);
    }
    return vivo;
}

int Identidades::limpar_os_mortos() {
    std::vector<int64_t> mortos;
    for (const auto& [nome, corpo] : _corpos) {
        if (!corpo) {
            mortos.push_back(nome);
        }
    }
    for (int64_t nome : mortos) {
        _esquecer(nome);
    }
    return static_cast<int>(mortos.size());
}

void Identidades::_esquecer(int64_t nome) {
    auto corpo = _corpos.find(nome);
    if (corpo == _corpos.end()) {
        return;
    }
    // An id's only identity entry is the instance id its handle keeps, and
    // instance ids are never reused, so no scan of the whole map is needed.
    if (auto achado = _nomes.find(corpo->second.id()); achado != _nomes.end() && achado->second == nome) {
        _nomes.erase(achado);
    }
    _corpos.erase(corpo);
}

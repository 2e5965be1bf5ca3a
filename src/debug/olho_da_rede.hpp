#pragma once

#include <functional>
#include <string>

#include "engine/core/node.hpp"

// The network probe of "--olhar": 12 s after it is added it prints what the
// client mirror under the current scene ("World/Espelho") holds (bodies,
// the client's own id, every mirrored body without a monster definition,
// the players among the world's children) and ends the process with code 0,
// also when there is no mirror. Its parent is the scene it looks in.
class OlhoDaRede final : public engine::Node {
public:
    static constexpr const char* NOME = "OlhoDaRede";
    static constexpr double ESPERA = 12.0;
    using Saida = std::function<void(const std::string&)>;

    // `saida` takes each line; by default the standard output.
    explicit OlhoDaRede(Saida saida = {});

private:
    void _process(double delta) override;
    void _olhar();

    Saida _saida;
    double _decorrido = 0.0;
    bool _feito = false;
};

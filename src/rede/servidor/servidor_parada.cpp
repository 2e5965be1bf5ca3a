// The dedicated server's clean stop: what the world holds in memory goes to
// the store before the process ends, and the exit code tells the operator
// whether all of it did.
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/time_of_day/time_of_day.hpp"

void Servidor::parar(const std::string& motivo) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    engine::Log::info("Servidor: parando (" + motivo + "); salvando os personagens e o mundo.");
    int salvos = 0;
    int perdidos = 0;
    for (int peer : peers_com_sessao()) {
        if (personagem_de(peer) < 0 || !_corpo(peer)) {
            continue;
        }
        // The save of a leaving character: retried once, and named when lost.
        if (_guardar_ao_sair(peer)) {
            ++salvos;
        } else {
            ++perdidos;
        }
    }
    TimeOfDay* relogio = TimeOfDay::de(*this);
    const bool hora = !_dedicado || !relogio || relogio->save_clock();
    if (perdidos > 0 || !hora) {
        engine::Log::error("Servidor: parado sem salvar tudo: " + std::to_string(perdidos) + " personagem(ns)" +
                           (hora ? "" : " e o horario do mundo") + " ficaram sem salvar.");
        tree->quit(1);
        return;
    }
    engine::Log::info("Servidor: parado; " + std::to_string(salvos) + " personagem(ns) e o mundo salvos.");
    tree->quit(0);
}

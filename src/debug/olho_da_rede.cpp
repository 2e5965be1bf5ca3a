/*
 * Adds up frame time until ESPERA, then writes one report through _saida and asks the tree to
 * quit. The report compares the mirror's bodies with the players placed directly under the world,
 * which shows what a client really has on screen.
 */
#include "src/debug/olho_da_rede.hpp"

#include <cstdio>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "src/core/character_class.hpp"
#include "src/core/const.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/rede.hpp"

OlhoDaRede::OlhoDaRede(Saida saida) : engine::Node(NOME), _saida(std::move(saida)) {
    // The wait goes on even if the tree is paused, so the process still ends.
    set_process_mode(ProcessMode::ALWAYS);
    if (!_saida) {
        _saida = [](const std::string& linha) {
            std::fputs((linha + "\n").c_str(), stdout);
            // Flushed line by line, so that a piped reader gets each one at once and none waits in
            // the buffer.
            std::fflush(stdout);
        };
    }
}

void OlhoDaRede::_process(double delta) {
    _decorrido += delta;
    if (_feito || _decorrido < ESPERA) {
        return;
    }
    // Set before the report, so that a frame still processed after quit() does not print it again.
    _feito = true;
    _olhar();
    if (engine::SceneTree* tree = get_tree()) {
        tree->quit(0);
    }
}

void OlhoDaRede::_olhar() {
    engine::Node* cena = get_parent();
    auto* espelho = cena ? dynamic_cast<Espelho*>(cena->get_node_or_null("World/Espelho")) : nullptr;
    if (!espelho) {
        _saida("OLHO: nao achei o espelho");
        return;
    }
    Rede* rede = Rede::de(*this);
    const int64_t meu = rede ? rede->meu_id : 0;
    _saida(engine::format_printf("OLHO: %d corpos, meu id = %d", {espelho->quantos(), meu}));
    for (const auto& [id, espelhado] : espelho->corpos()) {
        engine::Node* corpo = espelho->corpo_de(id);
        const auto* monstro = dynamic_cast<const Monster*>(corpo);
        // Leaves out ids without a node and monsters that have their definition. What remains is
        // players, monsters still lacking data, and other kinds of body.
        if (!corpo || (monstro && monstro->data)) {
            continue;
        }
        const auto* jogador = dynamic_cast<const Player*>(corpo);
        std::string classe = "nula";
        if (jogador && jogador->character_class_data) {
            const std::string& caminho = jogador->character_class_data->resource_path();
            // Keeps the file name only: "a/b/c.tres" becomes "c.tres". Without a slash, npos + 1
            // wraps to 0 and the whole path stays.
            classe = caminho.substr(caminho.find_last_of('/') + 1);
        }
        _saida(engine::format_printf("   sem data: id=%d  classe=%s  eh_meu=%s  grupo_player=%s",
                                     {id, classe, id == meu ? "true" : "false",
                                      corpo->is_in_group(Const::GROUP_PLAYER) ? "true" : "false"}));
    }
    // Counts direct children of World only; a player nested deeper is not included.
    int locais = 0;
    if (engine::Node* mundo = cena->get_node_or_null("World")) {
        for (engine::Node* filho : mundo->get_children()) {
            locais += dynamic_cast<Player*>(filho) ? 1 : 0;
        }
    }
    _saida(engine::format_printf("OLHO: jogadores locais no World = %d", {locais}));
}

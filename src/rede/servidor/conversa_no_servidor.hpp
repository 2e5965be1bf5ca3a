#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {
class Node;
class SceneTree;
}  // namespace engine
class NucleoSocial;

// The server's side of what players say and ask about each other: chat lines
// on the channels "local", "global", "privado" and "guild", speech heard
// within `Conversa::ALCANCE` cells, the owner's global announcement, the way
// into the administration chat commands, who-is answers and the account's
// friends list. Every line is cleaned by `Conversa::limpar` before anyone
// hears it; names are looked up in the world store's name index, so no line
// reads the characters table. Main thread only.
class ConversaNoServidor final {
public:
    static constexpr double DURACAO_ANUNCIO_GLOBAL = 15.0;
    static constexpr const char* SO_O_DONO = "Somente o dono do jogo pode enviar anúncios globais.";
    static constexpr const char* USO_DO_ANUNCIO = "Use /m texto do anúncio.";
    static constexpr const char* SEM_INVISIVEL = "Desative Invisible para conversar.";

    ConversaNoServidor(NucleoSocial& nucleo, engine::SceneTree& tree);
    ConversaNoServidor(const ConversaNoServidor&) = delete;
    ConversaNoServidor& operator=(const ConversaNoServidor&) = delete;

    // A "quem", "amigos" or "amigo_mudar" social request, with the fields'
    // defaults; false for any other kind.
    bool atender(int peer, const engine::Variant& pedido);

    // A chat line {"chat": channel, "texto", "destino"} from a peer with a
    // body, its request token already taken.
    void _chat(int peer, engine::Node& corpo, const engine::Variant& pedido);
    // A speech line (`falar`): it takes its own request token.
    void _atender_fala(int peer, const std::string& texto);
    void _quem_e(int peer, int64_t entidade);
    void _mandar_amigos(int peer, int64_t conta);
    void _mudar_amigo(int peer, int64_t conta, const std::string& nome, bool juntar);

private:
    void _anunciar(int peer, std::string_view bruto);
    void _recusar(int peer, const std::string& texto);
    // Peers with a body, in session order, and their bodies.
    std::vector<std::pair<int, engine::Node*>> _com_corpo() const;
    // Peers whose body is on `corpo`'s map within hearing range of it.
    std::vector<int> _perto_de(engine::Node& corpo) const;
    std::vector<int> _ouvintes(engine::Node& corpo, const std::string& canal, const std::string& destino,
                               int64_t guild);

    NucleoSocial& _nucleo;
    engine::SceneTree& _tree;
};

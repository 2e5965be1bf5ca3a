#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {
class Node;
}  // namespace engine

// What the server's trade and chat handlers ask of the server core: its
// sessions and their lookups, the entity ids, the request budget, the save
// record of a body, the way back to each peer, and the neighbours that answer
// for guilds and administration. The core implements it over its sessions,
// `Rede` and `Identidades`; tests hand in their own. Main thread only.
class NucleoSocial {
public:
    // An administration chat line as the command parser read it.
    struct Comando {
        bool e_comando = false;  // false: an ordinary chat line
        std::string erro;        // the parser's refusal, "" when it read a command
        engine::Variant pedido;  // the administration request it made
    };

    virtual ~NucleoSocial() = default;

    // Sessions, in session order, and what each holds (-1 when nothing).
    virtual std::vector<int> peers() const = 0;
    virtual int64_t conta_de(int peer) const = 0;
    virtual int64_t personagem_de(int peer) const = 0;
    // The peer's registered body; null when it has none.
    virtual engine::Node* corpo_do_peer(int peer) const = 0;
    // The first peer whose session holds the character; 0 when none.
    virtual int peer_de(int64_t personagem) const = 0;
    // The character of the session whose body has the entity id; 0 when none.
    virtual int64_t personagem_do_corpo(int64_t entidade) const = 0;
    // The character's body, or null when it is not in the world.
    virtual engine::Node* corpo_de_personagem(int64_t personagem) const = 0;

    // The character's name as the world store keeps it; "?" when there is
    // no such stored character.
    virtual std::string nome_de(int64_t personagem) = 0;

    // Entity ids: the live node of an id (null for none), and a body's id.
    virtual engine::Node* entidade(int64_t id) = 0;
    virtual int64_t id_de(engine::Node& corpo) = 0;

    // Takes one request token; false, taking nothing, when none is left.
    virtual bool pegar_ficha(int peer) = 0;
    // {"id", "corpo": the body's character record, "mapa", "casa", "level",
    // "xp"}: what the world store writes for a character in the world.
    virtual engine::Variant registro_de(int64_t personagem, engine::Node& corpo) = 0;

    // A social notice, a game event and any declared remote call to one peer.
    virtual void avisar(int peer, const engine::Variant& o_que) = 0;
    virtual void evento(int peer, const engine::Variant& evento) = 0;
    virtual void chamar(int peer, const std::string& nome, const engine::Variant& args) = 0;
    // The social notice {"o_que": "recado", "texto"}.
    void recado(int peer, const std::string& texto) { avisar(peer, {{"o_que", "recado"}, {"texto", texto}}); }

    // The character's guild; none outside a guild.
    virtual std::optional<int64_t> guild_de(int64_t personagem) = 0;
    // The administration: its reading of a chat line, and its answer to a
    // request from the peer.
    virtual Comando comando(const std::string& linha) = 0;
    virtual engine::Variant admin(int peer, const engine::Variant& pedido) = 0;
    // The owner account's e-mail (a deployment setting, lower case); "" when
    // the deployment names no owner.
    virtual std::string email_do_dono() const = 0;
};

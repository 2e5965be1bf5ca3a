#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "src/core/world_rules.hpp"

// The parties of the authority, as a global singleton: groups of players
// keyed by network peer, with invitations, a leader, recent-activity marks
// and the shared experience of a kill with a class-mix bonus. Nothing is
// saved; a peer's party ends when it leaves the world. On a client it keeps
// only the player's own party portrait and announces its changes (`mudou`).
//
// Refusals go back as "recado" notices; malformed or stale requests are
// ignored without an answer. A party never lives with fewer than two
// members. Main thread only.
class Parties final : public engine::Node {
public:
    static constexpr const char* NOME = "Parties";

    // What a party asks of a player's body.
    struct Ficha {
        bool vivo = false;
        std::string nome;
        std::string classe;
        int64_t level = 1;
        int64_t vida = 0;
        int64_t max = 0;
    };

    // What parties ask of the world around them: the transport's peers and
    // their bodies, notices to a peer, a body's sheet and its experience. The
    // game installs the network's room (`SalaDaRede`); a test hands in its
    // own. The sheet and the experience go through the body's components
    // unless a room says otherwise.
    class Sala {
    public:
        virtual ~Sala() = default;
        virtual std::vector<int> peers() const = 0;
        virtual engine::Node* corpo_de(int peer) const = 0;
        virtual void avisar(int peer, const engine::Variant& o_que) = 0;
        virtual Ficha ficha(engine::Node& corpo) const;
        virtual void gain_experience(engine::Node& corpo, int64_t amount);
    };

    // The body a network id names, or null: all an invitation needs of the ids.
    using EntidadePorId = std::function<engine::Node*(int64_t id)>;

    struct Convite {
        int lider = 0;
        int64_t ate = 0;  // monotonic ms
    };

    Parties();
    ~Parties() override;

    static Parties* de(const engine::Node& node);

    // Installs the room; null puts back the empty one, with no peers, that
    // a new party table starts with.
    void usar_sala(std::unique_ptr<Sala> sala);
    const Sala& sala() const { return *_sala_viva; }

    // The peer whose registered body is `body`; 0 for none, a null or a freed body.
    int peer_de(const engine::Node* body) const;
    // The leader of the peer's party; 0 without one.
    int lider_de(int peer) const;
    // On the authority, a player who dealt or took at least `party_min_damage` is active now.
    void registrar(const engine::Node* body, int64_t damage);
    // "party_convidar", "party_aceitar", "party_recusar", "party_sair" and
    // "party_expulsar" from `peer`; `entidade` finds the target of an invitation.
    void atender(int peer, const engine::Variant& pedido, const EntidadePorId& entidade);
    // Takes the peer out of every invitation and of its party.
    void sair(int peer);
    // Who shares a kill's experience: the killer alone without a party,
    // else the members in party order that pass every test.
    std::vector<engine::Node*> elegiveis(engine::Node* killer, engine::Node* monster);
    // Shares a kill's experience among the eligible members, carrying the
    // party's remainder and rotation to its next kill.
    void premiar(engine::Node* killer, engine::Node* monster, int64_t experience);
    // {"lider", "eu", "membros"}; {} without a party.
    engine::Variant retrato(int peer) const;
    // A "recado" to the peer.
    void aviso(int peer, const std::string& texto);

    // Client: keeps a new own-party portrait and emits `mudou` when it differs.
    void receber(const engine::Variant& estado);
    // Client: forgets the portrait and announces the empty one (the transport
    // closing, the return to the character list).
    void limpar_cliente();

    std::shared_ptr<const WorldRules> regras;

    // Server state, by peer.
    std::map<int, std::vector<int>> grupos;  // leader -> members, the leader first
    std::map<int, int> grupo_de;             // member -> leader
    std::map<int, Convite> convites;         // invited -> invitation
    std::map<int, int64_t> atividade;        // peer -> monotonic ms of its last qualifying damage

    // Client state.
    engine::Variant estado_cliente = engine::Variant::object();
    engine::Signal<const engine::Variant&> mudou;

private:
    void _enter_tree() override;

    const WorldRules& _regras() const;
    Sala& _sala() const;
    int64_t _agora_ms() const;
    bool _invisivel(const engine::Node* corpo) const;
    bool _ativo(int peer, int64_t agora) const;

    void _convidar(int peer, int lider, const engine::Variant& pedido, const EntidadePorId& entidade);
    void _aceitar(int peer);
    void _expulsar(int peer, int lider, const engine::Variant& pedido);
    void _dissolver(int lider);
    void _promover(int antigo, int novo);
    void _enviar_retratos(int lider);
    void _enviar_estado(int peer, const engine::Variant& estado);
    int _tamanho(int lider) const;
    std::string _texto_de_cheio();

    std::unique_ptr<Sala> _sala_viva;  // never null
    std::shared_ptr<const WorldRules> _padrao;  // until the tree's rules are known
    std::map<int, int64_t> _restos;   // leader -> remainder in hundredths
    std::map<int, int64_t> _rodizio;  // leader -> start of the next split's extra points
};

#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "src/core/tetos_de_ouro.hpp"

namespace engine {
class Node;
class SceneTree;
}  // namespace engine

class NucleoSocial;
class Persistencia;
class Player;

// What the administration asks of the server core beyond the sessions and
// lookups that trade and chat share (`NucleoSocial`): saving a peer's
// character, the open trades, the deferred disconnection, the world node and
// the core's clock and frame counters. Main thread only.
class NucleoAdmin {
public:
    virtual ~NucleoAdmin() = default;

    // Saves the character of the peer's body; false when it did not reach the store.
    virtual bool guardar(int peer) = 0;
    // Whether the character has an open trade, and closing it with both sides told.
    virtual bool em_troca(int64_t personagem) = 0;
    virtual void cancelar_troca(int64_t personagem) = 0;
    // Disconnects the peer at the end of this frame, after what was queued to it.
    virtual void desconectar_no_fim(int peer) = 0;
    // The node that holds the players' bodies.
    virtual engine::Node* mundo() const = 0;
    // Monotonic ms of the core's start.
    virtual int64_t inicio_ms() const = 0;
    // Entity records that replication would send now.
    virtual int64_t entidades() = 0;
    // The last frames' rate and the last frame's processing time.
    virtual double fps() const = 0;
    virtual double process_ms() const = 0;
};

// The server's authority over administration. Every administration request,
// from the panel or from a chat command, passes through `request`: the
// session, the request's shape, the permission (read from the account table
// at every request), the target, the open-trade guard, a confirmation token
// for the dangerous actions, the "BEGIN_" audit row before the action runs,
// a backup of the target, the economy journal's context "admin", the action,
// the save with rollback on failure, and the result row. Texts are fixed
// Portuguese, shown as they are.
//
// Bodies acted upon are the core's player bodies (`Player`); a session
// whose body is anything else has no administration. The marks of
// administration powers ("admin_invisible", "admin_god",
// "admin_ignore_aggro", "admin_speed_value", "admin_spawn") are node
// metadata, never saved. Made by the core on first use; it must not outlive
// the core or the tree. Main thread, between frames.
class AdminService final {
public:
    static constexpr int64_t MAX_LEVEL = 1000;
    static constexpr int64_t MAX_SPAWN = 100;
    static constexpr int64_t MAX_GOLD = TetosDeOuro::ADMINISTRACAO;
    static constexpr int64_t MAX_ADMIN_MONSTERS = 200;
    static constexpr int64_t CONFIRM_MS = 30000;
    static constexpr int64_t MAX_VALUE = 2000000000000000;
    static constexpr int64_t BAD_VALUE = -9223372036854775807;
    static constexpr std::size_t MAX_ENTRIES = 16;
    static constexpr std::size_t MAX_TEXT = 180;
    static constexpr int SPAWN_RINGS = 11;
    static constexpr int TELEPORT_RINGS = 4;
    static constexpr int REAPPEAR_RINGS = 8;
    static constexpr int MAX_RADIUS = 30;
    static constexpr int64_t MAX_PVP_SECONDS = 604800;
    static constexpr const char* MONSTER_FOLDER = "data/monsters/";

    static constexpr std::array<std::string_view, 25> ACTIONS = {
        "open",  "players", "inspect",      "logs",         "level",     "xp",           "gold",
        "heal",  "give",    "take",         "skill",        "reset_skills", "skull",     "pk_timer",
        "god",   "invisible", "ignore_aggro", "speed",      "teleport",  "goto",         "spawn",
        "kill",  "remove",  "world",        "kick"};

    static constexpr const char* NO_SESSION = "Sessão indisponível.";
    static constexpr const char* BAD_REQUEST = "Pedido inválido.";
    static constexpr const char* BAD_PARAMETER = "Parâmetro inválido.";
    static constexpr const char* TEXT_TOO_LONG = "Texto muito longo.";
    static constexpr const char* DENIED = "Acesso administrativo negado.";
    static constexpr const char* OFFLINE = "Personagem precisa estar online.";
    static constexpr const char* IN_TRADE = "Encerre a troca antes de alterar o personagem.";
    static constexpr const char* NOT_INTEGER = "Valor deve ser um inteiro.";
    static constexpr const char* SPAWN_RANGE = "Spawn permitido: 1–100 por operação.";
    static constexpr const char* CONFIRM = "Confirmar %s — %s — valor %s?";
    static constexpr const char* NO_TOKEN = "Não foi possível gerar a confirmação; operação cancelada.";
    static constexpr const char* AUDIT_FAILED = "Não foi possível gravar a auditoria; operação cancelada.";
    static constexpr const char* SAVE_FAILED = "Gravação falhou; alteração revertida.";
    static constexpr const char* AUDIT_WARNING = "Falha ao gravar resultado; consulte registro BEGIN.";
    static constexpr const char* OUT_OF_REACH = "Fora do alcance de inspeção.";
    static constexpr const char* NOTHING_TO_INSPECT = "Nenhuma entidade inspecionável nesse tile.";
    static constexpr const char* DONE = "Operação concluída.";

    AdminService(NucleoSocial& social, NucleoAdmin& nucleo, engine::SceneTree& tree);
    AdminService(const AdminService&) = delete;
    AdminService& operator=(const AdminService&) = delete;

    // The answer to one request of `peer`; the core adds "o_que": "admin".
    engine::Variant request(int peer, const engine::Variant& raw);
    // Forgets the peer's open confirmation (the peer left).
    void forget(int peer) { pending.erase(peer); }

    // The mutating actions, once the request frame accepted them. `target`
    // is null for the world actions.
    engine::Variant execute(int peer, Player& actor, Player* target, const std::string& action, int64_t n,
                            const engine::Variant& req);
    engine::Variant spawn(int peer, Player& actor, const engine::Variant& req, int64_t count);

    // Records.
    engine::Variant state(Player* body);
    engine::Variant dashboard(Player& actor);
    engine::Variant players(std::string_view query);
    engine::Variant inspect(Player& actor, const engine::Variant& req);
    engine::Variant items();
    engine::Variant monsters();
    engine::Variant regions();

    // The key's value when it is an integer within ±MAX_VALUE, `fallback`
    // when the key is missing, BAD_VALUE otherwise (a boolean or a text is
    // never an integer).
    static int64_t number(const engine::Variant& data, std::string_view key, int64_t fallback);
    static engine::Variant error(std::string_view message);

    // Peer -> {"token", "request", "until", "cid"}.
    std::map<int, engine::Variant> pending;

private:
    Player* _jogador_do_peer(int peer) const;
    int _peer_do_corpo(const engine::Node* corpo) const;
    std::string _nome(int peer);
    Player* _alvo(const std::string& texto);
    bool _perigosa(const std::string& action, int64_t n, Player* target, const engine::Variant& req) const;
    engine::Variant _confirmar(int peer, int64_t cid, const engine::Variant& cleaned, const std::string& action,
                               const std::string& alvo, int64_t n, const engine::Variant& raw);
    std::string _token() const;
    int64_t _agora_ms() const;
    double _agora_unix() const;
    engine::Node* _mapa_atual() const;
    std::string _caminho_do_mapa() const;
    Persistencia& _loja() const;

    // The action families.
    engine::Variant _level_ou_xp(Player& target, const std::string& action, const std::string& mode, int64_t n);
    engine::Variant _gold(Player& target, const std::string& mode, int64_t n);
    engine::Variant _heal(Player& target, const engine::Variant& req, int64_t n);
    engine::Variant _give_ou_take(Player& target, const std::string& action, const engine::Variant& req, int64_t n);
    engine::Variant _skill(Player& target, const engine::Variant& req, int64_t n);
    engine::Variant _reset_skills(Player& target);
    engine::Variant _pvp(Player& target, const std::string& action, const engine::Variant& req, int64_t n);
    engine::Variant _modo(int peer, Player& actor, const std::string& action, int64_t n);
    engine::Variant _teleport(Player& actor, Player& target, const engine::Variant& req);
    engine::Variant _kill_ou_remove(int peer, Player& actor, const std::string& action, const engine::Variant& req);
    engine::Variant _world(const engine::Variant& req, int64_t n);
    engine::Variant _kick(int peer, Player& target);
    void _fora_de_combate(int peer, Player& actor);

    NucleoSocial& _social;
    NucleoAdmin& _nucleo;
    engine::SceneTree& _tree;
};

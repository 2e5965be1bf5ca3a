#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {
class SceneTree;
}  // namespace engine
class GuildService;
class NucleoSocial;

// The server's side of guild play: it runs a peer's guild request against
// the guild rules as the peer's own character (never as a character the
// request names), answers "guild_result", sends a fresh "guild_state" to
// every online character whose view changed, puts the guild tag on the
// bodies concerned and tells the players around them, and pushes a member's
// entering and leaving the world to its guild mates. It journals every
// guild operation and every movement of a guild bank.
//
// A refusal is always followed by a fresh state for the requester, so the
// client's view never stays behind the server's. Nothing is kept here
// between requests: the rules hold the guilds, the core the sessions. Main
// thread only.
class GuildNoServidor final {
public:
    GuildNoServidor(NucleoSocial& nucleo, engine::SceneTree& tree);
    GuildNoServidor(const GuildNoServidor&) = delete;
    GuildNoServidor& operator=(const GuildNoServidor&) = delete;

    // Whether the social request kind is a guild request: "guild_state" and
    // every kind that begins with "guild_".
    static bool e_da_guild(std::string_view o_que) { return o_que.starts_with("guild_"); }

    // A guild request of the peer, whose session holds `character_id` in
    // the world; `action` is its "o_que".
    void _atender_guild(int peer, int64_t character_id, const std::string& action, const engine::Variant& request);
    // The peer's "guild_state", built for its character.
    void _mandar_estado_guild(int peer);
    // Puts the current tag on the bodies of the guild's members and of the
    // extras, sends each of their peers its state once, and gives the
    // players within sight of a changed body its name-plate details.
    void _atualizar_membros_guild(int64_t guild_id, const std::vector<int64_t>& extras = {});
    // After a character's body entered the world or its session ended.
    void _guild_presence_changed(int64_t character_id);

    // Character id in decimal → true for every session with a character
    // above 0 and a body.
    engine::Variant online() const;

private:
    void _tratar(int peer, int64_t character_id, const std::string& action, const engine::Variant& request);
    // The rule's answer; `alvo` is the character the request concerns
    // besides the requester, -1 when none.
    engine::Variant _regra(int peer, int64_t character_id, const std::string& action, const engine::Variant& request,
                           int64_t& alvo);
    // The member refresh; answers the peers that were sent a state.
    std::set<int> _refrescar(int64_t guild_id, const std::vector<int64_t>& extras);
    void _mandar_estado(int peer, int64_t character_id, const engine::Variant& online);
    GuildService& _guilds();

    NucleoSocial& _nucleo;
    engine::SceneTree& _tree;
};

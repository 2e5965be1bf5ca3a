#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "src/rede/guild_rules.hpp"

namespace engine {
class Clock;
class SceneTree;
}  // namespace engine
class Persistencia;

// The guild rules of the server: five member roles and what each may do
// (`GuildRules`, shared with the client), invitations that last a day,
// creation from stored level 30, names and tags, promotion, demotion,
// leadership transfer, leaving, removal, disbanding, the guild bank with its
// history, and the state a member's client is shown.
//
// The guilds live in the world store's table "guilds". The service keeps a
// copy of that table and an index from character to guild, so which guild
// and which tag cost no file access; every change is written to the store
// first, and the copy follows only when the write succeeded. A changing
// operation answers {"ok": true, "guild_id"} or {"ok": false, "error": a
// "GUILD_ERROR_" localisation key}.
//
// Guild ids are never given twice: the highest id of a disbanded guild is
// kept in the store's table "guild_ids", so journal rows keyed by guild id
// never mix two guilds. Gold is 64-bit throughout; a bank never passes
// `GOLD_MAX`. Main thread only.
class GuildService final : public engine::Node, public GuildRules {
public:
    // What the rules ask of the world store; the live one is the store's
    // guild data, gold transfers, character table and file layer, a test
    // hands in its own.
    class Store {
    public:
        virtual ~Store() = default;
        // The guild table after recovering an interrupted gold transfer;
        // empty when that failed.
        virtual engine::Variant guild_data() = 0;
        virtual bool salvar_guild_data(const engine::Variant& guilds) = 0;
        virtual bool recuperar_transacao_guild() = 0;
        // {"ok": true, "inventory", "guild"} or {"ok": false} with "error"
        // for the refusals the store names itself.
        virtual engine::Variant doar_gold_guild(int64_t guild_id, int64_t personagem_id,
                                                const engine::Variant& registro_atual, int64_t quantia) = 0;
        virtual engine::Variant retirar_gold_guild(int64_t guild_id, int64_t personagem_id,
                                                   const engine::Variant& registro_atual, int64_t quantia) = 0;
        // A stored character's row, a deleted one included; null when none.
        virtual engine::Variant personagem(int64_t personagem_id) = 0;
        // The file layer: a table by name ({} when never written), a whole
        // write, and whether the table is locked against writes.
        virtual engine::Variant ler(std::string_view tabela) = 0;
        virtual bool gravar(std::string_view tabela, const engine::Variant& dados) = 0;
        virtual bool travada(std::string_view tabela) const = 0;
        virtual int64_t agora() const = 0;  // Unix seconds
    };

    static constexpr std::string_view NAME = "GuildService";

    static constexpr int64_t INVITE_LIFETIME = 86400;
    static constexpr int64_t HISTORY_DAYS = 7;
    static constexpr std::size_t HISTORY_LIMIT = 60;

    static constexpr const char* TABLE = "guilds";
    // {"highest_disbanded": id}: the highest id of a guild that was disbanded.
    static constexpr const char* ID_TABLE = "guild_ids";

    explicit GuildService(std::unique_ptr<Store> store);
    ~GuildService() override;

    // The live store over the world store, its time from `relogio`; both
    // must outlive the service.
    static std::unique_ptr<Store> world_store(Persistencia& persistencia, const engine::Clock& relogio);
    // The tree's guild rules over the tree's world store; made and added as
    // a singleton on first use.
    static GuildService& of(engine::SceneTree& tree);

    // Reading.
    bool load_from_disk();
    bool loaded() const { return _loaded; }
    engine::Variant guilds();
    int64_t guild_for_character(int64_t character_id);
    std::string tag_for_character(int64_t character_id);
    // Every guild's bank, for the economy checkpoint's world total.
    std::vector<int64_t> guild_gold();
    // One guild's bank; 0 when there is no such guild.
    int64_t bank_gold(int64_t guild_id);
    // The guild's members in table order; none when there is no such guild.
    std::vector<int64_t> member_ids(int64_t guild_id);
    engine::Variant invitation_guilds(int64_t character_id);
    engine::Variant recent_history(const engine::Variant& guild);
    engine::Variant state_for(int64_t character_id, const engine::Variant& online = engine::Variant::object());

    // Changing.
    engine::Variant create(int64_t character_id, std::string_view name, std::string_view tag);
    engine::Variant invite(int64_t actor_id, int64_t target_id);
    engine::Variant accept(int64_t character_id, int64_t guild_id);
    engine::Variant decline(int64_t character_id, int64_t guild_id);
    engine::Variant leave(int64_t character_id);
    engine::Variant disband(int64_t character_id, bool confirmed);
    engine::Variant remove_member(int64_t actor_id, int64_t target_id);
    engine::Variant change_role(int64_t actor_id, int64_t target_id, bool promote);
    engine::Variant transfer_leadership(int64_t actor_id, int64_t target_id, bool confirmed);
    // `body` is a player body: its record comes from its `to_save` and its
    // backpack is its inventory component, which takes the gold the store
    // wrote.
    engine::Variant donate(int64_t character_id, engine::Node* body, int64_t amount);
    engine::Variant withdraw(int64_t character_id, engine::Node* body, int64_t amount);
    // How many expired invitations went, or -1 when their removal could not
    // be written. `now` -1 is the current Unix time.
    int64_t purge_expired_invitations(int64_t now = -1);

private:
    // Loads when not loaded; false while the store cannot be read, and then
    // nothing may be written over it.
    bool _pronto();
    // The key of the character's guild in the copy, "" without one.
    std::string _chave_de(int64_t character_id) const;
    // The refusal before a change of the actor's guild: the store not
    // ready, the actor in no guild, or the target (when given) not in it;
    // "" with `chave_da_guild` set otherwise.
    std::string _guild_de(int64_t actor_id, std::optional<int64_t> target_id, std::string& chave_da_guild);
    // The refusal before answering a guild's invitation: the store not
    // ready, or no such guild.
    std::string _guild_existe(int64_t guild_id);
    // Writes a changed deep copy; the copy follows only on success.
    engine::Variant _gravar(engine::Variant guilds, int64_t guild_id);
    engine::Variant _mover_ouro(bool doacao, int64_t character_id, engine::Node* body, int64_t amount);
    // The highest id of a disbanded guild; none while its table is locked.
    std::optional<int64_t> _maior_desfeita();
    // 0 when the mark cannot be trusted.
    int64_t _proximo_id(const engine::Variant& guilds);
    void _adotar(engine::Variant guilds);
    engine::Variant _membros(const engine::Variant& guild, int64_t quem_ve,
                             const engine::Variant& online) const;

    std::unique_ptr<Store> _store;
    engine::Variant _guilds_cache = engine::Variant::object();
    // Character id in decimal → guild id.
    std::map<std::string, int64_t, std::less<>> _character_guild;
    bool _loaded = false;
};

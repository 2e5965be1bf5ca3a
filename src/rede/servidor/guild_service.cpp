/*
 * Holds the guild rules over a cached table, `_guilds_cache`, with `_character_guild` as an index
 * from character to guild. A rule loads the table if needed, checks, changes a copy, and passes it
 * to `_gravar`, which saves before it replaces the cache; a refusal or a failed save therefore
 * leaves the cache as it was. Gold takes another road: the store writes both sides itself and the
 * table is read again afterwards. `state_for` turns the table into what one character may see,
 * using the same role checks as the rules. After a failed load, the next call that needs the table
 * tries again.
 */
#include "src/rede/servidor/guild_service.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/utf8.hpp"
#include "engine/os/os.hpp"
#include "src/core/salvavel.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/posses.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"

using engine::Variant;
using persistencia_texto::chave;
using persistencia_texto::decimal;
using persistencia_texto::minusculas;

namespace {

// In seconds, the unit of the store's `agora()`.
constexpr int64_t DIA = 86400;
// The field in the id table that holds the highest id among disbanded guilds; `disband` raises it
// and `_proximo_id` stays above it.
constexpr const char* MARCA = "highest_disbanded";
constexpr const char* SEM_NOME = "?";


// Changes a to z alone, so the bytes of accented and other multi-byte characters stay intact.
std::string maiusculas(std::string_view texto) {
    std::string saida(texto);
    for (char& c : saida) {
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return saida;
}

// The world store as the guild rules ask for it.
class LojaDoMundo final : public GuildService::Store {
public:
    // Both are kept as references, so the persistence and the clock must outlive the service that
    // owns this object.
    LojaDoMundo(Persistencia& persistencia, const engine::Clock& relogio)
        : _persistencia(persistencia), _relogio(relogio) {}

    Variant guild_data() override { return _persistencia.guild_data(); }
    bool salvar_guild_data(const Variant& guilds) override { return _persistencia.salvar_guild_data(guilds); }
    bool recuperar_transacao_guild() override { return _persistencia.recuperar_transacao_guild(); }
    Variant doar_gold_guild(int64_t guild_id, int64_t personagem_id, const Variant& registro_atual,
                            int64_t quantia) override {
        return _persistencia.doar_gold_guild(guild_id, personagem_id, registro_atual, quantia);
    }
    Variant retirar_gold_guild(int64_t guild_id, int64_t personagem_id, const Variant& registro_atual,
                               int64_t quantia) override {
        return _persistencia.retirar_gold_guild(guild_id, personagem_id, registro_atual, quantia);
    }
    Variant personagem(int64_t personagem_id) override {
        return Variant(_persistencia.registro_do_personagem(personagem_id));
    }
    Variant ler(std::string_view tabela) override { return Variant(_persistencia._ler(tabela)); }
    bool gravar(std::string_view tabela, const Variant& dados) override {
        return _persistencia._gravar(tabela, Persistencia::Tabela(dados));
    }
    bool travada(std::string_view tabela) const override { return _persistencia.travada(tabela); }
    int64_t agora() const override { return _relogio.unix_seconds(); }

private:
    Persistencia& _persistencia;
    const engine::Clock& _relogio;
};

// The two shapes of answer the rules give. `GuildNoServidor` branches on "ok", forwards "error" to
// the client and uses "guild_id" to choose whom to refresh.
Variant recusa(std::string_view erro) { return {{"ok", false}, {"error", std::string(erro)}}; }
Variant aceito(int64_t guild_id) { return {{"ok", true}, {"guild_id", guild_id}}; }

// The id of a guild: its key in the table, else the "id" it repeats.
int64_t id_da(const std::string& chave_da_guild, const Variant& guild) {
    // The key wins: a guild stored under "7" is guild 7 even when its "id" field says otherwise.
    return decimal(chave_da_guild).value_or(engine::read_int(guild, "id", 0));
}

// A member, an invitation or a stored character row under a decimal key.
const Variant* sob(const Variant& dict, std::string_view campo, std::string_view chave_do_registro) {
    // Null when either level is missing. The pointer leads into `dict` and is good only until that
    // entry is erased or the table replaced.
    const Variant* grupo = engine::field(dict, campo);
    return grupo ? engine::field(*grupo, chave_do_registro) : nullptr;
}

// Empty text for a character that is not a member, so comparing it with a role fails without a
// separate membership test.
std::string papel_de(const Variant& guild, int64_t character_id) {
    const Variant* membro = sob(guild, "members", chave(character_id));
    return membro ? engine::read_text(*membro, "role") : std::string();
}

// A stored character that can act and be named: present and not deleted.
const Variant* viva(const Variant& linha) {
    // The result points at the argument itself. A caller that uses it beyond one expression must
    // keep the row in a variable, as `create` does with `personagem`.
    return persistencia_texto::viva(linha) ? &linha : nullptr;
}

// Takes null as well, so the result of `viva` can be passed on directly; a missing row or an empty
// name becomes "?".
std::string nome_de(const Variant* linha) {
    const std::string nome = linha ? engine::read_text(*linha, "nome") : std::string();
    return nome.empty() ? SEM_NOME : nome;
}

bool expirado(const Variant& convite, int64_t agora) {
    const int64_t criado = engine::read_int(convite, "created_at", 0);
    // An invitation without a usable time counts as expired. The limit itself is already too late:
    // one that is exactly INVITE_LIFETIME seconds old has expired.
    return criado <= 0 || agora - criado >= GuildService::INVITE_LIFETIME;
}

// Removes the expired invitations of every guild; how many went.
int64_t remover_expirados(Variant& guilds, int64_t agora) {
    int64_t removidos = 0;
    for (auto& [_, guild] : guilds.items()) {
        // A guild entry or invitation list of the wrong type is passed over, not repaired.
        const auto achado = guild.is_object() ? guild.find("invitations") : guild.end();
        if (achado == guild.end() || !achado->is_object()) {
            continue;
        }
        Variant* convites = &*achado;
        for (auto it = convites->begin(); it != convites->end();) {
            if (expirado(*it, agora)) {
                // `erase` returns the entry after the one removed, so the iterator advances in the
                // other branch alone; advancing here too would skip an invitation.
                it = convites->erase(it);
                ++removidos;
            } else {
                ++it;
            }
        }
    }
    return removidos;
}

}  // namespace

// Nothing is read yet; the first call that needs the table loads it through `_pronto`.
GuildService::GuildService(std::unique_ptr<Store> store) : engine::Node(NAME), _store(std::move(store)) {}

GuildService::~GuildService() = default;

std::unique_ptr<GuildService::Store> GuildService::world_store(Persistencia& persistencia,
                                                              const engine::Clock& relogio) {
    return std::make_unique<LojaDoMundo>(persistencia, relogio);
}

// Creates the service on first use and hands it to the tree, so that later callers share one
// cache. Two instances would overwrite each other's saves.
GuildService& GuildService::of(engine::SceneTree& tree) {
    if (auto* achado = tree.get_singleton_as<GuildService>(NAME)) {
        return *achado;
    }
    Persistencia& persistencia = Persistencia::of(tree);
    return *tree.add_singleton(std::make_unique<GuildService>(world_store(persistencia, tree.os().clock())));
}

bool GuildService::load_from_disk() {
    // Recovery of a gold transfer comes before the read, so the table is not cached ahead of it.
    // If either step fails, the cache and the index keep what they had.
    if (!_store->recuperar_transacao_guild()) {
        return false;
    }
    Variant tabela = _store->guild_data();
    if (!tabela.is_object()) {
        return false;
    }
    _adotar(std::move(tabela));
    return true;
}

// Replaces the table and rebuilds the index together. Changing `_guilds_cache` membership by
// another way would leave `_character_guild` pointing at old guilds.
void GuildService::_adotar(Variant guilds) {
    _guilds_cache = std::move(guilds);
    _character_guild.clear();
    for (const auto& [chave_da_guild, guild] : _guilds_cache.items()) {
        const Variant* membros = engine::field(guild, "members");
        if (!membros || !membros->is_object()) {
            continue;
        }
        for (const auto& [membro, _] : membros->items()) {
            // The first guild in table order holds the character.
            _character_guild.emplace(membro, id_da(chave_da_guild, guild));
        }
    }
    _loaded = true;
}

// While loading fails this tries again on each call. Rules that write must stop when it answers
// false, or they would save a table built on nothing.
bool GuildService::_pronto() {
    if (!_loaded) {
        load_from_disk();
    }
    return _loaded;
}

Variant GuildService::guilds() {
    _pronto();
    return _guilds_cache;
}

// Reads the index without loading, so the caller must have gone through `_pronto` first. Empty
// text means no guild.
std::string GuildService::_chave_de(int64_t character_id) const {
    const auto it = _character_guild.find(chave(character_id));
    return it == _character_guild.end() ? std::string() : chave(it->second);
}

// 0 means no guild, and also that the table could not be loaded.
int64_t GuildService::guild_for_character(int64_t character_id) {
    _pronto();
    const auto it = _character_guild.find(chave(character_id));
    return it == _character_guild.end() ? 0 : it->second;
}

std::string GuildService::tag_for_character(int64_t character_id) {
    const int64_t id = guild_for_character(character_id);
    const Variant* guild = id > 0 ? engine::field(_guilds_cache, chave(id)) : nullptr;
    return guild ? engine::read_text(*guild, "tag") : std::string();
}

// One entry for each guild in table order, with 0 for a guild that has no gold recorded.
std::vector<int64_t> GuildService::guild_gold() {
    _pronto();
    std::vector<int64_t> ouro;
    for (const auto& [_, guild] : _guilds_cache.items()) {
        ouro.push_back(engine::read_int(guild, "gold", 0));
    }
    return ouro;
}

// An unknown guild reads as 0, just like an empty bank; `GuildNoServidor` relies on that when a
// guild is disbanded between its two readings.
int64_t GuildService::bank_gold(int64_t guild_id) {
    _pronto();
    const Variant* guild = guild_id > 0 ? engine::field(_guilds_cache, chave(guild_id)) : nullptr;
    return guild ? engine::read_int(*guild, "gold", 0) : 0;
}

std::vector<int64_t> GuildService::member_ids(int64_t guild_id) {
    _pronto();
    std::vector<int64_t> ids;
    const Variant* guild = guild_id > 0 ? engine::field(_guilds_cache, chave(guild_id)) : nullptr;
    const Variant* membros = guild ? engine::field(*guild, "members") : nullptr;
    if (!membros || !membros->is_object()) {
        return ids;
    }
    for (const auto& [chave_do_membro, _] : membros->items()) {
        // Keys that are not decimal numbers cannot name a character and are left out.
        if (const std::optional<int64_t> id = decimal(chave_do_membro)) {
            ids.push_back(*id);
        }
    }
    return ids;
}

// The common gate of rules where a member acts: returns the error, or empty text with the guild's
// key in `chave_da_guild`. When there is a target it must belong to the same guild: an actor in
// "7" with a target in "9", or in none, is refused.
std::string GuildService::_guild_de(int64_t actor_id, std::optional<int64_t> target_id, std::string& chave_da_guild) {
    if (!_pronto()) {
        return "GUILD_ERROR_SAVE";
    }
    chave_da_guild = _chave_de(actor_id);
    if (chave_da_guild.empty() || (target_id && _chave_de(*target_id) != chave_da_guild)) {
        return "GUILD_ERROR_NO_GUILD";
    }
    return "";
}

// The gate for someone who is not yet a member, who names the guild by id instead of being found
// through the index.
std::string GuildService::_guild_existe(int64_t guild_id) {
    if (!_pronto()) {
        return "GUILD_ERROR_SAVE";
    }
    return (guild_id > 0 && engine::field(_guilds_cache, chave(guild_id))) ? "" : "GUILD_ERROR_GONE";
}

Variant GuildService::_gravar(Variant guilds, int64_t guild_id) {
    // Saving comes first: were the copy adopted before, a failed save would leave the server
    // playing by a table that is not stored. `guild_id` goes into the answer and plays no part in
    // the save.
    if (!_store->salvar_guild_data(guilds)) {
        return recusa("GUILD_ERROR_SAVE");
    }
    _adotar(std::move(guilds));
    return aceito(guild_id);
}

std::optional<int64_t> GuildService::_maior_desfeita() {
    const Variant marca = _store->ler(ID_TABLE);
    // Reading is what finds a table unreadable and locks it.
    if (_store->travada(ID_TABLE)) {
        return std::nullopt;
    }
    // No mark yet, or a negative one, counts as 0, meaning no guild was disbanded. That differs
    // from nullopt, where the mark could not be read and no id may be given out.
    return std::max<int64_t>(0, engine::read_int(marca, MARCA, 0));
}

int64_t GuildService::_proximo_id(const Variant& guilds) {
    // An unreadable mark could hand out a disbanded guild's id again.
    const std::optional<int64_t> desfeita = _maior_desfeita();
    // If the table alone would offer 5 but guild 5 was disbanded, the mark is 5 and the new id
    // becomes 6. An unreadable mark gives 0, which `create` refuses as a save error.
    return desfeita ? std::max(Persistencia::_proximo_id(Persistencia::Tabela(guilds)), *desfeita + 1) : 0;
}

// Text checks come first, as they need neither the table nor the character. Name and tag must be
// unique across the guilds, and the founder becomes the leader and the first member.
Variant GuildService::create(int64_t character_id, std::string_view name, std::string_view tag) {
    if (std::string erro = validate_guild_name(name); !erro.empty()) {
        return recusa(erro);
    }
    if (std::string erro = validate_tag(tag); !erro.empty()) {
        return recusa(erro);
    }
    if (!_pronto()) {
        return recusa("GUILD_ERROR_SAVE");
    }
    if (!_chave_de(character_id).empty()) {
        return recusa("GUILD_ERROR_ALREADY_MEMBER");
    }
    const Variant personagem = _store->personagem(character_id);
    const Variant* linha = viva(personagem);
    if (!linha) {
        return recusa("GUILD_ERROR_CHARACTER_UNKNOWN");
    }
    // A stored character without a level counts as level 1.
    if (engine::read_int(*linha, "level", 1) < MIN_CREATE_LEVEL) {
        return recusa("GUILD_ERROR_CREATE_LEVEL");
    }
    const std::string limpo = clean_name(name);
    // Names are compared in lower case, so "Lobos" and "lobos" collide while the stored name keeps
    // its capitals. A tag is stored in capitals, so \"abc\" and \"ABC\" are the same tag and a
    // plain comparison is enough.
    const std::string nome_minusculo = minusculas(limpo);
    const std::string sigla = maiusculas(engine::utf8::trim(tag));
    Variant copia = _guilds_cache;
    for (const auto& [_, outra] : copia.items()) {
        if (minusculas(engine::read_text(outra, "name")) == nome_minusculo) {
            return recusa("GUILD_ERROR_NAME_TAKEN");
        }
        if (engine::read_text(outra, "tag") == sigla) {
            return recusa("GUILD_ERROR_TAG_TAKEN");
        }
    }
    const int64_t id = _proximo_id(copia);
    if (id <= 0) {
        return recusa("GUILD_ERROR_SAVE");
    }
    const int64_t agora = _store->agora();
    Variant membros = Variant::object();
    // The leader is recorded twice, as the member's role and in the guild's "leader" field;
    // `transfer_leadership` has to change both.
    membros[chave(character_id)] = {{"character_id", character_id}, {"role", ROLE_LEADER}, {"joined_at", agora}};
    copia[chave(id)] = {{"id", id},
                        {"name", limpo},
                        {"tag", sigla},
                        {"leader", character_id},
                        {"gold", 0},
                        {"created_at", agora},
                        {"members", std::move(membros)},
                        {"invitations", Variant::object()},
                        {"donations", Variant::array()}};
    return _gravar(std::move(copia), id);
}

Variant GuildService::invite(int64_t actor_id, int64_t target_id) {
    std::string chave_da_guild;
    if (std::string erro = _guild_de(actor_id, std::nullopt, chave_da_guild); !erro.empty()) {
        return recusa(erro);
    }
    Variant copia = _guilds_cache;
    Variant& guild = copia[chave_da_guild];
    // The role is checked before the target, so a member who may not invite gets the same answer
    // whatever character was named.
    if (!can_invite(papel_de(guild, actor_id))) {
        return recusa("GUILD_ERROR_PERMISSION");
    }
    if (target_id <= 0 || !viva(_store->personagem(target_id))) {
        return recusa("GUILD_ERROR_CHARACTER_UNKNOWN");
    }
    if (!_chave_de(target_id).empty()) {
        return recusa("GUILD_ERROR_ALREADY_MEMBER");
    }
    const int64_t agora = _store->agora();
    // Only a live invitation blocks a new one. An expired one still in the table is overwritten
    // below and its time starts again.
    if (const Variant* antigo = sob(guild, "invitations", chave(target_id)); antigo && !expirado(*antigo, agora)) {
        return recusa("GUILD_ERROR_INVITE_PENDING");
    }
    // A missing or wrongly typed list becomes an empty object first, since the invitation is
    // stored in it under the character's key.
    if (!guild["invitations"].is_object()) {
        guild["invitations"] = Variant::object();
    }
    guild["invitations"][chave(target_id)] = {
        {"character_id", target_id}, {"invited_by", actor_id}, {"created_at", agora}};
    return _gravar(std::move(copia), id_da(chave_da_guild, guild));
}

Variant GuildService::accept(int64_t character_id, int64_t guild_id) {
    if (std::string erro = _guild_existe(guild_id); !erro.empty()) {
        return recusa(erro);
    }
    const std::string chave_da_guild = chave(guild_id);
    Variant copia = _guilds_cache;
    // Membership is checked again here because the character may have founded or joined a guild
    // since it was invited.
    if (!_chave_de(character_id).empty()) {
        return recusa("GUILD_ERROR_ALREADY_MEMBER");
    }
    const int64_t agora = _store->agora();
    const std::string quem = chave(character_id);
    // Points into `copia` and is dead once the loop below has erased invitations, so it is tested
    // in full before that.
    const Variant* convite = sob(copia[chave_da_guild], "invitations", quem);
    if (!convite || expirado(*convite, agora)) {
        return recusa("GUILD_ERROR_INVITE_INVALID");
    }
    // Joining one guild ends the invitations of every other.
    for (auto& [_, guild] : copia.items()) {
        if (const auto convites = guild.is_object() ? guild.find("invitations") : guild.end();
            convites != guild.end() && convites->is_object()) {
            // Runs over the joined guild as well, which uses up the accepted invitation. Erasing a
            // key that is not there does nothing.
            convites->erase(quem);
        }
    }
    Variant& guild = copia[chave_da_guild];
    if (!guild["members"].is_object()) {
        guild["members"] = Variant::object();
    }
    guild["members"][quem] = {{"character_id", character_id}, {"role", ROLE_NEW}, {"joined_at", agora}};
    return _gravar(std::move(copia), guild_id);
}

Variant GuildService::decline(int64_t character_id, int64_t guild_id) {
    if (std::string erro = _guild_existe(guild_id); !erro.empty()) {
        return recusa(erro);
    }
    const std::string chave_da_guild = chave(guild_id);
    Variant copia = _guilds_cache;
    Variant& guild = copia[chave_da_guild];
    // An expired invitation still stored can be declined.
    if (!sob(guild, "invitations", chave(character_id))) {
        return recusa("GUILD_ERROR_INVITE_INVALID");
    }
    guild["invitations"].erase(chave(character_id));
    Variant resposta = _gravar(std::move(copia), guild_id);
    if (engine::read_bool(resposta, "ok")) {
        // A declined invitation changes nothing for the members of that guild. Without the id,
        // `GuildNoServidor` falls back on the character's own guild, or on the character alone.
        resposta.erase("guild_id");
    }
    return resposta;
}

Variant GuildService::leave(int64_t character_id) {
    std::string chave_da_guild;
    if (std::string erro = _guild_de(character_id, std::nullopt, chave_da_guild); !erro.empty()) {
        return recusa(erro);
    }
    Variant copia = _guilds_cache;
    Variant& guild = copia[chave_da_guild];
    // A leader who left would leave the guild without one; the ways out are handing over the
    // leadership or disbanding.
    if (papel_de(guild, character_id) == ROLE_LEADER) {
        return recusa("GUILD_ERROR_LEADER_CANNOT_LEAVE");
    }
    guild["members"].erase(chave(character_id));
    return _gravar(std::move(copia), id_da(chave_da_guild, guild));
}

Variant GuildService::disband(int64_t character_id, bool confirmed) {
    if (!confirmed) {
        return recusa("GUILD_ERROR_CONFIRM_DISBAND");
    }
    std::string chave_da_guild;
    if (std::string erro = _guild_de(character_id, std::nullopt, chave_da_guild); !erro.empty()) {
        return recusa(erro);
    }
    Variant copia = _guilds_cache;
    const Variant& guild = copia[chave_da_guild];
    if (papel_de(guild, character_id) != ROLE_LEADER) {
        return recusa("GUILD_ERROR_PERMISSION");
    }
    // The leader must be the last member, so nobody loses the guild through someone else's
    // decision.
    if (engine::read_dict(guild, "members").size() > 1) {
        return recusa("GUILD_ERROR_DISBAND_MEMBERS");
    }
    const int64_t id = id_da(chave_da_guild, guild);
    // The mark is written before the guild goes: a mark that cannot be
    // written keeps the guild, never frees its id for another.
    const std::optional<int64_t> desfeita = _maior_desfeita();
    // The mark moves upward only. With the mark at 3, disbanding guild 5 writes 5; with the mark
    // at 5, disbanding guild 2 writes nothing, since lowering it would free ids 3 to 5. If the
    // guild table then fails to save, the guild stays and the higher mark merely keeps later ids
    // above it.
    if (!desfeita || (id > *desfeita && !_store->gravar(ID_TABLE, Variant{{MARCA, id}}))) {
        return recusa("GUILD_ERROR_SAVE");
    }
    copia.erase(chave_da_guild);
    return _gravar(std::move(copia), id);
}

Variant GuildService::remove_member(int64_t actor_id, int64_t target_id) {
    std::string chave_da_guild;
    if (std::string erro = _guild_de(actor_id, target_id, chave_da_guild); !erro.empty()) {
        return recusa(erro);
    }
    Variant copia = _guilds_cache;
    Variant& guild = copia[chave_da_guild];
    // Removing oneself is refused whatever the role, as `leave` has its own rule for the leader.
    // Otherwise the actor's role must be allowed to manage the target's.
    if (actor_id == target_id || !can_manage(papel_de(guild, actor_id), papel_de(guild, target_id))) {
        return recusa("GUILD_ERROR_PERMISSION");
    }
    guild["members"].erase(chave(target_id));
    Variant resposta = _gravar(std::move(copia), id_da(chave_da_guild, guild));
    if (engine::read_bool(resposta, "ok")) {
        resposta["target_id"] = target_id;
    }
    return resposta;
}

Variant GuildService::change_role(int64_t actor_id, int64_t target_id, bool promote) {
    std::string chave_da_guild;
    if (std::string erro = _guild_de(actor_id, target_id, chave_da_guild); !erro.empty()) {
        return recusa(erro);
    }
    Variant copia = _guilds_cache;
    Variant& guild = copia[chave_da_guild];
    if (actor_id == target_id) {
        return recusa("GUILD_ERROR_PERMISSION");
    }
    std::string papel_novo;
    // Decides from the two roles and the direction whether the change is allowed, and writes the
    // resulting role to `papel_novo`, which is read only after an empty refusal.
    if (std::string erro = role_change_refusal(papel_de(guild, actor_id), papel_de(guild, target_id), promote,
                                               &papel_novo);
        !erro.empty()) {
        return recusa(erro);
    }
    Variant& membros = guild["members"];
    // This must run before the target gets its role below, or the loop would find the new vice
    // leader and demote that one too.
    if (papel_novo == ROLE_VICE) {
        // One vice leader: the one there steps down to administrator.
        for (auto& [_, membro] : membros.items()) {
            if (engine::read_text(membro, "role") == ROLE_VICE) {
                membro["role"] = ROLE_ADMIN;
            }
        }
    }
    membros[chave(target_id)]["role"] = papel_novo;
    return _gravar(std::move(copia), id_da(chave_da_guild, guild));
}

Variant GuildService::transfer_leadership(int64_t actor_id, int64_t target_id, bool confirmed) {
    if (!confirmed) {
        return recusa("GUILD_ERROR_CONFIRM_TRANSFER");
    }
    std::string chave_da_guild;
    if (std::string erro = _guild_de(actor_id, target_id, chave_da_guild); !erro.empty()) {
        return recusa(erro);
    }
    Variant copia = _guilds_cache;
    Variant& guild = copia[chave_da_guild];
    if (papel_de(guild, actor_id) != ROLE_LEADER || actor_id == target_id) {
        return recusa("GUILD_ERROR_PERMISSION");
    }
    Variant& membros = guild["members"];
    // The old leader becomes vice leader, so a third member holding that role has to step down
    // first. With A leading, B vice and C chosen, B becomes administrator, A vice and C leader. If
    // B is chosen, the role is free anyway. Doing this after A's change would demote A as well.
    if (papel_de(guild, target_id) != ROLE_VICE) {
        for (auto& [_, membro] : membros.items()) {
            if (engine::read_text(membro, "role") == ROLE_VICE) {
                membro["role"] = ROLE_ADMIN;
            }
        }
    }
    membros[chave(actor_id)]["role"] = ROLE_VICE;
    membros[chave(target_id)]["role"] = ROLE_LEADER;
    // Kept in step with the member's role: the rules judge by the role, while `state_for` sends
    // this field to the client.
    guild["leader"] = target_id;
    return _gravar(std::move(copia), id_da(chave_da_guild, guild));
}

Variant GuildService::donate(int64_t character_id, engine::Node* body, int64_t amount) {
    return _mover_ouro(true, character_id, body, amount);
}

Variant GuildService::withdraw(int64_t character_id, engine::Node* body, int64_t amount) {
    return _mover_ouro(false, character_id, body, amount);
}

Variant GuildService::_mover_ouro(bool doacao, int64_t character_id, engine::Node* body, int64_t amount) {
    const auto* registro = dynamic_cast<const Salvavel*>(body);
    InventoryComponent* mochila = componente_de<InventoryComponent>(body);
    // The body must offer both a record to save and a backpack. A donation is also limited by the
    // gold carried; a withdrawal is not compared with the bank here.
    if (amount <= 0 || !registro || !mochila || (doacao && amount > mochila->gold)) {
        return recusa("GUILD_ERROR_GOLD_AMOUNT");
    }
    std::string chave_da_guild;
    if (std::string erro = _guild_de(character_id, std::nullopt, chave_da_guild); !erro.empty()) {
        return recusa(erro);
    }
    // Donating is open to members of whatever role; taking gold out is the leader's alone.
    if (!doacao && papel_de(_guilds_cache[chave_da_guild], character_id) != ROLE_LEADER) {
        return recusa("GUILD_ERROR_PERMISSION");
    }
    const int64_t guild_id = id_da(chave_da_guild, _guilds_cache[chave_da_guild]);
    // The store's one journaled step is the save, and it works on the body's
    // record, never on the live body: the backpack changes only once the
    // transfer is committed, taking the gold the store wrote, so its next
    // save cannot undo the transfer on one side only. A refusal leaves the
    // live body untouched, so nothing is copied to put back.
    auto transferir = [&]() -> std::string {
        const Variant atual = registro->to_save();
        const Variant resultado = doacao ? _store->doar_gold_guild(guild_id, character_id, atual, amount)
                                         : _store->retirar_gold_guild(guild_id, character_id, atual, amount);
        // A store refusal without a text still has to give a non-empty error, because an empty
        // string from this lambda means success.
        if (!engine::read_bool(resultado, "ok")) {
            const std::string erro = engine::read_text(resultado, "error");
            return erro.empty() ? "GUILD_ERROR_SAVE" : erro;
        }
        mochila->from_save(engine::read_dict(resultado, "inventory"));
        return {};
    };
    if (std::string erro = Posses().salvar_ou_desfazer(transferir, {}, "GUILD_ERROR_SAVE"); !erro.empty()) {
        return recusa(erro);
    }
    // The store changed the guild table behind the cache, so it is read again. The answer is still
    // an acceptance when that fails, as the transfer is already committed.
    if (!load_from_disk()) {
        // A copy without the transfer must not be written over it later.
        _loaded = false;
    }
    return aceito(guild_id);
}

int64_t GuildService::purge_expired_invitations(int64_t now) {
    // A negative `now` means the store's clock; any other value is taken as the time itself.
    const int64_t agora = now < 0 ? _store->agora() : now;
    if (!_pronto()) {
        engine::Log::error("GuildService: could not persist expired invitation cleanup.");
        return -1;
    }
    Variant copia = _guilds_cache;
    const int64_t removidos = remover_expirados(copia, agora);
    // With nothing expired the save is skipped, which matters because `invitation_guilds` calls
    // this each time a state is built. The result is the number removed, 0 for none, or -1 when
    // the table could not be loaded or saved.
    if (removidos == 0) {
        return 0;
    }
    // The clean-up concerns no single guild, so 0 is passed as the id and just "ok" is read from
    // the answer.
    if (!engine::read_bool(_gravar(std::move(copia), 0), "ok")) {
        engine::Log::error("GuildService: could not persist expired invitation cleanup.");
        return -1;
    }
    return removidos;
}

Variant GuildService::invitation_guilds(int64_t character_id) {
    // The clean-up may replace `_guilds_cache`, so it has to finish before the loop below starts
    // walking the table.
    purge_expired_invitations();
    const int64_t agora = _store->agora();
    const std::string quem = chave(character_id);
    Variant lista = Variant::array();
    for (const auto& [chave_da_guild, guild] : _guilds_cache.items()) {
        const Variant* convite = sob(guild, "invitations", quem);
        // A purge that could not be written still hides what expired.
        if (!convite || expirado(*convite, agora)) {
            continue;
        }
        lista.push_back({{"guild_id", id_da(chave_da_guild, guild)},
                         {"name", engine::read_text(guild, "name")},
                         {"tag", engine::read_text(guild, "tag")},
                         {"invited_by", nome_de(viva(_store->personagem(engine::read_int(*convite, "invited_by", 0))))}});
    }
    return lista;
}

Variant GuildService::recent_history(const Variant& guild) {
    const int64_t desde = _store->agora() - HISTORY_DAYS * DIA;
    Variant recentes = Variant::array();
    for (const Variant& movimento : engine::read_array(guild, "donations")) {
        // The oldest moment of the window still counts, and an entry without a time reads as 0 and
        // falls out.
        if (engine::read_int(movimento, "created_at", 0) >= desde) {
            recentes.push_back(movimento);
        }
    }
    if (recentes.size() > HISTORY_LIMIT) {
        const auto demais = static_cast<std::ptrdiff_t>(recentes.size() - HISTORY_LIMIT);
        // Drops from the front: with three entries over the limit, the first three go. This keeps
        // the newest as long as the entries are stored oldest first.
        recentes.erase(recentes.begin(), recentes.begin() + demais);
    }
    return recentes;
}

Variant GuildService::_membros(const Variant& guild, int64_t quem_ve,
                               const Variant& online) const {
    const std::string papel_de_quem_ve = papel_de(guild, quem_ve);
    struct Linha {
        int rank;
        std::string nome_minusculo;
        Variant entrada;
    };
    std::vector<Linha> linhas;
    // Held in a local because the loop goes through `items()`, which refers to the object without
    // owning it.
    const Variant membros = engine::read_dict(guild, "members");
    for (const auto& [chave_do_membro, membro] : membros.items()) {
        const std::optional<int64_t> id = decimal(chave_do_membro);
        // A key that is not a number leaves this null, which is no living character, so the row is
        // skipped before `*id` is read. Members whose character was deleted are left out of the
        // list in the same way but stay in the table.
        const Variant personagem = id ? _store->personagem(*id) : Variant();
        const Variant* linha = viva(personagem);
        if (!linha) {
            continue;
        }
        const std::string papel = engine::read_text(membro, "role");
        // The same test that `remove_member` makes, so what the client offers agrees with what the
        // rule accepts. Promotion and demotion add the role check that `change_role` uses.
        const bool manejavel = *id != quem_ve && can_manage(papel_de_quem_ve, papel);
        const std::string nome = nome_de(linha);
        linhas.push_back({role_rank(papel), minusculas(nome),
                          {{"character_id", *id},
                           {"name", nome},
                           {"level", engine::read_int(*linha, "level", 1)},
                           {"class", engine::read_text(*linha, "classe")},
                           {"role", papel},
                           {"online", engine::read_bool(online, chave_do_membro)},
                           {"can_promote", manejavel && role_change_refusal(papel_de_quem_ve, papel, true).empty()},
                           {"can_demote", manejavel && role_change_refusal(papel_de_quem_ve, papel, false).empty()},
                           {"can_remove", manejavel},
                           {"can_transfer", papel_de_quem_ve == ROLE_LEADER && *id != quem_ve}}});
    }
    // Higher ranks come first, then names in lower case. Members equal in both keep their table
    // order, so the list does not shuffle between two states.
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
        return a.rank != b.rank ? a.rank > b.rank : a.nome_minusculo < b.nome_minusculo;
    });
    Variant lista = Variant::array();
    for (Linha& l : linhas) {
        lista.push_back(std::move(l.entrada));
    }
    return lista;
}

Variant GuildService::state_for(int64_t character_id, const Variant& online) {
    // Invitations are built first on purpose: that call loads the table, which `_chave_de` does
    // not do, and may replace it during the clean-up. A pointer to the guild taken earlier could
    // be left dangling.
    Variant estado = {{"guild", Variant::object()}, {"invitations", invitation_guilds(character_id)}};
    const std::string chave_da_guild = _chave_de(character_id);
    const Variant* guild = chave_da_guild.empty() ? nullptr : engine::field(_guilds_cache, chave_da_guild);
    if (!guild) {
        // Without a guild the answer keeps "guild" as an empty object, beside whatever invitations
        // there are.
        return estado;
    }
    const std::string papel = papel_de(*guild, character_id);
    Variant historico = Variant::array();
    for (const Variant& movimento : recent_history(*guild)) {
        // A deleted character keeps its name in the history.
        const Variant linha = _store->personagem(engine::read_int(movimento, "character_id", 0));
        // `viva` is left out here so that a deleted row still gives its name; a row that is no
        // longer stored at all shows as "?". An entry without a type is sent as a deposit.
        historico.push_back({{"name", nome_de(linha.is_object() ? &linha : nullptr)},
                             {"amount", engine::read_int(movimento, "amount", 0)},
                             {"created_at", engine::read_int(movimento, "created_at", 0)},
                             {"type", engine::read_text(movimento, "type", "deposit")}});
    }
    // The gold is -1 for a role that may not see the bank, which the client can tell from an empty
    // bank at 0. The permissions come from the viewer's role, so two members of one guild can
    // receive different states.
    estado["guild"] = {{"id", id_da(chave_da_guild, *guild)},
                       {"name", engine::read_text(*guild, "name")},
                       {"tag", engine::read_text(*guild, "tag")},
                       {"gold", can_view_bank(papel) ? engine::read_int(*guild, "gold", 0) : -1},
                       {"leader", engine::read_int(*guild, "leader", 0)},
                       {"role", papel},
                       {"permissions",
                        {{"invite", can_invite(papel)},
                         {"bank", can_view_bank(papel)},
                         {"history", can_view_history(papel)},
                         {"transfer", papel == ROLE_LEADER}}},
                       {"members", _membros(*guild, character_id, online)},
                       {"history", std::move(historico)}};
    return estado;
}

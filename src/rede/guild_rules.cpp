/*
 * Decides guild permissions by comparing role ranks, and checks names and tags after tidying them.
 * The role functions build on role_rank, where an unknown role is -1 and so fails the rank tests.
 * The validators return an empty string for acceptance or a refusal key.
 */
#include "src/rede/guild_rules.hpp"

#include <algorithm>

#include "engine/core/utf8.hpp"

namespace {

bool letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digito(char c) { return c >= '0' && c <= '9'; }
bool espaco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int GuildRules::role_rank(std::string_view role) {
    const auto it = std::find(ROLES.begin(), ROLES.end(), role);
    return it == ROLES.end() ? -1 : static_cast<int>(it - ROLES.begin());
}

bool GuildRules::can_manage(std::string_view actor_role, std::string_view target_role) {
    const int ator = role_rank(actor_role);
    const int alvo = role_rank(target_role);
    // The actor must be strictly above the target: a vice leader (3) manages an administrator (2),
    // but not another vice leader.
    return ator >= 2 && alvo >= 0 && alvo < ator;
}

std::string GuildRules::role_change_refusal(std::string_view actor_role, std::string_view target_role,
                                            bool promote, std::string* new_role) {
    if (!can_manage(actor_role, target_role)) {
        return "GUILD_ERROR_PERMISSION";
    }
    const bool lider = actor_role == ROLE_LEADER;
    const int novo = role_rank(target_role) + (promote ? 1 : -1);
    // A leader can raise members up to vice leader, others up to administrator at most. Demoting a
    // new member gives -1 and hits the same refusal.
    const int teto = lider ? role_rank(ROLE_VICE) : role_rank(ROLE_ADMIN);
    if (novo < 0 || novo > teto) {
        return "GUILD_ERROR_ROLE_LIMIT";
    }
    // An administrator (2) promoting a member (1) passes the ceiling with 2, but would create an
    // equal, so it is refused here.
    if (!lider && novo >= role_rank(actor_role)) {
        return "GUILD_ERROR_PERMISSION";
    }
    if (new_role) {
        *new_role = std::string(ROLES[static_cast<std::size_t>(novo)]);
    }
    return "";
}

std::string GuildRules::clean_name(std::string_view name) {
    std::string limpo;
    bool em_branco = false;
    for (const char c : engine::utf8::trim(name)) {
        if (espaco(c)) {
            em_branco = true;
            continue;
        }
        // A blank is written only once another character follows, so a run becomes one space and
        // none is left at the end.
        if (em_branco) {
            limpo += ' ';
            em_branco = false;
        }
        limpo += c;
    }
    return limpo;
}

std::string GuildRules::validate_guild_name(std::string_view name) {
    const std::string limpo = clean_name(name);
    const std::size_t n = engine::utf8::length(limpo);
    if (n < MIN_NAME_LENGTH || n > MAX_NAME_LENGTH) {
        return "GUILD_ERROR_NAME_LENGTH";
    }
    const auto permitido = [](char c) {
        return letra(c) || digito(c) || c == ' ' || c == '_' || c == '\'' || c == '-';
    };
    // front() needs a non-empty string, which the length check above ensures. Length counts
    // characters, but only ASCII letters pass here, so an accented name of valid length is still
    // refused.
    if (!(letra(limpo.front()) || digito(limpo.front())) || !std::all_of(limpo.begin(), limpo.end(), permitido)) {
        return "GUILD_ERROR_NAME_CHARS";
    }
    return "";
}

std::string GuildRules::validate_tag(std::string_view tag) {
    const std::string_view aparada = engine::utf8::trim(tag);
    // Size is in bytes, which equals characters once every byte is an ASCII letter.
    if (aparada.size() != TAG_LENGTH || !std::all_of(aparada.begin(), aparada.end(), letra)) {
        return "GUILD_ERROR_TAG_FORMAT";
    }
    return "";
}

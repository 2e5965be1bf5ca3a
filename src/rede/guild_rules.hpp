#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/core/tetos_de_ouro.hpp"

// The guild rules that both ends read: the five member roles and what each
// may do, and the shape of a guild's name and tag. The server decides with
// them; the client's guild window checks with the same ones before it sends,
// so what it offers never differs from what the server accepts.
struct GuildRules {
    static constexpr const char* ROLE_NEW = "new_member";
    static constexpr const char* ROLE_MEMBER = "member";
    static constexpr const char* ROLE_ADMIN = "administrator";
    static constexpr const char* ROLE_VICE = "vice_leader";
    static constexpr const char* ROLE_LEADER = "leader";
    // A role's rank is its position.
    static constexpr std::array<std::string_view, 5> ROLES = {ROLE_NEW, ROLE_MEMBER, ROLE_ADMIN, ROLE_VICE,
                                                              ROLE_LEADER};
    static constexpr std::array<std::string_view, 5> ROLE_LABELS = {
        "GUILD_ROLE_NEW", "GUILD_ROLE_MEMBER", "GUILD_ROLE_ADMIN", "GUILD_ROLE_VICE", "GUILD_ROLE_LEADER"};

    static constexpr int64_t MIN_CREATE_LEVEL = 30;  // stored level, not the live body's
    static constexpr std::size_t MIN_NAME_LENGTH = 3;
    static constexpr std::size_t MAX_NAME_LENGTH = 24;
    static constexpr std::size_t TAG_LENGTH = 3;
    static constexpr int64_t GOLD_MAX = TetosDeOuro::BANCO_DA_GUILD;

    static int role_rank(std::string_view role);  // -1 for an unknown text
    static bool can_invite(std::string_view role) { return role_rank(role) >= 2; }
    static bool can_view_bank(std::string_view role) { return role_rank(role) >= 3; }
    static bool can_withdraw(std::string_view role) { return role_rank(role) == 4; }
    static bool can_view_history(std::string_view role) { return role_rank(role) >= 0; }
    static bool can_manage(std::string_view actor_role, std::string_view target_role);
    // The refusal key of moving a member of `target_role` one rank up or
    // down by an actor of `actor_role`, "" when the rules allow it; the new
    // role goes to `new_role` then. Both the change and the member state's
    // buttons ask this.
    static std::string role_change_refusal(std::string_view actor_role, std::string_view target_role, bool promote,
                                           std::string* new_role = nullptr);
    // Trimmed, with every run of blanks inside made one blank.
    static std::string clean_name(std::string_view name);
    static std::string validate_guild_name(std::string_view name);  // "" or a refusal key
    static std::string validate_tag(std::string_view tag);
};

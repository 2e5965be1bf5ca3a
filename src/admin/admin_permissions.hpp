#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

class Persistencia;

// Who may run which administration action. Every account carries a role,
// the text field "admin_role" of its record in the world store's account
// table: exactly one of ROLES (case counts), anything else or nothing at all
// meaning "PLAYER". Roles are written by the operator (the owner's promotion
// apart) and take effect at the next check, since every check reads the
// table again; an unreadable table or a missing record gives "PLAYER", so
// every action is refused. Off the authority every account is a "PLAYER".
// The store rewrites whole tables, so a role edited by hand while the server
// runs can be lost to its next write: roles are edited with it stopped.
//
// The owner's promotion raises the account that signs in with a verified
// Google identity under the deployment's owner e-mail to "SUPER_ADMIN", and
// marks it "owner_bootstrap": once one account carries the mark, no other
// account is ever raised. An owner lowered by hand is raised again at its
// next sign-in. The address is the owner's whole proof, so the claims must
// come from a verifier that hands over verified addresses only.
//
// Static operations; the owner e-mail is process-wide. Main thread only.
class AdminPermissions final {
public:
    // In rank order, 0 to 4; "SUPER_ADMIN" has no right beyond "ADMIN".
    static constexpr std::array<std::string_view, 5> ROLES = {"PLAYER", "MODERATOR", "GAME_MASTER", "ADMIN",
                                                              "SUPER_ADMIN"};
    static constexpr std::array<std::string_view, 4> READ = {"open", "players", "inspect", "logs"};
    static constexpr std::array<std::string_view, 10> GM = {"teleport", "goto",  "heal",  "god",  "invisible",
                                                            "ignore_aggro", "speed", "spawn", "kill", "remove"};
    static constexpr std::string_view KICK = "kick";
    static constexpr const char* OWNER_ROLE = "SUPER_ADMIN";
    static constexpr const char* BOOTSTRAP_ACTION = "BOOTSTRAP_OWNER";

    AdminPermissions() = delete;

    // The deployment's owner e-mail (the address that also sends the global
    // announcements), kept trimmed and in lower case. Empty, as it starts,
    // means no deployment owner: nobody is promoted.
    static void set_owner_email(std::string_view email);
    static const std::string& owner_email() { return _owner_email; }

    // The role's position in ROLES; 0 for any other text.
    static int rank(std::string_view role);

    static std::string role(Persistencia& store, int64_t account);
    // The service refuses names it does not know itself: here any name
    // beyond the read, kick and game-master ones needs an "ADMIN".
    static bool allows(Persistencia& store, int64_t account, std::string_view action);

    // The owner's promotion, run after every verified Google sign-in with the
    // verifier's claims ("sub", "email"). True when nothing had to be done or
    // the promotion was stored; false when it could not be checked or stored
    // (the sign-in goes on either way). The "BOOTSTRAP_OWNER" audit row is
    // written before the role changes; when it cannot be written nothing
    // changes.
    static bool bootstrap_verified(Persistencia& store, int64_t account, const engine::Variant& claims);

private:
    // Process-wide by design: one deployment per process.
    static inline std::string _owner_email;
};

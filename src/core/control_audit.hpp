#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"

namespace engine {
class Node;
class Os;
}  // namespace engine

// The dedicated server's journal of the economy and of play sessions: gold
// and item movements, experience, deaths, trades, guild operations, logins,
// logouts and a periodic total of the world's gold. Rows are JSON lines in
// "mundo/controle-YYYY-MM-DD.jsonl" of the user data folder, named by the UTC
// date of each write; every row opens, appends and closes the file, so none
// waits in memory. Nothing is written outside the role SERVIDOR, nor before
// the server road hands the journal its platform with `ligar`.
//
// A caller that moves value opens a transaction context with `begin` and
// keeps the returned `Scope` while it works: every row written meanwhile
// carries the context, and the scope puts the previous context back when it
// ends, however the caller leaves (so an early return never leaks a context
// into later rows). Scopes nest.
//
// A character in the world has a journal session from `attach` to `logout`:
// its login, the baseline of both wallets, and from then on every change of
// its backpack and vault gold and of its backpack's item totals.
//
// A failed write is lost with a console error and never stops the operation
// that caused it. Static operations and process-wide state: one server, one
// journal. Main thread only.
class ControlAudit final {
public:
    static constexpr const char* PASTA = "mundo";
    static constexpr const char* MARCA_DA_SESSAO = "control_session";
    static constexpr const char* ERRO_AO_ABRIR = "Controle: nao foi possivel abrir o diario de auditoria.";
    static constexpr const char* ERRO_AO_GRAVAR = "Controle: falha ao persistir evento de auditoria.";

    // The context a `begin` replaced, put back when the scope ends. Moving a
    // scope hands the duty over; a moved-from scope restores nothing.
    class [[nodiscard]] Scope final {
    public:
        explicit Scope(engine::Variant anterior) : _anterior(std::move(anterior)) {}
        ~Scope();
        Scope(Scope&& outro) noexcept : _anterior(std::move(outro._anterior)), _ativo(outro._ativo) {
            outro._ativo = false;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;

        // A copy of the context this scope will put back.
        const engine::Variant& previous() const { return _anterior; }

    private:
        engine::Variant _anterior;
        bool _ativo = true;
    };

    // A character as the world store keeps it, for the economy checkpoint.
    struct StoredCharacter {
        std::string id;
        int64_t bag = 0;   // stored backpack gold
        int64_t bank = 0;  // stored vault gold
        bool deleted = false;
    };

    // A gold pile lying on the ground, for the economy checkpoint.
    struct GroundPile {
        int64_t quantity = 0;
        int64_t unsplit = 0;  // coins not yet split off into piles of their own
        bool replica = false;
        bool freeing = false;  // about to leave the world
    };

    // What the economy checkpoint reads of the world; the server core answers
    // it from the world store, its sessions, the guilds and the maps.
    class EconomySource {
    public:
        virtual ~EconomySource() = default;
        virtual std::vector<StoredCharacter> stored_characters() const = 0;
        // Character id and player body of every peer with a body and a
        // character in its session.
        virtual std::vector<std::pair<std::string, const engine::Node*>> live_characters() const = 0;
        virtual std::vector<int64_t> guild_gold() const = 0;
        virtual std::vector<GroundPile> ground_piles() const = 0;
    };

    static constexpr double CHECKPOINT_SECONDS = 60.0;

    ControlAudit() = delete;

    // The platform rows are written through (user data folder and clock);
    // null stops the journal. `os` must outlive its use here.
    static void ligar(engine::Os* os) { _os = os; }

    // "<boot id>-<n>": the boot id is 32 lowercase hexadecimal characters made
    // from 16 secure random bytes on the first call of the process; n counts
    // from 1.
    static std::string identifier();
    // Made on first use, like the identifiers' own.
    static const std::string& boot_id();

    // Makes {extra..., "origin", "transaction_id"} the current context.
    static Scope begin(std::string_view origin, const engine::Variant& extra = engine::Variant::object());
    static const engine::Variant& context() { return _context; }
    // The current context's "origin", else "unknown".
    static std::string origin();

    // One row: the context, the event over it, then "id", "server_boot" and
    // "time". False outside the dedicated server and on failure.
    static bool write(const engine::Variant& event);
    // A row about a player: the body's journal session under the event.
    // Nothing for a null body or one without a journal session (monsters,
    // solo players, client mirrors).
    static void player_event(const engine::Node* body, const engine::Variant& event);

    // Opens the journal session of a character that entered the world: the
    // "login" row, the "baseline" of the backpack's and the vault's gold, and
    // watchers on both wallets and the backpack's items for as long as the
    // body lives or the session lasts. Dedicated server and a body only. A
    // peer's session still open is closed first, so no login goes without
    // its logout.
    static void attach(engine::Node* body, std::string_view character_id, std::string_view account_id, int peer,
                       std::string_view ip);
    // Closes the peer's journal session with its "logout" row, whether the
    // character went back to the list or the connection was lost. Rows about
    // its body stop there.
    static void logout(int peer);
    // The peer's journal session; null when it has none.
    static const engine::Variant* session(int peer);

    // The "economy_checkpoint" row with all the gold in the world, at most
    // once every CHECKPOINT_SECONDS (the first call always runs). True when
    // it ran.
    static bool checkpoint(const EconomySource& world);
    // The total a checkpoint writes: stored holdings of characters not
    // deleted, live ones over them, guild gold and the piles on the ground.
    static int64_t world_gold(const EconomySource& world);

    // Today's journal file (UTC); empty without a platform.
    static std::filesystem::path day_file();

    // Forgets the context, the sessions (their watchers stop, writing no
    // logout) and the checkpoint time, keeping the boot id and the count, as
    // a fresh server run in the same process would (tests).
    static void _reiniciar();

private:
    // One open journal session: its record, the body it follows and the
    // watchers to drop when it closes.
    struct Sessao {
        engine::Variant dados;
        engine::WeakRef<engine::Node> corpo;
        std::vector<engine::Connection> vigias;
    };

    static double _agora();
    static void _vigiar(engine::Node& body, Sessao& sessao);

    // Process-wide by design: one server journal per process.
    static inline engine::Os* _os = nullptr;
    static inline engine::Variant _context = engine::Variant::object();
    static inline std::map<int, Sessao> _sessions;
    static inline std::string _boot_id;
    static inline uint64_t _sequence = 0;
    static inline double _last_checkpoint = 0.0;
};

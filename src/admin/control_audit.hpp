#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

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

    ControlAudit() = delete;

    // The platform rows are written through (user data folder and clock);
    // null stops the journal. `os` must outlive its use here.
    static void ligar(engine::Os* os) { _os = os; }

    // "<boot id>-<n>": the boot id is 32 lowercase hexadecimal characters made
    // from 16 secure random bytes on the first call of the process; n counts
    // from 1.
    static std::string identifier();
    static const std::string& boot_id() { return _boot_id; }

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

    // Today's journal file (UTC); empty without a platform.
    static std::filesystem::path day_file();

    // Forgets the context, the sessions and the checkpoint time, keeping the
    // boot id and the count, as a fresh server run in the same process would
    // (tests).
    static void _reiniciar();

private:
    static double _agora();

    // Process-wide by design: one server journal per process.
    static inline engine::Os* _os = nullptr;
    static inline engine::Variant _context = engine::Variant::object();
    static inline std::map<int, engine::Variant> _sessions;
    static inline std::string _boot_id;
    static inline uint64_t _sequence = 0;
    static inline double _last_checkpoint = 0.0;
};

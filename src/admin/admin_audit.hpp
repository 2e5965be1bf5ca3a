#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {
class Os;
}  // namespace engine

// The administration's own audit trail: one line for every administrative
// step, appended to "mundo/admin-audit.jsonl" beside the world store's
// tables. Each line is one compact JSON object with its keys (nested ones
// too) in ascending code-point order: "account_id", "action", "after",
// "before", "character_id", "target", "time" (UTC, YYYY-MM-DDTHH:MM:SS).
// The file is only ever appended to and never read back; the folder and the
// file are the server user's alone from their first byte.
//
// `recent` holds the rows this process wrote successfully, newest first, at
// most RECENT_MAX. A failed write answers false and leaves it unchanged; the
// callers decide what a failure costs.
//
// Static operations and process-wide state: one server, one audit trail.
// Main thread only.
class AdminAudit final {
public:
    static constexpr const char* PASTA = "mundo";
    static constexpr const char* ARQUIVO = "admin-audit.jsonl";
    static constexpr std::size_t RECENT_MAX = 100;
    static constexpr const char* ERRO_AO_GRAVAR = "Admin: falha ao gravar a auditoria.";

    AdminAudit() = delete;

    // The platform rows are written through (user data folder and clock);
    // null stops the trail. `os` must outlive its use here.
    static void ligar(engine::Os* os) { _os = os; }

    // Appends one row; true when it reached the file.
    static bool write(int64_t account, int64_t character, std::string_view action, std::string_view target,
                      const engine::Variant& before, const engine::Variant& after);

    static const std::deque<engine::Variant>& recent() { return _recent; }

    // The audit file; empty without a platform or a user data folder.
    static std::filesystem::path file();

    // Forgets `recent`, as a fresh server run in the same process would (tests).
    static void _reiniciar() { _recent.clear(); }

private:
    // Process-wide by design: one audit trail per process.
    static inline engine::Os* _os = nullptr;
    static inline std::deque<engine::Variant> _recent;
};

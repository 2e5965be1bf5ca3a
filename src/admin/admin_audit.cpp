#include "src/admin/admin_audit.hpp"

#include <array>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/os/clock.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"

using engine::Variant;

namespace {

// YYYY-MM-DDTHH:MM:SS
std::string hora_utc(const engine::DateTime& t) {
    std::array<char, 16> hora{};
    std::snprintf(hora.data(), hora.size(), "T%02d:%02d:%02d", t.hour, t.minute, t.second);
    return engine::Clock::date_text(t) + hora.data();
}

// A state as the row keeps it: a dictionary, whatever the caller handed.
nlohmann::json estado(const Variant& valor) {
    return valor.is_object() ? nlohmann::json(valor) : nlohmann::json::object();
}

}  // namespace

std::filesystem::path AdminAudit::file() {
    if (!_os) {
        return {};
    }
    const std::filesystem::path pasta = _os->user_data_dir();
    return pasta.empty() ? std::filesystem::path() : pasta / PASTA / ARQUIVO;
}

bool AdminAudit::write(int64_t account, int64_t character, std::string_view action, std::string_view target,
                       const Variant& before, const Variant& after) {
    // The trail names accounts and what was done to them: its folder and its
    // file are the server user's alone.
    const std::filesystem::path arquivo = file();
    std::string erro;
    if (arquivo.empty() || !engine::files::make_owner_only_dirs(arquivo.parent_path(), &erro)) {
        engine::Log::error(std::string(ERRO_AO_GRAVAR) + " (" + (erro.empty() ? "sem pasta de dados" : erro) + ")");
        return false;
    }
    // A sorted dictionary, nested ones included, so every line lists its
    // keys in code-point order.
    nlohmann::json linha = {
        {"time", hora_utc(_os->clock().utc_datetime())},
        {"account_id", account},
        {"character_id", character},
        {"action", std::string(action)},
        {"target", std::string(target)},
        {"before", estado(before)},
        {"after", estado(after)},
    };
    const std::string texto = linha.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!engine::files::append_owner_only(arquivo, texto, &erro)) {
        engine::Log::error(std::string(ERRO_AO_GRAVAR) + " (" + erro + ")");
        return false;
    }
    _recent.emplace_front(Variant(linha));
    while (_recent.size() > RECENT_MAX) {
        _recent.pop_back();
    }
    return true;
}

/*
 * Appends journal rows as one JSON object per line to a file per UTC day, and only when the
 * process runs in the server role. A row is layered: the current context, set by `begin` and put
 * back when its `Scope` ends, then the event, then the row's own id, boot id and time.
 * `player_event` adds the session data kept in the body's metadata between context and event.
 * Context, boot id and sequence are static state shared by all callers.
 */
#include "src/admin/control_audit.hpp"

#include <array>
#include <cstdio>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/crypto/secure_random.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"
#include "src/core/papel.hpp"

using engine::Variant;

namespace {

constexpr std::size_t BYTES_DO_BOOT = 16;

std::string hex(const std::string& bytes) {
    std::string texto;
    for (const char b : bytes) {
        std::array<char, 3> par{};
        // Goes through `unsigned char` because a negative `char` would sign-extend: byte 0xAB
        // would print as "ffffffab" and be cut to "ff" by the three-byte buffer.
        std::snprintf(par.data(), par.size(), "%02x", static_cast<unsigned>(static_cast<unsigned char>(b)));
        texto += par.data();
    }
    return texto;
}

// The journal holds players' addresses and account ids, so a new day file
// is made readable by the server's own user only.
bool criar_reservado(const std::filesystem::path& arquivo) {
    if (engine::files::exists(arquivo)) {
        return true;
    }
    // Appending nothing creates the file, so its permissions are narrowed before the first row
    // goes in.
    if (!engine::files::append(arquivo, "")) {
        return false;
    }
    std::error_code ec;
    std::filesystem::permissions(arquivo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    return true;
}

// The keys of `over` replace or join those of `base`.
void por_cima(Variant& base, const Variant& over) {
    if (!over.is_object()) {
        return;
    }
    for (const auto& [chave, valor] : over.items()) {
        base[chave] = valor;
    }
}

}  // namespace

ControlAudit::Scope::~Scope() {
    // Scopes must end in the reverse order of their opening, since each puts back the context it
    // saved.
    if (_ativo) {
        ControlAudit::_context = std::move(_anterior);
    }
}

std::string ControlAudit::identifier() {
    if (_boot_id.empty()) {
        std::optional<std::string> bytes = engine::secure_random_bytes(BYTES_DO_BOOT);
        if (!bytes) {
            // Not a secret, only the run's name: a generator failure must not stop the journal.
            engine::Log::error("Controle: sem bytes seguros para o boot id; usando o gerador comum.");
            bytes = std::string(BYTES_DO_BOOT, '\0');
            for (char& b : *bytes) {
                b = static_cast<char>(_os ? _os->rng().randi_range(0, 255) : 0);
            }
        }
        _boot_id = hex(*bytes);
    }
    // Transactions and rows draw from the same counter: if `begin` takes 7, the next row written
    // gets 8.
    ++_sequence;
    return _boot_id + "-" + std::to_string(_sequence);
}

ControlAudit::Scope ControlAudit::begin(std::string_view origin, const Variant& extra) {
    Scope anterior(_context);
    // The new context replaces the outer one instead of extending it; keys of the outer context
    // are absent until the scope ends.
    Variant novo = extra.is_object() ? extra : Variant::object();
    novo["origin"] = std::string(origin);
    novo["transaction_id"] = identifier();
    _context = std::move(novo);
    return anterior;
}

std::string ControlAudit::origin() {
    const std::string o = engine::read_text(_context, "origin");
    return o.empty() ? "unknown" : o;
}

double ControlAudit::_agora() { return _os ? _os->clock().unix_time() : 0.0; }

std::filesystem::path ControlAudit::day_file() {
    if (!_os) {
        return {};
    }
    const std::filesystem::path pasta = _os->user_data_dir();
    if (pasta.empty()) {
        return {};
    }
    return pasta / PASTA / ("controle-" + _os->clock().utc_date_text() + ".jsonl");
}

bool ControlAudit::write(const Variant& event) {
    if (Papel::atual() != Papel::Qual::SERVIDOR) {
        return false;
    }
    const std::filesystem::path arquivo = day_file();
    if (arquivo.empty() || !engine::files::make_dirs(arquivo.parent_path()) || !criar_reservado(arquivo)) {
        engine::Log::error(ERRO_AO_ABRIR);
        return false;
    }
    Variant linha = _context.is_object() ? _context : Variant::object();
    por_cima(linha, event);
    // Set after the merge so that an event cannot override them. `identifier()` must run before
    // `_boot_id` is read, because its first call fills it.
    linha["id"] = identifier();
    linha["server_boot"] = _boot_id;
    linha["time"] = _agora();
    std::string erro;
    if (!engine::files::append(arquivo, engine::dump_json(linha, false) + "\n", &erro)) {
        engine::Log::error(std::string(ERRO_AO_GRAVAR) + " (" + erro + ")");
        return false;
    }
    return true;
}

void ControlAudit::player_event(const engine::Node* body, const Variant& event) {
    if (!body || !body->has_meta(MARCA_DA_SESSAO)) {
        return;
    }
    Variant linha = body->get_meta(MARCA_DA_SESSAO);
    if (!linha.is_object()) {
        return;
    }
    por_cima(linha, event);
    write(linha);
}

void ControlAudit::_reiniciar() {
    // The boot id and sequence are kept, so ids go on counting instead of repeating.
    _context = Variant::object();
    _sessions.clear();
    _last_checkpoint = 0.0;
}

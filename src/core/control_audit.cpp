/*
 * Writes one JSON row per economic or session event. A session starts in attach, which marks the
 * body with its record and connects watchers to its wallets and backpack. Their signals end in
 * player_event, which lays the event over that record, and then in write, which lays the result
 * over the current context and appends it. The context, the open sessions and the id count are
 * static, so an open scope marks the rows written until it ends. The checkpoint works apart from
 * the watchers, adding up the gold an EconomySource reports.
 */
#include "src/core/control_audit.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/crypto/secure_random.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"
#include "src/core/item_data.hpp"
#include "src/core/papel.hpp"
#include "src/core/saturating.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/inventory_component.hpp"

using engine::Variant;

namespace {

constexpr std::size_t BYTES_DO_BOOT = 16;

// Gives two lowercase digits per byte. The cast to unsigned char comes first because a negative
// char would widen to ffffffaf, which the three-character buffer cuts to "ff" instead of "af".
std::string hex(const std::string& bytes) {
    std::string texto;
    for (const char b : bytes) {
        std::array<char, 3> par{};
        std::snprintf(par.data(), par.size(), "%02x", static_cast<unsigned>(static_cast<unsigned char>(b)));
        texto += par.data();
    }
    return texto;
}

// The keys of `over` replace or join those of `base`.
void por_cima(Variant& base, const Variant& over) {
    // Anything but an object leaves `base` as it was.
    if (!over.is_object()) {
        return;
    }
    for (const auto& [chave, valor] : over.items()) {
        base[chave] = valor;
    }
}

// Item id -> total in the backpack, in the order the ids first appear.
using Totais = std::vector<std::pair<std::string, int64_t>>;

// Stacks of one id are summed wherever they lie: slots with 3 potions, 1 sword and 4 potions give
// potion 7, then sword 1.
Totais totais_de(const InventoryComponent& mochila) {
    Totais totais;
    for (const ItemStack& s : mochila.slots()) {
        if (s.empty()) {
            continue;
        }
        const auto it = std::find_if(totais.begin(), totais.end(), [&s](const auto& t) { return t.first == s.item->id; });
        if (it == totais.end()) {
            totais.emplace_back(s.item->id, s.quantity);
        } else {
            it->second = saturating_add(it->second, s.quantity);
        }
    }
    return totais;
}

// An id not listed counts as 0, so a new item compares with 0 before, and one that is gone with 0
// after.
int64_t total_de(const Totais& totais, const std::string& id) {
    const auto it = std::find_if(totais.begin(), totais.end(), [&id](const auto& t) { return t.first == id; });
    return it == totais.end() ? 0 : it->second;
}

// What the watchers of one journal session last saw.
struct Saldo {
    int64_t bag = 0;
    int64_t bank = 0;
    Totais itens;
};

// A wallet of the body became `valor`: the "gold" row of the change, with the
// flow an administrator's action gives it and the other side of a trade.
void ouro_mudou(const engine::Node* corpo, const char* carteira, int64_t& visto, int64_t valor) {
    const int64_t antes = visto;
    // The seen value moves on before any return, so the next change is measured from here even
    // when this one writes no row.
    visto = valor;
    if (valor == antes || !corpo) {
        return;
    }
    // A fall from 100 to 70 gives before 100, after 70 and amount -30.
    Variant linha = {{"kind", "gold"},   {"currency", "gold"},
                     {"wallet", carteira}, {"before", antes},
                     {"after", valor},   {"amount", saturating_add(valor, -antes)},
                     {"origin", ControlAudit::origin()}};
    const Variant& contexto = ControlAudit::context();
    // Only an "admin" context adds a flow: a rise is "mint", a fall "sink". Other origins leave
    // the key out.
    if (engine::read_text(contexto, "origin") == "admin") {
        linha["flow"] = valor > antes ? "mint" : "sink";
    }
    const std::string eu = engine::read_text(corpo->get_meta(ControlAudit::MARCA_DA_SESSAO), "player_id");
    // Looks for a participant other than this body's own player; with several, the last one stays.
    for (const Variant& participante : engine::read_array(contexto, "participants")) {
        if (const std::optional<std::string> outro = engine::as_text(participante); outro && *outro != eu) {
            linha["related_player"] = *outro;
        }
    }
    ControlAudit::player_event(corpo, linha);
}

// The backpack changed: an "item" row for each id whose total moved, the ids
// still held first, then those that are gone. A stack moved between slots
// changes no total and writes nothing.
void itens_mudaram(const engine::Node* corpo, Saldo& saldo) {
    const InventoryComponent* mochila = componente_de<InventoryComponent>(corpo);
    if (!corpo || !mochila) {
        return;
    }
    Totais novos = totais_de(*mochila);
    Totais mudancas;
    // With 5 potions and 2 arrows before and 3 potions now, this loop yields potion -2 and the
    // next one arrow -2.
    for (const auto& [id, total] : novos) {
        if (const int64_t antes = total_de(saldo.itens, id); total != antes) {
            mudancas.emplace_back(id, saturating_add(total, -antes));
        }
    }
    for (const auto& [id, antes] : saldo.itens) {
        if (total_de(novos, id) == 0 && antes != 0) {
            mudancas.emplace_back(id, -antes);
        }
    }
    // The new totals become the baseline before the rows go out, so a row that fails to write is
    // not reported again with the next change.
    saldo.itens = std::move(novos);
    for (const auto& [id, diferenca] : mudancas) {
        ControlAudit::player_event(corpo, {{"kind", "item"},
                                           {"item_type", id},
                                           {"amount", diferenca},
                                           {"origin", ControlAudit::origin()},
                                           {"identity_coverage", "type_only"}});
    }
}

// A missing backpack or vault counts as 0.
int64_t ouro_vivo(const engine::Node* corpo) {
    const InventoryComponent* mochila = componente_de<InventoryComponent>(corpo);
    const BankComponent* cofre = componente_de<BankComponent>(corpo);
    return saturating_add(mochila ? mochila->gold : 0, cofre ? cofre->gold : 0);
}

}  // namespace

ControlAudit::Scope::~Scope() {
    // `begin` may move its scope out to the caller; without this flag the moved-from one would
    // restore a context as it dies, ending the new one at once. Each scope holds a whole snapshot,
    // so nested scopes must end in the reverse order of their opening.
    if (_ativo) {
        ControlAudit::_context = std::move(_anterior);
    }
}

const std::string& ControlAudit::boot_id() {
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
    return _boot_id;
}

// Rows, transactions and sessions draw from the same count, so gaps between row ids do not by
// themselves mean lost rows.
std::string ControlAudit::identifier() {
    const std::string& boot = boot_id();
    ++_sequence;
    return boot + "-" + std::to_string(_sequence);
}

ControlAudit::Scope ControlAudit::begin(std::string_view origin, const Variant& extra) {
    // The scope copies the context here, before the assignment below replaces it.
    Scope anterior(_context);
    Variant novo = extra.is_object() ? extra : Variant::object();
    // Set after `extra` is copied, so these two win over keys of the same name in it. Nothing is
    // inherited from the outer context.
    novo["origin"] = std::string(origin);
    novo["transaction_id"] = identifier();
    _context = std::move(novo);
    return anterior;
}

std::string ControlAudit::origin() {
    const std::string o = engine::read_text(_context, "origin");
    return o.empty() ? "unknown" : o;
}

// Unix time in seconds, or 0.0 without a platform.
double ControlAudit::_agora() { return _os ? _os->clock().unix_time() : 0.0; }

// The path is built anew on each call, so the first row after midnight UTC goes to the next day's
// file. It is also empty when the user data folder is, and `write` treats that as a failure to
// open.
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
    // The journal holds players' addresses and account ids: its folder and
    // its day files are the server user's alone from their first byte.
    const std::filesystem::path arquivo = day_file();
    if (arquivo.empty() || !engine::files::make_owner_only_dirs(arquivo.parent_path())) {
        engine::Log::error(ERRO_AO_ABRIR);
        return false;
    }
    // Later layers win: the context, then the event, then the three fields set below, so an event
    // cannot replace its row's id, boot or time.
    Variant linha = _context.is_object() ? _context : Variant::object();
    por_cima(linha, event);
    // Must run before `_boot_id` is read on the next line, because the first call in the process
    // is what fills it.
    linha["id"] = identifier();
    linha["server_boot"] = _boot_id;
    linha["time"] = _agora();
    std::string erro;
    if (!engine::files::append_owner_only(arquivo, engine::dump_json(linha, false) + "\n", &erro)) {
        engine::Log::error(std::string(ERRO_AO_GRAVAR) + " (" + erro + ")");
        return false;
    }
    return true;
}

void ControlAudit::player_event(const engine::Node* body, const Variant& event) {
    if (!body || !body->has_meta(MARCA_DA_SESSAO)) {
        return;
    }
    // A copy, so the event's keys do not enter the record kept on the body.
    Variant linha = body->get_meta(MARCA_DA_SESSAO);
    if (!linha.is_object()) {
        return;
    }
    por_cima(linha, event);
    write(linha);
}

void ControlAudit::attach(engine::Node* body, std::string_view character_id, std::string_view account_id, int peer,
                          std::string_view ip) {
    if (Papel::atual() != Papel::Qual::SERVIDOR || !body) {
        return;
    }
    if (_sessions.count(peer)) {
        logout(peer);
    }
    // A map reference stays valid while other peers come and go, so `_vigiar` can fill this same
    // entry.
    Sessao& sessao = _sessions[peer];
    sessao.dados = Variant{{"player_id", std::string(character_id)},
                           {"account_id", std::string(account_id)},
                           {"session_id", identifier()},
                           {"ip", std::string(ip)},
                           {"started", _agora()}};
    sessao.corpo = body;
    // The mark must be on the body before the first row, since player_event writes nothing without
    // it.
    body->set_meta(MARCA_DA_SESSAO, sessao.dados);
    player_event(body, {{"kind", "login"}, {"origin", "server_connection"}, {"client_version", nullptr}});
    // In a fresh process with no transaction begun and both wallets present, the session takes n =
    // 1, the login row 2, the bag baseline 3 and the bank baseline 4.
    _vigiar(*body, sessao);
}

// Reads the starting values, writes them as baselines and only then connects the watchers, so the
// first change is measured from the figure in the baseline row.
void ControlAudit::_vigiar(engine::Node& body, Sessao& sessao) {
    InventoryComponent* mochila = componente_de<InventoryComponent>(&body);
    BankComponent* cofre = componente_de<BankComponent>(&body);
    // Shared by the watchers connected below, so the balances outlive this call and last as long
    // as a watcher holds them.
    auto saldo = std::make_shared<Saldo>();
    saldo->bag = mochila ? mochila->gold : 0;
    saldo->bank = cofre ? cofre->gold : 0;
    saldo->itens = mochila ? totais_de(*mochila) : Totais{};
    // A wallet the body lacks has no baseline and no watcher: the journal
    // never invents one.
    const auto base = [&body](const char* carteira, int64_t ouro) {
        player_event(&body, {{"kind", "baseline"},
                             {"currency", "gold"},
                             {"wallet", carteira},
                             {"after", ouro},
                             {"origin", "saved_character"}});
    };
    if (mochila) {
        base("bag", saldo->bag);
    }
    if (cofre) {
        base("bank", saldo->bank);
    }

    // Weak, so the watchers do not keep the body alive; both handlers return when it comes back
    // null.
    const engine::WeakRef<engine::Node> corpo(&body);
    if (mochila) {
        sessao.vigias.push_back(mochila->gold_changed.connect(
            [corpo, saldo](int64_t valor) { ouro_mudou(corpo.get(), "bag", saldo->bag, valor); }, &body));
        sessao.vigias.push_back(mochila->changed.connect([corpo, saldo] { itens_mudaram(corpo.get(), *saldo); }, &body));
    }
    if (cofre) {
        sessao.vigias.push_back(cofre->gold_changed.connect(
            [corpo, saldo](int64_t valor) { ouro_mudou(corpo.get(), "bank", saldo->bank, valor); }, &body));
    }
}

void ControlAudit::logout(int peer) {
    const auto it = _sessions.find(peer);
    if (it == _sessions.end()) {
        return;
    }
    // Taken out of the map first, so the peer already has no session while the rest is closed.
    Sessao sessao = std::move(it->second);
    _sessions.erase(it);
    for (const engine::Connection& vigia : sessao.vigias) {
        vigia.disconnect();
    }
    if (engine::Node* corpo = sessao.corpo.get()) {
        corpo->remove_meta(MARCA_DA_SESSAO);
    }
    // Built from the session record and not through player_event, which would write nothing now
    // that the mark is gone. The row is therefore attempted even when the body no longer exists.
    Variant linha = sessao.dados;
    linha["kind"] = "logout";
    linha["origin"] = "server_disconnect";
    // Started at 1000 and closed at 1090 gives 90; a clock set back to 990 gives 0, not -10.
    linha["duration"] = std::max(0.0, _agora() - engine::read_real(sessao.dados, "started", _agora()));
    write(linha);
}

// The pointer leads into the map, so it must not be kept past the end of that session by logout, a
// new attach for the peer or `_reiniciar`.
const Variant* ControlAudit::session(int peer) {
    const auto it = _sessions.find(peer);
    return it == _sessions.end() ? nullptr : &it->second.dados;
}

int64_t ControlAudit::world_gold(const EconomySource& world) {
    std::map<std::string, int64_t> posses;
    for (const StoredCharacter& c : world.stored_characters()) {
        if (!c.deleted) {
            posses[c.id] = saturating_add(c.bag, c.bank);
        }
    }
    // Replaces the stored sum and does not add to it: 500 stored and 550 on the live body count as
    // 550. A null body leaves the stored figure in place.
    for (const auto& [id, corpo] : world.live_characters()) {
        if (corpo) {
            posses[id] = ouro_vivo(corpo);
        }
    }
    int64_t total = 0;
    for (const auto& [id, ouro] : posses) {
        total = saturating_add(total, ouro);
    }
    for (const int64_t ouro : world.guild_gold()) {
        total = saturating_add(total, ouro);
    }
    // A pile of 100 with 250 still unsplit counts as 350.
    for (const GroundPile& pilha : world.ground_piles()) {
        if (!pilha.replica && !pilha.freeing) {
            total = saturating_add(total, saturating_add(pilha.quantity, pilha.unsplit));
        }
    }
    return total;
}

bool ControlAudit::checkpoint(const EconomySource& world) {
    if (Papel::atual() != Papel::Qual::SERVIDOR) {
        return false;
    }
    const double agora = _agora();
    const double passou = agora - _last_checkpoint;
    // A clock set back must not hold the checkpoint off until it catches up.
    if (_last_checkpoint > 0.0 && passou >= 0.0 && passou < CHECKPOINT_SECONDS) {
        return false;
    }
    // Moves on before the write, so a failed row also waits for the next interval. After a
    // checkpoint at 1000, a call at 1030 returns false, while one at 1060 or at 940 runs.
    _last_checkpoint = agora;
    write({{"kind", "economy_checkpoint"},
           {"currency", "gold"},
           {"actual_total", world_gold(world)},
           {"origin", "authoritative_server"},
           {"boot_id", boot_id()}});
    return true;
}

void ControlAudit::_reiniciar() {
    for (auto& [peer, sessao] : _sessions) {
        for (const engine::Connection& vigia : sessao.vigias) {
            vigia.disconnect();
        }
    }
    _context = Variant::object();
    _sessions.clear();
    // Zero marks that no checkpoint has run, so the next call is not held back.
    _last_checkpoint = 0.0;
}

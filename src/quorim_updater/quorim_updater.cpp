/*
 * Finds newer game content through a signed manifest, downloads the pack it names, verifies it,
 * stores it and mounts it. Construction can first mount the pack of an earlier install, after
 * checking its stored manifest, signature and digest again. A check is a chain of callbacks, from
 * manifest to signature to pack, with one transfer at a time that _process polls. The manifest
 * bytes, signature and parsed manifest are kept in members between those steps, and _finish clears
 * them, records the outcome and emits it. Later calls to start_check replay that outcome until
 * retry_check asks for a new one.
 */
#include "src/quorim_updater/quorim_updater.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/crypto/base64.hpp"
#include "engine/crypto/digest.hpp"
#include "engine/crypto/rsa_signature.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/os.hpp"
#include "src/quorim_updater/http_update_fetcher.hpp"

#ifndef QUORIM_APP_VERSION
// A build can define each of these macros itself. The value must be a string literal, and the
// download prefixes form one literal separated by semicolons.
#define QUORIM_APP_VERSION "0.1.0"
#endif
#ifndef QUORIM_UPDATE_MANIFEST_URL
#define QUORIM_UPDATE_MANIFEST_URL ""
#endif
#ifndef QUORIM_UPDATE_SIGNATURE_URL
#define QUORIM_UPDATE_SIGNATURE_URL ""
#endif
#ifndef QUORIM_UPDATE_DOWNLOAD_PREFIXES
#define QUORIM_UPDATE_DOWNLOAD_PREFIXES ""
#endif
#ifndef QUORIM_UPDATE_PUBLIC_KEY
#define QUORIM_UPDATE_PUBLIC_KEY ""
#endif

namespace {

constexpr std::string_view ESPACOS = " \t\r\n\v\f";

// The result is a view into the caller's text and must not outlive it. Text made only of blanks
// gives an empty view.
std::string_view aparar(std::string_view s) {
    const std::size_t a = s.find_first_not_of(ESPACOS);
    if (a == std::string_view::npos) {
        return {};
    }
    return s.substr(a, s.find_last_not_of(ESPACOS) - a + 1);
}

bool comeca_com(std::string_view s, std::string_view prefixo) {
    return s.size() >= prefixo.size() && s.compare(0, prefixo.size(), prefixo) == 0;
}

bool termina_com(std::string_view s, std::string_view fim) {
    return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

// A digest in lower case (the manifest may give either case).
std::string minusculas(std::string s) {
    // Mapping A to F is enough for hex digits and does not depend on the locale. Digests are later
    // compared as plain text, so both sides must use the same case.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c; });
    return s;
}

// Either case passes here because minusculas folds the digest before it is compared.
bool hex64(std::string_view s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// The three parts of a version, leading zeros dropped, so that parts of any
// length compare as whole numbers without overflowing.
std::vector<std::string_view> partes(std::string_view versao) {
    // The parts are views into `versao`, so the text behind it must live as long as the result.
    std::vector<std::string_view> p;
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t ponto = versao.find('.', inicio);
        std::string_view parte = versao.substr(inicio, ponto == std::string_view::npos ? ponto : ponto - inicio);
        // An empty part makes the whole version unreadable, which covers "1..2" and a trailing dot
        // as in "1.2.".
        if (parte.empty() || !std::all_of(parte.begin(), parte.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return {};
        }
        // The last digit stays, so "000" becomes "0" and not an empty part, and "01.2.0" equals
        // "1.2.0".
        while (parte.size() > 1 && parte.front() == '0') {
            parte.remove_prefix(1);
        }
        p.push_back(parte);
        if (ponto == std::string_view::npos) {
            break;
        }
        inicio = ponto + 1;
    }
    return p.size() == 3 ? p : std::vector<std::string_view>{};
}

std::string texto_de(const engine::Variant& manifesto, std::string_view chave) {
    return engine::read_text(manifesto, chave);
}

// The key is built in as the Base64 of its SubjectPublicKeyInfo, on one line.
std::string pem_da_chave(std::string_view base64) {
    if (base64.empty()) {
        return {};
    }
    std::string pem = "-----BEGIN PUBLIC KEY-----\n";
    // PEM bodies are wrapped at 64 characters a line. A key of 392 characters becomes six full
    // lines and a last one of 8.
    for (std::size_t i = 0; i < base64.size(); i += 64) {
        pem += std::string(base64.substr(i, 64)) + "\n";
    }
    return pem + "-----END PUBLIC KEY-----\n";
}

// Splits at semicolons, trims each item and drops blank ones, so "a; ;b" gives "a" and "b". An
// empty list of prefixes makes _download_allowed refuse every address.
std::vector<std::string> lista(std::string_view texto) {
    std::vector<std::string> itens;
    while (!texto.empty()) {
        const std::size_t fim = texto.find(';');
        const std::string_view item = aparar(texto.substr(0, fim));
        if (!item.empty()) {
            itens.emplace_back(item);
        }
        if (fim == std::string_view::npos) {
            break;
        }
        texto.remove_prefix(fim + 1);
    }
    return itens;
}

}  // namespace

QuorimUpdater::Options QuorimUpdater::Options::deployment(const engine::Os& os) {
    Options o;
    o.manifest_url = QUORIM_UPDATE_MANIFEST_URL;
    o.signature_url = QUORIM_UPDATE_SIGNATURE_URL;
    o.allowed_download_prefixes = lista(QUORIM_UPDATE_DOWNLOAD_PREFIXES);
    o.public_key_pem = pem_da_chave(QUORIM_UPDATE_PUBLIC_KEY);
    o.app_version = QUORIM_APP_VERSION;
    const std::filesystem::path dados = os.user_data_dir();
    // An unknown user data directory stays empty rather than turning into a path relative to the
    // working directory. The constructor then skips the cached pack.
    o.update_dir = dados.empty() ? dados : dados / UPDATE_DIR;
    return o;
}

// A null fetcher or file layer is replaced by the real one. `options` has been moved from by then,
// so the fetcher takes its CA file from _options, which must therefore be declared before _fetcher
// in the class. The cached pack is mounted in the body, once the members it uses exist.
QuorimUpdater::QuorimUpdater(Options options, engine::GameFs& game_fs, std::unique_ptr<UpdateFetcher> fetcher,
                             std::unique_ptr<engine::DurableFiles> files)
    : engine::Node(NOME),
      _options(std::move(options)),
      _game_fs(game_fs),
      _fetcher(fetcher ? std::move(fetcher) : std::make_unique<HttpUpdateFetcher>(_options.ca_file)),
      _files(files ? std::move(files) : std::make_unique<engine::DurableFiles>()) {
    if (_options.mount_cached_pack && !_options.update_dir.empty()) {
        _load_cached_pack_before_game_resources();
    }
}

QuorimUpdater::~QuorimUpdater() {
    // The callbacks of a transfer capture `this`, so a transfer still running is cancelled before
    // the object goes away.
    if (_transfer != 0) {
        _fetcher->cancel(_transfer);
    }
}

QuorimUpdater* QuorimUpdater::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<QuorimUpdater>(NOME) : nullptr;
}

// Versions, the manifest and the gates.

bool QuorimUpdater::_valid_version(std::string_view version) {
    return !partes(version).empty();
}

// Returns -1, 0 or 1. A version that cannot be read on either side compares as equal, so callers
// that need a real answer must validate first.
int QuorimUpdater::_version_compare(std::string_view left, std::string_view right) {
    const auto a = partes(left);
    const auto b = partes(right);
    if (a.empty() || b.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // Without leading zeros the longer number is the larger one. For "1.10.0" against "1.9.0"
        // the second part has two digits against one, so the left side is newer, though plain text
        // order would say the opposite.
        if (a[i].size() != b[i].size()) {
            return a[i].size() < b[i].size() ? -1 : 1;
        }
        if (const int c = a[i].compare(b[i]); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

// Checks the shape of a manifest before any of its values are used. The pack's address is left to
// _download_allowed, which is asked only when a download is needed.
bool QuorimUpdater::_manifest_valid(const engine::Variant& manifest) {
    if (!manifest.is_object()) {
        return false;
    }
    const engine::Variant* schema = engine::field(manifest, "schema");
    if (!schema || !schema->is_number_integer() || engine::as_int(*schema) != 1) {
        return false;
    }
    // Only an explicit false refuses the manifest. A missing field, or one that is not a boolean,
    // passes.
    if (const engine::Variant* required = engine::field(manifest, "required");
        required && required->is_boolean() && !engine::as_bool(*required).value_or(true)) {
        return false;
    }
    // With all four versions checked here, later comparisons of manifest versions cannot fall into
    // the equal answer for unreadable text.
    for (const char* chave : {"app_version", "minimum_app_version", "content_version", "minimum_content_version"}) {
        const engine::Variant* v = engine::field(manifest, chave);
        if (!v || !v->is_string() || !_valid_version(engine::as_text(*v).value_or(""))) {
            return false;
        }
    }
    const engine::Variant* content = engine::field(manifest, "content");
    if (!content || !content->is_object()) {
        return false;
    }
    const engine::Variant* tamanho = engine::field(*content, "size_bytes");
    const engine::Variant* digest = engine::field(*content, "sha256");
    if (!tamanho || !tamanho->is_number_integer() || !digest || !digest->is_string()) {
        return false;
    }
    // The size must lie between 1 and MAX_PACK_BYTES. _on_pack later holds the downloaded file to
    // exactly this number.
    const int64_t n = engine::as_int(*tamanho).value_or(0);
    return n >= 1 && n <= MAX_PACK_BYTES && hex64(engine::as_text(*digest).value_or(""));
}

// The minimum is enforced only when the manifest also gives an address for the new app. An app
// exactly at the minimum passes; 0.1.0 against a minimum of 0.2.0 does not.
bool QuorimUpdater::_app_update_required(std::string_view minimum_app_version, std::string_view download_url) const {
    return !download_url.empty() && _version_compare(_options.app_version, minimum_app_version) < 0;
}

// The signature covers the manifest's exact bytes, so callers must pass the text as received or
// stored, not JSON written out again after parsing.
bool QuorimUpdater::_verify_signature(std::string_view manifest, std::string_view signature) const {
    return !manifest.empty() && !signature.empty() &&
           engine::rsa_sha256_verify(_options.public_key_pem, manifest, signature);
}

// The newer of the mounted content and the content built into the app. On a tie the built-in
// version is returned, which _on_signature relies on to tell the two cases apart.
std::string QuorimUpdater::_current_content_version() const {
    return _version_compare(_active_content_version, BAKED_CONTENT_VERSION) > 0 ? _active_content_version
                                                                                 : std::string(BAKED_CONTENT_VERSION);
}

// The version becomes part of a file name, as in "content-1.2.3.pck", so it must have passed
// _valid_version, which admits only digits and dots. _cleanup_cached_packs recognises packs by
// this same pattern, so the two must change together.
std::filesystem::path QuorimUpdater::_versioned_pack(std::string_view version) const {
    return _path("content-" + std::string(version) + ".pck");
}

bool QuorimUpdater::_download_allowed(std::string_view url) const {
    if (!comeca_com(url, "https://")) {
        return false;
    }
    // A prefix ends at the host's "/", so "https://host.other/" never
    // passes for "https://host/".
    return std::any_of(_options.allowed_download_prefixes.begin(), _options.allowed_download_prefixes.end(),
                       [url](const std::string& p) {
                           return comeca_com(p, "https://") && termina_com(p, "/") && p.size() > 9 &&
                                  comeca_com(url, p);
                       });
}

// The mount at construction.

void QuorimUpdater::_load_cached_pack_before_game_resources() {
    const auto caminho_manifesto = _path(ACTIVE_MANIFEST);
    const auto caminho_assinatura = _path(ACTIVE_SIGNATURE);
    // Without both files there is no installed pack to speak of, and the method returns without
    // removing anything.
    if (!_files->exists(caminho_manifesto) || !_files->exists(caminho_assinatura)) {
        return;
    }
    const std::optional<std::string> manifesto = _files->read(caminho_manifesto);
    const std::optional<std::string> assinatura_texto = _files->read(caminho_assinatura);
    if (!manifesto || !assinatura_texto || manifesto->size() > MAX_MANIFEST_BYTES ||
        assinatura_texto->size() > MAX_SIGNATURE_BYTES) {
        _clear_cached_pack();
        return;
    }
    // Trimming removes the newline that _commit_staged_pack writes after the Base64. The signature
    // is checked before the JSON is parsed, so no field is read from bytes that fail it.
    const std::optional<std::string> assinatura = engine::base64_decode(aparar(*assinatura_texto));
    if (!assinatura || !_verify_signature(*manifesto, *assinatura)) {
        _clear_cached_pack();
        return;
    }
    const std::optional<engine::Variant> lido = engine::parse_json(*manifesto);
    if (!lido || !_manifest_valid(*lido)) {
        _clear_cached_pack();
        return;
    }
    // Both values outlive the clearing below. When the manifest cannot be fetched later,
    // _on_manifest uses them to block an app already known to be too old and to give its download
    // address.
    _cached_app_update_url = texto_de(*lido, "app_download_url");
    _cached_app_too_old = _app_update_required(texto_de(*lido, "minimum_app_version"), _cached_app_update_url);
    if (_cached_app_too_old) {
        _clear_cached_pack();
        return;
    }
    const std::string versao = texto_de(*lido, "content_version");
    // A pack older than the built-in content is dropped, as after an app update that ships newer
    // content. An equal version is still mounted.
    if (_version_compare(versao, BAKED_CONTENT_VERSION) < 0) {
        _clear_cached_pack();
        return;
    }
    // The versioned name is preferred and the fixed one is the fallback. The file may exist under
    // neither name, so it is tested again before hashing.
    std::filesystem::path pacote = _versioned_pack(versao);
    if (!_files->exists(pacote)) {
        pacote = _path(ACTIVE_PACK);
    }
    const std::string esperado = minusculas(texto_de(engine::read_dict(*lido, "content"), "sha256"));
    const std::optional<std::string> digest =
        _files->exists(pacote) ? engine::sha256_file_hex(pacote, HASH_PIECE_BYTES) : std::nullopt;
    // The order matters: the pack is mounted only once its digest matches the signed manifest.
    if (!digest || *digest != esperado || !_game_fs.mount_pack(pacote)) {
        _clear_cached_pack();
        return;
    }
    // The version is recorded only after the mount succeeded, and the cleanup spares the file that
    // is now mounted.
    _active_content_version = versao;
    _cleanup_cached_packs(pacote.filename().string());
}

void QuorimUpdater::_clear_cached_pack() {
    // The manifest and signature go before the packs, so an interruption leaves packs without a
    // manifest rather than a manifest without its pack.
    _files->remove(_path(ACTIVE_MANIFEST));
    _files->remove(_path(ACTIVE_SIGNATURE));
    _cleanup_cached_packs("");
    _active_content_version = std::string(NO_CONTENT_VERSION);
}

void QuorimUpdater::_cleanup_cached_packs(const std::string& keep) {
    for (const std::string& nome : engine::files::list_dir(_options.update_dir)) {
        const bool pacote = nome == ACTIVE_PACK || (comeca_com(nome, "content-") && termina_com(nome, ".pck"));
        if (pacote && nome != keep) {
            _files->remove(_path(nome));
        }
    }
}

// The check.

void QuorimUpdater::start_check() {
    // A call during a running check starts nothing; its caller learns the result from the same
    // update_finished signal.
    if (_check_in_progress) {
        return;
    }
    // A finished check is answered from the stored result, before this call returns and without
    // any transfer.
    if (_checked_this_process) {
        update_finished.emit(_last_outcome, _last_message_key, _last_may_continue, _last_app_url);
        return;
    }
    _check_in_progress = true;
    // Inside a tree the check is deferred, so start_check returns before the first status is
    // emitted. Without a tree it runs at once, and a transfer that cannot start may report its end
    // before the call returns. The flag set above already holds off further calls meanwhile.
    if (engine::SceneTree* tree = get_tree()) {
        tree->call_deferred([this] { _run_check(); }, this);
    } else {
        _run_check();
    }
}

void QuorimUpdater::retry_check() {
    if (_check_in_progress) {
        return;
    }
    // Clearing this flag makes start_check run a whole new check instead of replaying the last
    // result.
    _checked_this_process = false;
    start_check();
}

void QuorimUpdater::_process(double) {
    if (_transfer == 0) {
        set_process(false);
        return;
    }
    // Progress is read before polling because a poll can complete the transfer, whose callback
    // resets _transfer and may begin the next one.
    if (_downloading) {
        if (const auto p = _fetcher->progress(_transfer)) {
            status_changed.emit("UPDATER_DOWNLOADING", p->received, p->total);
        }
    }
    _fetcher->poll();
}

void QuorimUpdater::_fetch(UpdateFetch fetch, UpdateFetcher::Done done) {
    fetch.max_redirects = MAX_REDIRECTS;
    // `done` is passed as a copy because it is still needed below when the transfer does not
    // start.
    _transfer = _fetcher->start(fetch, done);
    if (_transfer == 0) {
        done(false, "");  // a transfer that cannot start fails as one that broke
        return;
    }
    set_process(true);
}

void QuorimUpdater::_run_check() {
    status_changed.emit("UPDATER_CHECKING", 0, 0);
    UpdateFetch f;
    f.url = _options.manifest_url;
    f.max_body = MAX_MANIFEST_BYTES;
    f.timeout_ms = _options.timeout_ms;
    _fetch(f, [this](bool ok, const std::string& body) { _on_manifest(ok, body); });
}

void QuorimUpdater::_on_manifest(bool ok, const std::string& body) {
    // Each callback clears the finished transfer first, since the next _fetch stores a new id here
    // and the destructor would otherwise cancel one that has ended.
    _transfer = 0;
    if (!ok) {
        // With no manifest to go by, the stored one decides: an app it found too old stays
        // blocked, and any other failure can be retried.
        if (_cached_app_too_old) {
            _finish(Outcome::BLOCKED, "UPDATER_APP_UPDATE_REQUIRED", _cached_app_update_url);
        } else {
            _finish(Outcome::RETRYABLE, "UPDATER_CHECK_UNAVAILABLE");
        }
        return;
    }
    // The raw text is kept because the signature is checked against it and the install stores it
    // unchanged.
    _manifest_bytes = body;
    UpdateFetch f;
    f.url = _options.signature_url;
    f.max_body = MAX_SIGNATURE_BYTES;
    f.timeout_ms = _options.timeout_ms;
    _fetch(f, [this](bool sig_ok, const std::string& sig) { _on_signature(sig_ok, sig); });
}

void QuorimUpdater::_on_signature(bool ok, const std::string& body) {
    _transfer = 0;
    // Unlike a missing manifest, a missing signature blocks: it gets the same answer as one that
    // does not match.
    if (!ok) {
        _finish(Outcome::BLOCKED, "UPDATER_SIGNATURE_INVALID");
        return;
    }
    const std::optional<std::string> assinatura = engine::base64_decode(aparar(body));
    if (!assinatura || !_verify_signature(_manifest_bytes, *assinatura)) {
        _finish(Outcome::BLOCKED, "UPDATER_SIGNATURE_INVALID");
        return;
    }
    // Kept in decoded form; _commit_staged_pack encodes it again when it writes the file.
    _raw_signature = *assinatura;
    const std::optional<engine::Variant> lido = engine::parse_json(_manifest_bytes);
    if (!lido || !_manifest_valid(*lido)) {
        _finish(Outcome::BLOCKED, "UPDATER_MANIFEST_INVALID");
        return;
    }
    _manifest = *lido;
    const std::string endereco_app = texto_de(_manifest, "app_download_url");
    if (_app_update_required(texto_de(_manifest, "minimum_app_version"), endereco_app)) {
        _finish(Outcome::BLOCKED, "UPDATER_APP_UPDATE_REQUIRED", endereco_app);
        return;
    }
    const std::string versao = texto_de(_manifest, "content_version");
    const std::string instalada = _current_content_version();
    // An offer below the installed content is harmless when that content came with the app:
    // built-in 1.4.0 against an offered 1.3.0 counts as current. If 1.4.0 came from a downloaded
    // pack, the same offer is rejected as a downgrade.
    if (_version_compare(versao, instalada) < 0) {
        if (instalada == BAKED_CONTENT_VERSION) {
            _finish(Outcome::READY, "UPDATER_CURRENT");
        } else {
            _finish(Outcome::BLOCKED, "UPDATER_DOWNGRADE_REJECTED");
        }
        return;
    }
    // Only a manifest at odds with itself stops here: the minimum is held
    // against the offered content, not the installed one.
    if (_version_compare(versao, texto_de(_manifest, "minimum_content_version")) < 0) {
        _finish(Outcome::BLOCKED, "UPDATER_CONTENT_UPDATE_REQUIRED");
        return;
    }
    if (_version_compare(versao, instalada) == 0) {
        _finish(Outcome::READY, "UPDATER_CURRENT");
        return;
    }
    const engine::Variant content = engine::read_dict(_manifest, "content");
    const std::string url = texto_de(content, "url");
    if (!_download_allowed(url)) {
        _finish(Outcome::BLOCKED, "UPDATER_MANIFEST_INVALID");
        return;
    }
    const int64_t tamanho = engine::read_int(content, "size_bytes");
    status_changed.emit("UPDATER_DOWNLOADING", 0, tamanho);
    // The directory must exist before the transfer starts, because the body is written straight to
    // a file inside it.
    if (!_files->make_dirs(_options.update_dir)) {
        _finish(Outcome::RETRYABLE, "UPDATER_DOWNLOAD_FAILED");
        return;
    }
    UpdateFetch f;
    f.url = url;
    // This is the general ceiling for packs, not the size in the manifest; _on_pack compares the
    // exact size afterwards.
    f.max_body = static_cast<std::size_t>(MAX_PACK_BYTES);
    // However long a large pack takes on a slow line, it fails only when
    // the bytes stop coming.
    f.stall_ms = _options.stall_ms;
    f.body_file = _path(STAGING_PACK);
    // Set before _fetch, which can call _on_pack at once when the transfer does not start. Set
    // afterwards, it would stay true with no download running.
    _downloading = true;
    _fetch(f, [this](bool pack_ok, const std::string&) { _on_pack(pack_ok); });
}

void QuorimUpdater::_on_pack(bool ok) {
    _transfer = 0;
    _downloading = false;
    if (!ok) {
        _finish(Outcome::RETRYABLE, "UPDATER_DOWNLOAD_FAILED");
        return;
    }
    const engine::Variant content = engine::read_dict(_manifest, "content");
    const int64_t tamanho = engine::read_int(content, "size_bytes");
    status_changed.emit("UPDATER_VERIFYING", tamanho, tamanho);
    const auto staging = _path(STAGING_PACK);
    std::error_code falha;
    // The size is compared first because it is cheap and spares hashing a truncated file. The
    // error code form reports a missing file as a failure instead of throwing.
    const auto no_disco = std::filesystem::file_size(staging, falha);
    if (falha || static_cast<int64_t>(no_disco) != tamanho) {
        _files->remove(staging);
        _finish(Outcome::BLOCKED, "UPDATER_FILE_INVALID");
        return;
    }
    const std::string esperado = minusculas(texto_de(content, "sha256"));
    // A file that cannot be hashed gives no digest, which differs from the expected text and is
    // refused like a wrong one.
    if (engine::sha256_file_hex(staging, HASH_PIECE_BYTES) != esperado) {
        _files->remove(staging);
        _finish(Outcome::BLOCKED, "UPDATER_FILE_INVALID");
        return;
    }
    const std::string versao = texto_de(_manifest, "content_version");
    if (!_commit_staged_pack(_manifest_bytes, _raw_signature, versao, esperado)) {
        _finish(Outcome::BLOCKED, "UPDATER_INSTALL_FAILED");
        return;
    }
    // The new version counts as active only after the commit has mounted the pack and stored its
    // manifest and signature.
    _active_content_version = versao;
    _finish(Outcome::READY, "UPDATER_UPDATE_COMPLETE");
}

// Every end of a check comes through here. The flags and the stored result are set before the
// signal goes out, so a listener may call retry_check from its handler. Only READY lets the game
// continue.
void QuorimUpdater::_finish(Outcome outcome, const std::string& key, const std::string& app_url) {
    _check_in_progress = false;
    _checked_this_process = true;
    _last_outcome = outcome;
    _last_message_key = key;
    _last_may_continue = outcome == Outcome::READY;
    _last_app_url = app_url;
    _manifest_bytes.clear();
    _raw_signature.clear();
    _manifest = engine::Variant();
    update_finished.emit(_last_outcome, _last_message_key, _last_may_continue, _last_app_url);
}

// The install: the pack first, then the manifest and signature swapped in
// through pending and previous copies, so that at every failure the stored
// pair is the old one (or none) and still matches a pack on disk.

bool QuorimUpdater::_commit_staged_pack(const std::string& manifest, const std::string& signature,
                                        const std::string& content_version, const std::string& digest) {
    const auto manifesto = _path(ACTIVE_MANIFEST);
    const auto assinatura = _path(ACTIVE_SIGNATURE);
    const auto manifesto_pendente = _path(std::string(ACTIVE_MANIFEST) + PENDING);
    const auto assinatura_pendente = _path(std::string(ACTIVE_SIGNATURE) + PENDING);
    const auto manifesto_anterior = _path(std::string(ACTIVE_MANIFEST) + PREVIOUS);
    const auto assinatura_anterior = _path(std::string(ACTIVE_SIGNATURE) + PREVIOUS);
    const auto apagar_pendentes = [&] {
        _files->remove(manifesto_pendente);
        _files->remove(assinatura_pendente);
    };
    if (!_files->make_dirs(_options.update_dir)) {
        return false;
    }
    // Both new files are written in full under pending names first, so a failed write leaves the
    // active pair untouched.
    if (!_files->write_synced(manifesto_pendente, manifest)) {
        _files->remove(manifesto_pendente);  // never a half-written copy left behind
        return false;
    }
    if (!_files->write_synced(assinatura_pendente, engine::base64_encode(signature) + "\n")) {
        apagar_pendentes();
        return false;
    }
    const auto versionado = _versioned_pack(content_version);
    const auto staging = _path(STAGING_PACK);
    // A pack of this version may already be here from an install that failed after placing it. It
    // is reused when its digest matches, and the staged copy is then dropped; otherwise the
    // install stops.
    if (_files->exists(versionado)) {
        if (engine::sha256_file_hex(versionado, HASH_PIECE_BYTES) != digest) {
            apagar_pendentes();
            return false;
        }
        _files->remove(staging);
    } else if (!_files->replace(staging, versionado)) {
        apagar_pendentes();
        return false;
    }
    // Mounting comes before the active pair is touched, so a pack that does not mount leaves the
    // earlier manifest and signature in force.
    if (!_game_fs.mount_pack(versionado)) {
        apagar_pendentes();
        return false;
    }
    // Copies left by an earlier install go first; otherwise a rollback could bring back a pair
    // older than the current one.
    _files->remove(manifesto_anterior);
    _files->remove(assinatura_anterior);
    // Recorded before anything moves, because _restore_file must know whether to bring back an old
    // file or leave none.
    const bool havia_manifesto = _files->exists(manifesto);
    const bool havia_assinatura = _files->exists(assinatura);
    if (havia_manifesto && !_files->replace(manifesto, manifesto_anterior)) {
        return false;
    }
    if (havia_assinatura && !_files->replace(assinatura, assinatura_anterior)) {
        // Only the manifest has been moved at this point, so it alone is put back.
        _restore_file(manifesto, havia_manifesto);
        return false;
    }
    if (!_files->replace(manifesto_pendente, manifesto)) {
        _restore_file(manifesto, havia_manifesto);
        _restore_file(assinatura, havia_assinatura);
        return false;
    }
    if (!_files->replace(assinatura_pendente, assinatura)) {
        // The new manifest is already in place here. It returns to its pending name before the old
        // pair is restored, so that it does not end up beside the old signature.
        _files->replace(manifesto, manifesto_pendente);
        _restore_file(manifesto, havia_manifesto);
        _restore_file(assinatura, havia_assinatura);
        return false;
    }
    // The previous copies are needed for rollback until both new files are in place, so they are
    // dropped last.
    _files->remove(manifesto_anterior);
    _files->remove(assinatura_anterior);
    return true;
}

// Undoes one half of the swap. Whatever stands at `path` is removed first; if no file was there
// before the install, that removal is the whole restoration.
void QuorimUpdater::_restore_file(const std::filesystem::path& path, bool existed) {
    _files->remove(path);
    if (!existed) {
        return;
    }
    // The name must be built as in _commit_staged_pack, the active name followed by PREVIOUS, or
    // the saved copy would not be found.
    const std::filesystem::path anterior = path.string() + PREVIOUS;
    if (_files->exists(anterior)) {
        _files->replace(anterior, path);
    }
}

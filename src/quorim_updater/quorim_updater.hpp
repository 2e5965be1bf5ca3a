#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/os/durable_files.hpp"
#include "src/quorim_updater/update_fetcher.hpp"

namespace engine {
class GameFs;
class Os;
}  // namespace engine

// Keeps the game's content up to date without a new application. The first
// singleton of every process: its construction mounts the pack an earlier
// check installed over the game's files, before anything reads them, but
// only when the stored manifest and its signature verify, the manifest is
// valid, the application is recent enough, its content is not older than the
// content built in and the pack's SHA-256 matches; a stored manifest or
// signature that fails any of these clears the cache, and a missing one
// leaves the folder untouched. The dedicated server mounts nothing.
//
// On request it runs one check: the signed manifest, its signature, the
// version gates, the download of a newer pack straight to disk, its size and
// digest, the install and its mount, and exactly one outcome with a
// localisation key. It shows and logs nothing. Every step runs on the main
// thread; the transfers run beside it and complete in `_process`.
class QuorimUpdater final : public engine::Node {
public:
    enum class Outcome { READY = 0, RETRYABLE = 1, BLOCKED = 2 };

    static constexpr const char* NOME = "QuorimUpdater";
    static constexpr std::string_view BAKED_CONTENT_VERSION = "0.1.27";
    static constexpr std::string_view DEFAULT_APP_VERSION = "0.1.0";
    // The active content version when no pack is mounted.
    static constexpr std::string_view NO_CONTENT_VERSION = "0.1.0";
    static constexpr const char* UPDATE_DIR = "quorim_updates";
    static constexpr const char* ACTIVE_MANIFEST = "manifest.json";
    static constexpr const char* ACTIVE_SIGNATURE = "manifest.sig";
    static constexpr const char* ACTIVE_PACK = "content.pck";
    static constexpr const char* STAGING_PACK = "content-staging.pck";
    static constexpr const char* PENDING = ".pending";
    static constexpr const char* PREVIOUS = ".previous";
    static constexpr std::size_t MAX_MANIFEST_BYTES = 131072;
    static constexpr std::size_t MAX_SIGNATURE_BYTES = 4096;
    static constexpr int64_t MAX_PACK_BYTES = 268435456;  // 256 MiB
    static constexpr int64_t HTTP_TIMEOUT_SECONDS = 45;
    static constexpr int MAX_REDIRECTS = 3;
    static constexpr std::size_t HASH_PIECE_BYTES = 1 << 20;

    // The deployment's values and the limits, given at construction so that
    // tests can point the updater at their own service, key and CA file.
    struct Options {
        std::string manifest_url;   // MANIFEST_URL
        std::string signature_url;  // SIGNATURE_URL
        // ALLOWED_DOWNLOAD_PREFIXES: each "https://" + host + "/".
        std::vector<std::string> allowed_download_prefixes;
        std::string public_key_pem;  // PUBLIC_KEY_PEM
        std::string app_version = std::string(DEFAULT_APP_VERSION);
        std::filesystem::path update_dir;  // empty: nothing stored, nothing mounted
        std::filesystem::path ca_file;     // the certificates trusted in place of the system's
        // The manifest and the signature: the whole request. The pack: no
        // byte for this long, however long the whole download takes.
        int64_t timeout_ms = HTTP_TIMEOUT_SECONDS * 1000;
        int64_t stall_ms = HTTP_TIMEOUT_SECONDS * 1000;
        bool mount_cached_pack = true;  // false on the dedicated server

        // This build's deployment values, the folder in the user data folder.
        static Options deployment(const engine::Os& os);
    };

    // `fetcher` and `files` default to the real network and disk.
    QuorimUpdater(Options options, engine::GameFs& game_fs, std::unique_ptr<UpdateFetcher> fetcher = nullptr,
                  std::unique_ptr<engine::DurableFiles> files = nullptr);
    ~QuorimUpdater() override;

    // The singleton of the tree `node` is in; null when it has none.
    static QuorimUpdater* de(const engine::Node& node);

    // Ignored while a check runs. After a finished check of this process it
    // replays the last result at once; otherwise the check starts after the
    // caller has returned.
    void start_check();
    // Ignored while a check runs; otherwise a new check.
    void retry_check();

    bool check_in_progress() const { return _check_in_progress; }
    bool checked_this_process() const { return _checked_this_process; }
    Outcome last_outcome() const { return _last_outcome; }
    const std::string& last_message_key() const { return _last_message_key; }
    bool last_may_continue() const { return _last_may_continue; }
    const std::string& last_app_url() const { return _last_app_url; }
    // The content version now mounted, "0.1.0" for none.
    const std::string& active_content_version() const { return _active_content_version; }

    // Set by the caller when the player goes on without a check.
    bool user_bypassed_check = false;

    // (key, downloaded, total): "UPDATER_CHECKING", "UPDATER_DOWNLOADING"
    // (total -1 while the server announced none), "UPDATER_VERIFYING".
    engine::Signal<std::string, int64_t, int64_t> status_changed;
    // (outcome, message key, may continue, application address), once per check.
    engine::Signal<Outcome, std::string, bool, std::string> update_finished;

private:
    friend class QuorimUpdaterProbe;  // the tests' window on the rules

    void _process(double delta) override;

    void _load_cached_pack_before_game_resources();
    void _clear_cached_pack();
    // Every pack file but `keep` (a file name; empty keeps none).
    void _cleanup_cached_packs(const std::string& keep);
    bool _app_update_required(std::string_view minimum_app_version, std::string_view download_url) const;
    static bool _valid_version(std::string_view version);
    static int _version_compare(std::string_view left, std::string_view right);
    static bool _manifest_valid(const engine::Variant& manifest);
    bool _verify_signature(std::string_view manifest, std::string_view signature) const;
    std::string _current_content_version() const;

    // Starts one transfer of the check (a failure to start completes it as failed).
    void _fetch(UpdateFetch fetch, UpdateFetcher::Done done);
    void _run_check();
    void _on_manifest(bool ok, const std::string& body);
    void _on_signature(bool ok, const std::string& body);
    void _on_pack(bool ok);
    void _finish(Outcome outcome, const std::string& key, const std::string& app_url = "");
    bool _commit_staged_pack(const std::string& manifest, const std::string& signature,
                             const std::string& content_version, const std::string& digest);
    // Puts a file back as it was before an install: gone when it did not
    // exist, else its previous copy at its name.
    void _restore_file(const std::filesystem::path& path, bool existed);

    std::filesystem::path _path(std::string_view name) const { return _options.update_dir / name; }
    std::filesystem::path _versioned_pack(std::string_view version) const;
    bool _download_allowed(std::string_view url) const;

    Options _options;
    engine::GameFs& _game_fs;
    std::unique_ptr<UpdateFetcher> _fetcher;
    std::unique_ptr<engine::DurableFiles> _files;

    bool _check_in_progress = false;
    bool _checked_this_process = false;
    Outcome _last_outcome = Outcome::RETRYABLE;
    std::string _last_message_key = "UPDATER_CHECK_UNAVAILABLE";
    bool _last_may_continue = true;
    std::string _last_app_url;
    std::string _cached_app_update_url;
    bool _cached_app_too_old = false;
    std::string _active_content_version = std::string(NO_CONTENT_VERSION);

    // The check under way: its transfer, and what the manifest said.
    uint64_t _transfer = 0;
    bool _downloading = false;
    std::string _manifest_bytes;
    std::string _raw_signature;
    engine::Variant _manifest;
};

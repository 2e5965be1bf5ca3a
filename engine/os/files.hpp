#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Plain file operations for the user data folder and tools. None throws: each
// answers bool or an empty optional, and when `erro` is given it receives a
// readable reason naming the path. Game data is read through GameFs instead.
namespace engine::files {

std::optional<std::string> read(const std::filesystem::path& path, std::string* erro = nullptr);

// Creates or truncates.
bool write(const std::filesystem::path& path, std::string_view content, std::string* erro = nullptr);

// Creates when missing. Each call is one write straight to the kernel (no
// user-space buffer), so a journal line is never left behind in memory on a
// crash; it is not synced to the disk.
bool append(const std::filesystem::path& path, std::string_view content, std::string* erro = nullptr);
// append for personal records: a file it creates is readable and writable by
// its owner only from its first byte (the umask may narrow it further); an
// existing file keeps its mode.
bool append_owner_only(const std::filesystem::path& path, std::string_view content, std::string* erro = nullptr);
// append_owner_only, then the data is synced to the disk (and the folder too
// when the file was created), so what it returns true for survives a crash.
bool append_owner_only_synced(const std::filesystem::path& path, std::string_view content,
                              std::string* erro = nullptr);

// Readers see either the old content or the new, never a mix: the content goes
// to a temporary file in the same folder, is synced, renamed over the target,
// and the folder is synced. On any failure the old file is left as it was and
// the temporary file is removed. An existing target keeps its permissions.
bool write_atomic(const std::filesystem::path& path, std::string_view content, std::string* erro = nullptr);

// write_atomic for secrets and personal records: the file is readable and
// writable by its owner only from its first byte, whatever the umask or the
// old file's mode, and the temporary file is the target's name plus ".tmp".
bool write_owner_only(const std::filesystem::path& path, std::string_view content, std::string* erro = nullptr);

// The steps of write_owner_only, for a store that rotates its own copies.
// Creates the file afresh (whatever was at the path, a link included, is
// removed first) with owner-only access, writes the content and syncs it to
// the disk before closing. Not atomic: a crash can leave it half written.
bool write_owner_only_synced(const std::filesystem::path& path, std::string_view content,
                             std::string* erro = nullptr);
// Renames `from` over `to` and syncs the folder, so the new name outlives a
// power cut. On failure `codigo` receives the system's error number.
bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro = nullptr,
             int* codigo = nullptr);

// Replaces `to` when it exists (atomically, on the same file system).
bool rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro = nullptr);
// A regular file only; overwrites `to`.
bool copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro = nullptr);
// A file or an empty folder; false when nothing was there.
bool remove(const std::filesystem::path& path, std::string* erro = nullptr);

bool exists(const std::filesystem::path& path);
bool is_dir(const std::filesystem::path& path);
// Like mkdir -p; true when the folder exists afterwards.
bool make_dirs(const std::filesystem::path& path, std::string* erro = nullptr);
// Like make_dirs, but every folder it creates is readable by its owner only
// (mode 0700); folders that already exist keep their mode.
bool make_owner_only_dirs(const std::filesystem::path& path, std::string* erro = nullptr);
// Names of the entries, sorted; empty when the folder cannot be read.
std::vector<std::string> list_dir(const std::filesystem::path& path, std::string* erro = nullptr);

}  // namespace engine::files

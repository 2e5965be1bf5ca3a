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

// Readers see either the old content or the new, never a mix: the content goes
// to a temporary file in the same folder, is synced, renamed over the target,
// and the folder is synced. On any failure the old file is left as it was and
// the temporary file is removed. An existing target keeps its permissions.
bool write_atomic(const std::filesystem::path& path, std::string_view content, std::string* erro = nullptr);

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
// Names of the entries, sorted; empty when the folder cannot be read.
std::vector<std::string> list_dir(const std::filesystem::path& path, std::string* erro = nullptr);

}  // namespace engine::files

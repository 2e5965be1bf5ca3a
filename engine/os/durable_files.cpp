/*
 * Hands the file steps of a record store straight to `files`, adding no state or checks of its
 * own. Where `files` has several variants, the owner-only ones are chosen, and writes and appends
 * use the synced ones.
 */
#include "engine/os/durable_files.hpp"

#include "engine/os/files.hpp"

namespace engine {

std::optional<std::string> DurableFiles::read(const std::filesystem::path& path, std::string* erro) {
    return files::read(path, erro);
}

bool DurableFiles::exists(const std::filesystem::path& path) { return files::exists(path); }

bool DurableFiles::make_dirs(const std::filesystem::path& path, std::string* erro) {
    return files::make_owner_only_dirs(path, erro);
}

bool DurableFiles::write_synced(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    return files::write_owner_only_synced(path, content, erro);
}

bool DurableFiles::append_synced(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    return files::append_owner_only_synced(path, content, erro);
}

// Renaming a copy finished by write_synced into place keeps a half-written file from appearing
// under the final name.
bool DurableFiles::replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro,
                           int* codigo) {
    return files::replace(from, to, erro, codigo);
}

bool DurableFiles::remove(const std::filesystem::path& path, std::string* erro) { return files::remove(path, erro); }

}  // namespace engine

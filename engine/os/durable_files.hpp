#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file steps a store of records takes to keep its own copies, each one
// virtual call that forwards to `files`, so that a test can make any single
// step fail (or half succeed) where the disk never would on cue. Files it
// writes and folders it makes are readable by their owner only.
class DurableFiles {
public:
    DurableFiles() = default;
    virtual ~DurableFiles() = default;
    DurableFiles(const DurableFiles&) = delete;
    DurableFiles& operator=(const DurableFiles&) = delete;

    virtual std::optional<std::string> read(const std::filesystem::path& path, std::string* erro = nullptr);
    virtual bool exists(const std::filesystem::path& path);
    virtual bool make_dirs(const std::filesystem::path& path, std::string* erro = nullptr);
    // Creates or truncates, writes, syncs to the disk and closes.
    virtual bool write_synced(const std::filesystem::path& path, std::string_view content,
                              std::string* erro = nullptr);
    // Appends, syncs to the disk (the folder too when it made the file), closes.
    virtual bool append_synced(const std::filesystem::path& path, std::string_view content,
                               std::string* erro = nullptr);
    // Renames over `to` and syncs the folder; `codigo` gets the error number.
    virtual bool replace(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::string* erro = nullptr, int* codigo = nullptr);
    virtual bool remove(const std::filesystem::path& path, std::string* erro = nullptr);
};

}  // namespace engine

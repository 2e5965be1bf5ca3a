#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

// The one way game data is read. Paths are game-relative and '/'-separated
// ("data/classes/knight.json"); a path that is empty, absolute, or holds "..",
// ".", an empty segment, a backslash or a NUL is refused, so text from outside
// can never reach past the game data. Lookups try the mounted content packs
// (zip archives), the latest mount first, then the base folders in the order
// they were added; the first hit wins. Listings merge every layer.
// Thread-safe: the archives are shared behind one lock.
class GameFs final {
public:
    GameFs();
    ~GameFs();
    GameFs(const GameFs&) = delete;
    GameFs& operator=(const GameFs&) = delete;

    // False, and nothing added, when `folder` is not an existing folder.
    bool add_base(const std::filesystem::path& folder, std::string* erro = nullptr);
    // Opens the archive and indexes its entries; a damaged or missing archive
    // is false with the reason, and the layers stay as they were. Entries with
    // names a game path could not have are ignored. Mounting a file that is
    // already mounted adds no second layer; a file replaced under the same
    // path since its mount takes the top layer in place of the old one.
    bool mount_pack(const std::filesystem::path& zip, std::string* erro = nullptr);
    void unmount_all();
    std::size_t pack_count() const;

    std::optional<std::string> read(std::string_view game_path, std::string* erro = nullptr) const;
    std::optional<Variant> read_json(std::string_view game_path, std::string* erro = nullptr) const;
    bool exists(std::string_view game_path) const;
    // A trailing '/' is accepted.
    bool is_dir(std::string_view game_path) const;
    // Entry names of a folder over every layer, sorted and unique, folders
    // with a trailing '/'. "" lists the root; a trailing '/' is accepted.
    std::vector<std::string> list(std::string_view game_dir) const;

    // Whether `game_path` is a path GameFs would look up; the reason when not.
    static bool is_valid_path(std::string_view game_path, std::string* erro = nullptr);

private:
    struct Pack;

    std::vector<std::filesystem::path> _bases;
    std::vector<std::unique_ptr<Pack>> _packs;  // in mount order
    mutable std::mutex _trava;
};

}  // namespace engine

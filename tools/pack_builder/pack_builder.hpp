#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What whoever publishes content uses to make what the game's updater
// accepts: a content pack (a zip archive whose entries are game paths, stored
// uncompressed) and the signature document of a manifest (the Base64 of its
// RSA PKCS#1 v1.5 SHA-256 signature, then "\n"). The tests make theirs with
// the same code, so what they check is what ships.
class PackBuilder final {
public:
    struct Entry {
        std::string name;     // a game path, "data/items/sword.json"
        std::string content;
    };

    // Writes a pack with these files and explicit folder entries ("assets/x/").
    // Entry names are written as given, so a test can make a pack with a
    // name the game must skip. False with the reason when the file cannot be made.
    static bool write_pack(const std::filesystem::path& path, const std::vector<Entry>& entries,
                           const std::vector<std::string>& dirs = {}, std::string* erro = nullptr);
    // A pack of every regular file under `folder`, named by its path relative
    // to the folder with "/" between segments, in sorted order.
    static bool pack_folder(const std::filesystem::path& folder, const std::filesystem::path& path,
                            std::string* erro = nullptr);
    // The signature document of `manifest` (its exact bytes) under a PEM
    // private key; empty when the key does not load.
    static std::optional<std::string> sign_manifest(std::string_view private_key_pem, std::string_view manifest);
};

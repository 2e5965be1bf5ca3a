#pragma once

#include <filesystem>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"

// Writes the solo save "quorim.save" in the user data folder: a record of the
// local player, its cell, the map and the world clock. Nothing reads it back:
// a solo game always starts a new character.
class SaveSystem final : public engine::Node {
public:
    static constexpr const char* NOME = "SaveSystem";
    static constexpr const char* ARQUIVO = "quorim.save";
    static constexpr int VERSAO = 2;

    SaveSystem();

    static SaveSystem* de(const engine::Node& node);

    bool save_game();
    // The record `save_game` writes, or null when there is no player or no map.
    engine::Variant build_record();
    std::filesystem::path save_path();
};

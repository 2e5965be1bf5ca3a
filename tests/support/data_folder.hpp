#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine::testing {

// A game data folder of a test's own, served by a GameFs, with files written
// by game path ("data/items/gold.json").
class DataFolder {
public:
    DataFolder() { fs.add_base(_pasta.path()); }

    void write(std::string_view game_path, std::string_view content) {
        const auto arquivo = _pasta / std::string(game_path);
        std::filesystem::create_directories(arquivo.parent_path());
        ASSERT_TRUE(files::write(arquivo, content)) << game_path;
    }

    GameFs fs;

private:
    TempFolder _pasta;
};

// Collects the warnings and errors logged while it lives.
class LogCapture {
public:
    LogCapture() {
        Log::set_sink([this](LogLevel nivel, std::string_view texto) {
            if (nivel != LogLevel::INFO) {
                lines.emplace_back(texto);
            }
        });
    }
    ~LogCapture() { Log::set_sink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether some line holds every one of `parts`.
    bool said(std::initializer_list<std::string_view> parts) const {
        for (const std::string& linha : lines) {
            bool todas = true;
            for (std::string_view parte : parts) {
                todas = todas && linha.find(parte) != std::string::npos;
            }
            if (todas) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> lines;
};

}  // namespace engine::testing

#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"

namespace engine::fuzzing {

// A game data folder of the fuzz run's own, served by a GameFs: a loader
// target writes each input as a file there and loads it by game path, the
// one way game data is read. The log is silenced, since broken inputs are
// reported on every run.
class FuzzFolder {
public:
    FuzzFolder() {
        _raiz = std::filesystem::temp_directory_path() / ("quorim-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_raiz);
        Log::set_sink([](LogLevel, std::string_view) {});
        if (!fs.add_base(_raiz)) {
            std::abort();
        }
    }
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_raiz, ec);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    void write(std::string_view game_path, std::string_view content) {
        const std::filesystem::path arquivo = _raiz / std::string(game_path);
        std::filesystem::create_directories(arquivo.parent_path());
        if (!files::write(arquivo, content)) {
            std::abort();
        }
    }

    GameFs fs;

private:
    std::filesystem::path _raiz;
};

}  // namespace engine::fuzzing

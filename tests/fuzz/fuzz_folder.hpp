#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/os/game_fs.hpp"

namespace engine::fuzzing {

// A game data folder of a fuzzing process's own, served by a GameFs: a loader
// target writes each input as a file there and loads it by game path, the
// one way game data is read. The log is silenced, since broken inputs are
// reported on every run.
class FuzzFolder {
public:
    FuzzFolder() {
        std::string modelo = (std::filesystem::temp_directory_path() / "quorim_fuzz.XXXXXX").string();
        if (!mkdtemp(modelo.data())) {
            std::abort();
        }
        _raiz = modelo;
        Log::set_sink([](LogLevel, std::string_view) {});
        if (!fs.add_base(_raiz)) {
            std::abort();
        }
    }
    ~FuzzFolder() {
        std::error_code ignorado;
        std::filesystem::remove_all(_raiz, ignorado);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    void write(std::string_view game_path, std::string_view content) {
        const std::filesystem::path arquivo = _raiz / std::string(game_path);
        std::filesystem::create_directories(arquivo.parent_path());
        std::ofstream(arquivo, std::ios::binary) << content;
    }

    GameFs fs;

private:
    std::filesystem::path _raiz;
};

}  // namespace engine::fuzzing

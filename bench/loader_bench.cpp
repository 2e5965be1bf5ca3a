// Loaders fed hostile files.
//
// Tile set: an 83-byte tile set claiming 16,777,216 tiles, in a map that
// paints two of them (it took 23 s and 3.4 GB when every claimed tile was made
// up front). Goal: the cost of the two tiles, well under a millisecond.
//
// Settings: files of many sections, 10,000 to 40,000 (reading 40,000 took
// 3.1 s when every section was looked up in the ordered dictionary). Goal:
// linear in the sections, so the complexity fitted below reads O(N).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/node.hpp"
#include "engine/os/config_file.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tiled_map_loader.hpp"

namespace {

void BM_LoadMapWithATileSetClaimingMillions(benchmark::State& state) {
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("quorim-loader-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
    engine::files::write(pasta / "enorme.tsj",
                         R"({"tilewidth":1,"tileheight":1,"columns":4096,"tilecount":16777216,"image":"a.png"})");
    engine::files::write(pasta / "mapa.tmj", R"({"orientation": "orthogonal", "tilewidth": 16, "tileheight": 16,
        "tilesets": [{"firstgid": 1, "source": "enorme.tsj"}],
        "layers": [{"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 16777216]}]})");
    engine::GameFs fs;
    fs.add_base(pasta);
    engine::SceneRegistry registro(fs);
    for (auto _ : state) {
        std::string erro;
        std::unique_ptr<engine::Node> raiz = engine::TiledMapLoader(fs, registro).load("mapa.tmj", &erro);
        if (!raiz) {
            state.SkipWithError(erro.c_str());
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
}
BENCHMARK(BM_LoadMapWithATileSetClaimingMillions)->Unit(benchmark::kMicrosecond);

void BM_ParseSettingsOfManySections(benchmark::State& state) {
    std::string texto;
    for (int64_t i = 0; i < state.range(0); ++i) {
        texto += "[secao" + std::to_string(i) + "]\nvalor=" + std::to_string(i) + "\n";
    }
    for (auto _ : state) {
        engine::ConfigFile cfg;
        benchmark::DoNotOptimize(cfg.parse(texto));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseSettingsOfManySections)
    ->RangeMultiplier(2)
    ->Range(10000, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();

// Reading settings files of many sections, 10,000 to 40,000: reading 40,000
// took 3.1 s when every section was looked up in the ordered dictionary.
// Goal: linear in the sections, so the complexity fitted below reads O(N),
// and 40,000 sections in well under 100 ms in a release build.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/os/config_file.hpp"

namespace {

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

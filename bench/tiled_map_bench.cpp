// What loading a Tiled map costs. A tile set that claims 16,777,216 tiles in
// under a hundred bytes once took 23 s and 3.4 GB; goals, in a release build:
// that map loads like any other (under 1 ms and a few KB beyond a plain map),
// and a 256 × 256 ground layer loads in well under 100 ms as CSV or as
// Base64 + zlib.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tiled_map_loader.hpp"

namespace {

// Side of the ground layers in cells. The layer headers below spell out 256 themselves, so they
// have to change along with it.
constexpr int LADO = 256;

// Packs up to three bytes into the low 24 bits of `v` and cuts them into four 6-bit indexes; bytes
// past the end count as zero and their characters become '='. The single byte 0x01 gives v =
// 0x010000, indexes 0 and 16, so "AQ==".
std::string base64(const std::string& bytes) {
    static const char* const ALFABETO = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string saida;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Going through unsigned char keeps a byte of 0x80 or more from sign-extending over the
        // upper bits of `v`.
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        saida += ALFABETO[(v >> 18) & 63];
        saida += ALFABETO[(v >> 12) & 63];
        saida += i + 1 < bytes.size() ? ALFABETO[(v >> 6) & 63] : '=';
        saida += i + 2 < bytes.size() ? ALFABETO[v & 63] : '=';
    }
    return saida;
}

// Both arguments are pasted in unescaped, so each must already be valid JSON.
std::string mapa(const std::string& tileset, const std::string& camada) {
    return R"({"orientation": "orthogonal", "tilewidth": 48, "tileheight": 48, "tilesets": [)" + tileset +
           R"(], "layers": [)" + camada + "]}";
}

// 192 / 48 gives 4 columns and 4 rows, so the gids run from 1 to 16, the range both ground layers
// cycle through.
const std::string TILESET = R"({"firstgid": 1, "tilewidth": 48, "tileheight": 48, "image": "t.png",
    "imagewidth": 192, "imageheight": 192, "columns": 4, "tilecount": 16})";

std::string chao_csv() {
    std::string dados;
    for (int i = 0; i < LADO * LADO; ++i) {
        // The comma goes before each number but the first, as JSON allows none at the end.
        dados += (i ? "," : "") + std::to_string(1 + i % 16);
    }
    return R"({"type": "tilelayer", "name": "Base", "width": 256, "height": 256, "data": [)" + dados + "]}";
}

// Each gid is written as four bytes, lowest first: 262,144 bytes before compression.
std::string chao_zlib() {
    std::string bytes;
    for (int i = 0; i < LADO * LADO; ++i) {
        const auto gid = static_cast<uint32_t>(1 + i % 16);
        for (int b = 0; b < 4; ++b) {
            bytes += static_cast<char>((gid >> (8 * b)) & 0xFFu);
        }
    }
    // `compressBound` gives the worst-case size; `compress` then overwrites `tamanho` with the
    // real one, and without the resize the unused tail would be encoded too.
    uLongf tamanho = compressBound(static_cast<uLong>(bytes.size()));
    std::string z(tamanho, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &tamanho, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    z.resize(tamanho);
    return R"({"type": "tilelayer", "name": "Base", "width": 256, "height": 256, "encoding": "base64", )"
           R"("compression": "zlib", "data": ")" + base64(z) + R"("})";
}

// Only the loop is timed: a full load by path plus the freeing of the node tree, as `raiz` dies
// inside each pass.
void carregar(benchmark::State& state, const std::string& texto) {
    // `mkdtemp` fills in the X's in place, so it needs a writable string.
    std::string modelo = (std::filesystem::temp_directory_path() / "tiled_map_bench.XXXXXX").string();
    const std::filesystem::path pasta = mkdtemp(modelo.data());
    engine::files::write(pasta / "mapa.tmj", texto);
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
        benchmark::DoNotOptimize(raiz.get());
    }
    // With an error code, a failed removal does not throw.
    std::error_code ignorado;
    std::filesystem::remove_all(pasta, ignorado);
}

// 4096 columns × 4096 rows make the claimed count, and the two cells use the first and last gid of
// that range.
void BM_tile_set_that_claims_16777216_tiles(benchmark::State& state) {
    carregar(state, mapa(R"({"firstgid":1,"tilewidth":1,"tileheight":1,"columns":4096,"tilecount":16777216,"image":"a.png"})",
                         R"({"type": "tilelayer", "name": "Base", "width": 2, "height": 1, "data": [1, 16777216]})"));
}
BENCHMARK(BM_tile_set_that_claims_16777216_tiles)->Unit(benchmark::kMillisecond);

void BM_ground_256x256_csv(benchmark::State& state) {
    carregar(state, mapa(TILESET, chao_csv()));
}
BENCHMARK(BM_ground_256x256_csv)->Unit(benchmark::kMillisecond);

// Same tiles as the CSV case, so the two timings differ by the layer encoding alone.
void BM_ground_256x256_base64_zlib(benchmark::State& state) {
    carregar(state, mapa(TILESET, chao_zlib()));
}
BENCHMARK(BM_ground_256x256_base64_zlib)->Unit(benchmark::kMillisecond);

}  // namespace

// libFuzzer target: any bytes as a Tiled map, beside a valid external tile
// set it may name. A map either loads or fails with a reason naming the file,
// never a crash, a hang or memory beyond what the map paints.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tiled_map_loader.hpp"
#include "tests/fuzz/fuzz_folder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::fuzzing::FuzzFolder& pasta = []() -> engine::fuzzing::FuzzFolder& {
        static engine::fuzzing::FuzzFolder p;  // for the whole run, removed at its end
        p.write("m/t.tsj", R"({"tilewidth":16,"tileheight":16,"columns":4,"tilecount":16777216,"image":"t.png",
            "tiles":[{"id":1,"properties":[{"name":"role","type":"string","value":"WALL"}],
            "objectgroup":{"objects":[{"x":0,"y":0,"width":16,"height":16}]}}]})");
        return p;
    }();
    static engine::SceneRegistry registro(pasta.fs);
    pasta.write("m/mapa.tmj", std::string_view(reinterpret_cast<const char*>(data), size));
    std::string erro;
    std::unique_ptr<engine::Node> raiz = engine::TiledMapLoader(pasta.fs, registro).load("m/mapa.tmj", &erro);
    if (!raiz && erro.rfind("Map loader: m/mapa.tmj: ", 0) != 0) {
        std::abort();
    }
    return 0;
}

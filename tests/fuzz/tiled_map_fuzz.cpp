// libFuzzer target: any bytes as a Tiled map, beside a valid external tile
// set and a .tsx one. Loading either builds a scene or fails with a reason
// naming the map; it never crashes, hangs or allocates past the map's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/node2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tiled_map_loader.hpp"
#include "tests/fuzz/fuzz_folder.hpp"

namespace {

// The fuzzing process's game data, with the tile sets a map may name and the
// classes a map may use.
struct Dados {
    Dados() {
        pasta.write("m/t.tsj", R"({"type": "tileset", "tilewidth": 16, "tileheight": 16, "columns": 2,
            "tilecount": 4, "image": "t.png", "imagewidth": 32, "imageheight": 32, "margin": 0, "spacing": 0,
            "tiles": [{"id": 1, "properties": [{"name": "role", "type": "string", "value": "WALL"}],
              "objectgroup": {"objects": [{"id": 1, "x": 0, "y": 0, "width": 16, "height": 16}]}}]})");
        pasta.write("m/t.tsx", "<?xml version=\"1.0\"?><tileset/>");
        registro.set_default_map_class("Raiz");
        for (const char* classe : {"Raiz", "Marcador", "MapGate"}) {
            registro.register_object_class(classe, [](const engine::TiledObject& o, std::string& erro)
                                                       -> std::unique_ptr<engine::Node> {
                if (o.properties.size() > 8) {
                    erro = "too many properties";
                    return nullptr;
                }
                return std::make_unique<engine::Node2D>();
            });
        }
    }

    engine::fuzzing::FuzzFolder pasta;
    engine::SceneRegistry registro{pasta.fs};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Dados dados;
    dados.pasta.write("m/mapa.tmj", std::string_view(reinterpret_cast<const char*>(data), size));
    std::string erro;
    std::unique_ptr<engine::Node> raiz = engine::TiledMapLoader(dados.pasta.fs, dados.registro).load("m/mapa.tmj", &erro);
    if (!raiz && erro.rfind("Map loader: m/mapa.tmj: ", 0) != 0) {
        std::abort();  // every failure names the map
    }
    return 0;
}

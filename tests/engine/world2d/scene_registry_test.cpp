/*
 * Checks how scene paths become node trees, either through a registered factory or from a map file
 * in the data folder. The test builds a temporary folder, mounts it and goes through the
 * successful lookups before a table of failures. A failed call returns null, fills the error text
 * and logs the same text, which a sink collects for comparison.
 */
#include "engine/world2d/scene_registry.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/node2d.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

// A distinct node type, so that `instantiate_as` has something to accept and a plain `Node2D` root
// to reject.
class Hud final : public Node2D {
public:
    Hud() : Node2D("Hud") {}
};

TEST(SceneRegistry, cenas_por_caminho) {
    testing::TempFolder pasta;
    ASSERT_TRUE(files::make_dirs(pasta / "mapas"));
    ASSERT_TRUE(files::write(pasta / "mapas/vazio.tmj",
                             R"({"orientation": "orthogonal", "tilewidth": 48, "tileheight": 48, "layers": []})"));
    GameFs fs;
    ASSERT_TRUE(fs.add_base(pasta.path()));
    SceneRegistry registro(fs);
    registro.register_scene("src/ui/hud/hud", [] { return std::make_unique<Hud>(); });
    // Registered but returns null, to reach the failure of a factory that yields no node.
    registro.register_scene("src/ui/nada", [] { return std::unique_ptr<Node>(); });
    std::vector<std::string> erros;
    Log::set_sink([&](LogLevel, std::string_view m) { erros.emplace_back(m); });

    std::string erro;
    EXPECT_TRUE(registro.has_scene("src/ui/hud/hud"));
    EXPECT_TRUE(registro.has_scene("mapas/vazio"));
    EXPECT_FALSE(registro.has_scene("mapas/outro"));
    EXPECT_TRUE(registro.instantiate_as<Hud>("src/ui/hud/hud", "Hud", &erro)) << erro;
    std::unique_ptr<Node> mapa = registro.instantiate("mapas/vazio", &erro);
    ASSERT_TRUE(mapa) << erro;
    EXPECT_EQ(mapa->get_name(), "vazio");
    EXPECT_TRUE(dynamic_cast<Node2D*>(mapa.get())) << "a map without a class has a plain root";

    // A map saved as .json is found too; .tmj wins when both exist.
    ASSERT_TRUE(files::write(pasta / "mapas/salvo.json",
                             R"({"orientation": "orthogonal", "tilewidth": 48, "tileheight": 48, "layers": []})"));
    // Deliberately not JSON. Loading `mapas/vazio` can succeed below only if the .tmj beside it is
    // the one being read.
    ASSERT_TRUE(files::write(pasta / "mapas/vazio.json", "nao e json"));
    EXPECT_TRUE(registro.has_scene("mapas/salvo"));
    EXPECT_TRUE(registro.instantiate("mapas/salvo", &erro)) << erro;
    EXPECT_TRUE(registro.instantiate("mapas/vazio", &erro)) << erro;
    // The default map class makes the root of a map that names none.
    registro.register_object_class("Hud", [](const TiledObject&, std::string&) { return std::make_unique<Hud>(); });
    registro.set_default_map_class("Hud");
    EXPECT_TRUE(registro.instantiate_as<Hud>("mapas/salvo", "Hud", &erro)) << erro;
    // Cleared again because the last case below needs `mapas/vazio` to have a plain root; with the
    // default still set it would be a `Hud` and the call would succeed.
    registro.set_default_map_class("");

    struct Caso { const char* nome; const char* caminho; const char* motivo; };
    const Caso casos[] = {
        {"caminho ausente", "mapas/outro", "no scene 'mapas/outro' (no factory, no mapas/outro.tmj and no mapas/outro.json)"},
        {"caminho que sai dos dados", "../segredo", "is no scene path"},
        {"fabrica vazia", "src/ui/nada", "made nothing"},
        {"raiz de outro tipo", "mapas/vazio", "is not a Hud"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Emptied so that a message left from the previous case cannot satisfy the search below.
        erro.clear();
        EXPECT_FALSE(registro.instantiate_as<Hud>(c.caminho, "Hud", &erro));
        EXPECT_NE(erro.find(c.motivo), std::string::npos) << erro;
        ASSERT_FALSE(erros.empty());
        EXPECT_EQ(erros.back(), erro) << "every failure is logged too";
    }
    // The sink writes to the local `erros`, so it is removed before that vector goes away.
    Log::set_sink({});
}

}  // namespace
}  // namespace engine
